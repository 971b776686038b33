/*
 * Drives the guild exchange's list, info and create panels against scripted server answers, by
 * taps and by direct calls, and checks what is drawn, sent and saved. The path runs from the list,
 * through its filter and mode, to the info panel, which accepts or cancels an entry, or to the
 * create panel, which prices a new one. A successful accept, cancel or create reply carries the
 * entries again and redraws an open list. Items, coins and the filter are global state, so a test
 * sets them before the panel reads them. The create tests extend the list fixture with exchange
 * definitions and stacks.
 */
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "guild/guild_exchange_create_panel.h"
#include "guild/guild_exchange_panel.h"
#include "platform/device/files.h"
#include "state/base.h"
#include "state/config.h"
#include "tests/guild/guild_fixture.h"

namespace {

using ::testing::ElementsAre;
using test_support::Fields;

constexpr const char* kList = "Canvas/GuildExchangePanel";
constexpr const char* kRows = "Canvas/GuildExchangePanel/Panel/ItemControl/List/Scrollable/Rect/Content";
constexpr const char* kInfo = "Canvas/GuildExchangeInfoPanel/Panel";
constexpr const char* kCreate = "Canvas/GuildExchangeCreatePanel/Panel";
constexpr const char* kSell = "Canvas/GuildExchangeCreatePanel/Panel/SellControl";
constexpr const char* kCells = "Canvas/GuildExchangeCreatePanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";

// The player is member 7 of guild 1. Items by level band: 101 level 1, 201 level 30, 301 level
// 250, 401 without a level, 501 without a definition.
std::string Entry(int id, int mode, int user, int guild, int base, int amount, int price) {
  return R"({"id":)" + std::to_string(id) + R"(,"mode":)" + std::to_string(mode) + R"(,"user_id":)" +
         std::to_string(user) + R"(,"guild_id":)" + std::to_string(guild) + R"(,"user_name":"U)" + std::to_string(user) +
         R"(","price":)" + std::to_string(price) + R"(,"base_id":)" + std::to_string(base) + R"(,"amount":)" +
         std::to_string(amount) + "}";
}

// Five offers (one own, one of another guild's member) and two requests of other members.
const std::string kAnswer = R"({"rc":1,"aGuildExchange":[)" + Entry(1, 1, 7, 1, 101, 3, 40) + "," +
                            Entry(2, 1, 8, 2, 201, 1, 90) + "," + Entry(3, 2, 8, 1, 101, 4, 25) + "," +
                            Entry(4, 1, 8, 1, 301, 0, 500) + "," + Entry(5, 1, 9, 1, 401, 2, 30) + "," +
                            Entry(6, 2, 9, 1, 101, 1, 11) + "," + Entry(7, 1, 9, 1, 501, 2, 30) + "]}";

class GuildExchangeTest : public GuildTest {
 protected:
  GuildExchangeTest() {
    Data::m_Id = 7;
    Data::m_GuildId = 1;
    // Base 401 gets level 0, which stands for no level, and 501 is left out so that its offer in
    // kAnswer meets an item without a definition.
    for (auto [base, level] : {std::pair{101, 1}, {201, 30}, {301, 250}, {401, 0}}) Base::m_Item.GetOrAdd(base)->m_Level = level;
    Base::m_Item.GetOrAdd(42);
    Language::Add("BaseItem:101", "Ore");
    Language::Add("BaseItem:301", "Crown");
    Language::Add("All.Cancel", "Cancel");
    Language::Add("GuildExchangePanel.ButtonMode1", "Offers {0}");
    Language::Add("GuildExchangePanel.ButtonMode2", "Requests {0}");
    Language::Add("GuildExchangePanel.Actions", "{0} actions left");
  }
  // Show is also called with the panel already open, to load another answer; the list then starts
  // with the offers again. The pointer is checked before Settle, because a refused list closes the
  // panel.
  GuildExchangePanel* OpenList(const std::string& answer = kAnswer) {
    server.SetJson("guild_exchange.php", answer);
    GuildExchangePanel* panel = GuildExchangePanel::Show();
    EXPECT_NE(panel, nullptr);
    Settle();
    return panel;
  }
  // Gives one text per row, in display order. If the list object is not found, as with a closed
  // panel, the result is empty.
  static std::vector<std::string> Rows(const char* path) {
    std::vector<std::string> rows;
    const platform::GameObject* list = platform::FindObject(kRows);
    for (size_t i = 0; list && i < list->ChildCount(); ++i) rows.push_back(TextAt(list->Child(i), path));
    return rows;
  }
  static const platform::GameObject* Row(size_t i) { return platform::FindObject(kRows)->Child(i); }
  static bool On(const platform::GameObject* root, const char* path) { return root->TryFind(path)->ActiveSelf(); }
  static void Hold(int64_t id, int32_t base, int32_t amount) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = base;
    item->m_Amount = amount;
    Data::m_Item[id] = item;
  }
  static std::string ListText(const char* path) { return TextAt(platform::FindObject(kList), std::string("Panel/") + path); }
};

TEST_F(GuildExchangeTest, TheListShowsTheEntriesOfOneModeThroughTheLevelFilterWithTheirCounts) {
  Config::m_GuildExchangeSelection = "0100000";  // levels 1 to 20 only
  GuildExchangePanel::Show();
  // Before the answer arrives the panel is invisible but already catches touches, so nothing
  // beneath it can be pressed meanwhile.
  EXPECT_EQ(platform::FindObject(kList)->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  EXPECT_TRUE(platform::FindObject(kList)->GetComponent<platform::CanvasGroup>()->blocksRaycasts);
  server.SetJson("guild_exchange.php", kAnswer);
  Settle();
  EXPECT_EQ(platform::FindObject(kList)->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);

  // Level 1 passes, level 250 always does; level 30, no level and no definition are filtered.
  EXPECT_THAT(Rows("ItemName"), ElementsAre("3 Ore", "Crown"));
  // Entries 1, 2, 4, 5 and 7 are the five offers and the filter lets 1 and 4 through, hence 2/5.
  // Both requests are for item 101 at level 1, so nothing is held back and the total stands alone.
  EXPECT_EQ(ListText("ButtonMode1/Text"), "Offers 2/5");
  EXPECT_EQ(ListText("ButtonMode2/Text"), "Requests 2");
  EXPECT_FALSE(ButtonAt(platform::FindObject(kList), "Panel/ButtonMode1")->interactable);
  EXPECT_TRUE(ButtonAt(platform::FindObject(kList), "Panel/ButtonMode2")->interactable);

  // The own entry offers its cancelling, the others their price; amount 0 shows no number.
  EXPECT_EQ(TextAt(Row(0), "Button/Text"), "Cancel");
  EXPECT_FALSE(On(Row(0), "Button/Coins"));
  EXPECT_TRUE(On(Row(0), "Item/Amount"));
  EXPECT_EQ(TextAt(Row(0), "Item/Amount"), "3");
  EXPECT_FALSE(On(Row(1), "Button/Text"));
  EXPECT_EQ(TextAt(Row(1), "Button/Coins"), "500");
  EXPECT_FALSE(On(Row(1), "Item/Amount"));
  const auto* tile = Row(0)->TryFind("Item")->GetComponent<platform::Image>();
  EXPECT_FLOAT_EQ(tile->color.g, 132 / 255.0f);
  // The item tile opens the entry as its button does.
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "/GuildExchangeListElement/Item"));
  ASSERT_TRUE(GuildExchangeInfoPanel::Instance);
  EXPECT_EQ(GuildExchangeInfoPanel::Instance->m_Element->m_Id, 1);
  GuildExchangeInfoPanel::Instance->ClosePanel();
  driver.Step();

  // Requests show four fifths of their price, rounded up, to other members.
  ASSERT_TRUE(driver.Tap(std::string(kList) + "/Panel/ButtonMode2"));
  // Four fifths of 25 is exactly 20; four fifths of 11 is 8.8, which becomes 9.
  EXPECT_THAT(Rows("Button/Coins"), ElementsAre("20", "9"));
  EXPECT_EQ(ListText("ButtonCreate/Text"), "GuildExchangePanel.ButtonCreateMode2");
  EXPECT_FALSE(ButtonAt(platform::FindObject(kList), "Panel/ButtonMode2")->interactable);

  // Every entry of the mode shown: the total alone.
  Config::m_GuildExchangeSelection = "1111111";
  // The new filter is read from the configuration on opening. The mode also starts over: requests
  // were on display, yet the create caption is that of offers again.
  OpenList();
  EXPECT_EQ(ListText("ButtonMode1/Text"), "Offers 5");
  EXPECT_EQ(ListText("ButtonCreate/Text"), "GuildExchangePanel.ButtonCreateMode1");
  // Another guild's member is written lighter.
  EXPECT_FLOAT_EQ(Row(0)->TryFind("UserName")->GetComponent<platform::Text>()->color.a, 190 / 255.0f);
  // With the filter fully on, row 1 is entry 2, whose user belongs to guild 2; under the narrow
  // filter above, row 1 was entry 4.
  EXPECT_FLOAT_EQ(Row(1)->TryFind("UserName")->GetComponent<platform::Text>()->color.a, 92 / 255.0f);
}

// The name holds a closed tag pair and a tag left open. Both must arrive character for character,
// because a name is text and must not format itself or what follows.
TEST_F(GuildExchangeTest, AMembersNameShowsAsWrittenWithItsMarkupUnread) {
  Config::m_GuildExchangeSelection = "1111111";
  OpenList(R"({"rc":1,"aGuildExchange":[{"id":1,"mode":1,"user_id":8,"guild_id":1,"user_name":"<b>Ana</b><color=red>",)"
           R"("price":40,"base_id":101,"amount":3}]})");
  EXPECT_THAT(Rows("UserName"), ElementsAre("<b>Ana</b><color=red>"));
}

TEST_F(GuildExchangeTest, TheFilterIsRestoredWithoutSavingAndSavedOnEveryToggle) {
  // A stored filter counts when it has seven characters, one per toggle. Two ones and nine zeros
  // both open with everything on, so length decides here and not content. A toggle then flips one
  // place: Region3 is index 3, turning 0100000 into 0101000.
  const struct {
    std::string stored;
    std::string restored;     // the toggles after opening
    std::string afterToggle;  // after switching Region3
  } cases[] = {{"0100000", "0100000", "0101000"}, {"11", "1111111", "1110111"}, {"", "1111111", "1110111"},
               {"000000000", "1111111", "1110111"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // A file left by the case before would make the check that opening saves nothing fail.
    platform::files::Delete("/config.json");
    Config::m_GuildExchangeSelection = c.stored;
    GuildExchangePanel* panel = OpenList();
    ASSERT_TRUE(panel);
    std::string restored;
    for (int i = 0; i < 7; ++i)
      restored += platform::FindObject(std::string(kList) + "/Panel/RegionControl/Region" + std::to_string(i))
                          ->GetComponent<platform::Toggle>()
                          ->IsOn()
                      ? '1'
                      : '0';
    EXPECT_EQ(restored, c.restored);
    EXPECT_FALSE(platform::files::Exists("/config.json"));
    // Even a filter that was not usable stays as stored until a toggle replaces it.
    EXPECT_EQ(Config::m_GuildExchangeSelection, c.stored);

    const size_t before = Rows("ItemName").size();
    ASSERT_TRUE(driver.Tap(std::string(kList) + "/Panel/RegionControl/Region3"));
    EXPECT_EQ(Config::m_GuildExchangeSelection, c.afterToggle);
    const auto saved = platform::files::Read("/config.json");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"guildExchangeSelection\""), std::string::npos);
    EXPECT_NE(saved->find(c.afterToggle), std::string::npos);
    EXPECT_EQ(Rows("ItemName").size(), before);  // redrawn: no offer lies in levels 41 to 60
    panel->ClosePanel();
    driver.Step();
  }
}

TEST_F(GuildExchangeTest, ANewEntryNeedsATicketOrAnActionLeft) {
  const struct {
    int32_t tickets, actions;
    bool enabled;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 2, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tickets * 10 + c.actions);
    // Items are global, so the ticket of the second case must go before the third, where actions
    // alone have to enable the button.
    Data::m_Item.clear();
    if (c.tickets) Hold(900, GuildExchangePanel::kTicket, c.tickets);
    Data::m_GuildExchanges = c.actions;
    OpenList();
    EXPECT_EQ(ButtonAt(platform::FindObject(kList), "Panel/ButtonCreate")->interactable, c.enabled);
    EXPECT_EQ(ListText("Actions"), std::to_string(c.actions) + " actions left");
    EXPECT_EQ(ListText("Ticket/Amount"), std::to_string(c.tickets));
  }
  // The last case left two actions, so the create button is on and the tap gets through; the mode
  // on display is handed to the new panel.
  ASSERT_TRUE(driver.Tap(std::string(kList) + "/Panel/ButtonMode2"));
  ASSERT_TRUE(driver.Tap(std::string(kList) + "/Panel/ButtonCreate"));
  ASSERT_TRUE(GuildExchangeCreatePanel::Instance);
  EXPECT_EQ(GuildExchangeCreatePanel::Instance->m_Mode, 2);
}

TEST_F(GuildExchangeTest, ARefusedListClosesThePanel) {
  OpenList(R"({"rc":0,"msg":"Response.Guild.NoGuild"})");
  EXPECT_FALSE(GuildExchangePanel::Instance);
}

TEST_F(GuildExchangeTest, TheInfoPanelGatesItsButtonOnCoinsOrItemsButNeverAnOwnEntry) {
  OpenList(R"({"rc":1,"aGuildExchange":[)" + Entry(1, 1, 7, 1, 101, 3, 40) + "," + Entry(2, 1, 8, 1, 101, 3, 30) + "," +
           Entry(3, 2, 8, 1, 101, 3, 25) + "," + Entry(4, 2, 7, 1, 101, 3, 25) + "]}");
  // Entry 2 needs 30 coins: 29 are too few and 30 suffice. Entry 3 is a request for 3 pieces: 999
  // coins do not help with 2 held, while 3 held are enough with no coins, and its price is four
  // fifths of 25, so 20. Own entries stay enabled with nothing at hand.
  const struct {
    int32_t id;
    int32_t coins, held;
    std::string caption, price;  // "-" when hidden
    bool enabled, wanted;
  } cases[] = {{1, 0, 0, "Cancel", "-", true, false},  {2, 29, 0, "-", "30", false, false},
               {2, 30, 0, "-", "30", true, false},     {3, 999, 2, "-", "20", false, true},
               {3, 0, 3, "-", "20", true, true},       {4, 0, 0, "Cancel", "-", true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id * 1000 + c.coins + c.held);
    Data::m_GuildCoins = c.coins;
    Data::m_Item.clear();
    if (c.held) Hold(500, 101, c.held);
    // The info panel stays open between cases, so the click has to redraw it from the new entry,
    // coins and stack. It also finds requests while the list shows offers.
    GuildExchangePanel::Instance->ClickPreviewItem(c.id);
    driver.Step();
    const platform::GameObject* info = platform::FindObject(kInfo);
    ASSERT_TRUE(info);
    EXPECT_EQ(On(info, "Button/Text") ? TextAt(info, "Button/Text") : "-", c.caption);
    EXPECT_EQ(On(info, "Button/Coins") ? TextAt(info, "Button/Coins") : "-", c.price);
    EXPECT_EQ(ButtonAt(info, "Button")->interactable, c.enabled);
    EXPECT_EQ(On(info, "Item"), c.wanted);
    if (c.wanted) {
      EXPECT_EQ(TextAt(info, "Item/Amount"), std::to_string(c.held));
    }
    EXPECT_EQ(TextAt(info, "ItemInfoControl/Name"), "3 Ore");
  }
  // An id no longer listed opens nothing.
  GuildExchangeInfoPanel::Instance->ClosePanel();
  GuildExchangePanel::Instance->ClickPreviewItem(99);
  driver.Step();
  EXPECT_FALSE(GuildExchangeInfoPanel::Instance);
}

TEST_F(GuildExchangeTest, AcceptingOrCancellingSendsTheEntryThenClosesTheInfoAndRedraws) {
  OpenList();
  const struct {
    int32_t id;
    int mode;
    std::string command;
  } cases[] = {{2, 1, "accept-offer"}, {1, 1, "cancel-offer"}, {3, 2, "accept-request"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // The mode decides which rows the redraw shows: the reply holds a single request, so a case in
    // mode 2 ends with one row and a case in mode 1 with none.
    GuildExchangePanel::Instance->ClickMode(c.mode);
    Data::m_GuildCoins = 1000;
    // Coins for the price of 90 and ten pieces for the 4 requested keep the button enabled, so the
    // tap reaches it.
    Hold(500, 101, 10);
    GuildExchangePanel::Instance->ClickPreviewItem(c.id);
    driver.Step();
    server.SetJson("guild_exchange.php", R"({"rc":1,"aGuildExchange":[)" + Entry(3, 2, 8, 1, 101, 4, 25) + "]}");
    ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/Button"));
    Settle();
    EXPECT_EQ(Own(Sent("guild_exchange.php").back()), (Fields{{"id", std::to_string(c.id)}, {"do", c.command}}));
    EXPECT_FALSE(GuildExchangeInfoPanel::Instance);
    EXPECT_EQ(Rows("ItemName").size(), c.mode == 2 ? 1u : 0u);
    // The reply replaced the list and left entry 3 alone, so the full list is loaded again for the
    // next case.
    OpenList();
  }
  // A refusal keeps both panels as they are.
  GuildExchangePanel::Instance->ClickPreviewItem(2);
  driver.Step();
  server.SetJson("guild_exchange.php", R"({"rc":0,"msg":"Response.Guild.Exchange"})");
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/Button"));
  Settle();
  EXPECT_TRUE(GuildExchangeInfoPanel::Instance);
  EXPECT_EQ(Rows("ItemName").size(), 5u);
}

class GuildExchangeCreateTest : public GuildExchangeTest {
 protected:
  GuildExchangeCreateTest() {
    Language::Add("BaseItem:201", "Sword");
    // Item 101 can be offered and requested, up to 10 at a time; 201 as well, with amount 0 for a
    // single piece; 301 can be requested but not offered.
    for (auto [base, offer, request, amount, price] : {std::tuple{101, 1, 1, 10, 7}, {201, 1, 1, 0, 10}, {301, 0, 1, 5, 10}}) {
      auto exchange = Base::m_Exchange.GetOrAdd(base);
      exchange->m_Id = base;
      exchange->m_Offer = offer;
      exchange->m_Request = request;
      exchange->m_Amount = amount;
      exchange->m_Price = price;
    }
    Hold(5001, 101, 12);
    Hold(5002, 201, 0);
    Hold(5003, 401, 4);  // no exchange definition
  }
  // One step is enough, as the cells are built from items and definitions already in memory and no
  // answer is awaited.
  GuildExchangeCreatePanel* OpenCreate(int mode) {
    GuildExchangeCreatePanel* panel = GuildExchangeCreatePanel::Show(mode);
    EXPECT_NE(panel, nullptr);
    driver.Step();
    return panel;
  }
  static float SellAlpha() { return platform::FindObject(kSell)->GetComponent<platform::CanvasGroup>()->alpha; }
  static std::string Sell(const char* path) { return TextAt(platform::FindObject(kSell), path); }
  static bool Enabled(const char* path) { return ButtonAt(platform::FindObject(kSell), path)->interactable; }
  // Returns void because ASSERT_TRUE leaves its function by a plain return; a failed tap therefore
  // ends this helper and not the test that called it.
  void Nav(const char* button, int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(driver.Tap(std::string(kSell) + "/" + button));
  }
};

TEST_F(GuildExchangeCreateTest, AnOfferTakesAnOwnedItemWithinItsLimitsAndSendsTheModifier) {
  GuildExchangeCreatePanel* panel = OpenCreate(1);
  EXPECT_EQ(SellAlpha(), 0.0f);
  ASSERT_TRUE(platform::FindObject(std::string(kCells) + "StorageItem:101"));
  EXPECT_FALSE(platform::FindObject(std::string(kCells) + "StorageItem:401"));  // it cannot be offered
  ASSERT_TRUE(driver.Tap(std::string(kCells) + "StorageItem:101"));
  EXPECT_EQ(SellAlpha(), 1.0f);
  EXPECT_EQ(TextAt(platform::FindObject(kCreate), "ItemInfoControl/Name"), "12 Ore");
  EXPECT_EQ(Sell("Amount"), "1");
  EXPECT_EQ(Sell("Mod"), "100%");
  EXPECT_EQ(Sell("Price"), "7");
  EXPECT_FALSE(Enabled("AmountMinus"));
  EXPECT_TRUE(Enabled("AmountPlus10"));

  // Never above the smaller of the stack (12) and the definition (10), never below 1.
  Nav("AmountPlus10");
  // The tap took 1 to 11, cut to 10. The second step calls the method directly, so the limit must
  // hold there and not just in the button states.
  panel->ButtonAmountNav(10);
  EXPECT_EQ(Sell("Amount"), "10");
  EXPECT_FALSE(Enabled("AmountPlus"));
  Nav("AmountMinus10");
  EXPECT_EQ(Sell("Amount"), "1");
  Nav("AmountPlus", 2);
  Nav("ModPlus", 3);  // 7 at 115 % is 8.05, 9 a unit
  EXPECT_EQ(Sell("Mod"), "115%");
  // Rounding comes before multiplying: 3 units at 9 are 27, whereas 3 times 8.05 rounded up at the
  // end would be 25.
  EXPECT_EQ(Sell("Price"), "27");
  EXPECT_TRUE(Enabled("SellButton"));  // an offer is not gated on coins

  server.SetJson("guild_exchange.php", R"({"rc":0,"msg":"Response.Guild.Exchange"})");
  Nav("SellButton");
  Settle();
  EXPECT_TRUE(GuildExchangeCreatePanel::Instance);  // refused: kept with its choice
  EXPECT_EQ(Sell("Amount"), "3");

  OpenList(R"({"rc":1,"aGuildExchange":[]})");
  server.SetJson("guild_exchange.php", R"({"rc":1,"aGuildExchange":[)" + Entry(1, 1, 7, 1, 101, 3, 27) + "]}");
  panel->ButtonCreateOnClick();
  Settle();
  // An offer names the stack, 5001, and not item 101. The modifier goes out as a percentage and
  // the price is not sent.
  EXPECT_EQ(Own(Sent("guild_exchange.php").back()),
            (Fields{{"do", "create-offer"}, {"offer_id", "5001"}, {"offer_amount", "3"}, {"offer_mod", "115"}}));
  EXPECT_FALSE(GuildExchangeCreatePanel::Instance);
  EXPECT_THAT(Rows("ItemName"), ElementsAre("3 Ore"));  // the open list is redrawn
}

TEST_F(GuildExchangeCreateTest, TheSellBlockHidesForNoChoiceOrAnItemWithoutDefinition) {
  GuildExchangeCreatePanel* panel = OpenCreate(1);
  ASSERT_TRUE(driver.Tap(std::string(kCells) + "StorageItem:101"));
  EXPECT_EQ(SellAlpha(), 1.0f);
  ASSERT_TRUE(driver.Tap(std::string(kCells) + "StorageItem:101"));  // the selection cleared
  EXPECT_EQ(SellAlpha(), 0.0f);
  EXPECT_EQ(panel->m_ItemId, 0);
  // Item 401 has no cell to tap, so its stack is chosen directly: it is held but has no exchange
  // definition.
  panel->SetItem(5003);
  EXPECT_EQ(SellAlpha(), 0.0f);
  // The hidden block must also let touches through, as alpha alone would leave it catching them.
  EXPECT_FALSE(platform::FindObject(kSell)->GetComponent<platform::CanvasGroup>()->blocksRaycasts);
  panel->SetItem(4242);  // no such item
  EXPECT_EQ(panel->m_ItemId, 0);
  EXPECT_EQ(SellAlpha(), 0.0f);
  // A single piece: amount 0, every amount button off, the price of one unit.
  panel->SetItem(5002);
  EXPECT_EQ(SellAlpha(), 1.0f);
  EXPECT_EQ(panel->m_Amount, 0);
  for (const char* b : {"AmountMinus", "AmountPlus", "AmountMinus10", "AmountPlus10"}) EXPECT_FALSE(Enabled(b)) << b;
  // Multiplying by the amount would give 0, so amount 0 is priced as one unit.
  EXPECT_EQ(Sell("Price"), "10");
}

TEST_F(GuildExchangeCreateTest, ARequestIsPricedByTheModifierWithinItsBoundsAndGatedOnCoins) {
  Data::m_GuildCoins = 50;
  // Cells for a request come from the definitions and not from the stock: 301 can be chosen though
  // no stack of it is held.
  GuildExchangeCreatePanel* panel = OpenCreate(2);
  // Every definition that may be requested, offered or not.
  for (const char* cell : {"StorageItem:101", "StorageItem:201", "StorageItem:301"})
    EXPECT_TRUE(platform::FindObject(std::string(kCells) + cell)) << cell;
  ASSERT_TRUE(driver.Tap(std::string(kCells) + "StorageItem:201"));
  EXPECT_EQ(TextAt(platform::FindObject(kCreate), "ItemInfoControl/Name"), "Sword");  // no amount on the card

  // Base price 10: 75 % gives 8 a unit (7.5 up), 125 % gives 13 (12.5 up); the ends stop.
  const struct {
    const char* button;
    int times;
    std::string mod, price;
    bool minus, plus;
  } steps[] = {{"ModMinus", 5, "75%", "8", false, true},
               {"ModMinus", 1, "75%", "8", false, true},
               {"ModPlus", 10, "125%", "13", true, false},
               {"ModPlus", 1, "125%", "13", true, false}};
  // Steps build on each other: five of -5 take 100 to 75, a sixth changes nothing, ten of +5 lead
  // to 125 and the last again stays. Calling the method directly lets a step past the end arrive,
  // which a switched-off button would not.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.mod);
    for (int i = 0; i < s.times; ++i) panel->ButtonModNav(std::string(s.button) == "ModPlus" ? 5 : -5);
    EXPECT_EQ(Sell("Mod"), s.mod);
    EXPECT_EQ(Sell("Price"), s.price);
    EXPECT_EQ(Enabled("ModMinus"), s.minus);
    EXPECT_EQ(Enabled("ModPlus"), s.plus);
  }
  // The definition's amount 0: the amount stays 0, one unit is priced, no button moves it.
  EXPECT_EQ(panel->m_Amount, 0);
  panel->ButtonAmountNav(10);
  EXPECT_EQ(panel->m_Amount, 0);

  // The modifier is kept across choices, the amount restarts at 1; 5 of 101 at 125 % cost 45.
  ASSERT_TRUE(driver.Tap(std::string(kCells) + "StorageItem:101"));
  EXPECT_EQ(Sell("Amount"), "1");
  panel->ButtonAmountNav(4);
  EXPECT_EQ(Sell("Price"), "45");
  EXPECT_TRUE(Enabled("SellButton"));
  EXPECT_FLOAT_EQ(platform::FindObject(kSell)->TryFind("Price")->GetComponent<platform::Text>()->color.r, 0.0f);
  panel->ButtonAmountNav(1);  // 54 > 50 coins: red and not to be sent
  EXPECT_EQ(Sell("Price"), "54");
  EXPECT_FALSE(Enabled("SellButton"));
  EXPECT_FLOAT_EQ(platform::FindObject(kSell)->TryFind("Price")->GetComponent<platform::Text>()->color.r, 191 / 255.0f);
  panel->ButtonAmountNav(-100);
  EXPECT_EQ(Sell("Amount"), "1");
  EXPECT_TRUE(Enabled("SellButton"));

  server.SetJson("guild_exchange.php", R"({"rc":1,"aGuildExchange":[]})");
  Nav("SellButton");
  Settle();
  // A request names the item, 101, since it needs no stack, and the modifier is the 125 chosen
  // while 201 was selected.
  EXPECT_EQ(Own(Sent("guild_exchange.php").back()),
            (Fields{{"do", "create-request"}, {"request_base_id", "101"}, {"request_amount", "1"}, {"request_mod", "125"}}));
  EXPECT_FALSE(GuildExchangeCreatePanel::Instance);
}

}  // namespace
