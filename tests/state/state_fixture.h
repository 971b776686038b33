/*
 * Gives state tests a common starting point by resetting the process-wide tables and redirecting
 * clock and storage. A fixture with its own SetUp or TearDown has to call these: the parent's
 * SetUp first, its TearDown last.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "platform/device/protected_storage.h"
#include "platform/engine/clock.h"
#include "platform/ui/driver.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/notification.h"
#include "tests/support/fresh_process.h"
#include "tests/support/test_support.h"

// Every state test starts from the process-start state on a virtual clock, with a data
// directory and a protected storage of its own.
class StateTest : public test_support::FreshProcess {
 protected:
  static constexpr platform::WallTime kStart = platform::HeadlessDriver::kDefaultStart;

  void SetUp() override {
    platform::clock::UseVirtual(kStart);
    // The old directory is remembered before it is replaced, and TearDown puts it back while
    // storage_ still exists, since members are destroyed only after TearDown.
    previousStorage_ = platform::protected_storage::Directory();
    platform::protected_storage::SetDirectory(storage_.Path());
    Config::Reset();
    Config::SetUp();
    Language::Reset();
    Base::Reset();
    Notification::Reset();
    DataChat::SetTicker(nullptr);
    Data::Init();
  }
  void TearDown() override {
    // Clears the static ticker, so no callback set by a test outlives it.
    DataChat::SetTicker(nullptr);
    Notification::Reset();
    Config::Reset();
    platform::protected_storage::SetDirectory(previousStorage_);
    platform::clock::UseSystem();
  }

  static platform::WallTime Now() { return platform::clock::Now(); }
  static void Advance(double seconds) { platform::clock::Advance(seconds); }

  test_support::DataDir data_;
  test_support::TempDir storage_;
  std::filesystem::path previousStorage_;
};
