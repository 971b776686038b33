/*
 * Wraps encoded PNG bytes in a sprite after checking the header alone; the pixels stay undecoded.
 */
#include "platform/sprite.h"

#include <cstdint>
#include <string_view>

namespace platform {
namespace {
uint32_t BigEndian(std::string_view b, size_t at) {
  // Where plain char is signed, 0x89 would widen to 0xFFFFFF89 and spoil the higher bytes.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}
}  // namespace

std::shared_ptr<Sprite> MakeSprite(std::string bytes) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  std::string_view b(bytes);
  // The size test must come first: the height ends at byte 24, and BigEndian checks no bounds.
  if (b.size() < 24 || b.substr(0, 8) != kSignature || BigEndian(b, 8) != 13 || b.substr(12, 4) != "IHDR") return nullptr;
  uint32_t width = BigEndian(b, 16), height = BigEndian(b, 20);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->width = static_cast<int>(width);
  sprite->height = static_cast<int>(height);
  // Moved only after the last read through `b`, which views `bytes`.
  sprite->bytes = std::move(bytes);
  return sprite;
}

}  // namespace platform
