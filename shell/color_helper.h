#pragma once
#include <string_view>

#include "state/base_image.h"

class ColorHelper {
 public:
  // "#" and 3, 4, 6 or 8 hexadecimal digits (RGB, RGBA, RRGGBB, RRGGBBAA); anything else,
  // non-hexadecimal digits included, gives opaque white.
  static Color GetColorFromString(std::string_view s);
};
