/*
 * Answers questions about heroes, skills, buffs and mounts from the player's records in Data, the
 * game tables in Base and the constant buff table below. Skill getters search Base by id and give
 * zero or the question image for an unknown id, so their callers need no check first. Buff figures
 * come from one table row through BuffOf, whether or not the player has the buff; GetBuff is the
 * one that looks at the buffs held. No result is kept here, so a call reflects the data at that
 * moment.
 */
#include <algorithm>
#include <cmath>

#include "platform/engine/clock.h"
#include "state/base.h"
#include "state/clamped_int.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

namespace {

// Counts hero entries, not distinct classes: two heroes of base id 21 count as 2.
int32_t CountHeroes(std::initializer_list<int32_t> classes) {
  return static_cast<int32_t>(std::count_if(Data::m_Hero.begin(), Data::m_Hero.end(), [&](const auto& entry) {
    return std::find(classes.begin(), classes.end(), entry.second->m_BaseId) != classes.end();
  }));
}

// Portraits 21 to 23 share the images of 11 to 13.
int32_t PortraitImageId(int32_t iconId) { return iconId >= 21 && iconId <= 23 ? iconId - 10 : iconId; }

Image Question() { return assets::Resource(assets::kQuestion); }

// One row of the buff table. Buffs 1 to 7 are the player's own and have no guild values.
struct BuffRow {
  int32_t id;
  AssetSource source;  // ItemBundle: an item image; Resources: a built-in one
  std::string_view image;
  int32_t baseValue;
  float bonusPerLevel;
  int32_t price;
};
// Rows are found by id, so their order is free, but an id must stay unique because the first match
// wins.
constexpr BuffRow kBuffs[] = {
    {1, AssetSource::Resources, "misc/skill1", 0, 1, 0},
    {2, AssetSource::Resources, "misc/skill3", 0, 1, 0},
    {3, AssetSource::ItemBundle, "sword1", 0, 1, 0},
    {4, AssetSource::ItemBundle, "shield2", 0, 1, 0},
    {5, AssetSource::Resources, "craftsman/craftsman6", 0, 1, 0},
    {6, AssetSource::ItemBundle, "potion_artisan", 0, 1, 0},
    {7, AssetSource::ItemBundle, "potion_hero", 0, 1, 0},
    {101, AssetSource::ItemBundle, "sword1", 5, 1, 20000},
    {102, AssetSource::ItemBundle, "shield2", 5, 1, 20000},
    {103, AssetSource::ItemBundle, "healing", 10, 1, 30000},
    {104, AssetSource::Resources, "misc/exp", 10, 1, 15000},
    {105, AssetSource::Resources, "menu/mission", 5, 0.25f, 30000},
    {106, AssetSource::Resources, "hero/dwarf", 20, 2, 25000},
    {107, AssetSource::Resources, "misc/exp", 10, 1, 15000},
};
// Used for an id outside the table. Its base value is 0 but it still grows by 1 per level, so an
// unknown buff at level 3 has the value 3.
constexpr BuffRow kOtherBuff = {0, AssetSource::Resources, assets::kQuestion, 0, 1, 0};

// The reference points into constant tables and stays valid for the whole run.
const BuffRow& BuffOf(int32_t baseId) {
  for (const auto& row : kBuffs) {
    if (row.id == baseId) return row;
  }
  return kOtherBuff;
}

bool IsPersonalBuff(int32_t baseId) { return baseId >= 1 && baseId <= 7; }
bool IsGuildBuff(int32_t baseId) { return baseId >= 101 && baseId <= 107; }

// The value of this buff is read as a mount number, not as a percentage, which is why several
// functions below treat it apart from the other personal buffs.
constexpr int32_t kMountBuff = 5;

}  // namespace

// Includes the three classes that getHeroEpicCount counts, so adding the two results would count
// those heroes twice.
int32_t Helper::getHeroBlueCount() { return CountHeroes({21, 22, 23, 31, 32, 33}); }

int32_t Helper::getHeroEpicCount() { return CountHeroes({31, 32, 33}); }

bool Helper::IsHeroBusy(int64_t id) {
  return std::any_of(Data::m_Mission.begin(), Data::m_Mission.end(),
                     [id](const auto& entry) { return entry.second->IsHeroBusy(id); });
}

// The comparison is strict: at the exact moment of the timestamp the mercenary is no longer
// active.
bool Helper::IsMercActive() { return Data::m_MercTimestamp > platform::clock::Now(); }

bool Helper::IsMercBusy() {
  return std::any_of(Data::m_Mission.begin(), Data::m_Mission.end(),
                     [](const auto& entry) { return entry.second->IsMercBusy(); });
}

Image Helper::GetHeroIcon(int32_t iconId) {
  return assets::Resource(Language::Format("hero/hero{0}_icon", PortraitImageId(iconId)));
}

Image Helper::GetHeroImage(int32_t iconId) {
  return assets::Resource(Language::Format("hero/hero{0}", PortraitImageId(iconId)));
}

Image Helper::GetAttackIcon(int32_t attack) {
  if (attack < 1 || attack > 3) return Question();
  return assets::Resource(Language::Format("misc/attack{0}", attack));
}

Image Helper::GetHeroBackground(int32_t baseId) {
  auto hero = Base::m_Hero.Find(baseId);
  // A hero missing from Base gets the background of quality 0.
  return GetQualityBackground(hero ? hero->m_Quality : 0);
}

Image Helper::GetArtisanIcon(int32_t baseId) {
  return assets::Resource(Language::Format("craftsman/craftsman{0}", baseId));
}

// Collects the ids in the order Base holds them. A skill can name up to three heroes, and one
// match is enough; the list is empty when nothing fits the hero and slot.
std::vector<int32_t> Helper::GetSkillList(int32_t baseHeroId, int32_t slot) {
  std::vector<int32_t> ids;
  for (const auto& [id, skill] : Base::m_Skill) {
    bool forHero = skill->m_HeroBaseId1 == baseHeroId || skill->m_HeroBaseId2 == baseHeroId ||
                   skill->m_HeroBaseId3 == baseHeroId;
    if (forHero && skill->m_Slot == slot) ids.push_back(id);
  }
  return ids;
}

float Helper::GetSkillValue(int32_t skillId, int32_t skillLevel) {
  auto skill = Base::m_Skill.Find(skillId);
  return skill ? skill->GetValue(skillLevel) : 0.0f;
}

int32_t Helper::GetSkillDuration(int32_t skillId) {
  auto skill = Base::m_Skill.Find(skillId);
  // Halves go to the even neighbour: 2.5 s shows as 2, 3.5 s as 4.
  return skill ? ClampedInt(std::nearbyint(skill->m_Duration)) : 0;
}

float Helper::GetSkillGain(int32_t skillId) {
  auto skill = Base::m_Skill.Find(skillId);
  return skill ? skill->m_ValueGain : 0.0f;
}

float Helper::GetSkillCooldown(int32_t skillId) {
  auto skill = Base::m_Skill.Find(skillId);
  return skill ? skill->m_Cooldown : 0.0f;
}

int32_t Helper::GetSkillTarget(int32_t skillId) {
  auto skill = Base::m_Skill.Find(skillId);
  return skill ? skill->m_TargetType : 0;
}

Image Helper::GetSkillIcon(int32_t skillId) {
  auto skill = Base::m_Skill.Find(skillId);
  if (!skill) return Question();
  return assets::Find(AssetSource::Resources, Language::Format("skill/{0}", skill->m_Icon));
}

// Slots 1 and 2 share one colour and other ids take the second. A frame keeps the same colour but
// is drawn at 150 of 255 opacity.
Color32 Helper::GetSkillColor(int32_t slotId, bool isFrame) {
  uint8_t alpha = isFrame ? 150 : 255;
  if (slotId == 1 || slotId == 2) return {192, 132, 8, alpha};
  return {8, 176, 192, alpha};
}

// The map key is not the base id, so the entries are searched one by one. A buff that is found is
// the shared record from Data, and changing it changes the player's data; the substitute made
// below belongs to the caller alone.
std::shared_ptr<DataBuff> Helper::GetBuff(int32_t baseId) {
  for (const auto& [id, buff] : Data::m_Buff) {
    if (buff->m_BaseId == baseId) return buff;
  }
  auto none = std::make_shared<DataBuff>();
  none->m_BaseId = baseId;
  return none;
}

int32_t Helper::GetBuffBaseValue(int32_t baseId) { return BuffOf(baseId).baseValue; }

float Helper::GetBuffBonusValue(int32_t baseId, int32_t level) {
  return BuffOf(baseId).bonusPerLevel * static_cast<float>(level);
}

// Base value plus the bonus for the level: buff 106 at level 3 gives 20 + 2 * 3 = 26, and buff 105
// at level 4 gives 5 + 0.25 * 4 = 6.
float Helper::GetBuffValue(int32_t baseId, int32_t level) {
  return static_cast<float>(GetBuffBaseValue(baseId)) + GetBuffBonusValue(baseId, level);
}

int32_t Helper::GetBuffCosts(int32_t baseId) { return BuffOf(baseId).price; }

int32_t Helper::GetBuffDuration(int32_t baseId) {
  if (IsGuildBuff(baseId)) return 86400;
  // The mount buff is left out here and falls through to 1, the same result as for an unknown id.
  if (IsPersonalBuff(baseId) && baseId != kMountBuff) return 10800;
  return 1;
}

// The row's source decides the loader, since item images and built-in images are looked up in
// different places. An unknown id ends at the question image through kOtherBuff.
Image Helper::GetBuffIcon(int32_t baseId) {
  const BuffRow& row = BuffOf(baseId);
  if (row.source == AssetSource::ItemBundle) return BaseItem::GetIconByName(row.image);
  return assets::Resource(row.image);
}

// The special cases must come before the general percent line, because 1, 2 and 5 are also
// personal buffs and 106 is also a guild buff. For buff 5 the value 2 means mount 2 and shows as
// "-15%"; for buff 106 the value 26 shows as "+26m".
std::string Helper::GetBuffInfoShort(int32_t baseId, float value) {
  if (baseId == kMountBuff) return Language::Format("{0}%", GetMissionDuration(static_cast<int32_t>(value)));
  if (baseId == 1 || baseId == 2) return Language::Format("+{0}", value);
  if (baseId == 106) return Language::Format("+{0}m", value);
  if (IsPersonalBuff(baseId) || IsGuildBuff(baseId)) return Language::Format("+{0}%", value);
  return "0";
}

Color Helper::GetBuffBorderColor(int32_t baseId) {
  // Color takes channels from 0 to 1, so the usual 0 to 255 figures are scaled down: 130 becomes
  // about 0.51.
  auto channels = [](float r, float g, float b) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; };
  if (IsPersonalBuff(baseId)) return channels(130, 180, 140);
  if (IsGuildBuff(baseId)) return channels(50, 180, 255);
  return Color{};
}

// Each limit belongs to the next step: level 14 allows 1 buff, level 15 allows 2, and from level
// 35 on it stays at 4.
int32_t Helper::GetConcurrentBuffs(int32_t level) {
  if (level < 15) return 1;
  if (level < 25) return 2;
  if (level < 35) return 3;
  return 4;
}

int32_t Helper::GetMissionDuration(int32_t mount) {
  static constexpr int32_t kChange[] = {-10, -15, -20, -25, -30};
  // Mount numbers start at 1 and the array at 0, so mount 3 reads entry 2, which is -20. Any
  // number outside 1 to 5 changes nothing.
  return mount >= 1 && mount <= 5 ? kChange[mount - 1] : 0;
}

Image Helper::GetMountIcon(int32_t mount) {
  if (mount < 1 || mount > 5) return Question();
  return assets::Resource(Language::Format("mounts/mount{0}", mount));
}
