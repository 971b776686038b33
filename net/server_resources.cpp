// The definitions and texts file: the bundles "base" (texts "base" and "dungeon"), "lang" (one
// text per language) and "icon" (images of the avatar and emblem parts) of the data directory,
// read into Base and Language.
#include "net/server_resources.h"

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "net/server.h"
#include "net/server_asset.h"
#include "platform/device/bundle.h"
#include "platform/device/files.h"
#include "platform/json/json.h"
#include "platform/json/json_keys.h"
#include "state/base.h"
#include "state/data.h"
#include "state/data_record.h"
#include "state/json_read.h"
#include "state/language.h"

using platform::JsonValue;

namespace {

std::map<std::string, std::shared_ptr<platform::Sprite>, std::less<>>& IconImages() {
  static std::map<std::string, std::shared_ptr<platform::Sprite>, std::less<>> images;
  return images;
}

// ---- one record from one JSON object, by a table of its keys ----

// A key and the field it fills: a whole number, an element of a row of them, a real number or a
// text, each by JsonRead's rule for it; or a reader of its own for the fields that need more.
template <class R>
struct Field {
  enum class Kind : uint8_t { Int, Element, Float, Text, Other };
  std::string_view key;
  Kind kind = Kind::Other;
  uint8_t element = 0;
  int32_t R::*integer = nullptr;
  std::array<int32_t, 4> R::*row = nullptr;
  float R::*real = nullptr;
  std::string R::*text = nullptr;
  void (*read)(const JsonValue& value, R& record) = nullptr;

  constexpr Field(std::string_view k, void (*r)(const JsonValue&, R&)) : key(k), read(r) {}
  constexpr Field(std::string_view k, int32_t R::*m) : key(k), kind(Kind::Int), integer(m) {}
  constexpr Field(std::string_view k, float R::*m) : key(k), kind(Kind::Float), real(m) {}
  constexpr Field(std::string_view k, std::string R::*m) : key(k), kind(Kind::Text), text(m) {}
  constexpr Field(std::string_view k, std::array<int32_t, 4> R::*m, uint8_t i)
      : key(k), kind(Kind::Element), element(i), row(m) {}
};

template <auto M>
struct MemberOf;
template <class R, class T, T R::*M>
struct MemberOf<M> {
  using Record = R;
};
template <auto M>
using RecordOf = typename MemberOf<M>::Record;

// A key read into a field, and into element I of an array field.
template <auto M>
constexpr Field<RecordOf<M>> F(std::string_view key) {
  return {key, M};
}
template <auto M, size_t I>
constexpr Field<RecordOf<M>> E(std::string_view key) {
  static_assert(I < 4);
  return {key, M, static_cast<uint8_t>(I)};
}

// Keys that are missing leave their fields as they are; the field at `skip` is left to the caller.
// Most fields are whole numbers: tested first, which beats a jump by kind.
// `keys` is the index of `fields`, or the key order of a list's objects learned over it.
template <class R, class Keys>
[[gnu::flatten]] void ReadFields(const JsonValue& object, R& record, std::span<const Field<R>> fields, Keys& keys,
                                 size_t skip = size_t(-1)) {
  using Kind = typename Field<R>::Kind;
  auto read = [&](size_t i, const JsonValue& v) __attribute__((always_inline)) {
    const Field<R>& field = fields[i];
    if (field.kind == Kind::Int) {
      if (i != skip) record.*field.integer = JsonRead::Int(v);
      return;
    }
    switch (field.kind) {
      case Kind::Int: break;
      case Kind::Element: (record.*field.row)[field.element] = JsonRead::Int(v); break;
      case Kind::Float: JsonRead::Assign(v, record.*field.real); break;
      case Kind::Text: JsonRead::Assign(v, record.*field.text); break;
      case Kind::Other: field.read(v, record); break;
    }
  };
  if constexpr (std::is_same_v<Keys, platform::JsonKeyOrder>) {
    keys.ForEach(object, read);
  } else {
    platform::ForEachKnownMember(object, keys, read);
  }
}
template <class R>
void ReadFields(const JsonValue& object, R& record, std::span<const Field<R>> fields) {
  ReadFields(object, record, fields, platform::KeyIndexOf(fields));
}

template <class P>
void AppendEach(const JsonValue& list, std::vector<P>& out, std::span<const Field<P>> fields) {
  platform::JsonKeyOrder order(platform::KeyIndexOf(fields));
  for (const JsonValue object : list.EachItem()) ReadFields(object, out.emplace_back(), fields, order);
}

// ---- the special fields ----

// A "1" at position i sets wear flag i, for the first seven; nothing clears a flag.
void ReadEquip(const JsonValue& v, BaseHero& hero) {
  const std::string equip = JsonRead::Text(v);
  for (size_t i = 0; i < equip.size() && i < 7; ++i) {
    if (equip[i] == '1') hero.m_WearFlags[i] = true;
  }
}

void ReadDays(const JsonValue& v, BaseCalendar& calendar) {
  for (const JsonValue day : v.EachItem()) {
    const int32_t number = JsonRead::Int(day["day"]);
    if (number < 1 || number > 25) continue;
    calendar.m_BaseId[static_cast<size_t>(number - 1)] = JsonRead::Int(day["base_id"]);
    calendar.m_Amount[static_cast<size_t>(number - 1)] = JsonRead::Int(day["amount"]);
  }
}

constexpr Field<BaseSet::BaseSetItem> kSetItem[] = {
    F<&BaseSet::BaseSetItem::m_ItemR1>("r1"), F<&BaseSet::BaseSetItem::m_ItemR2>("r2"),
    F<&BaseSet::BaseSetItem::m_ItemR3>("r3"), F<&BaseSet::BaseSetItem::m_ItemR4>("r4"),
    F<&BaseSet::BaseSetItem::m_ItemR5>("r5"),
};
constexpr Field<BaseSet::BaseSetBonus> kSetBonus[] = {
    F<&BaseSet::BaseSetBonus::m_Wear>("wear"),
    F<&BaseSet::BaseSetBonus::m_Type>("type"),
    F<&BaseSet::BaseSetBonus::m_Value>("value"),
};
void ReadSetItems(const JsonValue& v, BaseSet& set) { AppendEach<BaseSet::BaseSetItem>(v, set.m_Items, kSetItem); }
void ReadSetBonus(const JsonValue& v, BaseSet& set) { AppendEach<BaseSet::BaseSetBonus>(v, set.m_Bonus, kSetBonus); }

void ReadRequireTarget(const JsonValue& v, BaseSkill& skill) { skill.m_RequireTarget = JsonRead::Int(v) != 0; }

// Missing arrays and numbers read as 0, so a placement without "scale" has scale 0, 0, 0.
std::array<float, 3> ReadVector(const JsonValue& v) {
  std::array<float, 3> out{};
  size_t i = 0;
  for (const JsonValue element : v.EachItem()) {
    if (i == out.size()) break;
    out[i++] = JsonRead::Float(element);
  }
  return out;
}
void ReadPositions(const JsonValue& v, BaseDungeonDecoration& decoration) {
  for (const JsonValue object : v.EachItem()) {
    auto& placement = decoration.m_Positions.emplace_back();
    JsonRead::Get(object, "type", placement.m_Type);
    placement.m_Position = ReadVector(object["position"]);
    placement.m_Rotation = ReadVector(object["rotation"]);
    placement.m_Scale = ReadVector(object["scale"]);
  }
}

// ---- the key tables ----

constexpr Field<BaseItem> kItem[] = {
    F<&BaseItem::m_Id>("id"),          F<&BaseItem::m_Type>("type"),         F<&BaseItem::m_SetId>("set"),
    F<&BaseItem::m_Quality>("quality"), F<&BaseItem::m_Level>("level"),      F<&BaseItem::m_Icon>("icon"),
    F<&BaseItem::m_Selling>("selling"), F<&BaseItem::m_ValueGold>("gold"),   F<&BaseItem::m_ValueCash>("cash"),
    F<&BaseItem::m_Damage>("damage"),   F<&BaseItem::m_Armor>("armor"),      F<&BaseItem::m_Life>("life"),
};
constexpr Field<BaseHero> kHero[] = {
    F<&BaseHero::m_Id>("id"),
    F<&BaseHero::m_Quality>("quality"),
    F<&BaseHero::m_Icon>("icon"),
    F<&BaseHero::m_Gold>("gold"),
    F<&BaseHero::m_Cash>("cash"),
    F<&BaseHero::m_Life>("life"),
    F<&BaseHero::m_Damage>("damage"),
    F<&BaseHero::m_Armor>("armor"),
    F<&BaseHero::m_LifeLevel>("life_level"),
    F<&BaseHero::m_DamageLevel>("damage_level"),
    F<&BaseHero::m_ArmorLevel>("armor_level"),
    {"equip", &ReadEquip},
};
constexpr Field<BaseLoot> kLoot[] = {
    F<&BaseLoot::m_LootId>("loot_id"),
    F<&BaseLoot::m_BaseId>("base_id"),
    F<&BaseLoot::m_Min>("min"),
    F<&BaseLoot::m_Max>("max"),
};
constexpr Field<BaseRecipe> kRecipe[] = {
    F<&BaseRecipe::m_Id>("id"),
    F<&BaseRecipe::m_Craftsman>("craftsman"),
    F<&BaseRecipe::m_Duration>("duration"),
    F<&BaseRecipe::m_Amount>("amount"),
    E<&BaseRecipe::m_RequiredItemId, 0>("req_id1"),
    E<&BaseRecipe::m_RequiredItemId, 1>("req_id2"),
    E<&BaseRecipe::m_RequiredItemId, 2>("req_id3"),
    E<&BaseRecipe::m_RequiredItemId, 3>("req_id4"),
    E<&BaseRecipe::m_RequiredItemAmount, 0>("req_amount1"),
    E<&BaseRecipe::m_RequiredItemAmount, 1>("req_amount2"),
    E<&BaseRecipe::m_RequiredItemAmount, 2>("req_amount3"),
    E<&BaseRecipe::m_RequiredItemAmount, 3>("req_amount4"),
};
constexpr Field<BaseMission> kMission[] = {
    F<&BaseMission::m_Id>("id"),
    F<&BaseMission::m_Region>("region"),
    F<&BaseMission::m_Level>("level"),
    F<&BaseMission::m_Duration>("duration"),
    F<&BaseMission::m_Icon>("icon"),
    F<&BaseMission::m_ReqItem>("req_item"),
    F<&BaseMission::m_Type>("type"),
    F<&BaseMission::m_Climax>("climax"),
    F<&BaseMission::m_Waves>("waves"),
    F<&BaseMission::m_RewardId>("reward_id"),
    F<&BaseMission::m_RewardAmount>("reward_amount"),
    F<&BaseMission::m_LootId>("loot_id"),
    F<&BaseMission::m_MapX>("mapx"),
    F<&BaseMission::m_MapY>("mapy"),
    F<&BaseMission::m_Wave1>("wave1"),
    F<&BaseMission::m_Wave2>("wave2"),
    F<&BaseMission::m_Wave3>("wave3"),
};
constexpr Field<BaseDuel> kDuel[] = {
    F<&BaseDuel::m_GroupId>("group_id"),  F<&BaseDuel::m_BaseId>("base_id"),
    F<&BaseDuel::m_Min>("min"),           F<&BaseDuel::m_Max>("max"),
    F<&BaseDuel::m_MinLevel>("min_lvl"),  F<&BaseDuel::m_MaxLevel>("max_lvl"),
};
constexpr Field<BaseChest> kChest[] = {
    F<&BaseChest::m_ChestId>("chest_id"), F<&BaseChest::m_ItemId>("item_id"),
    F<&BaseChest::m_Min>("min"),          F<&BaseChest::m_Max>("max"),
    F<&BaseChest::m_MinLevel>("min_lvl"), F<&BaseChest::m_MaxLevel>("max_lvl"),
};
constexpr Field<BaseCosts> kCosts[] = {
    F<&BaseCosts::m_EntityId>("entity_id"), F<&BaseCosts::m_Value>("value"), F<&BaseCosts::m_Level>("level"),
    F<&BaseCosts::m_Gold>("gold"),          F<&BaseCosts::m_Cash>("cash"),
};
constexpr Field<BaseLevel> kLevel[] = {
    F<&BaseLevel::m_ExpUser>("user"),   F<&BaseLevel::m_ExpHero>("hero"),
    F<&BaseLevel::m_ExpCraftsman>("craftsman"), F<&BaseLevel::m_ExpGuild>("guild"),
    F<&BaseLevel::m_ExpStablemaster>("stable"),
};
constexpr Field<BaseRaid> kRaid[] = {
    F<&BaseRaid::m_Id>("id"),
    F<&BaseRaid::m_Icon>("icon"),
    F<&BaseRaid::m_Exp>("exp"),
    F<&BaseRaid::m_Level>("level"),
    F<&BaseRaid::m_Reward>("reward"),
    F<&BaseRaid::m_Gold>("gold"),
    F<&BaseRaid::m_MemberAmount>("member_amount"),
    F<&BaseRaid::m_MemberLevel>("member_level"),
    F<&BaseRaid::m_AttackBoss>("att_boss"),
    F<&BaseRaid::m_AttackAdd>("att_add"),
};
constexpr Field<BaseExchange> kExchange[] = {
    F<&BaseExchange::m_Id>("id"),         F<&BaseExchange::m_Offer>("offer"), F<&BaseExchange::m_Request>("request"),
    F<&BaseExchange::m_Amount>("amount"), F<&BaseExchange::m_Price>("price"),
};
constexpr Field<BaseCalendar> kCalendar[] = {
    F<&BaseCalendar::m_Id>("id"),
    {"days", &ReadDays},
};
constexpr Field<BaseSet> kSet[] = {
    F<&BaseSet::m_Id>("id"),
    {"aItem", &ReadSetItems},
    {"aBonus", &ReadSetBonus},
};
constexpr Field<BaseSkill> kSkill[] = {
    F<&BaseSkill::m_Id>("id"),
    F<&BaseSkill::m_HeroBaseId1>("hero_base_id1"),
    F<&BaseSkill::m_HeroBaseId2>("hero_base_id2"),
    F<&BaseSkill::m_HeroBaseId3>("hero_base_id3"),
    F<&BaseSkill::m_Slot>("slot"),
    F<&BaseSkill::m_Cooldown>("cooldown"),
    F<&BaseSkill::m_Duration>("duration"),
    F<&BaseSkill::m_TargetType>("target_type"),
    F<&BaseSkill::m_Value>("value"),
    F<&BaseSkill::m_ValueGain>("value_gain"),
    F<&BaseSkill::m_Icon>("icon"),
    {"req_target", &ReadRequireTarget},
    F<&BaseSkill::m_RequireDistance>("req_distance"),
};
constexpr Field<BaseIcon> kIcon[] = {
    F<&BaseIcon::m_Id>("id"),       F<&BaseIcon::m_Type>("type"), F<&BaseIcon::m_Price>("price"),
    F<&BaseIcon::m_Scale>("scale"), F<&BaseIcon::m_PosX>("posx"), F<&BaseIcon::m_PosY>("posy"),
};
constexpr Field<BaseDungeonEnemy> kDungeonEnemy[] = {
    F<&BaseDungeonEnemy::m_Id>("id"),
    F<&BaseDungeonEnemy::m_Name>("name"),
    F<&BaseDungeonEnemy::m_TemplatePath>("prefab"),
    F<&BaseDungeonEnemy::m_TemplatePositionY>("prefabPositionY"),
    F<&BaseDungeonEnemy::m_ChaseRadius>("chaseRadius"),
    F<&BaseDungeonEnemy::m_AttackRadius>("attackRadius"),
    F<&BaseDungeonEnemy::m_AttackDelay>("attackDelay"),
    F<&BaseDungeonEnemy::m_AttackHeight>("attackHeight"),
    F<&BaseDungeonEnemy::m_AgentSpeed>("agentSpeed"),
    F<&BaseDungeonEnemy::m_AgentAngularSpeed>("agentAngularSpeed"),
    F<&BaseDungeonEnemy::m_AgentAcceleration>("agentAcceleration"),
};
constexpr Field<BaseDungeonDecoration> kDungeonDecoration[] = {
    F<&BaseDungeonDecoration::m_Id>("id"),
    F<&BaseDungeonDecoration::m_Name>("name"),
    F<&BaseDungeonDecoration::m_TemplatePath>("prefab"),
    F<&BaseDungeonDecoration::m_TaskId>("task_id"),
    {"aPosition", &ReadPositions},
};

// ---- the tables ----

enum class Fill {
  Merge,  // by "id": records found are updated in place, the others stay
  Rows,   // emptied, rows keyed 1..n in array order
  ByKey,  // emptied, rows keyed by a value; a later row of the same key replaces the earlier
};

template <class R>
void ReadTable(const JsonValue& list, BaseTable<int32_t, R>& table, std::span<const Field<R>> fields, Fill fill,
               std::string_view keyName = "id") {
  if (fill != Fill::Merge) {
    table.Clear();
    table.Reserve(list.Size());
  }
  int32_t row = 0;
  size_t skipped = 0;
  // New records come out of shared blocks, not one allocation each; a record a screen keeps
  // keeps its block.
  const size_t count = list.Size();
  platform::JsonKeyOrder order(platform::KeyIndexOf(fields));
  size_t position = 0;
  RecordBlocks<R> blocks;
  // The key field is read with the key, not again with the other fields.
  size_t keyField = size_t(-1);
  if constexpr (requires { &R::m_Id; }) {
    for (size_t i = 0; i < fields.size() && fill != Fill::Rows && keyField == size_t(-1); ++i)
      if (fields[i].key == keyName && fields[i].kind == Field<R>::Kind::Int && fields[i].integer == &R::m_Id) keyField = i;
  }
  for (const JsonValue object : list.EachItem()) {
    ++position;
    if (!object.IsObject()) {
      ++skipped;
      continue;
    }
    const JsonValue keyValue = fill == Fill::Rows ? JsonValue() : object[keyName];
    const int32_t key = fill == Fill::Rows ? ++row : JsonRead::Int(keyValue);
    R* record = fill == Fill::Merge ? table.FindRecord(key) : nullptr;
    if (!record) {
      record = &blocks.Next(count + 1 - std::min(count, position));
      std::shared_ptr<R> made = blocks.Take();
      if constexpr (requires { record->m_Id = key; }) {
        if (fill != Fill::Rows) record->m_Id = key;
      }
      table.Set(key, std::move(made));
    } else if constexpr (requires { record->m_Id = key; }) {
      if (keyField != size_t(-1) && !keyValue.IsMissing()) record->m_Id = key;
    }
    ReadFields(object, *record, fields, order, keyField);
  }
  if (skipped) Server::LogWarning("Server.ParseAsset: skipped " + std::to_string(skipped) + " entries that are no objects");
}

std::shared_ptr<platform::Bundle> OpenBundle(std::string_view name) {
  const std::string path = ServerAsset::LocalPathOf(name);
  // A missing file is an expected state before the first download; a broken one the bundle
  // service reports itself.
  auto bundle = platform::files::Exists(path) ? platform::Bundle::Open(path) : nullptr;
  if (!bundle) Server::Log("Bundle " + std::string(name) + " not found!");
  return bundle;
}

}  // namespace

void Server::ParseBaseIconArray(const JsonValue& list) {
  Base::m_Icon.Clear();
  IconImages().clear();
  auto bundle = OpenBundle("icon");
  if (!bundle) return;
  for (const JsonValue object : list.EachItem()) {
    auto icon = std::make_shared<BaseIcon>();
    ReadFields<BaseIcon>(object, *icon, kIcon);
    icon->m_Name = icon->m_Id.size() > 2 ? icon->m_Id.substr(icon->m_Id.size() - 2) : icon->m_Id;
    auto sprite = bundle->Contains(icon->m_Id) ? bundle->LoadSprite(icon->m_Id) : nullptr;
    if (sprite) {
      icon->m_Sprite = Image{AssetSource::IconBundle, icon->m_Id};
      IconImages()[icon->m_Id] = std::move(sprite);
    } else {
      icon->m_Sprite = assets::Resource(assets::kTransparent);
      IconImages().erase(icon->m_Id);
      Server::Log("File " + icon->m_Id + " not found in bundle icon!");
    }
    Base::m_Icon.Set(icon->m_Id, icon);
  }
  bundle->Close(false);  // the parts go on using their images
}

void Server::ParseLangArray(const JsonValue& list) {
  Language::Clear();
  for (const JsonValue entry : list.EachItem()) Language::Add(JsonRead::Text(entry["k"]), JsonRead::Text(entry["v"]));
}

void Server::ParseBaseItemArray(const JsonValue& l) { ReadTable<BaseItem>(l, Base::m_Item, kItem, Fill::Merge); }
void Server::ParseBaseHeroArray(const JsonValue& l) { ReadTable<BaseHero>(l, Base::m_Hero, kHero, Fill::Merge); }
void Server::ParseBaseLootArray(const JsonValue& l) { ReadTable<BaseLoot>(l, Base::m_Loot, kLoot, Fill::Rows); }
void Server::ParseBaseRecipeArray(const JsonValue& l) {
  ReadTable<BaseRecipe>(l, Base::m_Recipe, kRecipe, Fill::Merge);
}
void Server::ParseBaseMissionArray(const JsonValue& l) {
  ReadTable<BaseMission>(l, Base::m_Mission, kMission, Fill::Merge);
}
void Server::ParseBaseDuelArray(const JsonValue& l) { ReadTable<BaseDuel>(l, Base::m_Duel, kDuel, Fill::Rows); }
void Server::ParseBaseChestArray(const JsonValue& l) { ReadTable<BaseChest>(l, Base::m_Chest, kChest, Fill::Rows); }
void Server::ParseBaseCostsArray(const JsonValue& l) { ReadTable<BaseCosts>(l, Base::m_Costs, kCosts, Fill::Rows); }
void Server::ParseBaseLevelArray(const JsonValue& l) {
  ReadTable<BaseLevel>(l, Base::m_Level, kLevel, Fill::ByKey, "level");
}
void Server::ParseBaseRaidArray(const JsonValue& l) { ReadTable<BaseRaid>(l, Base::m_Raid, kRaid, Fill::ByKey); }
void Server::ParseBaseExchangeArray(const JsonValue& l) {
  ReadTable<BaseExchange>(l, Base::m_Exchange, kExchange, Fill::ByKey);
}
void Server::ParseBaseCalendarArray(const JsonValue& l) {
  ReadTable<BaseCalendar>(l, Base::m_Calendar, kCalendar, Fill::ByKey);
}
void Server::ParseBaseSetArray(const JsonValue& l) { ReadTable<BaseSet>(l, Base::m_Set, kSet, Fill::ByKey); }
void Server::ParseBaseSkillArray(const JsonValue& l) { ReadTable<BaseSkill>(l, Base::m_Skill, kSkill, Fill::ByKey); }
void Server::ParseBaseDungeonEnemyArray(const JsonValue& l) {
  ReadTable<BaseDungeonEnemy>(l, Base::m_DungeonEnemy, kDungeonEnemy, Fill::ByKey);
}
void Server::ParseBaseDungeonDecorationArray(const JsonValue& l) {
  ReadTable<BaseDungeonDecoration>(l, Base::m_DungeonDecoration, kDungeonDecoration, Fill::ByKey);
}

namespace {

struct Reader {
  std::string_view key;
  void (*read)(const JsonValue& list);
};

// The fixed order of the keys, whatever text carries them and in whatever order.
constexpr Reader kReaders[] = {
    {"aBaseItem", &Server::ParseBaseItemArray},
    {"aBaseHero", &Server::ParseBaseHeroArray},
    {"aBaseLoot", &Server::ParseBaseLootArray},
    {"aBaseRecipe", &Server::ParseBaseRecipeArray},
    {"aBaseMission", &Server::ParseBaseMissionArray},
    {"aBaseDuel", &Server::ParseBaseDuelArray},
    {"aBaseChest", &Server::ParseBaseChestArray},
    {"aBaseCosts", &Server::ParseBaseCostsArray},
    {"aBaseLevel", &Server::ParseBaseLevelArray},
    {"aBaseRaid", &Server::ParseBaseRaidArray},
    {"aBaseExchange", &Server::ParseBaseExchangeArray},
    {"aBaseCalendar", &Server::ParseBaseCalendarArray},
    {"aBaseSet", &Server::ParseBaseSetArray},
    {"aBaseSkill", &Server::ParseBaseSkillArray},
    {"aBaseIcon", &Server::ParseBaseIconArray},
    {"aLang", &Server::ParseLangArray},
    {"aBaseDungeonEnemy", &Server::ParseBaseDungeonEnemyArray},
    {"aBaseDungeonDecoration", &Server::ParseBaseDungeonDecorationArray},
};

// The texts file of a language id; "qv_en" for English and every id without a file of its own.
std::string_view LanguageText(int32_t langId) {
  static constexpr std::string_view kTexts[] = {"qv_en", "qv_de", "qv_en", "qv_fr", "qv_es", "qv_pt", "qv_ru",
                                                "qv_zh", "qv_ko", "qv_ja", "qv_id", "qv_vn", "qv_th"};
  return langId >= 1 && langId <= 12 ? kTexts[langId] : kTexts[0];
}

}  // namespace

namespace icon_images {
std::shared_ptr<platform::Sprite> Find(std::string_view id) {
  auto it = IconImages().find(id);
  return it == IconImages().end() ? nullptr : it->second;
}
}  // namespace icon_images

void Server::ParseAsset(const JsonValue& object) {
  for (const auto& reader : kReaders) {
    JsonValue list = object[reader.key];
    if (list.IsMissing()) continue;
    // Anything but a list would empty a table for nothing; keep what it holds.
    if (!list.IsArray()) {
      LogWarning("Server.ParseAsset: " + std::string(reader.key) + " is no list, skipped");
      continue;
    }
    reader.read(list);
  }
}

void Server::ParseJsonFromAsset(std::string_view assetName, std::string_view fileName) {
  auto bundle = OpenBundle(assetName);
  if (!bundle) return;
  if (!bundle->Contains(fileName)) {
    Log("File " + std::string(fileName) + " not found in bundle + " + std::string(assetName) + "!");
  } else if (auto text = bundle->LoadText(fileName)) {
    // One parser for every definitions text keeps its buffers between the texts of a load.
    static platform::JsonDocument document;
    if (document.Parse(*text) && document.Root().IsObject()) {
      ParseAsset(document.Root());
    } else {
      LogWarning("Server.ParseJsonFromAsset: " + std::string(fileName) + " of bundle " + std::string(assetName) +
                 " is no JSON object, nothing read");
    }
  }
  bundle->Close(true);
}

void Server::LoadResourceBase() {
  ParseJsonFromAsset("base", "base");
  ParseJsonFromAsset("base", "dungeon");
}

void Server::LoadResourceLang() { ParseJsonFromAsset("lang", LanguageText(Data::m_LangId)); }
