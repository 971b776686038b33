/*
 * Schedules notifications under a virtual clock and checks how they leave the pending list: by
 * cancelling, by expiring or by delivery. The tests advance the clock and then call RunPolls
 * before they look at what the listeners got, so no test waits in real time. Lists, channels and
 * listeners belong to the namespace and not to the fixture, which therefore resets them before and
 * after each test.
 */
#include "platform/device/notifications.h"

#include <gtest/gtest.h>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/poll.h"

namespace clock_ = platform::clock;
namespace notifications = platform::notifications;
using notifications::Notification;
using notifications::Scheduled;
using std::chrono::seconds;

namespace {
// A fixed start keeps the delivery times independent of the machine's date.
const platform::WallTime kStart = platform::WallTime(std::chrono::hours(24 * 365 * 56));

class Notifications : public ::testing::Test {
 protected:
  Notifications() {
    notifications::Reset();
    clock_::UseVirtual(kStart);
    notifications::RegisterChannel({"game_channel0", "Default Channel", "Generic notifications"});
  }
  ~Notifications() override {
    notifications::Reset();
    clock_::UseSystem();
  }
  // The group names the channel registered by the constructor; Schedule refuses a notification
  // whose channel is unknown.
  static Notification At(platform::WallTime when, std::string title) {
    Notification n;
    n.title = std::move(title);
    n.text = "text of " + n.title;
    n.group = "game_channel0";
    n.deliveryTime = when;
    return n;
  }
};
}  // namespace

TEST_F(Notifications, ScheduledOnesArePendingUntilCancelled) {
  Notification full = At(kStart + seconds(60), "Craftsman");
  full.smallIcon = "icon_small";
  full.largeIcon = "icon_large";
  full.reschedule = true;
  int a = notifications::Schedule(full);
  int b = notifications::Schedule(At(kStart + seconds(90), "Mission"));
  int c = notifications::Schedule(At(kStart + seconds(30), "Sale"));
  EXPECT_GT(a, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  ASSERT_EQ(notifications::Pending().size(), 3u);
  // A reference into the pending list, so it is read only before Cancel changes that list.
  const Notification& kept = notifications::Pending()[0].notification;
  EXPECT_EQ(kept.title, "Craftsman");
  EXPECT_EQ(kept.text, "text of Craftsman");
  EXPECT_EQ(kept.smallIcon, "icon_small");
  EXPECT_EQ(kept.largeIcon, "icon_large");
  EXPECT_TRUE(kept.reschedule);
  EXPECT_EQ(kept.deliveryTime, kStart + seconds(60));

  EXPECT_TRUE(notifications::Cancel(b));
  EXPECT_FALSE(notifications::Cancel(b));
  ASSERT_EQ(notifications::Pending().size(), 2u);
  // The list keeps the order of scheduling, not of delivery: c is due at 30 s, yet stays behind a,
  // due at 60 s.
  EXPECT_EQ(notifications::Pending()[1].id, c);
  notifications::CancelAll();
  EXPECT_TRUE(notifications::Pending().empty());
}

TEST_F(Notifications, ChannelsAreRegisteredOncePerId) {
  // The constructor has already registered this id, so the second call replaces the name and the
  // count stays 1.
  notifications::RegisterChannel({"game_channel0", "Renamed", "Generic notifications"});
  ASSERT_EQ(notifications::Channels().size(), 1u);
  EXPECT_EQ(notifications::Channels()[0].name, "Renamed");

  platform::LogCapture log;
  Notification stray = At(kStart, "Stray");
  stray.group = "other_channel";
  // Real ids are above 0, which leaves 0 free to mean that nothing was scheduled.
  EXPECT_EQ(notifications::Schedule(stray), 0);
  EXPECT_TRUE(notifications::Pending().empty());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "other_channel"));
}

TEST_F(Notifications, DeliveredWhenTheClockReachesTheirTime) {
  std::vector<int> delivered;
  int listener = notifications::AddDeliveredListener([&](const Scheduled& n) { delivered.push_back(n.id); });
  int removed = notifications::AddDeliveredListener([&](const Scheduled&) { ADD_FAILURE() << "removed listener"; });
  notifications::RemoveListener(removed);
  int first = notifications::Schedule(At(kStart + seconds(10), "First"));
  int second = notifications::Schedule(At(kStart + seconds(20), "Second"));
  // A time already past is accepted and delivered by the first poll, ahead of the two scheduled
  // before it.
  int past = notifications::Schedule(At(kStart - seconds(5), "Past"));

  platform::RunPolls();
  EXPECT_EQ(delivered, std::vector<int>{past});
  clock_::Advance(9.5);
  platform::RunPolls();
  EXPECT_EQ(delivered.size(), 1u);
  // 9.5 s was too early; 9.5 + 0.5 reaches the 10 s of the first exactly, and that is enough for
  // delivery.
  clock_::Advance(0.5);
  platform::RunPolls();
  EXPECT_EQ(delivered, (std::vector<int>{past, first}));
  ASSERT_EQ(notifications::Pending().size(), 1u);
  EXPECT_EQ(notifications::Pending()[0].id, second);
  ASSERT_EQ(notifications::Delivered().size(), 2u);
  EXPECT_EQ(notifications::Delivered()[1].notification.title, "First");

  notifications::RemoveListener(listener);
  // The clock is now at 30 s, past the second one's 20 s: it leaves the pending list although no
  // listener is left to hear of it.
  clock_::Advance(20);
  platform::RunPolls();
  EXPECT_EQ(delivered.size(), 2u);
  EXPECT_TRUE(notifications::Pending().empty());
}

TEST_F(Notifications, ExpiredOnesLeaveThePendingListUndelivered) {
  std::vector<std::string> expired;
  notifications::AddExpiredListener([&](const Scheduled& n) { expired.push_back(n.notification.title); });
  notifications::AddDeliveredListener([&](const Scheduled&) { ADD_FAILURE() << "delivered"; });
  int id = notifications::Schedule(At(kStart + seconds(10), "Chest"));
  EXPECT_TRUE(notifications::Expire(id));
  EXPECT_FALSE(notifications::Expire(id));
  // The listener has run before any poll, and once only, since the second Expire found nothing.
  EXPECT_EQ(expired, std::vector<std::string>{"Chest"});
  clock_::Advance(60);
  platform::RunPolls();
  EXPECT_TRUE(notifications::Pending().empty());
  EXPECT_TRUE(notifications::Delivered().empty());
}
