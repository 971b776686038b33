/*
 * Runs the selling flow through its screens: the sell dialog with its sell and gift tabs, and the
 * trading scene with its grid, card and slot counts. Tests put items, sales, guild and gold into
 * the static tables before a dialog or scene opens, then tap by object path or call a handler. The
 * server is scripted, so an answer is set before the step that sends the request; the tests then
 * wait for the data or a panel to change and compare the sent form fields. Answers change the same
 * tables the screens draw from.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "items/item_type.h"
#include "items/sell_panel.h"
#include "items/trading_controller.h"
#include "platform/device/audio.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "shell/top_menu.h"
#include "state/config.h"
#include "state/data_guild.h"
#include "state/my_scene_manager.h"
#include "tests/items/items_fixture.h"

namespace {

using test_support::RecordedRequest;
using Fields = std::vector<std::pair<std::string, std::string>>;

// These prefixes end in a slash so that a child name can follow. The first three lie in the sell
// dialog, the last in the trading scene, which has a grid of its own.
constexpr const char* kSell = "Canvas/SellPanel/Panel/SellControl/";
constexpr const char* kGift = "Canvas/SellPanel/Panel/GiftControl/";
constexpr const char* kSellGrid = "Canvas/SellPanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";
constexpr const char* kTradeGrid = "Canvas/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";

class SellTradingTest : public ItemsTest {
 protected:
  void SetUp() override {
    Config::m_TutorialDone = 1;  // the scene opens the tutorial overlay otherwise, over its controls
    Language::Add("All.Gold", "{0} gold");
    Language::Add("SellPanel.Duration.Minute", "a minute");
    Language::Add("SellPanel.Duration.Minutes", "{0} minutes");
    Language::Add("SellPanel.Duration.Hour", "an hour");
    Language::Add("SellPanel.Duration.Hours", "{0} hours");
    Language::Add("SellPanel.Sell.Tax", "Tax {0}%");
    Language::Add("Trading.MessageBox.Sell", "On sale");
    Language::Add("Trading.MessageBox.Cancel", "Cancelled");
    Data::m_Level = 50;
    // Value 1000 and selling time 3600 s are what the sword's prices and durations below are
    // worked out from at 100 percent.
    auto sword = Define(1101, ItemType::MELEE_1H);
    sword->m_ValueGold = 1000;
    sword->m_Selling = 3600;
    auto ore = Define(101);
    ore->m_ValueGold = 250;
    ore->m_Selling = 3600;
  }
  SellPanel* OpenSell() {
    SellPanel* panel = SellPanel::Show();
    driver.Step();
    return panel;
  }
  // Choosing toggles: a second call for the same item clears the choice. The cell is scrolled into
  // view first because a tap needs it on the screen.
  void Choose(int32_t baseId) {
    ASSERT_TRUE(driver.ScrollTo(std::string(kSellGrid) + "StorageItem:" + std::to_string(baseId)));
    ASSERT_TRUE(driver.Tap(std::string(kSellGrid) + "StorageItem:" + std::to_string(baseId)));
  }
  bool Tappable(const std::string& path) const {
    auto* b = platform::FindObject(path)->GetComponent<platform::Button>();
    return b->interactable;
  }
  // The form fields the screen gave, without the session fields the connection adds.
  static Fields Form(const RecordedRequest& r) {
    Fields form;
    for (const auto& f : r.fields)
      if (f.first != "sid" && f.first != "rvc") form.push_back(f);
    return form;
  }
  std::vector<RecordedRequest> Sent(const std::string& page) const {
    std::vector<RecordedRequest> sent;
    for (auto& r : server.Requests())
      if (r.page == page) sent.push_back(r);
    return sent;
  }
};

TEST_F(SellTradingTest, ThePriceStepsWithinHalfAndOneAndAHalfOfTheValue) {
  Own(1, 1101);
  OpenSell();
  EXPECT_FALSE(Active("Canvas/SellPanel/Panel/ButtonSellControl"));  // nothing chosen yet
  Choose(1101);
  EXPECT_TRUE(Active("Canvas/SellPanel/Panel/ButtonSellControl"));
  EXPECT_EQ(Text(std::string(kSell) + "Price"), "1.000");
  EXPECT_EQ(Text(std::string(kSell) + "Percentage"), "(+0%)");
  EXPECT_EQ(Text(std::string(kSell) + "Duration"), "an hour");
  // Tap results are ignored, as the last tap meets a button that is already off. At ten points a
  // tap, five lead from 100 to 150.
  for (int i = 0; i < 6; ++i) driver.Tap(std::string(kSell) + "PricePlus");
  EXPECT_EQ(SellPanel::Instance->m_SellPercentage, 150);
  EXPECT_EQ(Text(std::string(kSell) + "Price"), "1.500");
  EXPECT_EQ(Text(std::string(kSell) + "Percentage"), "(+50%)");
  EXPECT_EQ(Text(std::string(kSell) + "Duration"), "6 hours");
  EXPECT_FALSE(Tappable(std::string(kSell) + "PricePlus"));
  // Called directly, past the disabled button, so the method itself has to hold the limit.
  SellPanel::Instance->ButtonPriceNav(10);  // beyond the bound: nothing changes
  EXPECT_EQ(SellPanel::Instance->m_SellPercentage, 150);
  for (int i = 0; i < 11; ++i) driver.Tap(std::string(kSell) + "PriceMinus");
  EXPECT_EQ(SellPanel::Instance->m_SellPercentage, 50);
  EXPECT_EQ(Text(std::string(kSell) + "Price"), "500");
  EXPECT_EQ(Text(std::string(kSell) + "Percentage"), "(-50%)");
  EXPECT_EQ(Text(std::string(kSell) + "Duration"), "30 minutes");
  EXPECT_FALSE(Tappable(std::string(kSell) + "PriceMinus"));
  // Durations by percentage for a base selling time of 3600 s.
  const std::vector<std::pair<int32_t, std::string>> durations = {
      {60, "36 minutes"}, {100, "an hour"}, {110, "2 hours"}, {120, "3 hours"}, {140, "5 hours"}, {141, "6 hours"}};
  // The field is set by hand, as a value such as 141 lies between the steps. Below 100 the time
  // follows the percentage: 3600 s x 0.6 is 36 minutes. Above it the rows fit one more hour for
  // ten points, rounded up: 110 gives 2 hours and 141, at 5.1, gives 6.
  for (const auto& [p, text] : durations) {
    SellPanel::Instance->m_SellPercentage = p;
    SellPanel::Instance->RefreshSellControl();
    EXPECT_EQ(Text(std::string(kSell) + "Duration"), text) << p;
  }
  // Choosing the chosen item again clears the choice.
  Choose(1101);
  EXPECT_FALSE(Active("Canvas/SellPanel/Panel/ButtonSellControl"));
}

TEST_F(SellTradingTest, AmountsStayWithinTheStackAndASingleItemIsSentWithAmountZero) {
  Own(1, 101, 10);
  // A single item is stored with amount 0 here; the dialog shows it as 1 but sends 0 back.
  Own(2, 1101, 0);
  OpenSell();
  Choose(101);
  const std::string amount = std::string(kSell) + "Amount";
  EXPECT_EQ(Text(amount), "1");
  EXPECT_FALSE(Tappable(std::string(kSell) + "AmountMinus"));
  struct Step {
    const char* button;
    const char* result;
  };
  // The jumps stop at the ends of the stack of 10: from 1 up to 10, from 10 down to 1, and from 5
  // up to 10 again.
  for (const Step& s : {Step{"AmountPlus10", "10"}, Step{"AmountMinus10", "1"}, Step{"AmountPlus", "2"},
                        Step{"AmountPlus", "3"}, Step{"AmountPlus", "4"}, Step{"AmountPlus", "5"},
                        Step{"AmountPlus10", "10"}, Step{"AmountMinus", "9"}}) {
    driver.Tap(std::string(kSell) + s.button);
    EXPECT_EQ(Text(amount), s.result) << s.button;
  }
  EXPECT_EQ(Text(std::string(kSell) + "Duration"), "9 hours");  // 9 pieces at 100 %

  // The amount of 9 from the ore must not carry over to the new choice.
  Choose(1101);  // a single item
  EXPECT_EQ(Text(amount), "1");
  for (const char* b : {"AmountMinus", "AmountPlus", "AmountMinus10", "AmountPlus10"})
    EXPECT_FALSE(Tappable(std::string(kSell) + b)) << b;
  server.SetJson("sell_start.php", R"({"rc": 0, "error": "Response.Refused"})");
  ASSERT_TRUE(driver.Tap(std::string(kSell) + "SellButton"));
  ASSERT_TRUE(RunUntil([&] { return Sent("sell_start.php").size() == 1; }));
  // The request is recorded before its answer is handled, so this gives the refusal time to
  // arrive; otherwise the last check could hold without testing it.
  RunFor(0.5);
  // Names and order of the fields both count in this comparison. The id is the record's, 2, and
  // not the base id.
  EXPECT_EQ(Form(Sent("sell_start.php").at(0)),
            (Fields{{"do", "sell"}, {"id", "2"}, {"amount", "0"}, {"perc", "100"}}));
  EXPECT_TRUE(SellPanel::Instance);  // a refusal leaves the dialog open
}

TEST_F(SellTradingTest, TheGuildTaxAndTheGiftShare) {
  Own(1, 101, 10);
  Data::m_Guild->m_Tax = 5;
  struct Case {
    int32_t guildId;
    bool taxShown;
    std::string sum, gift;
  };
  // Four ore are worth 4 x 250 = 1000, of which 5 percent, 50, is tax and leaves 950. In the
  // second row the tax rate is still 5, so guild id 0 alone must switch off the tax and the gift
  // share.
  for (const Case& c : {Case{7, true, "950 gold", "252 gold"}, Case{0, false, "1.000 gold", ""}}) {
    SCOPED_TRACE(c.guildId);
    Data::m_GuildId = c.guildId;
    OpenSell();
    Choose(101);
    for (int i = 0; i < 3; ++i) driver.Tap(std::string(kSell) + "AmountPlus");
    EXPECT_EQ(Active(std::string(kSell) + "Tax"), c.taxShown);
    if (c.taxShown) {
      EXPECT_EQ(Text(std::string(kSell) + "Tax"), "50 gold");
      EXPECT_EQ(Text(std::string(kSell) + "TaxLabel"), "Tax 5%");
    }
    EXPECT_EQ(Text(std::string(kSell) + "Sum"), c.sum);
    // The gift tab keeps the amount; its share is a quarter of the value per piece.
    ASSERT_TRUE(driver.Tap("Canvas/SellPanel/Panel/ButtonGiftControl"));
    // Both tabs stay in the scene and are switched by alpha, so the active flag would not tell
    // them apart.
    EXPECT_EQ(platform::FindObject(kGift)->GetComponent<platform::CanvasGroup>()->alpha, 1);
    EXPECT_EQ(platform::FindObject(kSell)->GetComponent<platform::CanvasGroup>()->alpha, 0);
    EXPECT_EQ(Text(std::string(kGift) + "Amount"), "4");
    EXPECT_EQ(Text(std::string(kGift) + "Duration"), "3 minutes");
    EXPECT_EQ(Active(std::string(kGift) + "Gift"), c.taxShown);
    if (c.taxShown) {
      EXPECT_EQ(Text(std::string(kGift) + "Gift"), c.gift);  // ceil(62.5) x 4
    }
    // The dialog is closed so that the next row opens it afresh with the other guild id.
    SellPanel::Instance->ClosePanel();
    driver.Step();
  }
}

TEST_F(SellTradingTest, TheTradingSceneListsCancelsCollectsAndBuysSlots) {
  Language::Add("Trading.Headline", "Market");
  Data::m_SellSlot = 3;
  Sale(11, 101, std::chrono::seconds(600), 250);
  Sale(12, 1101, std::chrono::seconds(-10), 1000);  // ended
  Sale(13, 101, std::chrono::seconds(600), 0);      // a gift
  Data::m_NewTrading = true;
  MySceneManager::LoadScene(MySceneManager::SCENE_TRADING);
  driver.Step();
  ASSERT_TRUE(TradingController::Instance);
  EXPECT_FALSE(Data::m_NewTrading);
  EXPECT_EQ(Text("Canvas/Panel/Headline/Text"), "Market");
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsTotal"), "3");
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsUsed"), "3");
  // An ended sale keeps its slot and its price in the sum until it is collected: 250 + 1000 + 0 is
  // 1250, and three of three slots in use leave the button off.
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/Value"), "1.250 gold");
  EXPECT_FALSE(Tappable("Canvas/Panel/SellInfoControl/Button"));

  // Collecting the ended sale.
  Config::m_VolumeSound = 1;
  // The card is given the sale without a tap in the grid. Its button then leads to sell_done.php
  // because this sale has ended.
  TradingController::Instance->m_ItemInfoControl->SetItem(int64_t{12});
  server.SetJson("sell_done.php", R"({"rc": 1, "aSell": [{"id": 12, "base_id": 0}], "User": {"gold": 900}})");
  ASSERT_TRUE(driver.Tap("Canvas/Panel/ItemInfoControl/Button"));
  ASSERT_TRUE(RunUntil([&] { return !Data::m_Sell.count(12); }));
  driver.Step();
  EXPECT_EQ(Form(Sent("sell_done.php").at(0)), (Fields{{"id", "12"}}));
  ASSERT_FALSE(platform::audio::History().empty());
  EXPECT_THAT(platform::audio::History().back().clip, ::testing::HasSubstr("Collect"));
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsUsed"), "2");
  EXPECT_TRUE(Tappable("Canvas/Panel/SellInfoControl/Button"));
  EXPECT_EQ(TradingController::Instance->m_ItemInfoControl->m_Id, 0);

  // Cancelling a running sale: sent at once, with the cancel message.
  server.SetJson("sell_cancel.php", R"({"rc": 1, "aSell": [{"id": 11, "base_id": 0}]})");
  // The handler is called directly with a sale that still runs, and so turns to sell_cancel.php
  // instead of sell_done.php.
  TradingController::Instance->ButtonInfoOnClick(11);
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(MessagePanel::Instance); }));
  EXPECT_EQ(Form(Sent("sell_cancel.php").at(0)), (Fields{{"id", "11"}}));
  EXPECT_EQ(Text("Canvas/MessagePanel/Panel/Content"), "Cancelled");
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsUsed"), "1");
  // Takes the message away before the next dialog has to be tapped.
  MessagePanel::Destroy();

  // A sale slot: 5 owned, the row of value 6 prices it.
  Data::m_SellSlot = 5;
  Data::m_Gold = 5000;
  // The value is the number of the slot to buy, one more than the 5 owned, and the request sends
  // the same 6 as its id.
  AddCosts(BaseCosts::SALE_SLOT, 6, 1);
  // This opens a question first; the request goes out when the button there is tapped.
  TradingController::Instance->ClickPlus();
  driver.Step();
  ASSERT_TRUE(ApprovalPanel::Instance);
  server.SetJson("sell_slot.php", R"({"rc": 1, "User": {"sell_slot": 6}})");
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_SellSlot == 6; }));
  driver.Step();
  EXPECT_EQ(Form(Sent("sell_slot.php").at(0)), (Fields{{"id", "6"}}));
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsTotal"), "6");
}

TEST_F(SellTradingTest, AnItemOfferedFromStorageIsListedOnTheTradingSceneAndCollectedWhenItEnds) {
  Own(1, 1101, 0);
  Data::m_SellSlot = 2;
  MySceneManager::LoadScene(MySceneManager::SCENE_TRADING);
  driver.Step();
  // No sale is running, so a slot is free and the button opens the sell dialog.
  ASSERT_TRUE(driver.Tap("Canvas/Panel/SellInfoControl/Button"));
  driver.Step();
  ASSERT_TRUE(SellPanel::Instance);
  Choose(1101);
  // One answer moves the item: base_id 0 takes record 1 out of the owned items, and sale 40 enters
  // the sales with 3600 s to run.
  server.SetJson("sell_start.php",
                 R"({"rc": 1, "aItem": [{"id": 1, "base_id": 0}],)"
                 R"( "aSell": [{"id": 40, "ts": 3600, "base_id": 1101, "amount": 0, "price_gold": 1000}]})");
  ASSERT_TRUE(driver.Tap(std::string(kSell) + "SellButton"));
  ASSERT_TRUE(RunUntil([&] { return !static_cast<bool>(SellPanel::Instance); }));
  EXPECT_EQ(Form(Sent("sell_start.php").at(0)), (Fields{{"do", "sell"}, {"id", "1"}, {"amount", "0"}, {"perc", "100"}}));
  EXPECT_EQ(Text("Canvas/MessagePanel/Panel/Content"), "On sale");
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  driver.Step();
  ASSERT_NE(platform::FindObject(std::string(kTradeGrid) + "StorageItem:1101"), nullptr);
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/SlotsUsed"), "1");
  EXPECT_EQ(Text("Canvas/Panel/SellInfoControl/Value"), "1.000 gold");

  // One second past the sale's end. The short run after it gives the screen ordinary frames to
  // catch up with the jump.
  driver.Step(3601);
  RunFor(1);
  server.SetJson("sell_done.php", R"({"rc": 1, "aSell": [{"id": 40, "base_id": 0}], "User": {"gold": 1000}})");
  ASSERT_TRUE(driver.ScrollTo(std::string(kTradeGrid) + "StorageItem:1101"));
  ASSERT_TRUE(driver.Tap(std::string(kTradeGrid) + "StorageItem:1101"));
  ASSERT_TRUE(driver.Tap("Canvas/Panel/ItemInfoControl/Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_Sell.empty(); }));
  // The sale is named by its own id, 40, and not by the id 1 the item had in storage.
  EXPECT_EQ(Form(Sent("sell_done.php").at(0)), (Fields{{"id", "40"}}));
  EXPECT_EQ(Data::m_Gold, 1000);
}

// The scenes the bottom menu leads to carry the top bar, so the gold a sale brings shows at once.
TEST_F(SellTradingTest, TheItemHeroAndChestScenesCarryTheTopBarAndItCountsToTheGoldASaleBrought) {
  const struct {
    int scene;
    int32_t gold;
    const char* shown;
  } scenes[] = {{MySceneManager::SCENE_STORAGE, 1200, "1.200"},
                {MySceneManager::SCENE_HEROES, 30, "30"},
                {MySceneManager::SCENE_CHESTS, 45000, "45.000"},
                {MySceneManager::SCENE_TRADING, 250, "250"}};
  for (const auto& s : scenes) {
    SCOPED_TRACE(s.scene);
    // The gold is in place before the scene loads, and one step later the bar must show the full
    // amount.
    Data::m_Gold = s.gold;
    MySceneManager::LoadScene(s.scene);
    driver.Step();
    ASSERT_TRUE(TopMenu::Instance);
    EXPECT_EQ(Text("Canvas/TopMenu/Gold/Text"), s.shown);
  }

  Sale(12, 1101, std::chrono::seconds(-10), 1000);
  MySceneManager::LoadScene(MySceneManager::SCENE_TRADING);
  driver.Step();
  TradingController::Instance->m_ItemInfoControl->SetItem(int64_t{12});
  server.SetJson("sell_done.php", R"({"rc": 1, "aSell": [{"id": 12, "base_id": 0}], "User": {"gold": 1250}})");
  ASSERT_TRUE(driver.Tap("Canvas/Panel/ItemInfoControl/Button"));
  ASSERT_TRUE(RunUntil([&] { return Data::m_Gold == 1250; }));
  // The data changes as soon as the answer is in, but the bar counts up from 250, so the label is
  // read after the count has had time to finish.
  RunFor(1.2);
  EXPECT_EQ(Text("Canvas/TopMenu/Gold/Text"), "1.250");
}

}  // namespace
