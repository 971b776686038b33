/*
 * Paints pictures in software from closures that are evaluated at pixel centres: a shape gives a
 * distance, a paint gives a colour. Fill turns the distance into coverage and hands straight
 * colours to Blend, which composites them into the one pixel buffer, so later calls lie over
 * earlier ones. Stroke is a Fill of a reshaped distance. Glyph goes another way: it takes a font
 * from the Studio's cache, lets SDL_ttf rasterise the text, resamples the inked part and ends in
 * Blend too. Png encodes the buffer as it stands and leaves it unchanged.
 */
#include "tools/pictures/canvas.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pictures {
namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Length(float x, float y) { return std::sqrt(x * x + y * y); }

struct FontFile {
  Font font;
  const char* path;
};
// Debian's places: fonts-dejavu-core and fonts-noto-color-emoji.
constexpr FontFile kFontFiles[] = {
    {Font::Emoji, "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf"},
    {Font::Sans, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {Font::SansBold, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {Font::SerifBold, "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"},
};
// The colour emoji font holds one bitmap strike; SDL_ttf scales nothing, so it opens at that size.
constexpr int kEmojiStrike = 109;

}  // namespace

// Takes red, green and blue from bits 16, 8 and 0: 0xff8000 becomes 1, 0.502, 0.
Rgba Hex(uint32_t rgb, float alpha) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
          static_cast<float>(rgb & 0xff) / 255.0f, alpha};
}

// Does not clamp t, so the paints below clamp it before they call. Alpha is interpolated like the
// colours.
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A factor up to 1 scales the colour towards black; above 1 the excess is the share of white, so
// 1.35 mixes in 35 percent and 2 or more is plain white. Alpha stays as it was.
Rgba Shade(Rgba c, float factor) {
  if (factor <= 1.0f) return {c.r * factor, c.g * factor, c.b * factor, c.a};
  return Mix(c, Rgba{1, 1, 1, c.a}, Clamp01(factor - 1.0f));
}

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

// Measures in a space where the ellipse is a unit circle, then scales by the smaller radius. That
// underestimates along the long axis: with radii 120 and 70, a point 12 pixels beyond the long end
// yields 7. It never overestimates, which Fill's block test relies on.
Shape Ellipse(float cx, float cy, float rx, float ry) {
  return [=](float x, float y) { return (Length((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry); };
}

Shape RoundBox(float cx, float cy, float halfWidth, float halfHeight, float radius) {
  return [=](float x, float y) {
    // Folds the point into one quadrant and measures from the box shrunk by the radius. With half
    // sizes 10, radius 2 and a point 13 to the right of the centre, qx is 5 and qy is -8, so the
    // distance is 5 - 2 = 3.
    const float qx = std::abs(x - cx) - (halfWidth - radius), qy = std::abs(y - cy) - (halfHeight - radius);
    return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

// The nearest edge gives the size of the distance and the parity of edge crossings gives its sign,
// so the points may run in either direction.
Shape Polygon(std::vector<Point> v) {
  return [v = std::move(v)](float x, float y) {
    float d = 1e30f, sign = 1.0f;
    // j trails i and starts at the last point, so the first pass handles the closing edge.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
      const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
      const float wx = x - v[i].x, wy = y - v[i].y;
      // The squared edge length is the divisor, so neighbouring points have to differ.
      const float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
      d = std::min(d, Length(wx - ex * t, wy - ey * t));
      const bool c1 = y >= v[i].y, c2 = y < v[j].y, c3 = ex * wy > ey * wx;
      // The y range is half open (one end >=, the other <), so a corner shared by two edges is not
      // counted twice.
      if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
    }
    return sign * d;
  };
}

Shape Segment(Point a, Point b, float halfWidth) {
  return [=](float x, float y) {
    const float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
    // The floor on the divisor lets both ends coincide; the shape is then a disc of radius
    // halfWidth.
    const float t = Clamp01((wx * ex + wy * ey) / std::max(ex * ex + ey * ey, 1e-6f));
    return Length(wx - ex * t, wy - ey * t) - halfWidth;
  };
}

// The closures copy their operands, so temporaries may be passed in. The smaller distance means
// inside either one.
Shape Union(Shape a, Shape b) {
  return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// Negating a distance turns its shape inside out, and the larger of the two keeps points inside a
// and outside minus.
Shape Subtract(Shape a, Shape minus) {
  return [=](float x, float y) { return std::max(a(x, y), -minus(x, y)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
// A negative amount shrinks: Grow(box, -4) moves the edge 4 pixels inwards.
Shape Grow(Shape s, float by) {
  return [=](float x, float y) { return s(x, y) - by; };
}

Paint Solid(Rgba c) {
  return [=](float, float) { return c; };
}
// Colours hold beyond y0 and y1, and the floor keeps equal bounds from dividing by zero.
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  return [=](float, float y) { return Mix(top, bottom, Clamp01((y - y0) / std::max(y1 - y0, 1e-3f))); };
}
Paint Radial(Rgba inner, Rgba outer, float cx, float cy, float r) {
  return [=](float x, float y) { return Mix(inner, outer, Clamp01(Length(x - cx, y - cy) / r)); };
}

// ---- fonts ----

Studio::Studio() {
  // If SDL_ttf does not start, Get returns null from then on; shapes still draw.
  ttf_ = TTF_Init() == 0;
  if (!ttf_) std::fprintf(stderr, "pictures: SDL_ttf does not start (%s): pictures have no glyphs\n", TTF_GetError());
}

Studio::~Studio() {
  // Fonts have to close before TTF_Quit. Null entries are failed opens that Get remembered.
  for (auto& [key, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttf_) TTF_Quit();
}

TTF_Font* Studio::Get(Font font, int size) {
  if (!ttf_) return nullptr;
  // Every requested emoji size maps to one cache entry; Glyph does the scaling.
  if (font == Font::Emoji) size = kEmojiStrike;
  const auto key = std::make_pair(static_cast<int>(font), size);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const char* path = nullptr;
  for (const FontFile& file : kFontFiles)
    if (file.font == font) path = file.path;
  TTF_Font* opened = path ? TTF_OpenFont(path, size) : nullptr;
  if (!opened && !warned_[static_cast<int>(font)]) {
    warned_[static_cast<int>(font)] = true;
    std::fprintf(stderr, "pictures: font %s not found (tools/setup installs it): its glyphs are left out\n",
                 path ? path : "?");
  }
  // A failure is stored as null too, so the same font and size are not opened again. The warning
  // above goes by font alone, so another size stays silent.
  fonts_[key] = opened;
  return opened;
}

// ---- canvas ----

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), Rgba{0, 0, 0, 0}) {}

void Canvas::Blend(int x, int y, Rgba c) {
  // Pixels off the canvas are dropped here, which lets Glyph place glyphs and shadows across the
  // border.
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || c.a <= 0.0f) return;
  Rgba& d = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
  const float a = c.a + d.a * (1.0f - c.a);
  if (a <= 0.0f) return;
  // The result is divided by the new alpha because the buffer holds straight, not premultiplied,
  // colour. White at alpha 0.5 over opaque black gives 0.5 grey at alpha 1.
  const auto over = [&](float s, float t) { return (s * c.a + t * d.a * (1.0f - c.a)) / a; };
  d = {over(c.r, d.r), over(c.g, d.g), over(c.b, d.b), a};
}

void Canvas::Fill(const Shape& shape, const Paint& paint) {
  // Blocks whose centre lies farther outside than their half diagonal hold no covered pixel: the
  // shapes' distances never exceed the true ones.
  constexpr int kBlock = 8;
  // Half the diagonal of an 8 pixel block is about 5.66; the extra 0.5 is how far an edge's
  // smoothing reaches outside.
  const float reach = static_cast<float>(kBlock) * 0.7072f + 0.5f;
  for (int by = 0; by < height_; by += kBlock)
    for (int bx = 0; bx < width_; bx += kBlock) {
      if (shape(static_cast<float>(bx) + kBlock / 2.0f, static_cast<float>(by) + kBlock / 2.0f) > reach) continue;
      for (int y = by; y < std::min(by + kBlock, height_); ++y)
        for (int x = bx; x < std::min(bx + kBlock, width_); ++x) {
          const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
          // Coverage is 1 from half a pixel inside, 0.5 on the edge itself and 0 from half a pixel
          // outside.
          const float coverage = Clamp01(0.5f - shape(px, py));
          if (coverage <= 0.0f) continue;
          Rgba c = paint(px, py);
          c.a *= coverage;
          Blend(x, y, c);
        }
    }
}

void Canvas::Stroke(const Shape& shape, float width, Rgba colour) {
  const float half = width / 2.0f;
  // The absolute distance is 0 on the outline, so the band reaches half the width to each side of
  // it. Capturing by reference holds because Fill is done before this returns.
  Fill([&](float x, float y) { return std::abs(shape(x, y)) - half; }, colour);
}

// Returns false, with nothing drawn, when the font is missing, rendering fails or the text has no
// ink.
bool Canvas::Glyph(Studio& studio, Font font, std::string_view utf8, float cx, float cy, float boxWidth, float boxHeight,
                   Rgba ink, bool shadow) {
  const bool emoji = font == Font::Emoji;
  // Monochrome glyphs render at about the size they are drawn, so their edges stay crisp.
  const int size = std::max(8, static_cast<int>(boxHeight * 0.9f));
  TTF_Font* ttf = studio.Get(font, size);
  if (!ttf) return false;
  const std::string text(utf8);
  // Rendered in white so that the ink can be applied at the end.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(ttf, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  // RGBA32 fixes the byte order in memory, so byte 3 of a pixel is its alpha.
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!surface) return false;
  const auto* bytes = static_cast<const unsigned char*>(surface->pixels);
  const auto at = [&](int x, int y) { return bytes + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch) + static_cast<size_t>(x) * 4; };
  // The inked part only: the line's ascent and descent would shift the glyph off centre.
  int left = surface->w, top = surface->h, right = -1, bottom = -1;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      if (at(x, y)[3] > 8) left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
  if (right < left) {
    SDL_FreeSurface(surface);
    return false;
  }
  const float sw = static_cast<float>(right - left + 1), sh = static_cast<float>(bottom - top + 1);
  // The tighter side decides: ink of 50 by 100 in a 60 by 60 box scales by 0.6 to 30 by 60.
  const float scale = std::min(boxWidth / sw, boxHeight / sh);
  const float dw = sw * scale, dh = sh * scale;
  const float x0 = cx - dw / 2.0f, y0 = cy - dh / 2.0f;
  // Each target pixel averages a few bilinear taps over its footprint in the source.
  const int taps = std::clamp(static_cast<int>(std::ceil(1.0f / scale)), 1, 4);
  const auto sample = [&](float sx, float sy) {
    // Source pixel centres lie at .5, hence the shift; clamping repeats the border pixels of the
    // inked part.
    sx = std::clamp(sx - 0.5f, 0.0f, sw - 1.0f);
    sy = std::clamp(sy - 0.5f, 0.0f, sh - 1.0f);
    const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
    const int jx = std::min(ix + 1, right - left), jy = std::min(iy + 1, bottom - top);
    const float fx = sx - static_cast<float>(ix), fy = sy - static_cast<float>(iy);
    float out[4] = {0, 0, 0, 0};
    const std::pair<int, int> corners[4] = {{ix, iy}, {jx, iy}, {ix, jy}, {jx, jy}};
    const float weights[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    for (int k = 0; k < 4; ++k) {
      const unsigned char* p = at(left + corners[k].first, top + corners[k].second);
      // Colours are weighted by alpha, so clear pixels do not bleed their colour into the glyph's
      // edges.
      const float alpha = static_cast<float>(p[3]) / 255.0f * weights[k];
      for (int c = 0; c < 3; ++c) out[c] += static_cast<float>(p[c]) / 255.0f * alpha;
      out[3] += alpha;
    }
    return Rgba{out[0], out[1], out[2], out[3]};  // premultiplied
  };
  std::vector<Rgba> placed;
  const int px0 = static_cast<int>(std::floor(x0)), py0 = static_cast<int>(std::floor(y0));
  const int px1 = static_cast<int>(std::ceil(x0 + dw)), py1 = static_cast<int>(std::ceil(y0 + dh));
  const int pw = px1 - px0, ph = py1 - py0;
  placed.resize(static_cast<size_t>(pw) * static_cast<size_t>(ph));
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int ty = 0; ty < taps; ++ty)
        for (int tx = 0; tx < taps; ++tx) {
          const float fx = static_cast<float>(px0 + x) + (static_cast<float>(tx) + 0.5f) / static_cast<float>(taps);
          const float fy = static_cast<float>(py0 + y) + (static_cast<float>(ty) + 0.5f) / static_cast<float>(taps);
          // A tap outside the glyph still counts in the divisor below, which gives border pixels
          // partial coverage.
          if (fx < x0 || fy < y0 || fx > x0 + dw || fy > y0 + dh) continue;
          const Rgba s = sample((fx - x0) / scale, (fy - y0) / scale);
          sum = {sum.r + s.r, sum.g + s.g, sum.b + s.b, sum.a + s.a};
        }
      const float n = static_cast<float>(taps * taps);
      placed[static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x)] = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
    }
  SDL_FreeSurface(surface);
  // The whole shadow goes down first; mixed into the loop below it would darken glyph pixels
  // already drawn.
  if (shadow) {
    const int offset = std::max(1, static_cast<int>(std::min(dw, dh) * 0.03f));
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x)
        Blend(px0 + x + offset, py0 + y + offset, Rgba{0, 0, 0, placed[static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x)].a * 0.35f});
  }
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const Rgba p = placed[static_cast<size_t>(y) * static_cast<size_t>(pw) + static_cast<size_t>(x)];
      if (p.a <= 0.0f) continue;
      // Blend expects straight colour, so the premultiplied average is divided by its alpha.
      Rgba c{p.r / p.a * ink.r, p.g / p.a * ink.g, p.b / p.a * ink.b, p.a * ink.a};
      if (!emoji) c = {ink.r, ink.g, ink.b, p.a * ink.a};
      Blend(px0 + x, py0 + y, c);
    }
  return true;
}

std::string Canvas::Png() const {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};
  auto* bytes = static_cast<unsigned char*>(surface->pixels);
  const auto channel = [](float v) { return static_cast<unsigned char>(std::lround(Clamp01(v) * 255.0f)); };
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const Rgba& p = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
      unsigned char* out = bytes + static_cast<size_t>(y) * static_cast<size_t>(surface->pitch) + static_cast<size_t>(x) * 4;
      out[0] = channel(p.r), out[1] = channel(p.g), out[2] = channel(p.b), out[3] = channel(p.a);
    }
  // Room for the raw rows: compression never needs more than that and a little.
  std::string png(static_cast<size_t>(height_) * (static_cast<size_t>(width_) * 4 + 1) * 11 / 10 + 65536, '\0');
  SDL_RWops* rw = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
  // The last argument 0 keeps the stream open, so its position, the number of bytes written, can
  // still be read.
  const bool ok = rw && IMG_SavePNG_RW(surface, rw, 0) == 0;
  const Sint64 size = rw ? SDL_RWtell(rw) : -1;
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  if (!ok || size <= 0) return {};
  png.resize(static_cast<size_t>(size));
  return png;
}

}  // namespace pictures
