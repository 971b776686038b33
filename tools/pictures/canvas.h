#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

// A small software painter for the generated pictures: shapes are signed distances in pixels
// (negative inside), so every edge is smoothed by the pixel it crosses without supersampling.
namespace pictures {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};
// 0xRRGGBB, opaque, or with an alpha 0..1.
Rgba Hex(uint32_t rgb, float alpha = 1.0f);
Rgba Mix(Rgba a, Rgba b, float t);
Rgba Shade(Rgba c, float factor);  // factor < 1 darkens, > 1 lightens towards white

struct Point {
  float x = 0, y = 0;
};

using Shape = std::function<float(float x, float y)>;
using Paint = std::function<Rgba(float x, float y)>;

Shape Circle(float cx, float cy, float r);
Shape Ellipse(float cx, float cy, float rx, float ry);
Shape RoundBox(float cx, float cy, float halfWidth, float halfHeight, float radius);
Shape Polygon(std::vector<Point> points);
Shape Segment(Point a, Point b, float halfWidth);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape minus);
Shape Intersect(Shape a, Shape b);
Shape Grow(Shape s, float by);

Paint Solid(Rgba c);
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1);
Paint Radial(Rgba inner, Rgba outer, float cx, float cy, float r);

enum class Font { Emoji, Sans, SansBold, SerifBold };

// The fonts the pictures take glyphs from, open while the studio lives. A font that is not
// there leaves its glyphs out, with one warning line.
class Studio {
 public:
  Studio();
  ~Studio();
  Studio(const Studio&) = delete;
  Studio& operator=(const Studio&) = delete;
  TTF_Font* Get(Font font, int size);

 private:
  bool ttf_ = false;
  std::map<std::pair<int, int>, TTF_Font*> fonts_;
  std::map<int, bool> warned_;
};

class Canvas {
 public:
  Canvas(int width, int height);
  int Width() const { return width_; }
  int Height() const { return height_; }

  void Fill(const Shape& shape, const Paint& paint);
  void Fill(const Shape& shape, Rgba colour) { Fill(shape, Solid(colour)); }
  // The outline of `shape`, `width` pixels across its edge.
  void Stroke(const Shape& shape, float width, Rgba colour);
  // A glyph fitted into the box centred at (cx, cy), keeping its aspect. Monochrome fonts draw in
  // `ink`; colour glyphs keep their colours, multiplied by `ink`. With `shadow` a soft dark copy
  // lies below it.
  bool Glyph(Studio& studio, Font font, std::string_view utf8, float cx, float cy, float boxWidth, float boxHeight,
             Rgba ink = {1, 1, 1, 1}, bool shadow = true);
  // Source-over of straight colour at a pixel.
  void Blend(int x, int y, Rgba c);

  // PNG bytes (RGBA); empty when encoding fails.
  std::string Png() const;

 private:
  int width_, height_;
  std::vector<Rgba> pixels_;
};

}  // namespace pictures
