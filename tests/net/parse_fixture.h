#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <vector>

#include "net/server.h"
#include "platform/device/notifications.h"
#include "platform/engine/clock.h"
#include "platform/json/json.h"
#include "state/notification.h"
#include "tests/support/game_fixture.h"

// The game on the virtual clock with an empty in-app queue and no phone notifications; answers
// go through the real dispatcher.
class ParseTest : public test_support::GameFixture {
 protected:
  ParseTest() {
    DrainQueue();
    platform::notifications::Reset();
  }
  ~ParseTest() override {
    DrainQueue();
    platform::notifications::Reset();
  }

  // Merges a whole accepted answer, as the envelope check hands it on.
  static void Merge(std::string_view json) {
    platform::JsonDocument document;
    ASSERT_TRUE(document.Parse(json)) << json;
    Server::Parse(document.Root());
  }

  static std::vector<NotificationElement> DrainQueue() {
    std::vector<NotificationElement> entries;
    while (auto e = Notification::Get()) entries.push_back(*e);
    return entries;
  }

  static platform::WallTime In(int seconds) { return platform::clock::Now() + std::chrono::seconds(seconds); }
};
