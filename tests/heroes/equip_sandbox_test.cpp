#include <gtest/gtest.h>

#include <string>

#include "heroes/equip_panel.h"
#include "heroes/hero_panel.h"
#include "items/item_info_control.h"
#include "items/storage_control.h"
#include "net/request_factory.h"
#include "state/data.h"
#include "state/my_scene_manager.h"
#include "tests/support/sandbox_fixture.h"

// The equip dialog against the sandbox world: the sample player's spare pieces are offered, and
// one is put on through the dialog.
namespace {

constexpr const char* kHero = "Canvas/HeroPanel/Panel/InfoControl/Equipment/";
constexpr const char* kCard = "Canvas/EquipPanel/Panel/ItemInfoControl/";
constexpr int64_t kAxe = 1211;  // the one piece of the sample player's no hero wears

class EquipSandboxTest : public test_support::SandboxGameFixture {};

TEST_F(EquipSandboxTest, TheSamplePlayersSparePieceIsOfferedAndPutOn) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_TRUE(Send([](auto done) { RequestFactory::LoginNamePass(std::move(done), "demo", "demo"); }));
  MySceneManager::LoadScene(MySceneManager::SCENE_HEROES);
  ASSERT_TRUE(Settle());

  int64_t brann = 0;  // wears nothing
  for (const auto& [id, hero] : Data::m_Hero)
    if (hero && hero->m_Name == "Brann") brann = id;
  ASSERT_NE(brann, 0);
  ASSERT_TRUE(Data::m_Item.contains(kAxe));
  ASSERT_EQ(Data::m_Item[kAxe]->m_HeroId, 0);

  ASSERT_TRUE(HeroPanel::Show(brann));
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kHero) + "ButtonEquipment"));
  driver.Step();
  EquipPanel* equip = EquipPanel::Instance.Get();
  ASSERT_TRUE(equip);
  EXPECT_TRUE(equip->m_StorageControl->Contains(kAxe));
  // What the others wear is not offered.
  for (const auto& [id, item] : Data::m_Item)
    if (item && item->m_HeroId != 0) {
      EXPECT_FALSE(equip->m_StorageControl->Contains(id)) << id;
    }

  equip->m_StorageControl->OnClickItem(kAxe, nullptr);
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "Button"));
  ASSERT_TRUE(RunUntil([brann] { return Data::m_Item[kAxe]->m_HeroId == brann; }, 30));
  driver.Step();
  EXPECT_TRUE(equip->m_EquipmentControl->Contains(kAxe));
  EXPECT_FALSE(equip->m_StorageControl->Contains(kAxe));
}

}  // namespace
