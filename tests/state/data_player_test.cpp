/*
 * Checks the player's hero: life that grows back while the hero is idle, the busy test that stops
 * it, portrait names, and the reading of the server's comma-separated bonus list. Life is worked
 * out when asked for, from the stored value, its timestamp and the clock, so the tests shift the
 * timestamp or the clock and ask again. Whether a hero is busy depends on the shared mission map
 * in Data. The bonus tests compare every field through one table of attribute codes.
 */
#include "state/data_player.h"

#include <string>

#include "state/helper.h"
#include "state_fixture.h"

namespace {

using std::chrono::seconds;

class DataHeroTest : public StateTest {};

TEST_F(DataHeroTest, NewHeroAndItemDefaults) {
  DataHero hero;
  EXPECT_EQ(hero.m_Name, "Hero");
  EXPECT_EQ(hero.m_Level, 1);
  EXPECT_EQ(hero.m_Life, 0);
  EXPECT_EQ(hero.m_LifeTimestamp, Now());
  Advance(600);
  EXPECT_EQ(hero.GetLife(), 0);  // nothing to regain while the maximum is 0

  DataItem item;
  EXPECT_EQ(item.m_Timestamp, Now());
  EXPECT_EQ(item.m_AttributeId, (std::array<int32_t, 4>{}));
  EXPECT_EQ(item.m_AttributeValue, (std::array<int32_t, 4>{}));
  EXPECT_EQ(DataCraftsman().m_Level, 1);
  EXPECT_EQ(DataMail().m_Item->m_BaseId, 0);
}

TEST_F(DataHeroTest, LifeRegeneratesOnePointPerSixIdleSeconds) {
  struct Case {
    int32_t life, lifeMax;
    double secondsAgo;
    int32_t expected;
  };
  // Only whole steps of six seconds count: 59 seconds give 9 points, so 10 becomes 19. Growth
  // stops at the maximum, but a value already above it, such as 120 of 100, is left as it is. A
  // timestamp in the future takes life away: 30 seconds ahead costs 5 points, and 60 seconds ahead
  // costs 10 and ends at 0.
  const Case cases[] = {
      {10, 100, 0, 10},     {10, 100, 5.9, 10}, {10, 100, 6, 11},   {10, 100, 59, 19},
      {10, 100, 600, 100},  {100, 100, 60, 100}, {120, 100, 60, 120}, {10, 100, -60, 0},
      {10, 100, -30, 5},    {50, 100, 1e9, 100},
  };
  for (const auto& c : cases) {
    DataHero hero;
    hero.m_Life = c.life;
    hero.m_LifeMax = c.lifeMax;
    // Going through a duration in double seconds allows fractions such as 5.9, just short of a
    // full step.
    hero.m_LifeTimestamp = Now() - std::chrono::duration_cast<platform::WallTime::duration>(
                                       std::chrono::duration<double>(c.secondsAgo));
    EXPECT_EQ(hero.GetLife(), c.expected) << c.life << "/" << c.lifeMax << " " << c.secondsAgo << " s";
  }
  // A timestamp of "never" neither overflows nor stays below the maximum.
  DataHero never;
  never.m_Life = 1;
  never.m_LifeMax = 80;
  never.m_LifeTimestamp = kMinTime;
  EXPECT_EQ(never.GetLife(), 80);
}

TEST_F(DataHeroTest, BusyHeroKeepsItsStoredLife) {
  auto hero = std::make_shared<DataHero>();
  hero->m_Id = 7;
  hero->m_Life = 10;
  hero->m_LifeMax = 100;
  hero->m_LifeTimestamp = Now() - std::chrono::hours(24);
  EXPECT_FALSE(hero->IsBusy());
  // A day is 14400 steps of six seconds, far more than the 90 missing points, so life stops at the
  // maximum.
  EXPECT_EQ(hero->GetLife(), 100);

  auto mission = std::make_shared<DataMission>();
  mission->m_Id = 1;
  // The hero is matched by its id in the second place of the mission, so the first place is not
  // the only one searched.
  mission->m_HeroId2 = 7;
  Data::m_Mission[1] = mission;
  EXPECT_TRUE(hero->IsBusy());
  // While the mission is listed, the stored 10 is returned although the timestamp is a day old.
  EXPECT_EQ(hero->GetLife(), 10);
  Data::m_Mission.erase(1);
  EXPECT_FALSE(hero->IsBusy());
}

TEST_F(DataHeroTest, MissionHeroTests) {
  DataMission m;
  m.m_HeroId1 = 12;
  // The -1 in the second place marks a mercenary; a hero id there, as set below, makes IsMercBusy
  // false.
  m.m_HeroId2 = -1;
  EXPECT_TRUE(m.IsMercBusy());
  EXPECT_TRUE(m.IsHeroBusy(12));
  EXPECT_TRUE(m.IsHeroBusy(0));  // the empty third place
  EXPECT_FALSE(m.IsHeroBusy(13));
  m.m_HeroId2 = 5;
  EXPECT_FALSE(m.IsMercBusy());
}

TEST_F(DataHeroTest, PortraitFollowsTheIconId) {
  DataHero hero;
  // Differs from the icon id, so a portrait picked by base id would give another name.
  hero.m_BaseId = 3;
  hero.m_IconId = 22;  // portraits 21 to 23 use the pictures of 11 to 13
  EXPECT_EQ(hero.GetIcon(), Helper::GetHeroIcon(22));
  EXPECT_EQ(hero.GetIcon().m_Name, "hero/hero12_icon");
  EXPECT_EQ(hero.GetImage().m_Name, "hero/hero12");
  hero.m_IconId = 5;
  EXPECT_EQ(hero.GetImage().m_Name, "hero/hero5");
}

// Every bonus with its attribute code.
std::vector<std::pair<int, int32_t DataHero::*>> BonusFields() {
  // A code is the zero-based position in the stats list. The gaps, such as 20 to 30, have no field
  // here.
  return {{11, &DataHero::m_BonusDmg1},       {12, &DataHero::m_BonusDmg2},       {13, &DataHero::m_BonusDmg3},
          {14, &DataHero::m_BonusDmg4},       {15, &DataHero::m_BonusDmg5},       {16, &DataHero::m_BonusDmg6},
          {17, &DataHero::m_BonusDmg7},       {18, &DataHero::m_BonusDmg8},       {19, &DataHero::m_BonusDmg9},
          {31, &DataHero::m_BonusArm1},       {32, &DataHero::m_BonusArm2},       {33, &DataHero::m_BonusArm3},
          {34, &DataHero::m_BonusArm4},       {35, &DataHero::m_BonusArm5},       {36, &DataHero::m_BonusArm6},
          {37, &DataHero::m_BonusArm7},       {38, &DataHero::m_BonusArm8},       {39, &DataHero::m_BonusArm9},
          {51, &DataHero::m_BonusInit},       {52, &DataHero::m_BonusExp},        {53, &DataHero::m_BonusGold},
          {54, &DataHero::m_BonusJewel},      {55, &DataHero::m_BonusPlant},      {56, &DataHero::m_BonusDuration},
          {61, &DataHero::m_BonusDmgMelee},   {62, &DataHero::m_BonusDmgRanged},  {63, &DataHero::m_BonusDmgMagic},
          {64, &DataHero::m_BonusArmMelee},   {65, &DataHero::m_BonusArmRanged},  {66, &DataHero::m_BonusArmMagic},
          {81, &DataHero::m_AdventureLoot},   {82, &DataHero::m_AdventureSkill},  {83, &DataHero::m_AdventureCooldown}};
}

// Builds a list of count entries, with valueAt giving the number for each position. It takes a
// plain function pointer, so the lambdas passed in can't capture anything.
std::string StatsList(int count, int (*valueAt)(int)) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ',';
    s += std::to_string(valueAt(i));
  }
  return s;
}

TEST_F(DataHeroTest, SetStatsMapsEveryAttributeCode) {
  DataHero hero;
  // Every position holds a different number, so two swapped fields would both fail: code 56 must
  // read 1056.
  hero.SetStats(StatsList(100, [](int i) { return 1000 + i; }));
  auto fields = BonusFields();
  // Guards the table itself, since a bonus missing from it would go unchecked in both stats tests.
  ASSERT_EQ(fields.size(), 33u);
  for (auto [code, field] : fields) EXPECT_EQ(hero.*field, 1000 + code) << "code " << code;
}

TEST_F(DataHeroTest, SetStatsSetsExactlyTheEntriesGiven) {
  struct Case {
    std::string stats;
    std::vector<std::pair<int, int32_t>> set;  // code -> value; every other bonus 0
  };
  // In the first case eleven commas stand before the 5, which puts it at position 11. In the last
  // case x is at 11, 1.5 at 12 and the padded 8 at 13, so only code 13 gets a value.
  const Case cases[] = {
      {"0,0,0,0,0,0,0,0,0,0,0,5", {{11, 5}}},
      {"", {}},
      {StatsList(40, [](int i) { return i == 39 ? 7 : 0; }), {{39, 7}}},
      {StatsList(84, [](int i) { return i == 83 ? -4 : 0; }), {{83, -4}}},
      // Entries beyond the 100 positions are ignored.
      {StatsList(150, [](int i) { return i >= 100 ? 9 : (i == 61 ? 3 : 0); }), {{61, 3}}},
      // Entries without a whole number give 0; blanks around a number are fine.
      {",,,,,,,,,,,x,1.5, 8 ,", {{13, 8}}},
  };
  for (const auto& c : cases) {
    DataHero hero;
    // Starting from 99 shows that a short or empty list also writes 0 to the positions it lacks
    // and doesn't keep earlier bonuses.
    for (auto [code, field] : BonusFields()) hero.*field = 99;  // all replaced
    hero.SetStats(c.stats);
    for (auto [code, field] : BonusFields()) {
      int32_t expected = 0;
      for (auto [setCode, value] : c.set) {
        if (setCode == code) expected = value;
      }
      EXPECT_EQ(hero.*field, expected) << "code " << code << " in \"" << c.stats << "\"";
    }
  }
}

}  // namespace
