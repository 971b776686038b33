#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/draw.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace platform::window {
class SdlDraw;
}

namespace gallery {

// One fault of a drawn screen: which check, the object it is about (its path from the top of
// its tree) and what was seen. The checks: "contrast"; "fit" (a text's ink past its rectangle);
// "button" (one, interactable or not, that shows neither a text with ink nor a picture); "picture" (a placeholder, or one that cannot
// be read); "covered" (a control whose taps another takes, or a text that other parts draw
// over); "key" (a text that is a language key asked for without a text, or has a key's shape);
// "missing" (the question mark, or an image the theme paints as a plain square where a picture
// belongs: named as one, or asked for a sprite that is not there); "small" (a text set below
// kLeastTextSize after every scale and shrink, or cut with an ellipsis where another line
// fits); "outside" (a part past its dialog's frame or the screen's edge, where no scroll view
// clips it); "scroll" (a list whose content reaches past its view where it cannot scroll, or
// whose items reach past what it scrolls to).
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

// The least height of a text's letters on the 1080-wide canvas, after every scale above it.
inline constexpr float kLeastTextSize = 24;

// Whether a word of the text has the shape of a language key: "Tutorial02.Headline",
// "Response.User.Unknown", "GuildTask:100", "(CompetitionTaskQuality:2)", "[Ads.Error]".
bool LooksLikeKey(std::string_view text);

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
