/*
 * Checks what the player sees and hears around a fight: the settings panel, the timed badges of
 * harmful effects, the red border and the damage number. Each test first enters the dungeon scene,
 * which also removes a settings panel that is already open, then triggers an effect through the
 * scene, the hero or an enemy and steps frames. Time moves only with those steps, so values are
 * compared at known moments, with about one frame of 1/30 s as slack.
 */
#include <string>

#include "platform/engine/log.h"
#include "tests/dungeon/combat_fixture.h"

namespace {

constexpr const char* kPanel = "Canvas/DungeonSettingsPanel/Panel";

}  // namespace

TEST_F(CombatTest, TheSettingsPanelSwitchesTheLayoutAndAppliesBrightnessAndVolume) {
  // Only this key gets a text, so the label shows "Pro" while the headline, left without one,
  // shows its own key.
  Language::Add("DungeonSettingsPanel.Format.Pro", "Pro");
  EnterDungeon();
  // Capturing starts after the scene is entered, so only errors from opening the panel count.
  platform::LogCapture log;
  Scene()->OnClickButtonSettings();
  driver_.Step();
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  EXPECT_EQ(driver_.TextOf(std::string(kPanel) + "/FormatControl/ControlPro/Label"), "Pro");
  EXPECT_EQ(driver_.TextOf(std::string(kPanel) + "/Headline/Text"), "DungeonSettingsPanel.Headline");
  const auto button = [](const char* name) {
    return platform::FindObject(std::string(kPanel) + "/FormatControl/" + name)->GetComponent<platform::Button>();
  };
  // The button of the layout in use is locked; the fixture starts in landscape, which is Pro. The
  // tap further down moves the lock to the left-handed layout.
  EXPECT_FALSE(button("ControlPro")->interactable);
  EXPECT_TRUE(button("ControlCasualLeft")->interactable);
  EXPECT_TRUE(button("ControlCasualRight")->interactable);
  auto* brightness = platform::FindObject(std::string(kPanel) + "/GraphicsControl/BrightnessValue")
                         ->GetComponent<platform::Slider>();
  auto* volume =
      platform::FindObject(std::string(kPanel) + "/GraphicsControl/VolumeValue")->GetComponent<platform::Slider>();
  EXPECT_FLOAT_EQ(brightness->Value(), 0.5f);
  EXPECT_FLOAT_EQ(volume->Value(), 0.5f);

  ASSERT_TRUE(driver_.Tap(std::string(kPanel) + "/FormatControl/ControlCasualLeft"));
  EXPECT_EQ(Scene()->m_ScreenMode, DungeonController::SCREEN_MODE_PORTRAIT_LEFT);
  EXPECT_TRUE(platform::FindObject("Canvas/ControllerPortrait/Left")->ActiveSelf());
  EXPECT_FALSE(button("ControlCasualLeft")->interactable);
  EXPECT_TRUE(button("ControlPro")->interactable);

  struct Case {
    float value;
    float green;  // of the ambient light
  };
  // Brightness stops rising somewhere at or below 0.8, as 0.8 and 1.0 both give 0.72. The case of
  // 0 must stay last, because the stored brightness is checked against it at the end.
  for (const Case& c : {Case{1.0f, 0.72f}, Case{0.8f, 0.72f}, Case{0, 0}}) {
    brightness->SetValue(c.value);
    EXPECT_NEAR(platform::lighting::AmbientLight().g, c.green, 1e-6) << c.value;
  }
  volume->SetValue(0.8f);
  EXPECT_FLOAT_EQ(Scene()->m_Volume, 0.8f);
  // The scene's own source plays at 0.4 of the setting: 0.8 × 0.4 = 0.32.
  EXPECT_FLOAT_EQ(Scene()->GetComponent<platform::AudioSource>()->Source().Volume(), 0.32f);
  // Later sounds follow: a swing at 0.8 × 0.25.
  Hero()->AttackMelee();
  EXPECT_FLOAT_EQ(platform::audio::History().back().volume, 0.2f);

  ASSERT_TRUE(driver_.Tap(std::string(kPanel) + "/Close"));
  EXPECT_FALSE(platform::FindObject("Canvas/DungeonSettingsPanel"));
  // Setting Config up anew must bring back what was chosen in the panel: layout, last brightness
  // and volume.
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_AdventureScreenMode, 3);
  EXPECT_FLOAT_EQ(Config::m_AdventureBrightness, 0);
  EXPECT_FLOAT_EQ(Config::m_AdventureVolume, 0.8f);
}

TEST_F(CombatTest, PoisonAndFireBadgesDrainOneLifeEveryHalfSecondWhileTheyLast) {
  EnterDungeon();
  struct Case {
    int32_t id;
    size_t ticks;
  };
  // A badge of 2.2 s ticks at 0.5, 1.0, 1.5 and 2.0 s; the fifth tick would fall at 2.5 s, after
  // its end. Slowing costs no life.
  for (const Case& c : {Case{Stats::DebuffPoison, 4}, Case{Stats::DebuffFire, 4}, Case{Stats::DebuffSlow, 0}}) {
    SCOPED_TRACE(c.id);
    // The case before has drained life, so each starts again from 40.
    HeroStats().m_Life = 40;
    const double start = platform::clock::Time();
    Scene()->SetPlayerBuff(c.id, c.id == Stats::DebuffSlow ? 60 : 1, 2.2f);
    ASSERT_EQ(Badges().size(), 1u);
    DungeonBuffElement* badge = Badges()[0];
    ASSERT_TRUE(badge->Object()->Find<platform::Image>("Icon")->sprite);
    EXPECT_EQ(badge->Object()->Find<platform::Image>("Icon")->sprite->path, "skill/adventure" + std::to_string(c.id));
    std::vector<double> ticks;
    int32_t life = 40;
    while (!Badges().empty()) {
      driver_.Step();
      if (HeroStats().m_Life != life) {
        ticks.push_back(platform::clock::Time() - start);
        life = HeroStats().m_Life;
      }
      // Ends the loop with a failure if a badge never goes away.
      ASSERT_LT(platform::clock::Time() - start, 3);
    }
    ASSERT_EQ(ticks.size(), c.ticks);
    for (size_t k = 0; k < ticks.size(); ++k) EXPECT_NEAR(ticks[k], 0.5 * static_cast<double>(k + 1), 1.0 / 30 + 1e-6);
    EXPECT_NEAR(platform::clock::Time() - start, 2.2, 1.0 / 30 + 1e-6);
    EXPECT_EQ(HeroStats().m_Life, 40 - static_cast<int32_t>(c.ticks));
  }
}

TEST_F(CombatTest, ABadgeFillsAsItsTimeRunsOut) {
  EnterDungeon();
  Scene()->SetPlayerBuff(1331, 10, 2);
  DungeonBuffElement* badge = Badges()[0];
  driver_.RunFor(1);
  // One frame is 1/60 of the badge's 2 s, about 0.017, hence the tolerance of 0.02.
  EXPECT_NEAR(badge->m_Filler->FillAmount(), 0.5f, 0.02f);
  driver_.RunFor(1.1);
  EXPECT_TRUE(Badges().empty());
}

TEST_F(CombatTest, TheRedBorderAndTheDamageNumberRiseAndFadeWithEachHit) {
  EnterDungeon();
  auto* border = BloodyBorders::instance.Get();
  auto* number = TargetDamage::instance.Get();
  ASSERT_TRUE(border && number);
  EXPECT_EQ(border->m_CanvasGroup->alpha, 0);
  Hero()->ReceiveDamage(nullptr, 25);
  EXPECT_EQ(driver_.TextOf("Canvas/BloodyBorders/Value"), "-25");
  driver_.RunFor(0.5);
  EXPECT_NEAR(border->m_CanvasGroup->alpha, 1, 1e-3);
  driver_.RunFor(0.3);
  // The border follows half a sine wave over one second: full at 0.5 s, about 0.59 at 0.8 s, gone
  // by 1.1 s.
  EXPECT_NEAR(border->m_CanvasGroup->alpha, std::sin(0.8 * 3.14159265358979), 1e-3);
  driver_.RunFor(0.3);
  EXPECT_EQ(border->m_CanvasGroup->alpha, 0);

  // The number of an enemy that survives, over 0.6 s; a new hit restarts the curve.
  EnemyController* enemy = EnemyAhead(2);
  enemy->ReceiveDamage(7);
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-7");
  driver_.RunFor(0.3);
  EXPECT_NEAR(number->m_CanvasGroup->alpha, 1, 1e-3);
  enemy->ReceiveDamage(3);
  driver_.Step();
  // One frame into a restarted curve the number is still faint; without the restart it would be
  // just past its peak, near 1.
  EXPECT_LT(number->m_CanvasGroup->alpha, 0.2f);
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-3");
  // A killing hit shows nothing.
  enemy->ReceiveDamage(100);
  EXPECT_EQ(driver_.TextOf("Canvas/TargetDamage"), "-3");
}
