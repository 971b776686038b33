#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "heroes/heroes_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "state/base.h"
#include "state/data.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

// A hero away on a mission of the sample world, in the heroes scene as the gallery draws it.
class HeroTileLabelTest : public test_support::FreshProcess {
 protected:
  void SetUp() override {
    const gallery::Screen* screen = gallery::FindScreen("Heroes/Scene");
    ASSERT_TRUE(screen && stage.Open(*screen));
    ASSERT_FALSE(Base::m_Mission.Empty());
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = 5;
    hero->m_BaseId = 1;
    hero->m_Level = 8;
    hero->m_Life = hero->m_LifeMax = 100;
    Data::m_Hero[5] = hero;
    auto mission = std::make_shared<DataMission>();
    mission->m_Id = 9;
    mission->m_BaseId = Base::m_Mission.begin()->first;
    mission->m_HeroId1 = 5;
    mission->m_Timestamp = platform::clock::Now() + std::chrono::hours(1);
    Data::m_Mission[9] = mission;
    auto* scene = platform::FindObjectOfType<HeroesController>();
    ASSERT_TRUE(scene);
    scene->Refresh();
    platform::RunFrame(0);  // the old tiles and rows go at the frame's end
  }

  gallery::Stage stage{std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources"};
};

// The tile's mission badge reads "On a mission" whole, at its own size.
TEST_F(HeroTileLabelTest, TheMissionBadgeReadsWhole) {
  const platform::GameObject* slot = platform::FindObject("HeroSlot:1");
  const platform::GameObject* badge = slot ? slot->TryFind("MissionBorder/Text") : nullptr;
  ASSERT_TRUE(badge && badge->GetComponent<platform::Text>());
  EXPECT_EQ(badge->GetComponent<platform::Text>()->PlainText(), "On a mission");

  const platform::GameObject* copy = test_support::AddWholeCopy(badge);
  gallery::ScreenCapture capture(1080, 1920);
  ASSERT_TRUE(capture.Ready());
  capture.Draw();
  EXPECT_TRUE(test_support::DrawnWhole(capture, badge, copy));
}

// The level badges of the hero tiles and of the running missions' rows have a colour of their own:
// the theme's pale surface under a small number read at less than 4.5:1 and looked like a picture
// that failed to load.
TEST_F(HeroTileLabelTest, LevelBadgesReadOnTheirOwnColour) {
  gallery::ScreenCapture capture(1080, 1920);
  ASSERT_TRUE(capture.Ready());
  capture.Draw();
  int badges = 0;
  for (const auto& text : capture.Texts()) {
    const platform::GameObject* o = text.draw.object;
    if (o->Name() != "Text" || !o->Parent() || o->Parent()->Name() != "Level" || !text.inked) continue;
    ++badges;
    EXPECT_GE(text.contrast, gallery::kMinContrast) << gallery::PathOf(o);
  }
  EXPECT_GE(badges, 2);  // the tile's and the mission row's
}

}  // namespace
