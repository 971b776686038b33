#include "platform/space/scene_raster.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr uint32_t kBlack = 0xff000000u;
// Colour channels as 16.16 fixed point from 0 to just under 255.
constexpr float kChannel = 254.99f * 65536;
constexpr float kMargin = 4096;
}  // namespace

ScenePicture ScenePicture::Make(int width, int height, std::vector<uint32_t> argb) {
  ScenePicture picture;
  if (width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height)) return picture;
  picture.levels.push_back({width, height, std::move(argb)});
  while (picture.levels.back().width > 1 || picture.levels.back().height > 1) {
    const Level& big = picture.levels.back();
    Level half{std::max(1, big.width / 2), std::max(1, big.height / 2), {}};
    half.argb.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height));
    for (int y = 0; y < half.height; ++y) {
      for (int x = 0; x < half.width; ++x) {
        uint32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) {
          const int bx = std::min(big.width - 1, 2 * x + (k & 1)), by = std::min(big.height - 1, 2 * y + (k >> 1));
          const uint32_t p = big.argb[static_cast<size_t>(by) * static_cast<size_t>(big.width) + static_cast<size_t>(bx)];
          for (int c = 0; c < 4; ++c) sum[c] += (p >> (8 * c)) & 0xff;
        }
        half.argb[static_cast<size_t>(y) * static_cast<size_t>(half.width) + static_cast<size_t>(x)] =
            (sum[0] / 4) | (sum[1] / 4) << 8 | (sum[2] / 4) << 16 | (sum[3] / 4) << 24;
      }
    }
    picture.levels.push_back(std::move(half));
  }
  return picture;
}

// A corner on the pixels, with what is interpolated across the triangle: 1/z, u/z and v/z keep
// the picture's perspective; the light is smooth enough on the screen as it is.
struct SceneRaster::Point {
  float x, y;
  float q, s, t;
  float r, g, b, a;
};

void SceneRaster::Draw(const SceneView& view, int width, int height, const Pictures& pictures, uint32_t* into, int pitch) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (into) {
    out_ = into;
    pitch_ = static_cast<size_t>(std::max(pitch, width_));
    pixels_.clear();
    for (int y = 0; y < height_; ++y) std::fill_n(out_ + static_cast<size_t>(y) * pitch_, width_, kBlack);
  } else {
    pixels_.assign(n, kBlack);
    out_ = pixels_.data();
    pitch_ = static_cast<size_t>(width_);
  }
  depth_.assign(n, 0);
  if (n == 0 || view.screen.x <= 0 || view.screen.y <= 0) return;
  const float sx = static_cast<float>(width_) / view.screen.x, sy = static_cast<float>(height_) / view.screen.y;
  for (const SceneRun& run : view.runs) {
    const ScenePicture* picture = run.picture ? pictures(run.picture) : nullptr;
    if (picture && picture->levels.empty()) picture = nullptr;
    for (size_t i = run.first; i + 2 < run.first + run.count; i += 3) {
      Point p[3];
      for (int k = 0; k < 3; ++k) {
        const SceneVertex& v = view.vertices[i + static_cast<size_t>(k)];
        const float q = v.depth > 0 ? 1 / v.depth : 0;
        p[k] = {v.position.x * sx, v.position.y * sy, q, v.uv.x * q, v.uv.y * q,
                std::clamp(v.color.r, 0.0f, 1.0f) * kChannel, std::clamp(v.color.g, 0.0f, 1.0f) * kChannel,
                std::clamp(v.color.b, 0.0f, 1.0f) * kChannel, std::clamp(v.color.a, 0.0f, 1.0f) * kChannel};
      }
      Triangle(p[0], p[1], p[2], picture, run.blended);
    }
  }
}

void SceneRaster::Triangle(const Point& a, const Point& b, const Point& c, const ScenePicture* picture, bool blended) {
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  if (std::abs(area) < 1e-6f) return;
  if (!picture) return Triangle(a, b, c, static_cast<const ScenePicture::Level*>(nullptr), blended);
  // The level whose pixels come nearest to one per screen pixel across the triangle.
  const auto uv = [](const Point& p) { return std::pair{p.s / p.q, p.t / p.q}; };
  const auto [ua, va] = uv(a);
  const auto [ub, vb] = uv(b);
  const auto [uc, vc] = uv(c);
  const ScenePicture::Level& full = picture->levels.front();
  const float texels = std::abs((ub - ua) * (vc - va) - (uc - ua) * (vb - va)) * static_cast<float>(full.width) *
                       static_cast<float>(full.height);
  size_t level = 0;
  for (float ratio = texels / std::abs(area); ratio > 2 && level + 1 < picture->levels.size(); ratio /= 4) ++level;
  Triangle(a, b, c, &picture->levels[level], blended);
}

void SceneRaster::Triangle(const Point& a, const Point& b, const Point& c, const ScenePicture::Level* picture, bool blended) {
  const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  // Each value as a plane over the screen: f(x, y) = f(a) + dx·(x − a.x) + dy·(y − a.y).
  const float e1y = b.y - a.y, e2y = c.y - a.y, e1x = b.x - a.x, e2x = c.x - a.x;
  const auto dx = [&](float fa, float fb, float fc) { return ((fb - fa) * e2y - (fc - fa) * e1y) / area; };
  const auto dy = [&](float fa, float fb, float fc) { return ((fc - fa) * e1x - (fb - fa) * e2x) / area; };
  // The picture's coordinates in its pixels.
  const int pw = picture ? picture->width : 1, ph = picture ? picture->height : 1;
  const float fw = static_cast<float>(pw), fh = static_cast<float>(ph);
  const float qx = dx(a.q, b.q, c.q), qy = dy(a.q, b.q, c.q);
  const float sX = dx(a.s, b.s, c.s) * fw, sY = dy(a.s, b.s, c.s) * fw;
  const float tX = dx(a.t, b.t, c.t) * fh, tY = dy(a.t, b.t, c.t) * fh;
  const float rX = dx(a.r, b.r, c.r), rY = dy(a.r, b.r, c.r);
  const float gX = dx(a.g, b.g, c.g), gY = dy(a.g, b.g, c.g);
  const float bX = dx(a.b, b.b, c.b), bY = dy(a.b, b.b, c.b);
  const float aX = dx(a.a, b.a, c.a), aY = dy(a.a, b.a, c.a);
  const int32_t ri = static_cast<int32_t>(rX), gi = static_cast<int32_t>(gX), bi = static_cast<int32_t>(bX), ai = static_cast<int32_t>(aX);

  const float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
  const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(bottom - 0.5f)) - 1);
  const Point* corners[3] = {&a, &b, &c};
  float slope[3];  // x per row along each edge
  for (int k = 0; k < 3; ++k) {
    const Point& p0 = *corners[k];
    const Point& p1 = *corners[(k + 1) % 3];
    slope[k] = p1.y != p0.y ? (p1.x - p0.x) / (p1.y - p0.y) : 0;
  }
  const uint32_t* texels = picture ? picture->argb.data() : nullptr;
  const unsigned umax = static_cast<unsigned>(pw - 1), vmax = static_cast<unsigned>(ph - 1);
  const auto rows = [&]<bool kTextured, bool kBlended>() {
    for (int y = y0; y <= y1; ++y) {
      const float yc = static_cast<float>(y) + 0.5f;
      // Where the row crosses the triangle's edges.
      float left = 1e30f, right = -1e30f;
      for (int k = 0; k < 3; ++k) {
        const Point& p0 = *corners[k];
        const Point& p1 = *corners[(k + 1) % 3];
        if ((p0.y <= yc) == (p1.y <= yc)) continue;
        const float x = p0.x + (yc - p0.y) * slope[k];
        left = std::min(left, x);
        right = std::max(right, x);
      }
      if (left > right) continue;
      const int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
      const int x1 = std::min(width_ - 1, static_cast<int>(std::ceil(right - 0.5f)) - 1);
      if (x0 > x1) continue;
      const float ox = static_cast<float>(x0) + 0.5f - a.x, oy = yc - a.y;
      float q = a.q + qx * ox + qy * oy, s = a.s * fw + sX * ox + sY * oy, t = a.t * fh + tX * ox + tY * oy;
      // The light in fixed point; between corners inside the range it stays inside it, but for the
      // rounding of the steps, which the margin takes.
      const auto start = [&](float f0, float fX, float fY) {
        return static_cast<int32_t>(std::clamp(f0 + fX * ox + fY * oy, kMargin, kChannel - kMargin));
      };
      int32_t r = start(a.r, rX, rY), g = start(a.g, gX, gY), bl = start(a.b, bX, bY), al = start(a.a, aX, aY);
      uint32_t* out = out_ + static_cast<size_t>(y) * pitch_;
      float* depth = depth_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
      // The picture's place exact every few pixels and straight in between: the perspective
      // bends too little over that length to show, and the division is the dearest part of a pixel.
      constexpr int kStep = 16;
      // Two values stepped in one register each, the first times 2^32 plus the second, the low one
      // kept from 0 to 2^32 (the place biased by 2^31): exactly the pair stepped on its own, and a
      // pixel has too few registers for them all.
      constexpr int64_t kHigh = int64_t{1} << 32, kBias = int64_t{1} << 31;
      int64_t rg = r * kHigh + g, uv = 0, uvStep = 0;
      const int64_t rgStep = ri * kHigh + gi;
      int next = x0;
      for (int x = x0; x <= x1; ++x, q += qx, rg += rgStep, bl += bi, al += ai, uv += uvStep) {
        if (kTextured && x == next) {
          const int n = std::min(kStep, x1 - x + 1);
          const float w0 = 1 / q, q1 = q + qx * static_cast<float>(n), w1 = q1 > 0 ? 1 / q1 : w0;
          const float s1 = s + sX * static_cast<float>(n), t1 = t + tX * static_cast<float>(n);
          const int32_t u = static_cast<int32_t>(s * w0 * 65536), v = static_cast<int32_t>(t * w0 * 65536);
          const int32_t du = (static_cast<int32_t>(s1 * w1 * 65536) - u) / n;
          const int32_t dv = (static_cast<int32_t>(t1 * w1 * 65536) - v) / n;
          uv = v * kHigh + (u + kBias);
          uvStep = dv * kHigh + du;
          s = s1;
          t = t1;
          next = x + n;
        }
        if (q <= depth[x]) continue;
        uint32_t texel = 0xffffffffu;
        if constexpr (kTextured) {
          // Unsigned, a place a little before the picture's edge lands beyond it and is held there.
          const int32_t u = static_cast<int32_t>(static_cast<uint32_t>(uv) ^ 0x80000000u), v = static_cast<int32_t>(uv >> 32);
          const unsigned tu = std::min(static_cast<unsigned>(u >> 16), umax);
          const unsigned tv = std::min(static_cast<unsigned>(v >> 16), vmax);
          texel = texels[tv * static_cast<unsigned>(pw) + tu];
        }
        const uint32_t cr = (((texel >> 16) & 0xff) * static_cast<uint32_t>(rg >> 32)) >> 24;
        const uint32_t cg = (((texel >> 8) & 0xff) * static_cast<uint32_t>(rg)) >> 24;
        const uint32_t cb = ((texel & 0xff) * static_cast<uint32_t>(bl)) >> 24;
        if constexpr (!kBlended) {
          out[x] = kBlack | cr << 16 | cg << 8 | cb;
          depth[x] = q;
        } else {
          // Opacity 0 to 255: the picture's times the light's.
          const uint32_t alpha = ((texel >> 24) * static_cast<uint32_t>(al)) >> 24;
          if (alpha == 0) continue;
          // The solid part of a picture hides what comes later behind it; its see-through rim does not.
          if (alpha >= 128) depth[x] = q;
          const uint32_t under = out[x], keep = 255 - alpha;
          out[x] = kBlack | ((cr * alpha + ((under >> 16) & 0xff) * keep) / 255) << 16 |
                   ((cg * alpha + ((under >> 8) & 0xff) * keep) / 255) << 8 | ((cb * alpha + (under & 0xff) * keep) / 255);
        }
      }
    }
  };
  if (texels) {
    if (blended) {
      rows.template operator()<true, true>();
    } else {
      rows.template operator()<true, false>();
    }
  } else if (blended) {
    rows.template operator()<false, true>();
  } else {
    rows.template operator()<false, false>();
  }
}

}  // namespace platform
