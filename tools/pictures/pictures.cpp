/*
 * Describes each picture as a closure that paints a Canvas, and finds these closures by name.
 * Resources come from a table of paths, sizes and drawers that is built once; icons are worked out
 * from a bundle and a name by matching words in the name. Both end in Render, which runs the
 * drawer on a fresh canvas with one shared Studio and returns PNG bytes. Icons are cached after
 * the first drawing, resources are painted again on every call. IconBundles walks the definitions,
 * collects the icons they name and reports the names that yield no picture.
 */
#include "tools/pictures/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "platform/json/json.h"
#include "tools/pictures/canvas.h"

namespace pictures {
namespace {

using Drawer = std::function<void(Canvas&, Studio&)>;

// One row of the resource table. The path has no extension, which WriteResources adds, and the
// drawer runs only when the picture is rendered.
struct Entry {
  std::string path;
  int width, height;
  Drawer draw;
};

// Built at the first render and kept until the process ends, so every picture shares the fonts
// already opened.
Studio& SharedStudio() {
  static Studio studio;
  return studio;
}

// The shorter side is the unit of measure for the drawers, so a 240 by 60 banner gets corners,
// rims and glyphs sized for 60.
float Side(const Canvas& c) { return static_cast<float>(std::min(c.Width(), c.Height())); }
float MidX(const Canvas& c) { return static_cast<float>(c.Width()) / 2.0f; }
float MidY(const Canvas& c) { return static_cast<float>(c.Height()) / 2.0f; }

// ---- backs, glyphs and badges ----

enum class Back { None, Disc, Tile };

// A lit disc: the gradient's centre sits up and to the left of the disc's, so the light seems to
// come from there.
void Disc(Canvas& c, Rgba colour) {
  const float s = Side(c), cx = MidX(c), cy = MidY(c), r = s * 0.47f;
  c.Fill(Circle(cx, cy, r), Radial(Shade(colour, 1.35f), Shade(colour, 0.7f), cx - r * 0.3f, cy - r * 0.35f, r * 1.6f));
  // The rim is centred 0.02 of the side inside the edge and is 0.04 wide, so its outer border
  // falls on the disc's own edge. On 128 pixels that is a rim of about 5 pixels.
  c.Stroke(Circle(cx, cy, r - s * 0.02f), s * 0.04f, Shade(colour, 0.45f));
}

// The inset is a share of the shorter side, but the box follows both dimensions: at 240 by 92 with
// 0.03 the half sizes are 117.24 and 43.24. Quality passes 0, so that its tile reaches the border.
void Tile(Canvas& c, Rgba colour, float inset = 0.03f) {
  const float s = Side(c), half = s * (0.5f - inset);
  const Shape box = RoundBox(MidX(c), MidY(c), static_cast<float>(c.Width()) / 2 - s * inset,
                             static_cast<float>(c.Height()) / 2 - s * inset, s * 0.14f);
  c.Fill(box, Radial(Shade(colour, 1.3f), Shade(colour, 0.72f), MidX(c), MidY(c) - half * 0.4f, half * 1.7f));
  // Two outlines drawn on shrunken copies of the box: a dark rim, then a thin pale line further
  // in.
  c.Stroke(Grow(box, -s * 0.02f), s * 0.035f, Shade(colour, 0.5f));
  c.Stroke(Grow(box, -s * 0.06f), s * 0.012f, Rgba{1, 1, 1, 0.25f});
}

// The settings for Draw. The drawers below fill it with designated initialisers, which C++
// requires in the order of these fields, so moving a field breaks them. A null glyph or badge is
// simply not drawn.
struct Motif {
  const char* glyph = nullptr;
  Back back = Back::None;
  uint32_t colour = 0x808080;
  const char* badge = nullptr;  // a small emoji on a white disc at the lower right
  Font font = Font::Emoji;
  uint32_t ink = 0xffffff;
  float scale = 0.8f;  // the glyph's box, a fraction of the picture
};

// Sits in the lower right corner with a margin of 3 percent. On a 192 pixel picture the radius is
// 34.56 and the centre lies at 151.68 both ways.
void Badge(Canvas& c, Studio& s, const char* glyph, float size = 0.36f) {
  const float side = Side(c), r = side * size / 2.0f;
  const float cx = static_cast<float>(c.Width()) - r - side * 0.03f, cy = static_cast<float>(c.Height()) - r - side * 0.03f;
  c.Fill(Circle(cx, cy, r), Radial(Hex(0xffffff), Hex(0xd8d2c4), cx - r * 0.3f, cy - r * 0.3f, r * 1.5f));
  c.Stroke(Circle(cx, cy, r - side * 0.01f), side * 0.02f, Hex(0x4a3b28));
  // No shadow here: the glyph lies on the badge's own disc.
  c.Glyph(s, Font::Emoji, glyph, cx, cy, r * 1.35f, r * 1.35f, {1, 1, 1, 1}, false);
}

// Paints back, glyph and badge in that order, so the badge covers part of the glyph. The settings
// are copied into the closure, but the glyph pointers are not followed, so the strings must
// outlive the drawer; the callers here pass literals.
Drawer Draw(Motif m) {
  return [m](Canvas& c, Studio& s) {
    const Rgba colour = Hex(m.colour);
    if (m.back == Back::Disc) Disc(c, colour);
    if (m.back == Back::Tile) Tile(c, colour);
    float scale = m.scale;
    // On a back the glyph is capped at 0.62 of the side to stay within the rim: the default 0.8 is
    // cut, while the 0.5 of Lettered stays.
    if (m.back != Back::None) scale = std::min(scale, 0.62f);
    const float box = Side(c) * scale;
    float cx = MidX(c), cy = MidY(c);
    // Without a back the glyph moves up and left to make room for the badge; on a back it stays
    // centred.
    if (m.badge && m.back == Back::None) cx -= Side(c) * 0.06f, cy -= Side(c) * 0.06f;
    if (m.glyph) c.Glyph(s, m.font, m.glyph, cx, cy, box, box, Hex(m.ink));
    if (m.badge) Badge(c, s, m.badge);
  };
}

Drawer Emoji(const char* glyph, const char* badge = nullptr) { return Draw({.glyph = glyph, .badge = badge}); }
// The glyph keeps its own colours, and the colour given here goes to the disc only.
Drawer OnDisc(const char* glyph, uint32_t colour, const char* badge = nullptr) {
  return Draw({.glyph = glyph, .back = Back::Disc, .colour = colour, .badge = badge});
}
// For signs from text fonts, which are drawn in the ink; the box is half the shorter side.
Drawer Lettered(const char* text, Back back, uint32_t colour, uint32_t ink, Font font = Font::SansBold) {
  return Draw({.glyph = text, .back = back, .colour = colour, .font = font, .ink = ink, .scale = 0.5f});
}

// ---- drawn things ----

Drawer Plain(uint32_t colour, float alpha) {
  // A constant distance of -1 counts as inside everywhere, so each pixel gets full coverage. With
  // alpha 0 Blend skips the pixels and the canvas stays clear.
  return [=](Canvas& c, Studio&) { c.Fill([](float, float) { return -1.0f; }, Hex(colour, alpha)); };
}

// A quality background: a rounded tile, lighter in the middle.
Drawer Quality(uint32_t colour) {
  // Inset 0 lets the tile touch the picture's border, unlike the tiles behind glyphs.
  return [=](Canvas& c, Studio&) { Tile(c, Hex(colour), 0.0f); };
}

// A full-screen backdrop: a dark gradient, a faint lattice and a glow from above.
Drawer Backdrop(uint32_t top, uint32_t bottom, uint32_t glow) {
  return [=](Canvas& c, Studio&) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The gradient fills the canvas first; the lattice and the glow are nearly clear and lie over
    // it.
    c.Fill([](float, float) { return -1.0f; }, Vertical(Hex(top), Hex(bottom), 0, h));
    const float cell = w / 6.0f;
    c.Fill(
        [=](float x, float y) {
          // u and v repeat along the two diagonals, and a line runs where either is half a cell.
          // At a width of 1080 the cell is 180, so lines lie where u or v is 90. Adding 4 * h
          // keeps x - y from going negative, since fmod keeps the sign of its argument.
          const float u = std::fmod(x + y, cell), v = std::fmod(x - y + 4 * h, cell);
          return std::min(std::abs(u - cell / 2), std::abs(v - cell / 2)) - 1.5f;
        },
        Hex(0xffffff, 0.035f));
    // Centred on the top edge, so only the lower half shows. Both colours are the same and only
    // alpha falls, which fades the glow without a tint.
    c.Fill(Ellipse(w / 2, 0, w * 0.9f, h * 0.45f), Radial(Hex(glow, 0.35f), Hex(glow, 0.0f), w / 2, 0, h * 0.45f));
  };
}

// The glyph is drawn straight on the canvas, not through Draw, so it may be taller than wide.
Drawer Question() {
  return [](Canvas& c, Studio& s) {
    Disc(c, Hex(0x6b7080));
    c.Glyph(s, Font::SansBold, "?", MidX(c), MidY(c), Side(c) * 0.5f, Side(c) * 0.56f, Hex(0xffffff));
  };
}

Drawer PlusSign(uint32_t colour) {
  return [=](Canvas& c, Studio&) {
    Disc(c, Hex(colour));
    const float s = Side(c), cx = MidX(c), cy = MidY(c);
    // The horizontal bar has the same measures as the one in MinusSign, so the two signs match
    // side by side.
    c.Fill(Union(RoundBox(cx, cy, s * 0.26f, s * 0.07f, s * 0.04f), RoundBox(cx, cy, s * 0.07f, s * 0.26f, s * 0.04f)),
           Hex(0xffffff));
  };
}

Drawer MinusSign(uint32_t colour) {
  return [=](Canvas& c, Studio&) {
    Disc(c, Hex(colour));
    const float s = Side(c);
    c.Fill(RoundBox(MidX(c), MidY(c), s * 0.26f, s * 0.07f, s * 0.04f), Hex(0xffffff));
  };
}

// A white cross on a red disc: what closes a dialog.
Drawer CloseSign() {
  return [](Canvas& c, Studio&) {
    Disc(c, Hex(0xb8392c));
    // Both ends are measured from the top left corner by the shorter side, which centres the cross
    // on square pictures only. 0.32 and 0.68 lie equally far from the middle.
    const float s = Side(c), lo = s * 0.32f, hi = s * 0.68f;
    c.Fill(Union(Segment({lo, lo}, {hi, hi}, s * 0.065f), Segment({hi, lo}, {lo, hi}, s * 0.065f)), Hex(0xffffff));
  };
}

// The badge of a menu entry with new content: a dark ring around a white dot with an
// exclamation mark, which the client may tint (the chests' full marker).
Drawer BadgeRing() {
  return [](Canvas& c, Studio&) {
    const float s = Side(c);
    // The ring runs from 0.36 to 0.48 of the side, while BadgeDot has radius 0.37. When the two
    // are stacked the small overlap leaves no gap between them.
    c.Fill(Subtract(Circle(MidX(c), MidY(c), s * 0.48f), Circle(MidX(c), MidY(c), s * 0.36f)), Hex(0x3a1a10));
  };
}

Drawer BadgeDot() {
  return [](Canvas& c, Studio& s) {
    const float side = Side(c);
    // Slightly larger than the hole of BadgeRing, whose inner radius is 0.36.
    c.Fill(Circle(MidX(c), MidY(c), side * 0.37f), Radial(Hex(0xffffff), Hex(0xe0dcd4), MidX(c) - side * 0.1f, MidY(c) - side * 0.1f, side * 0.5f));
    c.Glyph(s, Font::SansBold, "!", MidX(c), MidY(c), side * 0.4f, side * 0.5f, Hex(0xb8392c), false);
  };
}

// A white triangle on a disc, pointing left or right: the pickers' step buttons.
Drawer ArrowSign(bool right, uint32_t colour) {
  return [=](Canvas& c, Studio&) {
    Disc(c, Hex(colour));
    const float s = Side(c), cx = MidX(c), cy = MidY(c), d = right ? 1.0f : -1.0f;
    // d mirrors the x offsets, so the left arrow's points run the other way round; Polygon takes
    // its sign from crossings and does not mind. Shrinking the triangle a little leaves more room
    // to the disc's rim.
    c.Fill(Grow(Polygon({{cx + d * s * 0.2f, cy}, {cx - d * s * 0.12f, cy - s * 0.22f}, {cx - d * s * 0.12f, cy + s * 0.22f}}), -s * 0.02f),
           Hex(0xffffff));
  };
}

// White, for the template to tint: a ring with the knob in its middle.
Drawer Stick() {
  return [](Canvas& c, Studio&) {
    const float s = Side(c), cx = MidX(c), cy = MidY(c);
    // The ring ends at 0.42, where the translucent disc of the next fill begins, and the knob is
    // drawn last over its middle.
    c.Fill(Subtract(Circle(cx, cy, s * 0.48f), Circle(cx, cy, s * 0.42f)), Hex(0xffffff));
    c.Fill(Circle(cx, cy, s * 0.42f), Hex(0xffffff, 0.35f));
    c.Fill(Circle(cx, cy, s * 0.2f), Radial(Hex(0xffffff), Hex(0xd8d8d8), cx - s * 0.06f, cy - s * 0.06f, s * 0.26f));
  };
}

Drawer CheckMark() {
  return [](Canvas& c, Studio&) {
    Disc(c, Hex(0x3aa04a));
    const float s = Side(c);
    // The two strokes share the corner at 0.44, 0.68, and their round ends close the joint.
    c.Fill(Union(Segment({s * 0.28f, s * 0.52f}, {s * 0.44f, s * 0.68f}, s * 0.065f),
                 Segment({s * 0.44f, s * 0.68f}, {s * 0.74f, s * 0.34f}, s * 0.065f)),
           Hex(0xffffff));
  };
}

// Expects 1 to 6 pips, the range the table asks for.
Drawer Die(int pips) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c), cx = MidX(c), cy = MidY(c);
    const Shape face = RoundBox(cx, cy, s * 0.44f, s * 0.44f, s * 0.12f);
    // The face grown by a hundredth of the side, in translucent black, leaves a thin dark edge
    // around it.
    c.Fill(Grow(face, s * 0.01f), Hex(0x000000, 0.3f));
    c.Fill(face, Radial(Hex(0xffffff), Hex(0xd9d4c7), cx - s * 0.2f, cy - s * 0.2f, s * 0.8f));
    c.Stroke(face, s * 0.025f, Hex(0x6a604e));
    const float d = s * 0.24f, r = s * 0.075f;
    // Each pip by its place in thirds of the face, and from which count on it shows.
    static constexpr struct {
      int dx, dy;
      bool odd;
      int from;
    } kPips[] = {{0, 0, true, 1},   {-1, -1, false, 2}, {1, 1, false, 2}, {1, -1, false, 4},
                 {-1, 1, false, 4}, {-1, 0, false, 6},  {1, 0, false, 6}};
    for (const auto& pip : kPips) {
      // The centre pip shows for odd counts, the others from their own threshold on. For 5 that is
      // the centre and four corners; for 6 the centre goes and the two middle side pips join the
      // corners.
      if (pip.odd ? pips % 2 == 0 : pips < pip.from) continue;
      // The lone pip of a one is red, the others nearly black.
      c.Fill(Circle(cx + static_cast<float>(pip.dx) * d, cy + static_cast<float>(pip.dy) * d, r), Hex(pips == 1 ? 0xb0202a : 0x1e1a16));
    }
  };
}

// One metal tone by position, light at 0 and dark at 1, for a gradient in a direction MetalPaint
// does not offer, such as the diagonal in Key.
Rgba Metal(float t, uint32_t colour) { return Mix(Shade(Hex(colour), 1.45f), Shade(Hex(colour), 0.6f), t); }
// Runs from light at y0 to dark at y1, so each piece is shaded over the height its caller gives.
Paint MetalPaint(uint32_t colour, float y0, float y1) { return Vertical(Shade(Hex(colour), 1.5f), Shade(Hex(colour), 0.62f), y0, y1); }

// A treasure chest: a wooden body and a rounded lid bound with metal, a lock in front.
Drawer Chest(uint32_t metal, uint32_t wood = 0x8a5a2b) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c), cx = MidX(c);
    const float top = s * 0.2f, seam = s * 0.45f, bottom = s * 0.86f, half = s * 0.4f;
    // The shadow on the ground comes first, so the body covers its upper part.
    c.Fill(Ellipse(cx, bottom, half * 1.05f, s * 0.05f), Hex(0x000000, 0.35f));
    const Shape body = RoundBox(cx, (seam + bottom) / 2, half, (bottom - seam) / 2, s * 0.04f);
    // The lid is the part above the seam of an ellipse joined with a flat strip. The closure y -
    // seam is a half plane: negative, thus inside, above the seam.
    const Shape lid = Intersect(Union(Ellipse(cx, seam, half, seam - top), RoundBox(cx, seam - s * 0.02f, half, s * 0.04f, s * 0.02f)),
                                [=](float, float y) { return y - seam; });
    c.Fill(body, Vertical(Shade(Hex(wood), 1.15f), Shade(Hex(wood), 0.7f), seam, bottom));
    c.Fill(lid, Vertical(Shade(Hex(wood), 1.3f), Shade(Hex(wood), 0.85f), top, seam));
    // Planks.
    for (int i = 1; i <= 2; ++i) {
      const float y = seam + (bottom - seam) * static_cast<float>(i) / 3.0f;
      // Clipping to the body keeps the round ends of the lines from sticking out at the sides.
      c.Fill(Intersect(body, Segment({cx - half, y}, {cx + half, y}, s * 0.006f)), Hex(0x000000, 0.3f));
    }
    for (float x : {cx - half * 0.62f, cx + half * 0.62f}) {
      // The upper half of each band is clipped to the lid and so follows its curve; the lower half
      // is a plain bar as high as the body.
      const Shape band = Union(Intersect(lid, RoundBox(x, top + s * 0.2f, s * 0.045f, s * 0.3f, 0)),
                               RoundBox(x, (seam + bottom) / 2, s * 0.045f, (bottom - seam) / 2, 0));
      c.Fill(band, MetalPaint(metal, top, bottom));
    }
    // Outlining the union leaves no line between lid and body; the metal rim drawn next covers the
    // seam.
    c.Stroke(Union(body, lid), s * 0.025f, Shade(Hex(metal), 0.45f));
    c.Fill(RoundBox(cx, seam - s * 0.005f, half, s * 0.03f, s * 0.01f), MetalPaint(metal, seam - s * 0.03f, seam + s * 0.03f));
    const Shape plate = RoundBox(cx, seam + s * 0.08f, s * 0.08f, s * 0.1f, s * 0.03f);
    c.Fill(plate, MetalPaint(metal, seam, seam + s * 0.18f));
    c.Stroke(plate, s * 0.012f, Shade(Hex(metal), 0.4f));
    // The keyhole, a circle above a narrow bar, is painted last so that it lies on the plate.
    c.Fill(Union(Circle(cx, seam + s * 0.06f, s * 0.025f), RoundBox(cx, seam + s * 0.11f, s * 0.012f, s * 0.04f, s * 0.01f)),
           Hex(0x1a120a));
  };
}

Drawer Barrel() {
  return [](Canvas& c, Studio&) {
    const float s = Side(c), cx = MidX(c), cy = MidY(c);
    // An ellipse taller than the picture, cut flat at 0.4 of the side above and below the centre.
    // The sides bulge to 0.4 in the middle and narrow to about 0.31 at the cuts.
    const Shape body = Intersect(Ellipse(cx, cy, s * 0.4f, s * 0.62f), RoundBox(cx, cy, s * 0.45f, s * 0.4f, 0));
    c.Fill(body, [=](float x, float) {
      const float t = std::abs(x - cx) / (s * 0.4f);
      // Squaring t keeps the middle light and puts the darkening near the sides: halfway out only
      // a quarter of the dark tone is mixed in.
      return Mix(Hex(0xa8733c), Hex(0x5a3718), t * t);
    });
    // The bound is 0.31 and not 0.3 because repeated float additions may end a little above 0.3,
    // which would lose the last of the five lines.
    for (float x = -0.3f; x <= 0.31f; x += 0.15f)
      c.Fill(Intersect(body, Segment({cx + x * s, cy - s}, {cx + x * s, cy + s}, s * 0.005f)), Hex(0x000000, 0.3f));
    // The hoops are clipped to a slightly larger body, so they stand out from the staves at both
    // sides.
    for (float y : {-0.3f, -0.12f, 0.12f, 0.3f})
      c.Fill(Intersect(Grow(body, s * 0.012f), RoundBox(cx, cy + y * s, s, s * 0.025f, 0)), MetalPaint(0x7d8590, cy + (y - 0.03f) * s, cy + (y + 0.03f) * s));
    c.Stroke(body, s * 0.02f, Hex(0x3a220c));
  };
}

Drawer Key(uint32_t metal) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c);
    // The key lies on the diagonal from upper left to lower right; every point is a share of the
    // shorter side.
    const Shape ring = Subtract(Circle(s * 0.32f, s * 0.32f, s * 0.17f), Circle(s * 0.32f, s * 0.32f, s * 0.075f));
    const Shape shaft = Segment({s * 0.42f, s * 0.42f}, {s * 0.82f, s * 0.82f}, s * 0.045f);
    const Shape teeth = Union(Segment({s * 0.7f, s * 0.7f}, {s * 0.6f, s * 0.8f}, s * 0.04f),
                              Segment({s * 0.8f, s * 0.8f}, {s * 0.7f, s * 0.9f}, s * 0.04f));
    // Joined into one shape, so the shadow, the metal and the outline treat ring, shaft and teeth
    // as one piece.
    const Shape key = Union(ring, Union(shaft, teeth));
    c.Fill(Grow(key, s * 0.015f), Hex(0x000000, 0.35f));
    // Light at the top left corner and dark at the bottom right: x + y runs from 0 to 2 * s on a
    // square picture.
    c.Fill(key, [=](float x, float y) { return Metal(std::clamp((x + y) / (2 * s), 0.0f, 1.0f), metal); });
    c.Stroke(key, s * 0.015f, Shade(Hex(metal), 0.4f));
  };
}

Drawer Shard(uint32_t colour) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c);
    // Lets the corners below be written as shares of the side.
    const auto P = [s](float x, float y) { return Point{x * s, y * s}; };
    const Shape whole = Polygon({P(0.5f, 0.06f), P(0.74f, 0.34f), P(0.64f, 0.92f), P(0.36f, 0.92f), P(0.26f, 0.34f)});
    c.Fill(Grow(whole, s * 0.02f), Hex(0x000000, 0.3f));
    c.Fill(whole, Hex(colour));
    // The facets are lighter polygons over the full silhouette and share its corners. The outline
    // comes last and covers their outer edges.
    c.Fill(Polygon({P(0.5f, 0.06f), P(0.5f, 0.92f), P(0.36f, 0.92f), P(0.26f, 0.34f)}), Shade(Hex(colour), 1.45f));
    c.Fill(Polygon({P(0.5f, 0.06f), P(0.74f, 0.34f), P(0.5f, 0.4f)}), Shade(Hex(colour), 1.7f));
    c.Stroke(whole, s * 0.02f, Shade(Hex(colour), 0.45f));
  };
}

// A gold-ringed dark disc with a numeral.
Drawer Roman(const char* numeral) {
  // Keeps only the pointer to the numeral, so the text has to outlive the drawer; the table passes
  // literals.
  return [=](Canvas& c, Studio& s) {
    Disc(c, Hex(0x3b2a4a));
    c.Stroke(Circle(MidX(c), MidY(c), Side(c) * 0.42f), Side(c) * 0.03f, Hex(0xe0b040));
    // The box is wider than it is high, which suits the broad numerals: III is limited by a
    // different side than I.
    c.Glyph(s, Font::SerifBold, numeral, MidX(c), MidY(c), Side(c) * 0.56f, Side(c) * 0.4f, Hex(0xf2cc5a));
  };
}

// A medal on a ribbon, its metal by rank, the rank's number on it.
Drawer Medal(int rank) {
  static constexpr uint32_t kMetal[] = {0xb87333, 0xb8c0c8, 0xe3b23c, 0x7fd8e8};
  return [=](Canvas& c, Studio& s) {
    const float side = Side(c), cx = MidX(c);
    // Three ranks share a metal: rank 5 gives (5 - 1) / 3 = 1, the second one. Clamping keeps
    // ranks above 12 on the last metal.
    const uint32_t metal = kMetal[std::clamp((rank - 1) / 3, 0, 3)];
    const auto P = [side](float x, float y) { return Point{x * side, y * side}; };
    c.Fill(Polygon({P(0.3f, 0.02f), P(0.46f, 0.02f), P(0.56f, 0.45f), P(0.42f, 0.5f)}), Hex(0xb02a30));
    c.Fill(Polygon({P(0.54f, 0.02f), P(0.7f, 0.02f), P(0.58f, 0.5f), P(0.44f, 0.45f)}), Hex(0x2a4cb0));
    // Drawn after both ribbons, so the disc hides their lower ends.
    const Shape disc = Circle(cx, side * 0.62f, side * 0.33f);
    c.Fill(disc, Radial(Shade(Hex(metal), 1.5f), Shade(Hex(metal), 0.7f), cx - side * 0.1f, side * 0.5f, side * 0.45f));
    c.Stroke(Grow(disc, -side * 0.05f), side * 0.02f, Shade(Hex(metal), 0.55f));
    c.Stroke(disc, side * 0.025f, Shade(Hex(metal), 0.4f));
    const std::string number = std::to_string(rank);
    // The number takes a dark shade of the same metal and no shadow, so it looks engraved.
    c.Glyph(s, Font::SansBold, number, cx, side * 0.62f, side * 0.34f, side * 0.3f, Shade(Hex(metal), 0.35f), false);
  };
}

// Effects of the dungeon: a glowing orb, an arrow, a slash.
Drawer Orb(uint32_t colour, const char* glyph = nullptr) {
  return [=](Canvas& c, Studio& s) {
    const float side = Side(c), cx = MidX(c), cy = MidY(c);
    // The halo's alpha reaches 0 exactly at the circle's edge, so no rim shows. The bright core
    // and the optional glyph lie over it.
    c.Fill(Circle(cx, cy, side * 0.48f), Radial(Hex(colour, 0.75f), Hex(colour, 0.0f), cx, cy, side * 0.48f));
    c.Fill(Circle(cx, cy, side * 0.22f), Radial(Hex(0xffffff), Hex(colour), cx, cy, side * 0.22f));
    if (glyph) c.Glyph(s, Font::Emoji, glyph, cx, cy, side * 0.4f, side * 0.4f, {1, 1, 1, 1}, false);
  };
}

Drawer Arrow(uint32_t shaft, uint32_t head) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c);
    const auto P = [s](float x, float y) { return Point{x * s, y * s}; };
    // Shaft first, then the head over its upper right end and the two feathers at the lower left.
    c.Fill(Segment(P(0.15f, 0.85f), P(0.75f, 0.25f), s * 0.03f), Hex(shaft));
    c.Fill(Polygon({P(0.88f, 0.12f), P(0.66f, 0.22f), P(0.78f, 0.34f)}), Hex(head));
    c.Fill(Polygon({P(0.12f, 0.88f), P(0.1f, 0.72f), P(0.22f, 0.78f)}), Hex(0xe8e0d0));
    c.Fill(Polygon({P(0.12f, 0.88f), P(0.28f, 0.9f), P(0.22f, 0.78f)}), Hex(0xc8c0b0));
  };
}

Drawer Slash(uint32_t colour) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c);
    // Two circles of equal size, the second shifted down and to the left, leave a crescent that
    // opens towards the lower left.
    const Shape crescent = Subtract(Circle(s * 0.42f, s * 0.58f, s * 0.42f), Circle(s * 0.3f, s * 0.7f, s * 0.42f));
    // Alpha falls with the distance from the lower left corner, counted as x + (s - y): 1 up to
    // 0.32 * s, then down to the floor of 0.2 at 1.6 * s.
    c.Fill(crescent, [=](float x, float y) { return Hex(colour, std::clamp(1.2f - (x + (s - y)) / (1.6f * s), 0.2f, 1.0f)); });
  };
}

Drawer Rings(uint32_t colour) {
  return [=](Canvas& c, Studio&) {
    const float s = Side(c);
    // Radii of 0.14, 0.28 and 0.42 of the side with alphas of 0.75, 0.5 and 0.25, so the rings
    // fade outwards.
    for (int i = 1; i <= 3; ++i)
      c.Stroke(Circle(MidX(c), MidY(c), s * 0.14f * static_cast<float>(i)), s * 0.035f, Hex(colour, 1.0f - 0.25f * static_cast<float>(i)));
  };
}

// Stone surfaces of the level: flagstones, bricks, the vault.
Drawer Stones(uint32_t colour, int columns, int rows, bool offset) {
  return [=](Canvas& c, Studio&) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    const float cw = w / static_cast<float>(columns), ch = h / static_cast<float>(rows);
    // The dark ground that stays visible between the stones as joints.
    c.Fill([](float, float) { return -1.0f; }, Hex(0x1c1a18));
    for (int r = 0; r < rows; ++r)
      for (int k = -1; k < columns; ++k) {
        // Every second row moves right by half a stone. Column -1 fills the gap this opens at the
        // left; in the other rows it lies outside the picture.
        const float shift = offset && r % 2 ? cw / 2 : 0;
        const float x = (static_cast<float>(k) + 0.5f) * cw + shift, y = (static_cast<float>(r) + 0.5f) * ch;
        // A fixed pattern instead of random tones, so the picture comes out the same every time.
        // Row 1, column 2 gives 13 % 5 = 3 and a tone of 0.95.
        const float tone = 0.8f + 0.1f * static_cast<float>((r * 7 + k * 3) % 5) / 2.0f;
        // Each stone stops 3 pixels short of its cell on all sides, which makes the joints 6
        // pixels wide. The cells must be larger than that.
        const Shape stone = RoundBox(x, y, cw / 2 - 3, ch / 2 - 3, std::min(cw, ch) * 0.12f);
        c.Fill(stone, Vertical(Shade(Hex(colour), tone * 1.15f), Shade(Hex(colour), tone * 0.8f), y - ch / 2, y + ch / 2));
      }
  };
}

// A region's map: parchment land, a river, hills and the region's landmarks.
struct RegionLook {
  // The colours of the ground and of the hills; the landmark is drawn twice on the map, the second
  // motif once.
  uint32_t land, hills;
  const char* landmark;
  const char* second;
};
// RegionMap gets row n - 1 for the picture of region n, so the order of the rows is the numbering
// of the regions.
constexpr RegionLook kRegions[] = {
    {0xb8c878, 0x7a9a4a, "\U0001F33E", "\U0001F3E1"},  // meadows: wheat, farms
    {0x8aa86a, 0x3a6a3a, "\U0001F332", "\U0001F333"},  // forest
    {0xb0a890, 0x7a7068, "\u26F0", "\U0001F3D4"},      // mountains
    {0x8a9a7a, 0x4a6a4a, "\U0001F438", "\U0001F344"},  // swamp
    {0xe0c890, 0xc09a5a, "\U0001F335", "\U0001F42B"},  // desert
    {0xe8eef4, 0xa8b8c8, "\u2744", "\U0001F3D4"},      // snow
};

// The look is copied into the closure, so the drawer does not depend on the reference it was
// given.
Drawer RegionMap(const RegionLook& r) {
  return [r](Canvas& c, Studio& s) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill([](float, float) { return -1.0f; }, Vertical(Shade(Hex(r.land), 1.15f), Shade(Hex(r.land), 0.85f), 0, h));
    for (int i = 0; i < 5; ++i) {
      // Multiplying by 3 modulo 5 visits the heights in the order 0, 3, 1, 4, 2, which scatters
      // the hills instead of lining them up along a slope.
      const float x = w * (0.15f + 0.18f * static_cast<float>(i)), y = h * (0.2f + 0.15f * static_cast<float>((i * 3) % 5));
      c.Fill(Ellipse(x, y, w * 0.14f, h * 0.06f), Hex(r.hills, 0.55f));
    }
    // Three stretches, each starting where the one before ends and a little wider than it.
    Shape river = Segment({w * 0.1f, 0}, {w * 0.35f, h * 0.35f}, w * 0.025f);
    river = Union(river, Segment({w * 0.35f, h * 0.35f}, {w * 0.6f, h * 0.6f}, w * 0.03f));
    river = Union(river, Segment({w * 0.6f, h * 0.6f}, {w * 0.55f, h}, w * 0.035f));
    // The river is one union because its colour is translucent: filled one by one, the stretches
    // would show darker spots where they overlap.
    c.Fill(river, Hex(0x4a7ab8, 0.85f));
    const float g = w * 0.16f;
    c.Glyph(s, Font::Emoji, r.landmark, w * 0.75f, h * 0.25f, g, g);
    c.Glyph(s, Font::Emoji, r.second, w * 0.2f, h * 0.75f, g, g);
    c.Glyph(s, Font::Emoji, r.landmark, w * 0.8f, h * 0.8f, g * 0.8f, g * 0.8f);
    // An 8 pixel line centred 6 pixels from the border covers the strip from 2 to 10 pixels,
    // whatever the size of the map.
    c.Stroke(RoundBox(w / 2, h / 2, w / 2 - 6, h / 2 - 6, 10), 8, Hex(0x6a4a24));
  };
}

// ---- avatar and emblem parts: drawn on one square, layered by the portrait ----

constexpr int kPart = 256;

// Like the parts that follow, it uses fixed coordinates on the 256 pixel square, so that parts
// drawn separately fit on each other. Moving the head at 128, 124 means moving the others too.
Drawer Face(float rx, float ry) {
  return [=](Canvas& c, Studio&) {
    // Near white: the portrait tints it with the skin colour.
    c.Fill(Ellipse(128, 124, rx, ry), Radial(Hex(0xffffff), Hex(0xd8d0cc), 110, 100, ry * 1.4f));
  };
}

Drawer Ears(float r) {
  return [=](Canvas& c, Studio&) {
    // The ears are centred 74 pixels from the middle. The two heads are 70 and 78 wide to a side,
    // so either one meets the ears.
    for (float x : {128 - 74.0f, 128 + 74.0f}) {
      c.Fill(Ellipse(x, 128, r * 0.6f, r), Hex(0xf0e8e4));
      c.Fill(Ellipse(x, 128, r * 0.3f, r * 0.6f), Hex(0xc8bcb8));
    }
  };
}

Drawer Eyes(uint32_t iris) {
  return [=](Canvas& c, Studio&) {
    // The eyes lie 28 pixels to either side of the middle, at 100 and 156; Glasses centres its
    // lenses on the same points.
    for (float x : {128 - 28.0f, 128 + 28.0f}) {
      c.Fill(Ellipse(x, 114, 15, 10), Hex(0xffffff));
      c.Fill(Circle(x, 114, 8), Hex(iris));
      c.Fill(Circle(x, 114, 4), Hex(0x101010));
      // The glint sits up and to the right in both eyes, not mirrored, as from a single light.
      c.Fill(Circle(x + 3, 111, 2), Hex(0xffffff));
      c.Stroke(Ellipse(x, 114, 15, 10), 2, Hex(0x3a2a20));
    }
  };
}

// The thickness is half the height of a stroke, since Segment takes a half width. The inner ends
// lie 4 pixels higher than the outer ones.
Drawer Brows(float thickness) {
  return [=](Canvas& c, Studio&) {
    c.Fill(Segment({86, 96}, {114, 92}, thickness), Hex(0x3a2818));
    c.Fill(Segment({142, 92}, {170, 96}, thickness), Hex(0x3a2818));
  };
}

Drawer Nose(bool broad) {
  return [=](Canvas& c, Studio&) {
    // The narrow nose joins its two strokes in a union, so the translucent colour is not doubled
    // at their common point.
    if (broad)
      c.Fill(Ellipse(128, 144, 13, 8), Hex(0x8a5a40, 0.35f));
    else
      c.Fill(Union(Segment({130, 118}, {134, 142}, 2.5f), Segment({134, 142}, {124, 146}, 2.5f)), Hex(0x8a5a40, 0.55f));
  };
}

Drawer Mouth(bool open) {
  return [=](Canvas& c, Studio&) {
    if (open) {
      // 166 - y is negative below 166, so only the lower half of the ellipse remains: an open
      // mouth, with a smaller white half for the teeth.
      c.Fill(Intersect(Ellipse(128, 166, 22, 14), [](float, float y) { return 166 - y; }), Hex(0xc85a5a));
      c.Fill(Intersect(Ellipse(128, 166, 18, 8), [](float, float y) { return 166 - y; }), Hex(0xffffff));
    } else {
      // Taking away an ellipse that lies 6 pixels higher leaves a thin crescent with its ends up,
      // a smile.
      c.Fill(Subtract(Ellipse(128, 164, 20, 9), Ellipse(128, 158, 22, 8)), Hex(0xd07070));
    }
  };
}

Drawer Chin(bool beard) {
  return [=](Canvas& c, Studio&) {
    // The beard is the lower half of an ellipse with a hole around 128, 168, which keeps it clear
    // of the lips that Mouth draws there. Without a beard a faint shadow marks the chin.
    if (beard)
      c.Fill(Subtract(Intersect(Ellipse(128, 150, 72, 68), [](float, float y) { return 150 - y; }), Ellipse(128, 168, 24, 12)),
             Hex(0x5a3820));
    else
      c.Fill(Ellipse(128, 196, 16, 6), Hex(0x8a5a40, 0.25f));
  };
}

Drawer Collar(uint32_t cloth, uint32_t trim) {
  return [=](Canvas& c, Studio&) {
    // The ellipse is centred below the picture and cut at 206, so the shoulders run off the lower
    // border.
    const Shape shoulders = Intersect(Ellipse(128, 270, 120, 70), [](float, float y) { return 206 - y; });
    c.Fill(shoulders, Vertical(Shade(Hex(cloth), 1.2f), Shade(Hex(cloth), 0.7f), 200, 256));
    // The skin at the neck; the two trim lines after it follow the edges of this triangle down to
    // its tip.
    c.Fill(Polygon({{104, 204}, {152, 204}, {128, 240}}), Hex(0xf0e0d0));
    c.Fill(Union(Segment({104, 206}, {128, 240}, 4), Segment({152, 206}, {128, 240}, 4)), Hex(trim));
  };
}

Drawer Hair(uint32_t colour, bool longHair, bool fringe) {
  return [=](Canvas& c, Studio&) {
    // The cap is a large ellipse without the face's opening and without anything below 130, where
    // the closure 130 - y counts as inside.
    Shape hair = Subtract(Ellipse(128, 110, 84, 84), Union(Ellipse(128, 150, 70, 78), [](float, float y) { return 130 - y; }));
    // The side locks are joined after that cut, so they may hang below it: they reach from 94 to
    // 206.
    if (longHair) hair = Union(hair, Union(RoundBox(56, 150, 14, 56, 12), RoundBox(200, 150, 14, 56, 12)));
    // The fringe covers the upper part of the opening. Clipping it to the hair's outer ellipse
    // keeps it from bulging over the head.
    if (fringe) hair = Union(hair, Intersect(Ellipse(118, 62, 62, 34), Ellipse(128, 110, 84, 84)));
    c.Fill(hair, Vertical(Shade(Hex(colour), 1.3f), Shade(Hex(colour), 0.75f), 26, 200));
  };
}

Drawer Glasses() {
  return [](Canvas& c, Studio&) {
    for (float x : {100.0f, 156.0f}) {
      c.Fill(Circle(x, 114, 19), Hex(0xa0d0ff, 0.25f));
      c.Stroke(Circle(x, 114, 19), 4, Hex(0x2a2a2a));
    }
    // The bridge spans exactly the gap between the lenses: 100 + 19 = 119 and 156 - 19 = 137.
    c.Fill(Segment({119, 112}, {137, 112}, 2), Hex(0x2a2a2a));
  };
}

Drawer Headband() {
  return [](Canvas& c, Studio&) {
    // A strip cut from an ellipse of nearly the head's size, so its ends follow the sides of the
    // forehead.
    c.Fill(Intersect(Ellipse(128, 124, 72, 88), RoundBox(128, 66, 80, 8, 0)), Hex(0xb03030));
    c.Fill(Polygon({{128, 54}, {138, 66}, {128, 78}, {118, 66}}), Hex(0x40c0e0));
  };
}

Drawer Wrinkles(bool cheeks) {
  return [=](Canvas& c, Studio&) {
    // The alpha is low, so the skin underneath shines through the lines.
    const Rgba line = Hex(0x5a3a28, 0.35f);
    if (cheeks) {
      c.Fill(Segment({92, 150}, {100, 170}, 1.8f), line);
      c.Fill(Segment({164, 150}, {156, 170}, 1.8f), line);
    } else {
      for (float y : {70.0f, 80.0f}) c.Fill(Segment({104, y}, {152, y}, 1.6f), line);
    }
  };
}

Drawer Tattoo(bool stripes) {
  return [=](Canvas& c, Studio&) {
    if (stripes) {
      // Two slanted strokes on one cheek; the other variant is a diamond on the opposite one.
      for (float y : {132.0f, 142.0f}) c.Fill(Segment({78, y}, {100, y - 4}, 3), Hex(0xb02020, 0.8f));
    } else {
      c.Fill(Polygon({{168, 126}, {176, 138}, {168, 150}, {160, 138}}), Hex(0x2a50b0, 0.8f));
    }
  };
}

// Emblem parts are white: the emblem tints each layer.
Shape ShieldShape(char kind, float inset) {
  const float i = inset;
  switch (kind) {
    case 'b':  // round
      return Circle(128, 128, 112 - i);
    case 'k':  // kite
      // The lower tip moves by 1.4 times the inset, because a sharp corner needs a larger step for
      // the same thickness along the sloping edges.
      return Polygon({{128, 12 + i}, {224 - i, 70}, {128, 246 - i * 1.4f}, {32 + i, 70}});
    case 'c':  // notched top
      // The notches are cut out, so they grow with the inset to keep a border along them as well.
      return Subtract(Polygon({{24 + i, 20 + i}, {232 - i, 20 + i}, {232 - i, 120}, {128, 246 - i * 1.4f}, {24 + i, 120}}),
                      Union(Circle(88, 20, 16 + i * 0.5f), Circle(168, 20, 16 + i * 0.5f)));
    default:  // heater
      // The lower part of an ellipse joined to a slab. Without an inset the slab covers 18 to 98
      // and the ellipse's part starts at 90, so they overlap and leave no gap.
      return Union(Intersect(Ellipse(128, 96, 104 - i, 150 - i), RoundBox(128, 170, 104 - i, 80, 0)),
                   RoundBox(128, 58, 104 - i, 40 - i * 0.3f, 6));
  }
}

Drawer ShieldBorder(char kind) {
  return [=](Canvas& c, Studio&) {
    // The border reaches 20 pixels inwards while ShieldInside starts at 18, so the two layers
    // overlap by 2 and no seam shows between them.
    c.Fill(Subtract(ShieldShape(kind, 0), ShieldShape(kind, 20)), Radial(Hex(0xffffff), Hex(0xcfcfcf), 100, 70, 200));
    c.Stroke(ShieldShape(kind, 1), 2, Hex(0x000000, 0.4f));
  };
}

Drawer ShieldInside(char kind) {
  // The gradient runs from white to a light grey, so a tint keeps a little depth.
  return [=](Canvas& c, Studio&) { c.Fill(ShieldShape(kind, 18), Radial(Hex(0xffffff), Hex(0xd8d8d8), 100, 80, 200)); };
}

Drawer Symbol(const char* glyph) {
  // Drawn from the plain text font in white ink, since a colour emoji would not take a tint
  // cleanly. It sits 4 pixels above the middle.
  return [=](Canvas& c, Studio& s) { c.Glyph(s, Font::Sans, glyph, 128, 124, 120, 120, Hex(0xffffff)); };
}

// ---- the tables ----

// Hero classes by the picture's id: the last digit is the attack (1 melee, 2 ranged, 3 magic).
struct HeroLook {
  int id;
  const char* person;
};
// MakeResources also takes the first three rows as the dungeon's three hero classes, so they have
// to stay in the order melee, ranged, magic.
constexpr HeroLook kHeroes[] = {
    {1, "\U0001F482"},  {2, "\U0001F9DD"},  {3, "\U0001F9D9"},   // guard, elf, mage
    {11, "\U0001F977"}, {12, "\U0001F920"}, {13, "\U0001F9DB"},  // ninja, ranger, vampire
    {31, "\U0001F934"}, {32, "\U0001F9DA"}, {33, "\U0001F9DE"},  // prince, fairy, genie
};
// Indexed by the attack number minus 1.
constexpr const char* kAttackGlyph[] = {"\u2694", "\U0001F3F9", "\U0001F52E"};  // swords, bow, crystal ball

Drawer Scene(const char* glyph, uint32_t sky, uint32_t ground);

// Builds the table without painting anything: each row only stores its closure. The order of the
// rows is the order in which paths are listed and files are written, and a lookup takes the first
// row with the path.
std::vector<Entry> MakeResources() {
  std::vector<Entry> e;
  // Takes the path and the drawer by value and moves them into the row.
  const auto add = [&e](std::string path, int w, int h, Drawer d) { e.push_back({std::move(path), w, h, std::move(d)}); };
  // Backgrounds: the quality tiles and the guild hall.
  const uint32_t quality[] = {0x7a8090, 0x3f9a4a, 0x3a6fc4, 0x8a4cc2, 0xd9822b};
  for (int q = 0; q < 5; ++q) add("bg" + std::to_string(q), 256, 256, Quality(quality[q]));
  add("gbg", 1080, 1920, Backdrop(0x4a2a1c, 0x140a06, 0xe0a040));
  add("symbol/question", 128, 128, Question());
  // Alpha 0 leaves the canvas untouched, so this file is fully clear.
  add("misc/transparent", 8, 8, Plain(0x000000, 0.0f));
  add("misc/white", 8, 8, Plain(0xffffff, 1.0f));
  add("misc/black", 8, 8, Plain(0x000000, 1.0f));
  add("misc/plus", 128, 128, PlusSign(0x3aa04a));
  add("misc/check", 128, 128, CheckMark());
  add("misc/minus", 128, 128, MinusSign(0xb0503a));
  add("misc/close", 128, 128, CloseSign());
  add("misc/arrow_left", 128, 128, ArrowSign(false, 0x3a6fc4));
  add("misc/arrow_right", 128, 128, ArrowSign(true, 0x3a6fc4));
  add("misc/help", 128, 128, Lettered("?", Back::Disc, 0x2a6ab0, 0xffffff));
  add("misc/set", 128, 128, OnDisc("\U0001F9E9", 0x008282));  // the item card's way to the item's set
  // The pointer marker that the tutorial and the dungeon tint and shrink: white rings.
  add("misc/crosshair", 128, 128, Rings(0xffffff));
  // The banner across a main menu button that the player's level still locks.
  add("misc/lock", 240, 60, Draw({.glyph = "\U0001F512", .back = Back::Tile, .colour = 0x4a4038}));
  // The shorter side counts, so the sign gets a box of 46 pixels in the middle of the 240 pixel
  // banner.
  add("misc/video", 240, 92, Lettered("\u25B6", Back::Tile, 0x2a5a9a, 0xffffff));
  add("misc/chat", 128, 128, OnDisc("\U0001F4AC", 0x3a6fc4));
  add("misc/settings", 128, 128, OnDisc("\u2699", 0x505a6a));
  add("misc/backpack", 128, 128, OnDisc("\U0001F392", 0x8a5a2b));
  add("misc/exit", 128, 128, OnDisc("\U0001F6AA", 0x8a3030));
  // The files count from 1, the rows of kRegions from 0; the same shift by one recurs in the
  // numbered series below.
  for (int n = 1; n <= 6; ++n) add("region/region" + std::to_string(n), 500, 600, RegionMap(kRegions[n - 1]));
  add("misc/badge_ring", 64, 64, BadgeRing());
  add("misc/badge_dot", 64, 64, BadgeDot());
  add("misc/guide", 128, 128, OnDisc("\U0001F4A1", 0x3a8a40));
  add("misc/qv", 128, 128, Lettered("V", Back::Tile, 0x2a4c8a, 0xf2cc5a, Font::SerifBold));
  for (int a = 1; a <= 3; ++a) add("misc/attack" + std::to_string(a), 128, 128, OnDisc(kAttackGlyph[a - 1], 0x8a3030));
  // Status and effect badges: a glyph on a coloured disc.
  const struct {
    const char* path;
    int size;
    const char* glyph;
    uint32_t colour;
  } discs[] = {
      {"misc/armor", 128, "\U0001F6E1", 0x3a5a8a},
      {"misc/damage", 128, "\U0001F4A5", 0x8a3030},
      {"misc/duels", 128, "\U0001F93A", 0x6a3a8a},
      {"misc/exp", 128, "\u2B50", 0x2a6ab0},
      {"misc/skill1", 128, "\U0001F4AA", 0xb04030},
      {"misc/skill3", 128, "\U0001F340", 0x3a8a40},
      {"misc/effect_evade", 96, "\U0001F4A8", 0x4a7aa0},
      {"misc/effect_prevent_skills", 96, "\U0001F6AB", 0x505050},
      {"misc/focus_buff", 96, "\U0001F3AF", 0x3a8a40},
      {"misc/focus_target", 96, "\U0001F3AF", 0xa03030},
      {"misc/redirect_buff", 96, "\U0001F504", 0x3a8a40},
      {"misc/redirect_target", 96, "\U0001F504", 0xa03030},
  };
  // The size serves as width and height. The closures keep the glyph pointers, which stay valid
  // after this local array is gone because they point to literals.
  for (const auto& disc : discs) add(disc.path, disc.size, disc.size, OnDisc(disc.glyph, disc.colour));
  add("misc/gender_female", 96, 96, Lettered("\u2640", Back::Disc, 0xd05a9a, 0xffffff));
  add("misc/gender_male", 96, 96, Lettered("\u2642", Back::Disc, 0x3a70c8, 0xffffff));
  const char* numerals[] = {"I", "II", "III", "IV"};
  for (int n = 1; n <= 4; ++n) add("misc/roman" + std::to_string(n), 96, 96, Roman(numerals[n - 1]));
  const uint32_t presents[] = {0x3a8a40, 0x3a6fc4, 0x8a4cc2, 0xd9a02b};
  for (int n = 1; n <= 4; ++n) add("misc/present" + std::to_string(n), 128, 128, OnDisc("\U0001F381", presents[n - 1]));
  const uint32_t bags[] = {0xa0683a, 0x9aa4ae, 0xd9b040};
  for (int n = 1; n <= 3; ++n) add("misc/bag" + std::to_string(n), 128, 128, OnDisc("\U0001F4B0", bags[n - 1]));
  for (int n = 1; n <= 6; ++n) add("misc/raradoved/dice" + std::to_string(n), 128, 128, Die(n));
  // Gold of its own: the game tints a coin white.
  add("misc/raradoved/coin", 128, 128, Emoji("\U0001FA99"));
  // The menu.
  add("menu/adventure", 192, 192, Emoji("\U0001F3F0"));
  add("menu/competition", 192, 192, Emoji("\U0001F3C6"));
  add("menu/craftsman", 192, 192, Emoji("\U0001F528"));
  add("menu/guildbank", 192, 192, Emoji("\U0001F3E6"));
  add("menu/guildexchange", 192, 192, Emoji("\U0001F91D"));
  add("menu/guildraids", 192, 192, Emoji("\U0001F409"));
  add("menu/guildshop", 192, 192, Emoji("\U0001F6D2"));
  add("menu/home", 192, 192, Emoji("\U0001F3E0"));
  add("menu/storage", 192, 192, Emoji("\U0001F4E6"));
  add("menu/wiki", 192, 192, Emoji("\U0001F4D6"));
  add("menu/story", 192, 192, Emoji("\U0001F4DC"));
  add("menu/news", 192, 192, Emoji("\U0001F4F0"));
  add("menu/settings", 192, 192, Emoji("\u2699"));
  add("menu/mail", 192, 192, Emoji("\U0001F4EC"));
  add("menu/events", 192, 192, Emoji("\U0001F389"));
  add("menu/tavern", 192, 192, Emoji("\U0001F37A"));
  add("menu/calendar", 192, 192, Emoji("\U0001F4C5"));
  add("menu/duels", 192, 192, Emoji("\U0001F93A"));
  add("menu/members", 192, 192, Emoji("\U0001F465"));
  add("menu/buffs", 192, 192, Emoji("\u2728"));
  add("menu/heroes", 192, 192, Emoji("\u2694"));
  add("menu/chests", 192, 192, Chest(0xe3b23c));
  add("menu/mission", 192, 192, Emoji("\U0001F5FA"));
  add("menu/tasks", 192, 192, Emoji("\U0001F4CB"));
  add("menu/trading", 192, 192, Emoji("\u2696"));
  add("menu/ticket_craftsman", 192, 192, Emoji("\U0001F3AB", "\U0001F528"));
  add("menu/ticket_mission", 192, 192, Emoji("\U0001F3AB", "\U0001F5FA"));
  // Chests, craftsmen, heroes, mounts, duel ranks.
  add("chests/chest_copper", 256, 256, Chest(0xb87333));
  add("chests/chest_silver", 256, 256, Chest(0xb8c0c8));
  add("chests/chest_golden", 256, 256, Chest(0xe3b23c));
  add("chests/chest_platinum", 256, 256, Chest(0xd8eef4, 0x4a4a6a));
  const std::pair<const char*, const char*> craftsmen[] = {
      {"\U0001F9D4", "\U0001F5E1"}, {"\U0001F477", "\U0001F6E1"}, {"\U0001F469", "\U0001F9F5"},  // weapons, armour, cloth
      {"\U0001F474", "\U0001F48D"}, {"\U0001F9D3", "\u2697"},     {"\U0001F920", "\U0001F434"},  // jewels, potions, mounts
  };
  for (int n = 1; n <= 6; ++n)
    add("craftsman/craftsman" + std::to_string(n), 256, 256, Emoji(craftsmen[n - 1].first, craftsmen[n - 1].second));
  for (const HeroLook& hero : kHeroes) {
    // The last digit picks the attack: hero 32 gives 2 - 1 = 1, the bow. An id ending in 0 would
    // index before the array.
    const char* attack = kAttackGlyph[(hero.id % 10) - 1];
    add("hero/hero" + std::to_string(hero.id), 384, 384, Emoji(hero.person, attack));
    // The icon repeats the drawing at half the size instead of scaling the large picture, so its
    // edges stay sharp.
    add("hero/hero" + std::to_string(hero.id) + "_icon", 192, 192, Emoji(hero.person, attack));
  }
  add("hero/dwarf", 384, 384, Emoji("\U0001F9D4", "\u26CF"));
  add("hero/dwarf_icon", 192, 192, Emoji("\U0001F9D4", "\u26CF"));
  const char* mounts[] = {"\U0001F434", "\U0001F40E", "\U0001F98C", "\U0001F42B", "\U0001F984"};
  for (int n = 1; n <= 5; ++n) add("mounts/mount" + std::to_string(n), 192, 192, Emoji(mounts[n - 1]));
  // Twelve ranks, which Medal spreads over its four metals by threes.
  for (int rank = 1; rank <= 12; ++rank) add("duel/rank" + std::to_string(rank), 128, 128, Medal(rank));
  // The dungeon's debuffs.
  add("skill/adventure5001", 96, 96, OnDisc("\u2744", 0x3a7ab0));
  add("skill/adventure5002", 96, 96, OnDisc("\U0001F525", 0xa04020));
  add("skill/adventure5003", 96, 96, OnDisc("\u2620", 0x3a8a30));
  // The sample world's hero skills, by the icon name their definitions carry.
  const struct {
    const char* name;
    const char* glyph;
    uint32_t colour;
  } skills[] = {{"shield_wall", "\U0001F6E1", 0x5a6a8a},   {"strike", "\u2694", 0xa04030},
                {"whirlwind", "\U0001F300", 0x3a7ab0},     {"aimed_shot", "\U0001F3AF", 0xb04030},
                {"volley", "\U0001F3F9", 0x6a8a3a},        {"camouflage", "\U0001F33F", 0x3a6a3a},
                {"healing_light", "\u2728", 0xc89a30},     {"lightning", "\u26A1", 0x4a4ab0},
                {"mending", "\U0001FA79", 0x3a8a6a},       {"cleave", "\U0001FA93", 0x8a3a2a},
                {"bulwark", "\U0001F3F0", 0x5a5a6a},       {"piercing_arrow", "\U0001F498", 0x8a3a6a},
                {"poisoned_arrow", "\U0001F40D", 0x4a7a2a}, {"fireball", "\U0001F525", 0xa04020},
                {"ice_bolt", "\u2744", 0x3a7ab0}};
  // The first operand is made a std::string because two character pointers cannot be added.
  for (const auto& k : skills) add(std::string("skill/") + k.name, 96, 96, OnDisc(k.glyph, k.colour));
  add("ios/icon_1024_1024", 1024, 1024, Draw({.glyph = "\U0001F3F0", .back = Back::Tile, .colour = 0x2a4c8a}));
  // The dungeon's pieces, by the name of their template: enemies, the hero's classes, loot, exit,
  // attack effects and the level's surfaces.
  const std::string d = "dungeon/picture/";
  add(d + "Rat", 256, 256, Emoji("\U0001F400"));
  add(d + "Bat", 256, 256, Emoji("\U0001F987"));
  add(d + "Spider", 256, 256, Emoji("\U0001F577"));
  add(d + "Skeleton", 256, 256, Emoji("\U0001F480"));
  add(d + "Centaur", 256, 256, Emoji("\U0001F40E", "\U0001F3F9"));
  add(d + "Demon", 256, 256, Emoji("\U0001F47F"));
  // Relies on the first three heroes having the ids 1 to 3, so that person and attack belong
  // together.
  for (int a = 1; a <= 3; ++a) add(d + "Hero" + std::to_string(a), 256, 256, Emoji(kHeroes[a - 1].person, kAttackGlyph[a - 1]));
  add(d + "Chest", 256, 256, Chest(0x7d8590));
  add(d + "Barrel", 256, 256, Barrel());
  // A drawer of its own: a glow that fades to nothing at its edge, with the door over it. Its
  // numbers are pixels and fit only the size of 256 given here.
  add(d + "Exit", 256, 256, [](Canvas& c, Studio& s) {
    c.Fill(Circle(128, 128, 124), Radial(Hex(0xffe080, 0.8f), Hex(0xffe080, 0.0f), 128, 128, 124));
    c.Glyph(s, Font::Emoji, "\U0001F6AA", 128, 128, 190, 190);
  });
  add(d + "WallTorch", 256, 256, Emoji("\U0001F525"));
  add(d + "AttackMelee", 256, 256, Slash(0xffffff));
  add(d + "AttackMeleeAmbush", 256, 256, Slash(0xc02020));
  add(d + "AttackMeleeHeal", 256, 256, Orb(0x40d060, "\U0001F49A"));
  add(d + "AttackRanged", 256, 256, Arrow(0x8a5a2b, 0x9aa4ae));
  add(d + "AttackPoisonedArrow", 256, 256, Arrow(0x3a6a2a, 0x60e040));
  add(d + "AttackCentaur", 256, 256, Arrow(0x5a3a1a, 0xd0d0d0));
  add(d + "AttackMagic", 256, 256, Orb(0xa050ff, "\u2728"));
  add(d + "AttackIceBolt", 256, 256, Orb(0x60c8ff, "\u2744"));
  add(d + "AttackDemonDispel", 256, 256, Orb(0xff4020, "\U0001F525"));
  add(d + "AttackBat", 256, 256, Rings(0xb080ff));
  add(d + "AttackSpider", 256, 256, Emoji("\U0001F578"));
  add(d + "AttackSkeleton", 256, 256, Emoji("\U0001F9B4"));
  add(d + "AttackSkeleton2", 256, 256, Orb(0x90a070, "\U0001F480"));
  // The last argument shifts every second row: off for the square flagstones, on for the bricks of
  // the wall.
  add(d + "Floor", 256, 256, Stones(0x6a6660, 4, 4, false));
  add(d + "Wall", 256, 256, Stones(0x7a6a5a, 4, 8, true));
  add(d + "Ceil", 256, 256, Stones(0x3a3a40, 3, 3, false));
  // The top bar: the level's star and the three amounts.
  add("misc/topbar_level", 128, 128, OnDisc("\u2B50", 0x2a4c8a));
  add("misc/topbar_gold", 96, 96, Emoji("\U0001FA99"));
  add("misc/topbar_cash", 96, 96, Emoji("\U0001F48E"));
  add("misc/topbar_coin", 96, 96, OnDisc("\U0001F6E1", 0x6a3a8a));
  // Holdings and prices the screens name by a picture of their own: the tavern's tokens, the
  // tickets, the healing points, the dungeon's potion, and the move stick's ring and knob.
  add("misc/token", 96, 96, OnDisc("\U0001F37A", 0x8a5a2b));
  add("misc/ticket", 96, 96, Emoji("\U0001F39F"));
  add("misc/healing", 96, 96, OnDisc("\u2764", 0x3a8a40));
  add("misc/potion", 128, 128, Emoji("\U0001F9EA", "\u2764"));
  add("misc/joystick", 200, 200, Stick());
  return e;
}

// Built on the first call and never changed afterwards, so the pointers FindResource returns stay
// valid.
const std::vector<Entry>& Resources() {
  static const std::vector<Entry> table = MakeResources();
  return table;
}

// Compares whole paths, without the extension, and returns null when there is none.
const Entry* FindResource(std::string_view path) {
  for (const Entry& entry : Resources())
    if (entry.path == path) return &entry;
  return nullptr;
}

// Bundle icons by a word in their name ("sword1", "potion_hero"): the first row that matches.
struct Word {
  const char* word;
  Drawer draw;
};

// The empty equipment slots by their number (weapon, shield, head, torso, shoulders, necklace,
// ring, hands, legs, feet): the kind's outline, which the client tints as a placeholder.
constexpr const char* kSlotNames[] = {"slot0", "slot1", "slot2", "slot3", "slot4", "slot5", "slot6", "slot7", "slot8", "slot9"};
constexpr const char* kSlotGlyphs[] = {"\U0001F5E1", "\U0001F6E1", "\u26D1", "\U0001F9BA", "\U0001F9E3",
                                       "\U0001F4FF", "\U0001F48D", "\U0001F9E4", "\U0001F456", "\U0001F97E"};

// The order of the rows matters, since the first match wins: the numbered slots, then the longer
// names, then the plain words. key_golden, for instance, contains gold and must come before that
// row.
std::vector<Word> ItemWords() {
  std::vector<Word> words;
  // The names come from a constant array because Word keeps only a pointer; a name put together
  // here would be gone after the loop.
  for (int n = 0; n <= 9; ++n) words.push_back({kSlotNames[n], Draw({.glyph = kSlotGlyphs[n], .scale = 0.7f})});
  std::vector<Word> named = {
      {"key_copper", Key(0xb87333)}, {"key_silver", Key(0xb8c0c8)}, {"key_golden", Key(0xe3b23c)}, {"key_platinum", Key(0xd8eef4)},
      {"shard1", Shard(0x40c060)},   {"shard2", Shard(0x4080e0)},   {"shard3", Shard(0xa050e0)},   {"shard4", Shard(0xf09030)},
      {"potion_artisan", Emoji("\U0001F9EA", "\U0001F528")}, {"potion_hero", Emoji("\U0001F9EA", "\u2694")},
      // The tickets by what they pay for, ahead of the plain one that each of their names holds.
      {"ticket_skill", Emoji("\U0001F39F", "\U0001F4D6")}, {"ticket_reset", Emoji("\U0001F39F", "\U0001F504")},
      {"ticket_craftsman", Emoji("\U0001F39F", "\U0001F528")}, {"ticket_mission", Emoji("\U0001F39F", "\U0001F5FA")},
      {"ticket_duel", Emoji("\U0001F39F", "\U0001F93A")}, {"ticket_upgrade", Emoji("\U0001F39F", "\u2B06")},
      {"ticket_adventure", Emoji("\U0001F39F", "\U0001F56F")}, {"ticket_portrait", Emoji("\U0001F39F", "\U0001F5BC")},
      {"ticket_tavern", Emoji("\U0001F39F", "\U0001F37A")}, {"ticket_exchange", Emoji("\U0001F39F", "\u2696")},
      {"stone_mercenary", Emoji("\U0001FAA8", "\u2694")},
      {"fur", Emoji("\U0001F43E")}, {"wool", Emoji("\U0001F9F6")},
      {"gold", Emoji("\U0001FA99")},  {"cash", Emoji("\U0001F48E")},  {"ticket", Emoji("\U0001F39F")},
      {"ore", Emoji("\U0001FAA8")},   {"wood", Emoji("\U0001FAB5")},  {"sword", Emoji("\U0001F5E1")},
      {"shield", Emoji("\U0001F6E1")}, {"potion", Emoji("\U0001F9EA")}, {"healing", Emoji("\u2764")},
      {"axe", Emoji("\U0001FA93")},   {"bow", Emoji("\U0001F3F9")},   {"staff", Emoji("\U0001FA84")},
      {"helm", Emoji("\u26D1")},      {"ring", Emoji("\U0001F48D")},  {"amulet", Emoji("\U0001F4FF")},
      {"boots", Emoji("\U0001F97E")}, {"gloves", Emoji("\U0001F9E4")}, {"cloth", Emoji("\U0001F9F5")},
      {"armor", Emoji("\U0001F9BA")}, {"armour", Emoji("\U0001F9BA")}, {"pauldrons", Emoji("\U0001F9BA", "\U0001F6E1")},
      {"breastplate", Emoji("\U0001F9BA", "\u2694")}, {"gauntlets", Emoji("\U0001F9E4", "\U0001F6E1")},
      {"greaves", Emoji("\U0001F9B5", "\U0001F6E1")}, {"hood", Emoji("\U0001F9E5")}, {"mantle", Emoji("\U0001F9E3")},
      {"jerkin", Emoji("\U0001F455")}, {"leggings", Emoji("\U0001F456")}, {"shoes", Emoji("\U0001F45E")},
      {"necklace", Emoji("\U0001F4FF", "\U0001F48E")},
      {"herb", Emoji("\U0001F33F")},
      {"gem", Emoji("\U0001F48E")},   {"scroll", Emoji("\U0001F4DC")}, {"leather", Emoji("\U0001F45C")},
      {"ingot", Emoji("\U0001F9F1", "\U0001F525")}, {"haft", Emoji("\U0001FAB5", "\U0001F528")},
      {"buff_points", Emoji("\u2728")}, {"guild_coin", Emoji("\U0001FA99", "\U0001F6E1")},
      {"none", Emoji("\U0001F4CB")},  // no task: an empty list
  };
  // Appended behind the slots with their order unchanged. Elements of the vector are copied, which
  // copies the closures too.
  words.insert(words.end(), named.begin(), named.end());
  return words;
}

// A mission's or raid's image: a landscape with its motif; its icon: the motif on a disc.
Drawer Scene(const char* glyph, uint32_t sky, uint32_t ground) {
  // Sizes follow the height here, so the motif keeps its proportion on a wide picture.
  return [=](Canvas& c, Studio& s) {
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    c.Fill([](float, float) { return -1.0f; }, Vertical(Shade(Hex(sky), 1.3f), Hex(sky), 0, h * 0.7f));
    // Both hills are centred below the lower border, so only their tops show: the first starts at
    // 0.65 of the height, the second, drawn over it, at 0.7.
    c.Fill(Ellipse(w * 0.3f, h * 1.15f, w * 0.6f, h * 0.5f), Shade(Hex(ground), 0.85f));
    c.Fill(Ellipse(w * 0.8f, h * 1.2f, w * 0.5f, h * 0.5f), Hex(ground));
    c.Glyph(s, Font::Emoji, glyph, w / 2, h * 0.52f, h * 0.7f, h * 0.7f);
  };
}

// The sky colour is used by the landscape only; the ground colour also fills the disc of the small
// icon.
struct Place {
  const char* word;
  const char* glyph;
  uint32_t sky, ground;
};
constexpr Place kPlaces[] = {
    {"mill", "\U0001F33E", 0x7ab8e8, 0x6a9a3a},   {"mine", "\u26CF", 0x8a9ab0, 0x6a5a4a},
    {"forest", "\U0001F332", 0x7ab8e8, 0x3a7a3a}, {"cave", "\U0001F987", 0x4a4a6a, 0x3a3a3a},
    {"castle", "\U0001F3F0", 0x7ab8e8, 0x6a8a4a}, {"swamp", "\U0001F438", 0x8aa08a, 0x4a6a3a},
    {"village", "\U0001F3D8", 0x7ab8e8, 0x7a9a4a}, {"port", "\u2693", 0x7ab8e8, 0x3a6ab0},
    {"troll", "\U0001F479", 0x6a5a7a, 0x4a5a3a},  {"wyrm", "\U0001F409", 0xb05a3a, 0x5a3a2a},
    {"lich", "\U0001F480", 0x3a3a5a, 0x2a2a3a},
};

// The order of the table decides, not the position in the name: troll_cave would give the cave,
// whose row comes first. Returns null when no word fits.
const Place* FindPlace(std::string_view name) {
  for (const Place& place : kPlaces)
    if (name.find(place.word) != std::string_view::npos) return &place;
  return nullptr;
}

// What to paint and at which size. Finding an Icon paints nothing, so IconSize can ask for one
// cheaply.
struct Icon {
  Drawer draw;
  Size size;
};

// The avatar's and emblem's parts: kind by the name's stem, variant by its last digit.
std::optional<Icon> PartIcon(std::string_view name) {
  // Only a final 2 selects the second variant; any other ending, or an empty name, gives the
  // first.
  const bool second = !name.empty() && name.back() == '2';
  const auto has = [&](std::string_view word) { return name.find(word) != std::string_view::npos; };
  const Size square{kPart, kPart};
  // The shield's shape by the last part of the name: "a1" heater, "b1" round, "b2" kite, "c1" notched.
  const std::string_view variant = name.substr(name.rfind('_') == std::string_view::npos ? 0 : name.rfind('_') + 1);
  // guild_border_b2 has the variant b2 and becomes a kite, b1 becomes round. The a that remains
  // has no case in ShieldShape and so gives the heater.
  const char shield = variant == "b2" || name == "emblem02" ? 'k' : variant.starts_with('b') ? 'b' : variant.starts_with('c') ? 'c' : 'a';
  // The tests run from top to bottom and look for words anywhere in the name, so a name that holds
  // two of them takes the earlier one.
  if (has("guild_border_") || has("frame")) return Icon{ShieldBorder(shield), square};
  if (has("guild_inside_") || has("emblem")) return Icon{ShieldInside(shield), square};
  if (has("guild_symbol_")) {
    static constexpr std::pair<char, const char*> kSymbols[] = {{'a', "\u2605"}, {'b', "\u2694"}, {'c', "\u265E"},
                                                                {'d', "\u2693"}, {'e', "\u265B"}, {'f', "\u269C"}};
    // The letter stands before the last digit: guild_symbol_c1 gives c. A letter that is not in
    // the list yields no icon instead of a substitute.
    const char letter = name.size() >= 2 ? name[name.size() - 2] : 'a';
    for (const auto& [l, glyph] : kSymbols)
      if (l == letter) return Icon{Symbol(glyph), square};
    return std::nullopt;
  }
  if (has("user_head") || has("face")) return Icon{second ? Face(78, 82) : Face(70, 88), square};
  if (has("user_ears")) return Icon{Ears(second ? 18 : 14), square};
  if (has("user_eyes") || has("eyes")) return Icon{Eyes(second ? 0x3a80c0 : 0x6a4020), square};
  if (has("user_lashes")) return Icon{Brows(second ? 5 : 3), square};
  if (has("user_nose")) return Icon{Nose(second), square};
  if (has("user_mouth")) return Icon{Mouth(second), square};
  if (has("user_chin")) return Icon{Chin(second), square};
  if (has("user_collar")) return Icon{second ? Collar(0xa02a2a, 0xe0b040) : Collar(0x2a5aa0, 0xd0d0d0), square};
  // Must come before the next test, whose plain word hair is also part of user_hair2.
  if (has("user_hair2")) return Icon{second ? Hair(0xb04a20, true, true) : Hair(0x201a18, false, true), square};
  if (has("user_hair1") || has("hair")) return Icon{second ? Hair(0xe0c060, true, false) : Hair(0x5a3418, false, false), square};
  if (has("user_accessory")) return Icon{second ? Headband() : Glasses(), square};
  if (has("user_wrinkle")) return Icon{Wrinkles(second), square};
  if (has("user_tattoo")) return Icon{Tattoo(second), square};
  if (has("user_background")) return Icon{Quality(second ? 0xc0703a : 0x3a8a9a), square};
  // A name of no known kind; DrawIcon turns this into an empty result.
  return std::nullopt;
}

// Chooses the rule by bundle: avatar and emblem parts by their stem, items by the word list,
// missions and raids by place. Any other bundle, or a name that no rule knows, gives no icon.
std::optional<Icon> FindIcon(std::string_view bundle, std::string_view name) {
  if (bundle == "icon") return PartIcon(name);
  if (bundle == "item") {
    // Kept after the first call, since building the list creates a closure for every word.
    static const std::vector<Word> words = ItemWords();
    for (const Word& word : words)
      if (name.find(word.word) != std::string_view::npos) return Icon{word.draw, {192, 192}};
    return std::nullopt;
  }
  // The sample event's picture, framed square as the event list shows it.
  if (bundle == "event" && name == "harvest") return Icon{OnDisc("\U0001F33E", 0xc08a2a), {256, 256}};
  if (bundle == "mission" || bundle == "raid") {
    const Place* place = FindPlace(name);
    if (!place) return std::nullopt;
    // The suffix chooses the form: the motif on a square disc for lists, otherwise the wide
    // landscape. The place is found either way, because the suffix does not disturb the search for
    // a word.
    if (name.ends_with("_icon")) return Icon{OnDisc(place->glyph, place->ground), {160, 160}};
    return Icon{Scene(place->glyph, place->sky, place->ground), {512, 288}};
  }
  return std::nullopt;
}

// Starts from a clear canvas every time, so no picture depends on another. The result is empty
// when encoding fails.
std::string Render(int width, int height, const Drawer& draw) {
  Canvas canvas(width, height);
  draw(canvas, SharedStudio());
  return canvas.Png();
}

// Item icons the client names itself, beside the definitions: the buffs' and the tasks' pictures.
constexpr const char* kClientItemIcons[] = {"sword1", "shield2", "healing", "potion_artisan", "potion_hero", "ore1",
                                            "fur1", "wool1", "gemstone1", "wood1", "shard1", "ticket_skill",
                                            "none",  // a task row without a task
                                            // the empty equipment slots
                                            "slot0", "slot1", "slot2", "slot3", "slot4", "slot5", "slot6", "slot7",
                                            "slot8", "slot9"};

}  // namespace

// Lists the paths in table order, without the extension; DrawResource and ResourceSize accept them
// as they are.
std::vector<std::string> ResourcePaths() {
  std::vector<std::string> paths;
  for (const Entry& entry : Resources()) paths.push_back(entry.path);
  return paths;
}

// Reads the size from the table without painting. An unknown path gives a default Size.
Size ResourceSize(std::string_view path) {
  const Entry* entry = FindResource(path);
  return entry ? Size{entry->width, entry->height} : Size{};
}

// Paints anew on each call, unlike DrawIcon. An unknown path and a failed encoding both give an
// empty string.
std::string DrawResource(std::string_view path) {
  const Entry* entry = FindResource(path);
  return entry ? Render(entry->width, entry->height, entry->draw) : std::string();
}

// Goes on after a failure, so one bad file does not stop the rest, and returns false if there was
// at least one.
bool WriteResources(const std::filesystem::path& dir) {
  bool ok = true;
  for (const Entry& entry : Resources()) {
    const std::filesystem::path file = dir / (entry.path + ".png");
    std::error_code ec;
    // Paths such as misc/raradoved/dice1 contain folders of their own. The error code is not
    // looked at, because without its folder the file cannot be opened and the check below reports
    // it.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string png = Render(entry.width, entry.height, entry.draw);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << png;
    if (png.empty() || !out) {
      std::fprintf(stderr, "pictures: cannot write %s\n", file.c_str());
      ok = false;
    }
  }
  return ok;
}

// Keeps every result until the process ends, under bundle and name joined by a slash, and returns
// a copy.
std::string DrawIcon(std::string_view bundle, std::string_view name) {
  static std::map<std::string, std::string, std::less<>> cache;
  const std::string key = std::string(bundle) + "/" + std::string(name);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const auto icon = FindIcon(bundle, name);
  std::string png = icon ? Render(icon->size.width, icon->size.height, icon->draw) : std::string();
  // An empty result is stored as well, so an unknown name is not searched for a second time.
  cache.emplace(key, png);
  return png;
}

// Uses the same lookup as DrawIcon, so size and picture agree; nothing is painted.
Size IconSize(std::string_view bundle, std::string_view name) {
  const auto icon = FindIcon(bundle, name);
  return icon ? icon->size : Size{};
}

// Definitions that do not parse give the four bundles without entries, not an empty list. The list
// of missing names is optional and may be null.
std::vector<BundleImages> IconBundles(std::string_view definitions, std::vector<std::string>* missing) {
  platform::JsonDocument doc;
  // The calls at the end address these by index, so their order must match. The names are also
  // what FindIcon selects its rules by.
  std::vector<BundleImages> bundles = {{"icon", {}}, {"item", {}}, {"mission", {}}, {"raid", {}}};
  if (!doc.Parse(definitions)) {
    std::fprintf(stderr, "pictures: the definitions are no JSON: no icons drawn\n");
    return bundles;
  }
  std::set<std::string> seen;
  const auto put = [&](BundleImages& images, std::string_view name) {
    // The name is marked as seen before it is drawn, so a duplicate gives neither a second entry
    // nor a second report. The bundle is part of the mark because a mission and a raid may share a
    // name.
    if (name.empty() || !seen.insert(images.bundle + "/" + std::string(name)).second) return;
    std::string png = DrawIcon(images.bundle, name);
    // Empty when no rule knows the name or when encoding failed; both are reported as bundle/name.
    if (png.empty()) {
      if (missing) missing->push_back(images.bundle + "/" + std::string(name));
      return;
    }
    images.entries.emplace_back(std::string(name) + ".png", std::move(png));
  };
  const auto names = [&](std::string_view table, std::string_view key, BundleImages& images, bool withIcon) {
    for (platform::JsonValue row : doc.Root()[table].EachItem()) {
      // A row without a string under the key is skipped silently and not counted as missing.
      const auto name = row[key].GetString();
      if (!name) continue;
      put(images, *name);
      // Missions and raids need two pictures per name: mill1 asks for mill1 and for mill1_icon.
      if (withIcon) put(images, std::string(*name) + "_icon");
    }
  };
  names("aBaseIcon", "id", bundles[0], false);
  names("aBaseItem", "icon", bundles[1], false);
  // After the definitions, so names they already gave are dropped by the check in put and only the
  // remaining ones are added.
  for (const char* name : kClientItemIcons) put(bundles[1], name);
  names("aBaseMission", "icon", bundles[2], true);
  names("aBaseRaid", "icon", bundles[3], true);
  return bundles;
}

}  // namespace pictures
