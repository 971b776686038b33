#pragma once
#include <cstdint>

// Item type codes with a fixed role: the weapons.
class ItemType {
 public:
  static constexpr int32_t MELEE_1H = 111;
  static constexpr int32_t MELEE_2H = 112;
  static constexpr int32_t MAGIC_2H = 113;
  static constexpr int32_t RANGED_2H = 114;

  static constexpr bool IsWeapon(int32_t type) { return type >= MELEE_1H && type <= RANGED_2H; }
};
