/*
 * Tests nested log captures and polls that unregister each other.
 */
#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include "platform/engine/poll.h"

TEST(Log, CaptureSeesEveryLevelAndRestoresTheReceiver) {
  {
    platform::LogCapture outer;
    {
      platform::LogCapture inner;
      platform::log::Debug("one");
      platform::log::Warning("two");
      platform::log::Error("three");
      EXPECT_EQ(inner.Lines().size(), 3u);
      EXPECT_TRUE(inner.Contains(platform::LogLevel::Warning, "two"));
      EXPECT_FALSE(inner.Contains(platform::LogLevel::Error, "two"));
    }
    platform::log::Error("after");
    // Only "after" arrives: the inner capture kept its three lines to itself.
    EXPECT_EQ(outer.Lines().size(), 1u);
  }
}

TEST(Poll, UnregisteringDuringARunIsSafe) {
  int a = 0, b = 0;
  // Declared first and captured by reference, as the first poll is registered before this id is
  // known. The second run unregisters it again, which must do no harm.
  int idB = 0;
  int idA = platform::RegisterPoll([&] {
    ++a;
    platform::UnregisterPoll(idB);
  });
  idB = platform::RegisterPoll([&] { ++b; });
  platform::RunPolls();
  platform::RunPolls();
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 0);
  platform::UnregisterPoll(idA);
  platform::RunPolls();
  EXPECT_EQ(a, 2);
}
