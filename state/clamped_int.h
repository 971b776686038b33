#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

// A rule's whole-numbered result as an int: server values can push a rule past the int range,
// where a plain conversion is undefined. Beyond the range gives its nearest end, NaN gives 0;
// every whole value in range comes back unchanged.
inline int32_t ClampedInt(double whole) {
  if (std::isnan(whole)) return 0;
  if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(whole);
}
