#include "tools/player/monkey_player.h"

#include "tests/platform/engine/engine_test_fixture.h"

using namespace platform;

namespace {
// A screen with a button, and above it a panel that blocks every touch: faded out, or shown.
constexpr const char* kScreen = R"({"name": "Screen", "children": [
  {"name": "Go", "rect": [100, 100, 300, 120], "components": [{"type": "Image"}, {"type": "Button"}]},
  {"name": "Blocker", "rect": [0, 0, 1080, 1920], "components": [{"type": "CanvasGroup"}, {"type": "Image"}],
   "children": [{"name": "Close", "rect": [400, 900, 280, 120], "components": [{"type": "Image"}, {"type": "Button"}]}]}
]})";
constexpr const char* kSpinner = R"({"name": "LoadingPanel", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image"}]})";

class MonkeyChecks : public EngineTest {
 protected:
  MonkeyChecks() {
    WriteResource("prefab/Screen.json", kScreen);
    WriteResource("prefab/LoadingPanel.json", kSpinner);
    canvas_ = MakeCanvas();
    Instantiate("prefab/Screen", canvas_);
    blocker_ = canvas_->Find<CanvasGroup>("Screen/Blocker");
    canvas_->Find<Button>("Screen/Blocker/Close")->interactable = false;
  }

  // Game seconds until the player's checks fail, or `seconds` when they never do.
  double SecondsUntilFailed(monkey::Player& player, double seconds) {
    const double start = clock::Time();
    while (clock::Time() - start < seconds) {
      driver_.Step();
      if (!player.AfterFrame()) return clock::Time() - start;
    }
    return seconds;
  }

  GameObject* canvas_;
  CanvasGroup* blocker_;
};
}  // namespace

// An answer that never came left a panel faded out that still takes every touch: the button
// under it cannot be tapped and the panel's own cannot be seen, so nothing is reachable.
TEST_F(MonkeyChecks, AFadedOutPanelThatBlocksTouchesIsAStuckScreen) {
  canvas_->Find<Button>("Screen/Blocker/Close")->interactable = true;
  blocker_->alpha = 0;
  EXPECT_TRUE(monkey::Reachable().empty());
  monkey::Player player(1);
  const double failed = SecondsUntilFailed(player, 60);
  EXPECT_GT(failed, monkey::Player::kStuckSeconds);
  EXPECT_LT(failed, monkey::Player::kStuckSeconds + 1);

  // Shown, its button is there to tap.
  blocker_->alpha = 1;
  ASSERT_EQ(monkey::Reachable().size(), 1u);
  EXPECT_EQ(monkey::Reachable().front()->Object()->Name(), "Close");
}

TEST_F(MonkeyChecks, ControlsOffTheScreenAreOutOfReach) {
  blocker_->Object()->SetActive(false);
  ASSERT_EQ(monkey::Reachable().size(), 1u);
  canvas_->TryFind("Screen/Go")->SetRect({-1000, 100, 300, 120});
  EXPECT_TRUE(monkey::Reachable().empty());
}

// A spinner counts as something on its way only while it may still end: every attempt of a
// request given up at its time-out.
TEST_F(MonkeyChecks, ASpinnerThatNeverEndsIsAStuckScreenOnlyAfterTheLongestWait) {
  Instantiate("prefab/LoadingPanel", canvas_);
  monkey::Player player(1);
  const double failed = SecondsUntilFailed(player, 300);
  EXPECT_GT(failed, monkey::Player::kLongestWait);
  EXPECT_LT(failed, monkey::Player::kLongestWait + 1);
}

TEST_F(MonkeyChecks, AScreenWithSomethingToTapIsNotStuck) {
  blocker_->Object()->SetActive(false);
  monkey::Player player(2);
  // Its taps may open nothing, but the button stays.
  EXPECT_EQ(SecondsUntilFailed(player, 240), 240);
}
