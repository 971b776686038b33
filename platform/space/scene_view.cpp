/*
 * Turns the enabled renderers and particle effects into a flat list of screen triangles, grouped
 * into runs that share a picture and a blending mode. BuildSceneView fills a Builder with the
 * camera, the time and the lights, which everything after that reads. Boxes and camera-facing
 * pictures are lit in world space, then cut against the view in camera space and stored as
 * polygons that refer to slices of one shared vertex list. Emit comes last: it sorts the polygons,
 * projects their corners and writes the triangles. SameView compares two finished views.
 */
#include "platform/space/scene_view.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/transform3d.h"
#include "platform/space/animator.h"
#include "platform/space/camera.h"
#include "platform/space/physics.h"
#include "platform/space/renderer.h"

namespace platform {

VARNHOLD_COMPONENT(PointLight);

void PointLight::Configure(const Properties& p) {
  color = p.ColorValue("color", color);
  range = static_cast<float>(p.Number("range", range));
}

// Exact comparison, with no tolerance: the sizes are checked first because the loops index both
// views by the length of `a`. Pictures are compared by pointer, so equal pixels in two separate
// sprites count as different.
bool SameView(const SceneView& a, const SceneView& b) {
  if (a.screen.x != b.screen.x || a.screen.y != b.screen.y || a.runs.size() != b.runs.size() ||
      a.vertices.size() != b.vertices.size())
    return false;
  for (size_t i = 0; i < a.runs.size(); ++i)
    if (a.runs[i].picture != b.runs[i].picture || a.runs[i].first != b.runs[i].first || a.runs[i].count != b.runs[i].count ||
        a.runs[i].blended != b.runs[i].blended)
      return false;
  for (size_t i = 0; i < a.vertices.size(); ++i) {
    const SceneVertex &x = a.vertices[i], &y = b.vertices[i];
    if (x.position.x != y.position.x || x.position.y != y.position.y || x.uv.x != y.uv.x || x.uv.y != y.uv.y ||
        !(x.color == y.color) || x.depth != y.depth)
      return false;
  }
  return true;
}

namespace {

// Distance of the near plane. Emit divides by z, so whatever lies nearer than this, or behind the
// camera, has to be cut away first.
constexpr float kNear = 0.05f;
// The side planes that cut stand this much wider than the view, so no cut edge shows.
constexpr float kGuard = 1.2f;
// A face longer than this is cut into pieces for the light's fall-off, far from the camera
// (where the hero's light no longer reaches) into pieces twice as long. Neighbouring faces cut
// alike meet at the same points, so their light has no seam between them.
constexpr float kPiece = 1.0f;
constexpr float kFarPieces = 7.0f;

struct Vertex {
  Vec3 p;  // camera space while cut, world space while lit
  Vec2 uv;
  Color c;
};

// A convex polygon left after the cut: `count` corners starting at `first` in Builder::vertices.
// `picture` is an index into Builder::pictures, -1 for plain colour.
struct Poly {
  float key = 0;  // distance from the camera
  bool blended = false;
  int picture = -1;
  uint32_t first = 0, count = 0;
};

struct Light {
  Vec3 at;
  Color color;
  float range;
};

struct Builder {
  // The camera.
  Vec3 eye;
  Quaternion toCamera;
  Vec3 right, up;
  float halfHeight = 0, aspect = 1, farDistance = 40;
  Vec2 screen;
  double now = 0;
  Color ambient;
  std::vector<Light> lights;
  // What is being collected.
  std::vector<Vertex> vertices;  // camera space, after the cut
  std::vector<Poly> polys;
  std::vector<std::shared_ptr<const Sprite>> pictures;
  // Path to index in `pictures`. A path that gave no sprite is kept as -1, so it is not tried
  // again during this build.
  std::map<std::string, int, std::less<>> pictureIndex;

  Vec3 ToCamera(Vec3 world) const { return toCamera * (world - eye); }

  int Picture(const std::string& path) {
    if (path.empty()) return -1;
    auto it = pictureIndex.find(path);
    if (it != pictureIndex.end()) return it->second;
    int index = -1;
    if (std::shared_ptr<const Sprite> sprite = PictureOf(path)) {
      index = static_cast<int>(pictures.size());
      pictures.push_back(std::move(sprite));
    }
    pictureIndex.emplace(path, index);
    return index;
  }
  // Looked up once per path for the process: a missing picture warns once.
  static std::shared_ptr<const Sprite> PictureOf(const std::string& path) {
    // Kept between builds, null results included. Handing out the same sprite for a path each time
    // is also what lets SameView find two successive views equal by pointer.
    static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> known;
    auto it = known.find(path);
    if (it == known.end()) it = known.emplace(path, LoadSprite(path)).first;
    return it->second;
  }

  // The sum may pass 1, and Lit caps it once the material is multiplied in. Each light fades with
  // the square of what is left of its range: at half the range it gives 0.25 of its colour, at the
  // full range nothing. The range must be above 0, which BuildSceneView sees to when it collects
  // the lights.
  Color LightAt(Vec3 p) const {
    Color sum = ambient;
    for (const Light& l : lights) {
      const Vec3 d = p - l.at;
      const float d2 = Dot(d, d);
      if (d2 >= l.range * l.range) continue;
      const float f = 1 - std::sqrt(d2) / l.range;
      sum.r += l.color.r * f * f;
      sum.g += l.color.g * f * f;
      sum.b += l.color.b * f * f;
    }
    return sum;
  }
  static Color Lit(Color light, Color material, float shade, float alpha) {
    return {std::min(1.0f, light.r * material.r * shade), std::min(1.0f, light.g * material.g * shade),
            std::min(1.0f, light.b * material.b * shade), std::clamp(alpha, 0.0f, 1.0f)};
  }

  // The four planes at the sides of the widened view and the near plane, as distances that are
  // not negative on the side kept.
  float Plane(int k, Vec3 c) const {
    // The slopes are the half width and half height of the widened view at distance 1. With
    // halfHeight 0.5 and aspect 2, gx is 1.2: at z = 10 a point is kept for x from -12 to 12,
    // while the screen's edge is at 10.
    const float gx = halfHeight * aspect * kGuard, gy = halfHeight * kGuard;
    switch (k) {
      case 0: return c.z - kNear;
      case 1: return c.x + c.z * gx;
      case 2: return c.z * gx - c.x;
      case 3: return c.y + c.z * gy;
      default: return c.z * gy - c.y;
    }
  }
  // A quad whose corners all lie outside one plane shows nothing.
  bool Outside(const std::array<Vec3, 4>& corners) const {
    // All the corners must fail the same plane. A quad that passes a view corner diagonally can
    // get through this test, and Add then cuts it down to nothing.
    for (int k = 0; k < 5; ++k) {
      bool all = true;
      for (const Vec3& c : corners) all = all && Plane(k, c) < 0;
      if (all) return true;
    }
    return false;
  }

  // Cuts a polygon (world corners, lit) by the view and keeps what is left.
  void Add(const Vertex* corners, int n, float key, bool blended, int picture) {
    // Each plane adds at most one corner to a convex polygon, so a quad ends with no more than 4 +
    // 5 = 9 and the 16 places suffice.
    std::array<Vertex, 16> a, b;
    int count = 0;
    for (int i = 0; i < n; ++i) a[static_cast<size_t>(count++)] = {ToCamera(corners[i].p), corners[i].uv, corners[i].c};
    for (int k = 0; k < 5 && count >= 3; ++k) {
      int out = 0;
      for (int i = 0; i < count; ++i) {
        // Walks the edges from `s` to `e`: a start on the kept side stays, and an edge that
        // changes sides adds the point where it crosses.
        const Vertex& s = a[static_cast<size_t>(i)];
        const Vertex& e = a[static_cast<size_t>((i + 1) % count)];
        const float ds = Plane(k, s.p), de = Plane(k, e.p);
        if (ds >= 0) b[static_cast<size_t>(out++)] = s;
        if ((ds >= 0) != (de >= 0) && out < 16) {
          // One distance is negative and the other is not, so the divisor is never zero. With ds =
          // 3 and de = -1 the crossing lies at t = 0.75. Picture place and light are blended by
          // the same t, which is right here because the perspective division has not happened yet.
          const float t = ds / (ds - de);
          b[static_cast<size_t>(out++)] = {s.p + (e.p - s.p) * t, {s.uv.x + (e.uv.x - s.uv.x) * t, s.uv.y + (e.uv.y - s.uv.y) * t},
                                            {s.c.r + (e.c.r - s.c.r) * t, s.c.g + (e.c.g - s.c.g) * t,
                                             s.c.b + (e.c.b - s.c.b) * t, s.c.a + (e.c.a - s.c.a) * t}};
        }
        if (out >= 16) break;
      }
      // The result of this plane is the input of the next; after the last one it is in `a`.
      std::swap(a, b);
      count = out;
    }
    if (count < 3) return;
    // The start is taken before the corners are appended, so it points at the first of them.
    Poly poly{key, blended, picture, static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(count)};
    vertices.insert(vertices.end(), a.begin(), a.begin() + count);
    polys.push_back(poly);
  }

  // A flat face: corner `o` with the sides `du` and `dv` (u across the picture, v down it),
  // cut into pieces, each lit at its corners.
  void Face(Vec3 o, Vec3 du, Vec3 dv, Color material, float shade, float alpha, bool blended, int picture) {
    // The whole face is tested before any light is worked out, since lighting the grid is the
    // costly part.
    const std::array<Vec3, 4> corners{ToCamera(o), ToCamera(o + du), ToCamera(o + du + dv), ToCamera(o + dv)};
    if (Outside(corners)) return;
    const Vec3 centre = o + du * 0.5f + dv * 0.5f;
    const float lu = Length(du), lv = Length(dv);
    // Half the diagonal, so `distance - reach` is never more than the distance to the face's
    // nearest point. A 3 by 4 face has reach 2.5: with its centre 42 away and a limit of 40 it is
    // still drawn, as 39.5 is within the limit.
    const float reach = std::sqrt(lu * lu + lv * lv) / 2;
    const float distance = Distance(centre, eye);
    if (distance - reach > farDistance) return;
    const float piece = distance - reach < kFarPieces ? kPiece : 2 * kPiece;
    // The 0.01 keeps a rounding error from adding a piece: a length of 3.005 still gives 3 pieces
    // of 1. The cap of 8 makes the pieces of a very long face longer instead of more numerous, and
    // bounds the light grid at 9 by 9 = 81 points; raising it means enlarging that array.
    const int nu = std::clamp(static_cast<int>(std::ceil(lu / piece - 0.01f)), 1, 8);
    const int nv = std::clamp(static_cast<int>(std::ceil(lv / piece - 0.01f)), 1, 8);
    // The light at the grid's points, each looked up once.
    std::array<Color, 81> light;
    for (int j = 0; j <= nv; ++j)
      for (int i = 0; i <= nu; ++i)
        light[static_cast<size_t>(j * (nu + 1) + i)] =
            Lit(LightAt(o + du * (static_cast<float>(i) / static_cast<float>(nu)) + dv * (static_cast<float>(j) / static_cast<float>(nv))),
                material, shade, alpha);
    // Neighbouring pieces read the same grid points, so the light runs on across their common
    // edge.
    for (int j = 0; j < nv; ++j) {
      for (int i = 0; i < nu; ++i) {
        const float u0 = static_cast<float>(i) / static_cast<float>(nu), u1 = static_cast<float>(i + 1) / static_cast<float>(nu);
        const float v0 = static_cast<float>(j) / static_cast<float>(nv), v1 = static_cast<float>(j + 1) / static_cast<float>(nv);
        const auto at = [&](int ii, int jj) { return light[static_cast<size_t>(jj * (nu + 1) + ii)]; };
        const Vertex quad[4] = {{o + du * u0 + dv * v0, {u0, v0}, at(i, j)},
                                {o + du * u1 + dv * v0, {u1, v0}, at(i + 1, j)},
                                {o + du * u1 + dv * v1, {u1, v1}, at(i + 1, j + 1)},
                                {o + du * u0 + dv * v1, {u0, v1}, at(i, j + 1)}};
        const Vec3 mid = o + du * ((u0 + u1) / 2) + dv * ((v0 + v1) / 2);
        // Each piece gets its own distance as sorting key, so a large see-through face is ordered
        // piece by piece and not as one.
        Add(quad, 4, Distance(mid, eye), blended, picture);
      }
    }
  }

  // A box with faces along the axes; a thin slab shows only its two broad faces.
  void Box(const Bounds& b, Color material, float alpha, int picture) {
    // An axis is thin when it is under a quarter of the smaller of the other two. A 4 by 0.2 by 4
    // tile is thin along y (0.2 < 1) and shows its top or bottom. A 0.2 by 0.2 by 4 bar has no
    // thin axis, and two axes can't both be thin, since each would have to be under a quarter of
    // the other.
    const Vec3 size = b.max - b.min;
    const float dims[3] = {size.x, size.y, size.z};
    int thin = -1;
    for (int k = 0; k < 3; ++k) {
      const float other = std::min(dims[(k + 1) % 3], dims[(k + 2) % 3]);
      if (dims[k] < other * 0.25f) thin = k;
    }
    const Vec3 lo = b.min, hi = b.max;
    struct FaceOf {
      int axis;
      bool positive;
    };
    for (const FaceOf f : {FaceOf{0, false}, FaceOf{0, true}, FaceOf{1, false}, FaceOf{1, true}, FaceOf{2, false}, FaceOf{2, true}}) {
      if (thin >= 0 && f.axis != thin) continue;
      // Turned toward the camera: the eye on the outer side of the face's plane.
      const float plane = f.axis == 0 ? (f.positive ? hi.x : lo.x) : f.axis == 1 ? (f.positive ? hi.y : lo.y) : (f.positive ? hi.z : lo.z);
      const float eyeAt = f.axis == 0 ? eye.x : f.axis == 1 ? eye.y : eye.z;
      // An eye exactly in the plane sees the face edge-on, so it is skipped too. From inside the
      // box no face passes, and nothing is drawn.
      if (f.positive ? eyeAt <= plane : eyeAt >= plane) continue;
      Vec3 o, du, dv;
      float shade = 1;
      // The fixed shades keep neighbouring sides of a box apart even in even light: full on top,
      // 0.8 below, 0.9 and 0.82 on the upright sides.
      if (f.axis == 1) {  // seen from above or below
        o = {lo.x, plane, lo.z};
        du = {size.x, 0, 0};
        dv = {0, 0, size.z};
        shade = f.positive ? 1.0f : 0.8f;
      } else if (f.axis == 0) {  // upright, the picture's top at the top and its left at the viewer's left
        o = {plane, hi.y, f.positive ? lo.z : hi.z};
        du = {0, 0, f.positive ? size.z : -size.z};
        dv = {0, -size.y, 0};
        shade = 0.9f;
      } else {
        // Someone facing the positive side looks back along z and has +x at the left, so the
        // picture starts at hi.x and runs toward -x there.
        o = {f.positive ? hi.x : lo.x, hi.y, plane};
        du = {f.positive ? -size.x : size.x, 0, 0};
        dv = {0, -size.y, 0};
        shade = 0.82f;
      }
      // An opaque material arrives with alpha 1 and is drawn unblended.
      Face(o, du, dv, material, shade, alpha, alpha < 1, picture);
    }
  }

  // A picture turned to the camera: `upright` keeps its sides plumb (a figure standing on the
  // floor), else it lies in the view's plane.
  void Facing(Vec3 centre, float width, float height, bool upright, Color colour, int picture) {
    if (Distance(centre, eye) > farDistance) return;
    Vec3 r = right, u = up;
    if (upright) {
      // Flattening the camera's right keeps the figure plumb when the view tilts. If the right
      // points straight up or down nothing is left of it, and the unflattened one is used.
      r = Normalized(Vec3{right.x, 0, right.z});
      if (Length(r) == 0) r = right;
      u = {0, 1, 0};
    }
    const Vec3 hr = r * (width / 2), hu = u * (height / 2);
    const Vertex quad[4] = {{centre - hr + hu, {0, 0}, colour},
                            {centre + hr + hu, {1, 0}, colour},
                            {centre + hr - hu, {1, 1}, colour},
                            {centre - hr - hu, {0, 1}, colour}};
    const std::array<Vec3, 4> corners{ToCamera(quad[0].p), ToCamera(quad[1].p), ToCamera(quad[2].p), ToCamera(quad[3].p)};
    if (Outside(corners)) return;
    // Blended whatever its opacity, so the see-through surround of the picture shows what lies
    // behind. The quad is not cut into pieces: its four corners share one colour.
    Add(quad, 4, Distance(centre, eye), true, picture);
  }

  static bool Blends(const Material& m) {
    // Any one of the three is enough. A material that meets none is drawn solid, and Renderers
    // ignores its colour's alpha.
    return m.renderQueue >= 3000 || m.keywords.contains("_ALPHABLEND_ON") || m.keywords.contains("_ALPHAPREMULTIPLY_ON");
  }

  // The flags' clips on a figure: walking bobs it (the height returned), an attack lunges, dying
  // folds it down and fades it.
  float Clips(const GameObject& o, float& height, float& width, float& alpha) const {
    const Animator* animator = o.GetComponent<Animator>();
    if (!animator) return 0;
    static const int kDie = Animator::StringToHash("Die"), kAttack = Animator::StringToHash("Attack"),
                     kMove = Animator::StringToHash("Move");
    // Dying comes before attacking and attacking before walking; each branch returns, so the clips
    // never add up. Dying takes 0.8 seconds: after 0.4 the height is 0.7 of the full one and the
    // opacity half, and at the end the opacity is 0 and Renderers leaves the figure out.
    if (animator->GetBool(kDie)) {
      const float t = std::clamp(static_cast<float>(now - animator->ChangedAt(kDie)) / 0.8f, 0.0f, 1.0f);
      height *= 1 - 0.6f * t;
      alpha *= 1 - t;
      return 0;
    }
    if (animator->GetBool(kAttack)) {
      const float t = static_cast<float>(now - animator->ChangedAt(kAttack));
      // The figure swells by up to 15 percent, most at 0.25 seconds, and is back to its size at
      // 0.5. While the flag stays set after that it neither swells nor bobs.
      if (t < 0.5f) {
        const float k = 1 + 0.15f * std::sin(std::numbers::pi_v<float> * t / 0.5f);
        height *= k;
        width *= k;
      }
      return 0;
    }
    if (animator->GetBool(kMove)) return 0.05f * std::abs(std::sin(static_cast<float>(now) * 8));
    return 0;
  }

  void Renderers() {
    for (Renderer* renderer : FindObjectsOfType<Renderer>()) {
      if (!renderer->Enabled()) continue;
      const GameObject& o = *renderer->Object();
      const Material& m = renderer->GetMaterial();
      const float alpha = Blends(m) ? m.color.a : 1.0f;
      // Tested before the picture is looked up, so an invisible object doesn't cause its picture
      // to be loaded.
      if (alpha <= 0) continue;
      const int picture = Picture(m.picture);
      const std::vector<Collider*> colliders = o.GetComponents<Collider>();
      if (!renderer->facing) {
        // Without `facing` only boxes give a shape: an object with no collider or just a capsule
        // draws nothing here.
        for (const Collider* c : colliders)
          if (c->shape == Collider::Shape::Box) Box(c->WorldBounds(), m.color, alpha, picture);
        continue;
      }
      Vec3 centre;
      float side = renderer->size;
      bool upright = false;
      if (!colliders.empty()) {
        const Collider* c = colliders.front();
        const Bounds b = c->WorldBounds();
        const Vec3 size = b.max - b.min;
        side = c->shape == Collider::Shape::Capsule ? c->height : std::max({size.x, size.y, size.z});
        // The picture is `side` tall and starts at the bottom of the bounds. A box 0.5 high and 2
        // long, standing at y = 0, gives side 2 and centre height 1, so the picture covers 0 to 2.
        centre = {(b.min.x + b.max.x) / 2, b.min.y + side / 2, (b.min.z + b.max.z) / 2};
        upright = true;
      } else {
        centre = o.Position() + o.Rotation() * renderer->offset;
      }
      // `side` stays as the unclipped height, from which the shift of the centre is worked out
      // below. A side of 2 that folds to 0.8 moves the centre down by 0.6, from 1 to 0.4 above the
      // floor, and the lower edge stays at 0.
      float width = side, height = side, shown = alpha;
      const float bob = Clips(o, height, width, shown);
      if (shown <= 0) continue;
      // A figure keeps its feet where they were as a clip resizes it.
      if (upright) centre.y += (height - side) / 2 + bob;
      Facing(centre, width, height, upright, Lit(LightAt(centre), m.color, 1, shown), picture);
    }
  }

  void Particles() {
    for (ParticleEffect* effect : FindObjectsOfType<ParticleEffect>()) {
      if (effect->picture.empty() || !effect->Enabled() || !effect->IsPlaying()) continue;
      const Vec3 at = effect->Object()->Position();
      // Each flame flickers on its own beat.
      const float phase = at.x * 3.1f + at.z * 1.7f;
      // The width swings between 0.80 and 1.04 of the effect's size. The phase comes from the
      // place, so an effect that stands still keeps its beat from one view to the next.
      const float size = effect->size * (0.92f + 0.12f * std::sin(static_cast<float>(now) * 11 + phase));
      // A fixed near-white colour that skips LightAt, so the flame is as bright in the dark as
      // elsewhere.
      Facing(at, size, size, false, {1, 1, 1, 0.95f}, Picture(effect->picture));
    }
  }

  void Emit(SceneView& out) {
    std::vector<uint32_t> order(polys.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    // Solid polygons come first, nearest first, so a depth test can reject hidden pixels early.
    // Blended ones follow, farthest first, because each has to be mixed over what is already
    // behind it. The stable sort keeps equal distances in the order they were added, so ties don't
    // swap between views. Only indices move; the slices in `vertices` stay put.
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
      const Poly &x = polys[a], &y = polys[b];
      if (x.blended != y.blended) return !x.blended;
      return x.blended ? x.key > y.key : x.key < y.key;
    });
    const float sx = 1 / (halfHeight * aspect), sy = 1 / halfHeight;
    const auto project = [&](const Vertex& v) {
      // Puts the view's edges at -1 and 1, then maps them to the screen with y turned to run
      // downward. On an 800 by 600 screen the middle lands at (400, 300). Corners on the widened
      // side planes reach 1.2, which is x = 880, so the drawer must clip to the screen.
      const float nx = v.p.x / v.p.z * sx, ny = v.p.y / v.p.z * sy;
      return SceneVertex{{(nx + 1) / 2 * screen.x, (1 - ny) / 2 * screen.y}, v.uv, v.c, v.p.z};
    };
    // Two triangles for each uncut quad. Polygons that gained corners in the cut need more, and
    // the vector grows for them.
    out.vertices.reserve(polys.size() * 6);
    for (uint32_t index : order) {
      const Poly& poly = polys[index];
      const std::shared_ptr<const Sprite> none;
      const std::shared_ptr<const Sprite>& picture = poly.picture >= 0 ? pictures[static_cast<size_t>(poly.picture)] : none;
      // Only neighbours in the sorted order are joined. Gathering all polygons of one picture
      // would save runs but break the back-to-front order of the blended ones.
      if (out.runs.empty() || out.runs.back().picture != picture || out.runs.back().blended != poly.blended)
        out.runs.push_back({picture, out.vertices.size(), 0, poly.blended});
      const Vertex* v = &vertices[poly.first];
      const SceneVertex first = project(v[0]);
      SceneVertex previous = project(v[1]);
      // A fan around the first corner, which works because the cut leaves the polygon convex: 5
      // corners give 3 triangles, or 9 vertices.
      for (uint32_t i = 2; i < poly.count; ++i) {
        const SceneVertex next = project(v[i]);
        out.vertices.push_back(first);
        out.vertices.push_back(previous);
        out.vertices.push_back(next);
        previous = next;
      }
      out.runs.back().count = out.vertices.size() - out.runs.back().first;
    }
  }
};

}  // namespace

// Refills `out` in place, so a view reused from frame to frame keeps its storage. A screen without
// area leaves it empty, before the aspect would be divided by a zero height.
void BuildSceneView(const Camera& camera, Vec2 screen, SceneView& out, float farDistance) {
  out.screen = screen;
  out.vertices.clear();
  out.runs.clear();
  if (screen.x <= 0 || screen.y <= 0) return;
  const GameObject& eye = *camera.Object();
  Builder b;
  b.eye = eye.Position();
  b.toCamera = Inverse(eye.Rotation());
  b.right = eye.Rotation() * Vec3{1, 0, 0};
  b.up = eye.Rotation() * Vec3{0, 1, 0};
  // The field of view is the full vertical angle in degrees, so dividing by 360 halves it and
  // turns it into radians at once: 60 gives tan 30°, about 0.577.
  b.halfHeight = std::tan(camera.fieldOfView * std::numbers::pi_v<float> / 360);
  b.aspect = screen.x / screen.y;
  b.farDistance = farDistance;
  b.screen = screen;
  // Read once, so all the figures and flames of a view show the same moment.
  b.now = clock::Time();
  b.ambient = lighting::AmbientLight();
  // A range of 0 or less is left out here because LightAt divides by it.
  for (const PointLight* light : FindObjectsOfType<PointLight>())
    if (light->Enabled() && light->range > 0) b.lights.push_back({light->Object()->Position(), light->color, light->range});
  // The lights must be complete by now, as faces are lit while they are collected. Emit sorts
  // everything together, so it has to follow both collectors.
  b.Renderers();
  b.Particles();
  b.Emit(out);
}

}  // namespace platform
