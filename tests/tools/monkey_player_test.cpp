#include "tools/player/monkey_player.h"

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/device/device.h"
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
  blocker_->coversWhenClear = true;  // held while its data loads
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

namespace {
std::string ButtonAt(const std::string& name, int x, int y) {
  return R"({"name": ")" + name + R"(", "rect": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(, 90, 90], "components": [{"type": "Image"}, {"type": "Button"}]})";
}

// A home screen of twenty buttons that open nothing and one that opens a panel beside them; the
// panel's button opens a second panel, whose button is the goal. Neither panel covers the rest.
std::string ChainScreen() {
  std::string home;
  for (int i = 0; i < 20; ++i) home += ButtonAt("Decoy", 20 + (i % 10) * 100, 100 + (i / 10) * 100) + ",";
  home += ButtonAt("Open", 20, 300);
  return R"({"name": "Chain", "children": [{"name": "Home", "children": [)" + home + R"(]},
    {"name": "First", "children": [)" + ButtonAt("Stay", 20, 800) + "," + ButtonAt("Next", 120, 800) + "," +
         ButtonAt("Close", 220, 800) + R"(]},
    {"name": "Second", "children": [)" + ButtonAt("Goal", 20, 1200) + "," + ButtonAt("Close", 120, 1200) + R"(]}]})";
}

class MonkeyWalks : public EngineTest {
 protected:
  MonkeyWalks() {
    WriteResource("prefab/Chain.json", ChainScreen());
    canvas_ = MakeCanvas();
    Instantiate("prefab/Chain", canvas_);
    first_ = canvas_->TryFind("Chain/First");
    second_ = canvas_->TryFind("Chain/Second");
    first_->SetActive(false);
    second_->SetActive(false);
    const auto on = [this](const char* path, std::function<void()> fn) {
      canvas_->Find<Button>(path)->onClick.AddListener(std::move(fn));
    };
    on("Chain/Home/Open", [this] { first_->SetActive(true); });
    on("Chain/First/Next", [this] { second_->SetActive(true); });
    on("Chain/First/Close", [this] { first_->SetActive(false); });
    on("Chain/Second/Close", [this] { second_->SetActive(false); });
    on("Chain/Second/Goal", [this] { reached_ = true; });
    GameObject* home = canvas_->TryFind("Chain/Home");
    for (size_t i = 0; i < home->ChildCount(); ++i)
      if (home->Child(i)->Name() == "Decoy") home->Child(i)->GetComponent<Button>()->onClick.AddListener([this] {
          homeTaps_ += first_->ActiveInHierarchy();
        });
  }

  // Plays until the goal is tapped; false when it is not within `seconds`.
  bool PlayUntilTheGoal(monkey::Player& player, double seconds) {
    const double start = clock::Time();
    while (!reached_ && clock::Time() - start < seconds) {
      driver_.Step();
      EXPECT_TRUE(player.AfterFrame());
    }
    return reached_;
  }

  GameObject* canvas_;
  GameObject* first_;
  GameObject* second_;
  bool reached_ = false;
  int homeTaps_ = 0;  // taps on the home screen's other buttons while the first panel is open
};
}  // namespace

// Once a tap opened a panel, the player mostly taps in it, and so on into what that opens, though
// the screen he came from offers seven times as much to tap.
TEST_F(MonkeyWalks, WhatATapOpensIsFollowedDeeper) {
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    first_->SetActive(false);
    second_->SetActive(false);
    reached_ = false;
    homeTaps_ = 0;
    monkey::Player player(seed);
    ASSERT_TRUE(PlayUntilTheGoal(player, 120));
    EXPECT_LE(homeTaps_, 6);
  }
}

// What a tap opened is kept from start to start: a later start on the device heads for the
// control whose panel still has something never tapped, among the many tapped already.
TEST_F(MonkeyWalks, ALaterStartHeadsForWhatStillLeadsSomewhereNew) {
  const std::filesystem::path memory = resources_ / "tapped";
  {
    std::ofstream out(memory);
    GameObject* home = canvas_->TryFind("Chain/Home");
    for (size_t i = 0; i < home->ChildCount(); ++i)
      out << "tap Canvas/Chain/Home/" << home->Child(i)->Name() << (i > 0 && i < 20 ? "#" + std::to_string(i + 1) : "")
          << "\n";
    out << "opens Canvas/Chain/Home/Open\tCanvas/Chain/First/Next\n";
  }
  for (uint64_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    first_->SetActive(false);
    monkey::Player player(seed, memory);
    const double start = clock::Time();
    while (!first_->ActiveInHierarchy() && clock::Time() - start < 20) {
      driver_.Step();
      ASSERT_TRUE(player.AfterFrame());
    }
    EXPECT_TRUE(first_->ActiveInHierarchy());
  }
}

// A lone control that just opened is read before it is tapped: a search waits for its opponent
// a few seconds instead of being cancelled at once.
TEST_F(MonkeyWalks, ALoneControlThatJustOpenedIsReadFirst) {
  WriteResource("prefab/Search.json", R"({"name": "Search", "children": [)" + ButtonAt("Start", 500, 900) + R"(,
    {"name": "Wait", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image"}], "children": [)" +
                                          ButtonAt("Cancel", 500, 900) + "]}]}");
  canvas_->TryFind("Chain")->SetActive(false);
  Instantiate("prefab/Search", canvas_);
  GameObject* wait = canvas_->TryFind("Search/Wait");
  wait->SetActive(false);
  double openedAt = 0;
  std::vector<double> waited;
  canvas_->Find<Button>("Search/Start")->onClick.AddListener([&] {
    wait->SetActive(true);
    openedAt = clock::Time();
  });
  canvas_->Find<Button>("Search/Wait/Cancel")->onClick.AddListener([&] {
    waited.push_back(clock::Time() - openedAt);
    wait->SetActive(false);
  });
  monkey::Player player(3);
  for (const double start = clock::Time(); clock::Time() - start < 240;) {
    driver_.Step();
    ASSERT_TRUE(player.AfterFrame());
  }
  ASSERT_GE(waited.size(), 3u);
  for (double seconds : waited) EXPECT_GE(seconds, 3);
}

// A control that closed its panel in an earlier start waits until the rest of the panel has
// been tapped: the player looks round what he opened before he leaves it.
TEST_F(MonkeyWalks, APanelIsLookedRoundBeforeItsKnownCloseButton) {
  WriteResource("prefab/Modal.json", R"({"name": "Modal", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image"}],
    "children": [)" + ButtonAt("A", 100, 900) + "," + ButtonAt("B", 300, 900) + "," +
                                         ButtonAt("C", 500, 900) + "," + ButtonAt("Close", 700, 900) + "]}");
  Instantiate("prefab/Modal", canvas_);
  GameObject* modal = canvas_->TryFind("Modal");
  std::set<std::string> tried;
  bool closed = false;
  for (const char* name : {"A", "B", "C"})
    canvas_->Find<Button>(std::string("Modal/") + name)->onClick.AddListener([&tried, name] { tried.insert(name); });
  canvas_->Find<Button>("Modal/Close")->onClick.AddListener([&] {
    closed = true;
    modal->SetActive(false);
  });
  canvas_->Find<Button>("Chain/Home/Open")->onClick.AddListener([&] { modal->SetActive(true); });
  const std::filesystem::path memory = resources_ / "tapped";
  std::ofstream(memory) << "tap Canvas/Modal/Close\ncloses Canvas/Modal/Close\n";
  int lookedRound = 0;
  const std::vector<uint64_t> seeds = {1, 2, 3, 4, 5, 6, 7, 8};
  for (uint64_t seed : seeds) {
    modal->SetActive(false);
    tried.clear();
    closed = false;
    monkey::Player player(seed, memory);
    // Opened by a tap, as a panel is.
    while (!modal->ActiveInHierarchy()) {
      driver_.Step();
      ASSERT_TRUE(player.AfterFrame());
    }
    for (const double start = clock::Time(); !closed && clock::Time() - start < 120;) {
      driver_.Step();
      ASSERT_TRUE(player.AfterFrame());
    }
    EXPECT_TRUE(closed) << seed;
    lookedRound += tried.size() == 3;
  }
  EXPECT_GE(lookedRound, 7);
}

// A tap that ended the app is remembered: later starts on the device answer the question
// whether to quit mostly with "no" and play on.
TEST_F(MonkeyWalks, ATapThatEndedTheAppIsLeftAloneLater) {
  WriteResource("prefab/Quit.json", R"({"name": "Quit", "rect": [0, 0, 1080, 1920], "components": [{"type": "Image"}],
    "children": [)" + ButtonAt("Yes", 300, 900) + "," + ButtonAt("No", 700, 900) + "]}");
  Instantiate("prefab/Quit", canvas_);
  GameObject* ask = canvas_->TryFind("Quit");
  int yes = 0, no = 0;
  canvas_->Find<Button>("Quit/Yes")->onClick.AddListener([&] {
    ++yes;
    device::Quit();
  });
  canvas_->Find<Button>("Quit/No")->onClick.AddListener([&] {
    ++no;
    ask->SetActive(false);
  });
  canvas_->Find<Button>("Chain/Home/Open")->onClick.AddListener([&] { ask->SetActive(true); });
  const std::filesystem::path memory = resources_ / "tapped";
  const auto answer = [&](uint64_t seed) {
    ask->SetActive(false);
    monkey::Player player(seed, memory);
    for (const int answers = yes + no; yes + no == answers;) {
      driver_.Step();
      ASSERT_TRUE(player.AfterFrame());
    }
  };
  for (uint64_t seed = 1; yes == 0; ++seed) answer(seed);
  device::Reset();
  yes = no = 0;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    answer(seed);
    device::Reset();
  }
  EXPECT_GE(no, 14);
}

// A control named after a scene not reached yet on the device draws many taps, as a button's
// label draws a player; once the scene has been reached, no more than its share.
TEST_F(MonkeyWalks, AControlNamedAfterASceneNotReachedYetIsFollowed) {
  WriteResource("scene/Arena.json", R"({"name": "Arena"})");
  WriteResource("prefab/Menu.json", R"({"name": "Menu", "children": [)" + ButtonAt("MenuArena", 500, 1500) + "]}");
  Instantiate("prefab/Menu", canvas_);
  int arena = 0, taps = 0;
  canvas_->Find<Button>("Menu/MenuArena")->onClick.AddListener([&] { ++arena; });
  GameObject* home = canvas_->TryFind("Chain/Home");
  for (size_t i = 0; i < home->ChildCount(); ++i) home->Child(i)->GetComponent<Button>()->onClick.AddListener([&] { ++taps; });
  const std::filesystem::path memory = resources_ / "tapped";
  const auto play = [&](double seconds) {
    arena = taps = 0;
    monkey::Player player(5, memory);
    for (const double start = clock::Time(); clock::Time() - start < seconds;) {
      first_->SetActive(false);
      driver_.Step();
      ASSERT_TRUE(player.AfterFrame());
    }
  };
  play(120);
  EXPECT_GT(arena, taps / 2);
  std::ofstream(memory, std::ios::app) << "scene Arena\n";
  play(120);
  EXPECT_LT(arena, taps / 5);
  EXPECT_GT(taps, 20);
}
