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
#include "platform/json/json_tape.h"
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

// A key's value read into its field by JsonRead's rule for the field.
template <class R>
__attribute__((always_inline)) inline void ReadField(const Field<R>& field, const JsonValue& v, R& record) {
  using Kind = typename Field<R>::Kind;
  switch (field.kind) {
    case Kind::Int: record.*field.integer = JsonRead::Int(v); break;
    case Kind::Element: (record.*field.row)[field.element] = JsonRead::Int(v); break;
    case Kind::Float: JsonRead::Assign(v, record.*field.real); break;
    case Kind::Text: JsonRead::Assign(v, record.*field.text); break;
    case Kind::Other: field.read(v, record); break;
  }
}

// Keys that are missing leave their fields as they are; the field at `skip` is left to the caller.
template <class R>
void ReadFields(const JsonValue& object, R& record, std::span<const Field<R>> fields, const platform::JsonKeyIndex& keys,
                size_t skip = size_t(-1)) {
  platform::ForEachKnownMember(object, keys, [&](size_t i, const JsonValue& v) {
    if (i != skip) ReadField(fields[i], v, record);
  });
}
template <class R>
void ReadFields(const JsonValue& object, R& record, std::span<const Field<R>> fields) {
  ReadFields(object, record, fields, platform::KeyIndexOf(fields));
}

// The key order of the objects of one list, learned from each object read and checked byte for
// byte on the next, with what each key fills: an object whose keys come in the same order as the
// last one's is read with no look-up per member, and a whole number goes straight to its field.
// From its first other key on, an object takes the look-up of each key (and teaches its order).
// It reads what ReadFields reads: each key of `fields` the object holds, the first member of that
// name only; the field at `skip` is left to the caller.
template <class R>
class FieldOrder {
 public:
  FieldOrder(std::span<const Field<R>> fields, size_t skip = size_t(-1))
      : fields_(fields), index_(platform::KeyIndexOf(fields)), skip_(skip), lookUp_(index_.Size() > 64) {
    static_assert(std::is_default_constructible_v<R>);
    const R probe{};
    const char* base = reinterpret_cast<const char*>(&probe);
    for (size_t i = 0; i < fields.size() && i < offsets_.size(); ++i) {
      const Field<R>& field = fields[i];
      if (field.kind == Field<R>::Kind::Int)
        offsets_[i] = static_cast<int32_t>(reinterpret_cast<const char*>(&(probe.*field.integer)) - base);
      if (field.kind == Field<R>::Kind::Element)
        offsets_[i] = static_cast<int32_t>(reinterpret_cast<const char*>(&(probe.*field.row)) - base +
                                           sizeof(int32_t) * field.element);
    }
  }

  // The value of the first member named `key` of `object`, as object[key] finds it; tried at
  // the first member first, where the keys of the tables stand.
  JsonValue Member(const JsonValue& object, std::string_view key) {
    if (key.data() != memberKey_.key || key.size() != memberKey_.size) {
      memberKey_.Learn(key, key.data());
    }
    if (!object.IsObject()) return {};
    const platform::detail::JsonRef& ref = platform::JsonTapeAccess::Ref(object);
    const uint64_t* words = ref.doc->words;
    const size_t at = ref.index + 1;
    if (at != static_cast<uint32_t>(words[ref.index]) - size_t{1} &&
        memberKey_.Matches(ref.doc->strings + (words[at] & platform::detail::kTapePayload)))
      return platform::JsonTapeAccess::At(ref.doc, at + 1);
    return object[key];
  }

  // `object` is an object of the document the order was learned on, or of another. Apart from
  // the loop over the records, which keeps its registers.
  [[gnu::noinline]] void Read(const JsonValue& object, R& record);

 private:
  enum class Do : uint8_t { Nothing, Int, Field, Chain };
  struct Step {
    // The key as the tape holds it (its 32-bit length, then its bytes): the first sixteen bytes
    // under their masks, the bytes past the twelfth of a longer key at `key`.
    uint64_t first = 0, second = 0, firstMask = 0, secondMask = 0;
    const char* key = nullptr;
    uint32_t size = 0;
    Do what = Do::Nothing;
    int16_t position = -1;  // the field; -1: no key of the index, or one the object named before
    int32_t offset = 0;     // of the whole number filled, from the record's start

    __attribute__((always_inline)) bool Matches(const uint8_t* text) const {
      uint64_t a, b;
      platform::JsonTapeAccess::LoadString16(text, a, b);
      if (((a & firstMask) ^ first) | ((b & secondMask) ^ second)) return false;
      return size <= 12 || std::memcmp(text + 16, key + 12, size - 12) == 0;
    }
    void Learn(std::string_view text, const char* stays) {
      uint8_t bytes[16] = {};
      size = static_cast<uint32_t>(text.size());
      std::memcpy(bytes, &size, 4);
      std::memcpy(bytes + 4, text.data(), std::min<size_t>(text.size(), 12));
      std::memcpy(&first, bytes, 8);
      std::memcpy(&second, bytes + 8, 8);
      const size_t known = 4 + std::min<size_t>(text.size(), 12);
      firstMask = known >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * known)) - 1;
      secondMask = known >= 16 ? ~uint64_t{0} : known <= 8 ? 0 : (uint64_t{1} << (8 * (known - 8))) - 1;
      key = stays;
    }
  };
  // Reads the value at `at` for `step`; returns the place after it.
  __attribute__((always_inline)) size_t ReadValue(const Step& step, const platform::detail::JsonTape* doc,
                                                  const uint64_t* words, size_t at, R& record) {
    if (step.what == Do::Int) {
      const uint64_t word = words[at];
      const char kind = platform::detail::TapeKind(word);
      int32_t value;
      size_t next;
      if (kind == 'l') {
        const auto n = static_cast<int64_t>(words[at + 1]);
        value = n >= INT32_MIN && n <= INT32_MAX ? static_cast<int32_t>(n) : 0;
        next = at + 2;
      } else if (kind == '"') {
        const uint8_t* text = doc->strings + (word & platform::detail::kTapePayload);
        if (!FewDigits(text, value)) value = JsonRead::IntOfText(platform::detail::TapeString(doc, word));
        next = at + 1;
      } else {
        value = JsonRead::Int(platform::JsonTapeAccess::At(doc, at));
        next = platform::detail::TapeAfter(words, at);
      }
      // An int32_t store: the compiler need not assume it changed the order's own state.
      *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&record) + step.offset) = value;
      return next;
    }
    if (step.what != Do::Nothing) ReadOther(step.position, platform::JsonTapeAccess::At(doc, at), record);
    return platform::detail::TapeAfter(words, at);
  }
  // A text of one to eight digits, as the tape holds it (see Step), read in a few steps: what
  // JsonRead::IntOfText reads from it. The bytes past the text are shifted out before they count.
  __attribute__((always_inline)) static bool FewDigits(const uint8_t* text, int32_t& out) {
    uint32_t n;
    std::memcpy(&n, text, 4);
    if (n - 1 > 7) return false;
    if (n <= 4) {  // most of them: the same in half the width
      uint32_t x;
      std::memcpy(&x, text + 4, 4);
      const unsigned pad = 8 * (4 - n);
      const uint32_t notDigit =
          ((x & 0xF0F0F0F0u) | (((x + 0x06060606u) & 0xF0F0F0F0u) >> 4)) ^ 0x33333333u;
      if (notDigit << pad) return false;
      x = (x & 0x0F0F0F0Fu) << pad;
      x = x * 2561 >> 8;
      out = static_cast<int32_t>((x & 0x00FF00FFu) * 6553601 >> 16);
      return true;
    }
    uint64_t x;
    std::memcpy(&x, text + 4, 8);
    const unsigned pad = 8 * (8 - n);
    // Zero in each byte that holds a digit.
    const uint64_t notDigit =
        ((x & 0xF0F0F0F0F0F0F0F0ull) | (((x + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ^
        0x3333333333333333ull;
    if (notDigit << pad) return false;
    // The digits in the high bytes, zeros before them.
    x = (x & 0x0F0F0F0F0F0F0F0Full) << pad;
    x = x * 2561 >> 8;
    x = (x & 0x00FF00FF00FF00FFull) * 6553601 >> 16;
    out = static_cast<int32_t>((x & 0x0000FFFF0000FFFFull) * 42949672960001ull >> 32);
    return true;
  }
  [[gnu::noinline]] void ReadAndLearn(const platform::detail::JsonTape* doc, size_t at, size_t end, size_t k, R& record);
  // Every position of the index that holds the key at `position`, in turn.
  [[gnu::noinline]] void ReadOther(int position, const JsonValue& value, R& record) {
    for (; position >= 0; position = index_.Next(position))
      if (static_cast<size_t>(position) != skip_) ReadField(fields_[static_cast<size_t>(position)], value, record);
  }

  static constexpr size_t kSteps = 32;
  std::span<const Field<R>> fields_;
  const platform::JsonKeyIndex& index_;
  size_t skip_;
  bool lookUp_;  // too many keys for the steps: every object takes ReadFields
  std::array<int32_t, 64> offsets_{};
  std::array<Step, kSteps> steps_{};
  Step memberKey_;  // of Member
  std::array<uint64_t, kSteps + 1> seen_{};  // the positions read before each step
  size_t count_ = 0;                         // steps learned
  const uint64_t* words_ = nullptr;          // the tape they were learned on
};

template <class R>
void FieldOrder<R>::Read(const JsonValue& object, R& record) {
  namespace detail = platform::detail;
  if (lookUp_) return ReadFields(object, record, fields_, index_, skip_);
  if (object.IsMissing()) return;
  const detail::JsonRef& ref = platform::JsonTapeAccess::Ref(object);
  const detail::JsonTape* doc = ref.doc;
  const uint64_t* words = doc->words;
  const uint64_t open = words[ref.index];
  if (detail::TapeKind(open) != '{') return;
  if (words != words_) {
    words_ = words;
    count_ = 0;
  }
  size_t at = ref.index + 1;
  const size_t end = static_cast<uint32_t>(open) - size_t{1};
  const uint8_t* strings = doc->strings;
  const Step* const first = steps_.data();
  const Step* const last = first + count_;
  const Step* step = first;
  for (; step != last && at != end; ++step) {
    if (!step->Matches(strings + (words[at] & detail::kTapePayload))) break;
    at = ReadValue(*step, doc, words, at + 1, record);
  }
  const auto k = static_cast<size_t>(step - first);
  if (at == end) {
    count_ = k;
    return;
  }
  ReadAndLearn(doc, at, end, k, record);
}

// The look-up of each key from the first member the steps do not cover, learning its order.
template <class R>
void FieldOrder<R>::ReadAndLearn(const platform::detail::JsonTape* doc, size_t at, size_t end, size_t k, R& record) {
  namespace detail = platform::detail;
  const uint64_t* words = doc->words;
  uint64_t seen = seen_[k];
  for (; at != end; ++k) {
    const std::string_view key = detail::TapeString(doc, words[at]);
    int found = index_.Find(key);
    if (found >= 0 && (seen >> found & 1) != 0) found = -1;
    if (k <= kSteps) seen_[k] = seen;
    Step step;
    step.Learn(key, found >= 0 ? index_.Key(static_cast<size_t>(found)).data() : key.data());
    step.position = static_cast<int16_t>(found);
    if (found >= 0) {
      seen |= uint64_t{1} << found;
      const auto position = static_cast<size_t>(found);
      const bool whole = fields_[position].kind == Field<R>::Kind::Int || fields_[position].kind == Field<R>::Kind::Element;
      if (index_.Next(found) >= 0) {
        step.what = Do::Chain;
      } else if (position == skip_) {
        step.what = Do::Nothing;
      } else if (whole) {
        step.what = Do::Int;
        step.offset = offsets_[position];
      } else {
        step.what = Do::Field;
      }
    }
    if (k < kSteps) steps_[k] = step;
    at = ReadValue(step, doc, words, at + 1, record);
  }
  if (k <= kSteps) seen_[k] = seen;
  count_ = std::min(k, kSteps);
}

template <class P>
void AppendEach(const JsonValue& list, std::vector<P>& out, std::span<const Field<P>> fields) {
  FieldOrder<P> order(fields);
  for (const JsonValue object : list.EachItem()) order.Read(object, out.emplace_back());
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
  size_t position = 0;
  RecordBlocks<R> blocks;
  // The key field is read with the key, not again with the other fields.
  size_t keyField = size_t(-1);
  if constexpr (requires { &R::m_Id; }) {
    for (size_t i = 0; i < fields.size() && fill != Fill::Rows && keyField == size_t(-1); ++i)
      if (fields[i].key == keyName && fields[i].kind == Field<R>::Kind::Int && fields[i].integer == &R::m_Id) keyField = i;
  }
  FieldOrder<R> order(fields, keyField);
  for (const JsonValue object : list.EachItem()) {
    ++position;
    if (!object.IsObject()) {
      ++skipped;
      continue;
    }
    const JsonValue keyValue = fill == Fill::Rows ? JsonValue() : order.Member(object, keyName);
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
    order.Read(object, *record);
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

void ParseBaseIconArray(const JsonValue& list) {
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

void ParseLangArray(const JsonValue& list) {
  Language::Clear();
  for (const JsonValue entry : list.EachItem()) Language::Add(JsonRead::Text(entry["k"]), JsonRead::Text(entry["v"]));
}

void ParseBaseItemArray(const JsonValue& l) { ReadTable<BaseItem>(l, Base::m_Item, kItem, Fill::Merge); }
void ParseBaseHeroArray(const JsonValue& l) { ReadTable<BaseHero>(l, Base::m_Hero, kHero, Fill::Merge); }
void ParseBaseLootArray(const JsonValue& l) { ReadTable<BaseLoot>(l, Base::m_Loot, kLoot, Fill::Rows); }
void ParseBaseRecipeArray(const JsonValue& l) {
  ReadTable<BaseRecipe>(l, Base::m_Recipe, kRecipe, Fill::Merge);
}
void ParseBaseMissionArray(const JsonValue& l) {
  ReadTable<BaseMission>(l, Base::m_Mission, kMission, Fill::Merge);
}
void ParseBaseDuelArray(const JsonValue& l) { ReadTable<BaseDuel>(l, Base::m_Duel, kDuel, Fill::Rows); }
void ParseBaseChestArray(const JsonValue& l) { ReadTable<BaseChest>(l, Base::m_Chest, kChest, Fill::Rows); }
void ParseBaseCostsArray(const JsonValue& l) { ReadTable<BaseCosts>(l, Base::m_Costs, kCosts, Fill::Rows); }
void ParseBaseLevelArray(const JsonValue& l) {
  ReadTable<BaseLevel>(l, Base::m_Level, kLevel, Fill::ByKey, "level");
}
void ParseBaseRaidArray(const JsonValue& l) { ReadTable<BaseRaid>(l, Base::m_Raid, kRaid, Fill::ByKey); }
void ParseBaseExchangeArray(const JsonValue& l) {
  ReadTable<BaseExchange>(l, Base::m_Exchange, kExchange, Fill::ByKey);
}
void ParseBaseCalendarArray(const JsonValue& l) {
  ReadTable<BaseCalendar>(l, Base::m_Calendar, kCalendar, Fill::ByKey);
}
void ParseBaseSetArray(const JsonValue& l) { ReadTable<BaseSet>(l, Base::m_Set, kSet, Fill::ByKey); }
void ParseBaseSkillArray(const JsonValue& l) { ReadTable<BaseSkill>(l, Base::m_Skill, kSkill, Fill::ByKey); }
void ParseBaseDungeonEnemyArray(const JsonValue& l) {
  ReadTable<BaseDungeonEnemy>(l, Base::m_DungeonEnemy, kDungeonEnemy, Fill::ByKey);
}
void ParseBaseDungeonDecorationArray(const JsonValue& l) {
  ReadTable<BaseDungeonDecoration>(l, Base::m_DungeonDecoration, kDungeonDecoration, Fill::ByKey);
}

struct Reader {
  std::string_view key;
  void (*read)(const JsonValue& list);
};

// The fixed order of the keys, whatever text carries them and in whatever order.
constexpr Reader kReaders[] = {
    {"aBaseItem", &ParseBaseItemArray},
    {"aBaseHero", &ParseBaseHeroArray},
    {"aBaseLoot", &ParseBaseLootArray},
    {"aBaseRecipe", &ParseBaseRecipeArray},
    {"aBaseMission", &ParseBaseMissionArray},
    {"aBaseDuel", &ParseBaseDuelArray},
    {"aBaseChest", &ParseBaseChestArray},
    {"aBaseCosts", &ParseBaseCostsArray},
    {"aBaseLevel", &ParseBaseLevelArray},
    {"aBaseRaid", &ParseBaseRaidArray},
    {"aBaseExchange", &ParseBaseExchangeArray},
    {"aBaseCalendar", &ParseBaseCalendarArray},
    {"aBaseSet", &ParseBaseSetArray},
    {"aBaseSkill", &ParseBaseSkillArray},
    {"aBaseIcon", &ParseBaseIconArray},
    {"aLang", &ParseLangArray},
    {"aBaseDungeonEnemy", &ParseBaseDungeonEnemyArray},
    {"aBaseDungeonDecoration", &ParseBaseDungeonDecorationArray},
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
