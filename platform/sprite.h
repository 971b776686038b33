#pragma once
#include <filesystem>
#include <memory>
#include <string>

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

}  // namespace platform
