/*
 * Drives the storage scene by taps and direct calls against a scripted server, and checks both the
 * requests that go out and what the scene shows after each answer. A test first fills the shared
 * tables in Data and Base, then enters the scene, and scripts a page's JSON reply before the click
 * that requests it. Replies are waited for with RunUntil on a visible effect, since they do not
 * arrive within the tap itself. Requests pile up on the server during a test, so repeated sends
 * are checked by comparing counts.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "items/item_reset_panel.h"
#include "items/item_type.h"
#include "items/storage_controller.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "state/config.h"
#include "state/my_scene_manager.h"
#include "tests/items/items_fixture.h"

namespace {

using test_support::RecordedRequest;

// The prefixes end in a slash because a child's name is appended directly. Grid cells are named by
// the item's base id, such as StorageItem:1101, while the card and the requests use the owned id,
// such as 7.
constexpr const char* kGrid = "Canvas/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";
constexpr const char* kCard = "Canvas/Panel/ItemInfoControl/";
constexpr const char* kReset = "Canvas/ItemResetPanel/Panel/";

class StorageSceneTest : public ItemsTest {
 protected:
  void SetUp() override {
    Config::m_TutorialDone = 1;  // the scene opens the tutorial overlay otherwise, over its controls
    Language::Add("Storage.Headline", "Storage");
    Language::Add("All.Gold", "{0} gold");
    Language::Add("Storage.MessageBox.PotionUsed", "Potion used");
    Data::m_Level = 50;
    // Shown as the right half of "1 / 20"; it also makes 21 the slot that a plus tap has to price.
    Data::m_ItemSlot = 20;
    Data::m_Gold = 5000;
    Define(1306, ItemType::POTION);
    Define(1100, ItemType::MELEE_1H);
    Define(1101, ItemType::MELEE_1H);
  }
  void Enter() {
    MySceneManager::LoadScene(MySceneManager::SCENE_STORAGE);
    driver.Step();
  }
  StorageController* Scene() const { return StorageController::Instance.Get(); }
  // Returns copies in the order recorded, so a result that a test keeps does not change when
  // further requests come in.
  std::vector<RecordedRequest> Sent(const std::string& page) const {
    std::vector<RecordedRequest> sent;
    for (auto& r : server.Requests())
      if (r.page == page) sent.push_back(r);
    return sent;
  }
};

TEST_F(StorageSceneTest, APlusTapPricesTheNextSlotAndBuysIt) {
  struct Case {
    int32_t gold, cash;
    std::string currency;
    std::string amount;  // the player holds 5000 gold and 10 cash
    bool payable;
  };
  // 2000 of the 5000 gold held can be paid and is printed with a dot between the thousands. A row
  // with 0 gold is charged in cash instead, and 50 against the 10 held turns red and cannot be
  // paid.
  const std::vector<Case> cases = {{2000, 50, "gold", "2.000", true}, {0, 50, "cash", "<color=#bf0000>50</color>", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.currency);
    // Emptied on each pass so that two fresh rows are added and id 2 is again the row for slot 21,
    // whose price is set below.
    Base::m_Costs.Clear();
    AddCosts(BaseCosts::STORAGE_SLOT, 20, 1);
    AddCosts(BaseCosts::STORAGE_SLOT, 21, 1);
    auto row = Base::m_Costs.Find(2);
    // The table hands its rows out as const; the cast lets the test set the price in the stored
    // row, which has to happen before the plus tap reads it.
    std::const_pointer_cast<BaseCosts>(row)->m_Gold = c.gold;
    std::const_pointer_cast<BaseCosts>(row)->m_Cash = c.cash;
    Data::m_Cash = 10;
    Own(7, 1101);
    Enter();
    ASSERT_NE(Scene(), nullptr);
    EXPECT_EQ(Text("Canvas/Panel/Headline/Text"), "Storage");
    EXPECT_EQ(Text("Canvas/Panel/StorageInfoControl/Slots/Value"), "1 / 20");
    ASSERT_TRUE(driver.Tap(std::string(kGrid) + "StorageItem:1101")) << driver.Dump();
    EXPECT_EQ(Scene()->m_ItemInfoControl->m_Id, 7);
    ASSERT_TRUE(driver.ScrollTo(std::string(kGrid) + "StorageItemPlus"));
    ASSERT_TRUE(driver.Tap(std::string(kGrid) + "StorageItemPlus"));
    ASSERT_TRUE(ApprovalPanel::Instance);
    platform::GameObject* prices = platform::FindObject("Canvas/ApprovalPanel/Panel/Button/CurrencyList");
    ASSERT_EQ(prices->ChildCount(), 1u);
    EXPECT_EQ(prices->Child(0)->Find<platform::Text>("Amount")->GetText(), c.amount);
    EXPECT_EQ(ApprovalPanel::Instance->m_IsRequiredAvailable, c.payable);
    // The unpayable case ends here, with the dialog open and nothing bought.
    if (!c.payable) continue;

    // The new slot count comes from the reply's item_slot, which the wait below looks for in
    // Data::m_ItemSlot.
    server.SetJson("item_slot.php", R"({"rc": 1, "User": {"item_slot": 21}})");
    const size_t before = Sent("item_slot.php").size();
    ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
    ASSERT_TRUE(RunUntil([&] { return Data::m_ItemSlot == 21; }));
    driver.Step();
    const auto sent = Sent("item_slot.php");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().fields.at(0), (std::pair<std::string, std::string>{"id", "21"}));
    // The purchase redraws the scene, so the card that showed item 7 is empty again.
    EXPECT_EQ(Scene()->m_ItemInfoControl->m_Id, 0);
    EXPECT_EQ(Text("Canvas/Panel/StorageInfoControl/Slots/Value"), "1 / 21");
    // Put back for the next pass, which again expects "1 / 20" and a price for slot 21.
    Data::m_ItemSlot = 20;
  }
}

// With 20 slots held, only a row for exactly 21 counts: neither the row below nor the one above
// stands in for it, and no dialog opens.
TEST_F(StorageSceneTest, WithoutAPriceRowThePlusTapOffersNothing) {
  AddCosts(BaseCosts::STORAGE_SLOT, 20, 1);
  AddCosts(BaseCosts::STORAGE_SLOT, 22, 1);  // no row for slot 21
  Enter();
  Scene()->ClickPlus();
  driver.Step();
  EXPECT_FALSE(ApprovalPanel::Instance);
}

TEST_F(StorageSceneTest, APotionIsDrunkAndTheSceneRedrawn) {
  // Two potions under one id take a single slot, so with item 6 the count below is 2 and not 3.
  Own(5, 1306, 2);
  Own(6, 1100);
  Enter();
  EXPECT_EQ(Text("Canvas/Panel/StorageInfoControl/Slots/Value"), "2 / 20");
  ASSERT_TRUE(driver.Tap(std::string(kGrid) + "StorageItem:1306"));
  // A base_id of 0 in the reply takes item 5 out of the player's items, which is why the count
  // falls to "1 / 20".
  server.SetJson("potion_start.php", R"({"rc": 1, "aItem": [{"id": 5, "base_id": 0}]})");
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "Button"));
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(MessagePanel::Instance); }));
  const auto sent = Sent("potion_start.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].fields.at(0), (std::pair<std::string, std::string>{"id", "5"}));
  EXPECT_EQ(Text("Canvas/MessagePanel/Panel/Content"), "Potion used");
  EXPECT_EQ(Scene()->m_ItemInfoControl->m_Id, 0);
  EXPECT_EQ(Text("Canvas/Panel/StorageInfoControl/Slots/Value"), "1 / 20");

  // A refused potion changes nothing on the scene.
  MessagePanel::Destroy();
  // The item goes straight into the data, so the grid and the card have to be brought up to date
  // by hand.
  Own(8, 1306, 1);
  Scene()->m_StorageControl->Refresh();
  Scene()->m_ItemInfoControl->SetItem(int64_t{8});
  server.SetJson("potion_start.php", R"({"rc": 0, "error": "Response.Refused"})");
  Scene()->ClickItemButton(8);
  // The second request counts the accepted one from above. The wait ends once it is sent; the half
  // second after it gives the refusal time to arrive and take effect.
  ASSERT_TRUE(RunUntil([&] { return Sent("potion_start.php").size() == 2; }));
  RunFor(0.5);
  EXPECT_EQ(Scene()->m_ItemInfoControl->m_Id, 8);
  // Items 6 and 8 are both held by now, so a redraw would show "2 / 20"; the old figure proves
  // that none took place.
  EXPECT_EQ(Text("Canvas/Panel/StorageInfoControl/Slots/Value"), "1 / 20");
}

// Both items are defined with the same type, so only the base id decides: 1100 is still refused
// and 1101 is the first to open the dialog.
TEST_F(StorageSceneTest, OnlyItemsAbove1100OpenTheResetDialog) {
  Own(1, 1100);
  Own(2, 1101);
  Enter();
  Scene()->ClickItemButton(1);
  driver.Step();
  EXPECT_FALSE(ItemResetPanel::Instance);
  Scene()->ClickItemButton(2);
  driver.Step();
  ASSERT_TRUE(ItemResetPanel::Instance);
  EXPECT_EQ(ItemResetPanel::Instance->m_DataItem->m_Id, 2);
}

TEST_F(StorageSceneTest, ResetWithoutTicketsIsRedAndDisabled) {
  Own(2, 1101);
  Enter();
  Scene()->ClickItemButton(2);
  driver.Step();
  EXPECT_EQ(Text(std::string(kReset) + "Tickets/Amount"), "0");
  auto* price = platform::FindObject(std::string(kReset) + "Button/TicketAmount")->GetComponent<platform::Text>();
  EXPECT_EQ(price->color, (platform::Color{191 / 255.0f, 0, 0, 1}));
  EXPECT_FALSE(platform::FindObject(std::string(kReset) + "Button")->GetComponent<platform::Button>()->interactable);
  // The tap's result is ignored on purpose: what matters is that no request has gone out half a
  // second later and the dialog is still open.
  driver.Tap(std::string(kReset) + "Button");
  RunFor(0.5);
  EXPECT_TRUE(Sent("item_reset.php").empty());
  EXPECT_TRUE(ItemResetPanel::Instance);
}

TEST_F(StorageSceneTest, AResetIsSentAndTheDialogClosesWhateverTheAnswer) {
  // Base item 15 is the ticket a reset uses; owning two of them gives the "2" read from the dialog
  // below.
  Define(15, 0);
  Own(9, 15, 2);
  auto item = Own(2, 1101);
  item->m_Quality = 3;
  Enter();
  Scene()->m_ItemInfoControl->SetItem(int64_t{2});
  Scene()->ClickItemButton(2);
  driver.Step();
  EXPECT_EQ(Text(std::string(kReset) + "Tickets/Amount"), "2");
  for (const char* answer : {R"({"rc": 0, "error": "Response.Refused"})", R"({"rc": 1, "aItem": [{"id": 2, "base_id": 1101, "quality": 0}]})"}) {
    SCOPED_TRACE(answer);
    // The refusal in the first pass has closed the dialog, so the second pass opens it again for
    // the same item.
    if (!ItemResetPanel::Instance) Scene()->ClickItemButton(2);
    driver.Step();
    server.SetJson("item_reset.php", answer);
    const size_t before = Sent("item_reset.php").size();
    ASSERT_TRUE(driver.Tap(std::string(kReset) + "Button"));
    ASSERT_TRUE(RunUntil([&] { return !static_cast<bool>(ItemResetPanel::Instance); }));
    const auto sent = Sent("item_reset.php");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().fields.at(0), (std::pair<std::string, std::string>{"id", "2"}));
    MessagePanel::Destroy();
    driver.Step();
  }
  EXPECT_EQ(Data::m_Item.at(2)->m_Quality, 0);  // updated in place, and the card redrawn with it
  EXPECT_EQ(Scene()->m_ItemInfoControl->GetItem()->m_Quality, 0);
}

}  // namespace
