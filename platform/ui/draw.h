#pragma once
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/engine/types.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace platform {

// Immediate drawing from a component's drawing pass (OnDraw): a texture over the whole screen at
// a draw depth (lower draws above) with an opacity. Headless, the draws of the last pass are kept
// for tests and the driver to read.
struct FullScreenDraw {
  std::shared_ptr<const Sprite> texture;
  int depth = 0;
  float alpha = 1;
  Color color{0, 0, 0, 1};  // what the back end fills with when it cannot show the texture
};

// What the screen shows, as the draw walk hands it to a back end. Rectangles are on the screen
// in canvas units (the reference resolution); `clip`, where a scroll view or its viewport lies
// above, is the part of the screen the draw may cover.
// A copy of the image drawn under it (a `Shadow` on its object).
struct DropShadow {
  Vec2 offset;  // screen units, right and down
  Color color;  // its opacity after the image's and every group's above
};
struct ImageDraw {
  const GameObject* object = nullptr;
  Rect rect;
  std::optional<Rect> clip;
  Color color;  // its opacity after every group above
  std::shared_ptr<const Sprite> sprite;  // none: the rectangle in the colour
  float fillAmount = 1;  // the left part that shows
  Color frame{0, 0, 0, 0};  // a border inside the rectangle, `frameWidth` canvas units wide
  float frameWidth = 0;
  float spin = -1;  // a spinner's turn (0 to 1), drawn as a ring of dots in the colour; below 0: none
  std::optional<DropShadow> shadow;
};
struct TextDraw {
  const GameObject* object = nullptr;
  Rect rect;
  std::optional<Rect> clip;
  std::vector<TextRun> runs;  // colours with their opacity after every group above
  float scale = 1;            // screen units per unit of the text's sizes
  TextAnchor alignment = TextAnchor::UpperLeft;
  // What the walk found under the text's middle, opaque, when the theme chose the text's colour
  // against it.
  std::optional<Color> background;
  // A text too long for its rectangle wraps, then shrinks down to this size (canvas units; 0:
  // never), then ends in an ellipsis.
  float minSize = 0;
  bool caret = false;  // the focused field's: a caret follows its last character
};

// A back end of the draw walk: the window's renderer, or a recorder.
class DrawBackend {
 public:
  virtual ~DrawBackend() = default;
  // A walk begins; the screen is `screen` canvas units large (the first canvas's reference
  // resolution), to be fitted into the output keeping its aspect.
  virtual void Begin(Vec2 screen) = 0;
  virtual void Draw(const ImageDraw& image) = 0;
  virtual void Draw(const TextDraw& text) = 0;
  virtual void Draw(const FullScreenDraw& overlay) = 0;
  virtual void End() = 0;
  // The mean colour of a picture, when the back end can read it: what a text over it is set
  // against.
  virtual std::optional<Color> AverageColor(const std::shared_ptr<const Sprite>&) { return std::nullopt; }
  // The walk that began shows the 3D scene under the canvas: the screen's own look stays off it.
  virtual bool ShowsScene() const { return false; }
};

namespace draw {
void FullScreen(std::shared_ptr<const Sprite> texture, int depth, float alpha);
// What the last completed drawing pass drew, in the order it was drawn.
const std::vector<FullScreenDraw>& LastFrame();

// The draw walk: every screen canvas in the order hit tests take as bottom to top, each object
// in the tree before its children and children in sibling order, each object's images and texts
// in component order (an image under its object's shadow); inactive objects and everything
// under a group of no opacity are skipped.
// Then the last pass's full-screen draws, the deepest first.
void Walk(DrawBackend& backend);

// The back end the drawing pass walks into at the end of every frame; none headless (the
// default), where only the full-screen draws are kept.
void SetBackend(DrawBackend* backend);
DrawBackend* Backend();

// A back end that keeps what one walk drew, for tests and tools.
class Recorder : public DrawBackend {
 public:
  using Item = std::variant<ImageDraw, TextDraw, FullScreenDraw>;
  Vec2 screen;
  std::vector<Item> items;
  void Begin(Vec2 s) override {
    screen = s;
    items.clear();
  }
  void Draw(const ImageDraw& image) override { items.emplace_back(image); }
  void Draw(const TextDraw& text) override { items.emplace_back(text); }
  void Draw(const FullScreenDraw& overlay) override { items.emplace_back(overlay); }
  void End() override {}
};
}  // namespace draw

namespace detail {
void BeginDrawPass();
void EndDrawPass();
}  // namespace detail

}  // namespace platform
