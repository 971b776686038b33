#pragma once
#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <set>

#include "platform/engine/types.h"

namespace test_support {

using Rgba = std::array<int, 4>;

// A picture the window saved, read back as RGBA pixels (no surface when it cannot be read).
struct Screenshot {
  explicit Screenshot(const std::filesystem::path& file) {
    if (SDL_Surface* loaded = IMG_Load(file.c_str())) {
      surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Screenshot() {
    if (surface) SDL_FreeSurface(surface);
  }
  Screenshot(const Screenshot&) = delete;
  Screenshot& operator=(const Screenshot&) = delete;

  Rgba At(int x, int y) const {
    const auto* px = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return {px[0], px[1], px[2], px[3]};
  }
  Rgba At(platform::Vec2 p) const { return At(static_cast<int>(p.x), static_cast<int>(p.y)); }
  // The distinct colours of every third pixel in both directions.
  size_t Colours() const {
    std::set<Rgba> seen;
    for (int y = 0; y < surface->h; y += 3)
      for (int x = 0; x < surface->w; x += 3) seen.insert(At(x, y));
    return seen.size();
  }
  SDL_Surface* surface = nullptr;
};

}  // namespace test_support
