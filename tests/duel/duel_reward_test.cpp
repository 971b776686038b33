/*
 * Tests the panel that lists the rewards of each duel rank and the panel with the leaderboard. The
 * reward panel works from local definitions: a test registers them in Base, sets points and level
 * in Data, opens the panel and reads both lists, with no request to settle. The leaderboard gets
 * its rows from the server, so its tests script the answer first and settle after opening.
 * Definitions, points and level must be in place before the panel is shown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "duel/duel_reward_panel.h"
#include "platform/ui/widgets.h"
#include "shell/menu_seams.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/duel/lobby_fixture.h"

namespace {

constexpr const char* kSelection = "Canvas/DuelRewardPanel/Panel/SelectionControl";
constexpr const char* kWinners = "Canvas/DuelRewardPanel/Panel/WinnerControl/Area/Scrollable/Rect/Content";
constexpr const char* kLosers = "Canvas/DuelRewardPanel/Panel/LooserControl/Area/Scrollable/Rect/Content";
constexpr const char* kTopRows = "Canvas/DuelTopPanel/Panel/ResultControl/List/Scrollable/Rect/Content";

class DuelRewardTest : public LobbyTest {
 protected:
  // With this template a rank's range shows as plain numbers such as 50-99, which the tests
  // compare directly.
  DuelRewardTest() { Language::Add("DuelRewardPanel.Selection.Points", "{0}-{1}"); }

  // Reward definitions of items 1 to n; the item id stands for the group id in the checks.
  static void Define(int32_t group, int32_t baseId, int32_t min, int32_t max, int32_t minLevel = 1,
                     int32_t maxLevel = 99) {
    auto reward = std::make_shared<BaseDuel>();
    reward->m_GroupId = group;
    reward->m_BaseId = baseId;
    reward->m_Min = min;
    reward->m_Max = max;
    reward->m_MinLevel = minLevel;
    reward->m_MaxLevel = maxLevel;
    // The key is the current size plus one, so consecutive calls get 1, 2, 3 and none overwrites
    // another, as long as nothing is removed in between.
    Base::m_Duel.Set(static_cast<int32_t>(Base::m_Duel.Size()) + 1, reward);
  }
  static std::string Points() { return TextIn(Node(kSelection), "Points"); }
  // The amounts come back in the order of the list, so comparing them checks order and
  // completeness together.
  static std::vector<std::string> Amounts(const char* list) {
    std::vector<std::string> amounts;
    for (platform::GameObject* item : Rows(list)) amounts.push_back(TextIn(item, "Border/Amount"));
    return amounts;
  }
};

TEST_F(DuelRewardTest, OpensAtThePlayersRankAndStepsWithinTheTwelveRanks) {
  // 1250 lies in 1100-1399, the range of rank 8. Seven taps to the left lead from there to rank 1,
  // and eleven to the right then reach rank 12.
  Data::m_DuelPoints = 1250;
  ASSERT_NE(DuelRewardPanel::Show(), nullptr);
  driver.Step();
  EXPECT_EQ(DuelRewardPanel::Instance.Get()->m_Rank, 8);
  EXPECT_EQ(TextIn(Node(kSelection), "Name"), "DuelRank:8");
  EXPECT_EQ(Points(), "1100-1399");
  const std::string left = std::string(kSelection) + "/NavL", right = std::string(kSelection) + "/NavR";
  const char* down[] = {"800-1099", "550-799", "350-549", "200-349", "100-199", "50-99", "0-49"};
  for (const char* range : down) {
    ASSERT_TRUE(driver.Tap(left));
    EXPECT_EQ(Points(), range);
  }
  EXPECT_FALSE(Interactable(left));
  EXPECT_TRUE(Interactable(right));
  // Calling the handler directly gets past the locked button and shows that the rank itself is
  // held at 1, too. The same is done at the top, where a step of 5 stays at 12.
  DuelRewardPanel::Instance.Get()->OnNavButtonClick(-1);
  EXPECT_EQ(DuelRewardPanel::Instance.Get()->m_Rank, 1);
  const char* up[] = {"50-99",     "100-199",   "200-349",   "350-549",   "550-799", "800-1099",
                      "1100-1399", "1400-1899", "1900-2499", "2500-3499", "3500-∞"};
  for (const char* range : up) {
    ASSERT_TRUE(driver.Tap(right));
    EXPECT_EQ(Points(), range);
  }
  EXPECT_FALSE(Interactable(right));
  EXPECT_TRUE(Interactable(left));
  DuelRewardPanel::Instance.Get()->OnNavButtonClick(5);
  EXPECT_EQ(DuelRewardPanel::Instance.Get()->m_Rank, 12);
  EXPECT_EQ(TextIn(Node(kSelection), "Name"), "DuelRank:12");
}

TEST_F(DuelRewardTest, TheRanksGroupsSplitIntoWinnerAndLoserForThePlayersLevel) {
  Data::m_DuelPoints = 150;  // rank 3
  Data::m_Level = 30;
  // At rank 3 the groups 300 to 319 go to the winner list and 320 to 400 to the loser list, both
  // ends included, while 299 and 401 stay out. The cases stand on each side of these limits.
  const struct {
    int32_t group;
    const char* list;  // nullptr: not shown
    bool cyan;
  } cases[] = {{300, kWinners, true}, {310, kWinners, true}, {319, kWinners, false}, {320, kLosers, true},
               {399, kLosers, false}, {400, kLosers, true},  {299, nullptr, false},  {401, nullptr, false}};
  for (const auto& c : cases) Define(c.group, 100, c.group, c.group);  // the amount names the group
  // These two groups would fit rank 3, and their amounts 5 and 6 would turn up in the lists if the
  // level range were ignored. The player's level 30 is one short of the first range and one past
  // the second.
  Define(305, 100, 5, 5, 31, 40);  // above the player's level
  Define(325, 100, 6, 6, 1, 29);   // below it
  ASSERT_NE(DuelRewardPanel::Show(), nullptr);
  driver.Step();
  std::vector<std::string> winners, losers;
  for (const auto& c : cases) {
    // This compares pointers and not texts, which works because the table uses the same two
    // constants.
    if (c.list == kWinners) winners.push_back(std::to_string(c.group));
    if (c.list == kLosers) losers.push_back(std::to_string(c.group));
  }
  EXPECT_EQ(Amounts(kWinners), winners);
  EXPECT_EQ(Amounts(kLosers), losers);
  for (const char* list : {kWinners, kLosers}) {
    for (platform::GameObject* item : Rows(list)) {
      const std::string group = TextIn(item, "Border/Amount");
      SCOPED_TRACE(group);
      // Groups divisible by ten have the cyan border: 310 does and 319 doesn't. The group is read
      // back from the amount, which was set to the same number.
      const bool cyan = std::stoi(group) % 10 == 0;
      const platform::Color colour = item->Find<platform::Image>("Border")->color;
      EXPECT_EQ(colour.r == 0 && colour.g == 1 && colour.b == 1, cyan);
    }
  }
}

TEST_F(DuelRewardTest, AnAmountRangeReadsAsOneNumberOrFromTo) {
  Data::m_DuelPoints = 0;
  // Equal ends collapse to a single number, different ones show both. With 0 points the rank is 1,
  // so groups 101 and 102 both belong to the winners and the other list stays empty.
  Define(101, 5, 5, 5);
  Define(102, 6, 1, 3);
  ASSERT_NE(DuelRewardPanel::Show(), nullptr);
  driver.Step();
  EXPECT_EQ(Amounts(kWinners), (std::vector<std::string>{"5", "1-3"}));
  EXPECT_TRUE(Rows(kLosers).empty());
}

class DuelTopTest : public LobbyTest {};

TEST_F(DuelTopTest, TheLeaderboardListsItsRowsAndARowOpensItsPlayersProfile) {
  std::vector<int64_t> opened;
  // The hook records the id a row passes on, so the test can check it without a profile panel.
  menu_seams::SetShowUserProfile([&opened](int64_t id) { opened.push_back(id); });
  server.SetJson("duel_top.php", R"({"rc":1,"aDuelTop":[{"id":80,"points":900,"pos":1,"name":"Ana"},)"
                                 R"({"id":33,"points":850,"pos":2,"name":"Bo"}]})");
  ASSERT_NE(DuelTopPanel::Show(), nullptr);
  EXPECT_FLOAT_EQ(Group("Canvas/DuelTopPanel")->alpha, 0.0f);
  EXPECT_TRUE(Group("Canvas/DuelTopPanel")->blocksRaycasts);
  driver.Step();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(server.Requests().back().page, "duel_top.php");
  // A request's own fields come before those of the session, so finding sid in front means that
  // the page was asked for without any.
  EXPECT_EQ(server.Requests().back().fields.front().first, "sid") << "no fields of its own";
  EXPECT_FLOAT_EQ(Group("Canvas/DuelTopPanel")->alpha, 1.0f);
  const auto rows = Rows(kTopRows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(TextIn(rows[1], "Rank"), "2.");
  EXPECT_EQ(TextIn(rows[1], "Name"), "Bo");
  EXPECT_EQ(TextIn(rows[1], "Points"), "850");
  // The row gets a name of its own so that the path of the tap leads to the second row and not to
  // the first.
  rows[1]->SetName("Second");
  ASSERT_TRUE(driver.Tap(std::string(kTopRows) + "/Second"));
  EXPECT_EQ(opened, (std::vector<int64_t>{33})) << "the user id, not the position";
}

TEST_F(DuelTopTest, AnEmptyLeaderboardSaysSoAndClosesARefusedOneKeepsWaiting) {
  // The first opening gets the empty list, the second the refusal. An empty list closes the panel
  // and leaves a message, while a refusal leaves the panel open, transparent and without rows.
  server.Script("duel_top.php", {test_support::Answer(R"({"rc":1,"aDuelTop":[]})"),
                                 test_support::Answer(R"({"rc":0,"msg":"Response.Error"})")});
  ASSERT_NE(DuelTopPanel::Show(), nullptr);
  driver.Step();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Node("Canvas/DuelTopPanel"), nullptr);
  ASSERT_NE(Node("Canvas/MessagePanel"), nullptr);
  EXPECT_NE(driver.Dump().find("DuelTopPanel.MessageBox.NoDuelTop"), std::string::npos);
  // The message of the first opening is removed so that the second one starts without it.
  platform::Destroy(Node("Canvas/MessagePanel"));

  ASSERT_NE(DuelTopPanel::Show(), nullptr);
  driver.Step();
  ASSERT_TRUE(Settle());
  ASSERT_NE(Node("Canvas/DuelTopPanel"), nullptr);
  EXPECT_FLOAT_EQ(Group("Canvas/DuelTopPanel")->alpha, 0.0f);
  EXPECT_TRUE(Rows(kTopRows).empty());
}

}  // namespace
