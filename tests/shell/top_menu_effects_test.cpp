/*
 * Checks the top menu's bar and the effects that animate images, panels and buttons, by stepping
 * frames in the trading scene and reading back text, scale, colour and alpha. One fixture enters
 * the scene and makes images on its canvas; the other fills in the player's data first, since the
 * bar draws itself from it. Effects that have run out or been stopped must also have left their
 * object.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "platform/engine/clock.h"
#include "platform/ui/input.h"
#include "shell/effects.h"
#include "shell/top_menu.h"
#include "state/base.h"
#include "tests/shell/shell_fixture.h"

class EffectsTest : public ShellTest {
 protected:
  void SetUp() override {
    Enter(MySceneManager::SCENE_TRADING);
    canvas_ = platform::FindObject("Canvas");
  }
  platform::GameObject* MakeImage(platform::Color colour = {1, 1, 1, 1}) {
    platform::GameObject* go = platform::GameObject::Create("Effected", canvas_);
    go->AddComponent<platform::Image>()->color = colour;
    return go;
  }
  static platform::Color ColourOf(platform::GameObject* go) { return go->GetComponent<platform::Image>()->color; }
  platform::GameObject* canvas_ = nullptr;
};

class TopMenuTest : public EffectsTest {
 protected:
  void SetUp() override {
    // The amounts go in before the base SetUp enters the scene: the first test reads the bar
    // without calling Refresh, so the bar must find them when it starts.
    Data::m_Level = 3;
    Data::m_Exp = 450;  // no level table: 1000 needed
    Data::m_Gold = 1250;
    Data::m_Cash = 7;
    Data::m_GuildCoins = 0;
    EffectsTest::SetUp();  // the trading scene carries the bar
    driver_.Step();
  }
  std::string Shown(const std::string& part) { return driver_.TextOf("Canvas/TopMenu/" + part); }
};

TEST_F(TopMenuTest, TheBarShowsLevelProgressAndTheAmountsAtOnce) {
  ASSERT_TRUE(TopMenu::Instance);
  EXPECT_EQ(Shown("Rank/Icon/Level"), "3");
  EXPECT_EQ(Shown("Rank/Text"), "45%");
  EXPECT_FLOAT_EQ(platform::FindObject("Canvas/TopMenu/Rank/Filler")->GetComponent<platform::Image>()->FillAmount(), 0.45f);
  EXPECT_EQ(Shown("Gold/Text"), "1.250");
  EXPECT_EQ(Shown("Cash/Text"), "7");
  EXPECT_EQ(Shown("Coin/Text"), "0");
}

TEST_F(TopMenuTest, RefreshCountsEachAmountToItsNewValueWithinOneSecond) {
  Data::m_Gold = 1750;
  Data::m_Exp = 999;
  TopMenu::Instance->Refresh();
  // 999 of 1000 is 99.9%, shown as 99%: the share is cut off, not rounded, so an unfinished level
  // does not read 100%.
  EXPECT_EQ(Shown("Rank/Text"), "99%");
  std::vector<int> seen;
  double start = platform::clock::Time();
  while (platform::clock::Time() - start < 1.2) {
    driver_.Step();
    std::string text = Shown("Gold/Text");
    // The dot groups thousands; left in, std::stoi would stop at it and read "1.250" as 1.
    std::erase(text, '.');
    seen.push_back(std::stoi(text));
  }
  // The count must not step back. A third of the way in, at about 0.4 s, it is still short of
  // 1750, which rules out a jump.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen.front(), 1250);  // the count starts in the frame after Refresh
  EXPECT_GT(seen[1], 1250);
  EXPECT_LT(seen[seen.size() / 3], 1750);
  EXPECT_EQ(Shown("Gold/Text"), "1.750");
  EXPECT_EQ(Shown("Cash/Text"), "7");  // nothing to count: the effect went at once
  EXPECT_TRUE(platform::FindObject("Canvas/TopMenu/Gold/Text")->GetComponents<EffectTop>().empty());
  EXPECT_TRUE(platform::FindObject("Canvas/TopMenu/Cash/Text")->GetComponents<EffectTop>().empty());
}

TEST_F(TopMenuTest, ASecondRefreshStartsFromTheValueShownAndBothEndAlike) {
  Data::m_Gold = 2250;
  TopMenu::Instance->Refresh();
  driver_.RunFor(0.3);
  std::string shown = Shown("Gold/Text");
  std::erase(shown, '.');
  TopMenu::Instance->Refresh();
  // At 0.3 s the first count is still running, so the text carries two effects. The newer one
  // starts from the number on screen; from 1250 the text would jump back.
  auto effects = platform::FindObject("Canvas/TopMenu/Gold/Text")->GetComponents<EffectTop>();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[1]->m_ValueStart, std::stoi(shown));
  driver_.RunFor(1.2);
  EXPECT_EQ(Shown("Gold/Text"), "2.250");
}

TEST_F(TopMenuTest, ALevelThatNeedsNoExperienceShowsAnEmptyBar) {
  // With zero experience needed the share would be 450 / 0; the bar must show 0%. The table is
  // static, so the row is cleared again below.
  Base::m_Level.GetOrAdd(3)->m_ExpUser = 0;
  TopMenu::Instance->Refresh();
  EXPECT_EQ(Shown("Rank/Text"), "0%");
  Base::m_Level.Clear();
}

TEST_F(EffectsTest, ScaleBumpPulsesItsRunsAndAnEndlessOneStopsOnRequest) {
  platform::GameObject* once = MakeImage();
  auto* bump = once->AddComponent<EffectScaleBump>();
  // One pulse is the default. Lasting 0.3 s, it peaks at 0.15 s and is over by 0.45 s, when the
  // scale must be exactly 1.
  bump->m_Duration = 0.3f;
  driver_.RunFor(0.15);
  EXPECT_GT(once->localScale.x, 1.05f);
  EXPECT_LE(once->localScale.x, 1.1f);
  driver_.RunFor(0.3);
  EXPECT_EQ(once->localScale.x, 1);
  EXPECT_TRUE(once->GetComponents<EffectScaleBump>().empty());

  platform::GameObject* endless = MakeImage();
  auto* forever = endless->AddComponent<EffectScaleBump>();
  forever->SetPulseCount(-1);
  // A count of -1 repeats without end. The check has to fall inside a pulse, since the scale is
  // back at 1 where one ends.
  driver_.RunFor(3.3);
  EXPECT_NE(endless->localScale.x, 1);
  forever->StopDestroy();
  driver_.Step();
  driver_.Step();
  EXPECT_EQ(endless->localScale.x, 1);
  EXPECT_EQ(endless->localScale.y, 1);
  EXPECT_TRUE(endless->GetComponents<EffectScaleBump>().empty());
}

TEST_F(EffectsTest, PulseImageSwingsTowardsItsTargetAndStopRestoresTheColour) {
  const platform::Color start{0.2f, 0.4f, 0.6f, 1};
  platform::GameObject* go = MakeImage(start);
  auto* pulse = go->AddComponent<EffectPulseImage>();
  pulse->SetPulseColor(255, 255, 0, 255);
  pulse->BeginPulse();
  driver_.RunFor(1.0);  // the middle of a 2 s pulse
  EXPECT_NEAR(ColourOf(go).r, 1, 0.05);
  EXPECT_NEAR(ColourOf(go).b, 0, 0.05);
  pulse->StopDestroy();
  driver_.Step();
  EXPECT_EQ(ColourOf(go), start);
  EXPECT_TRUE(go->GetComponents<EffectPulseImage>().empty());

  platform::GameObject* limited = MakeImage(start);
  auto* twice = limited->AddComponent<EffectPulseText>();
  // The pulse starts without BeginPulse. Two of 0.5 s end at 1.0 s, so 0.75 s is the middle of the
  // second and 1.25 s is past both.
  twice->SetPulseCount(2);
  twice->SetPulseDuration(0.5f);
  driver_.RunFor(0.75);
  EXPECT_NE(ColourOf(limited), start);
  driver_.RunFor(0.5);
  EXPECT_EQ(ColourOf(limited), start);
  EXPECT_TRUE(limited->GetComponents<EffectPulseText>().empty());
}

TEST_F(EffectsTest, ImageBlinkShowsItsColourForEachBlinkAndRestoresAtTheEnd) {
  const platform::Color start{0.1f, 0.2f, 0.3f, 1};
  const platform::Color blink{0.9f, 0.9f, 0.9f, 1};
  platform::GameObject* idle = MakeImage(start);
  auto* none = idle->AddComponent<EffectImageBlink>();
  // With zero blinks the effect stays inactive and does not remove itself from its object.
  none->Initialize(0, 0.1f, 0, blink);
  driver_.RunFor(0.5);
  EXPECT_FALSE(none->m_IsActive);
  EXPECT_EQ(idle->GetComponents<EffectImageBlink>().size(), 1u);

  platform::GameObject* go = MakeImage(start);
  go->AddComponent<EffectImageBlink>()->Initialize(1, 0.1f, 0, blink);
  driver_.Step();
  EXPECT_EQ(ColourOf(go), blink);
  driver_.RunFor(0.2);
  EXPECT_EQ(ColourOf(go), start);
  driver_.Step();
  EXPECT_TRUE(go->GetComponents<EffectImageBlink>().empty());
}

TEST_F(EffectsTest, CrosshairShrinksWhileBecomingOpaqueOnceASecond) {
  platform::GameObject* go = MakeImage();
  go->AddComponent<EffectCrosshair>();
  driver_.Step();
  EXPECT_NEAR(go->localScale.x, 1, 0.05);
  EXPECT_NEAR(ColourOf(go).a, 0.3, 0.05);
  EXPECT_EQ(ColourOf(go).r, 1);
  EXPECT_EQ(ColourOf(go).g, 0);
  // The values fit a straight run over one second: at 0.9 s the scale is 1 - 0.6 * 0.9 = 0.46 and
  // the alpha 0.3 + 0.7 * 0.9 = 0.93.
  driver_.RunFor(0.9);
  EXPECT_NEAR(go->localScale.x, 0.46, 0.05);
  EXPECT_NEAR(ColourOf(go).a, 0.93, 0.05);
  driver_.RunFor(0.2);  // the next shrink begins
  EXPECT_GT(go->localScale.x, 0.8);
}

TEST_F(EffectsTest, FadePanelDrivesTheGroupAndLeavesItsControlsAccordingly) {
  platform::GameObject* go = MakeImage();
  auto* group = go->AddComponent<platform::CanvasGroup>();
  go->AddComponent<EffectFadePanel>()->Initialize(false, 0.5f);
  EXPECT_EQ(group->alpha, 1);
  driver_.RunFor(0.25);
  EXPECT_NEAR(group->alpha, 0.5, 0.1);
  driver_.RunFor(0.3);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->interactable);
  // Fading in sets alpha to 0 and turns the controls on at once, before a frame has passed.
  go->AddComponent<EffectFadePanel>()->Initialize(true, 0.5f);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_TRUE(group->interactable);
  driver_.RunFor(0.6);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_TRUE(go->GetComponents<EffectFadePanel>().empty());
}

TEST_F(EffectsTest, AButtonSwollenByThePulseTakesTapsWithinItsScaledRectangleOnly) {
  platform::GameObject* go = MakeImage();
  go->SetRect({100, 100, 200, 100});  // swells about its centre (200, 150) to 220 x 110
  int clicks = 0;
  go->AddComponent<platform::Button>()->onClick.AddListener([&clicks] { ++clicks; });
  auto* pulse = go->AddComponent<EffectScaleBump>();
  pulse->SetPulseCount(-1);
  // A slow pulse barely changes scale from frame to frame, so the four taps, a frame apart, all
  // meet a button close to its peak.
  pulse->SetPulseDuration(2);
  driver_.RunFor(1.0);  // the top of the swell
  ASSERT_GT(go->localScale.x, 1.09f);
  auto tapAt = [this, &clicks](platform::Vec2 p) {
    const int before = clicks;
    platform::input::Tap(p);
    driver_.Step();
    return clicks > before;
  };
  // At scale 1.1 the button covers x 90 to 310 and y 95 to 205, so 93 and 97 fall inside, 88 and
  // 207 outside.
  EXPECT_TRUE(tapAt({93, 150}));    // outside the button's own rectangle, inside the swollen one
  EXPECT_TRUE(tapAt({200, 97}));
  EXPECT_FALSE(tapAt({88, 150}));   // beyond the swell
  EXPECT_FALSE(tapAt({200, 207}));
  pulse->StopDestroy();
  driver_.Step();
  EXPECT_FALSE(tapAt({93, 150}));   // back to its own size
  EXPECT_TRUE(tapAt({101, 150}));
}
