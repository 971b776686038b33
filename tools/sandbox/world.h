#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The sandbox's sample world: the asset bundles a client downloads after its login, made the same
// way on every run so that their digests stay put and a client downloads them once.
namespace sandbox {

struct AssetFile {
  std::string name;   // the bundle's name, also its file name below "assets/"
  std::string bytes;  // a zip file
};

// The "base" and "lang" bundles and the icon bundles ("icon", "item", "mission", "raid"), in the
// order the asset list names them.
std::vector<AssetFile> MakeAssets();

// The English texts of the built screens, by key; every language's text of the "lang" bundle
// carries them.
const std::vector<std::pair<std::string, std::string>>& EnglishTexts();

// The acceptance date of the terms that the texts carry ("Eula.Date").
inline constexpr const char* kEulaDate = "01.03.2026";

// The sample event's picture in the "event" bundle.
inline constexpr const char* kEventIcon = "harvest";

// Where the bundles lie below the server's base address.
inline constexpr const char* kAssetPath = "assets/";

// The asset list of a login answer ("aServerAsset") for these files: name, path, MD5 and size.
std::string AssetListJson(const std::vector<AssetFile>& assets);

// The recipes of the sample world: what the craftsman kind makes from one material.
struct SampleRecipe {
  int id;         // also the base id of the item it makes
  int craftsman;  // craftsman kind 1 to 5
  int duration;   // seconds per craft
  int amount;     // items per craft, 0 for single pieces
  int material, need;
};
const std::vector<SampleRecipe>& Recipes();

// The highest level of the level table.
inline constexpr int kTopLevel = 30;

// The items a hero wears (item kinds 111 to 152), one of each in the sample player's storage.
struct SampleWearable {
  int id, type, level;
  const char* icon;
  int gold, damage, armor;
};
const std::vector<SampleWearable>& Wearables();

// The item sets of those wearables ("aBaseSet"): each piece by its alternative item base ids (the
// set dialog shows the first), and the bonuses of so many pieces worn, attribute code and per cent.
struct SampleSet {
  int id;
  const char* name;
  std::vector<std::vector<int>> pieces;
  struct Bonus {
    int wear, type, value;
  };
  std::vector<Bonus> bonuses;
};
const std::vector<SampleSet>& Sets();

// The hero classes: price in gold (or else in diamonds), starting life, damage and armour, what
// they wear, and their quality. The class of the next quality is the id plus 10.
struct SampleHeroClass {
  int id;
  const char* icon;
  int gold, life, damage, armor;
  const char* equip;
  int quality = 0, cash = 0;
  // Per level above the first, as the definitions give them.
  int LifeAt(int level) const { return life + life / 10 * (level - 1); }
  int DamageAt(int level) const { return damage + 2 * (level - 1); }
  int ArmorAt(int level) const { return armor + (level - 1); }
};
const std::vector<SampleHeroClass>& HeroClasses();
const SampleHeroClass* FindHeroClass(int id);

// The heroes' skills ("aBaseSkill"): the classes that learn one (0 for none), its slot (1 and 2
// duels, 11 and 12 the dungeon), its target kind and values.
struct SampleSkill {
  int id;
  int heroes[3];
  int slot, targetType;
  double cooldown, duration, value, valueGain;
  const char* icon;
  bool Learns(int heroClass) const { return heroClass != 0 && (heroes[0] == heroClass || heroes[1] == heroClass || heroes[2] == heroClass); }
};
const std::vector<SampleSkill>& Skills();
const SampleSkill* FindSkill(int id);

// The activation prices of the craftsmen a new player does not own (kinds 3 to 6).
struct SampleActivation {
  int craftsman, level, gold, cash;
};
const std::vector<SampleActivation>& Activations();

// The price rows of the hero slots ("aBaseCosts" of entity kind 2): the slot, the player level it
// needs, its price in gold or else in diamonds. None for the first two and beyond the last row.
struct SampleHeroSlot {
  int slot, level, gold, cash;
};
const SampleHeroSlot* FindHeroSlot(int slot);

// The storage cells and the sale slots every player starts with, and the price rows of those
// beyond ("aBaseCosts" of entity kinds 3 and 4): the slot, its price in gold or else in diamonds.
// None beyond the last row.
inline constexpr int kStartStorageSlots = 40;
inline constexpr int kStartSellSlots = 4;
struct SamplePricedSlot {
  int slot, gold, cash;
};
const SamplePricedSlot* FindStorageSlot(int slot);
const SamplePricedSlot* FindSellSlot(int slot);

// The price rows of the guild member maximum ("aBaseCosts" of entity kind 5): the maximum, the
// guild level it needs, its price in guild gold. None beyond the last row.
struct SampleGuildSlot {
  int max, level, gold;
};
const SampleGuildSlot* FindGuildSlot(int max);

// The guild gold price of an emblem part by its id ("guild_border_c1"), -1 for no such part.
int GuildIconPartPrice(const std::string& id);

// The experience a craftsman needs for his level (the "craftsman" column of the level table).
inline int CraftsmanExp(int level) { return level * level * 60; }

// Writes a zip file's bytes holding the entries (name, bytes), deflated, with a fixed time stamp so
// that the same entries always give the same bytes. Empty when libzip fails.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

// The raid bosses of the sample world ("aBaseRaid"), with the life the sandbox gives a summoned one.
struct SampleRaid {
  int id;
  const char* icon;
  int exp, level, reward, gold, memberAmount, memberLevel, attackBoss, attackAdd;
  int life;
};
const std::vector<SampleRaid>& Raids();

// The guild exchange's definitions ("aBaseExchange"): the item base id, whether it may be
// offered and requested, the largest amount of one entry and the price of one unit in guild coins.
struct SampleExchange {
  int id, offer, request, amount, price;
};
const std::vector<SampleExchange>& Exchanges();

// The game definitions of the "base" bundle (the "base.json" entry), by table: what the text
// coverage and the duels read.
std::string BaseDefinitions();

// The dungeon's definitions of the "base" bundle ("aBaseDungeonEnemy", "aBaseDungeonDecoration").
std::string DungeonDefinitions();

// The answer to the start of a dungeon run: a small level of its own (two rooms joined by a
// corridor, a barrel with a potion, two rats, the exit door before the start) for that dungeon id,
// hero, the weapon he wears (an item base id, 0 for none) and potion choice.
std::string DungeonStartJson(int32_t dungeonId, int32_t heroId, int32_t weaponBaseId, bool potion);

// The avatar parts of the sample world: two of each kind, the second of a few kinds for sale in
// portrait tickets (item 18).
struct SampleAvatarPart {
  std::string id;  // type prefix, "_", two-character name
  int type;
  int price;
};
const std::vector<SampleAvatarPart>& AvatarParts();

// A small grey PNG image of the given size.
std::string MakePng(unsigned width, unsigned height, unsigned char grey);

}  // namespace sandbox
