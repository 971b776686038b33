/*
 * Tests the adventure lobby from the request for its list to the opened dungeon, along with the
 * rewards of finished runs and the panel of possible drops. Data is filled and the answers of the
 * loopback server are set before the lobby opens; taps then go through the driver, and results are
 * read from nodes, Data and the recorded requests. Opening the lobby sends a list request, so
 * scripted answers and request counts begin with that one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "dungeon/adventure_panel.h"
#include "dungeon/dungeon_controller.h"
#include "heroes/hero_selection_element.h"
#include "platform/device/files.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "chests/present_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/duel/lobby_fixture.h"
#include "tests/chests/reward_fixture.h"

namespace {

using namespace std::chrono_literals;
using reward_test::FormOf;

constexpr const char* kLobby = "Canvas/AdventurePanel";
constexpr const char* kInfo = "Canvas/AdventurePanel/Panel/InfoControl";
constexpr const char* kStart = "Canvas/AdventurePanel/Panel/InfoControl/ButtonStart";
// The heroes and the runs sit in scrollable lists, so the rows are children of the Content node
// and not of List itself.
constexpr const char* kHeroes = "Canvas/AdventurePanel/Panel/InfoControl/List/Scrollable/Rect/Content";
constexpr const char* kRows = "Canvas/AdventurePanel/Panel/ResultControl/List/Scrollable/Rect/Content";

// A level of one floor cell and nothing on it, as the start action's answer brings it.
constexpr const char* kStarted = R"({"rc": 1, "Dungeon": {"id": "900", "size": "1", "start_x": "0", "start_y": "0",
  "data": "8", "hero": {"id": "44", "base_id": "1", "life": "90", "life_max": "100"}, "aTask": []}})";

class AdventureLobbyTest : public LobbyTest {
 protected:
  AdventureLobbyTest() {
    // The default answer is a bare success without records, so the lobby shows just what the test
    // put into Data.
    server.SetJson("adventure2.php", R"({"rc":1})");
    Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_LANDSCAPE;
    // Level 5 is the highest one the player can choose. One of three free runs is left, and the
    // next is a full period of 3600 s away.
    Data::m_AdventureLevel = 5;
    Data::m_AdventureFree = 1;
    Data::m_AdventureFreeMax = 3;
    Data::m_AdventureFreeDur = 3600;
    Data::m_AdventureTimestamp = platform::clock::Now();
  }

  // The checks are EXPECT because gtest's ASSERT cannot be used in a function that returns a
  // value. The pointer is good until the lobby closes.
  AdventurePanel* OpenLobby() {
    AdventurePanel* lobby = AdventurePanel::Show();
    EXPECT_NE(lobby, nullptr);
    driver.Step();
    EXPECT_TRUE(Settle());
    return lobby;
  }
  static void AddHero(int64_t id, bool onMission = false) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_BaseId = 1;
    hero->m_Name = "Hero " + std::to_string(id);
    hero->m_Life = hero->m_LifeMax = 100;
    Data::m_Hero[id] = hero;
    if (onMission) {
      auto mission = std::make_shared<DataMission>();
      // The mission id follows from the hero id, 845 for hero 45, so several heroes can be on
      // missions at once.
      mission->m_Id = 800 + id;
      mission->m_HeroId1 = id;
      Data::m_Mission[mission->m_Id] = mission;
    }
  }
  static void Hold(int32_t base, int32_t amount) {
    auto item = std::make_shared<DataItem>();
    // The item id follows from the base id, 917 for base 17 and 1351 for base 451, so different
    // items lie side by side while holding the same one again replaces its amount.
    item->m_Id = 900 + base;
    item->m_BaseId = base;
    item->m_Amount = amount;
    Data::m_Item[item->m_Id] = item;
  }
  // The defaults describe a run whose box is unopened and which brought no bag. Data owns the run,
  // and the reference points into it.
  static DataAdventure& AddRun(int64_t id, platform::WallTime when, int64_t presentId, int32_t presentOpen = 0,
                               std::map<int32_t, int32_t> bag = {}, int32_t bagOpen = 0) {
    auto run = std::make_shared<DataAdventure>();
    run->m_Id = id;
    run->m_Timestamp = when;
    run->m_Level = 2;
    run->m_PresentId = presentId;
    run->m_PresentOpen = presentOpen;
    run->m_Bag = std::move(bag);
    run->m_BagOpen = bagOpen;
    Data::m_Adventure[id] = run;
    return *run;
  }
  // A tap on the object's centre, as a finger gives it; true when an interactable control there takes it.
  bool TapObject(const platform::GameObject* object) { return driver.Tap(object); }
  // An index past the last row gives null.
  static HeroSelectionElement* HeroRow(size_t i) {
    const auto rows = Rows(kHeroes);
    return i < rows.size() ? rows[i]->GetComponent<HeroSelectionElement>() : nullptr;
  }
  static std::string Info(const std::string& path) {
    auto* text = Node(std::string(kInfo) + "/" + path)->GetComponent<platform::Text>();
    return text ? text->GetText() : "";
  }
  // Does nothing when no lobby is open. Callers step a frame afterwards, so that the next lobby
  // does not open beside one that is still going away.
  static void CloseLobby() {
    if (AdventurePanel* lobby = AdventurePanel::Instance.Get()) lobby->ClosePanel();
  }
};

TEST_F(AdventureLobbyTest, WaitsTransparentForItsListThenShowsTicketsPotionsHeroesAndOpenRunsNewestFirst) {
  // Item 17 is what the lobby counts as tickets and 451 as potions; the different amounts 4 and 2
  // would show a mix-up.
  Hold(17, 4);
  Hold(451, 2);
  AddHero(44);
  AddHero(45, true);
  // The ids do not follow the ages, so the order has to come from the timestamps: 90 minutes, 3
  // hours and 5 hours give runs 2, 1 and 4.
  AddRun(1, Ago(3h), 41);
  AddRun(2, Ago(90min), 42);
  AddRun(3, Ago(20h), 43, 2);  // its box is finished: not listed
  AddRun(4, Ago(5h), 44, 1);
  // The delay holds the list back, so the waiting state can be checked before any answer arrives.
  server.SetAnswer("adventure2.php", test_support::Answer(R"({"rc":1})").Delay(200ms));
  AdventurePanel* lobby = AdventurePanel::Show();
  ASSERT_NE(lobby, nullptr);
  platform::CanvasGroup* group = Group(kLobby);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts) << "the waiting lobby still covers the screen behind it";
  EXPECT_TRUE(Rows(kRows).empty());
  EXPECT_TRUE(Rows(kHeroes).empty());
  driver.Step();
  ASSERT_TRUE(Settle());

  const auto sent = RequestsOf("adventure2.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FormOf(sent[0])["do"], "list");
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(lobby->IsVisible());
  EXPECT_EQ(driver.TextOf("Canvas/AdventurePanel/Panel/Headline/Text"), "AdventurePanel.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/AdventurePanel/Panel/ResultHeadline/Text"), "AdventurePanel.Result.Headline");
  EXPECT_EQ(Info("PotionLabel"), "AdventurePanel.Info.Potion");
  EXPECT_EQ(driver.TextOf(std::string(kStart) + "/Text"), "AdventurePanel.Info.ButtonStart");
  EXPECT_EQ(Info("Tickets/Amount"), "4");
  EXPECT_EQ(lobby->m_Tickets, 4);
  EXPECT_EQ(Info("Potion/Amount"), "2");

  // Every hero gets a row; the one on a mission is dimmed and takes no taps.
  ASSERT_EQ(lobby->m_Heroes.size(), 2u);
  EXPECT_EQ(HeroRow(0)->m_HeroId, 44);
  EXPECT_FLOAT_EQ(HeroRow(0)->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  platform::CanvasGroup* busy = HeroRow(1)->GetComponent<platform::CanvasGroup>();
  EXPECT_FLOAT_EQ(busy->alpha, 0.3f);
  EXPECT_FALSE(busy->interactable);
  EXPECT_FALSE(TapObject(HeroRow(1)->Object()));
  // Zero stands for no chosen hero, so the refused tap has left the selection as it was.
  EXPECT_EQ(lobby->m_HeroSelection, 0);

  const auto rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->GetComponent<AdventureElement>()->m_Adventure, 2);
  EXPECT_EQ(rows[1]->GetComponent<AdventureElement>()->m_Adventure, 1);
  EXPECT_EQ(rows[2]->GetComponent<AdventureElement>()->m_Adventure, 4);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(AdventureLobbyTest, ARefusedListClosesTheLobby) {
  server.SetJson("adventure2.php", R"({"rc":0,"msg":"Response.Error"})");
  AdventurePanel::Show();
  driver.Step();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Node(kLobby), nullptr);
  // The handle has to empty together with the node, because CloseLobby and others reach the lobby
  // through it.
  EXPECT_EQ(AdventurePanel::Instance.Get(), nullptr);
}

TEST_F(AdventureLobbyTest, TheLevelStaysWithinOneAndTheHighestAndIsKept) {
  // Only levels 1 and 5 have a share, so the case that ends on level 2 shows that a level missing
  // from the map leaves the bar empty.
  Data::m_AdventureLoot = {{1, 0.25f}, {5, 0.75f}};
  const struct {
    const char* name;
    int32_t stored, step;
    const char* before;
    bool plus, minus;  // before the step
    int32_t after;
    float loot;  // after the step
  } cases[] = {
      // A level stored above the highest is shown as it is until it is moved.
      {"stored above the highest", 7, -1, "7", false, true, 5, 0.75f},
      {"nothing stored", 0, -1, "1", true, false, 1, 0.25f},
      {"a step below one", 3, -5, "3", true, true, 1, 0.25f},
      {"a step past the highest", 4, 3, "4", true, true, 5, 0.75f},
      {"a level without loot share", 1, 1, "1", true, false, 2, 0.0f},
  };
  // The step is added first and the sum is then held within 1 and 5: 7 - 1 = 6 becomes 5, 3 - 5 =
  // -2 becomes 1, and 4 + 3 = 7 becomes 5. With nothing stored the lobby starts at 1, so a step of
  // -1 stays there.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Config::m_AdventureLevel = c.stored;
    // The stored level is read when the lobby opens, so it has to be set before this call.
    AdventurePanel* lobby = OpenLobby();
    EXPECT_EQ(Info("Level"), c.before);
    EXPECT_EQ(Interactable(std::string(kInfo) + "/LevelPlus"), c.plus);
    EXPECT_EQ(Interactable(std::string(kInfo) + "/LevelMinus"), c.minus);
    lobby->OnClickLevel(c.step);
    EXPECT_EQ(lobby->m_Level, c.after);
    EXPECT_EQ(Info("Level"), std::to_string(c.after));
    EXPECT_EQ(Config::m_AdventureLevel, c.after);
    EXPECT_FLOAT_EQ(Node(std::string(kInfo) + "/Loot/Value")->GetComponent<platform::Image>()->FillAmount(), c.loot);
    EXPECT_EQ(Interactable(std::string(kInfo) + "/LevelPlus"), c.after < 5);
    EXPECT_EQ(Interactable(std::string(kInfo) + "/LevelMinus"), c.after > 1);
    // Saved at once: a fresh read of the settings file has it.
    Config::m_AdventureLevel = 0;
    // The field was zeroed just before, so the right level can only come from the file.
    Config::Load();
    EXPECT_EQ(Config::m_AdventureLevel, c.after);
    CloseLobby();
    driver.Step();
  }
  // The template's buttons move by one.
  Config::m_AdventureLevel = 2;
  OpenLobby();
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/LevelPlus"));
  EXPECT_EQ(Info("Level"), "3");
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/LevelMinus"));
  // From 3 the two taps go through 2 to 1; both must be taken, so the minus button has to stay on
  // at 2 and go off only at 1.
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/LevelMinus"));
  EXPECT_EQ(Info("Level"), "1");
}

TEST_F(AdventureLobbyTest, TheFreeRunCounterAndTheStartButton) {
  AddHero(44);
  const struct {
    const char* name;
    int32_t free, max, tickets;
    std::chrono::seconds dueIn;  // from now to the timestamp plus the period, and half a second
    bool hero;
    const char* text;
    bool start;
  } cases[] = {
      {"none free, no ticket", 0, 3, 0, 1h + 5min + 9s, true, "0 <color=#0008>(01:05:09)</color>", false},
      {"one ticket", 0, 3, 1, 30min, true, "0 <color=#0008>(00:30:00)</color>", true},
      {"one free", 1, 3, 0, 30min, true, "1 <color=#0008>(00:30:00)</color>", true},
      {"free but no hero", 2, 3, 1, 30min, false, "2 <color=#0008>(00:30:00)</color>", false},
      {"due 10 s ago", 0, 3, 0, -10s, true, "1 <color=#0008>(00:59:50)</color>", true},
      {"at the maximum", 3, 3, 0, 2h, true, "3 <color=#0008>(MAX)</color>", true},
      // The client counts no run past the maximum, and no time below zero.
      {"at the maximum and due", 3, 3, 0, -10s, true, "3 <color=#0008>(MAX)</color>", true},
      {"two periods behind", 0, 3, 0, -5h, true, "1 <color=#0008>(00:00:00)</color>", true},
  };
  // The start needs a chosen hero and either a ticket or a free run. A run that the client has
  // counted up itself is enough, as in the case due 10 s ago, where the server's count is still 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data::m_AdventureFree = c.free;
    Data::m_AdventureFreeMax = c.max;
    // The counter adds the 3600 s period to the timestamp, so the run falls due in dueIn plus half
    // a second, which absorbs the frames spent on opening. For -10 s it fell due 9.5 s ago: one
    // run is added and 3590.5 s of the next period remain, shown as 00:59:50. Five hours late
    // still adds only one run, and the time stops at zero.
    Data::m_AdventureTimestamp = platform::clock::Now() + c.dueIn + 500ms - std::chrono::seconds(3600);
    // Tickets of the case before would otherwise still be held and turn the start button on.
    Data::m_Item.clear();
    if (c.tickets) Hold(17, c.tickets);
    AdventurePanel* lobby = OpenLobby();
    // Hero 44 is there in every case; the flag only says whether he is chosen.
    if (c.hero) lobby->SetHeroSelection(44);
    driver.Step();
    EXPECT_EQ(Info("Free"), c.text);
    EXPECT_EQ(Interactable(kStart), c.start);
    CloseLobby();
    driver.Step();
  }
}

TEST_F(AdventureLobbyTest, TheCounterRunsDownToTheMaximum) {
  AddHero(44);
  Data::m_AdventureFree = 2;
  // Leaves 1.5 s of the period, shown as 00:00:01. Running 2 s passes the end, which raises the
  // count from 2 to the maximum of 3, and MAX takes the place of the time.
  Data::m_AdventureTimestamp = platform::clock::Now() - 3600s + 1s + 500ms;
  OpenLobby();
  EXPECT_EQ(Info("Free"), "2 <color=#0008>(00:00:01)</color>");
  RunFor(2);
  EXPECT_EQ(Info("Free"), "3 <color=#0008>(MAX)</color>");
}

// A second tap on the chosen hero unmarks him and leaves the lobby without a hero, so the start
// button goes off again and nothing is sent for a hero id of -1.
TEST_F(AdventureLobbyTest, ChoosingAHeroMarksOnlyHimAndUnmarkingHimClearsTheChoice) {
  AddHero(44);
  AddHero(45);
  AdventurePanel* lobby = OpenLobby();
  ASSERT_TRUE(TapObject(HeroRow(0)->Object()));
  EXPECT_EQ(lobby->m_HeroSelection, 44);
  EXPECT_TRUE(HeroRow(0)->IsSelected());
  EXPECT_TRUE(Interactable(kStart));

  // Choosing the second hero has to unmark the first, so at most one row is marked and it agrees
  // with m_HeroSelection.
  ASSERT_TRUE(TapObject(HeroRow(1)->Object()));
  EXPECT_EQ(lobby->m_HeroSelection, 45);
  EXPECT_FALSE(HeroRow(0)->IsSelected());
  EXPECT_TRUE(HeroRow(1)->IsSelected());

  ASSERT_TRUE(TapObject(HeroRow(1)->Object()));
  EXPECT_EQ(lobby->m_HeroSelection, 0);
  EXPECT_FALSE(HeroRow(1)->IsSelected());
  EXPECT_FALSE(Interactable(kStart));
  // Called directly, past the disabled button, so the method itself has to hold back the request
  // when no hero is chosen.
  lobby->RequestAdventureStart();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("adventure2.php").size(), 1u) << "only the list";
}

TEST_F(AdventureLobbyTest, TheStartSendsHeroLevelAndThePotionOnlyWhenTakenAndOpensTheDungeon) {
  AddHero(44);
  Config::m_AdventureLevel = 3;
  // No potion held: the toggle is off and takes no taps; a refused start stays in the lobby.
  server.Script("adventure2.php", {test_support::Answer(R"({"rc":1})"),
                                   test_support::Answer(R"({"rc":0,"msg":"Response.Adventure.Start"})")});
  // The scripted answers are used up in order: the first goes to the list request of this opening
  // and the second to the start.
  OpenLobby();
  const std::string toggle = std::string(kInfo) + "/PotionToggle";
  EXPECT_FALSE(Node(toggle)->GetComponent<platform::Toggle>()->IsOn());
  // Tap gives false when no interactable control takes it, which is how the locked toggle shows.
  EXPECT_FALSE(driver.Tap(toggle));
  ASSERT_TRUE(TapObject(HeroRow(0)->Object()));
  ASSERT_TRUE(driver.Tap(kStart));
  ASSERT_TRUE(Settle());
  auto sent = RequestsOf("adventure2.php");
  ASSERT_EQ(sent.size(), 2u);
  auto form = FormOf(sent[1]);
  EXPECT_EQ(form["do"], "start");
  EXPECT_EQ(form["hero_id"], "44");
  EXPECT_EQ(form["level"], "3");
  // Only the presence of the version is checked, so the test does not depend on its value.
  EXPECT_EQ(form.count("version"), 1u);
  // Without a potion the field is left out altogether rather than sent as 0.
  EXPECT_EQ(form.count("potion"), 0u);
  ASSERT_NE(Node("Canvas/MessagePanel"), nullptr);
  EXPECT_EQ(DungeonController::Instance.Get(), nullptr);
  // The refusal's message is removed by hand, so the second half begins without it.
  platform::Destroy(Node("Canvas/MessagePanel"));
  CloseLobby();
  driver.Step();

  // The potion has to be in Data before the lobby opens, so that the toggle takes taps this time.
  Hold(451, 1);
  server.Script("adventure2.php", {test_support::Answer(R"({"rc":1})"), test_support::Answer(kStarted)});
  OpenLobby();
  ASSERT_TRUE(driver.Tap(toggle));
  EXPECT_TRUE(Node(toggle)->GetComponent<platform::Toggle>()->IsOn());
  ASSERT_TRUE(TapObject(HeroRow(0)->Object()));
  ASSERT_TRUE(driver.Tap(kStart));
  // Waits for the controller itself, since a successful start replaces the lobby's scene and the
  // end of the request alone would not show that the dungeon is up.
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }));
  sent = RequestsOf("adventure2.php");
  // Two openings with a list and a start each make four requests, so index 3 is the second start.
  ASSERT_EQ(sent.size(), 4u);
  form = FormOf(sent[3]);
  EXPECT_EQ(form["do"], "start");
  EXPECT_EQ(form["potion"], "1");
  EXPECT_EQ(platform::SceneName(), "Dungeon");
  EXPECT_EQ(Data::m_Dungeon->m_Id, 900);
}

TEST_F(AdventureLobbyTest, ARowShowsLevelBagAndBoxOrThatItIsStillCalculated) {
  Language::Add("AdventureElement.Level", "Level {0}");
  AddRun(1, Ago(1h), 0);                         // nothing yet
  AddRun(2, Ago(2h), 61, 1, {{101, 3}}, 0);      // box opened once, bag waiting
  AddRun(3, Ago(3h), 62, 0, {{101, 3}}, 1);      // bag collected
  OpenLobby();
  const auto rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 3u);
  // A missing bag is hidden by the alpha of its group, while the check marks are switched on and
  // off as objects, so two readers are needed.
  const auto alpha = [](platform::GameObject* row, const char* path) { return row->Find<platform::CanvasGroup>(path)->alpha; };
  const auto shown = [](platform::GameObject* row, const char* path) { return row->TryFind(path)->ActiveSelf(); };

  EXPECT_EQ(TextIn(rows[0], "Level"), "Level 2");
  // A box id of 0 means that the reward is not known yet, so the button is off and shows the
  // calculating text.
  EXPECT_EQ(TextIn(rows[0], "Button/Text"), "DuelResultElement.Calculating");
  EXPECT_FALSE(rows[0]->Find<platform::Button>("Button")->interactable);
  EXPECT_FLOAT_EQ(alpha(rows[0], "Bag"), 0.0f);
  EXPECT_FLOAT_EQ(alpha(rows[0], "Present"), 1.0f);
  EXPECT_FALSE(shown(rows[0], "Present/Check"));

  EXPECT_EQ(TextIn(rows[1], "Button/Text"), "DuelResultElement.Collect");
  EXPECT_TRUE(rows[1]->Find<platform::Button>("Button")->interactable);
  EXPECT_FLOAT_EQ(alpha(rows[1], "Bag"), 1.0f);
  EXPECT_FALSE(shown(rows[1], "Bag/Check"));
  // One opening already sets the check on the box while the run stays listed; the first test shows
  // that two openings take it off the list.
  EXPECT_TRUE(shown(rows[1], "Present/Check"));

  EXPECT_TRUE(shown(rows[2], "Bag/Check"));
  EXPECT_FALSE(shown(rows[2], "Present/Check"));
}

TEST_F(AdventureLobbyTest, TheAgeOfARun) {
  Language::Add("All.XDays", "{0} days");
  Language::Add("All.XHours", "{0} hours");
  Language::Add("All.XMinutes", "{0} minutes");
  Language::Add("DuelResultElement.Time", "({0})");
  // Ages are rounded down to the largest unit that fits: 49 hours are 2 days, 36 hours 1 day and
  // 90 minutes 1 hour. Below a minute the text still says one minute. The singular keys have no
  // text here, so they appear as they are.
  const struct {
    std::chrono::seconds age;
    const char* text;
  } cases[] = {{49h, "(2 days)"}, {36h, "(All.1Day)"}, {5h, "(5 hours)"}, {90min, "(All.1Hour)"},
               {10min, "(10 minutes)"}, {30s, "(All.1Minute)"}};
  // Ids run from 101 in the order of the cases, so run - 101 leads back to the case in whatever
  // order the rows are listed.
  int64_t id = 100;
  for (const auto& c : cases) AddRun(++id, Ago(c.age), 1);
  OpenLobby();
  ASSERT_EQ(Rows(kRows).size(), std::size(cases));
  for (platform::GameObject* row : Rows(kRows)) {
    const int64_t run = row->GetComponent<AdventureElement>()->m_Adventure;
    SCOPED_TRACE(run);
    EXPECT_EQ(TextIn(row, "Time"), cases[run - 101].text);
  }
  // The text follows the clock.
  platform::GameObject* newest = Rows(kRows)[0];
  // The newest run starts 30 s old. After 60 s it is about 90 s old and still reads one minute;
  // after 61 s more it is about 151 s old and reads two. The row pointer is kept, so the same row
  // has to renew its text.
  RunFor(60);
  EXPECT_EQ(TextIn(newest, "Time"), "(All.1Minute)");
  RunFor(61);
  EXPECT_EQ(TextIn(newest, "Time"), "(2 minutes)");
}

TEST_F(AdventureLobbyTest, TheFirstTapCollectsTheBagThenOpensTheBoxLaterTapsOpenTheBoxAtOnce) {
  // The id is larger than 2147483647, the highest signed 32-bit value, so it would come out wrong
  // in the request if it passed through an int32_t on the way.
  AddRun(2200000000, Ago(2h), 61, 0, {{101, 3}}, 0);
  server.SetJson("present_start.php", R"({"rc":1,"Present":{"id":61,"type":4,"open":0,"aItem":[]}})");
  // Answers in order: the list, a refused collection, and a collection that reports the bag as
  // opened.
  server.Script("adventure2.php",
                {test_support::Answer(R"({"rc":1})"), test_support::Answer(R"({"rc":0,"msg":"Response.Error"})"),
                 test_support::Answer(R"({"rc":1,"aAdventure":[{"id":2200000000,"bag_open":1}]})")});
  OpenLobby();
  const std::string button = std::string(kRows) + "/AdventureElement/Button";
  ASSERT_TRUE(driver.Tap(button));
  ASSERT_TRUE(Settle());
  auto sent = RequestsOf("adventure2.php");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(FormOf(sent[1])["do"], "loot");
  EXPECT_EQ(FormOf(sent[1])["id"], "2200000000");
  EXPECT_EQ(Node("Canvas/PresentPanel"), nullptr) << "a refused collection opens no box";
  ASSERT_NE(Node("Canvas/MessagePanel"), nullptr);
  platform::Destroy(Node("Canvas/MessagePanel"));
  driver.Step();

  // The refusal left the bag uncollected, so the same button has to ask for it again.
  ASSERT_TRUE(driver.Tap(button));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("adventure2.php").size(), 3u);
  ASSERT_NE(Node("Canvas/PresentPanel"), nullptr);
  EXPECT_TRUE(Rows(kRows)[0]->TryFind("Bag/Check")->ActiveSelf()) << "the row shows the collected bag";
  // The first wait covered the collection, whose success opens the box; the box panel sends a
  // request of its own, and this wait is for that one.
  ASSERT_TRUE(Settle());
  auto boxes = RequestsOf("present_start.php");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(FormOf(boxes[0])["type"], "4");
  EXPECT_EQ(FormOf(boxes[0])["id"], "61");
  PresentPanel::Instance.Get()->ClosePanel();
  driver.Step();

  // The run in Data now has its bag marked as opened by the last answer, so this tap goes straight
  // to the box: a second present_start.php request and no fourth adventure2.php one.
  ASSERT_TRUE(driver.Tap(button));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("adventure2.php").size(), 3u) << "the bag is not collected twice";
  EXPECT_EQ(RequestsOf("present_start.php").size(), 2u);
}

TEST_F(AdventureLobbyTest, TheRewardBoxRedrawsTheRowsAndAFinishedOneLeaves) {
  AddRun(1, Ago(1h), 61);
  AddRun(2, Ago(2h), 62);
  server.SetJson("present_start.php", R"({"rc":1,"Present":{"id":61,"type":4,"open":0,"aItem":[{"base_id":1,"amount":5}]}})");
  server.SetJson("present_open.php",
                 R"({"rc":1,"Present":{"id":61,"type":4,"open":2,"aItem":[{"base_id":1,"amount":5}]},)"
                 R"("aAdventure":[{"id":1,"present_open":2},{"id":2,"present_open":1}]})");
  OpenLobby();
  ASSERT_EQ(Rows(kRows).size(), 2u);
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "/AdventureElement/Button"));
  ASSERT_TRUE(Settle());
  // The answer to this tap also carries the new state of both runs. Run 1 reaches two openings and
  // leaves the list, while run 2 reaches one and stays with its check mark, so the lobby has to
  // redraw rows beyond the one tapped.
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Button"));
  ASSERT_TRUE(Settle());
  const auto rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->GetComponent<AdventureElement>()->m_Adventure, 2);
  EXPECT_TRUE(rows[0]->TryFind("Present/Check")->ActiveSelf());
}

TEST_F(AdventureLobbyTest, TheDropPanelAsksOnceWhileItKnowsNoDropsAndListsThemByGroup) {
  // With no drops in Data the panel has to ask the server, which the first two openings depend on.
  Data::m_AdventureDrop.clear();
  server.Script("adventure2.php",
                {test_support::Answer(R"({"rc":1})"), test_support::Answer(R"({"rc":0,"msg":"Response.Error"})"),
                 test_support::Answer(R"({"rc":1,"aAdventureDrop":[{"type":1,"base_id":101},{"type":2,"base_id":201},)"
                                      R"({"type":3,"base_id":17},{"type":1,"base_id":451}]})")});
  OpenLobby();
  // A refused list closes the waiting drop panel.
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/ButtonRewards"));
  ASSERT_NE(AdventureDropPanel::Instance.Get(), nullptr);
  // Like the lobby, the panel exists at once but stays transparent until its answer arrives.
  EXPECT_FALSE(AdventureDropPanel::Instance->IsVisible());
  EXPECT_FLOAT_EQ(Group("Canvas/AdventureDropPanel")->alpha, 0.0f);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Node("Canvas/AdventureDropPanel"), nullptr);
  ASSERT_NE(Node("Canvas/MessagePanel"), nullptr);
  platform::Destroy(Node("Canvas/MessagePanel"));
  driver.Step();

  // The refusal stored no drops, so opening the panel again sends a new request, the third after
  // the list and the refused one.
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/ButtonRewards"));
  ASSERT_TRUE(Settle());
  auto sent = RequestsOf("adventure2.php");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(FormOf(sent[2])["do"], "drop");
  ASSERT_TRUE(AdventureDropPanel::Instance->IsVisible());
  EXPECT_EQ(driver.TextOf("Canvas/AdventureDropPanel/Panel/Headline/Text"), "AdventureDropPanel.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/AdventureDropPanel/Panel/HeadlineBox/Text"), "AdventureDropPanel.Box.Headline");
  const auto first = Rows("Canvas/AdventureDropPanel/Panel/LootControl1/List");
  const auto second = Rows("Canvas/AdventureDropPanel/Panel/LootControl2/List");
  // Four drops make two cells on each side: type 1 appears twice, while types 2 and 3 appear once
  // each and share a list.
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // The cells only show what can drop: they take no taps, hide the amount and keep a plain white
  // background.
  for (platform::GameObject* cell : first) {
    EXPECT_FALSE(cell->GetComponent<platform::Button>()->interactable);
    EXPECT_FALSE(cell->TryFind("Amount")->ActiveSelf());
    const platform::Color white{1, 1, 1, 1};
    EXPECT_EQ(cell->Find<platform::Image>("Background")->color.a, white.a);
    EXPECT_EQ(cell->Find<platform::Image>("Background")->color.r, white.r);
  }
  AdventureDropPanel::Instance->ClosePanel();
  driver.Step();

  // Known drops show at once, without asking again.
  AdventureDropPanel::Show();
  // The drops from the last answer stay in Data after the panel is closed, so this opening is
  // visible without a Settle and the request count stays at three.
  driver.Step();
  EXPECT_TRUE(AdventureDropPanel::Instance->IsVisible());
  EXPECT_EQ(RequestsOf("adventure2.php").size(), 3u);
  EXPECT_EQ(Rows("Canvas/AdventureDropPanel/Panel/LootControl1/List").size(), 2u);
}

}  // namespace
