/*
 * Turns the "Dungeon" record of a server answer into the level held in Data::m_Dungeon. The level
 * is reset first, then its size is checked, because the cell map, the start cell and the monster
 * positions are all judged against it. A bad size or start cell refuses the whole level and leaves
 * it reset, while a short map or a misplaced monster costs only a warning. The field tables pair
 * JSON keys with members, and the dispatch row at the end makes the parser reachable.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/parse_rows.h"
#include "net/parse_dispatch.h"
#include "net/server.h"
#include "state/data.h"

using parse::Field;
using platform::JsonValue;

namespace {

// The dungeon scene builds at most this many cells a side.
constexpr int32_t kMaxSize = 100;
// One hexadecimal digit carries four bits, one for each cell.
constexpr size_t kCellsPerDigit = 4;

// "size" is left out because ParseDungeon checks its range before storing it.
constexpr Field<DataDungeon> kDungeonFields[] = {
    {"id", &DataDungeon::m_Id}, {"start_x", &DataDungeon::m_StartX}, {"start_y", &DataDungeon::m_StartY}};

constexpr Field<DataDungeonMonster> kMonsterFields[] = {
    {"id", &DataDungeonMonster::m_Id},     {"type", &DataDungeonMonster::m_Type},
    {"x", &DataDungeonMonster::m_X},       {"y", &DataDungeonMonster::m_Y},
    {"life", &DataDungeonMonster::m_Life}, {"dmg1", &DataDungeonMonster::m_Dmg1},
    {"dmg2", &DataDungeonMonster::m_Dmg2}, {"dmg3", &DataDungeonMonster::m_Dmg3},
    {"arm1", &DataDungeonMonster::m_Arm1}, {"arm2", &DataDungeonMonster::m_Arm2},
    {"arm3", &DataDungeonMonster::m_Arm3}, {"base_id", &DataDungeonMonster::m_BaseId},
    {"amount", &DataDungeonMonster::m_Amount},
};

constexpr Field<DataDungeonDecoration> kDecorationFields[] = {
    {"id", &DataDungeonDecoration::m_Id},     {"x", &DataDungeonDecoration::m_X},
    {"y", &DataDungeonDecoration::m_Y},       {"type", &DataDungeonDecoration::m_Type},
    {"base_id", &DataDungeonDecoration::m_BaseId}, {"amount", &DataDungeonDecoration::m_Amount},
};

constexpr Field<DataDungeonHero> kHeroFields[] = {
    {"id", &DataDungeonHero::m_Id},
    {"base_id", &DataDungeonHero::m_BaseId},
    {"level", &DataDungeonHero::m_Level},
    {"life", &DataDungeonHero::m_Life},
    {"life_max", &DataDungeonHero::m_LifeMax},
    {"weapon", &DataDungeonHero::m_WeaponBaseId},
    {"potion", &DataDungeonHero::m_Potion},
    {"dmg_melee", &DataDungeonHero::m_DamageMelee},
    {"dmg_ranged", &DataDungeonHero::m_DamageRanged},
    {"dmg_magic", &DataDungeonHero::m_DamageMagic},
    {"arm_melee", &DataDungeonHero::m_ArmorMelee},
    {"arm_ranged", &DataDungeonHero::m_ArmorRanged},
    {"arm_magic", &DataDungeonHero::m_ArmorMagic},
    {"skill_id1", &DataDungeonHero::m_SkillId1},
    {"skill_level1", &DataDungeonHero::m_SkillLevel1},
    {"skill_id2", &DataDungeonHero::m_SkillId2},
    {"skill_level2", &DataDungeonHero::m_SkillLevel2},
    {"skill_cd", &DataDungeonHero::m_SkillCooldown},
};

constexpr Field<DataDungeonTask> kTaskFields[] = {{"id", &DataDungeonTask::m_Id},
                                                  {"amount", &DataDungeonTask::m_Amount}};

// The value of a lower-case hexadecimal digit; -1 for any other character.
int HexDigit(char c) {
  // Upper-case letters count as no digit, so an 'A' in the map text closes four cells.
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Four cells per character, highest bit first; a character that is no digit gives four closed
// cells. The map holds at least `cells` cells, so a short text leaves the rest closed rather
// than the level reading past its end.
std::vector<int32_t> DecodeCells(std::string_view text, size_t cells) {
  // Rounds up so that a partial group still gets a digit: 9 cells need (9 + 3) / 4 = 3 digits,
  // which makes 12 entries.
  const size_t digitsNeeded = (cells + kCellsPerDigit - 1) / kCellsPerDigit;
  // A text longer than needed keeps its extra cells, so the map's length can exceed size * size
  // and must not be used to derive the side.
  std::vector<int32_t> map(std::max(text.size(), digitsNeeded) * kCellsPerDigit, 0);
  for (size_t k = 0; k < text.size(); ++k) {
    const int value = HexDigit(text[k]);
    if (value < 0) continue;
    // Shifting by 3 - bit puts the highest bit first: 'a' is 10, binary 1010, and gives the cells
    // 1, 0, 1, 0.
    for (size_t bit = 0; bit < kCellsPerDigit; ++bit) map[k * kCellsPerDigit + bit] = (value >> (3 - bit)) & 1;
  }
  return map;
}


void ParseDungeon(const JsonValue& record) {
  if (!parse::IsObject("Dungeon", record)) return;
  // Every level replaces the one before, a refused one too: the previous run's level must not be
  // played in its place.
  DataDungeon& dungeon = *Data::m_Dungeon;
  dungeon.Reset();
  int32_t size = 0;
  JsonRead::Get(record, "size", size);
  // Must come before the casts to size_t below, where a negative side would turn into a huge cell
  // count. The upper bound keeps the map to 10000 needed cells.
  if (size < 0 || size > kMaxSize) {
    Server::LogError("Server.ParseDungeon: the level's size " + std::to_string(size) + " lies outside 0 to " +
             std::to_string(kMaxSize) + "; the level is refused");
    return;
  }

  parse::Read(record, dungeon, kDungeonFields);
  dungeon.m_Size = size;

  const size_t cells = static_cast<size_t>(size) * static_cast<size_t>(size);
  std::string text;
  const bool sent = JsonRead::Get(record, "data", text);
  // Compares whole digits: a level of side 9 has 81 cells, so 20 digits (80 cells) bring the
  // warning and 21 digits (84 cells) do not.
  if (text.size() * kCellsPerDigit < cells) {
    Server::LogWarning("Server.ParseDungeon: the cell map holds " + std::to_string(text.size() * kCellsPerDigit) +
               " cells for a level of " + std::to_string(cells) + "; the missing cells are closed");
  }
  // Without "data" there is no map, unless the level needs cells.
  if (sent || cells > 0) dungeon.m_Map = DecodeCells(text, cells);

  // Later code indexes the map by these cells. A level without cells has no map to index.
  const auto inside = [size](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < size && y < size; };
  // With size 0 no cell is inside, so without the first test every level without cells would be
  // refused here.
  if (size > 0 && !inside(dungeon.m_StartX, dungeon.m_StartY)) {
    Server::LogError("Server.ParseDungeon: the start cell " + std::to_string(dungeon.m_StartX) + "," +
             std::to_string(dungeon.m_StartY) + " lies outside the level of size " + std::to_string(size) +
             "; the level is refused");
    // The fields, size and map are already filled in by now, so a second reset is needed to leave
    // nothing of the refused level.
    dungeon.Reset();
    return;
  }

  dungeon.m_MonsterList = parse::NestedRows<DataDungeonMonster>(record, "aMonster", kMonsterFields);
  // The same guard as for the start cell: at size 0 the filter would remove every monster.
  if (size > 0) {
    std::erase_if(dungeon.m_MonsterList, [&](const std::shared_ptr<DataDungeonMonster>& monster) {
      if (inside(monster->m_X, monster->m_Y)) return false;
      Server::LogWarning("Server.ParseDungeon: skipped the monster " + std::to_string(monster->m_Id) + " at " +
                 std::to_string(monster->m_X) + "," + std::to_string(monster->m_Y) + ", outside the level of size " +
                 std::to_string(size));
      return true;
    });
  }
  dungeon.m_DecorationList = parse::NestedRows<DataDungeonDecoration>(record, "aDeco", kDecorationFields);
  // The hero is optional: without one, or with a value that is no object, the rest of the level is
  // still read.
  if (const JsonValue hero = record["hero"]; !hero.IsMissing() && parse::IsObject("Dungeon.hero", hero))
    parse::Read(hero, *dungeon.m_Hero, kHeroFields);
  dungeon.m_TaskList = parse::NestedRows<DataDungeonTask>(record, "aTask", kTaskFields);
}

}  // namespace

std::span<const Server::Dispatch> parse::DungeonRows() {
  // Static storage keeps the rows alive after the return, since the span only points at them.
  static constexpr Server::Dispatch kRows[] = {
      {"Dungeon", &ParseDungeon},
  };
  return kRows;
}
