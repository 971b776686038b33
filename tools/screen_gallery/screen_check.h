#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/draw.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform::window {
class SdlDraw;
}

namespace gallery {

// One fault of a drawn screen: which check ("contrast", "fit", "button", "picture", "covered": a
// control whose taps another takes, or a text that other parts draw over),
// the object it is about (its path from the top of its tree) and what was seen.
struct Finding {
  std::string check;
  std::string subject;
  std::string detail;
  bool operator==(const Finding&) const = default;
};

// The least contrast a text needs against what lies under it.
inline constexpr float kMinContrast = 4.5f;
// The share of a text's ink that other parts may draw over before it counts as covered: a
// badge's corner over a letter, not a word hidden.
inline constexpr float kMostOverdrawn = 0.05f;

// WCAG contrast ratio of two opaque colours (1 to 21).
float Contrast(platform::Color a, platform::Color b);

// The path of names from the top of its tree ("Canvas/MessagePanel/Panel/Button").
std::string PathOf(const platform::GameObject* object);

// The screen drawn offscreen by the window's own back end (a software renderer onto a surface
// of `width` x `height` pixels), with what the draw walk handed it and, for each text, what lay
// under it before it was drawn.
class ScreenCapture {
 public:
  ScreenCapture(int width, int height);
  ~ScreenCapture();
  ScreenCapture(const ScreenCapture&) = delete;
  ScreenCapture& operator=(const ScreenCapture&) = delete;

  // False when the renderer or the fonts are missing (one error line).
  bool Ready() const;
  // Walks the screen as it stands into the surface.
  void Draw();
  bool SavePng(const std::filesystem::path& file) const;

  // The faults of the screen below `root` (none: all of it), as the last Draw saw it.
  std::vector<Finding> Check(const platform::GameObject* root = nullptr) const;

  struct DrawnText {
    platform::TextDraw draw;
    float contrast = 1;        // the worst tenth of its ink against what was under it
    bool inked = false;        // some pixel changed where it was drawn
    platform::Rect ink;        // canvas units
    // The share of its ink that later draws changed (of other objects than its own ancestors,
    // until something covered the whole screen), and the one that changed the most of it.
    float overdrawn = 0;
    int overdrawnMost = 0;
    const platform::GameObject* overdrawnBy = nullptr;
  };
  const std::vector<DrawnText>& Texts() const { return texts_; }
  const std::vector<platform::ImageDraw>& Images() const { return images_; }

 private:
  class Tee;
  // The picture's pixel size, read once (0 x 0 when it cannot be read), and whether it is a
  // single clear pixel: the invisible picture that lets an area take taps, not a placeholder.
  struct PictureSize {
    int width = 0, height = 0;
    bool clear = false;
  };
  PictureSize SizeOf(const platform::Sprite& sprite) const;

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<platform::window::SdlDraw> sdl_;
  std::unique_ptr<Tee> tee_;
  std::vector<DrawnText> texts_;
  std::vector<platform::ImageDraw> images_;
  mutable std::map<std::string, PictureSize> sizes_;
};

// The picture every missing one shows.
inline constexpr const char* kFallbackPicture = "symbol/question";

}  // namespace gallery
