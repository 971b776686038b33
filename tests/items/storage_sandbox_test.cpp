#include <gtest/gtest.h>

#include <string>

#include "items/set_panel.h"
#include "items/storage_control.h"
#include "items/storage_controller.h"
#include "net/request_factory.h"
#include "shell/approval_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "tests/support/sandbox_fixture.h"

// The storage scene against the sandbox world: a spare piece of the sample player's opens its
// item set, and storage room is charged at the world's price row and kept for the next login.
namespace {

constexpr const char* kGrid = "Canvas/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";
constexpr const char* kSetControl = "Canvas/SetPanel/Panel/SetControl/";
constexpr int32_t kAxe = 1211;  // the one piece of the sample player's no hero wears

class StorageSandboxTest : public test_support::SandboxGameFixture {
 protected:
  bool LogInAgain() {
    return Send([](auto done) { RequestFactory::Login(std::move(done), Config::m_UserId, Data::m_LangId, Config::m_SessionId); });
  }
  bool Buy(int32_t slot) {
    return Send([slot](auto done) { RequestFactory::ItemSlot(std::move(done), slot); });
  }
};

TEST_F(StorageSandboxTest, TheSamplePlayersSparePieceOpensItsSetFromTheCard) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_TRUE(Send([](auto done) { RequestFactory::LoginNamePass(std::move(done), "demo", "demo"); }));
  const auto axe = Base::m_Item.Find(kAxe);
  ASSERT_TRUE(axe);
  ASSERT_NE(axe->m_SetId, 0);
  const auto set = Base::m_Set.Find(axe->m_SetId);
  ASSERT_TRUE(set);

  MySceneManager::LoadScene(MySceneManager::SCENE_STORAGE);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(driver.ScrollTo(std::string(kGrid) + "StorageItem:" + std::to_string(kAxe)));
  ASSERT_TRUE(driver.Tap(std::string(kGrid) + "StorageItem:" + std::to_string(kAxe)));
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/Panel/ItemInfoControl/ButtonSet"));
  driver.Step();
  ASSERT_TRUE(SetPanel::Instance);
  const auto text = [](const std::string& path) {
    platform::GameObject* go = platform::FindObject(path);
    auto* label = go ? go->GetComponent<platform::Text>() : nullptr;
    return label ? label->GetText() : "<none>";
  };
  // Its name and its pieces' names are the world's texts, not their keys.
  const std::string key = Language::Format("BaseSet:{0}", axe->m_SetId);
  EXPECT_EQ(text(std::string(kSetControl) + "Name"), Language::Get(key));
  EXPECT_NE(Language::Get(key), key);
  platform::GameObject* rows = platform::FindObject(std::string(kSetControl) + "List/Scrollable/Rect/Content");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->ChildCount(), set->m_Items.size());
  for (size_t i = 0; i < rows->ChildCount(); ++i) {
    const std::string name = rows->Child(i)->Find<platform::Text>("Name")->GetText();
    EXPECT_EQ(name, Language::Get(Language::Format("BaseItem:{0}", set->m_Items[i].m_ItemR1)));
    EXPECT_EQ(name.find("BaseItem:"), std::string::npos);
  }
  // From storage no hero is asked after, so no bonus is reached.
  EXPECT_EQ(SetPanel::Instance->m_Wear, 0);
}

TEST_F(StorageSandboxTest, ACellBoughtOnThePlusCellIsPaidForAndStaysAfterANewLogin) {
  ASSERT_TRUE(StartAsNewPlayer());
  const int32_t slots = Data::m_ItemSlot, gold = Data::m_Gold;
  const auto row = Base::GetBaseCosts(3, slots + 1);
  ASSERT_TRUE(row);
  ASSERT_GT(row->m_Gold, 0);
  ASSERT_LE(row->m_Gold, gold);

  MySceneManager::LoadScene(MySceneManager::SCENE_STORAGE);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(driver.ScrollTo(std::string(kGrid) + "StorageItemPlus"));
  ASSERT_TRUE(driver.Tap(std::string(kGrid) + "StorageItemPlus"));
  ASSERT_TRUE(ApprovalPanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([slots] { return Data::m_ItemSlot == slots + 1; }, 30));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_Gold, gold - row->m_Gold);
  ASSERT_TRUE(StorageController::Instance);
  EXPECT_EQ(StorageController::Instance->m_StorageControl->GetSlotCount(), slots + 1);

  ASSERT_TRUE(LogInAgain());
  EXPECT_EQ(Data::m_ItemSlot, slots + 1);
  EXPECT_EQ(Data::m_Gold, gold - row->m_Gold);
}

// A cell is sold only as the next one, while a price row is left and the purse holds its price.
TEST_F(StorageSandboxTest, OnlyTheNextPricedCellIsSoldAndOnlyWhileThePurseHoldsItsPrice) {
  ASSERT_TRUE(StartAsNewPlayer());
  const int32_t first = Data::m_ItemSlot + 1;
  int32_t last = first;
  while (Base::GetBaseCosts(3, last + 1)) ++last;
  ASSERT_GT(last, first);

  EXPECT_FALSE(Buy(first + 1));  // skips a cell
  EXPECT_FALSE(Buy(first - 1));  // one he has
  EXPECT_EQ(Data::m_ItemSlot, first - 1);
  // Each next cell at its price until the gold runs short.
  int32_t slot = first;
  for (; slot <= last && Base::GetBaseCosts(3, slot)->m_Gold <= Data::m_Gold; ++slot) {
    SCOPED_TRACE(slot);
    const int32_t gold = Data::m_Gold;
    ASSERT_TRUE(Buy(slot));
    EXPECT_EQ(Data::m_ItemSlot, slot);
    EXPECT_EQ(Data::m_Gold, gold - Base::GetBaseCosts(3, slot)->m_Gold);
  }
  ASSERT_LE(slot, last) << "a new player's gold buys every cell the world prices";
  const int32_t gold = Data::m_Gold;
  EXPECT_FALSE(Buy(slot));
  EXPECT_EQ(Data::m_ItemSlot, slot - 1);
  ASSERT_TRUE(LogInAgain());
  EXPECT_EQ(Data::m_ItemSlot, slot - 1);
  EXPECT_EQ(Data::m_Gold, gold);

  // The sample player's purse buys every priced cell, and none beyond the last row.
  ASSERT_TRUE(Send([](auto done) { RequestFactory::LoginNamePass(std::move(done), "demo", "demo"); }));
  ASSERT_EQ(Data::m_ItemSlot, first - 1);
  for (slot = first; slot <= last; ++slot) ASSERT_TRUE(Buy(slot)) << slot;
  EXPECT_FALSE(Buy(last + 1));
  EXPECT_EQ(Data::m_ItemSlot, last);
}

}  // namespace
