#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/draw.h"

struct SDL_Renderer;
struct SDL_Texture;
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
  // Present the frame at the end of a walk (on by default; off to read the pixels first).
  bool present = true;

  void Begin(Vec2 screen) override;
  void Draw(const ImageDraw& image) override;
  void Draw(const TextDraw& text) override;
  void Draw(const FullScreenDraw& overlay) override;
  void End() override;

  // Output pixels and canvas units, by the fit of the last walk.
  Vec2 ToCanvas(Vec2 pixel) const;
  Vec2 ToPixel(Vec2 canvas) const;

 private:
  struct SpriteTexture {
    std::weak_ptr<const Sprite> sprite;
    SDL_Texture* texture = nullptr;
    uint64_t used = 0;
  };
  struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    uint64_t used = 0;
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
  SDL_Texture* TextureOf(const std::shared_ptr<const Sprite>& sprite);
  void DrawShadow(const ImageDraw& image);
  TTF_Font* Font(int px, int style);
  TextTexture* Rendered(const std::string& text, int px, int style);
  // Kept while drawn: measuring the words is the dearest part of a text.
  const std::vector<Line>& Layout(const TextDraw& text, float maxWidth);
  std::vector<Line> Measure(const TextDraw& text, float maxWidth);
  bool Clip(const std::optional<Rect>& clip);

  SDL_Renderer* renderer_;
  std::string fontDir_;
  bool ttf_ = false;
  bool hasFonts_ = false;
  uint64_t frame_ = 0;
  float scale_ = 1;
  Vec2 offset_;
  int outputWidth_ = 0, outputHeight_ = 0;
  std::map<const Sprite*, SpriteTexture> sprites_;
  std::map<std::tuple<int, int>, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int>, TextTexture> texts_;
  std::map<std::string, LaidOut> layouts_;
};

}  // namespace platform::window
