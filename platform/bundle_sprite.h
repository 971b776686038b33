#pragma once
#include <memory>
#include <string>

namespace platform {

// An image as the headless engine keeps it: the encoded PNG bytes and the pixel size from its
// header. A sprite loaded from a bundle that was closed with release is emptied (`released`).
struct Sprite {
  std::string bytes;
  int width = 0;
  int height = 0;
  bool released = false;
};

// None when the bytes are no PNG image with a sound header.
std::shared_ptr<Sprite> MakeSprite(std::string bytes);

}  // namespace platform
