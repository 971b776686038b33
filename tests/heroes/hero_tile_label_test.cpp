#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "heroes/heroes_controller.h"
#include "platform/engine/frame.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "state/data.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

// A hero away on a mission, in the heroes scene as the gallery draws it: the tile's mission badge
// reads "On a mission" whole, at its own size.
class HeroTileLabelTest : public test_support::FreshProcess {};

TEST_F(HeroTileLabelTest, TheMissionBadgeReadsWhole) {
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  const gallery::Screen* screen = gallery::FindScreen("Heroes/Scene");
  ASSERT_TRUE(screen && stage.Open(*screen));
  auto hero = std::make_shared<DataHero>();
  hero->m_Id = 5;
  hero->m_BaseId = 1;
  hero->m_Life = hero->m_LifeMax = 100;
  Data::m_Hero[5] = hero;
  auto mission = std::make_shared<DataMission>();
  mission->m_Id = 9;
  mission->m_HeroId1 = 5;
  Data::m_Mission[9] = mission;
  auto* scene = platform::FindObjectOfType<HeroesController>();
  ASSERT_TRUE(scene);
  scene->RefreshHeroSlots();
  platform::RunFrame(0);  // the old tiles go at the frame's end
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

}  // namespace
