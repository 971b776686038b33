/*
 * Gives the definition records their derived values: images, colours, names, skill strengths and
 * templates. Image getters go through assets::Find, so a missing bundle image becomes the question
 * mark. Templates are cached in the record itself until its Unload drops them.
 */
#include "state/base_records.h"

#include "platform/engine/log.h"
#include "state/client_log.h"
#include "state/helper.h"
#include "state/language.h"

Image BaseItem::GetIcon() const { return GetIconByName(m_Icon); }

Image BaseItem::GetIconByName(std::string_view name) { return assets::Find(AssetSource::ItemBundle, name); }

bool BaseHero::CanEquip(int32_t itemType) const {
  struct TypeFlag {
    int32_t first, last;
    size_t flag;
  };
  // Item type ranges, both ends included, with the index of the wear flag that decides them. The
  // order is not uniform: 113 reads flag 3 and 114 reads flag 2. Type 123 falls in 121 to 126 and
  // reads flag 4.
  static constexpr TypeFlag kFlags[] = {{111, 111, 0}, {112, 112, 1}, {113, 113, 3}, {114, 114, 2},
                                        {121, 126, 4}, {131, 136, 5}, {141, 141, 6}};
  for (const auto& entry : kFlags) {
    if (itemType >= entry.first && itemType <= entry.last) return m_WearFlags[entry.flag];
  }
  // A type outside every range, such as 127, can't be worn by any hero.
  return false;
}

Image BaseHero::GetBackground() const { return Helper::GetQualityBackground(m_Quality); }

Image BaseMission::GetIcon() const { return assets::Find(AssetSource::MissionBundle, m_Icon + "_icon"); }

Image BaseMission::GetImage() const { return assets::Find(AssetSource::MissionBundle, m_Icon); }

Color32 BaseMission::GetTypeColor() const {
  switch (m_Type) {
    case 2:
      return {0, 120, 220, 255};
    case 3:
      return {255, 105, 0, 255};
    case 4:
      return {220, 0, 100, 255};
    default:
      return {0, 127, 0, 255};
  }
}

Image BaseRaid::GetIcon() const { return assets::Find(AssetSource::RaidBundle, m_Icon + "_icon"); }

Image BaseRaid::GetImage() const { return assets::Find(AssetSource::RaidBundle, m_Icon); }

// Raid 7 looks up the text key "BaseRaid:7".
std::string BaseRaid::GetName() const { return Language::Get(Language::Format("BaseRaid:{0}", m_Id)); }

// Linear in the level: value 10 with gain 2.5 gives 20 at level 4.
float BaseSkill::GetValue(int32_t level) const { return m_Value + m_ValueGain * static_cast<float>(level); }

std::string_view BaseIcon::GetTypePrefix(BaseIconType type) {
  switch (type) {
    case BaseIconType::TYPE_GUILD_BORDER: return "guild_border";
    case BaseIconType::TYPE_GUILD_INSIDE: return "guild_inside";
    case BaseIconType::TYPE_GUILD_SYMBOL: return "guild_symbol";
    case BaseIconType::TYPE_USER_CHIN: return "user_chin";
    case BaseIconType::TYPE_USER_COLLAR: return "user_collar";
    case BaseIconType::TYPE_USER_EARS: return "user_ears";
    case BaseIconType::TYPE_USER_EYES: return "user_eyes";
    case BaseIconType::TYPE_USER_HAIR1: return "user_hair1";
    case BaseIconType::TYPE_USER_HAIR2: return "user_hair2";
    case BaseIconType::TYPE_USER_HEAD: return "user_head";
    case BaseIconType::TYPE_USER_LASHES: return "user_lashes";
    case BaseIconType::TYPE_USER_MOUTH: return "user_mouth";
    case BaseIconType::TYPE_USER_NECK: return "user_neck";
    case BaseIconType::TYPE_USER_NOSE: return "user_nose";
    case BaseIconType::TYPE_USER_ACCESSORY: return "user_accessory";
    case BaseIconType::TYPE_USER_WRINKLE: return "user_wrinkle";
    case BaseIconType::TYPE_USER_TATTOO: return "user_tattoo";
    case BaseIconType::TYPE_USER_BACKGROUND: return "user_background";
  }
  // Reached when a number from the definitions was cast to the enum without matching a type.
  return "";
}

namespace {
// Loads once and keeps the result; a path the resources lack gives none and is tried again.
std::shared_ptr<const ObjectTemplate> LoadTemplate(std::shared_ptr<const ObjectTemplate>& cache,
                                                   const std::string& path, bool logMissing) {
  // `cache` refers to the record's own m_Template, so filling it here is what makes the next call
  // return early.
  if (cache) return cache;
  if (assets::Exists(AssetSource::Resources, path)) {
    cache = std::make_shared<const ObjectTemplate>(ObjectTemplate{path});
  } else if (logMissing) {
    // A miss is not remembered, so this line is logged again on each call while logging is on.
    ClientLog::Log("Template not found: " + path);
  }
  return cache;
}
}  // namespace

std::shared_ptr<const ObjectTemplate> BaseDungeonEnemy::GetTemplate() {
  return LoadTemplate(m_Template, m_TemplatePath, true);
}

std::shared_ptr<const ObjectTemplate> BaseDungeonDecoration::GetTemplate() {
  // Unlike for enemies, a missing decoration template is not logged; the caller just gets none.
  return LoadTemplate(m_Template, m_TemplatePath, false);
}

const BaseDungeonDecorationPosition* BaseDungeonDecoration::GetPosition(int32_t type) const {
  for (const auto& position : m_Positions) {
    // The pointer leads into m_Positions, so it must not be kept past a change to that vector or
    // the end of the record.
    if (position.m_Type == type) return &position;
  }
  return nullptr;
}
