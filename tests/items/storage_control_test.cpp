/*
 * Drives the item grid through its panel modes and checks which records it lists, in what order,
 * and how it draws and selects them. Each test fills the static Base and Data tables, calls
 * Initialize with a mode, and then reads the grid's own list or the cells in the object tree. Taps
 * go through the driver and end in the selection listeners or the single plus listener. Tests that
 * change the tables later call Refresh, ShowPanel or Initialize before they look at the cells
 * again.
 */
#include <gmock/gmock.h>

#include <vector>

#include "net/server.h"
#include "shell/effects.h"
#include "tests/items/items_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

const platform::Color kLockedCell{176 / 255.0f, 160 / 255.0f, 128 / 255.0f, 64 / 255.0f};

class StorageControlTest : public ItemsTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests use grid without a
    // null check.
    grid = PlaceGrid();
    ASSERT_NE(grid, nullptr);
  }

  std::vector<platform::GameObject*> Cells() const {
    std::vector<platform::GameObject*> cells;
    platform::GameObject* content = platform::FindObject(kContent);
    // Some tests read the cells right after Initialize, with no Step between, when cells of the
    // previous build may still be attached though already destroyed.
    for (size_t i = 0; content && i < content->ChildCount(); ++i)
      if (!content->Child(i)->IsDestroyed()) cells.push_back(content->Child(i));
    return cells;
  }
  // One letter per cell in display order: I item, P plus, E empty, L locked.
  std::string Kinds() const {
    std::string kinds;
    for (platform::GameObject* cell : Cells()) {
      const auto* button = cell->GetComponent<platform::Button>();
      // The order of these checks matters. A plus cell takes taps too, so its name is tested
      // before its button. An item without a definition has the name of an empty cell but an
      // enabled button, and so counts as I. Only the colour tells a locked cell from an empty one.
      if (cell->Name() == "StorageItemPlus")
        kinds += 'P';
      else if (button->Enabled())
        kinds += 'I';
      else
        kinds += cell->GetComponent<platform::Image>()->color == kLockedCell ? 'L' : 'E';
    }
    return kinds;
  }
  // An item cell is named after its base id, while empty and locked cells share the name
  // StorageElement. Names can therefore repeat, and a path built by Cell then reaches the first
  // match.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (platform::GameObject* cell : Cells()) names.push_back(cell->Name());
    return names;
  }
  // These are item or sale ids, except in the exchange request and crafting modes, where the
  // pseudo items carry base ids.
  std::vector<int64_t> Listed() const {
    std::vector<int64_t> ids;
    for (const auto& listed : grid->m_Items) ids.push_back(listed.m_Id);
    return ids;
  }
  std::string Cell(const std::string& name) const { return std::string(kContent) + "/" + name; }

  StorageControl* grid = nullptr;
};

TEST_F(StorageControlTest, CellsFollowTheSlotsAndWhatTheCostsTableOpensAtThePlayersLevel) {
  struct Case {
    const char* name;
    int32_t panel;
    int items;
    int32_t slots;
    std::vector<std::pair<int32_t, int32_t>> costs;  // slot number, level
    std::string kinds;
  };
  const std::string E20(20, 'E'), E17(17, 'E'), E12(12, 'E'), I22(22, 'I');
  // The highest slot number the level allows is the open count, and open minus owned gives the
  // plus cells. In these rows the locked cells fill the open count up to a multiple of five, at
  // least 15: 21 open goes to 25 and gives four L, 5 open gives ten, and none open gives fifteen.
  // Items beyond the slots are still drawn, so 22 items stay 22 cells.
  const std::vector<Case> cases = {
      {"20 slots, none to buy", StorageControl::PANEL_STORAGE, 0, 20, {{20, 1}}, E20},
      {"12 slots, 12 purchasable", StorageControl::PANEL_STORAGE, 0, 12, {{12, 1}}, E12 + "LLL"},
      {"17 slots, 18 purchasable", StorageControl::PANEL_STORAGE, 0, 17, {{17, 1}, {18, 5}}, E17 + "PLL"},
      {"22 items in 20 slots", StorageControl::PANEL_STORAGE, 22, 20, {{21, 1}}, I22 + "PLLLL"},
      // Only 15 open at level 10: the plus count is -2, so 15 cells in all.
      {"fewer open than owned", StorageControl::PANEL_STORAGE, 0, 17, {{15, 1}, {25, 50}}, E17},
      {"no costs rows", StorageControl::PANEL_STORAGE, 3, 3, {}, "III" + std::string(15, 'L')},
      {"sales: 2 of 3 slots, 5 open", StorageControl::PANEL_TRADING, 2, 3, {{5, 1}}, "IIEPPLLLLLLLLLL"},
  };
  // At level 10 the row {18, 5} counts as open and {25, 50} does not.
  Data::m_Level = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tables are static and keep their rows from one case to the next, so each case starts by
    // emptying those it fills.
    Base::m_Costs.Clear();
    Data::m_Item.clear();
    Data::m_Sell.clear();
    const bool trading = c.panel == StorageControl::PANEL_TRADING;
    for (const auto& [slot, level] : c.costs) AddCosts(trading ? BaseCosts::SALE_SLOT : BaseCosts::STORAGE_SLOT, slot, level);
    // A grid that read the wrong kind of row would find 99 open slots and show many plus cells.
    AddCosts(trading ? BaseCosts::STORAGE_SLOT : BaseCosts::SALE_SLOT, 99, 1);  // the other kind of slot
    for (int i = 0; i < c.items; ++i) {
      Define(1101 + i, 111);
      if (trading)
        Sale(500 + i, 1101 + i, std::chrono::hours(1), 10);
      else
        Own(500 + i, 1101 + i);
    }
    (trading ? Data::m_SellSlot : Data::m_ItemSlot) = c.slots;
    // The slot count and the tables must be in place by now, because the cells are compared right
    // after this call without a Step.
    grid->Initialize(c.panel);
    EXPECT_EQ(Kinds(), c.kinds);
    EXPECT_EQ(grid->GetSlotCount(), c.slots);
  }
}

TEST_F(StorageControlTest, EachPanelModeListsItsItemsInSortedOrder) {
  for (int32_t baseId : {50, 60, 121, 151, 211, 1100, 1200}) Define(baseId);
  Own(1, 50, 1, 7);  // worn
  Own(2, 60);
  Own(3, 121);
  Own(4, 151);
  Own(5, 211);
  Own(6, 1100);
  Own(7, 1200, 1, 7);  // worn
  Base::m_Exchange.GetOrAdd(211)->m_Offer = 1;
  Base::m_Exchange.GetOrAdd(121)->m_Offer = 0;
  for (int32_t request : {1200, 60}) {
    auto row = Base::m_Exchange.GetOrAdd(request);
    row->m_Id = request;
    row->m_Request = 1;
  }
  Sale(70, 60, std::chrono::hours(1), 5);

  struct Case {
    const char* name;
    std::function<void()> open;
    std::vector<int64_t> listed;
  };
  // The cases run in this order on one grid: the two SetMode cases need the storage panel opened
  // by the first. The order {4, 3, 5, 6} comes from the sort keys: base id 151 sorts as 121 and
  // 121 as 131, ahead of 211 and 1100.
  const std::vector<Case> cases = {
      {"storage, base ids above 100, unworn", [&] { grid->Initialize(StorageControl::PANEL_STORAGE); }, {4, 3, 5, 6}},
      {"storage sub-mode 2, 11 to 79 worn or not", [&] { grid->SetMode(2); }, {1, 2}},
      {"another sub-mode lists nothing", [&] { grid->SetMode(3); }, {}},
      {"equip, above 1000 unworn", [&] { grid->Initialize(StorageControl::PANEL_EQUIP); }, {6}},
      {"sell", [&] { grid->Initialize(StorageControl::PANEL_SELL); }, {4, 3, 5, 6}},
      {"trading, every sale", [&] { grid->Initialize(StorageControl::PANEL_TRADING); }, {70}},
      {"exchange offer", [&] { grid->Initialize(StorageControl::PANEL_EXCHANGE_OFFER); }, {5}},
      {"exchange request, one definition each", [&] { grid->Initialize(StorageControl::PANEL_EXCHANGE_REQUEST); },
       {60, 1200}},
      {"tavern task", [&] { grid->InitializeTavernTask(211); }, {5}},
      {"none", [&] { grid->Initialize(StorageControl::PANEL_NONE); }, {}},
      {"tickets", [&] { grid->Initialize(StorageControl::PANEL_TICKETS); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    EXPECT_THAT(Listed(), ElementsAreArray(c.listed));
    EXPECT_EQ(grid->GetItemCount(), static_cast<int32_t>(c.listed.size()));
    // An empty list gives 0 as its first element, the same value that stands for no selection.
    EXPECT_EQ(grid->GetFirstElement(), c.listed.empty() ? 0 : c.listed.front());
  }

  // A pseudo item of the exchange request stands for a definition: no amount, never in Data.
  grid->Initialize(StorageControl::PANEL_EXCHANGE_REQUEST);
  driver.Step();
  EXPECT_FALSE(Active(Cell("StorageItem:1200/Amount")));
  EXPECT_FALSE(Data::m_Item.count(1200));
  // Contains asks about the current list, not about ownership: item 6 is owned but not listed in
  // this mode.
  EXPECT_TRUE(grid->Contains(1200));
  EXPECT_FALSE(grid->Contains(6));
}

TEST_F(StorageControlTest, SortKeysPutTheFourthOfEachGroupFirst) {
  // From 121 to 159 the first three tens move up by 10 and the fourth moves down by 30, so 151
  // becomes 121 and lands before 121, which becomes 131. The tens from 220 to 251 follow the same
  // pattern. The neighbours 111 to 119, 211 to 219 and 301 keep their number.
  const std::vector<std::pair<int32_t, int32_t>> keys = {
      {151, 121}, {159, 129}, {121, 131}, {129, 139}, {131, 141}, {141, 151}, {251, 221}, {220, 230},
      {231, 241}, {241, 251}, {111, 111}, {119, 119}, {211, 211}, {219, 219}, {301, 301}, {99, 99}, {5000, 5000}};
  for (const auto& [baseId, key] : keys) EXPECT_EQ(StorageControl::GetSortingId(baseId), key) << baseId;

  for (int32_t baseId : {220, 121, 251, 151, 111}) Define(baseId);
  Own(1, 220);
  Own(2, 121);
  Own(3, 251);
  Own(4, 151);
  Own(5, 111);
  grid->Initialize(StorageControl::PANEL_SELL);
  // The keys are 111, 121, 131, 221 and 230 in this order. Ten more cells bring the five items to
  // the minimum of 15.
  EXPECT_THAT(Names(), ElementsAre("StorageItem:111", "StorageItem:151", "StorageItem:121", "StorageItem:251",
                                   "StorageItem:220", "StorageElement", "StorageElement", "StorageElement",
                                   "StorageElement", "StorageElement", "StorageElement", "StorageElement",
                                   "StorageElement", "StorageElement", "StorageElement"));
}

TEST_F(StorageControlTest, CraftingListsTheRecipesOfTheCraftsmansSwitchedOnBands) {
  auto craftsman = std::make_shared<DataCraftsman>();
  // The record id 7 is what Initialize gets; recipes are matched through the base id 1. The two
  // differ so that mixing them up would show.
  craftsman->m_Id = 7;
  craftsman->m_BaseId = 1;
  craftsman->m_Level = 30;
  Data::m_Craftsman[7] = craftsman;
  auto recipe = [](int32_t id, int32_t craftsmanKind, int32_t level, bool defined) {
    auto r = std::make_shared<BaseRecipe>();
    r->m_Id = id;
    r->m_Craftsman = craftsmanKind;
    Base::m_Recipe.Set(id, r);
    if (defined) Define(id, 111, level);
    return r;
  };
  // Level 0 is listed whatever the bands say. The first band decides about level 10 and leaves
  // level 25 to one of the others.
  recipe(111, 1, 0, true);
  recipe(112, 1, 10, true)->m_RequiredItemId = {31, 0, 0, 0};
  Base::m_Recipe.Find(112)->m_RequiredItemAmount = {2, 0, 0, 0};
  recipe(113, 1, 25, true);
  recipe(114, 1, 35, true);   // above the craftsman's level
  recipe(115, 1, 1, false);   // no item definition
  recipe(121, 2, 5, true);    // another craftsman's

  struct Case {
    std::array<bool, 6> bands;
    std::vector<int64_t> listed;
  };
  const std::vector<Case> cases = {
      {{true, true, true, true, true, true}, {111, 112, 113}},
      {{false, true, true, true, true, true}, {111, 113}},
      {{true, false, false, false, false, false}, {111, 112}},
      {{false, false, false, false, false, false}, {111}},
  };
  // The check for the invalid key message below reads the log, so logging has to be on.
  Server::LOGGING = true;
  for (const Case& c : cases) {
    log.Clear();
    const auto& b = c.bands;
    grid->Initialize(StorageControl::PANEL_CRAFTING, 7, b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_THAT(Listed(), ElementsAreArray(c.listed));
    // The message appears even with all bands off, so the definition is looked up whatever the
    // bands are. The log is cleared for each case, which makes every rebuild report it anew.
    EXPECT_TRUE(log.Contains("Invalid Key: Base.m_Item[115]"));
  }
  // The last case left all bands off; switching them on here must list the recipes again without
  // another Initialize.
  grid->SetSelectedRegion(true, true, true, true, true, true);
  EXPECT_THAT(Listed(), ElementsAre(111, 112, 113));
  EXPECT_EQ(Kinds(), "IIILLLLLLLLLLLL");  // 3 slots, no plus

  // The recipe the player lacks the materials for is drawn faded; a pseudo item shows no amount.
  driver.Step();
  // Recipe 112 needs two of item 31 and the player has none yet. Recipe 111 needs nothing and
  // stays opaque.
  EXPECT_FLOAT_EQ(platform::FindObject(Cell("StorageItem:112/Icon"))->GetComponent<platform::Image>()->color.a, 127 / 255.0f);
  EXPECT_FLOAT_EQ(platform::FindObject(Cell("StorageItem:111/Icon"))->GetComponent<platform::Image>()->color.a, 1.0f);
  EXPECT_FALSE(Active(Cell("StorageItem:111/Amount")));
  Own(1, 31, 2);
  // The two pieces of item 31 now cover the need, and Refresh redraws the cell against the new
  // stock.
  grid->Refresh();
  driver.Step();
  EXPECT_FLOAT_EQ(platform::FindObject(Cell("StorageItem:112/Icon"))->GetComponent<platform::Image>()->color.a, 1.0f);
}

TEST_F(StorageControlTest, ATapSelectsATapOnTheSelectedCellClearsAndARefreshTellsNobody) {
  Define(211);
  Define(212);
  Own(1, 211);
  Own(2, 212);
  std::vector<int64_t> first, second;
  // Listeners add up and are called in the order they were added, with the id of the item, not its
  // base id.
  grid->AddExternalNotification(platform::Unowned([&](int64_t id) { first.push_back(id); }));
  grid->AddExternalNotification(platform::Unowned([&](int64_t id) {
    EXPECT_EQ(first.size(), second.size() + 1);  // after the first listener
    second.push_back(id);
  }));
  grid->Initialize(StorageControl::PANEL_SELL);
  driver.Step();
  // Looks the cell up on each call, so no pointer is kept to a cell that a rebuild may replace.
  auto pulse = [&](const char* cell) { return platform::FindObject(Cell(cell))->GetComponent<EffectPulseImage>(); };

  ASSERT_TRUE(driver.Tap(Cell("StorageItem:211")));
  EXPECT_EQ(grid->m_SelectedItem, 1);
  EXPECT_NE(pulse("StorageItem:211"), nullptr);
  EXPECT_EQ(pulse("StorageItem:211")->m_Fade, (platform::Color{1, 1, 0, 1}));

  ASSERT_TRUE(driver.Tap(Cell("StorageItem:212")));  // the pulse moves
  driver.Step();
  EXPECT_EQ(pulse("StorageItem:211"), nullptr);
  // The cell that lost the selection must not keep a colour from the middle of a pulse.
  EXPECT_EQ(platform::FindObject(Cell("StorageItem:211"))->GetComponent<platform::Image>()->color, (platform::Color{}));
  EXPECT_NE(pulse("StorageItem:212"), nullptr);

  ASSERT_TRUE(driver.Tap(Cell("StorageItem:212")));  // again: cleared
  driver.Step();
  EXPECT_EQ(grid->m_SelectedItem, 0);
  EXPECT_EQ(pulse("StorageItem:212"), nullptr);
  // Clearing the selection is reported as well, with id 0.
  EXPECT_THAT(first, ElementsAre(1, 2, 0));
  EXPECT_THAT(second, ElementsAre(1, 2, 0));

  ASSERT_TRUE(driver.Tap(Cell("StorageItem:211")));
  // Refresh drops the selection silently: the 0 that a second tap would send does not arrive, and
  // the list still ends in 1.
  grid->Refresh();
  driver.Step();
  EXPECT_EQ(grid->m_SelectedItem, 0);
  EXPECT_EQ(pulse("StorageItem:211"), nullptr);
  EXPECT_THAT(first, ElementsAre(1, 2, 0, 1));

  // Empty and locked cells take no tap.
  EXPECT_FALSE(driver.Tap(Cell("StorageElement")));
  EXPECT_THAT(first, ElementsAre(1, 2, 0, 1));
}

TEST_F(StorageControlTest, CellsBelowTheVisibleRowsAreReachedByScrolling) {
  // Base ids above 1000 sort as they are, so 1101 is item 1 in the first cell and 1140 is item 40
  // in the last. At five cells a row, 40 items make eight rows.
  for (int i = 0; i < 40; ++i) {
    Define(1101 + i);
    Own(1 + i, 1101 + i);
  }
  grid->Initialize(StorageControl::PANEL_SELL);
  driver.Step();
  EXPECT_TRUE(driver.Tap(Cell("StorageItem:1101")));
  EXPECT_FALSE(driver.Tap(Cell("StorageItem:1140")));  // eight rows: the last lies below the view
  // The failed tap must leave the earlier selection alone.
  EXPECT_EQ(grid->m_SelectedItem, 1);
  ASSERT_TRUE(driver.ScrollTo(Cell("StorageItem:1140")));
  EXPECT_TRUE(driver.Tap(Cell("StorageItem:1140")));
  EXPECT_EQ(grid->m_SelectedItem, 40);
}

TEST_F(StorageControlTest, APlusCellCallsItsOneListener) {
  Data::m_Level = 5;
  Data::m_ItemSlot = 10;
  // Ten slots are owned and slot 11 is open from level 1, which makes exactly one plus cell.
  AddCosts(BaseCosts::STORAGE_SLOT, 11, 1);
  grid->Initialize(StorageControl::PANEL_STORAGE);
  driver.Step();
  EXPECT_TRUE(driver.Tap(Cell("StorageItemPlus")));  // nobody listens yet: nothing happens
  int first = 0, second = 0;
  // Unlike AddExternalNotification, this setter keeps a single listener.
  grid->SetPlusNotification(platform::Unowned([&] { ++first; }));
  grid->SetPlusNotification(platform::Unowned([&] { ++second; }));  // replaces the first
  EXPECT_TRUE(driver.Tap(Cell("StorageItemPlus")));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  auto* icon = platform::FindObject(Cell("StorageItemPlus/Icon"))->GetComponent<platform::Image>();
  EXPECT_EQ(icon->sprite->path, "misc/plus");
  EXPECT_EQ(icon->color, (platform::Color{218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 128 / 255.0f}));
}

TEST_F(StorageControlTest, CellsShowAmountsTheSoldMarkAndTheModeButtons) {
  Language::Add("StorageControl.Sold", "Sold");
  Language::Add("StoragePanel.Storage.ButtonMode1", "Items");
  Language::Add("StoragePanel.Storage.ButtonMode2", "Materials");
  Define(1101, 111)->m_Quality = 3;
  Define(1102, 111);
  Define(50);
  Own(1, 1101, 1);
  Own(2, 1102, 25);
  Own(3, 50, 4);
  Own(4, 9999, 2);  // no definition: a plain cell that still takes a tap
  Data::m_ItemSlot = 20;
  grid->Initialize(StorageControl::PANEL_STORAGE);
  driver.Step();
  EXPECT_EQ(Text(Cell("StorageItem:1101/Amount")), "1");
  EXPECT_EQ(Text(Cell("StorageItem:1102/Amount")), "25");
  EXPECT_EQ(platform::FindObject(Cell("StorageItem:1101/Background"))->GetComponent<platform::Image>()->sprite->path, "bg3");
  // Item 4 sorts last by its base id 9999, behind 1101 and 1102, and item 3 with base id 50 is not
  // listed in this sub-mode. The third cell is therefore the one without a definition.
  EXPECT_EQ(Names()[2], "StorageElement");
  // The path finds the first cell of that name, which holds item 4. The truly empty cells come
  // after it.
  EXPECT_TRUE(driver.Tap(Cell("StorageElement")));
  EXPECT_EQ(grid->m_SelectedItem, 4);
  auto* empty = Cells()[4]->Find<platform::Image>("Background");
  EXPECT_EQ(empty->sprite->path, "misc/white");
  EXPECT_EQ(empty->color, (platform::Color{0, 0, 0, 1}));

  EXPECT_TRUE(Active("Canvas/StorageControl/ButtonMode1"));
  EXPECT_EQ(Text("Canvas/StorageControl/ButtonMode2/Text"), "Materials");
  EXPECT_FALSE(driver.Tap("Canvas/StorageControl/ButtonMode1"));  // the current sub-mode is greyed
  EXPECT_TRUE(driver.Tap("Canvas/StorageControl/ButtonMode2"));
  EXPECT_EQ(grid->m_Mode, 2);
  EXPECT_THAT(Listed(), ElementsAre(3));

  // An end time one second in the past counts as sold, while the sale with two hours left shows no
  // mark.
  Sale(10, 1101, std::chrono::seconds(-1), 100);  // ended
  Sale(11, 1102, std::chrono::hours(2), 100);
  Data::m_SellSlot = 2;
  grid->Initialize(StorageControl::PANEL_TRADING);
  driver.Step();
  EXPECT_FALSE(Active("Canvas/StorageControl/ButtonMode1"));
  EXPECT_FALSE(Active("Canvas/StorageControl/ButtonMode2"));
  EXPECT_TRUE(Active(Cell("StorageItem:1101/Sold")));
  EXPECT_EQ(Text(Cell("StorageItem:1101/Sold/Text")), "Sold");
  EXPECT_FALSE(Active(Cell("StorageItem:1102/Sold")));
}

TEST_F(StorageControlTest, TheValueCountsGoldItemsByAmountAndQuality) {
  Define(1101)->m_ValueGold = 100;
  Define(1102)->m_ValueGold = 10;
  Define(1103)->m_ValueCash = 7;  // no gold value: not counted
  // This quality belongs to the owned record and raises its value. The quality set on a definition
  // in the test above picks the background picture.
  Own(1, 1101, 1)->m_Quality = 3000;  // floor(1.1 x 100)
  Own(2, 1102, 3);
  Own(3, 1103, 5);
  Own(4, 1104, 2);  // no definition
  Server::LOGGING = true;
  grid->Initialize(StorageControl::PANEL_SELL);
  // 1 x 110 for the first item and 3 x 10 for the second. The other two add nothing, and the one
  // without a definition is logged.
  EXPECT_EQ(grid->GetItemValue(), 110 + 30);
  EXPECT_TRUE(log.Contains("Invalid Key: Base.m_Item[1104]"));
}

TEST_F(StorageControlTest, ListedRecordsAreLookedUpWhenUsedSoAnswersThatReplaceThemLeaveNothingStale) {
  Define(1101)->m_ValueGold = 10;
  Own(1, 1101, 2);
  Own(2, 1101, 1);
  grid->Initialize(StorageControl::PANEL_SELL);
  // Two pieces and one piece at 10 gold each.
  EXPECT_EQ(grid->GetItemValue(), 30);
  Own(1, 1101, 5);       // a new record object under the same id
  Data::m_Item.erase(2);  // and one gone
  // No Refresh has run, yet the new amount counts: 5 x 10 for item 1 and nothing for the erased
  // item 2. A grid that held on to the old records would still answer 30.
  EXPECT_EQ(grid->GetItemValue(), 50);
  // ShowPanel brings the cells and the list up to date, so the erased item leaves the list as
  // well.
  grid->ShowPanel();
  driver.Step();
  EXPECT_EQ(Text(Cell("StorageItem:1101/Amount")), "5");
  EXPECT_THAT(Listed(), ElementsAre(1));
}

}  // namespace
