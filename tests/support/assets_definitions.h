/*
 * Builds two JSON objects as strings purely from row numbers, so equal counts give equal texts.
 * Both builders start from an opening brace, let AppendList add one named array after another, and
 * close the brace on return. Each array comes with a lambda that turns a row number into one
 * object's text, mostly by remainders that keep a column within a fixed range. The growing string
 * is local to the call and passed by reference, so calls share no state.
 */
#pragma once
#include <cstddef>
#include <string>

// Definitions texts of the shape the game server ships, at a chosen size: "base" with items,
// heroes, recipes, missions, loot, chest, duel and price rows, levels, raids, skills, sets and
// calendars; "dungeon" with the dungeon enemies and decorations. About half of the numbers are
// written as texts, as the server does for some columns.
namespace test_support {

// Sizes of the lists that can be scaled; the hero, duel, cost, raid, exchange and calendar rows
// have fixed numbers in MakeBaseText. A count changes only how many rows are written. Remainders
// such as `i % 6000` stay as they are, so with `items = 100` the default loot rows still name base
// ids up to 5999.
struct DefinitionCounts {
  int items = 6000;
  int recipes = 4000;
  int missions = 3000;
  // Rows, not distinct loot ids: up to eight rows share an id.
  int lootRows = 24000;
  int chestRows = 3000;
  int levels = 300;
  int skills = 300;
  int sets = 400;
  int enemies = 60;
  int decorations = 300;
};

namespace detail {
// `n` as a JSON number or, every other call site, as a JSON text.
inline std::string Num(long n, bool asText) { return asText ? "\"" + std::to_string(n) + "\"" : std::to_string(n); }

// `row` is called with 1 to `count` and returns the text of one complete JSON value. Keys and rows
// are pasted in as they are, so they must not need escaping. A count of 0 or less writes an empty
// array.
template <class Row>
void AppendList(std::string& out, const char* key, int count, Row row) {
  // `out` must already hold the opening brace: at length 1 this is the first list and gets no
  // comma, while any longer text means a list came before.
  out += out.size() > 1 ? ",\n\"" : "\"";
  out += key;
  out += "\": [";
  for (int i = 1; i <= count; ++i) {
    if (i > 1) out += ",\n";
    out += row(i);
  }
  out += "]";
}
}  // namespace detail

inline std::string MakeBaseText(const DefinitionCounts& c = {}) {
  using detail::Num;
  std::string out = "{";
  // The differing remainders keep the columns from moving together: item 57 gets type "107", set
  // 17 and quality "2".
  detail::AppendList(out, "aBaseItem", c.items, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"type\": " + Num(100 + i % 50, true) + ", \"set\": " + Num(i % 40, false) +
           ", \"quality\": " + Num(i % 5, true) + ", \"level\": " + Num(i % 100, false) + ", \"icon\": \"item_" +
           std::to_string(i) + "\", \"selling\": " + Num(60 * (i % 30), true) + ", \"gold\": " + Num(i * 13, false) +
           ", \"cash\": " + Num(i % 7, true) + ", \"damage\": " + Num(i % 300, false) + ", \"armor\": " +
           Num(i % 200, true) + ", \"life\": " + Num(i % 500, false) + "}";
  });
  detail::AppendList(out, "aBaseHero", 40, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"quality\": " + Num(i % 5, true) + ", \"icon\": \"hero_" +
           std::to_string(i) + "\", \"gold\": " + Num(i * 1000, false) + ", \"cash\": " + Num(i, true) +
           ", \"life\": 120, \"damage\": 12, \"armor\": 8, \"life_level\": \"6\", \"damage_level\": 2, "
           "\"armor_level\": 1, \"equip\": \"1011001\"}";
  });
  // `i / 8` rounds down, so rows 1 to 7 get loot id 0, rows 8 to 15 get 1, and row 24000 alone
  // gets 3000. The minimum is 1 and the maximum 1 to 5, so no range is reversed.
  detail::AppendList(out, "aBaseLoot", c.lootRows, [](int i) {
    return "{\"loot_id\": " + Num(i / 8, true) + ", \"base_id\": " + Num(i % 6000, false) + ", \"min\": " +
           Num(1, true) + ", \"max\": " + Num(1 + i % 5, false) + "}";
  });
  // The duration multiplies before taking the remainder: recipe 239 gets 7170 and recipe 240
  // starts again at 0.
  detail::AppendList(out, "aBaseRecipe", c.recipes, [](int i) {
    std::string row = "{\"id\": " + Num(i, false) + ", \"craftsman\": " + Num(1 + i % 6, true) + ", \"duration\": " +
                      Num(30 * i % 7200, false) + ", \"amount\": " + Num(1 + i % 3, true);
    // Ids and amounts alternate in opposite phase, so both columns occur in both forms: for r = 1
    // the id is a number and the amount a text, for r = 2 the reverse. Recipe 10 names the ids 10,
    // 20, 30 and 40.
    for (int r = 1; r <= 4; ++r) {
      row += ", \"req_id" + std::to_string(r) + "\": " + Num((i * r) % 6000, r % 2 == 0) + ", \"req_amount" +
             std::to_string(r) + "\": " + Num(r, r % 2 == 1);
    }
    return row + "}";
  });
  // Only every ninth mission names a required item: mission 9 gets 9, mission 10 gets 0. Loot ids
  // stay below 3000, within the range the default loot rows produce.
  detail::AppendList(out, "aBaseMission", c.missions, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"region\": " + Num(1 + i % 6, true) + ", \"level\": " + Num(i % 100, false) +
           ", \"duration\": " + Num(600 + i % 3600, true) + ", \"icon\": \"mission_" + std::to_string(i) +
           "\", \"req_item\": " + Num(i % 9 ? 0 : i % 6000, false) + ", \"type\": " + Num(1 + i % 4, true) +
           ", \"climax\": " + Num(i % 3, false) + ", \"waves\": " + Num(1 + i % 3, true) + ", \"reward_id\": " +
           Num(i % 6000, false) + ", \"reward_amount\": " + Num(1 + i % 10, true) + ", \"loot_id\": " +
           Num(i % 3000, false) + ", \"mapx\": " + Num(i % 1080, true) + ", \"mapy\": " + Num(i % 1920, false) +
           ", \"wave1\": 1, \"wave2\": \"2\", \"wave3\": 3}";
  });
  // Group ids wrap at 10, so the 200 rows fall into groups "0" to "9" with 20 rows each.
  detail::AppendList(out, "aBaseDuel", 200, [](int i) {
    return "{\"group_id\": " + Num(i % 10, true) + ", \"base_id\": " + Num(i, false) +
           ", \"min\": 1, \"max\": \"3\", \"min_lvl\": 1, \"max_lvl\": \"99\"}";
  });
  // Both levels use `i % 50`, so the upper one is the lower plus 50: row 49 spans 49 to 99, row 50
  // spans 0 to 50.
  detail::AppendList(out, "aBaseChest", c.chestRows, [](int i) {
    return "{\"chest_id\": " + Num(1 + i % 4, true) + ", \"item_id\": " + Num(i % 6000, false) +
           ", \"min\": 1, \"max\": \"4\", \"min_lvl\": " + Num(i % 50, false) + ", \"max_lvl\": " + Num(50 + i % 50, true) + "}";
  });
  // Remainder and quotient by 5 make each pair of entity and value occur once: row 4 is entity 5
  // with value 0, row 5 is entity 1 with value 1. The gold is an integer division, so row 1 gives
  // "142".
  detail::AppendList(out, "aBaseCosts", 300, [](int i) {
    return "{\"entity_id\": " + Num(1 + i % 5, false) + ", \"value\": " + Num(i / 5, true) + ", \"level\": " +
           Num(i % 80, false) + ", \"gold\": \"" + std::to_string(i * 1000 / 7) + "\", \"cash\": " + Num(i % 20, false) + "}";
  });
  // The `L` factors make the products `long`, the type Num takes, before the multiplication
  // happens.
  detail::AppendList(out, "aBaseLevel", c.levels, [](int i) {
    return "{\"level\": " + Num(i, false) + ", \"user\": " + Num(i * 1500L, true) + ", \"hero\": " + Num(i * 900L, false) +
           ", \"craftsman\": " + Num(i * 700L, true) + ", \"guild\": " + Num(i * 5000L, false) + ", \"stable\": " +
           Num(i * 300L, true) + "}";
  });
  detail::AppendList(out, "aBaseRaid", 60, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"icon\": \"raid_" + std::to_string(i) +
           "\", \"exp\": 500, \"level\": \"10\", \"reward\": 3, \"gold\": \"125000\", \"member_amount\": 5, "
           "\"member_level\": 20, \"att_boss\": 2, \"att_add\": \"1\"}";
  });
  detail::AppendList(out, "aBaseExchange", 300, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"offer\": 1, \"request\": \"0\", \"amount\": 10, \"price\": " + Num(i * 3, true) + "}";
  });
  detail::AppendList(out, "aBaseCalendar", 12, [](int i) {
    std::string row = "{\"id\": " + Num(i, false) + ", \"days\": [";
    for (int d = 1; d <= 25; ++d) {
      // The std::string is needed because two character pointers cannot be added. Day 3 of
      // calendar 4 names base id 12.
      row += (d > 1 ? ", " : "") + std::string("{\"day\": ") + Num(d, d % 2 == 0) + ", \"base_id\": " +
             Num(d * i % 6000, false) + ", \"amount\": " + Num(d, true) + "}";
    }
    return row + "]}";
  });
  // Only the first entry has an `r2`, so a reader meets entries with and without that key. Set 5
  // names 5 and 6, then 7, then 8.
  detail::AppendList(out, "aBaseSet", c.sets, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"aItem\": [{\"r1\": " + Num(i, false) + ", \"r2\": " + Num(i + 1, true) +
           "}, {\"r1\": " + Num(i + 2, false) + "}, {\"r1\": " + Num(i + 3, true) +
           "}], \"aBonus\": [{\"wear\": 2, \"type\": 1, \"value\": \"5\"}, {\"wear\": 3, \"type\": \"2\", \"value\": 9}]}";
  });
  // The first hero id wraps at 40, so skill 40 has 0 in all three hero columns.
  detail::AppendList(out, "aBaseSkill", c.skills, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"hero_base_id1\": " + Num(i % 40, true) +
           ", \"hero_base_id2\": 0, \"hero_base_id3\": \"0\", \"slot\": " + Num(1 + i % 4, false) +
           ", \"cooldown\": \"12.5\", \"duration\": 4, \"target_type\": 1, \"value\": \"0.35\", \"value_gain\": 0.05, "
           "\"icon\": \"skill_" + std::to_string(i) + "\", \"req_target\": " + Num(i % 2, true) + ", \"req_distance\": 2.5}";
  });
  return out + "}";
}

// Uses just `enemies` and `decorations`; the other counts have no effect on this text.
inline std::string MakeDungeonText(const DefinitionCounts& c = {}) {
  using detail::Num;
  std::string out = "{";
  // Enemies share six prefabs, Enemy0 to Enemy5, which makes ten enemies to a prefab at the
  // default count.
  detail::AppendList(out, "aBaseDungeonEnemy", c.enemies, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"name\": \"Enemy " + std::to_string(i) + "\", \"prefab\": \"dungeon/Enemy" +
           std::to_string(i % 6) + "\", \"prefabPositionY\": \"0.5\", \"chaseRadius\": 8, \"attackRadius\": \"2.5\", "
           "\"attackDelay\": 3, \"attackHeight\": 1, \"agentSpeed\": \"1.5\", \"agentAngularSpeed\": 180, "
           "\"agentAcceleration\": 20}";
  });
  // Each decoration has two placements, one with its type as a number and one with it as a text.
  detail::AppendList(out, "aBaseDungeonDecoration", c.decorations, [](int i) {
    return "{\"id\": " + Num(i, false) + ", \"name\": \"Decoration " + std::to_string(i) + "\", \"prefab\": \"dungeon/Deco" +
           std::to_string(i % 20) + "\", \"task_id\": " + Num(i % 5, true) +
           ", \"aPosition\": [{\"type\": 10, \"position\": [0, 0, \"1.5\"], \"rotation\": [0, 90, 0], \"scale\": [1, 1, 1]}, "
           "{\"type\": \"12\", \"position\": [0.5, 0, -1.5], \"rotation\": [0, 270, 0], \"scale\": [1.2, 1.2, 1.2]}]}";
  });
  return out + "}";
}

}  // namespace test_support
