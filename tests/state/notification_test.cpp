/*
 * Tests the in-game queue of due events and the component that hands reminders to the device. The
 * queue is static and ordered by due time; its tests move a virtual clock by hand and take entries
 * out one by one. The console tests step a driver instead, because the component does its start
 * work and gets its deliveries in frames, and they count running tasks to see whether it reacted.
 * The last fixture repeats the single-console rule with the real scenes. Both the queue and the
 * notification store outlast a test, so each fixture clears what it uses.
 */
#include "state/notification.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/device/notifications.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/task_scheduler.h"
#include "tests/platform/engine/engine_test_fixture.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/server_logging.h"

namespace {

using namespace std::chrono_literals;

class NotificationTest : public test_support::FreshProcess {
 protected:
  void SetUp() override {
    // The clock is fixed before anything else, so that "due" is measured from start_ and not from
    // the real time.
    platform::clock::UseVirtual(start_);
    Drain();
  }
  void TearDown() override {
    Drain();
    platform::clock::UseSystem();
  }
  // Get hands out the first entry even when it is not due yet, so this loop empties the whole
  // queue. Callers that want only due entries must ask IsReady first.
  static void Drain() {
    while (Notification::Get()) {
    }
  }
  platform::WallTime At(std::chrono::seconds offset) const { return start_ + offset; }
  const platform::WallTime start_ = platform::WallTime(std::chrono::hours(24 * 365 * 50));
};

TEST_F(NotificationTest, EmptyQueueIsNeverReady) {
  EXPECT_FALSE(Notification::IsReady());
  EXPECT_FALSE(Notification::Get().has_value());
}

TEST_F(NotificationTest, InsertingTheSameKindAndIdAgainKeepsOneEntryAtTheLaterCallsTime) {
  // One time lies before the first insert's 30 s and one after it: the later call wins both ways,
  // so neither the earliest nor the latest time is kept.
  for (auto second : {5s, 60s}) {
    Drain();
    Notification::Insert(NOTIFICATION_CRAFTSMAN, 7, At(30s));
    Notification::Insert(NOTIFICATION_CRAFTSMAN, 7, At(second));
    auto entry = Notification::Get();
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->m_EventType, NOTIFICATION_CRAFTSMAN);
    EXPECT_EQ(entry->m_EventId, 7);
    EXPECT_EQ(entry->m_Timestamp, At(second));
    EXPECT_FALSE(Notification::Get()) << "a second entry for craftsman 7 is left";
  }
}

TEST_F(NotificationTest, SameIdOfAnotherKindIsAnotherEntry) {
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 7, At(10s));
  Notification::Insert(NOTIFICATION_MISSION, 7, At(20s));
  Notification::Remove(NOTIFICATION_SELL, 7);  // no such entry: nothing happens
  Notification::Remove(NOTIFICATION_CRAFTSMAN, 7);
  auto entry = Notification::Get();
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->m_EventType, NOTIFICATION_MISSION);
  EXPECT_FALSE(Notification::Get());
}

TEST_F(NotificationTest, DueEntriesComeOutInDueOrderOnePerCall) {
  Notification::Insert(NOTIFICATION_SELL, 3, At(20s));
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 1, At(5s));
  Notification::Insert(NOTIFICATION_COPPERCHEST, 1, At(10s));
  Notification::Insert(NOTIFICATION_MISSION, 2, At(10s));

  EXPECT_FALSE(Notification::IsReady());
  // 4.5 and 0.5 have exact binary forms, so together they land precisely on the 5 s entry.
  platform::clock::Advance(4.5);
  EXPECT_FALSE(Notification::IsReady());
  platform::clock::Advance(0.5);
  ASSERT_TRUE(Notification::IsReady()) << "an entry due exactly now is due";
  EXPECT_EQ(Notification::Get()->m_EventType, NOTIFICATION_CRAFTSMAN);
  EXPECT_FALSE(Notification::IsReady());

  // Two entries due together leave on consecutive calls; the sale, due later, waits.
  platform::clock::Advance(10);
  // The clock is now at 15 s: both 10 s entries are due, the sale at 20 s is not.
  ASSERT_TRUE(Notification::IsReady());
  auto first = Notification::Get();
  ASSERT_TRUE(Notification::IsReady());
  auto second = Notification::Get();
  EXPECT_EQ(first->m_Timestamp, At(10s));
  EXPECT_EQ(second->m_Timestamp, At(10s));
  // The order of entries with equal times is left open; it only matters that both come out and
  // neither replaces the other.
  EXPECT_NE(first->m_EventType, second->m_EventType);
  EXPECT_FALSE(Notification::IsReady());

  platform::clock::Advance(5);
  ASSERT_TRUE(Notification::IsReady());
  EXPECT_EQ(Notification::Get()->m_EventId, 3);
  EXPECT_FALSE(Notification::IsReady());
}

TEST_F(NotificationTest, RescheduledEntryMovesToItsNewPlace) {
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 1, At(5s));
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 2, At(10s));
  // Entry 1 stood in front of entry 2. Changing its time in place would leave it there, so the
  // insert has to move it behind.
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 1, At(15s));
  EXPECT_EQ(Notification::Get()->m_EventId, 2);
  EXPECT_EQ(Notification::Get()->m_EventId, 1);
}

namespace notifications = platform::notifications;

class NotificationsConsoleTest : public EngineTest {
 protected:
  // The reset sits in the constructor and destructor because gtest runs SetUp and TearDown between
  // them, so the store is also empty while the base fixture sets up and tears down.
  NotificationsConsoleTest() { notifications::Reset(); }
  ~NotificationsConsoleTest() override { notifications::Reset(); }

  static NotificationsConsole* MakeConsole() {
    return platform::GameObject::Create("NotificationsConsole")->AddComponent<NotificationsConsole>();
  }
  // Due in an hour, so it stays pending through the few frames a test runs unless the caller
  // changes deliveryTime.
  static notifications::Notification Reminder(std::string title) {
    notifications::Notification n;
    n.title = std::move(title);
    n.group = NotificationsConsole::ChannelId;
    n.deliveryTime = platform::clock::Now() + std::chrono::hours(1);
    return n;
  }
};

TEST_F(NotificationsConsoleTest, StartSetsUpTheChannelAndCancelsWhatEarlierRunsLeft) {
  ServerLogging logging;
  // The same channel id with old texts: one channel must remain at the end, carrying the new name
  // and description.
  notifications::RegisterChannel({NotificationsConsole::ChannelId, "old", "old"});
  int first = notifications::Schedule(Reminder("Old 1"));
  int second = notifications::Schedule(Reminder("Old 2"));
  // A positive id shows that scheduling worked. Otherwise an empty pending list below would prove
  // nothing.
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);

  platform::LogCapture log;
  NotificationsConsole* console = MakeConsole();
  // The instance is set as soon as the component is added, while the channel and the cancelling
  // are checked only after the first frame.
  EXPECT_EQ(NotificationsConsole::instance, console);
  driver_.Step();

  EXPECT_TRUE(notifications::Pending().empty());
  EXPECT_TRUE(log.Contains("Cancel Pending Notification: " + std::to_string(first)));
  EXPECT_TRUE(log.Contains("Cancel Pending Notification: " + std::to_string(second)));
  ASSERT_EQ(notifications::Channels().size(), 1u);
  EXPECT_EQ(notifications::Channels()[0].id, "game_channel0");
  EXPECT_EQ(notifications::Channels()[0].name, "Default Channel");
  EXPECT_EQ(notifications::Channels()[0].description, "Generic notifications");
}

TEST_F(NotificationsConsoleTest, SendNotificationSchedulesIntoTheGameChannel) {
  NotificationsConsole* console = MakeConsole();
  // This step must come before sending: the console cancels everything pending when it starts,
  // which would include a reminder sent earlier.
  driver_.Step();
  const platform::WallTime when = platform::clock::Now() + std::chrono::seconds(90);
  console->SendNotification("Craftsman", "Your task is done", when, true, "", "");

  ASSERT_EQ(notifications::Pending().size(), 1u);
  const auto& n = notifications::Pending()[0].notification;
  EXPECT_EQ(n.title, "Craftsman");
  EXPECT_EQ(n.text, "Your task is done");
  EXPECT_EQ(n.group, "game_channel0");
  EXPECT_EQ(n.deliveryTime, when);
  EXPECT_TRUE(n.reschedule);
  EXPECT_EQ(n.smallIcon, "");
  EXPECT_EQ(n.largeIcon, "");

  // One second past the 90 s delivery time, so the entry has moved from pending to delivered.
  driver_.RunFor(91);
  EXPECT_TRUE(notifications::Pending().empty());
  EXPECT_EQ(notifications::Delivered().size(), 1u);
}

TEST_F(NotificationsConsoleTest, OneConsoleForTheProcessAcrossSceneChanges) {
  NotificationsConsole* console = MakeConsole();
  driver_.Step();
  console->SendNotification("Mission", "Back home", platform::clock::Now() + std::chrono::hours(2), true, "", "");

  // The start scene opened again makes another console: it goes, and cancels nothing.
  platform::ObjectRef duplicate = MakeConsole()->Object();
  // The duplicate is removed within this step. The reference turns false once its object is
  // destroyed, so it can be tested afterwards.
  driver_.Step();
  EXPECT_FALSE(duplicate) << "the second console's object is still there";
  EXPECT_EQ(NotificationsConsole::instance, console);
  // The mission reminder is still there, so the second console did not run the cancelling that a
  // first one does.
  EXPECT_EQ(notifications::Pending().size(), 1u);

  platform::Ref<NotificationsConsole> kept = console;
  // The new scene contains no console, so one found after loading can only be the old object
  // carried over.
  WriteResource("scene/Next.json", R"({"name": "Next", "children": [{"name": "Controller"}]})");
  ASSERT_TRUE(platform::LoadScene("Next"));
  driver_.Step();
  EXPECT_TRUE(kept) << "the console went with the scene";
  EXPECT_EQ(NotificationsConsole::instance, kept.Get());
}

// The console's reactions are tasks of one frame: a delivery while it listens, and the app
// regaining the focus.
TEST_F(NotificationsConsoleTest, DeliveryAndRegainedFocusEachRunATaskOfOneFrame) {
  NotificationsConsole* console = MakeConsole();
  driver_.Step();
  ASSERT_EQ(platform::detail::TaskCount(), 0u);
  console->SendNotification("Sale", "Sold", platform::clock::Now() + std::chrono::seconds(2), true, "", "");

  // 1.9 s and then 0.1 s bracket the delivery at 2 s, so the task count can be checked on both
  // sides of it.
  driver_.RunFor(1.9);
  EXPECT_EQ(platform::detail::TaskCount(), 0u) << "nothing delivered yet";
  driver_.RunFor(0.1);  // the polls deliver it and start the task
  ASSERT_EQ(notifications::Delivered().size(), 1u);
  EXPECT_EQ(platform::detail::TaskCount(), 1u);
  driver_.Step();
  EXPECT_EQ(platform::detail::TaskCount(), 0u);

  platform::SetApplicationFocus(false);
  EXPECT_EQ(platform::detail::TaskCount(), 0u) << "losing the focus starts nothing";
  platform::SetApplicationFocus(true);
  EXPECT_EQ(platform::detail::TaskCount(), 1u);
  driver_.Step();
  EXPECT_EQ(platform::detail::TaskCount(), 0u);

  // An expired reminder starts nothing.
  int id = notifications::Schedule(Reminder("Gone"));
  // Expiring removes the reminder without delivering it, and only a delivery is answered with a
  // task.
  ASSERT_TRUE(notifications::Expire(id));
  EXPECT_EQ(platform::detail::TaskCount(), 0u);
}

TEST_F(NotificationsConsoleTest, ListensOnlyWhileEnabled) {
  NotificationsConsole* console = MakeConsole();
  driver_.Step();
  // The reminder is due at once, so the next step delivers it whether or not the console listens.
  auto deliver = [&] {
    console->SendNotification("Chest", "Open it", platform::clock::Now(), true, "", "");
    driver_.Step();  // delivered in this frame's polls
  };

  console->SetEnabled(false);
  deliver();
  // Disabling the console stops its reaction, not the delivery itself.
  EXPECT_EQ(notifications::Delivered().size(), 1u);
  EXPECT_EQ(platform::detail::TaskCount(), 0u) << "a disabled console reacted";

  console->SetEnabled(true);
  deliver();
  EXPECT_EQ(platform::detail::TaskCount(), 1u);
  // Lets the task finish, so that the count of 0 at the end speaks only for what happens after the
  // destruction.
  driver_.Step();

  // Destroyed: its listeners are gone with it, so a later delivery reaches nothing freed.
  platform::Destroy(console->Object());
  driver_.Step();
  // The static pointer must be cleared with the object, or later code would use a console that no
  // longer exists.
  ASSERT_EQ(NotificationsConsole::instance, nullptr);
  notifications::Schedule(Reminder("Late"));
  notifications::Notification now = Reminder("Now");
  now.deliveryTime = platform::clock::Now();
  notifications::Schedule(now);
  driver_.Step();
  // One delivery while disabled, one while enabled and one after the destruction; "Late" is still
  // an hour away.
  EXPECT_EQ(notifications::Delivered().size(), 3u);
  EXPECT_EQ(platform::detail::TaskCount(), 0u);
}

}  // namespace

class StartSceneConsoleTest : public ShellTest {
 protected:
  StartSceneConsoleTest() { notifications::Reset(); }
  ~StartSceneConsoleTest() override { notifications::Reset(); }
};

TEST_F(StartSceneConsoleTest, TheStartSceneMakesTheOneConsoleThatCancelsWhatEarlierRunsLeft) {
  notifications::RegisterChannel({NotificationsConsole::ChannelId, "old", "old"});
  notifications::Notification old;
  old.title = "Old";
  old.group = NotificationsConsole::ChannelId;
  old.deliveryTime = platform::clock::Now() + std::chrono::hours(1);
  ASSERT_GT(notifications::Schedule(old), 0);

  Enter(MySceneManager::SCENE_WELCOME);
  // The console starts in the first frame after the scene is entered, so the cancelling is visible
  // only after this step.
  driver_.Step();
  NotificationsConsole* console = NotificationsConsole::instance;
  ASSERT_NE(console, nullptr) << "answers with \"aNotify\" would find no console";
  EXPECT_TRUE(notifications::Pending().empty());
  ASSERT_EQ(notifications::Channels().size(), 1u);
  EXPECT_EQ(notifications::Channels()[0].id, "game_channel0");

  // Logging out opens the start scene again: still the one console.
  Enter(MySceneManager::SCENE_MAIN);
  Enter(MySceneManager::SCENE_WELCOME);
  driver_.Step();
  EXPECT_EQ(NotificationsConsole::instance, console);
  // Entering the scene again brought a second console; checking the instance alone would not show
  // one left beside it.
  EXPECT_EQ(platform::FindObjectsOfType<NotificationsConsole>().size(), 1u);
}
