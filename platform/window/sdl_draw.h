#pragma once
#include <SDL_rect.h>

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/draw.h"
#include "platform/window/scene_draw.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_Surface;
struct SDL_Window;
typedef struct _TTF_Font TTF_Font;

namespace platform::window {

// The draw walk's back end onto an SDL renderer (a window's, or a software one onto a surface):
// the canvas fitted into the output keeping its aspect and centred, bars around it black.
// Images without a sprite (or whose picture cannot be read) are their rectangle in their
// colour, sprites are tinted by it; texts wrap at their rectangle's width in the font below.
// Textures of sprites and texts are kept while they are drawn.
class SdlDraw : public DrawBackend {
 public:
  // The fonts of fonts-dejavu-core; `fontDir` overrides where they are looked for.
  explicit SdlDraw(SDL_Renderer* renderer, std::string fontDir = "/usr/share/fonts/truetype/dejavu");
  ~SdlDraw() override;
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  // False when the fonts cannot be opened: texts are then left out (one error line).
  bool HasFonts() const { return hasFonts_; }
  // Present the frame at the end of a walk (on by default; off to read the pixels first, which
  // draws every walk).
  bool present = true;
  // The next walk draws and presents even when it hands over what the last one did (the window
  // was uncovered).
  void Invalidate() { drawn_.clear(); }
  // Walks that drew and presented, and walks that found nothing changed and left the output alone.
  uint64_t DrawnFrames() const { return drawnFrames_; }
  // Of the drawn walks, those that redrew only the rectangles whose draws changed; and the output
  // pixels the last drawn walk redrew (the whole output for a full one).
  uint64_t PartialFrames() const { return partialFrames_; }
  int64_t RedrawnPixels() const { return redrawnPixels_; }
  uint64_t SkippedFrames() const { return skippedFrames_; }
  // Draws left out of drawn walks because a later opaque one paints over them whole.
  uint64_t HiddenDraws() const { return hiddenDraws_; }
  // Pictures and texts kept at the size and in the colour they are drawn.
  size_t BakedTextures() const;

  // A walk is kept whole and drawn at its end, not at all when it is the same as the last one
  // drawn; else only the rectangles of the draws that changed are drawn again over the last frame
  // and presented, unless the number of draws, the output's size or the 3D scene changed or they
  // cover most of the output.
  void Begin(Vec2 screen) override;
  // Each draw rendered as it is handed over, for a capture that reads the pixels around one
  // draw; the walk is then not compared with the last one drawn.
  bool immediate = false;
  void Draw(const ImageDraw& image) override { Take(image); }
  void Draw(const TextDraw& text) override { Take(text); }
  void Draw(const FullScreenDraw& overlay) override { Take(overlay); }
  void End() override;
  std::optional<Color> AverageColor(const std::shared_ptr<const Sprite>& sprite) override;
  bool ShowsScene() const override { return !scene_.View().vertices.empty(); }
  // The graphics card draws the 3D scene (SDL's OpenGL renderer), not the engine's rasteriser.
  bool SceneOnGraphicsCard() const { return scene_.OnGraphicsCard(); }

  // Output pixels and canvas units, by the fit of the last walk.
  Vec2 ToCanvas(Vec2 pixel) const;
  Vec2 ToPixel(Vec2 canvas) const;

  // How a text is set in its rectangle by the fit of the last walk, for tools that judge it:
  // its smallest letters and its lines' height in canvas units (after it shrank), its lines,
  // and whether the last one ends in an ellipsis.
  struct TextSetting {
    float smallest = 0;
    float height = 0, lastLine = 0;
    size_t lines = 0;
    bool ellipsis = false;
  };
  TextSetting Setting(const TextDraw& text);

 private:
  // A picture or text at the size and in the colour it is drawn: the copy is then an unscaled,
  // unmodulated blit, the software renderer's fast path.
  struct Baked {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t used = 0;
  };
  // The picture's part (width, height), the size drawn and the colour (RGBA, a byte each).
  using BakedKey = std::tuple<int, int, int, int, uint32_t>;
  struct SpriteTexture {
    std::weak_ptr<const Sprite> sprite;
    SDL_Surface* pixels = nullptr;  // the picture as read, ARGB8888; none when it cannot be read
    uint64_t used = 0;
    std::optional<std::optional<Color>> average;  // once looked at: the picture's mean colour
    bool opaque = false;  // no pixel lets anything through
    std::map<BakedKey, Baked> baked;
  };
  // One piece of a laid-out line: a text in one font, placed at x from the line's start.
  struct Piece {
    std::string text;
    int px, style;
    Color color;
    float x;
  };
  struct Line {
    std::vector<Piece> pieces;
    float width = 0, height = 0, ascent = 0;
  };
  struct LaidOut {
    std::vector<Line> lines;
    uint64_t used = 0;
  };
  using Item = draw::Recorder::Item;
  template <typename D>
  void Take(const D& d) {
    if (immediate) Render(d);
    else walk_.emplace_back(d);
  }
  void Prepare(int w, int h);  // the fit of the canvas into the output
  void Clear();                // black, but for what the walk's covers paint over
  // Where the last frame is kept between walks: the output itself, or a texture the size of the
  // output for a renderer whose output is not kept after presenting. False: not kept.
  bool KeepFrame(int w, int h);
  // The rectangles to redraw for the walk after the one drawn, merged; false when the whole
  // output is to be drawn.
  bool Damage();
  void AddDamage(const SDL_Rect& rect);
  // The output pixels a draw of the walk may touch; none when it touches none.
  std::optional<SDL_Rect> BoundsOf(const Item& item);
  std::optional<SDL_Rect> Bounds(const ImageDraw& image) const;
  std::optional<SDL_Rect> Bounds(const TextDraw& text);
  std::optional<SDL_Rect> Bounds(const FullScreenDraw& overlay) const;
  // Every piece of a text where it is drawn (its texture, at whole pixels and its own size), and
  // the caret's rectangle when the text has one.
  template <typename Piece, typename Caret>
  void PlaceText(const TextDraw& text, Piece&& piece, Caret&& caret);
  void Render(const ImageDraw& image);
  void Render(const TextDraw& text);
  void Render(const FullScreenDraw& overlay);
  void Fill(const SDL_FRect& rect, Color color);
  SpriteTexture* EntryOf(const std::shared_ptr<const Sprite>& sprite);
  // The picture's part `src` at w x h pixels in `color` (RGBA bytes); none when it cannot be made.
  const Baked* BakedOf(SpriteTexture& entry, const SDL_Rect& src, int w, int h, uint32_t color);
  // Textures not drawn for a while, and the least recently drawn past the budget, let go.
  void Trim();
  void Drop(Baked& baked);
  void Drop(SpriteTexture& entry);
  void DrawShadow(const ImageDraw& image);
  TTF_Font* Font(int px, int style);
  const Baked* Rendered(const std::string& text, int px, int style, uint32_t color);
  // Kept while drawn: measuring the words is the dearest part of a text.
  // Wrapped at the width; taller than the height, shrunk towards the text's smallest size, then
  // cut to the lines that fit, the last ending in an ellipsis.
  const std::vector<Line>& Layout(const TextDraw& text, float maxWidth, float maxHeight);
  std::vector<Line> Fit(const TextDraw& text, float maxWidth, float maxHeight);
  std::vector<Line> Measure(const TextDraw& text, float maxWidth, float factor);
  void Ellipsize(Line& line, float maxWidth);
  void EndAtBreak(Line& line);
  bool Clip(const std::optional<Rect>& clip);
  // The clip in output pixels (the whole output without one); none when it is empty.
  std::optional<SDL_Rect> PixelClip(const std::optional<Rect>& clip) const;
  // The draws of the walk that a later opaque draw paints over whole.
  std::vector<bool> Hidden();
  // A fill in the colour and blend set: only its pieces outside the walk's large opaque draws
  // from the `from`th on (its covers) are filled.
  void FillAround(const SDL_FRect& rect, size_t from);
  // The pieces of a rectangle of output pixels outside those covers.
  const std::vector<SDL_Rect>& Uncovered(const SDL_Rect& rect, size_t from);

  struct Cover {
    size_t index;
    SDL_Rect rect;
  };

  SDL_Renderer* renderer_;
  SceneDraw scene_;  // the 3D scene under the canvas
  std::string fontDir_;
  bool ttf_ = false;
  bool hasFonts_ = false;
  uint64_t frame_ = 0;
  Vec2 screen_;
  std::vector<Item> walk_, drawn_;
  int drawnWidth_ = 0, drawnHeight_ = 0;
  Vec2 drawnScreen_;
  uint64_t drawnFrames_ = 0, skippedFrames_ = 0, hiddenDraws_ = 0, partialFrames_ = 0;
  int64_t redrawnPixels_ = 0;
  // The renderer draws into the window's own surface, which keeps the last frame: only the
  // redrawn rectangles are presented.
  bool software_ = false;
  SDL_Window* surfaceWindow_ = nullptr;
  // The kept frame of a renderer whose output is not kept.
  bool targets_ = false;
  SDL_Texture* kept_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  std::vector<SDL_Rect> damage_;
  std::optional<SDL_Rect> damageClip_;  // the rectangle being redrawn
  float scale_ = 1;
  Vec2 offset_;
  int outputWidth_ = 0, outputHeight_ = 0;
  std::map<const Sprite*, SpriteTexture> sprites_;
  std::map<std::tuple<int, int>, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int, uint32_t>, Baked> texts_;
  size_t bakedBytes_ = 0;
  // The large opaque draws of the walk being drawn, and the draw being drawn: what lies under a
  // later cover need not be blended.
  std::vector<Cover> covers_;
  size_t drawing_ = 0;
  std::vector<SDL_Rect> pieces_, spare_;
  SDL_Rect clipRect_{};  // the pixels the draw being drawn may cover
  std::map<std::string, LaidOut> layouts_;
};

}  // namespace platform::window
