/*
 * Checks the number lookups and text formatting of Helper against tables of inputs and expected
 * results. Part of Helper reads process-wide tables, so those tests first fill the Base or Data
 * entries they need and then call the functions. Every loop streams its input into the failure
 * message, which tells a failing row from its neighbours.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "tests/state/state_fixture.h"

namespace {

class HelperProgressionTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    Base::Reset();
  }
  void TearDown() override {
    Base::Reset();
    StateTest::TearDown();
  }
};

TEST_F(HelperProgressionTest, ExperienceTargetsFallBackTo1000) {
  // The fourth value is the guild target and the fifth the stablemaster's, while Case lists them
  // the other way round: level 5 expects 500 for artisan type 6 and 400 for the guild.
  auto row = Base::m_Level.GetOrAdd(5);
  *row = BaseLevel{100, 200, 300, 400, 500};
  // A stored 0 counts as no target: level 6 falls back to 1000 in those two columns alone, level 7
  // has no row and falls back in all of them.
  auto zero = Base::m_Level.GetOrAdd(6);
  *zero = BaseLevel{1, 2, 0, 4, 0};
  struct Case {
    int32_t level, user, hero, craftsman, stablemaster, guild;
  };
  for (const auto& c : {Case{5, 100, 200, 300, 500, 400}, Case{6, 1, 2, 1000, 1000, 4},
                        Case{7, 1000, 1000, 1000, 1000, 1000}}) {
    EXPECT_EQ(Helper::GetUserExp(c.level), c.user) << c.level;
    EXPECT_EQ(Helper::GetHeroExp(c.level), c.hero) << c.level;
    EXPECT_EQ(Helper::GetArtisanExp(1, c.level), c.craftsman) << c.level;
    EXPECT_EQ(Helper::GetArtisanExp(6, c.level), c.stablemaster) << c.level;
    EXPECT_EQ(Helper::GetGuildExp(c.level), c.guild) << c.level;
  }
}

TEST_F(HelperProgressionTest, LevelBandsRegionsAndPrices) {
  struct Case {
    int32_t level, region, required, silver, golden, raradoved;
  };
  // Bands are 20 levels wide and start at 1, 21, 41 and so on: level 45 is in region 3, which
  // requires (3 - 1) * 20 + 1 = 41. Levels below 1 count as region 1, those above 100 as region 6.
  const Case cases[] = {
      {-3, 1, 1, 150, 5, 10},     {0, 1, 1, 150, 5, 10},      {20, 1, 1, 150, 5, 10},
      {21, 2, 21, 400, 10, 50},   {40, 2, 21, 400, 10, 50},   {41, 3, 41, 900, 20, 150},
      {45, 3, 41, 900, 20, 150},  {61, 4, 61, 2000, 40, 300}, {100, 5, 81, 3000, 50, 500},
      {101, 6, 101, 4000, 60, 600}, {500, 6, 101, 4000, 60, 600},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Helper::GetRegionByLevel(c.level), c.region) << c.level;
    EXPECT_EQ(Helper::GetRequiredByLevel(c.level), c.required) << c.level;
    EXPECT_EQ(Helper::GetSilverChestPrice(c.level), c.silver) << c.level;
    EXPECT_EQ(Helper::GetGoldenChestPrice(c.level), c.golden) << c.level;
    // The tavern price takes no argument and reads the player's level from Data, so it must be set
    // first.
    Data::m_Level = c.level;
    EXPECT_EQ(Helper::GetTavernRaradovedPrice(), c.raradoved) << c.level;
  }
  struct RegionCase {
    int32_t region, level, crystal;
  };
  // Regions outside 1 to 6 answer as region 1, so 0 and 7 both give level 1 and crystal 31.
  for (const auto& c : {RegionCase{0, 1, 31}, RegionCase{1, 1, 31}, RegionCase{2, 21, 32}, RegionCase{5, 81, 35},
                        RegionCase{6, 101, 36}, RegionCase{7, 1, 31}}) {
    EXPECT_EQ(Helper::GetLevelByRegion(c.region), c.level) << c.region;
    EXPECT_EQ(Helper::GetCrystalByRegion(c.region), c.crystal) << c.region;
  }
}

TEST_F(HelperProgressionTest, SpeedUpTicketsOnePerStarted240Seconds) {
  struct Case {
    int32_t seconds, tickets;
  };
  for (const auto& c : {Case{0, 0}, Case{1, 1}, Case{240, 1}, Case{241, 2}, Case{480, 2}, Case{86400, 360}, Case{-241, 0}}) {
    EXPECT_EQ(Helper::GetRequiredTickets(c.seconds), c.tickets) << c.seconds;
  }
}

TEST_F(HelperProgressionTest, RepeatAvailabilityByMissionType) {
  auto enemy = std::make_shared<DataEnemy>();
  enemy->m_BaseId = 70;
  enemy->m_Timestamp = Now() - std::chrono::hours(1);  // its time does not matter
  // The map key 1 differs from m_BaseId on purpose: a mission is matched by the enemy's base id.
  Data::m_Enemy[1] = enemy;
  struct Case {
    int32_t id, type;
    bool available;
  };
  // Types 1 and 3 are available without a matching enemy, type 4 only with one (70 but not 71),
  // and types 2 and 5 not even then.
  for (const auto& c : {Case{70, 1, true}, Case{71, 3, true}, Case{70, 2, false}, Case{70, 4, true},
                        Case{71, 4, false}, Case{70, 5, false}}) {
    BaseMission mission;
    mission.m_Id = c.id;
    mission.m_Type = c.type;
    EXPECT_EQ(Helper::IsMissionAvailable(mission), c.available) << c.id << " type " << c.type;
  }
}

TEST_F(HelperProgressionTest, DurationsAndNumbers) {
  using namespace std::chrono;
  struct DurationCase {
    int32_t seconds;
    const char* text;
  };
  for (const auto& c : {DurationCase{0, "00:00:00"}, DurationCase{3725, "01:02:05"}, DurationCase{90061, "25:01:01"},
                        DurationCase{360000, "100:00:00"}, DurationCase{-5, "00:00:00"}}) {
    EXPECT_EQ(Helper::GetDuration(c.seconds), c.text) << c.seconds;
  }
  EXPECT_EQ(Helper::GetDuration(hours(25) + minutes(1) + seconds(1) + milliseconds(999)), "25:01:01");

  struct NumberCase {
    int64_t number;
    const char* text;
  };
  // The minimum has no positive counterpart in int64_t, so plain negation would overflow. The sign
  // also takes no part in the grouping: -100000 must not become "-.100.000".
  const NumberCase numbers[] = {{0, "0"},
                                {999, "999"},
                                {1000, "1.000"},
                                {1000000, "1.000.000"},
                                {-1500, "-1.500"},
                                {-999, "-999"},
                                {-100000, "-100.000"},
                                {std::numeric_limits<int64_t>::min(), "-9.223.372.036.854.775.808"}};
  for (const auto& c : numbers) EXPECT_EQ(Helper::NumberFormatter(c.number), c.text) << c.number;
}

}  // namespace
