/*
 * Checks that the item views' templates hold the parts their code looks up, then runs a grid and a
 * card as one screen against a scripted server. A tap in the grid passes an id to the card, the
 * card's button sends that id to the server, and the answer has changed the item table by the time
 * the callback refreshes the grid and clears the card. Owned records and icon sources are set
 * before the screen is built.
 */
#include <gmock/gmock.h>

#include <vector>

#include "items/item_type.h"
#include "net/request_factory.h"
#include "platform/engine/sprite.h"
#include "tests/items/items_fixture.h"

namespace {

using ::testing::ElementsAre;

// The templates the item views are made from carry the children their code reads.
TEST_F(ItemsTest, EachItemViewTemplateCarriesThePartsItsCodeReads) {
  struct Case {
    const char* path;
    std::vector<const char*> parts;
  };
  const std::vector<Case> cases = {
      {"prefab/StorageControl",
       {"ButtonMode1", "ButtonMode1/Text", "ButtonMode2", "ButtonMode2/Text", "Control/Area/Scrollable/Rect/Content"}},
      {"prefab/StorageElement", {"Icon", "Background", "Amount", "Sold", "Sold/Text"}},
      {"prefab/ItemInfoControl",
       {"Item/Background", "Item/Icon", "Name", "Type", "Level", "Stats", "Masterpiece", "ButtonSet", "Attributes",
        "Attribute0", "Attribute1", "Attribute2", "Attribute3", "Info1", "Info2", "Info3", "Info4", "Button",
        "Button/Text", "Rating", "Rating/Label/Value"}},
      {"prefab/SetPanel",
       {"Panel/Headline/Text", "Panel/SetControl", "Panel/SetControl/Name", "Panel/SetControl/List/Scrollable/Rect/Content",
        "Panel/BonusControl", "Panel/PanelClose"}},
      {"prefab/SetElement", {"Icon", "Name"}},
      {"prefab/LootPanel",
       {"Panel/Headline/Text", "Panel/HeadlineLoot/Text", "Panel/Text", "Panel/LootControl", "Panel/LootControl/List",
        "Panel/PanelClose"}},
      {"prefab/LootElement", {"Background", "Icon", "Amount"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    platform::GameObject* copy = platform::Instantiate(c.path, platform::FindObject("Canvas"));
    ASSERT_NE(copy, nullptr);
    // Paths are relative to the copy's root. A missing part is reported by name and the loop goes
    // on, so one run lists the gaps of a whole template.
    for (const char* part : c.parts) EXPECT_NE(copy->TryFind(part), nullptr) << part;
    platform::Destroy(copy);
  }
  // Runs a frame after the copies are made and destroyed; neither may have logged an error or a
  // warning by then.
  driver.Step();
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);

  // A cell takes taps on its own image and button.
  auto cell = platform::LoadTemplate("prefab/StorageElement");
  ASSERT_NE(cell, nullptr);
  std::vector<std::string> types;
  for (const auto& spec : cell->root.components) types.push_back(spec.type);
  // ElementsAre wants exactly these two components on the root, in this order.
  EXPECT_THAT(types, ElementsAre("Image", "Button"));
}

// A screen that offers a choice of items: the grid tells the card what was tapped, the card's
// button sends the action, and after the answer the screen refreshes the grid and empties the card.
class ItemPick : public platform::Component {
 public:
  platform::Ref<StorageControl> grid;
  platform::Ref<ItemInfoControl> card;
  // Counts refusals as well as successes, so a test can wait for an answer of either kind.
  int answers = 0;

  void Place() {
    grid = platform::Instantiate("prefab/StorageControl", Object())->GetComponent<StorageControl>();
    card = platform::Instantiate("prefab/ItemInfoControl", Object())->GetComponent<ItemInfoControl>();
    card->Object()->SetRect({40, 1250, 1000, 640});
    grid->Initialize(StorageControl::PANEL_STORAGE);
    card->Initialize(ItemInfoControl::PANEL_STORAGE);
    ItemInfoControl* c = card.Get();
    // The one path from grid to card. Tapping a chosen cell again hides the card through this same
    // call, as SetItem with 0 does.
    grid->AddExternalNotification(platform::Bind(c, [c](int64_t id) { c->SetItem(id); }));
    card->AddExternalNotification(platform::Bind(this, [this](int64_t id) {
      RequestFactory::PotionStart(platform::Bind(this, &ItemPick::OnPotion), id);
    }));
  }
  // The item table already holds the answer here, so Refresh drops the used-up cell and its
  // selection. On a refusal neither view is touched and the choice stays.
  void OnPotion(bool ok) {
    ++answers;
    if (!ok) return;
    grid->Refresh();
    card->Clear();
  }
};

TEST_F(ItemsTest, AGridAndACardWorkTogetherAcrossAServerAction) {
  Language::Add("BaseItem:1306", "Potion");
  Language::Add("BaseItem:501", "Sword");
  Define(1306, ItemType::POTION)->m_Icon = "potion1";
  Define(501, ItemType::MELEE_1H)->m_Icon = "sword9";  // not in the bundle
  // The item icon bundle, open, holding one icon.
  assets::SetLookup([](AssetSource source, std::string_view name) {
    return source == AssetSource::ItemBundle && name == "potion1";
  });
  // The lookup above and this source must agree on potion1. The sword's icon is in neither, so its
  // cell falls back to the question mark.
  platform::sprites::SetSource("item", [](std::string_view name) -> std::shared_ptr<const platform::Sprite> {
    if (name != "potion1") return nullptr;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->path = "item/potion1";
    return sprite;
  });
  Own(5, 1306, 2);
  Own(6, 501);
  Data::m_ItemSlot = 15;
  auto* screen = platform::GameObject::Create("ItemPick", platform::FindObject("Canvas"))->AddComponent<ItemPick>();
  screen->Place();
  driver.Step();
  const std::string content = "Canvas/ItemPick/StorageControl/Control/Area/Scrollable/Rect/Content/";
  const std::string card = "Canvas/ItemPick/ItemInfoControl/";
  auto cardShown = [&] { return screen->card->GetComponent<platform::CanvasGroup>()->alpha == 1; };

  EXPECT_FALSE(cardShown());
  // Cells are named by base id, not by record id: this one stands for record 6.
  ASSERT_TRUE(driver.Tap(content + "StorageItem:501"));
  EXPECT_TRUE(cardShown());
  EXPECT_EQ(driver.TextOf(card + "Name"), "1 Sword");
  EXPECT_FALSE(platform::FindObject(card + "Button")->ActiveSelf());  // nothing to do with a sword here
  ASSERT_TRUE(driver.Tap(content + "StorageItem:501"));  // again: the selection clears and so does the card
  EXPECT_FALSE(cardShown());

  auto sprite = [](const std::string& path) {
    return platform::FindObject(path)->GetComponent<platform::Image>()->sprite->path;
  };
  EXPECT_EQ(sprite(content + "StorageItem:1306/Icon"), "item/potion1");
  EXPECT_EQ(sprite(content + "StorageItem:501/Icon"), "symbol/question");
  ASSERT_TRUE(driver.Tap(content + "StorageItem:1306"));
  EXPECT_EQ(driver.TextOf(card + "Name"), "2 Potion");
  EXPECT_EQ(sprite(card + "Item/Icon"), "item/potion1");
  // A base_id of 0 in the answer takes record 5 out of the table.
  server.SetJson("potion_start.php", R"({"rc": 1, "aItem": [{"id": 5, "base_id": 0}]})");
  ASSERT_TRUE(driver.Tap(card + "Button"));
  // The tap just sends the request, so the test runs frames until the callback has counted the
  // answer.
  ASSERT_TRUE(RunUntil([&] { return screen->answers == 1; }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].page, "potion_start.php");
  // The record id 5 goes out, not the base id 1306.
  EXPECT_EQ(requests[0].fields.at(0), (std::pair<std::string, std::string>{"id", "5"}));

  EXPECT_FALSE(Data::m_Item.count(5));
  EXPECT_FALSE(cardShown());
  EXPECT_EQ(screen->card->GetItem(), nullptr);
  EXPECT_EQ(screen->grid->m_SelectedItem, 0);
  EXPECT_FALSE(screen->grid->Contains(5));
  // The grid no longer counts the item at this point, but the cell's object is looked up after one
  // more frame, when its destruction has taken effect.
  driver.Step();
  EXPECT_EQ(platform::FindObject(content + "StorageItem:1306"), nullptr);
  EXPECT_NE(platform::FindObject(content + "StorageItem:501"), nullptr);
}

}  // namespace
