#pragma once
#include <cstdint>
#include <string>

#include "state/base_image.h"

// The hired dwarf that stands in for a hero in the pickers.
class Mercenary {
 public:
  Mercenary() = delete;
  static std::string Name();
  static Image Icon();
  // Follows the player's level in steps of 20, from 20 up to 120.
  static int32_t Level();
  static Image Background();
};
