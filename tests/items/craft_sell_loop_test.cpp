/*
 * Follows one item through its whole life as a player would: crafted in the craftsmen scene,
 * collected, offered in the trading scene and paid out. Taps go through the UI driver, a scripted
 * server answers each page with fixed JSON, and the test compares the fields sent, the records in
 * Data and the texts drawn. The stages depend on each other: item 5 exists only once task_done.php
 * has been answered, and sale 40 only once sell_start.php has.
 */
#include <gmock/gmock.h>

#include <string>

#include "items/item_done_panel.h"
#include "items/item_type.h"
#include "items/recipe_panel.h"
#include "items/sell_panel.h"
#include "items/trading_controller.h"
#include "platform/engine/clock.h"
#include "shell/approval_panel.h"
#include "state/config.h"
#include "state/my_scene_manager.h"
#include "tests/items/items_fixture.h"

namespace {

// This path already names the card of craftsman 1, so only a part such as "Button" is appended.
// The grids below are completed with a base id, as in "StorageItem:201", not with the id of the
// item row, which is 5 for the crafted sword.
constexpr const char* kCard = "Canvas/Panel/List/Craftsman:1/";
constexpr const char* kRecipeGrid = "Canvas/RecipePanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";
constexpr const char* kSellGrid = "Canvas/SellPanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";
constexpr const char* kTradeGrid = "Canvas/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";

class CraftSellLoopTest : public ItemsTest {
 protected:
  void SetUp() override {
    Config::m_TutorialDone = 1;  // no tutorial overlay over either scene
    // Each key stands for its own text, so a card can be compared with the key whatever the real
    // wording is.
    for (const char* key : {"Craftsmen.ButtonCreate", "Craftsmen.Accelerate", "Craftsmen.Duration.Ready"})
      Language::Add(key, key);
    Language::Add("All.Gold", "{0} gold");
    Language::Add("Trading.MessageBox.Sell", "On sale");
    Language::Add("BaseItem:201", "Iron Sword");
    Data::m_Level = 50;
  }
  std::string Field(const std::string& page, const std::string& name) const {
    for (const auto& r : server.Requests())
      if (r.page == page)
        for (const auto& [k, v] : r.fields)
          if (k == name) return v;
    return "<none>";
  }
};

TEST_F(CraftSellLoopTest, ACraftedItemIsSoldFromTheTradingSceneAndItsProceedsArrive) {
  Define(101, 1, 1);
  auto sword = Define(201, ItemType::MELEE_1H, 1);
  sword->m_ValueGold = 1000;
  sword->m_Selling = 3600;
  // Six pieces cover one craft of three, and the answer to task_start.php gives the three that are
  // left.
  Own(1, 101, 6);
  auto recipe = std::make_shared<BaseRecipe>();
  recipe->m_Id = 201;
  recipe->m_Craftsman = 1;
  recipe->m_Duration = 60;
  recipe->m_Amount = 1;
  recipe->m_RequiredItemId[0] = 101;
  recipe->m_RequiredItemAmount[0] = 3;
  Base::m_Recipe.Set(201, recipe);
  auto artisan = std::make_shared<DataCraftsman>();
  artisan->m_Id = 10;
  artisan->m_BaseId = 1;
  artisan->m_Level = 1;
  Data::m_Craftsman[10] = artisan;
  Data::m_SellSlot = 2;
  Data::m_Gold = 250;

  // The times in the answers count in seconds from the answer on, so task_ts 60 is a minute of
  // work still to do.
  server.SetJson("task_start.php",
                 R"({"rc": 1, "aItem": [{"id": 1, "base_id": 101, "amount": 3}],)"
                 R"( "aCraftsman": [{"id": 10, "base_id": 1, "level": 1, "task_base_id": 201, "task_amount": 1, "task_ts": 60}]})");
  // The sword comes with amount 0 and still has to be kept as item 5; what takes a row away is
  // base_id 0, as in the two sale answers below.
  server.SetJson("task_done.php",
                 R"({"rc": 1, "aCraftsman": [{"id": 10, "base_id": 1, "level": 1, "exp": 30, "task_base_id": 0}],)"
                 R"( "aItem": [{"id": 5, "base_id": 201, "amount": 0}],)"
                 R"( "ResultTask": {"id": 10, "gain_exp": 30, "item": {"id": 5, "base_id": 201, "amount": 0}}})");
  server.SetJson("sell_start.php",
                 R"({"rc": 1, "aItem": [{"id": 5, "base_id": 0}],)"
                 R"( "aSell": [{"id": 40, "ts": 3600, "base_id": 201, "amount": 0, "price_gold": 1000}]})");
  // The gold is the new total, 250 + 1000, and not the gain. Were it added to the purse, the last
  // gold check would find 1500.
  server.SetJson("sell_done.php", R"({"rc": 1, "aSell": [{"id": 40, "base_id": 0}], "User": {"gold": 1250}})");

  // Crafting: the recipe is chosen and started, then left to end on its own.
  MySceneManager::LoadScene(MySceneManager::SCENE_CRAFTSMEN);
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "Button"));
  ASSERT_TRUE(RecipePanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.ScrollTo(std::string(kRecipeGrid) + "StorageItem:201"));
  ASSERT_TRUE(driver.Tap(std::string(kRecipeGrid) + "StorageItem:201"));
  ASSERT_TRUE(driver.Tap("Canvas/RecipePanel/Panel/CraftingControl/Button"));
  ASSERT_TRUE(RunUntil([] { return !RecipePanel::Instance; }));
  EXPECT_EQ(Field("task_start.php", "id"), "201");
  EXPECT_EQ(Field("task_start.php", "amount"), "1");
  EXPECT_EQ(Data::m_Item.at(1)->m_Amount, 3);
  driver.Step();
  EXPECT_EQ(Text(std::string(kCard) + "Button/Text"), "Craftsmen.Accelerate");

  // One second more than the task lasts; the frames after it let the card notice the end by
  // itself.
  driver.Step(61);
  RunFor(1);
  EXPECT_EQ(Text(std::string(kCard) + "Button/Text"), "Craftsmen.Duration.Ready");
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "Button"));
  EXPECT_FALSE(ApprovalPanel::Instance);  // an ended task costs no tickets
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(ItemDonePanel::Instance); }));
  driver.Step();
  EXPECT_EQ(Field("task_done.php", "id"), "10");
  EXPECT_EQ(Field("task_done.php", "tickets"), "0");
  ASSERT_TRUE(Data::m_Item.count(5));
  EXPECT_EQ(Data::m_Item.at(5)->m_BaseId, 201);
  ItemDonePanel::Instance->ClosePanel();
  driver.Step();

  // Selling: the crafted item is offered from the trading scene's sell dialog.
  MySceneManager::LoadScene(MySceneManager::SCENE_TRADING);
  driver.Step();
  ASSERT_TRUE(TradingController::Instance);
  ASSERT_TRUE(driver.Tap("Canvas/Panel/SellInfoControl/Button"));
  driver.Step();
  ASSERT_TRUE(SellPanel::Instance);
  ASSERT_TRUE(driver.ScrollTo(std::string(kSellGrid) + "StorageItem:201"));
  ASSERT_TRUE(driver.Tap(std::string(kSellGrid) + "StorageItem:201"));
  ASSERT_TRUE(driver.Tap("Canvas/SellPanel/Panel/SellControl/SellButton"));
  ASSERT_TRUE(RunUntil([] { return !SellPanel::Instance; }));
  // The sale names the item row, 5, while the grid entry tapped above was found by its base id.
  EXPECT_EQ(Field("sell_start.php", "id"), "5");
  EXPECT_EQ(Field("sell_start.php", "perc"), "100");
  EXPECT_FALSE(Data::m_Item.count(5));
  EXPECT_EQ(Text("Canvas/MessagePanel/Panel/Content"), "On sale");
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  driver.Step();
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/Value"), "1.000 gold");

  // Passes the 3600 seconds of the sale by one, so that its proceeds can be collected.
  driver.Step(3601);
  RunFor(1);
  ASSERT_TRUE(driver.ScrollTo(std::string(kTradeGrid) + "StorageItem:201"));
  ASSERT_TRUE(driver.Tap(std::string(kTradeGrid) + "StorageItem:201"));
  ASSERT_TRUE(driver.Tap("Canvas/Panel/ItemInfoControl/Button"));
  // The sale leaves the map through base_id 0 in the answer, so the gold from that same answer can
  // be checked next.
  ASSERT_TRUE(RunUntil([] { return Data::m_Sell.empty(); }));
  EXPECT_EQ(Field("sell_done.php", "id"), "40");
  EXPECT_EQ(Data::m_Gold, 250 + 1000);
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsUsed"), "0");
}

}  // namespace
