#include "platform/ui/draw.h"

#include <algorithm>
#include <utility>

#include "platform/engine/object.h"
#include "platform/ui/shadow.h"

namespace platform {
namespace {
struct Draws {
  std::vector<FullScreenDraw> current;
  std::vector<FullScreenDraw> last;
  DrawBackend* backend = nullptr;
};
Draws& D() {
  static Draws d;
  return d;
}

std::optional<Rect> Intersect(const std::optional<Rect>& clip, const Rect& r) {
  if (!clip) return r;
  const float x0 = std::max(clip->x, r.x), y0 = std::max(clip->y, r.y);
  const float x1 = std::min(clip->x + clip->w, r.x + r.w), y1 = std::min(clip->y + clip->h, r.y + r.h);
  return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::optional<DropShadow> ShadowOf(const GameObject& o, const ScreenFrame& frame, float alpha) {
  const Shadow* shadow = o.GetComponent<Shadow>();
  if (!shadow || !shadow->Enabled() || shadow->IsDestroyed()) return std::nullopt;
  Color color = shadow->effectColor;
  color.a *= alpha;
  if (color.a <= 0) return std::nullopt;
  return DropShadow{{shadow->effectDistance.x * frame.scale.x, shadow->effectDistance.y * frame.scale.y}, color};
}

void WalkObject(DrawBackend& backend, const GameObject* o, const ScreenFrame& parent, float alpha, std::optional<Rect> clip) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
  for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
    if (g->Enabled()) alpha *= g->alpha;
  if (alpha <= 0) return;
  const ScreenFrame frame = o->FrameIn(parent);
  const Rect rect = frame.ToRect();
  if (clip && (clip->w <= 0 || clip->h <= 0)) return;
  for (size_t i = 0; i < o->ComponentCount(); ++i) {
    const Component* c = o->ComponentAt(i);
    if (!c->Enabled() || c->IsDestroyed()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c)) {
      Color color = image->color;
      color.a *= alpha;
      if (color.a > 0 && image->FillAmount() > 0)
        backend.Draw(ImageDraw{o, rect, clip, color, image->sprite, image->FillAmount(), ShadowOf(*o, frame, color.a)});
    } else if (const auto* text = dynamic_cast<const Text*>(c)) {
      if (text->PlainText().empty() || text->color.a <= 0) continue;
      TextDraw draw{o, rect, clip, text->Runs(), frame.scale.y, text->alignment};
      for (TextRun& run : draw.runs) run.color.a *= alpha;
      backend.Draw(draw);
    }
  }
  if (widgets::ClipsChildren(o)) clip = Intersect(clip, rect);
  for (size_t i = 0; i < o->ChildCount(); ++i) WalkObject(backend, o->Child(i), frame, alpha, clip);
}
}  // namespace

namespace draw {
void FullScreen(std::shared_ptr<const Sprite> texture, int depth, float alpha) {
  D().current.push_back({std::move(texture), depth, alpha});
}
const std::vector<FullScreenDraw>& LastFrame() { return D().last; }

void Walk(DrawBackend& backend) {
  const std::vector<Canvas*> canvases = widgets::ScreenCanvases();
  backend.Begin(canvases.empty() ? Vec2{Canvas::kDefaultWidth, Canvas::kDefaultHeight}
                                 : canvases.front()->ReferenceResolution());
  for (const Canvas* canvas : canvases) {
    const GameObject* root = canvas->Object();
    WalkObject(backend, root, root->Parent() ? root->Parent()->WorldFrame() : ScreenFrame{}, 1, std::nullopt);
  }
  std::vector<const FullScreenDraw*> overlays;
  for (const FullScreenDraw& d : D().last) overlays.push_back(&d);
  std::stable_sort(overlays.begin(), overlays.end(), [](const auto* a, const auto* b) { return a->depth > b->depth; });
  for (const FullScreenDraw* d : overlays)
    if (d->alpha > 0) backend.Draw(*d);
  backend.End();
}

void SetBackend(DrawBackend* backend) { D().backend = backend; }
DrawBackend* Backend() { return D().backend; }
}  // namespace draw

namespace detail {
void BeginDrawPass() { D().current.clear(); }
void EndDrawPass() {
  std::swap(D().current, D().last);
  if (D().backend) draw::Walk(*D().backend);
}
}  // namespace detail

}  // namespace platform
