#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string_view>

#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/json/json.h"
#include "tests/support/game_fixture.h"

namespace test_support {

// Answers merged straight through the dispatcher, as an accepted answer would be.
class ParseWorldTest : public GameFixture {
 protected:
  void Merge(std::string_view json) {
    platform::JsonDocument document;
    ASSERT_TRUE(document.Parse(json)) << json;
    Server::Parse(document.Root());
  }

  static platform::WallTime In(int seconds) { return platform::clock::Now() + std::chrono::seconds(seconds); }
};

}  // namespace test_support
