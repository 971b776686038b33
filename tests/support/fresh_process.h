#pragma once
#include <gtest/gtest.h>

namespace test_support {

// Every static holder back to its state at process start: the settings, texts, definitions and
// player state, the in-app queue, the server's and the chat socket's statics, the listeners of
// merged answers and of tutorial steps, the panels' shared hooks, the advertising's set-up and
// consent dialog, and the device services (input, device values, sound, phone notifications,
// scripted random numbers, the asset lookup, the ambient light). Directories and the clock are
// the fixtures' own.
void ResetStaticHolders();

// The base of every fixture that touches a static holder: each test starts from the same state
// whatever ran before it, and leaves none of its own behind.
class FreshProcess : public ::testing::Test {
 protected:
  FreshProcess() { ResetStaticHolders(); }
  ~FreshProcess() override { ResetStaticHolders(); }
};

}  // namespace test_support
