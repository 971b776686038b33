/*
 * Reads a hex colour digit by digit into four float channels and gives up with white at the first
 * character it cannot use.
 */
#include "shell/color_helper.h"

#include <array>
#include <optional>

namespace {
std::optional<int> HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}
}  // namespace

Color ColorHelper::GetColorFromString(std::string_view s) {
  const Color white;
  if (s.empty() || s[0] != '#') return white;
  std::string_view digits = s.substr(1);
  size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return white;
  size_t width = n <= 4 ? 1 : 2;  // short forms double each digit
  // Alpha starts at 1, so the forms with 3 or 6 digits come out opaque.
  std::array<float, 4> channels{1, 1, 1, 1};
  for (size_t ch = 0; ch < n / width; ++ch) {
    int byte = 0;
    for (size_t i = 0; i < 2; ++i) {
      // In the short forms both passes read the same digit: "#F80" gives 255, 8 * 16 + 8 = 136 and
      // 0.
      auto d = HexDigit(digits[ch * width + (width == 1 ? 0 : i)]);
      if (!d) return white;
      byte = byte * 16 + *d;
    }
    channels[ch] = static_cast<float>(byte) / 255.0f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}
