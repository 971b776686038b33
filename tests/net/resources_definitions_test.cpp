/*
 * Writes small zip bundles into the test's data directory, has Server::LoadResourceBase read them
 * and checks the static tables of Base. A load reads the text "base" first and "dungeon" second,
 * so the later one can add to or replace what the earlier one gave. Two rules run through the
 * tests: items and heroes are merged into existing records, while tables such as loot, levels and
 * raids are rebuilt when a text names them. Tables without an id of their own number their rows
 * from 1. The tables outlive a single load, which is why some tests clear them between cases.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/server.h"
#include "net/server_resources.h"
#include "platform/json/json.h"
#include "state/base.h"
#include "state/helper.h"
#include "state/json_read.h"
#include "tests/support/game_fixture.h"
#include "tests/support/png.h"
#include "tests/support/zip.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Supplies the two steps the tests repeat: writing a bundle and loading the definitions from it.
class DefinitionsTest : public test_support::GameFixture {
 protected:
  // Several tests look for Debug lines of the loader, so its logging is switched on before each
  // test body runs.
  DefinitionsTest() { Server::LOGGING = true; }

  // Puts the entries into one zip named after the bundle. Calling it again with the same name
  // stands for a newly delivered file.
  void Bundle(const std::string& name, const Entries& entries) {
    test_support::MakeZip(dataDir.Path() / (name + ".asset"), entries);
  }
  // The definitions of one text, through the bundle as the start scene reads them.
  void LoadBase(const std::string& base, const std::string& dungeon = "{}") {
    // Both texts are written on each call. The default dungeon text is an empty object, which
    // names no table and so changes nothing.
    Bundle("base", {{"base.json", base}, {"dungeon.json", dungeon}});
    Server::LoadResourceBase();
  }
};

// Follows the tables through two texts of one load and then through a second load, to separate
// records that are updated from records that are replaced.
TEST_F(DefinitionsTest, MergedTablesAccumulateAndTheOthersAreReplacedRowByRow) {
  LoadBase(R"({"aBaseItem": [{"id": 1, "gold": 10, "cash": 5, "icon": "sword1"}, {"id": 2, "gold": 20, "type": 111}],
               "aBaseLoot": [{"loot_id": 1, "base_id": 1, "min": 1, "max": 2}, {"loot_id": 1, "base_id": 2},
                             {"loot_id": 2, "base_id": 3}],
               "aBaseRaid": [{"id": 7, "icon": "boss", "att_boss": 3}],
               "aBaseLevel": [{"level": 1, "user": 100}, {"level": 2, "user": 200}]})",
           R"({"aBaseItem": [{"id": 2, "cash": 7}, {"id": 3, "gold": 30}],
               "aBaseLoot": [{"loot_id": 9, "base_id": 9}],
               "aBaseLevel": [{"level": 5, "user": 500}],
               "aBaseDungeonEnemy": [{"id": 4, "name": "Rat"}]})");

  // "dungeon" is read after "base": items merge field by field, the loot and levels are its own.
  std::vector<int32_t> ids;
  for (const auto& [id, item] : Base::m_Item) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
  // Item 2 is made from both texts: gold 20 and type 111 come from "base", cash 7 from "dungeon".
  auto item2 = Base::m_Item.Find(2);
  EXPECT_EQ(item2->m_ValueGold, 20);
  EXPECT_EQ(item2->m_ValueCash, 7);
  EXPECT_EQ(item2->m_Type, 111);
  // The row gave no icon, and the default is the word "none", not an empty text.
  EXPECT_EQ(Base::m_Item.Find(3)->m_Icon, "none");
  // The three loot rows of "base" are gone because "dungeon" has a loot list too. The remaining
  // row is found under 1, its place in the list, and not under its loot_id 9.
  ASSERT_EQ(Base::m_Loot.Size(), 1u);
  auto loot = Base::m_Loot.Find(1);
  EXPECT_EQ(loot->m_LootId, 9);
  EXPECT_EQ(Base::m_Level.Size(), 1u);
  EXPECT_EQ(Base::m_Level.Find(5)->m_ExpUser, 500);
  // A table the later text leaves out keeps what the earlier one gave.
  ASSERT_TRUE(Base::m_Raid.Find(7));
  EXPECT_EQ(Base::m_Raid.Find(7)->m_AttackBoss, 3);
  EXPECT_EQ(Base::m_DungeonEnemy.Find(4)->m_Name, "Rat");

  // The next login's file: merged records are updated in place, replaced ones are new records
  // and one kept from before keeps its old values.
  auto item1 = Base::m_Item.Find(1);
  // This bundle has no dungeon text at all, unlike those made by LoadBase.
  Bundle("base", {{"base.json", R"({"aBaseItem": [{"id": 1, "cash": 8}],
                                    "aBaseLoot": [{"loot_id": 3}, {"loot_id": 4}]})"}});
  Server::LoadResourceBase();
  EXPECT_EQ(Base::m_Item.Find(1), item1);
  EXPECT_EQ(item1->m_ValueGold, 10);
  // Only cash was sent again, so it goes from 5 to 8 while gold 10 and the icon stay.
  EXPECT_EQ(item1->m_ValueCash, 8);
  EXPECT_EQ(item1->m_Icon, "sword1");
  // Items 2 and 3 are not in the new file but remain, since merging never removes a record.
  EXPECT_EQ(Base::m_Item.Size(), 3u);
  // Numbering starts again at 1 with each replaced list, so key 1 now means a different row than
  // before.
  ASSERT_EQ(Base::m_Loot.Size(), 2u);
  EXPECT_EQ(Base::m_Loot.Find(1)->m_LootId, 3);
  EXPECT_EQ(Base::m_Loot.Find(2)->m_LootId, 4);
  EXPECT_EQ(loot->m_LootId, 9);
  // A missing dungeon text is only noted at Debug level and does not hold back the tables read
  // from "base".
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "File dungeon not found in bundle + base!"));
}

// Gives the fields of each table mostly different values, so that two keys swapped in the reader
// would show up as a wrong position in the compared lists.
TEST_F(DefinitionsTest, EveryKeyReachesItsField) {
  LoadBase(R"({
    "aBaseItem": [{"id": 11, "type": 111, "set": 3, "quality": 2, "level": 12, "icon": "sword1", "selling": 60,
                   "gold": "1,500", "cash": 0, "damage": 7, "armor": 8, "life": 9}],
    "aBaseHero": [{"id": 21, "quality": 3, "icon": "knight", "gold": 100, "cash": 2, "life": 50, "damage": 5,
                   "armor": 4, "life_level": 6, "damage_level": 2, "armor_level": 1, "equip": "1000001"}],
    "aBaseRecipe": [{"id": 11, "craftsman": 2, "duration": 300, "amount": 1, "req_id1": 1, "req_id2": 2,
                     "req_id3": 3, "req_id4": 4, "req_amount1": 5, "req_amount2": 6, "req_amount3": 7,
                     "req_amount4": 8}],
    "aBaseMission": [{"id": 31, "region": 6, "level": 20, "duration": 3600, "icon": "forest", "req_item": 11,
                      "type": 2, "climax": 1, "waves": 3, "reward_id": 12, "reward_amount": 4, "loot_id": 5,
                      "mapx": 100, "mapy": 200, "wave1": 1, "wave2": 2, "wave3": 3}],
    "aBaseDuel": [{"group_id": 1, "base_id": 11, "min": 1, "max": 3, "min_lvl": 5, "max_lvl": 10}],
    "aBaseChest": [{"chest_id": 4, "item_id": 11, "min": 2, "max": 6, "min_lvl": 1, "max_lvl": 99}],
    "aBaseCosts": [{"entity_id": 2, "value": 3, "level": 10, "gold": 1000, "cash": 50}],
    "aBaseLevel": [{"level": 3, "user": 1, "hero": 2, "craftsman": 3, "guild": 4, "stable": 5}],
    "aBaseRaid": [{"id": 41, "icon": "dragon", "exp": 1, "level": 2, "reward": 3, "gold": 4, "member_amount": 5,
                   "member_level": 6, "att_boss": 2, "att_add": 3}],
    "aBaseExchange": [{"id": 11, "offer": 1, "request": 0, "amount": 10, "price": 25}],
    "aBaseSkill": [{"id": 51, "hero_base_id1": 1, "hero_base_id2": 2, "hero_base_id3": 3, "slot": 2,
                    "cooldown": "2.5", "duration": 4, "target_type": 1, "value": 0.5, "value_gain": 0.25,
                    "icon": "fire", "req_target": 2, "req_distance": 3.5}],
    "aBaseDungeonEnemy": [{"id": 61, "name": "Rat", "prefab": "dungeon/Rat", "prefabPositionY": 0.5,
                           "chaseRadius": 9, "attackRadius": 2, "attackDelay": 1.5, "attackHeight": 0.75,
                           "agentSpeed": 3, "agentAngularSpeed": 90, "agentAcceleration": 10}],
    "aBaseDungeonDecoration": [{"id": 71, "name": "Barrel", "prefab": "dungeon/Barrel", "task_id": 4}]
  })");

  auto item = Base::m_Item.Find(11);
  ASSERT_TRUE(item);
  // Gold was sent as the text "1,500" and must arrive as 1500, so the comma is taken as a
  // thousands separator.
  EXPECT_EQ((std::vector<int32_t>{item->m_Id, item->m_Type, item->m_SetId, item->m_Quality, item->m_Level,
                                  item->m_Selling, item->m_ValueGold, item->m_ValueCash, item->m_Damage,
                                  item->m_Armor, item->m_Life}),
            (std::vector<int32_t>{11, 111, 3, 2, 12, 60, 1500, 0, 7, 8, 9}));
  EXPECT_EQ(item->m_Icon, "sword1");

  auto hero = Base::m_Hero.Find(21);
  ASSERT_TRUE(hero);
  EXPECT_EQ((std::vector<int32_t>{hero->m_Quality, hero->m_Gold, hero->m_Cash, hero->m_Life, hero->m_Damage,
                                  hero->m_Armor, hero->m_LifeLevel, hero->m_DamageLevel, hero->m_ArmorLevel}),
            (std::vector<int32_t>{3, 100, 2, 50, 5, 4, 6, 2, 1}));
  EXPECT_EQ(hero->m_Icon, "knight");
  // Each character of "equip" stands for the flag at the same position: "1000001" sets flags 0 and
  // 6 and leaves those between unset.
  EXPECT_TRUE(hero->m_WearFlags[0] && hero->m_WearFlags[6] && !hero->m_WearFlags[1]);

  auto recipe = Base::m_Recipe.Find(11);
  ASSERT_TRUE(recipe);
  EXPECT_EQ((std::vector<int32_t>{recipe->m_Craftsman, recipe->m_Duration, recipe->m_Amount}),
            (std::vector<int32_t>{2, 300, 1}));
  // The numbered keys fill the array by position, so "req_id1" is element 0 and belongs to
  // "req_amount1" in the other array.
  EXPECT_EQ(recipe->m_RequiredItemId, (std::array<int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(recipe->m_RequiredItemAmount, (std::array<int32_t, 4>{5, 6, 7, 8}));

  auto mission = Base::m_Mission.Find(31);
  ASSERT_TRUE(mission);
  EXPECT_EQ((std::vector<int32_t>{mission->m_Region, mission->m_Level, mission->m_Duration, mission->m_ReqItem,
                                  mission->m_Type, mission->m_Climax, mission->m_Waves, mission->m_RewardId,
                                  mission->m_RewardAmount, mission->m_LootId, mission->m_MapX, mission->m_MapY,
                                  mission->m_Wave1, mission->m_Wave2, mission->m_Wave3}),
            (std::vector<int32_t>{6, 20, 3600, 11, 2, 1, 3, 12, 4, 5, 100, 200, 1, 2, 3}));
  EXPECT_EQ(mission->m_Icon, "forest");

  auto duel = Base::m_Duel.Find(1);
  ASSERT_TRUE(duel);
  EXPECT_EQ((std::vector<int32_t>{duel->m_GroupId, duel->m_BaseId, duel->m_Min, duel->m_Max, duel->m_MinLevel,
                                  duel->m_MaxLevel}),
            (std::vector<int32_t>{1, 11, 1, 3, 5, 10}));
  // Found under its row number 1, although its chest_id is 4. A chest_id is therefore no key for
  // this table.
  auto chest = Base::m_Chest.Find(1);
  ASSERT_TRUE(chest);
  EXPECT_EQ((std::vector<int32_t>{chest->m_ChestId, chest->m_ItemId, chest->m_Min, chest->m_Max, chest->m_MinLevel,
                                  chest->m_MaxLevel}),
            (std::vector<int32_t>{4, 11, 2, 6, 1, 99}));
  // Costs are looked up by the pair of entity_id and value, here 2 and 3, instead of by a single
  // key.
  auto costs = Base::GetBaseCosts(2, 3);
  ASSERT_TRUE(costs);
  EXPECT_EQ((std::vector<int32_t>{costs->m_Level, costs->m_Gold, costs->m_Cash}), (std::vector<int32_t>{10, 1000, 50}));
  // The level itself is the key, so this row is found under 3 although it is the first in its
  // list.
  auto level = Base::m_Level.Find(3);
  ASSERT_TRUE(level);
  EXPECT_EQ((std::vector<int32_t>{level->m_ExpUser, level->m_ExpHero, level->m_ExpCraftsman, level->m_ExpGuild,
                                  level->m_ExpStablemaster}),
            (std::vector<int32_t>{1, 2, 3, 4, 5}));

  auto raid = Base::m_Raid.Find(41);
  ASSERT_TRUE(raid);
  EXPECT_EQ((std::vector<int32_t>{raid->m_Exp, raid->m_Level, raid->m_Reward, raid->m_Gold, raid->m_MemberAmount,
                                  raid->m_MemberLevel, raid->m_AttackBoss, raid->m_AttackAdd}),
            (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 2, 3}));
  EXPECT_EQ(raid->m_Icon, "dragon");
  auto exchange = Base::m_Exchange.Find(11);
  ASSERT_TRUE(exchange);
  EXPECT_EQ((std::vector<int32_t>{exchange->m_Offer, exchange->m_Request, exchange->m_Amount, exchange->m_Price}),
            (std::vector<int32_t>{1, 0, 10, 25}));

  auto skill = Base::m_Skill.Find(51);
  ASSERT_TRUE(skill);
  EXPECT_EQ((std::vector<int32_t>{skill->m_HeroBaseId1, skill->m_HeroBaseId2, skill->m_HeroBaseId3, skill->m_Slot,
                                  skill->m_TargetType}),
            (std::vector<int32_t>{1, 2, 3, 2, 1}));
  // Exact comparison works because these fractions, such as 2.5 and 0.25, have an exact binary
  // form. The cooldown was sent as text.
  EXPECT_EQ((std::vector<float>{skill->m_Cooldown, skill->m_Duration, skill->m_Value, skill->m_ValueGain,
                                skill->m_RequireDistance}),
            (std::vector<float>{2.5f, 4, 0.5f, 0.25f, 3.5f}));
  EXPECT_EQ(skill->m_Icon, "fire");
  EXPECT_TRUE(skill->m_RequireTarget);  // any integer but 0

  auto enemy = Base::m_DungeonEnemy.Find(61);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->m_Name, "Rat");
  // The key "prefab" fills the template path, and "prefabPositionY" the matching height below.
  EXPECT_EQ(enemy->m_TemplatePath, "dungeon/Rat");
  EXPECT_EQ((std::vector<float>{enemy->m_TemplatePositionY, enemy->m_ChaseRadius, enemy->m_AttackRadius,
                                enemy->m_AttackDelay, enemy->m_AttackHeight, enemy->m_AgentSpeed,
                                enemy->m_AgentAngularSpeed, enemy->m_AgentAcceleration}),
            (std::vector<float>{0.5f, 9, 2, 1.5f, 0.75f, 3, 90, 10}));
  auto decoration = Base::m_DungeonDecoration.Find(71);
  ASSERT_TRUE(decoration);
  EXPECT_EQ(decoration->m_Name, "Barrel");
  EXPECT_EQ(decoration->m_TemplatePath, "dungeon/Barrel");
  EXPECT_EQ(decoration->m_TaskId, 4);
}

// Heroes are merged, and "equip" can only add flags: a 0 or a shorter text in a later load takes
// none away.
TEST_F(DefinitionsTest, WearFlagsOnlyEverGetSet) {
  struct Case {
    // More than one entry means that the same hero is loaded again on top of the earlier result.
    std::vector<const char*> loads;  // "equip" of the same hero, load after load
    std::array<bool, 8> flags;
  };
  // In the case "11" then "1" the second flag stays set although the later text no longer names
  // it. In "x1y" only the character 1 counts, so the letters merely take up positions 0 and 2.
  const std::vector<Case> cases = {
      {{"1010011"}, {true, false, true, false, false, true, true, false}},
      {{"11"}, {true, true, false, false, false, false, false, false}},
      {{"11111111"}, {true, true, true, true, true, true, true, false}},  // the eighth never
      {{"11", "1"}, {true, true, false, false, false, false, false, false}},
      {{"x1y"}, {false, true, false, false, false, false, false, false}},
  };
  for (const auto& c : cases) {
    // The hero record would otherwise be merged into, and the flags of the case before would still
    // be set.
    Base::m_Hero.Clear();
    for (const char* equip : c.loads) {
      LoadBase(std::string(R"({"aBaseHero": [{"id": 1, "equip": ")") + equip + R"("}]})");
    }
    // Checks the flags after the last load, which is also the one printed on failure.
    EXPECT_EQ(Base::m_Hero.Find(1)->m_WearFlags, c.flags) << c.loads.back();
  }
}

// With the key taken from the row, a repeated key overwrites and a row without one lands under 0.
TEST_F(DefinitionsTest, TablesKeyedByAValueTakeTheLaterRowAndZeroForAMissingKey) {
  LoadBase(R"({"aBaseLevel": [{"level": 2, "user": 1}, {"level": 2, "user": 2}, {"user": 3}],
               "aBaseDungeonEnemy": [{"name": "No id"}, {"id": 5, "name": "First"}, {"id": 5, "name": "Second"}]})");
  // Three rows leave two records: both level 2 rows share a key, and the row without a level is
  // stored under 0.
  EXPECT_EQ(Base::m_Level.Size(), 2u);
  EXPECT_EQ(Base::m_Level.Find(2)->m_ExpUser, 2);
  EXPECT_EQ(Base::m_Level.Find(0)->m_ExpUser, 3);
  // The key is also the record's id, over the record's own default of 1.
  EXPECT_EQ(Base::m_DungeonEnemy.Find(0)->m_Id, 0);
  EXPECT_EQ(Base::m_DungeonEnemy.Find(5)->m_Name, "Second");
  EXPECT_EQ(Base::m_DungeonEnemy.Find(5)->m_AttackDelay, 4.0f);  // defaults for the keys left out
}

// The key is read ahead of the other fields, so its place in the row and its form must not matter.
TEST_F(DefinitionsTest, TheKeyIsTheFirstIdWhereverItStandsAndWhateverItsForm) {
  // Each row once through a merged table and once through one keyed by value.
  const struct {
    const char* row;
    int32_t key;
  } cases[] = {
      {R"({"id": "7", "id": 8, "gold": 1})", 7},  // a second "id" changes neither key nor id
      {R"({"gold": 1, "id": 9})", 9},             // not first in the row
      {R"({"id": "abc", "gold": 1})", 0},         // no number: key 0
      {R"({"id": 2.0, "gold": 1})", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Items are merged, so without this the records of earlier cases would remain and the size
    // check would fail.
    Base::Reset();
    // The same row text goes into both lists, which makes the two ways of reading directly
    // comparable.
    LoadBase(std::string(R"({"aBaseItem": [)") + c.row + R"(], "aBaseRaid": [)" + c.row + "]}");
    ASSERT_EQ(Base::m_Item.Size(), 1u);
    ASSERT_TRUE(Base::m_Item.Find(c.key));
    EXPECT_EQ(Base::m_Item.Find(c.key)->m_Id, c.key);
    EXPECT_EQ(Base::m_Item.Find(c.key)->m_ValueGold, 1);
    ASSERT_TRUE(Base::m_Raid.Find(c.key));
    EXPECT_EQ(Base::m_Raid.Find(c.key)->m_Id, c.key);
    EXPECT_EQ(Base::m_Raid.Find(c.key)->m_Gold, 1);
  }
  // A merged record found again by an id written as text keeps its place and takes the new values.
  auto item = Base::m_Item.Find(2);
  // The id is a text this time and comes after the gold, yet must lead to the same record.
  LoadBase(R"({"aBaseItem": [{"gold": 5, "id": "2"}]})");
  EXPECT_EQ(Base::m_Item.Find(2), item);
  EXPECT_EQ(item->m_Id, 2);
  EXPECT_EQ(item->m_ValueGold, 5);
}

// Covers lists inside a row: the items and bonuses of a set, the days of a calendar and the
// placements of a decoration.
TEST_F(DefinitionsTest, NestedListsOfSetsCalendarsAndPlacements) {
  LoadBase(R"({
    "aBaseSet": [{"id": 3, "aItem": [{"r1": 10, "r2": 11}, {"r1": 20, "r5": 25}],
                  "aBonus": [{"wear": 2, "type": 1, "value": 5}, {"wear": 4, "type": 2, "value": 9}]}],
    "aBaseCalendar": [{"id": 1, "days": [{"day": 0, "base_id": 99, "amount": 99}, {"day": 1, "base_id": 10, "amount": 2},
                                         {"day": 25, "base_id": 11, "amount": 3}, {"day": 26, "base_id": 98},
                                         {"day": 2}]}],
    "aBaseDungeonDecoration": [{"id": 7, "aPosition": [
        {"type": 10, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
        {"type": 11, "position": [4, "5.5"]},
        {"type": 10}]}]
  })");

  auto set = Base::m_Set.Find(3);
  ASSERT_TRUE(set);
  ASSERT_EQ(set->m_Items.size(), 2u);
  EXPECT_EQ(set->m_Items[0].m_ItemR2, 11);
  EXPECT_EQ(set->m_Items[1].m_ItemR1, 20);
  // Keys r3 and r4 were not sent, and r5 still goes to its own field, so these numbers are fixed
  // slots.
  EXPECT_EQ(set->m_Items[1].m_ItemR5, 25);
  ASSERT_EQ(set->m_Bonus.size(), 2u);
  EXPECT_EQ(set->m_Bonus[1].m_Wear, 4);
  EXPECT_EQ(set->m_Bonus[1].m_Value, 9);

  auto calendar = Base::m_Calendar.Find(1);
  ASSERT_TRUE(calendar);
  // Day d is stored at index d - 1, so day 1 goes to 0 and day 25 to 24. Days 0 and 26 lie outside
  // the 25 places and are ignored, which is why 99 and 98 appear nowhere.
  std::array<int32_t, 25> baseIds{};
  std::array<int32_t, 25> amounts{};
  baseIds[0] = 10, amounts[0] = 2, baseIds[24] = 11, amounts[24] = 3;  // day 2 names nothing: 0
  EXPECT_EQ(calendar->m_BaseId, baseIds);
  EXPECT_EQ(calendar->m_Amount, amounts);

  auto decoration = Base::m_DungeonDecoration.Find(7);
  ASSERT_TRUE(decoration);
  ASSERT_EQ(decoration->m_Positions.size(), 3u);
  EXPECT_EQ(decoration->m_Positions[0].m_Rotation, (std::array<float, 3>{0, 90, 0}));
  EXPECT_EQ(decoration->m_Positions[0].m_Scale, (std::array<float, 3>{2, 2, 2}));
  // Missing arrays and numbers read as 0, the scale included.
  EXPECT_EQ(decoration->m_Positions[1].m_Position, (std::array<float, 3>{4, 5.5f, 0}));
  EXPECT_EQ(decoration->m_Positions[1].m_Scale, (std::array<float, 3>{0, 0, 0}));
  // Two placements have type 10 and the first one is returned. Comparing addresses shows that the
  // result points into the record's own list, so it must not be used after that list has changed.
  EXPECT_EQ(decoration->GetPosition(10), &decoration->m_Positions[0]);
}

// A load that fails must leave the tables of the last good one as they were and say why in the
// log.
TEST_F(DefinitionsTest, MissingOrBrokenFilesChangeNothing) {
  // Sets up the state that each case below is expected to leave untouched.
  LoadBase(R"({"aBaseItem": [{"id": 1, "gold": 10}], "aBaseLoot": [{"loot_id": 1}]})");
  struct Case {
    const char* what;
    std::function<void()> prepare;
    // The log line that tells this failure from the others, looked for together with its level:
    // absent files are Debug, unreadable content is a Warning.
    const char* line;
    platform::LogLevel level;
  };
  // The file that Bundle("base", ...) writes, so the first two cases act on the real input of the
  // loader.
  const auto path = dataDir.Path() / "base.asset";
  // The cases build on each other's leftovers: each one puts the bundle file into its own broken
  // state, while the tables are not refilled in between. In the truncated text a loot row is
  // complete, but the text as a whole does not parse, so nothing of it is used.
  const std::vector<Case> cases = {
      {"no bundle", [&] { std::filesystem::remove(path); }, "Bundle base not found!", platform::LogLevel::Debug},
      {"no zip", [&] { test_support::WriteWholeFile(path, "garbage"); }, "Bundle base not found!",
       platform::LogLevel::Debug},
      {"no texts", [&] { Bundle("base", {{"other.json", "{}"}}); }, "File base not found in bundle + base!",
       platform::LogLevel::Debug},
      {"truncated text", [&] { Bundle("base", {{"base.json", R"({"aBaseLoot": [{"loot_id": 2})"}}); },
       "base of bundle base is no JSON object", platform::LogLevel::Warning},
      {"text no object", [&] { Bundle("base", {{"base.json", "[1, 2]"}}); }, "base of bundle base is no JSON object",
       platform::LogLevel::Warning},
      {"key no list", [&] { Bundle("base", {{"base.json", R"({"aBaseLoot": {"loot_id": 2}})"}}); },
       "aBaseLoot is no list", platform::LogLevel::Warning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.prepare();
    // Some neighbouring cases expect the same line, so older output has to go or it would satisfy
    // the check.
    log.Clear();
    Server::LoadResourceBase();
    EXPECT_TRUE(log.Contains(c.level, c.line));
    // Loot is a table that gets replaced, so a clearing done too early would show here, above all
    // in the case where its key holds an object instead of a list.
    ASSERT_EQ(Base::m_Loot.Size(), 1u);
    EXPECT_EQ(Base::m_Loot.Find(1)->m_LootId, 1);
    EXPECT_EQ(Base::m_Item.Find(1)->m_ValueGold, 10);
  }
}

// The rows of one list are read by the key order of the row before; each row must still read as
// JsonRead reads its keys alone, whatever its order, its repeated or unknown keys and its numbers.
TEST_F(DefinitionsTest, RowsInChangingKeyOrdersReadAsTheirKeysAlone) {
  // Mixes rows of the same key order with rows that reorder, repeat, drop or add keys, so that
  // what was learned from one row is wrong for the next. The values cover signs, blanks, commas,
  // fractions, leading zeros, the limits of 32 bits and values that are no numbers.
  const std::vector<std::string> rows = {
      R"({"loot_id": 1, "base_id": 2, "min": "3", "max": 4})",
      R"({"loot_id": 5, "base_id": 6, "min": "7", "max": 8})",
      R"({"base_id": 9, "loot_id": "10", "min": 11})",
      R"({"loot_id": 12, "base_id": 13, "min": 14, "max": 15, "extra": 1})",
      R"({"loot_id": 16, "loot_id": 17, "max": "18"})",
      R"({"loot_id": 19, "base_id": 20, "min": "21", "max": 22})",
      R"({})",
      R"({"loot_id": "1,500", "base_id": " 12", "min": "-3", "max": "1.0"})",
      R"({"loot_id": "12345678", "base_id": "123456789", "min": "2147483648", "max": "00000042"})",
      R"({"loot_id": "1.5", "base_id": "abc", "min": "", "max": "9 "})",
      R"({"loot_id": "+7", "base_id": "7-", "min": 2147483647, "max": -2147483649})",
      R"({"loot_id": "0", "base_id": "99999999", "min": "1e2", "max": "١"})",
      R"({"lootid": 3, "base_id": null, "min": true, "max": [1]})",
      R"({"loot_id": 4.0, "base_id": 4.5, "min": 18446744073709551615, "max": "4"})",
  };
  std::string list;
  for (const auto& row : rows) list += (list.empty() ? "" : ", ") + row;
  LoadBase(R"({"aBaseLoot": [)" + list + "]}");
  // The empty object counts as a row too and yields a record with default values, so no number is
  // skipped.
  ASSERT_EQ(Base::m_Loot.Size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    // Each row is parsed once more by itself, where no row before it can have an influence.
    platform::JsonDocument row;
    ASSERT_TRUE(row.Parse(rows[i]));
    // A key left out keeps the record's default of 0.
    auto expected = [&](const char* key) { return row.Root().Has(key) ? JsonRead::Int(row.Root()[key]) : 0; };
    // Loot is numbered from 1 in list order, hence the shift by one from the index.
    const auto loot = Base::m_Loot.Find(static_cast<int32_t>(i + 1));
    ASSERT_TRUE(loot);
    EXPECT_EQ(loot->m_LootId, expected("loot_id"));
    EXPECT_EQ(loot->m_BaseId, expected("base_id"));
    EXPECT_EQ(loot->m_Min, expected("min"));
    EXPECT_EQ(loot->m_Max, expected("max"));
  }
  // Some by hand, lest the rule and the reader agree on a wrong value.
  EXPECT_EQ(Base::m_Loot.Find(5)->m_LootId, 16);
  EXPECT_EQ(Base::m_Loot.Find(8)->m_LootId, 1500);
  EXPECT_EQ(Base::m_Loot.Find(9)->m_LootId, 12345678);
  EXPECT_EQ(Base::m_Loot.Find(9)->m_BaseId, 123456789);
  // The text "2147483648" is one more than a 32-bit integer can hold, and it reads as 0 instead of
  // wrapping or stopping at the limit.
  EXPECT_EQ(Base::m_Loot.Find(9)->m_Min, 0);
  // Leading zeros are dropped and the text is not taken as octal: "00000042" is 42.
  EXPECT_EQ(Base::m_Loot.Find(9)->m_Max, 42);
  EXPECT_EQ(Base::m_Loot.Find(12)->m_BaseId, 99999999);
}

// A stray value in a list costs only itself, and the objects around it are still read.
TEST_F(DefinitionsTest, EntriesThatAreNoObjectsAreSkipped) {
  LoadBase(R"({"aBaseLoot": [7, {"loot_id": 1}, "x", {"loot_id": 2}], "aBaseItem": [null, {"id": 4}]})");
  ASSERT_EQ(Base::m_Loot.Size(), 2u);
  // Skipped entries take no number: the object with loot_id 2 is the fourth entry but the second
  // record.
  EXPECT_EQ(Base::m_Loot.Find(2)->m_LootId, 2);
  EXPECT_EQ(Base::m_Item.Size(), 1u);
  // The count is for one list: 7 and "x" in the loot list make 2, and the null among the items is
  // not added to it.
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "skipped 2 entries that are no objects"));
}

// Icon rows come from the base bundle and their images from a second bundle, matched by the row's
// id as file name.
TEST_F(DefinitionsTest, IconPartsTakeTheirImagesFromTheIconBundle) {
  const std::string png = test_support::MakePng(3, 5);
  // Must be in place before the load, because the images are fetched while the icon rows are read.
  Bundle("icon", {{"user_eyes_03.png", png}});
  LoadBase(R"({"aBaseIcon": [{"id": "user_eyes_03", "type": 14, "price": 5, "scale": 0.5, "posx": 1, "posy": -2},
                             {"id": "user_hair1_07", "type": 15}, {"id": "x", "type": 3}]})");

  // A part without an image is still kept, so all three rows are there although the bundle holds
  // one picture.
  ASSERT_EQ(Base::m_Icon.Size(), 3u);
  // A part is asked for by its type and short name: "user_eyes_03" is known as "03" among the
  // eyes.
  auto eyes = Helper::GetBaseIcon(BaseIconType::TYPE_USER_EYES, "03");
  ASSERT_TRUE(eyes);
  EXPECT_EQ(eyes->m_Name, "03");
  EXPECT_EQ(eyes->m_Price, 5);
  EXPECT_EQ((std::vector<float>{eyes->m_Scale, eyes->m_PosX, eyes->m_PosY}), (std::vector<float>{0.5f, 1, -2}));
  EXPECT_EQ(Helper::GetIcon(BaseIconType::TYPE_USER_EYES, "03"), (Image{AssetSource::IconBundle, "user_eyes_03"}));
  // The image outlives the closed bundle.
  auto sprite = icon_images::Find("user_eyes_03");
  ASSERT_TRUE(sprite);
  EXPECT_FALSE(sprite->released);
  // The held bytes are the complete PNG as it was packed, not a converted form.
  EXPECT_EQ(sprite->bytes, png);

  auto hair = Base::m_Icon.Find("user_hair1_07");
  // The scale defaults to 1, not to 0 as the missing scale of a decoration placement does.
  EXPECT_EQ(hair->m_Scale, 1.0f);
  // A part whose image is missing shows the transparent picture and is noted in the log, so the
  // sprite is set even then.
  EXPECT_EQ(hair->m_Sprite, assets::Resource(assets::kTransparent));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "File user_hair1_07 not found in bundle icon!"));
  // This id has no prefix to take off, so it serves as the name unchanged.
  EXPECT_EQ(Base::m_Icon.Find("x")->m_Name, "x");

  // Without the icon bundle the parts are gone.
  std::filesystem::remove(dataDir.Path() / "icon.asset");
  // The base bundle is still there and lists the same icons, so the missing icon bundle alone
  // decides the result.
  Server::LoadResourceBase();
  // Differs from a missing base bundle, which leaves the tables as they were: here the old parts
  // and their images are dropped.
  EXPECT_TRUE(Base::m_Icon.Empty());
  EXPECT_FALSE(icon_images::Find("user_eyes_03"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "Bundle icon not found!"));
}

}  // namespace
