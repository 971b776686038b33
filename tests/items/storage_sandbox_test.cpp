#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "items/set_panel.h"
#include "items/storage_control.h"
#include "items/storage_controller.h"
#include "items/trading_controller.h"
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

// The storage and trading scenes against the sandbox world: a spare piece of the sample player's
// opens its item set, and storage room and sale slots are charged at the world's price rows and
// kept for the next login.
namespace {

constexpr const char* kGrid = "Canvas/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";
constexpr const char* kSetControl = "Canvas/SetPanel/Panel/SetControl/";
constexpr int32_t kAxe = 1211;  // the one piece of the sample player's no hero wears
constexpr int32_t kSaleSlots = 4;  // the price rows of sale slots
constexpr int32_t kMaterial = 101;

class StorageSandboxTest : public test_support::SandboxGameFixture {
 protected:
  bool LogInAgain() {
    return Send([](auto done) { RequestFactory::Login(std::move(done), Config::m_UserId, Data::m_LangId, Config::m_SessionId); });
  }
  bool Buy(int32_t slot) {
    return Send([slot](auto done) { RequestFactory::ItemSlot(std::move(done), slot); });
  }
  bool BuySaleSlot(int32_t slot) {
    return Send([slot](auto done) { RequestFactory::SellSlot(std::move(done), slot); });
  }
  bool SellOne() {
    return Send([](auto done) { RequestFactory::SellStart(std::move(done), true, kMaterial, 1, 100); });
  }
  // The text the request layer showed for the last refusal; closes its dialog.
  std::string Refusal() {
    const std::string shown = driver.TextOf("Canvas/MessagePanel/Panel/Content/Text");
    driver.Tap("Canvas/MessagePanel/Panel/Content/Button");
    driver.Step();
    return shown;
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

// The storage scene's cells and the trading scene's sale slots, bought on their grid's plus cell.
struct PlusCell {
  const char* name;
  int scene;
  int32_t entity;  // of the price rows
  int32_t* owned;
  StorageControl* (*grid)();
};
void PrintTo(const PlusCell& kind, std::ostream* out) { *out << kind.name; }

class PlusCellSandboxTest : public StorageSandboxTest, public testing::WithParamInterface<PlusCell> {};

TEST_P(PlusCellSandboxTest, TheSlotIsPaidForAndStaysAfterANewLogin) {
  const PlusCell& kind = GetParam();
  ASSERT_TRUE(StartAsNewPlayer());
  const int32_t slots = *kind.owned, gold = Data::m_Gold;
  const auto row = Base::GetBaseCosts(kind.entity, slots + 1);
  ASSERT_TRUE(row);
  ASSERT_GT(row->m_Gold, 0);
  ASSERT_LE(row->m_Gold, gold);

  MySceneManager::LoadScene(kind.scene);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(driver.ScrollTo(std::string(kGrid) + "StorageItemPlus"));
  ASSERT_TRUE(driver.Tap(std::string(kGrid) + "StorageItemPlus"));
  ASSERT_TRUE(ApprovalPanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&kind, slots] { return *kind.owned == slots + 1; }, 30));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_Gold, gold - row->m_Gold);
  ASSERT_TRUE(kind.grid());
  EXPECT_EQ(kind.grid()->GetSlotCount(), slots + 1);

  ASSERT_TRUE(LogInAgain());
  EXPECT_EQ(*kind.owned, slots + 1);
  EXPECT_EQ(Data::m_Gold, gold - row->m_Gold);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, PlusCellSandboxTest,
    testing::Values(PlusCell{"StorageCell", MySceneManager::SCENE_STORAGE, 3, &Data::m_ItemSlot,
                             [] { return StorageController::Instance ? StorageController::Instance->m_StorageControl.Get() : nullptr; }},
                    PlusCell{"SaleSlot", MySceneManager::SCENE_TRADING, kSaleSlots, &Data::m_SellSlot,
                             [] { return TradingController::Instance ? TradingController::Instance->m_StorageControl.Get() : nullptr; }}),
    [](const testing::TestParamInfo<PlusCell>& info) { return std::string(info.param.name); });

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

// A sale slot is sold only as the next one while a price row is left and the purse holds its price,
// in gold or, where the row asks none, in diamonds; a refusal says why.
TEST_F(StorageSandboxTest, OnlyTheNextPricedSaleSlotIsSoldAtItsRowsPrice) {
  ASSERT_TRUE(StartAsNewPlayer());
  const int32_t first = Data::m_SellSlot + 1;
  ASSERT_TRUE(BuySaleSlot(first));
  const int32_t gold = Data::m_Gold;
  const auto next = Base::GetBaseCosts(kSaleSlots, first + 1);
  ASSERT_TRUE(next);
  ASSERT_GT(next->m_Gold, gold) << "the second row is beyond a new player's purse";
  const std::string tooDear = Language::Get("Response.Sell.Price");
  EXPECT_NE(tooDear, "Response.Sell.Price");
  struct Case {
    const char* what;
    int32_t slot;
    std::string shown;
  };
  for (const Case& c : {Case{"one he has", first, Language::Get("Invalid")},
                        Case{"skips a slot", first + 2, Language::Get("Invalid")},
                        Case{"beyond the purse", first + 1, tooDear}}) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(BuySaleSlot(c.slot));
    EXPECT_EQ(Refusal(), c.shown);
    EXPECT_EQ(Data::m_SellSlot, first);
    EXPECT_EQ(Data::m_Gold, gold);
  }
  ASSERT_TRUE(LogInAgain());
  EXPECT_EQ(Data::m_SellSlot, first);
  EXPECT_EQ(Data::m_Gold, gold);

  // The sample player's purse buys every priced slot, each from the purse its row names.
  ASSERT_TRUE(Send([](auto done) { RequestFactory::LoginNamePass(std::move(done), "demo", "demo"); }));
  ASSERT_EQ(Data::m_SellSlot, first - 1);
  bool diamonds = false;
  int32_t slot = first;
  for (; const auto row = Base::GetBaseCosts(kSaleSlots, slot); ++slot) {
    SCOPED_TRACE(slot);
    const int32_t goldBefore = Data::m_Gold, cashBefore = Data::m_Cash;
    ASSERT_TRUE(BuySaleSlot(slot));
    EXPECT_EQ(Data::m_SellSlot, slot);
    EXPECT_EQ(Data::m_Gold, goldBefore - row->m_Gold);
    EXPECT_EQ(Data::m_Cash, cashBefore - (row->m_Gold > 0 ? 0 : row->m_Cash));
    diamonds = diamonds || row->m_Gold == 0;
  }
  EXPECT_TRUE(diamonds) << "a row priced in diamonds";
  EXPECT_FALSE(BuySaleSlot(slot));
  Refusal();
  EXPECT_EQ(Data::m_SellSlot, slot - 1);

  // The slots bought hold sales: his running ones fill them up to the count, then no more.
  for (int32_t used = static_cast<int32_t>(Data::m_Sell.size()); used < Data::m_SellSlot; ++used)
    ASSERT_TRUE(SellOne()) << used;
  EXPECT_FALSE(SellOne());
  EXPECT_EQ(Refusal(), Language::Get("Response.Sell.Slot"));
}

}  // namespace
