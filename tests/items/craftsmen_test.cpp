/*
 * Checks the craftsmen scene and its dialogs: the states of the cards, recipe amounts and times,
 * skill prices, the result of a task and the top bar. Tests fill the static tables of Base and
 * Data through the fixture's helpers, open a scene or a single dialog, and then read texts and
 * components back by their object path. Some call a handler directly, so that no game time passes;
 * others tap through the driver and let scripted JSON answers change the data. Deadlines are
 * absolute times of the platform clock, so the order of setting a task and stepping a frame
 * decides what a countdown shows.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <string>

#include "heroes/buff_list.h"
#include "items/artisan_controller.h"
#include "items/artisan_info_panel.h"
#include "items/item_done_panel.h"
#include "items/recipe_panel.h"
#include "platform/engine/clock.h"
#include "platform/ui/shadow.h"
#include "shell/approval_panel.h"
#include "shell/effects.h"
#include "shell/top_menu.h"
#include "state/config.h"
#include "state/data_player.h"
#include "state/my_scene_manager.h"
#include "tests/items/items_fixture.h"

namespace {

using namespace std::chrono_literals;

// Ends before the number, unlike a full card path: the base id of the craftsman is appended, not
// the id of his record.
constexpr const char* kCard = "Canvas/Panel/List/Craftsman:";
constexpr const char* kRecipe = "Canvas/RecipePanel/Panel/";
constexpr const char* kCrafting = "Canvas/RecipePanel/Panel/CraftingControl/";
constexpr const char* kSkills = "Canvas/ArtisanInfoPanel/Panel/";
constexpr const char* kPrices = "Canvas/ApprovalPanel/Panel/Button/CurrencyList";

// Gives each test a level-5 player, plain texts and short ways to fill the tables and to read what
// is drawn.
class CraftsmenTest : public ItemsTest {
 protected:
  void SetUp() override {
    // Each key is its own text, so the tests tell the states of a card apart by key. The entries
    // with {0} below keep a placeholder because the inserted number is part of what is checked.
    for (const char* key : {"Craftsmen.ButtonCreate", "Craftsmen.Accelerate", "Craftsmen.Duration.Ready",
                            "Craftsmen.ButtonActivate", "Craftsmen.ButtonHire", "Craftsmen.Tool"})
      Language::Add(key, key);
    Language::Add("Craftsmen.InfoRequired", "Level {0} needed");
    Language::Add("Craftsmen.InfoLevel", "Level {0}");
    Language::Add("All.Level", "Lv {0}");
    Language::Add("BaseItem:201", "Iron Sword");
    // Level 5 lies between the activation levels used below: 2 is reached and 10 is not.
    Data::m_Level = 5;
    Config::m_TutorialDone = 1;  // no tutorial overlay over the scene
  }

  // Stores the record under its id and replaces one that is already there. The returned pointer
  // shares the stored record, so changes made through it reach the game, but a pointer from an
  // earlier call with the same id no longer does.
  static std::shared_ptr<DataCraftsman> Hire(int32_t id, int32_t baseId, int32_t level = 1) {
    auto c = std::make_shared<DataCraftsman>();
    c->m_Id = id;
    c->m_BaseId = baseId;
    c->m_Level = level;
    Data::m_Craftsman[id] = c;
    return c;
  }
  // Turns the time left into an absolute deadline. A negative value gives a task that has already
  // ended. Where the exact remainder matters, call this after EnterScene, because entering steps a
  // frame and uses up some of the time.
  static void Work(DataCraftsman& c, int32_t taskBaseId, std::chrono::milliseconds left, int32_t amount = 1) {
    c.m_TaskBaseId = taskBaseId;
    c.m_TaskAmount = amount;
    c.m_TaskTimestamp = platform::clock::Now() + left;
  }
  // Adds the price row that makes a craftsman activatable from the given player level on.
  static void AddActivation(int32_t baseId, int32_t level, int32_t gold, int32_t cash) {
    auto costs = std::make_shared<BaseCosts>();
    costs->m_EntityId = BaseCosts::CRAFTSMAN;
    costs->m_Value = baseId;
    costs->m_Level = level;
    costs->m_Gold = gold;
    costs->m_Cash = cash;
    // The key is the size plus one, so successive calls get 1, 2 and so on and do not overwrite
    // each other as long as the keys have no gaps.
    Base::m_Costs.Set(static_cast<int32_t>(Base::m_Costs.Size()) + 1, costs);
  }
  // Builds a recipe from pairs of item and amount needed and stores it under its id. The list must
  // not be longer than the record's material slots; slots after its end keep their defaults.
  static std::shared_ptr<BaseRecipe> Recipe(int32_t id, int32_t craftsman, int32_t duration,
                                            std::initializer_list<std::pair<int32_t, int32_t>> materials, int32_t amount = 1) {
    auto r = std::make_shared<BaseRecipe>();
    r->m_Id = id;
    r->m_Craftsman = craftsman;
    r->m_Duration = duration;
    r->m_Amount = amount;
    size_t slot = 0;
    for (auto [item, need] : materials) {
      r->m_RequiredItemId[slot] = item;
      // The slot moves on only here, so the item and its amount share one index.
      r->m_RequiredItemAmount[slot++] = need;
    }
    Base::m_Recipe.Set(id, r);
    return r;
  }

  void EnterScene() {
    MySceneManager::LoadScene(MySceneManager::SCENE_CRAFTSMEN);
    driver.Step();
  }
  std::string Card(int baseId, const std::string& part) const { return Text(kCard + std::to_string(baseId) + "/" + part); }
  // Expects the card and its button to exist; a wrong base id ends in a null pointer and not in a
  // failed check.
  bool CardButtonOn(int baseId) const {
    auto* b = platform::FindObject(kCard + std::to_string(baseId) + "/Button")->GetComponent<platform::Button>();
    return b->interactable;
  }
  // The price texts of the open approval dialog, in order.
  std::vector<std::string> Prices() const {
    std::vector<std::string> prices;
    platform::GameObject* list = platform::FindObject(kPrices);
    // Without an open dialog the list is null and the result empty. Rows already marked as
    // destroyed can still be among the children after the prices were drawn again, so they are
    // passed over.
    for (size_t i = 0; list && i < list->ChildCount(); ++i)
      if (!list->Child(i)->IsDestroyed()) prices.push_back(list->Child(i)->Find<platform::Text>("Amount")->GetText());
    return prices;
  }
  // Waits until the request has gone out. Its answer may not have been applied yet, so a test that
  // reads Data must wait for the change itself.
  bool WaitForPage(const std::string& page) {
    return RunUntil([&] {
      for (const auto& r : server.Requests())
        if (r.page == page) return true;
      return false;
    });
  }
  std::string Field(const std::string& page, const std::string& name) const {
    for (const auto& r : server.Requests())
      if (r.page == page)
        for (const auto& [k, v] : r.fields)
          if (k == name) return v;
    return "<none>";
  }
};

TEST_F(CraftsmenTest, TheSceneShowsSixCardsInTheirStates) {
  Define(201, 2, 1);
  Own(1, 11, 3);  // tickets
  Hire(10, 1);                              // idle
  Hire(11, 2);                              // working, see below
  AddActivation(3, 10, 100, 0);             // locked below level 10
  AddActivation(4, 2, 100, 0);              // activatable
  Hire(12, 6);                              // the stable master
  EnterScene();
  // The task starts only now because the frame run by EnterScene would already have taken the text
  // below 30:00:00.
  Work(*Data::m_Craftsman[11], 201, 30h);
  ArtisanController::Instance->Refresh();  // within the frame: 30 hours left to the second
  EXPECT_EQ(Text("Canvas/Panel/Tickets/Amount"), "3");
  EXPECT_EQ(Card(1, "Button/Text"), "Craftsmen.ButtonCreate");
  EXPECT_FALSE(Active(std::string(kCard) + "1/Duration"));
  EXPECT_EQ(Card(2, "Button/Text"), "Craftsmen.Accelerate");
  EXPECT_EQ(Card(2, "Duration/Text"), "30:00:00");
  // The player is level 5, so the level-10 price row locks this card, while card 4 with level 2
  // can be tapped.
  EXPECT_EQ(Card(3, "Button/Text"), "Level 10 needed");
  EXPECT_FALSE(CardButtonOn(3));
  EXPECT_EQ(Card(4, "Button/Text"), "Craftsmen.ButtonActivate");
  EXPECT_TRUE(CardButtonOn(4));
  EXPECT_EQ(Card(6, "Button/Text"), "Craftsmen.ButtonHire");
  // The stable master differs from the other craftsmen in two ways: he hires where they create,
  // and he has no tool button.
  EXPECT_FALSE(Active(std::string(kCard) + "6/ButtonTool"));
  EXPECT_TRUE(Active(std::string(kCard) + "1/ButtonTool"));

  // The countdown runs every frame and the card turns ready by itself.
  Data::m_Craftsman[11]->m_TaskTimestamp = platform::clock::Now() + 2s;
  RunFor(1.0);
  EXPECT_EQ(Card(2, "Duration/Text"), "00:00:01");
  // Together with the second before, 2.5 seconds have now passed of a task of two, and nothing but
  // the frames has refreshed the card.
  RunFor(1.5);
  EXPECT_EQ(Card(2, "Button/Text"), "Craftsmen.Duration.Ready");
  EXPECT_FALSE(Active(std::string(kCard) + "2/Duration"));
}

TEST_F(CraftsmenTest, ALockedCardWithoutActivationPriceStaysLockedAndIgnoresTaps) {
  EnterScene();
  // There is neither a craftsman nor a price row for base id 5. The text is the same as on a card
  // that can be activated, so only the button's state tells them apart.
  EXPECT_EQ(Card(5, "Button/Text"), "Craftsmen.ButtonActivate");
  EXPECT_FALSE(driver.Tap(std::string(kCard) + "5/Button"));
  driver.Step();
  EXPECT_FALSE(ApprovalPanel::Instance);
}

TEST_F(CraftsmenTest, SpeedUpCostsOneTicketPerStarted240Seconds) {
  struct Case {
    std::chrono::milliseconds left;
    const char* tickets;
  };
  // The milliseconds are dropped before the division is rounded up: 240.9 s counts as 240 and
  // costs one ticket, while 241 s starts a second block and costs two.
  for (const Case& c : {Case{240s, "1"}, Case{240900ms, "1"}, Case{241s, "2"}}) {
    SCOPED_TRACE(c.left.count());
    // Five tickets cover every case. A price that cannot be paid is wrapped in a colour tag and
    // would not match the bare number.
    Own(1, 11, 5);
    auto artisan = Hire(10, 1);
    EnterScene();
    Work(*artisan, 201, c.left);
    // Tapped within the frame, so no game time passes before the count.
    platform::FindObject(std::string(kCard) + "1")->GetComponent<ArtisanElement>()->OnButtonClick(false);
    ASSERT_TRUE(ApprovalPanel::Instance);
    EXPECT_THAT(Prices(), ::testing::ElementsAre(c.tickets));
  }
}

TEST_F(CraftsmenTest, AnEndedTaskIsCollectedWithoutTicketsAndTheResultShowsTheItem) {
  Define(201, 2, 1);
  Language::Add("ItemDonePanel.Mailbox", "Sent to your mailbox");
  // The task ended a second ago, so the tap collects it at once and asks for no approval.
  Work(*Hire(10, 1), 201, -1s);
  server.SetJson("task_done.php",
                 R"({"rc": 1, "aCraftsman": [{"id": 10, "base_id": 1, "level": 2, "exp": 450, "task_base_id": 0}],)"
                 R"( "ResultTask": {"id": 10, "gain_exp": 80, "gain_lvl": 1, "mailbox": 1, "item": {"id": 5, "base_id": 201, "amount": 1}}})");
  // The row belongs to level 2, the level after the gain: 450 of 1000 experience gives the 45% and
  // the filler of 0.45 checked below.
  auto level = std::make_shared<BaseLevel>();
  level->m_ExpCraftsman = 1000;
  Base::m_Level.Set(2, level);
  EnterScene();
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "1/Button"));
  EXPECT_FALSE(ApprovalPanel::Instance);
  ASSERT_TRUE(RunUntil([] { return ItemDonePanel::Instance && ItemDonePanel::Instance->Object(); }));
  driver.Step();
  EXPECT_EQ(Field("task_done.php", "id"), "10");
  EXPECT_EQ(Field("task_done.php", "tickets"), "0");
  const std::string done = "Canvas/ItemDonePanel/Panel/";
  EXPECT_EQ(Text(done + "InfoControl/Stats/Level"), "Lv 2");
  EXPECT_EQ(Text(done + "InfoControl/Stats/Exp/Progress"), "45%");
  EXPECT_FLOAT_EQ(platform::FindObject(done + "InfoControl/Stats/Exp/Filler")->GetComponent<platform::Image>()->FillAmount(), 0.45f);
  EXPECT_EQ(Text(done + "InfoControl/ExpGain"), "+80");
  EXPECT_TRUE(Active(done + "InfoControl/IconBorder/LevelGain"));
  EXPECT_TRUE(platform::FindObject(done + "Mailbox")->GetComponent<platform::Text>()->Enabled());
  EXPECT_THAT(Text(done + "ItemInfoControl/Name"), ::testing::HasSubstr("Iron Sword"));
  EXPECT_EQ(Card(1, "Button/Text"), "Craftsmen.ButtonCreate");
}

// A ready card's button pulses towards a warm tint; collecting stops the pulse and gives the
// button back the colour it had.
TEST_F(CraftsmenTest, AReadyCardPulsesUntilCollectedAndGetsItsColourBack) {
  Define(201, 2, 1);
  Work(*Hire(10, 1), 201, -1s);
  server.SetJson("task_done.php",
                 R"({"rc": 1, "aCraftsman": [{"id": 10, "base_id": 1, "level": 1, "exp": 0, "task_base_id": 0}],)"
                 R"( "ResultTask": {"id": 10, "gain_exp": 10, "item": {"id": 5, "base_id": 201, "amount": 1}}})");
  EnterScene();
  const std::string path = std::string(kCard) + "1/Button";
  // The pointer is used again after collecting, so the test also requires that the card keeps its
  // button object and does not build a new one.
  platform::GameObject* button = platform::FindObject(path);
  const platform::Color before = button->GetComponent<platform::Image>()->color;
  ASSERT_NE(button->GetComponent<EffectPulseImage>(), nullptr);
  RunFor(0.5);  // half way through a period
  const platform::Color pulsing = button->GetComponent<platform::Image>()->color;
  EXPECT_NE(pulsing, before);

  ASSERT_TRUE(driver.Tap(path));
  ASSERT_TRUE(RunUntil([] { return ItemDonePanel::Instance && ItemDonePanel::Instance->Object(); }));
  driver.Step();
  driver.Step();
  EXPECT_EQ(button->GetComponent<EffectPulseImage>(), nullptr);
  // Stopping in the middle of a period must not leave the tint behind, so the colour is compared
  // with the one read before the pulse had run.
  EXPECT_EQ(button->GetComponent<platform::Image>()->color, before);
  EXPECT_EQ(Card(1, "Button/Text"), "Craftsmen.ButtonCreate");
}

TEST_F(CraftsmenTest, TheResultDialogHidesWhatDidNotHappen) {
  Hire(10, 1, 3);  // level 3 has no row in the level table: 1000 experience
  Data::m_Craftsman[10]->m_Exp = 250;
  // The result is filled in by hand and no server is asked. It names only the craftsman, with no
  // level gain and no mailbox, so both hints must stay hidden.
  Data::m_ResultTask->m_Id = 10;
  ASSERT_NE(ItemDonePanel::Show(), nullptr);
  driver.Step();
  const std::string done = "Canvas/ItemDonePanel/Panel/";
  // Without a row for level 3 the dialog falls back to 1000 experience, and 250 of that is 25%.
  EXPECT_EQ(Text(done + "InfoControl/Stats/Exp/Progress"), "25%");
  EXPECT_FALSE(Active(done + "InfoControl/IconBorder/LevelGain"));
  EXPECT_FALSE(platform::FindObject(done + "Mailbox")->GetComponent<platform::Text>()->Enabled());
}

TEST_F(CraftsmenTest, MaximumAmountFollowsTheScarcestMaterial) {
  struct Case {
    int32_t held, per;
    int32_t max;
  };
  // The maximum is held / per rounded down and capped at 50: 7 / 3 gives 2, and 1200 / 3 gives 400
  // and so 50. A material of which none is needed sets no limit and must not be divided by, so 5 /
  // 0 gives 50 too.
  for (const Case& c : {Case{7, 3, 2}, Case{1200, 3, 50}, Case{0, 3, 0}, Case{5, 0, 50}}) {
    SCOPED_TRACE(std::to_string(c.held) + "/" + std::to_string(c.per));
    // The tables outlast a pass of the loop; without this the case with nothing held would still
    // find the pieces of the case before.
    Data::m_Item.clear();
    if (c.held > 0) Own(1, 101, c.held);
    Recipe(201, 1, 60, {{101, c.per}});
    Hire(10, 1);
    ASSERT_NE(RecipePanel::Show(10), nullptr);
    driver.Step();
    RecipePanel::Instance->SetRecipe(201);
    EXPECT_EQ(RecipePanel::Instance->m_MaxCraftable, c.max);
  }
}

TEST_F(CraftsmenTest, TheAmountStepsStayBetweenOneAndTheMaximum) {
  // 150 pieces at three each allow exactly 50 crafts, so the material and the cap give the same
  // maximum.
  Own(1, 101, 150);
  Recipe(201, 1, 100, {{101, 3}});
  Hire(10, 1)->m_Speed = 10;
  ASSERT_NE(RecipePanel::Show(10), nullptr);
  driver.Step();
  RecipePanel& panel = *RecipePanel::Instance.Get();
  panel.SetRecipe(201);
  const auto createShadow = [] {
    return platform::FindObject(std::string(kCrafting) + "Button")->GetComponent<platform::Shadow>()->Enabled();
  };
  EXPECT_TRUE(createShadow());  // the create button stands out while it works
  // From 1 this would lead to -9, and the amount stays at 1. Below, 45 + 10 stops at 50 in the
  // same way.
  panel.ButtonAmountNavOnClick(-10);
  EXPECT_EQ(panel.m_Amount, 1);
  panel.m_Amount = 45;
  panel.ButtonAmountNavOnClick(10);
  EXPECT_EQ(panel.m_Amount, 50);
  panel.m_Amount = 2;
  panel.ButtonAmountNavOnClick(1);
  driver.Step();  // the rows drawn before have gone
  // Speed 10 brings the 100 seconds down to 98 for each craft, and 3 * 98 = 294 seconds is 4:54.
  EXPECT_EQ(Text(std::string(kCrafting) + "Duration"), "00:04:54");  // 3 crafts of ceil(98.0) s
  EXPECT_EQ(Text(std::string(kCrafting) + "Amount"), "3");
  // The left number is the need for the whole amount, 3 * 3, and the right one is what is held;
  // green means there is enough.
  EXPECT_EQ(Text(std::string(kCrafting) + "List/RecipeElement/Amount"), "<color=#008000>9</color> / 150");

  // A material short: nothing can be made, the amount stays 1 and every step is off.
  Data::m_Item[1]->m_Amount = 2;
  // The maximum is worked out when a recipe is set, so it has to be set again after the stock has
  // changed. Two pieces held against three needed give 0.
  panel.SetRecipe(201);
  panel.ButtonAmountNavOnClick(1);
  driver.Step();
  EXPECT_EQ(panel.m_Amount, 1);
  for (const char* b : {"AmountMinus10", "AmountMinus", "AmountPlus", "AmountPlus10"})
    EXPECT_FALSE(platform::FindObject(std::string(kCrafting) + b)->GetComponent<platform::Button>()->interactable) << b;
  EXPECT_FALSE(platform::FindObject(std::string(kCrafting) + "Button")->GetComponent<platform::Button>()->interactable);
  EXPECT_FALSE(createShadow());
  // With the amount held at 1 the row still shows the need of one craft, in red because only two
  // are there.
  EXPECT_EQ(Text(std::string(kCrafting) + "List/RecipeElement/Amount"), "<color=#bf0000>3</color> / 2");
}

TEST_F(CraftsmenTest, HoldingAMaterialRowShowsItsCardUntilReleased) {
  Language::Add("BaseItem:101", "Iron Ore");
  Define(101, 1, 1);
  Own(1, 101, 2);
  Recipe(201, 1, 60, {{101, 3}});
  Hire(10, 1);
  ASSERT_NE(RecipePanel::Show(10), nullptr);
  driver.Step();
  RecipePanel::Instance->SetRecipe(201);
  driver.Step();
  auto* row = platform::FindObject(std::string(kCrafting) + "List/RecipeElement")->GetComponent<RecipeElement>();
  // The press and the release are called one by one, so that a frame can be drawn while the row is
  // held; a driver tap does both at once.
  row->ShowItemDetails();
  driver.Step();
  EXPECT_THAT(Text("Canvas/RecipeTooltip/ItemInfoControl/Name"), ::testing::HasSubstr("Iron Ore"));
  // The row keeps the amount needed, 3, not the 2 pieces held.
  EXPECT_EQ(row->m_Amount, 3);
  row->HideItemDetails();
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/RecipeTooltip"), nullptr);
  // A tap is a press and a release: nothing stays behind.
  driver.Tap(std::string(kCrafting) + "List/RecipeElement");
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/RecipeTooltip"), nullptr);
}

TEST_F(CraftsmenTest, TheProductShowsItsStatRangeAndRandomAttributes) {
  Language::Add("RecipePanel.Crafting.Damage", "Damage {0} - {1}");
  Language::Add("RecipePanel.Crafting.RandomAttribute", "one attribute");
  Language::Add("RecipePanel.Crafting.RandomAttributes", "{0} attributes");
  // No materials and an amount of 0 make this a recipe for a single piece, which is what hides the
  // amount controls checked at the end.
  Recipe(201, 1, 60, {}, 0);
  auto item = Define(201, 2, 1);
  item->m_Damage = 37;
  Hire(10, 1);
  ASSERT_NE(RecipePanel::Show(10), nullptr);
  driver.Step();
  // The count is the quality plus one, but no more than four: 0 gives one, 3 gives four and 4
  // still gives four. A count of one has a text of its own without a number.
  for (auto [quality, text] : {std::pair{0, "one attribute"}, {1, "2 attributes"}, {3, "4 attributes"}, {4, "4 attributes"}}) {
    item->m_Quality = quality;
    RecipePanel::Instance->SetRecipe(201);
    EXPECT_EQ(Text(std::string(kCrafting) + "Attr"), text) << quality;
  }
  // The limits match 80% and 120% of 37, which are 29.6 and 44.4, with the fraction cut off.
  EXPECT_EQ(Text(std::string(kCrafting) + "Stats"), "Damage 29 - 44");
  // A single piece: no amount controls, and the task goes with amount 1.
  EXPECT_FALSE(Active(std::string(kCrafting) + "AmountPlus"));
  EXPECT_FALSE(platform::FindObject(std::string(kCrafting) + "Amount")->GetComponent<platform::Text>()->Enabled());
}

TEST_F(CraftsmenTest, LevelBandsAreGatedByTheCraftsmansLevelAndKeptInTheSettings) {
  // Level 20 is the last one that keeps the second band closed and 21 the first that opens it. A
  // closed band is drawn at half strength and takes no taps.
  for (auto [level, usable] : {std::pair{20, false}, {21, true}}) {
    Hire(10, 1, level);
    ASSERT_NE(RecipePanel::Show(10), nullptr);
    driver.Step();
    auto* group = platform::FindObject(std::string(kRecipe) + "RegionControl/Region2")->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(group->interactable, usable) << level;
    EXPECT_FLOAT_EQ(group->alpha, usable ? 1.0f : 0.5f) << level;
  }
  // A stored text of another length leaves the toggles as drawn; a tap stores all six.
  Config::m_RecipeArtisan1 = "";
  ASSERT_NE(RecipePanel::Show(10), nullptr);
  driver.Step();
  // Opening the dialog must not write the setting; only the tap that follows does.
  EXPECT_EQ(Config::m_RecipeArtisan1, "");
  // The tap works because the last pass of the loop left the craftsman at level 21. It turns off
  // the second of six toggles that were on, hence the 0 in second place.
  ASSERT_TRUE(driver.Tap(std::string(kRecipe) + "RegionControl/Region2"));
  EXPECT_EQ(Config::m_RecipeArtisan1, "101111");
  Config::m_RecipeArtisan1 = "110000";
  ASSERT_NE(RecipePanel::Show(10), nullptr);
  driver.Step();
  // The toggle array counts from 0, so index 1 is Region2 and matches the second character of the
  // stored text.
  EXPECT_TRUE(RecipePanel::Instance->m_ToggleRegion[1]->IsOn());
  EXPECT_FALSE(RecipePanel::Instance->m_ToggleRegion[2]->IsOn());
}

TEST_F(CraftsmenTest, SkillPricesAndEffects) {
  auto artisan = Hire(10, 1);
  artisan->m_SkillMax = 10;
  ASSERT_NE(ArtisanInfoPanel::Show(10), nullptr);
  ArtisanInfoPanel& panel = *ArtisanInfoPanel::Instance.Get();
  // The gold is (value + 1) * 100: a skill at 0 costs 100 to raise and one at 9 costs 1000. Both
  // entries are red because the player cannot pay them.
  for (auto [value, gold] : {std::pair{0, "100"}, {9, "1.000"}}) {  // the approval writes thousands with a point
    artisan->m_Speed = value;
    // Skill 3 is the speed set in the line before, the same number as in the row "Skill3".
    panel.ButtonUpgradeOnClick(3);
    driver.Step();
    EXPECT_THAT(Prices(), ::testing::ElementsAre("<color=#bf0000>1</color>", "<color=#bf0000>" + std::string(gold) + "</color>"));
  }
  panel.ButtonMaxOnClick();
  driver.Step();
  EXPECT_THAT(Prices(), ::testing::ElementsAre("<color=#bf0000>10</color>"));

  // The chance is 3% plus a tenth of a percent per point, up to 30%. 270 points reach the cap
  // exactly, 3 + 27, and 400 add nothing. Whole values are written without a decimal.
  for (auto [masterpiece, text] : {std::pair{0, "3%"}, {3, "3.3%"}, {100, "13%"}, {270, "30%"}, {400, "30%"}}) {
    artisan->m_Masterpiece = masterpiece;
    panel.Refresh();
    EXPECT_EQ(Text(std::string(kSkills) + "Skill2/Effect"), text) << masterpiece;
  }
  artisan->m_Reputation = 0;
  panel.Refresh();
  // Without reputation there is no discount to show, so the text is hidden and does not read 0%.
  EXPECT_FALSE(Active(std::string(kSkills) + "Skill4/Effect"));
  // The discount does not grow evenly: the first 20 points give one percent each, while the next
  // 40 add only 15 percent together.
  for (auto [reputation, text] : {std::pair{10, "-10%"}, {20, "-20%"}, {60, "-35%"}, {500, "-80%"}}) {
    artisan->m_Reputation = reputation;
    panel.Refresh();
    EXPECT_EQ(Text(std::string(kSkills) + "Skill4/Effect"), text) << reputation;
  }
  // A skill at the cap cannot be raised.
  artisan->m_Speed = 10;
  panel.Refresh();
  EXPECT_EQ(Text(std::string(kSkills) + "Skill3/Value"), "10 / 10");
  EXPECT_FALSE(platform::FindObject(std::string(kSkills) + "Skill3/Button")->GetComponent<platform::Button>()->interactable);
}

TEST_F(CraftsmenTest, TheAlchemistHasNoPrecisionAndNoMasterpiece) {
  auto artisan = Hire(10, 5);
  // A cap of 10 leaves room to raise the speed, so the check of Skill3 at the end fails only if
  // the wrong rows are switched off.
  artisan->m_SkillMax = 10;
  ASSERT_NE(ArtisanInfoPanel::Show(10), nullptr);
  driver.Step();
  for (const char* row : {"Skill1", "Skill2"}) {
    auto* group = platform::FindObject(std::string(kSkills) + row)->GetComponent<platform::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(Active(std::string(kSkills) + row + "/Value"));
  }
  EXPECT_FALSE(Active(std::string(kSkills) + "Skill2/Effect"));
  EXPECT_TRUE(platform::FindObject(std::string(kSkills) + "Skill3/Button")->GetComponent<platform::Button>()->interactable);
}

TEST_F(CraftsmenTest, ARecipeIsStartedSpedUpAndCollectedAgainstTheServer) {
  Define(101, 1, 1);
  Define(201, 2, 1);
  Own(1, 101, 6);
  // One ticket is enough, because less than a minute is left when the task is sped up and each
  // started 240 seconds cost one.
  Own(2, 11, 1);
  Recipe(201, 1, 60, {{101, 3}});
  Hire(10, 1);
  // This answer carries no items, so the stock stays at six here; only the state of the craftsman
  // is followed.
  server.SetJson("task_start.php",
                 R"({"rc": 1, "aCraftsman": [{"id": 10, "base_id": 1, "level": 1, "task_base_id": 201, "task_amount": 1, "task_ts": 60}]})");
  server.SetJson("task_done.php",
                 R"({"rc": 1, "aCraftsman": [{"id": 10, "base_id": 1, "level": 1, "exp": 30, "task_base_id": 0}],)"
                 R"( "ResultTask": {"id": 10, "gain_exp": 30, "item": {"id": 5, "base_id": 201, "amount": 1}}})");
  EnterScene();
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "1/Button"));
  ASSERT_TRUE(RecipePanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.ScrollTo("Canvas/RecipePanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/StorageItem:201"));
  ASSERT_TRUE(driver.Tap("Canvas/RecipePanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/StorageItem:201"));
  EXPECT_EQ(RecipePanel::Instance->m_Id, 201);
  ASSERT_TRUE(driver.Tap(std::string(kCrafting) + "Button"));
  // The dialog closes once the start has gone through, so the request and the card can be checked
  // after this.
  ASSERT_TRUE(RunUntil([] { return !RecipePanel::Instance; }));
  EXPECT_EQ(Field("task_start.php", "id"), "201");
  EXPECT_EQ(Field("task_start.php", "amount"), "1");
  driver.Step();
  EXPECT_EQ(Card(1, "Button/Text"), "Craftsmen.Accelerate");
  EXPECT_EQ(Card(1, "Duration/Text"), "00:00:59");  // one frame after the answer

  // The same button that opened the recipes now asks for approval, because the task is still
  // running.
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "1/Button"));
  ASSERT_TRUE(ApprovalPanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(ItemDonePanel::Instance); }));
  driver.Step();
  EXPECT_EQ(Field("task_done.php", "tickets"), "1");
  EXPECT_THAT(Text("Canvas/ItemDonePanel/Panel/ItemInfoControl/Name"), ::testing::HasSubstr("Iron Sword"));
  EXPECT_EQ(Card(1, "Button/Text"), "Craftsmen.ButtonCreate");
}

// The scene carries the top bar: it shows the gold at once and counts to what the activation's
// answer left, and leaves no bar behind in a scene without one.
TEST_F(CraftsmenTest, TheTopBarShowsTheGoldAndCountsToWhatAnActivationLeft) {
  Data::m_Gold = 1000;
  // The price of 200 matches the answer below, whose 800 is the gold left and not the amount
  // taken.
  AddActivation(4, 2, 200, 0);
  server.SetJson("craftsman_activate.php",
                 R"({"rc": 1, "aCraftsman": [{"id": 20, "base_id": 4, "level": 1}], "User": {"gold": 800}})");
  EnterScene();
  ASSERT_TRUE(TopMenu::Instance);
  EXPECT_EQ(Text("Canvas/TopMenu/Gold/Text"), "1.000");

  ASSERT_TRUE(driver.Tap(std::string(kCard) + "4/Button"));
  ASSERT_TRUE(ApprovalPanel::Instance);
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ApprovalPanel/Panel/Button"));
  ASSERT_TRUE(WaitForPage("craftsman_activate.php"));
  // The request alone is not enough: the bar starts counting only when the answer has changed the
  // gold.
  ASSERT_TRUE(RunUntil([] { return Data::m_Gold == 800; }));
  // Gives the count-down time to finish; read earlier, the text could show a number between 1.000
  // and 800.
  RunFor(1.2);
  EXPECT_EQ(Text("Canvas/TopMenu/Gold/Text"), "800");
  EXPECT_EQ(Card(4, "Button/Text"), "Craftsmen.ButtonCreate");

  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
  driver.Step();
  EXPECT_FALSE(TopMenu::Instance);
}

// The scene shows the buffs that help its craftsmen: their potions and the guild's experience
// buff, and none of the heroes'.
TEST_F(CraftsmenTest, TheBuffRowShowsTheCraftsmensPotionsAndTheGuildsExperienceBuff) {
  // Personal buffs sit in arrays without a slot for kind 0, so a kind is stored at kind - 1. The
  // guild's buffs below are records in a map instead and use the kind as their key.
  const auto personal = [](int32_t kind, std::chrono::seconds left) {
    Data::m_BuffTimestamp[static_cast<size_t>(kind - 1)] = platform::clock::Now() + left;
    Data::m_BuffValue[static_cast<size_t>(kind - 1)] = 10;
  };
  for (int32_t kind : {BuffType::POTION_ARTISAN_EXP, BuffType::POTION_ARTISAN_PRECISION, BuffType::POTION_HERO_DAMAGE})
    personal(kind, 1h);
  // The hero buff is active as well, like the hero potion above, so that the row has something to
  // leave out.
  for (int32_t kind : {BuffType::GUILD_HERO_EXP, BuffType::GUILD_ARTISAN_EXP}) {
    auto buff = std::make_shared<DataBuff>();
    buff->m_Id = kind;
    buff->m_BaseId = kind;
    buff->m_TimestampEnd = platform::clock::Now() + 2h;
    Data::m_Buff[kind] = buff;
  }
  EnterScene();
  platform::GameObject* row = platform::FindObject("Canvas/BuffList");
  ASSERT_NE(row, nullptr);
  std::vector<int32_t> kinds;
  for (platform::GameObject* badge : row->ChildrenWithPrefix("BuffElement"))
    kinds.push_back(badge->GetComponent<BuffElement>()->m_BuffType);
  // Comparing whole vectors also fixes the order of the badges, which rises with the kind, and
  // rules out extra or doubled ones.
  EXPECT_EQ(kinds, (std::vector<int32_t>{1, 6, 107}));
}

}  // namespace
