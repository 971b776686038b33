/*
 * Drives the competition, results and rewards panels from outside: a test scripts the server's
 * answer as JSON or fills Data, shows a panel, steps frames until the answer has been handled and
 * reads the scene objects back. Open does the showing and waiting, and Rows turns a ranking into
 * short strings, so that one comparison checks order, gaps, reward ranks and attempts together. An
 * answer has to be set before the panel is shown or the button is tapped that asks for it. An
 * answer can also make a panel close itself, which is why several tests look at Instance instead
 * of keeping a pointer.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "events/competition_panels.h"
#include "home/home_seams.h"
#include "shell/menu_seams.h"
#include "shell/message_panel.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr const char* kRanking = "Canvas/CompetitionPanel/Panel/ResultControl/List/Scrollable/Rect/Content";
constexpr const char* kResultsRanking = "Canvas/CompetitionResultsPanel/Panel/ResultControl/List/Scrollable/Rect/Content";

// One entry of aUser. The name goes in unescaped, so it must not hold a quote or a backslash.
std::string User(int pos, int id, const char* name, int points) {
  return "{\"pos\":" + std::to_string(pos) + ",\"id\":" + std::to_string(id) + ",\"name\":\"" + name +
         "\",\"points\":" + std::to_string(points) + "}";
}

class CompetitionPanelsTest : public test_support::GameFixture {
 protected:
  // Id 77 makes the entry with that id the player's own row in the tests below. The texts are set
  // here so that the expected strings are fixed; the time format keeps minutes and seconds at two
  // digits.
  CompetitionPanelsTest() {
    Language::Add("CompetitionPanel.Task.TimeRemaining", "{0}h {1:00}m {2:00}s");
    Language::Add("CompetitionPanel.MessageBox.NoCompetition", "No competition is running.");
    Language::Add("CompetitionResultsPanel.MessageBox.NoResults", "There are no results yet.");
    Data::m_Id = 77;
    menu_seams::SetRefreshMenuNew([this] { ++menuRefreshes; });
  }
  // The hook holds this fixture, so it is cleared before the fixture goes. A later menu refresh
  // would otherwise count into a dead object.
  ~CompetitionPanelsTest() override { menu_seams::SetRefreshMenuNew(nullptr); }

  // Opens a panel and waits until its request has been answered.
  template <class P>
  P* Open() {
    // The pointer is good only while the panel lives. Some answers close it during the wait, and
    // tests that expect this drop the result and look at Instance.
    P* panel = P::Show();
    EXPECT_NE(panel, nullptr);
    driver.Step();
    // A request counts as answered once no ServerRequest object is left in the scene. That also
    // holds before one exists, so a frame runs first to let the panel send it. The frame
    // afterwards lets the panel's reaction, such as closing, take effect.
    EXPECT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
    driver.Step();
    return panel;
  }
  // Each row of a ranking: "gap", or position, name, points, reward rank and "+attempts" when shown.
  std::vector<std::string> Rows(const char* path) const {
    // A missing list gives no rows instead of a crash, so a wrong path shows up as a failed
    // comparison.
    std::vector<std::string> rows;
    platform::GameObject* list = platform::FindObject(path);
    for (size_t i = 0; list && i < list->ChildCount(); ++i) {
      platform::GameObject* row = list->Child(i);
      if (row->Name() == "CompetitionSpacerElement") {
        rows.push_back("gap");
        continue;
      }
      auto text = [&](const char* p) { return row->Find<platform::Text>(p)->GetText(); };
      std::string line = text("Rank") + " " + text("Name") + " " + text("Points") + " r" + text("Reward/Rank");
      // The Attempts object is expected in each player row and is switched off where it does not
      // apply, so its active state decides and not its presence.
      if (row->TryFind("Attempts")->ActiveSelf()) line += " +" + text("Attempts");
      rows.push_back(line);
    }
    return rows;
  }

  // Raised by the hook from the constructor: 1 after a new competition, 0 when attempts were
  // already made.
  int menuRefreshes = 0;
};

TEST_F(CompetitionPanelsTest, TheRunningCompetitionShowsItsTaskTimeAndRankingWithGaps) {
  Base::m_Item.GetOrAdd(201)->m_Id = 201;
  // ts is the time left in seconds: 179990 = 49 * 3600 + 59 * 60 + 50, so the display counts down
  // from 49h 59m 50s and its hours run past 24.
  server.SetJson("competition.php",
                 "{\"rc\":1,\"Competition\":{\"id\":12,\"ts\":179990,\"count\":200,\"base_id1\":201,\"base_id2\":202,"
                 "\"aUser\":[" + User(1, 5, "Ana", 900) + "," + User(2, 6, "Bo", 800) + "," + User(3, 7, "Cy", 700) +
                 "," + User(57, 77, "Me", 90) + "," + User(58, 8, "Di", 80) + "]}}");
  CompetitionPanel* panel = CompetitionPanel::Show();
  // The panel exists at once but stays transparent until its answer has made it visible; the same
  // check after the wait finds alpha 1.
  EXPECT_EQ(platform::FindObject("Canvas/CompetitionPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  driver.Step();
  ASSERT_TRUE(RunUntil([&] { return panel->m_Visible; }));
  driver.Step();
  EXPECT_EQ(server.Requests().back().page, "competition.php");
  EXPECT_EQ(platform::FindObject("Canvas/CompetitionPanel")->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  // No attempts yet: a new competition, whose mark the panel clears.
  EXPECT_FALSE(Data::m_NewCompetition);
  EXPECT_EQ(menuRefreshes, 1);
  // The jump from position 3 to 57 gives the first gap. The last entry, 58, is below the count of
  // 200, so a closing gap follows it. Positions 2 and 3 share reward rank 2, while 57 and 58 fall
  // into rank 6.
  EXPECT_THAT(Rows(kRanking), ElementsAre("1. Ana 900 r1", "2. Bo 800 r2", "3. Cy 700 r2", "gap", "57. Me 90 r6 +0/0",
                                          "58. Di 80 r6", "gap"));
  // Both base ids get an entry in the task list, although the test adds only 201 to Base.
  EXPECT_EQ(platform::FindObject("Canvas/CompetitionPanel/Panel/TaskControl/List")->ChildCount(), 2u);
  EXPECT_FALSE(platform::FindObject("Canvas/CompetitionPanel/Panel/TaskControl/List")->Child(0)->TryFind("Amount")->ActiveSelf());
  EXPECT_EQ(driver.TextOf("Canvas/CompetitionPanel/Panel/TaskControl/TimeRemaining"), "49h 59m 49s");  // a frame after the answer
  RunFor(1);
  EXPECT_EQ(driver.TextOf("Canvas/CompetitionPanel/Panel/TaskControl/TimeRemaining"), "49h 59m 48s");
  auto* results = platform::FindObject("Canvas/CompetitionPanel/Panel/TaskControl/ButtonResults");
  // Competition 12 has one before it, so the button is live and fully opaque; competition 1 below
  // is the opposite case.
  EXPECT_TRUE(results->GetComponent<platform::Button>()->interactable);
  EXPECT_EQ(results->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);

  // A row opens its player's profile.
  std::vector<int64_t> profiles;
  // The lambda refers to the local vector, so it has to be replaced before the test ends. Child 1
  // is the second row, Bo with id 6.
  menu_seams::SetShowUserProfile([&](int64_t id) { profiles.push_back(id); });
  platform::FindObject(kRanking)->Child(1)->GetComponent<platform::Button>()->onClick.Invoke();
  home_seams::Install();  // the real opener back
  EXPECT_THAT(profiles, ElementsAre(6));

  // The two buttons open the last results (of competition 11) and the rewards.
  server.SetJson("competition_results.php", R"({"rc":1,"CompetitionResults":{"id":11,"count":0}})");
  ASSERT_TRUE(driver.Tap("Canvas/CompetitionPanel/Panel/TaskControl/ButtonResults"));
  ASSERT_TRUE(CompetitionResultsPanel::Instance);
  // Instance is tested in each round too, so a panel that closes itself makes the wait fail
  // instead of crashing it. A count of 0 with a valid id still shows the panel.
  ASSERT_TRUE(RunUntil([] { return CompetitionResultsPanel::Instance && CompetitionResultsPanel::Instance->m_Visible; }));
  EXPECT_THAT(server.Requests().back().fields, ::testing::Contains(std::pair<std::string, std::string>("id", "11")));
  CompetitionResultsPanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/CompetitionPanel/Panel/TaskControl/ButtonRewards"));
  EXPECT_TRUE(CompetitionRewardsPanel::Instance);
}

// Neighbouring positions leave no gap between rows, and the last position, 3, equals the count, so
// none closes the list. The own row is again the one with id 77.
TEST_F(CompetitionPanelsTest, OnlyThePlayersOwnRowShowsItsAttemptsAndNoClosingGapAtTheEnd) {
  server.SetJson("competition.php",
                 "{\"rc\":1,\"Competition\":{\"id\":3,\"ts\":60,\"count\":3,\"attempts\":2,\"max\":5,\"aUser\":[" +
                     User(1, 5, "Ana", 9) + "," + User(2, 77, "Me", 8) + "," + User(3, 6, "Bo", 7) + "]}}");
  Open<CompetitionPanel>();
  EXPECT_THAT(Rows(kRanking), ElementsAre("1. Ana 9 r1", "2. Me 8 r2 +2/5", "3. Bo 7 r2"));
  EXPECT_EQ(menuRefreshes, 0);  // attempts made: nothing new
}

// The results button asks for the current id less one, which for competition 1 would be 0. It is
// therefore dimmed to half and takes no tap, and Tap reports that by returning false.
TEST_F(CompetitionPanelsTest, TheFirstCompetitionHasNoResultsButton) {
  server.SetJson("competition.php", R"({"rc":1,"Competition":{"id":1,"ts":600,"count":0}})");
  Open<CompetitionPanel>();
  auto* results = platform::FindObject("Canvas/CompetitionPanel/Panel/TaskControl/ButtonResults");
  EXPECT_FALSE(results->GetComponent<platform::Button>()->interactable);
  EXPECT_EQ(results->GetComponent<platform::CanvasGroup>()->alpha, 0.5f);
  EXPECT_FALSE(driver.Tap("Canvas/CompetitionPanel/Panel/TaskControl/ButtonResults"));
  EXPECT_FALSE(CompetitionResultsPanel::Instance);
}

TEST_F(CompetitionPanelsTest, NoCompetitionOrAFailedAnswerClosesThePanel) {
  struct Case {
    const char* answer;
    bool message;
  };
  // An id of 0 in an accepted answer means that no competition is running and brings up the
  // message. An rc of 0 is a refusal. The panel closes in both cases.
  for (const Case& c : {Case{R"({"rc":1,"Competition":{"id":0}})", true}, Case{R"({"rc":0,"msg":"Response.Closed"})", false}}) {
    SCOPED_TRACE(c.answer);
    server.SetJson("competition.php", c.answer);
    Open<CompetitionPanel>();
    EXPECT_FALSE(CompetitionPanel::Instance);
    EXPECT_EQ(platform::FindObject("Canvas/CompetitionPanel"), nullptr);
    if (c.message) {
      EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "No competition is running.");
    }
    // The message panel outlives the panel that raised it, so it is removed before the next case
    // starts.
    MessagePanel::Destroy();
    driver.Step();
  }
}

TEST_F(CompetitionPanelsTest, TheResultsAskForThePreviousCompetition) {
  // The id is put straight into Data, without opening the competition panel first. The results
  // panel derives its request from it: 12 - 1 = 11.
  Data::m_Competition->m_Id = 12;
  server.SetJson("competition_results.php",
                 "{\"rc\":1,\"CompetitionResults\":{\"id\":11,\"count\":2,\"aUser\":[" + User(1, 77, "Me", 5) + "," +
                     User(2, 4, "Ed", 3) + "]}}");
  Open<CompetitionResultsPanel>();
  const auto request = server.Requests().back();
  EXPECT_EQ(request.page, "competition_results.php");
  EXPECT_THAT(request.fields, ::testing::Contains(std::pair<std::string, std::string>("id", "11")));
  ASSERT_TRUE(CompetitionResultsPanel::Instance);
  EXPECT_TRUE(CompetitionResultsPanel::Instance->m_Visible);
  EXPECT_THAT(Rows(kResultsRanking), ElementsAre("1. Me 5 r1", "2. Ed 3 r2"));  // no attempts here, own row or not
  // No item: no task name.
  EXPECT_EQ(driver.TextOf("Canvas/CompetitionResultsPanel/Panel/TaskControl/Name"), "");
}

// The two answers end differently: an id of 0 closes the panel after a message, while a refusal
// leaves it in place, invisible and without rows. The competition panel, in contrast, closes on a
// refusal as well.
TEST_F(CompetitionPanelsTest, ResultsWithoutRecordCloseAfterTheMessageAndARefusalLeavesThemHidden) {
  Data::m_Competition->m_Id = 12;
  server.SetJson("competition_results.php", R"({"rc":1,"CompetitionResults":{"id":0}})");
  Open<CompetitionResultsPanel>();
  EXPECT_FALSE(CompetitionResultsPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "There are no results yet.");
  MessagePanel::Destroy();
  driver.Step();

  server.SetJson("competition_results.php", R"({"rc":0,"msg":"Response.Closed"})");
  CompetitionResultsPanel* panel = Open<CompetitionResultsPanel>();
  // This shows that the panel is still the current one before the pointer is used.
  ASSERT_EQ(CompetitionResultsPanel::Instance.Get(), panel);
  EXPECT_FALSE(panel->m_Visible);
  EXPECT_EQ(platform::FindObject(kResultsRanking)->ChildCount(), 0u);
}

TEST_F(CompetitionPanelsTest, TheTaskNameNeedsAnItemWithADefinition) {
  Language::Add("CompetitionTaskType:Melee1H", "One-handed");
  Language::Add("CompetitionTaskQuality:2", "rare");
  auto sword = Base::m_Item.GetOrAdd(201);
  sword->m_Id = 201;
  sword->m_Quality = 2;
  struct Case {
    const char* items;
    std::string name;
  };
  // The extra field is spliced into the answer: none, an id without a definition, then the sword.
  // The expected name is computed while this list is built, so the texts and the sword have to be
  // set up before it.
  for (const Case& c : {Case{"", ""}, Case{",\"base_id1\":999", ""}, Case{",\"base_id1\":201", Helper::GetCompetitionTaskName(201)}}) {
    SCOPED_TRACE(c.items);
    server.SetJson("competition.php", std::string(R"({"rc":1,"Competition":{"id":4,"ts":60,"count":0)") + c.items + "}}");
    CompetitionPanel* panel = Open<CompetitionPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(driver.TextOf("Canvas/CompetitionPanel/Panel/TaskControl/Name"), c.name);
    panel->ClosePanel();
    driver.Step();
  }
  // Without this check the last case would prove nothing if the helper returned an empty name.
  EXPECT_NE(Helper::GetCompetitionTaskName(201), "");
}

TEST_F(CompetitionPanelsTest, RewardsGoToTheListOfTheirRankAndUnknownRanksToTheLast) {
  // Amounts encode their origin as 10 * rank + slot, so 33 can come only from rank 3, slot 3.
  auto add = [](int rank, int id1, int id2, int id3) {
    auto reward = std::make_shared<DataCompetitionReward>();
    reward->m_Rank = rank;
    reward->m_ItemId1 = id1;
    reward->m_ItemAmount1 = 10 * rank + 1;
    reward->m_ItemId2 = id2;
    reward->m_ItemAmount2 = 10 * rank + 2;
    reward->m_ItemId3 = id3;
    reward->m_ItemAmount3 = 10 * rank + 3;
    Data::m_Competition->m_Rewards.push_back(reward);
  };
  add(1, 1, 2, 0);
  add(3, 0, 0, 101);
  add(7, 1, 0, 0);
  add(0, 2, 0, 0);
  CompetitionRewardsPanel::Show();
  driver.Step();
  std::vector<std::string> lists;
  for (int rank = 1; rank <= 6; ++rank) {
    platform::GameObject* list = platform::FindObject("Canvas/CompetitionRewardsPanel/Rank" + std::to_string(rank) + "/List");
    std::string amounts;
    for (size_t i = 0; i < list->ChildCount(); ++i) amounts += list->Child(i)->Find<platform::Text>("Amount")->GetText() + ";";
    lists.push_back(amounts);
  }
  // Slots with item id 0 are left out: rank 1 shows 11 and 12 but no 13. Ranks 7 and 0 have no
  // list of their own, so 71 and 1 both land in the sixth, in the order they were added.
  EXPECT_THAT(lists, ElementsAre("11;12;", "", "33;", "", "", "71;1;"));
}

}  // namespace
