/*
 * Checks the queue of timed notifications, which is ordered by due time and holds one entry per
 * pair of kind and id. Only IsReady compares with the clock: Get takes out the earliest entry
 * whether it is due or not, and is empty when nothing is left. The queue is static and outlives a
 * test, so it is drained before and after each one. A virtual clock makes the due times exact.
 */
#include "shell/notification.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"

namespace {

using namespace std::chrono_literals;

class NotificationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual clock stands still until a test advances it.
    platform::clock::UseVirtual(start_);
    Drain();
  }
  void TearDown() override {
    Drain();
    platform::clock::UseSystem();
  }
  static void Drain() {
    // Ends because each call removes an entry, even one that is not yet due.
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
  // The second time is once earlier and once later than the first 30 s, so keeping the minimum or
  // the maximum would fail one of the rounds.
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
  // These two share a due time, and the order between them is left open.
  Notification::Insert(NOTIFICATION_COPPERCHEST, 1, At(10s));
  Notification::Insert(NOTIFICATION_MISSION, 2, At(10s));

  EXPECT_FALSE(Notification::IsReady());
  // The clock goes 4.5 s, 5 s, 15 s and 20 s, so the entry for 5 s is first missed by half a
  // second and then met exactly.
  platform::clock::Advance(4.5);
  EXPECT_FALSE(Notification::IsReady());
  platform::clock::Advance(0.5);
  ASSERT_TRUE(Notification::IsReady()) << "an entry due exactly now is due";
  EXPECT_EQ(Notification::Get()->m_EventType, NOTIFICATION_CRAFTSMAN);
  EXPECT_FALSE(Notification::IsReady());

  // Two entries due together leave on consecutive calls; the sale, due later, waits.
  platform::clock::Advance(10);
  ASSERT_TRUE(Notification::IsReady());
  auto first = Notification::Get();
  ASSERT_TRUE(Notification::IsReady());
  auto second = Notification::Get();
  EXPECT_EQ(first->m_Timestamp, At(10s));
  EXPECT_EQ(second->m_Timestamp, At(10s));
  // Shows that the second call did not return the same entry again.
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
  // Moves craftsman 1 from 5 s to 15 s, behind craftsman 2 at 10 s.
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 1, At(15s));
  EXPECT_EQ(Notification::Get()->m_EventId, 2);
  EXPECT_EQ(Notification::Get()->m_EventId, 1);
}

}  // namespace
