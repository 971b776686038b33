#pragma once
#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"
#include "state/data.h"

// Every state test starts from the process-start state on a virtual clock.
class StateTest : public ::testing::Test {
 protected:
  // 2024-03-05 12:00:00 UTC.
  static constexpr platform::WallTime kStart{std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours(12)};

  void SetUp() override {
    platform::clock::UseVirtual(kStart);
    DataChat::SetTicker(nullptr);
    Data::Init();
  }
  void TearDown() override {
    DataChat::SetTicker(nullptr);
    platform::clock::UseSystem();
  }

  static platform::WallTime Now() { return platform::clock::Now(); }
  static void Advance(double seconds) { platform::clock::Advance(seconds); }
};
