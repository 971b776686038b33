/*
 * Checks two dialogs that are opened by a static Show call: one marks which pieces of an item set
 * a hero wears and which bonuses that reaches, the other lists the loot table of a mission. Show
 * takes only ids, so the fixture and the tests first fill the language, set, mission and loot
 * tables that the dialogs draw on. The tests then let the driver Step and read texts, colours and
 * rows from the object tree by path.
 */
#include <gmock/gmock.h>

#include <vector>

#include "items/loot_panel.h"
#include "items/set_panel.h"
#include "tests/items/items_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kSetRows = "Canvas/SetPanel/Panel/SetControl/List/Scrollable/Rect/Content";
// The same colour as the #008282 expected in the bonus text below: hexadecimal 82 is 130.
const platform::Color kWorn{0, 130 / 255.0f, 130 / 255.0f, 1};

class SetLootPanelTest : public ItemsTest {
 protected:
  void SetUp() override {
    Language::Add("SetPanel.Headline", "Set");
    Language::Add("SetPanel.Bonus", "{0} pieces");
    Language::Add("BaseSet:4", "Dragon set");
    Language::Add("ItemOption:11", "Damage");
    Language::Add("ItemOption:31", "Armour");
    Language::Add("ItemOption:51", "Initiative");
    auto set = Base::m_Set.GetOrAdd(4);
    set->m_Id = 4;
    for (int32_t piece = 0; piece < 5; ++piece) {
      BaseSet::BaseSetItem item;
      // Either of two base ids fills a piece: the third piece is 1103 or 1203. Only the first id
      // gets a name, so a row reads "Piece 3" even when 1203 is the one worn.
      item.m_ItemR1 = 1101 + piece;
      item.m_ItemR3 = 1201 + piece;  // an alternative of the same piece
      set->m_Items.push_back(item);
      Language::Add("BaseItem:" + std::to_string(1101 + piece), "Piece " + std::to_string(piece + 1));
    }
    // Pieces needed, option id, percentage. The values cover a plus, a minus and zero.
    set->m_Bonus = {{2, 11, 5}, {3, 31, -5}, {4, 51, 0}};
  }

  // The names of the piece rows, with a "*" for those drawn as worn.
  std::vector<std::string> Pieces() const {
    std::vector<std::string> pieces;
    platform::GameObject* rows = platform::FindObject(kSetRows);
    // Without the dialog the result is empty, so a missing panel fails the comparison instead of
    // dereferencing null.
    for (size_t i = 0; rows && i < rows->ChildCount(); ++i) {
      auto* name = rows->Child(i)->Find<platform::Text>("Name");
      pieces.push_back(name->GetText() + (name->color == kWorn ? "*" : ""));
    }
    return pieces;
  }
};

TEST_F(SetLootPanelTest, TheSetMarksThePiecesTheHeroWearsAndTheBonusesReached) {
  Own(1, 1101, 1, 9);  // worn by hero 9
  Own(2, 1203, 1, 9);  // the third piece's alternative, worn by hero 9
  Own(3, 1102, 1, 8);  // another hero's
  Own(4, 1105);        // in storage
  ASSERT_NE(SetPanel::Show(4, 9), nullptr);
  driver.Step();
  EXPECT_EQ(Text("Canvas/SetPanel/Panel/Headline/Text"), "Set");
  EXPECT_EQ(Text("Canvas/SetPanel/Panel/SetControl/Name"), "Dragon set");
  EXPECT_THAT(Pieces(), ElementsAre("Piece 1*", "Piece 2", "Piece 3*", "Piece 4", "Piece 5"));
  // 1101 and 1203 fill pieces 1 and 3. 1102 is on hero 8 and 1105 on nobody, so the count is 2 and
  // only the bonus for two pieces is coloured.
  EXPECT_EQ(SetPanel::Instance->m_Wear, 2);
  EXPECT_EQ(Text("Canvas/SetPanel/Panel/BonusControl"),
            "<color=#008282><b>2 pieces</b>\n    Damage +5%</color>\n"
            "<b>3 pieces</b>\n    Armour -5%\n"
            "<b>4 pieces</b>\n    Initiative 0%\n");

  // From the recipe dialog, without a hero: nothing counts as worn.
  ASSERT_NE(SetPanel::Show(4, 0), nullptr);
  driver.Step();
  // Opening the set again while its dialog is still up must leave one panel, not two.
  EXPECT_EQ(platform::FindObjectsOfType<SetPanel>().size(), 1u);
  EXPECT_THAT(Pieces(), ElementsAre("Piece 1", "Piece 2", "Piece 3", "Piece 4", "Piece 5"));
  EXPECT_EQ(Text("Canvas/SetPanel/Panel/BonusControl"),
            "<b>2 pieces</b>\n    Damage +5%\n<b>3 pieces</b>\n    Armour -5%\n<b>4 pieces</b>\n    Initiative 0%\n");

  EXPECT_TRUE(driver.Tap("Canvas/SetPanel/Panel/PanelClose"));
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/SetPanel"), nullptr);
  EXPECT_FALSE(SetPanel::Instance);
}

TEST_F(SetLootPanelTest, BonusAttributesCarryTheirSign) {
  // Option 0 gives an empty text, and 99, which has no language entry, shows its key in place of a
  // name.
  const std::vector<std::tuple<int32_t, int32_t, std::string>> cases = {
      {11, 5, "Damage +5%"}, {11, -5, "Damage -5%"}, {11, 0, "Damage 0%"}, {0, 5, ""}, {99, 12, "ItemOption:99 +12%"}};
  for (const auto& [id, value, text] : cases) EXPECT_EQ(SetPanel::GetAttributeString(id, value), text) << id << " " << value;
}

TEST_F(SetLootPanelTest, ASetWithoutDefinitionRemovesItsDialog) {
  // Show returns a panel even for an unknown set; the removal comes with the steps that follow.
  ASSERT_NE(SetPanel::Show(77, 9), nullptr);
  driver.Step();  // starts and removes itself
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/SetPanel"), nullptr);
  EXPECT_FALSE(SetPanel::Instance);
}

TEST_F(SetLootPanelTest, TheLootDialogListsTheMissionsTableWithAmountsOrRanges) {
  Language::Add("LootPanel.Headline", "Loot");
  Language::Add("LootPanel.LootControl.Headline", "Possible loot");
  Language::Add("LootPanel.InfoControl.Content", "What the mission may bring.");
  auto mission = Base::m_Mission.GetOrAdd(101);
  mission->m_Id = 101;
  mission->m_LootId = 3;
  Define(211)->m_Quality = 2;
  Define(212);
  Define(213);
  auto row = [](int32_t lootId, int32_t baseId, int32_t min, int32_t max) {
    auto loot = std::make_shared<BaseLoot>();
    loot->m_LootId = lootId;
    loot->m_BaseId = baseId;
    loot->m_Min = min;
    loot->m_Max = max;
    // Several rows share one loot id, so that id cannot be the key; the table size plus one gives
    // each row its own.
    Base::m_Loot.Set(static_cast<int32_t>(Base::m_Loot.Size()) + 1, loot);
  };
  row(3, 211, 3, 3);
  row(4, 212, 1, 9);  // another table
  row(3, 213, 1, 4);
  ASSERT_NE(LootPanel::Show(101), nullptr);
  driver.Step();
  EXPECT_EQ(Text("Canvas/LootPanel/Panel/Headline/Text"), "Loot");
  EXPECT_EQ(Text("Canvas/LootPanel/Panel/HeadlineLoot/Text"), "Possible loot");
  EXPECT_EQ(Text("Canvas/LootPanel/Panel/Text"), "What the mission may bring.");
  platform::GameObject* list = platform::FindObject("Canvas/LootPanel/Panel/LootControl/List");
  ASSERT_EQ(list->ChildCount(), 2u);
  // Equal bounds 3 and 3 print as one number, 1 and 4 as a range. The path reaches the first row,
  // the second is fetched by index.
  EXPECT_EQ(driver.TextOf("Canvas/LootPanel/Panel/LootControl/List/LootElement/Amount"), "3");
  EXPECT_EQ(list->Child(0)->Find<platform::Image>("Background")->sprite->path, "bg2");
  EXPECT_EQ(list->Child(1)->Find<platform::Text>("Amount")->GetText(), "1-4");
}

}  // namespace
