#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "shell/default_panel.h"
#include "state/base_image.h"

// The hired dwarf that stands in for a hero in the pickers. He holds no state: his values follow
// the player's level at the moment they are asked, in six tiers.
class Mercenary {
 public:
  Mercenary() = delete;
  static std::string Name();
  static ::Image Icon();
  static ::Image Image();
  // Follows the player's level in steps of 20, from 20 up to 120.
  static int32_t Level();
  static int32_t Life();
  static int32_t Damage();
  static int32_t Armor();
  // A fresh copy of the tier's nine item base ids (weapon, shield, head, torso, shoulders,
  // necklace, ring, hands, legs).
  static std::vector<int32_t> GetEquipment();
  static ::Image Background();
};

// The mercenary's card while he is hired: his portrait, values and fixed equipment, as they were
// when the dialog opened.
class MercPanel : public DefaultPanel<MercPanel> {
 public:
  platform::ObjectRef m_MercInfoControl, m_EquipmentControl;
  platform::Ref<platform::Image> m_Weapon, m_Shield, m_Head, m_Torso, m_Shoulders, m_Necklace, m_Ring, m_Hands,
      m_Legs, m_Feet;

  static MercPanel* Show() { return Open(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline;
};
