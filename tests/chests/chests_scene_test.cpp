/*
 * Drives the chest scene from the outside and checks what it shows and what it sends. SetUp fills
 * the global Config, Language, Data and Base state; a test then adjusts it, calls Enter to load
 * the scene, acts through ChestOnClick or driver taps, and reads labels, button groups and loot
 * rows. Openings are answered by the JSON set for treasure_open.php, which has to be in place
 * before the request goes out, and Settle runs before LastOpening is read. Chest kinds are plain
 * numbers: 1 copper, 2 silver, 3 golden, 4 platinum.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/ui/widgets.h"
#include "chests/chests_controller.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/chests/reward_fixture.h"

namespace {

using reward_test::FormOf;

// Ends in a slash so that a button name can be appended directly.
constexpr const char* kOpen = "Canvas/Panel/OpenControl/";
constexpr const char* kList = "Canvas/Panel/RewardControl/Scrollable/Rect/Content";
// Ten results with amounts 1 to 10 in order; just the second, item 102, went to the mailbox, which
// is enough for the notice.
constexpr const char* kTen =
    R"({"rc":1,"ResultListChest":[{"base_id":101,"amount":1,"mailbox":0},{"base_id":102,"amount":2,"mailbox":1},)"
    R"({"base_id":101,"amount":3,"mailbox":0},{"base_id":101,"amount":4,"mailbox":0},{"base_id":101,"amount":5,"mailbox":0},)"
    R"({"base_id":101,"amount":6,"mailbox":0},{"base_id":101,"amount":7,"mailbox":0},{"base_id":101,"amount":8,"mailbox":0},)"
    R"({"base_id":101,"amount":9,"mailbox":0},{"base_id":101,"amount":10,"mailbox":0}]})";

class ChestsSceneTest : public reward_test::RewardFixture {
 protected:
  void SetUp() override {
    Config::m_TutorialDone = 1;  // the overlay would cover the controls
    Language::Add("Region:1", "Region 1");
    Language::Add("Region:3", "Region 3");
    // Hours, minutes and seconds, each padded to two digits; the copper test reads the countdown
    // in this form.
    Language::Add("Chests.Copper.Timer", "{0:00}:{1:00}:{2:00}");
    Language::Add("BaseItem:101", "Ore");
    Language::Add("BaseItem:102", "Wood");
    Data::m_Level = 50;  // region 3
    Data::m_Gold = 100000;
    Data::m_Cash = 1000;
    // Loot: an any-level row of each kind, and level bands for silver and platinum.
    AddLoot(1, 101, 1, 3, 0, 0);
    // Equal bounds show as one number, so this row reads "2 Ore", while 5 to 9 reads "5-9 Wood".
    // Level bounds 0 and 0 fit any region; the band 1 to 20 shows for region 1 and 41 to 60 for
    // region 3.
    AddLoot(2, 101, 2, 2, 0, 0);
    AddLoot(2, 102, 1, 5, 1, 20);
    AddLoot(2, 102, 5, 9, 41, 60);
    AddLoot(4, 102, 1, 1, 1, 20);
    AddLoot(4, 101, 4, 4, 41, 60);
  }
  static void AddLoot(int kind, int item, int min, int max, int minLevel, int maxLevel) {
    // Size plus one gives each call a fresh key as long as rows are only added and the keys run
    // from 1 without gaps.
    auto row = Base::m_Chest.GetOrAdd(static_cast<int32_t>(Base::m_Chest.Size() + 1));
    row->m_ChestId = kind;
    row->m_ItemId = item;
    row->m_Min = min;
    row->m_Max = max;
    row->m_MinLevel = minLevel;
    row->m_MaxLevel = maxLevel;
  }
  // Writing an id again replaces that stack, which lets a test change its key count between
  // visits. The keys used here are base ids 21 for copper, 22 for silver and 24 for platinum.
  static void Own(int64_t id, int32_t baseId, int32_t amount) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = baseId;
    item->m_Amount = amount;
    Data::m_Item[id] = item;
  }
  // Config and Data have to be set before this call. Tests that change them for another visit call
  // it again and use the newly returned controller; the step after LoadScene lets the scene come
  // up first.
  ChestsController* Enter() {
    MySceneManager::LoadScene(MySceneManager::SCENE_CHESTS);
    driver.Step();
    return ChestsController::Instance.Get();
  }
  std::string Text(const std::string& path) const { return driver.TextOf(path); }
  // Gives null both when the path finds nothing and when the object has no CanvasGroup.
  platform::CanvasGroup* Group(const std::string& path) const {
    platform::GameObject* go = platform::FindObject(path);
    return go ? go->GetComponent<platform::CanvasGroup>() : nullptr;
  }
  // Rows already destroyed can still be children of the list, so they are left out; otherwise loot
  // of the previously chosen chest could be counted. A missing list gives an empty result.
  std::vector<std::string> LootNames() const {
    std::vector<std::string> names;
    platform::GameObject* list = platform::FindObject(kList);
    for (size_t i = 0; list && i < list->ChildCount(); ++i)
      if (!list->Child(i)->IsDestroyed()) names.push_back(list->Child(i)->Find<platform::Text>("Name")->GetText());
    return names;
  }
  // Returns a copy, empty when nothing was sent. Indexing it with a missing field gives an empty
  // string instead of failing, so tests for an absent field use count.
  std::map<std::string, std::string> LastOpening() const {
    auto sent = RequestsOf("treasure_open.php");
    return sent.empty() ? std::map<std::string, std::string>{} : FormOf(sent.back());
  }
};

TEST_F(ChestsSceneTest, PricesFollowThePlayersLevelAndTenChestsCostTenTimesAsMuch) {
  // The levels sit on both sides of two price steps, 20 to 21 and 100 to 101. At level 21 one
  // silver chest costs 400 and ten cost 4000; golden costs 10 and 100.
  const struct {
    int level, silver, golden;
  } cases[] = {{20, 150, 5}, {21, 400, 10}, {100, 3000, 50}, {101, 4000, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    Data::m_Level = c.level;
    ChestsController* scene = Enter();
    ASSERT_NE(scene, nullptr);
    scene->ChestOnClick(2);
    EXPECT_EQ(Text(std::string(kOpen) + "ButtonCustom1/Item/Amount"), std::to_string(c.silver));
    EXPECT_EQ(Text(std::string(kOpen) + "ButtonCustom10/Item/Amount"), std::to_string(10 * c.silver));
    scene->ChestOnClick(3);
    EXPECT_EQ(Text(std::string(kOpen) + "ButtonCustom1/Item/Amount"), std::to_string(c.golden));
    EXPECT_EQ(Text(std::string(kOpen) + "ButtonCustom10/Item/Amount"), std::to_string(10 * c.golden));
  }
  // A price the player cannot pay dims its button and takes no taps.
  Data::m_Level = 20;
  // At level 20 a golden chest costs 5, so 20 cash pays for one but not for ten at 50.
  Data::m_Cash = 20;
  Enter()->ChestOnClick(3);
  EXPECT_EQ(Group(std::string(kOpen) + "ButtonCustom1")->alpha, 1.0f);
  EXPECT_EQ(Group(std::string(kOpen) + "ButtonCustom10")->alpha, 0.75f);
  EXPECT_FALSE(Group(std::string(kOpen) + "ButtonCustom10")->interactable);
  driver.Tap(std::string(kOpen) + "ButtonCustom10");
  // A golden purchase that is accepted opens the approval dialog, so its absence shows the tap was
  // not taken.
  EXPECT_FALSE(ApprovalPanel::Instance);
}

TEST_F(ChestsSceneTest, KeysAboveTwoHundredShowRedWithTheLimitLabel) {
  // The limit itself is still fine: 200 stays white without the label, and 201 is the first count
  // to turn red.
  for (int keys : {200, 201}) {
    SCOPED_TRACE(keys);
    Own(9, 22, keys);
    Enter()->ChestOnClick(2);
    auto* amount = platform::FindObject("Canvas/Panel/KeysControl/Key/Amount")->GetComponent<platform::Text>();
    EXPECT_EQ(amount->GetText(), std::to_string(keys));
    EXPECT_EQ(amount->color, keys > 200 ? (platform::Color{1, 0, 0, 1}) : (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(platform::FindObject("Canvas/Panel/KeysControl/Key/Max")->ActiveSelf(), keys > 200);
  }
  // The key buttons ask one and ten keys against what is held.
  Own(9, 22, 5);
  // Five keys cover one chest but not ten, so just the second key button is dimmed.
  Enter()->ChestOnClick(2);
  EXPECT_EQ(Group(std::string(kOpen) + "Button1")->alpha, 1.0f);
  EXPECT_EQ(Group(std::string(kOpen) + "Button10")->alpha, 0.75f);
  EXPECT_EQ(Text(std::string(kOpen) + "Button10/Item/Amount"), "10");
}

TEST_F(ChestsSceneTest, TheStoredRegionIsCappedShownAndSentForSilverButOnlySentForPlatinum) {
  Own(9, 22, 10);
  Own(10, 24, 10);
  // A single result comes as one object here, not as an array as in kTen.
  server.SetJson("treasure_open.php", R"({"rc":1,"ResultListChest":{"base_id":102,"amount":6,"mailbox":0}})");
  // Stored region 5 above the player's region 3: the control, the list and the request use 3.
  Config::m_ChestRegion = 5;
  ChestsController* scene = Enter();
  scene->ChestOnClick(2);
  EXPECT_EQ(Text("Canvas/Panel/RegionControl/Text"), "Region 3");
  EXPECT_EQ(Group("Canvas/Panel/RegionControl")->alpha, 1.0f);
  // Region 3 keeps the any-level ore row and the 41 to 60 wood row; the silver row for levels 1 to
  // 20 drops out.
  EXPECT_EQ(LootNames(), (std::vector<std::string>{"2 Ore", "5-9 Wood"}));
  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "Button1"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(LastOpening()["id"], "2");
  // Mode 0 is an opening paid with keys; the ButtonCustom openings in the other tests send mode 1.
  EXPECT_EQ(LastOpening()["mode"], "0");
  EXPECT_EQ(LastOpening()["open"], "1");
  EXPECT_EQ(LastOpening()["region"], "3");
  // Just the presence of this field is checked, not its value.
  EXPECT_TRUE(LastOpening().count("avc"));

  // Stored 0: the player's own region.
  Config::m_ChestRegion = 0;
  Enter()->ChestOnClick(2);
  EXPECT_EQ(Text("Canvas/Panel/RegionControl/Text"), "Region 3");

  // Platinum with stored region 1: the greyed control shows the player's region 3, while the list
  // and the request use region 1.
  Config::m_ChestRegion = 1;
  scene = Enter();
  scene->ChestOnClick(4);
  EXPECT_EQ(Text("Canvas/Panel/RegionControl/Text"), "Region 3");
  EXPECT_EQ(Group("Canvas/Panel/RegionControl")->alpha, 0.75f);
  EXPECT_FALSE(Group("Canvas/Panel/RegionControl")->interactable);
  // The band 1 to 20 has one platinum row with equal bounds, hence "1 Wood". The 41 to 60 row
  // would have read "4 Ore", so the list did not follow the region shown in the control.
  EXPECT_EQ(LootNames(), (std::vector<std::string>{"1 Wood"}));
  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "Button1"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(LastOpening()["id"], "4");
  EXPECT_EQ(LastOpening()["region"], "1");
  // Platinum offers no opening without keys.
  EXPECT_EQ(Group(std::string(kOpen) + "ButtonCustom1")->alpha, 0.0f);
  // The two buttons are hidden in different ways: the purchase button stays but is fully
  // transparent, while the video button is inactive.
  EXPECT_FALSE(platform::FindObject(std::string(kOpen) + "ButtonCustomAds")->ActiveSelf());
}

TEST_F(ChestsSceneTest, CopperSendsNoRegionAndItsVideoReturnsWhenTheWaitHasPassed) {
  Own(9, 21, 3);
  Data::m_NewChests = true;
  Config::m_TutorialStep = 13;
  // 3725.5 seconds are 1 hour, 2 minutes and 5.5 seconds, shown as 01:02:05. The extra half second
  // leaves time for entering the scene before the display would drop to 04.
  Data::m_CopperTimestamp = platform::clock::Now() + std::chrono::milliseconds(3725500);
  server.SetJson("treasure_open.php", R"({"rc":0,"msg":"Response.Chest.Refused"})");
  int others = 0;
  ads->OnRewardedVideoCompleted.AddListener([&] { ++others; });  // an earlier screen's handler
  ChestsController* scene = Enter();
  ASSERT_NE(scene, nullptr);
  // Entering the scene is enough to clear the flag; no chest has been opened yet.
  EXPECT_FALSE(Data::m_NewChests);
  EXPECT_EQ(scene->m_SelectedChest, 1);
  EXPECT_EQ(LootNames(), (std::vector<std::string>{"1-3 Ore"}));
  auto* video = platform::FindObject(std::string(kOpen) + "ButtonCustomAds")->GetComponent<platform::Button>();
  EXPECT_TRUE(video->Object()->ActiveSelf());
  EXPECT_EQ(Text(std::string(kOpen) + "ButtonCustomAds/Text"), "01:02:05");
  EXPECT_FALSE(video->interactable);
  EXPECT_EQ(Group(std::string(kOpen) + "ButtonCustom1")->alpha, 0.0f);

  // A refused opening with keys: the tutorial step counts anyway, no dialog opens.
  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "Button1"));
  // Checked before Settle, so the step must not wait for the server's answer.
  EXPECT_EQ(Config::m_TutorialStep, 14);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(LastOpening()["id"], "1");
  EXPECT_FALSE(LastOpening().count("region"));
  EXPECT_FALSE(ChestResultPanel::Instance);
  ASSERT_TRUE(MessagePanel::Instance);  // the refusal
  MessagePanel::Instance->ClosePanel();

  Data::m_CopperTimestamp = platform::clock::Now() + std::chrono::seconds(2);
  // Runs past the two-second wait in the same scene, without a new Enter, so the button has to
  // free itself while the scene is running.
  RunFor(2.5);
  // SetUp adds no text for this key, so the label shows the key itself.
  EXPECT_EQ(Text(std::string(kOpen) + "ButtonCustomAds/Text"), "Chests.Copper.Custom");
  EXPECT_TRUE(video->interactable);
  const size_t before = server.Requests().size();
  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "ButtonCustomAds"));
  RunFor(0.3);
  EXPECT_EQ(server.Requests().size(), before);  // nothing until the video was watched
  // Set before the video event below, which is what sends the request. Its User part carries the
  // new copper time that blocks the button again.
  server.SetJson("treasure_open.php", R"({"rc":1,"ResultListChest":{"base_id":101,"amount":2,"mailbox":1},"User":{"copper_ts":600}})");
  ads->OnRewardedVideoCompleted.Invoke();
  // The earlier handler was added before Enter and yet did not run, so the scene must have dropped
  // it before the video finished.
  EXPECT_EQ(others, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(LastOpening()["id"], "1");
  EXPECT_EQ(LastOpening()["mode"], "1");
  EXPECT_EQ(LastOpening()["open"], "1");
  EXPECT_FALSE(LastOpening().count("region"));
  // One result opens this dialog; ten results open ChestResult10Panel instead.
  ASSERT_TRUE(ChestResultPanel::Instance);
  EXPECT_EQ(ChestResultPanel::Instance->m_ItemInfoControl->m_Id, 101);
  EXPECT_TRUE(platform::FindObject("Canvas/ChestResultPanel/Panel/Mailbox")->ActiveSelf());
  EXPECT_FALSE(video->interactable);  // the answer's new wait
}

TEST_F(ChestsSceneTest, SilverOpensAtOnceAndGoldenOnlyAfterApproval) {
  // Region 2 lies below the player's own region 3, so it is sent uncapped.
  Config::m_ChestRegion = 2;
  server.SetJson("treasure_open.php", kTen);
  ChestsController* scene = Enter();
  scene->ChestOnClick(3);
  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "ButtonCustom10"));
  ASSERT_TRUE(ApprovalPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/ApprovalPanel/Panel/Headline/Text"), "Chests.Golden.Name");
  ApprovalPanel::Instance->CancelButtonOnClick();
  // Gives a request time to go out, so that the empty list below means cancelling sent nothing.
  RunFor(0.3);
  EXPECT_TRUE(RequestsOf("treasure_open.php").empty());

  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "ButtonCustom10"));
  ApprovalPanel::Instance->ApproveButtonOnClick();
  ASSERT_TRUE(Settle());
  auto form = LastOpening();
  EXPECT_EQ(form["id"], "3");
  EXPECT_EQ(form["mode"], "1");
  EXPECT_EQ(form["open"], "10");
  EXPECT_EQ(form["region"], "2");
  // Ten results: the grid of ten with the mailbox notice, since one went there.
  ASSERT_TRUE(ChestResult10Panel::Instance);
  EXPECT_EQ(ChestResult10Panel::Instance->m_ResultControl->ChildCount(), 10u);
  // The path finds the first of the ten elements, and its amount 1 matches the first row of kTen.
  EXPECT_EQ(driver.TextOf("Canvas/ChestResult10Panel/Panel/ResultControl/StorageElement/Amount"), "1");
  EXPECT_TRUE(platform::FindObject("Canvas/ChestResult10Panel/Panel/Mailbox")->ActiveSelf());
  ChestResult10Panel::Instance->ClosePanel();
  driver.Step();

  scene->ChestOnClick(2);
  // The golden opening is already among the requests, so the silver one is measured as exactly one
  // more.
  const size_t before = RequestsOf("treasure_open.php").size();
  ASSERT_TRUE(driver.Tap(std::string(kOpen) + "ButtonCustom1"));
  EXPECT_FALSE(ApprovalPanel::Instance);
  ASSERT_TRUE(Settle());
  ASSERT_EQ(RequestsOf("treasure_open.php").size(), before + 1);
  EXPECT_EQ(LastOpening()["id"], "2");
  EXPECT_EQ(LastOpening()["mode"], "1");
  EXPECT_EQ(LastOpening()["open"], "1");
}

TEST_F(ChestsSceneTest, TheRegionDialogOffersRegionsUpToThePlayersAndStoresTheChoice) {
  Config::m_ChestRegion = 1;
  ChestsController* scene = Enter();
  scene->ChestOnClick(2);
  ASSERT_TRUE(driver.Tap("Canvas/Panel/RegionControl"));
  ASSERT_TRUE(ChestRegionPanel::Instance);
  driver.Step();
  const std::string main = "Canvas/ChestRegionPanel/Panel/MainControl/Region";
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    auto* toggle = platform::FindObject(main + std::to_string(k))->GetComponent<platform::Toggle>();
    // At level 50 the player's region is 3, so toggles 1 to 3 take taps and 4 to 6 do not. The
    // stored region 1 is the one switched on.
    EXPECT_EQ(toggle->interactable, k <= 3);
    EXPECT_EQ(toggle->IsOn(), k == 1);
  }
  ASSERT_TRUE(driver.Tap(main + "3"));
  // The toggle picks the region; the checks for the stored value come after this button confirms
  // it.
  ASSERT_TRUE(driver.Tap("Canvas/ChestRegionPanel/Panel/Button"));
  EXPECT_EQ(Config::m_ChestRegion, 3);
  EXPECT_EQ(scene->m_SelectedRegion, 3);
  // The list changes in the open scene without a new Enter: the wood row of the 1 to 20 band gives
  // way to that of 41 to 60.
  EXPECT_EQ(LootNames(), (std::vector<std::string>{"2 Ore", "5-9 Wood"}));
  driver.Step();
  EXPECT_FALSE(ChestRegionPanel::Instance);
  // Saved: a fresh read of the settings file holds it.
  Config::m_ChestRegion = 0;
  // The field was set to 0 just before, so a 3 after loading can come only from the saved
  // settings.
  Config::Load();
  EXPECT_EQ(Config::m_ChestRegion, 3);
}

TEST_F(ChestsSceneTest, RunningEventsLabelTheirTabsAndLootRows) {
  auto event = std::make_shared<DataEvent>();
  event->m_Id = 3;
  // The event starts an hour ago and ends in an hour, so it is running throughout the test.
  event->m_TimestampStart = platform::clock::Now() - std::chrono::hours(1);
  event->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(1);
  // The first label marks the tab of chest 2, the second the rows of item 102 within that chest.
  event->m_LabelList = {"Chest.2", "Chest.2.102"};
  Data::m_Event[3] = event;
  Config::m_ChestRegion = 3;
  ChestsController* scene = Enter();
  // Tabs carry their label right after entering, before any chest is clicked.
  EXPECT_NE(platform::FindObject("Canvas/Panel/Chest2/EventLabel"), nullptr);
  EXPECT_EQ(platform::FindObject("Canvas/Panel/Chest1/EventLabel"), nullptr);
  scene->ChestOnClick(2);
  driver.Step();
  platform::GameObject* list = platform::FindObject(kList);
  // LootNames gives an empty list when the object is missing, so this assertion also guards the
  // use of list below.
  ASSERT_EQ(LootNames(), (std::vector<std::string>{"2 Ore", "5-9 Wood"}));
  std::vector<bool> labelled;
  for (size_t i = 0; i < list->ChildCount(); ++i)
    if (!list->Child(i)->IsDestroyed()) labelled.push_back(list->Child(i)->TryFind("Icon/EventLabel") != nullptr);
  // The order is that of the names above: ore, item 101, has no label and wood, item 102, has one.
  EXPECT_EQ(labelled, (std::vector<bool>{false, true}));
}

TEST_F(ChestsSceneTest, AOneChestResultDialogWithoutRowsClosesAtOnce) {
  Data::m_ResultChest.clear();
  Enter();
  // Show still returns a panel when there are no results; it is gone within the two steps that
  // follow.
  ASSERT_NE(ChestResultPanel::Show(), nullptr);
  driver.Step();
  driver.Step();
  EXPECT_FALSE(ChestResultPanel::Instance);
}

}  // namespace
