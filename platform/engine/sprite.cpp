/*
 * Turns encoded PNG bytes into a sprite by reading only the pixel size from the header, and finds
 * sprites in a process-wide table of sources keyed by place. The pixels are not decoded here; the
 * bytes are kept as they came.
 */
#include "platform/engine/sprite.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace platform {
namespace {
uint32_t BigEndian(std::string_view b, size_t at) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
  return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}
}  // namespace

std::shared_ptr<Sprite> MakeSprite(std::string bytes) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  std::string_view b(bytes);
  // The size test comes first because the reads after it reach byte 23: width starts at 16, height
  // at 20, four bytes each.
  if (b.size() < 24 || b.substr(0, 8) != kSignature || BigEndian(b, 8) != 13 || b.substr(12, 4) != "IHDR") return nullptr;
  uint32_t width = BigEndian(b, 16), height = BigEndian(b, 20);
  if (width == 0 || height == 0 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  auto sprite = std::make_shared<Sprite>();
  sprite->width = static_cast<int>(width);
  sprite->height = static_cast<int>(height);
  // The view b points into bytes, so the move has to follow the last read through it.
  sprite->bytes = std::move(bytes);
  return sprite;
}

namespace sprites {
namespace {
std::map<std::string, SpriteSource, std::less<>>& Sources() {
  static std::map<std::string, SpriteSource, std::less<>> sources;
  return sources;
}
}  // namespace

void SetSource(std::string_view place, SpriteSource source) {
  if (source)
    Sources()[std::string(place)] = std::move(source);
  else if (auto it = Sources().find(place); it != Sources().end())
    Sources().erase(it);
}

void ResetSources() { Sources().clear(); }

std::shared_ptr<const Sprite> FromSource(std::string_view path) {
  const size_t slash = path.find('/');
  // For "item/a/b" the place is "item" and the name "a/b"; "item/" has no name and gives none.
  if (slash == std::string_view::npos || slash + 1 == path.size()) return nullptr;
  auto it = Sources().find(path.substr(0, slash));
  if (it == Sources().end()) return nullptr;
  return it->second(path.substr(slash + 1));
}
}  // namespace sprites

}  // namespace platform
