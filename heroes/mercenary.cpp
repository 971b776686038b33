/*
 * Computes the mercenary's values from a table of six tiers, picked by the player's level, and
 * shows them on his card. The getters for his values look the tier up anew at each call, so
 * results can differ once the player's level has changed. MercPanel sets its fixed labels in Awake
 * and reads the values once in Start.
 */
#include "heroes/mercenary.h"

#include <array>

#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(MercPanel);

namespace {

struct Tier {
  int32_t level, life, damage, armor;
};
// Must stay sorted by level, as CurrentTier takes the first row that fits. The levels also have to
// be multiples of 20, because GetEquipment derives the tier number from them.
constexpr std::array<Tier, 6> kTiers{{{20, 270, 800, 770},
                                      {40, 390, 1175, 1190},
                                      {60, 510, 1700, 1810},
                                      {80, 630, 2425, 2655},
                                      {100, 750, 3475, 3925},
                                      {120, 870, 5000, 5820}}};
// Starting ids to which GetEquipment adds 10 per tier, so they are not handed out as they stand.
// Their order must match the icons array in MercPanel::Start.
constexpr std::array<int32_t, 9> kEquipmentBase{1104, 2704, 2204, 2104, 2504, 3304, 4304, 2604, 2304};

// A row's level is the upper end of its tier: player level 20 takes the first row, 21 the second,
// and above 120 the last row holds.
const Tier& CurrentTier() {
  for (const Tier& tier : kTiers) {
    if (Data::m_Level <= tier.level) return tier;
  }
  return kTiers.back();
}

}  // namespace

std::string Mercenary::Name() { return Language::Get("Heroes.Mercenary"); }

// The return type is read before the class scope begins, so Image here is the type and not the
// method of that name.
Image Mercenary::Icon() { return assets::Resource("hero/dwarf_icon"); }

Image Mercenary::Image() { return assets::Resource("hero/dwarf"); }

int32_t Mercenary::Level() { return CurrentTier().level; }
int32_t Mercenary::Life() { return CurrentTier().life; }
int32_t Mercenary::Damage() { return CurrentTier().damage; }
int32_t Mercenary::Armor() { return CurrentTier().armor; }

std::vector<int32_t> Mercenary::GetEquipment() {
  const int32_t tier = Level() / 20;  // 1 to 6
  std::vector<int32_t> ids;
  // A player at level 50 falls in the row of level 60, so tier is 3 and the first id becomes 1104
  // + 30 = 1134.
  for (int32_t base : kEquipmentBase) ids.push_back(base + 10 * tier);
  return ids;
}

Image Mercenary::Background() { return Helper::GetQualityBackground(3); }

void MercPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_MercInfoControl, "Panel/MercInfoControl");
  parts.Bind(m_EquipmentControl, "Panel/EquipmentControl");
  parts.Bind(m_Weapon, "Panel/EquipmentControl/List/Weapon/Icon");
  parts.Bind(m_Shield, "Panel/EquipmentControl/List/Shield/Icon");
  parts.Bind(m_Head, "Panel/EquipmentControl/List/Head/Icon");
  parts.Bind(m_Torso, "Panel/EquipmentControl/List/Torso/Icon");
  parts.Bind(m_Shoulders, "Panel/EquipmentControl/List/Shoulders/Icon");
  parts.Bind(m_Necklace, "Panel/EquipmentControl/List/Necklace/Icon");
  parts.Bind(m_Ring, "Panel/EquipmentControl/List/Ring/Icon");
  parts.Bind(m_Hands, "Panel/EquipmentControl/List/Hands/Icon");
  parts.Bind(m_Legs, "Panel/EquipmentControl/List/Legs/Icon");
  parts.Bind(m_Feet, "Panel/EquipmentControl/List/Feet/Icon");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void MercPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("MercPanel.Headline"));
  platform::GameObject* info = m_MercInfoControl.Get();
  if (!info) return;
  const struct {
    const char* text;
    const char* key;
  } labels[] = {{"LevelLabel", "MercPanel.Level"},
                {"ClassLabel", "MercPanel.Class"},
                {"LifeLabel", "MercPanel.Life"},
                {"DamageLabel", "MercPanel.Damage"},
                {"ArmorLabel", "MercPanel.Armor"}};
  for (const auto& label : labels) ui::SetText(info, label.text, Language::Get(label.key));
}

void MercPanel::Start() {
  if (platform::GameObject* info = m_MercInfoControl.Get()) {
    ui::SetImage(info->Find<platform::Image>("Icon"), Mercenary::Image());
    ui::SetText(info, "Level", std::to_string(Mercenary::Level()));
    ui::SetText(info, "Class", Language::Get("MercPanel.Class.Special"));
    ui::SetText(info, "Life", std::to_string(Mercenary::Life()));
    ui::SetText(info, "Damage", std::to_string(Mercenary::Damage()));
    ui::SetText(info, "Armor", std::to_string(Mercenary::Armor()));
  }
  // Nine pieces for ten slots: the feet stay an empty slot, without a picture.
  const std::vector<int32_t> equipment = Mercenary::GetEquipment();
  // Paired with the equipment ids by index, so a piece added to one list needs its place in the
  // other.
  const std::array<platform::Image*, 9> icons{m_Weapon.Get(), m_Shield.Get(), m_Head.Get(),  m_Torso.Get(), m_Shoulders.Get(),
                                              m_Necklace.Get(), m_Ring.Get(), m_Hands.Get(), m_Legs.Get()};
  for (size_t i = 0; i < icons.size(); ++i) ui::SetImage(icons[i], Helper::GetItemIcon(equipment[i]));
  if (platform::Image* feet = m_Feet.Get()) feet->Object()->SetActive(false);
}
