/*
 * Pins down the rank tables and names that Helper derives from points, places, item ids and
 * levels. Names come from the Language table and item qualities from Base, so the tests that need
 * them add entries before the calls. Both tables are static and are reset around each test. Most
 * inputs sit on either side of a band edge or outside the valid range, where a changed comparison
 * shows first.
 */
#include <gtest/gtest.h>

#include "state/base.h"
#include "state/helper.h"
#include "state/language.h"
#include "tests/state/state_fixture.h"

namespace {

class HelperRanksTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Base::Reset();
    Language::Reset();
  }
  void TearDown() override {
    Base::Reset();
    Language::Reset();
    StateTest::TearDown();
  }
};

TEST_F(HelperRanksTest, DuelRanksByPoints) {
  struct Case {
    int32_t points, rank;
  };
  // Points below 0 stay in rank 1 and points above the last band stay in rank 12, although that
  // band reports 9999 as its highest value.
  const Case cases[] = {{-5, 1},   {0, 1},     {49, 1},    {50, 2},     {99, 2},     {100, 3},   {1099, 7},
                        {1100, 8}, {3499, 11}, {3500, 12}, {9999, 12},  {20000, 12}, {-100000, 1}};
  for (const auto& c : cases) EXPECT_EQ(Helper::GetDuelRank(c.points), c.rank) << c.points;

  struct BandCase {
    int32_t rank, lowest, highest;
  };
  // A rank outside 1 to 12 answers with the band of rank 1, 0 to 49.
  for (const auto& c : {BandCase{0, 0, 49}, BandCase{1, 0, 49}, BandCase{2, 50, 99}, BandCase{7, 800, 1099},
                        BandCase{12, 3500, 9999}, BandCase{13, 0, 49}, BandCase{-1, 0, 49}}) {
    EXPECT_EQ(Helper::GetDuelRankPointsMin(c.rank), c.lowest) << c.rank;
    EXPECT_EQ(Helper::GetDuelRankPointsMax(c.rank), c.highest) << c.rank;
  }
  // Every band starts where the previous one ends, and each rank's band maps back to it.
  for (int32_t rank = 1; rank <= 12; ++rank) {
    EXPECT_EQ(Helper::GetDuelRank(Helper::GetDuelRankPointsMin(rank)), rank);
    EXPECT_EQ(Helper::GetDuelRank(Helper::GetDuelRankPointsMax(rank)), rank);
  }
  EXPECT_EQ(Helper::GetDuelRankIcon(4), (Image{AssetSource::Resources, "duel/rank4"}));
}

TEST_F(HelperRanksTest, CompetitionRewardRanks) {
  struct Case {
    int32_t place, count, rank;
  };
  // The first five places are ranked by place alone. After that the share of the field counts:
  // with 100 entrants place 10 is rank 4 and place 25 rank 5, but with 20 entrants place 6 is
  // already past a quarter and drops to rank 6. A count of 0 must still give an answer.
  const Case cases[] = {{1, 100, 1},  {2, 100, 2},  {3, 100, 2},  {4, 100, 3},  {5, 100, 3},
                        {6, 100, 4},  {10, 100, 4}, {11, 100, 5}, {25, 100, 5}, {26, 100, 6},
                        {1, 20, 1},   {5, 20, 3},   {6, 20, 6},   {3, 1, 2},    {7, 0, 6}};
  for (const auto& c : cases) EXPECT_EQ(Helper::GetCompetitionRank(c.place, c.count), c.rank) << c.place << "/" << c.count;
}

TEST_F(HelperRanksTest, CompetitionTaskNames) {
  Language::Add("CompetitionTaskType:Melee2H", "Two-handed weapon");
  Language::Add("CompetitionTaskType:RingLife", "Ring of life");
  Language::Add("CompetitionTaskQuality:3", "rare");
  Language::Add("CompetitionTaskQuality:0", "common");
  for (int32_t id : {1205, 4301, 2801}) Base::m_Item.GetOrAdd(id)->m_Quality = 3;
  struct Case {
    int32_t baseId;
    const char* name;
  };
  // Item 2801 has no type name, so only the quality is left, with its leading space. Item 1199 has
  // no row and reads as quality 0, and its type has no text, so the key itself shows.
  for (const auto& c : {Case{1205, "Two-handed weapon (rare)"}, Case{4301, "Ring of life (rare)"},
                        Case{2801, " (rare)"}, Case{1199, "CompetitionTaskType:Melee1H (common)"}}) {
    EXPECT_EQ(Helper::GetCompetitionTaskName(c.baseId), c.name) << c.baseId;
  }
}

TEST_F(HelperRanksTest, GuildRanksModesLimitsAndShopOffers) {
  // Only the first entry spells out std::pair: it fixes the element type of the list, and the
  // braced entries after it convert to that type.
  for (auto [key, text] : {std::pair{"GuildRank:1", "Member"}, {"GuildRank:5", "Officer"}, {"GuildRank:8", "Deputy"},
                           {"GuildRank:9", "Leader"}, {"GuildMode:0", "Open"}, {"GuildMode:1", "Apply"},
                           {"GuildMode:2", "Closed"}}) {
    Language::Add(key, text);
  }
  struct RankCase {
    int32_t rank;
    const char* name;
    Color32 color;
  };
  const RankCase ranks[] = {{1, "Member", {90, 90, 90, 255}},   {3, "Member", {90, 90, 90, 255}},
                            {5, "Officer", {50, 100, 0, 255}},  {8, "Deputy", {180, 80, 0, 255}},
                            {9, "Leader", {180, 0, 0, 255}},    {10, "Member", {90, 90, 90, 255}}};
  for (const auto& c : ranks) {
    EXPECT_EQ(Helper::GetGuildRankName(c.rank), c.name) << c.rank;
    EXPECT_EQ(Helper::GetGuildRankColor(c.rank), c.color) << c.rank;
  }
  struct ModeCase {
    int32_t mode;
    const char* text;
  };
  for (const auto& c : {ModeCase{0, "Open"}, ModeCase{1, "Apply"}, ModeCase{2, "Closed"}, ModeCase{3, "Open"},
                        ModeCase{-1, "Open"}}) {
    EXPECT_EQ(Helper::GetGuildMode(c.mode), c.text) << c.mode;
  }
  struct LevelCase {
    int32_t level, value;
  };
  // The limit is 10 plus 5 for each full five levels, capped at 50: level 39 gives 10 + 7 * 5 =
  // 45.
  for (const auto& c : {LevelCase{0, 10}, LevelCase{4, 10}, LevelCase{5, 15}, LevelCase{9, 15}, LevelCase{10, 20},
                        LevelCase{39, 45}, LevelCase{40, 50}, LevelCase{100, 50}}) {
    EXPECT_EQ(Helper::GetGuildMemberMax(c.level), c.value) << c.level;
  }
  // Here value is the level an offer needs. An input of 0 gets the highest, 50, and not the
  // lowest.
  for (const auto& c : {LevelCase{1, 1}, LevelCase{2, 1}, LevelCase{3, 10}, LevelCase{4, 20}, LevelCase{5, 30},
                        LevelCase{6, 40}, LevelCase{7, 50}, LevelCase{0, 50}}) {
    EXPECT_EQ(Helper::GetShopOfferLevel(c.level), c.value) << c.level;
  }
}

}  // namespace
