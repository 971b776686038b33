#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where an image or template lives: the app's own resources or one of the downloaded bundles.
enum class AssetSource { Resources, ItemBundle, MissionBundle, RaidBundle, IconBundle };

// An image by its place and name ("symbol/question" in the resources, "sword1" in the item
// bundle). Drawing code turns it into a sprite; the rules only pick it.
struct Image {
  AssetSource m_Source = AssetSource::Resources;
  std::string m_Name;
  bool operator==(const Image&) const = default;
};

// A loadable scene object of the resources, by its path.
struct ObjectTemplate {
  std::string m_Path;
};

// Colours with 8-bit channels and with channels from 0 to 1.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Color32&) const = default;
};
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

namespace assets {
inline constexpr std::string_view kQuestion = "symbol/question";
inline constexpr std::string_view kTransparent = "misc/transparent";

// Answers whether a bundle is open and holds a name, or whether the resources hold a path.
// The asset loader installs it once the bundles are open; until then (or after an empty one
// is set) every bundle counts as closed and the resources are asked.
using Lookup = std::function<bool(AssetSource, std::string_view)>;
void SetLookup(Lookup lookup);
bool Exists(AssetSource source, std::string_view name);

Image Resource(std::string_view path);
// The sprite path that names the image: a resource path, or the bundle's place and the name
// ("item/sword1"; see platform::SpriteSource).
std::string PathOf(const Image& image);
// The named image of the place, or the resources' question mark when it is not there.
Image Find(AssetSource source, std::string_view name);
}  // namespace assets
