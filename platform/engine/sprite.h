#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// An image as the headless engine keeps it. From the app's resources: its resource path and
// file. From a bundle or a download: the encoded PNG bytes and the pixel size read from the
// header; a sprite of a bundle closed with release is emptied (`released`).
struct Sprite {
  std::string path;
  std::filesystem::path file;
  std::string bytes;
  int width = 0;
  int height = 0;
  bool released = false;
};

// None when the bytes are no PNG image with a sound header.
std::shared_ptr<Sprite> MakeSprite(std::string bytes);

// Places besides the resources that hold sprites: the downloaded bundles, while loaded. A
// sprite path "<place>/<name>" that the resources lack names the sprite `name` of the source
// registered as `place` ("item/sword1"). A source answers none for a name it does not hold.
using SpriteSource = std::function<std::shared_ptr<const Sprite>(std::string_view name)>;
namespace sprites {
void SetSource(std::string_view place, SpriteSource source);  // an empty one removes the place
void ResetSources();
// The source's sprite for "<place>/<name>"; none when no source has it. No log line.
std::shared_ptr<const Sprite> FromSource(std::string_view path);
}  // namespace sprites

}  // namespace platform
