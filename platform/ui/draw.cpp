#include "platform/ui/draw.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/engine/clock.h"
#include "platform/engine/object.h"
#include "platform/ui/scroll_clip.h"
#include "platform/ui/shadow.h"
#include "platform/ui/theme.h"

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

// The walk's state: where it draws, the theme, and what it has drawn so far (opaque enough to
// matter for the contrast of a text drawn above it).
struct Walker {
  DrawBackend& backend;
  const Theme* theme;
  struct Under {
    Rect rect;
    std::optional<Rect> clip;
    Color color;
    bool picture;
  };
  std::vector<Under> under;
  // The viewports of the scroll views above the object walked.
  std::vector<const GameObject*> viewports;

  void Put(const ImageDraw& d, std::optional<Color> seen) {
    backend.Draw(d);
    if (!seen) return;
    Rect shown = d.rect;
    shown.w *= d.fillAmount;
    under.push_back({shown, d.clip, *seen, d.sprite != nullptr});
  }
  // The small picture (a tile, an icon) that a text lies on whole, with nothing plain drawn over
  // it at the text's middle: its frame and face differ too much for the picture's mean colour to
  // choose the text's colour.
  std::optional<Rect> TileUnder(const Rect& r) const {
    constexpr float kTile = 400;  // canvas units: larger pictures are backgrounds
    const Vec2 c = r.Center();
    for (auto it = under.rbegin(); it != under.rend(); ++it) {
      if (!it->rect.Contains(c) || (it->clip && !it->clip->Contains(c))) continue;
      if (!it->picture) return std::nullopt;
      const Rect& t = it->rect;
      if (t.w <= kTile && t.h <= kTile && r.x >= t.x - 0.5f && r.y >= t.y - 0.5f && r.x + r.w <= t.x + t.w + 0.5f &&
          r.y + r.h <= t.y + t.h + 0.5f)
        return t;
    }
    return std::nullopt;
  }
  // The colour under a point, as the draws so far leave it.
  Color Below(Vec2 p) const {
    Color c = theme->screen.fill;
    c.a = 1;
    for (const Under& u : under)
      if (u.rect.Contains(p) && (!u.clip || u.clip->Contains(p))) c = theme::Over(c, u.color);
    return c;
  }
};

ImageDraw Plain(const GameObject* o, Rect rect, std::optional<Rect> clip, Color color) {
  ImageDraw d;
  d.object = o;
  d.rect = rect;
  d.clip = clip;
  d.color = color;
  return d;
}

// A graphic still in the default colour, opaque white, wears its kind's look: no template or
// screen chose a colour for it. A text keeps the opacity a fade gives it.
bool Themed(const Image& g) { return g.color == Color{}; }
bool Themed(const Text& g) { return g.color.r == 1 && g.color.g == 1 && g.color.b == 1; }

bool NameHas(const GameObject* o, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words)
    if (o && o->Name().find(w) != std::string::npos) return true;
  return false;
}

enum class Kind { Surface, Control, Close, Bar, Spinner };

// A close control that shows nothing of its own: a button of the close name without a label.
bool IsBareClose(const GameObject* o) {
  if (o->Name() != "Close" && o->Name() != "PanelClose") return false;
  if (!o->GetComponent<Button>()) return false;
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (o->Child(i)->GetComponent<Text>()) return false;
  return true;
}

// The look of a bare image by what it is; `surfaces` counts the bare surfaces above it.
std::pair<const Look*, Kind> LookOf(const Theme& t, const GameObject* o, const Image& image, int surfaces) {
  if (o->GetComponent<Spinner>()) return {&t.spinner, Kind::Spinner};
  if (o->GetComponent<InputField>()) return {&t.input, Kind::Control};
  if (const Selectable* s = o->GetComponent<Selectable>(); s && !o->GetComponent<Toggle>()) {
    if (t.closePicture && IsBareClose(o)) return {&t.close, Kind::Close};
    // A tab's own switch, not a group that holds the whole row still, says which page shows.
    if (o->GetComponent<Tab>() && t.tab && t.tabOn) return {s->interactable ? &*t.tab : &*t.tabOn, Kind::Control};
    return {s->IsInteractable() ? &t.button : &t.buttonOff, Kind::Control};
  }
  if (image.FillAmount() < 1 || NameHas(o, {"Fill"})) {
    const bool life = NameHas(o, {"Life", "Health"}) || NameHas(o->Parent(), {"Life", "Health"});
    return {life ? &t.life : &t.bar, Kind::Bar};
  }
  return {surfaces == 0 ? &t.panel : surfaces == 1 ? &t.card : &t.inset, Kind::Surface};
}

void ScrollBars(Walker& w, const ScrollRect* view, const GameObject* o, const std::optional<Rect>& clip) {
  if (!view || !view->Enabled() || !view->Content() || !view->Content()->ActiveInHierarchy()) return;
  const Look& look = w.theme->scrollBar;
  const float thick = std::max(1.0f, look.width);
  const Rect port = view->Viewport()->WorldRect(), content = view->Content()->WorldRect();
  for (int axis : {1, 0}) {
    if (!(axis == 1 ? view->vertical : view->horizontal)) continue;
    const float length = axis == 1 ? port.h : port.w, full = axis == 1 ? content.h : content.w;
    if (full <= length + 0.5f || length <= 0) continue;
    const float at = axis == 1 ? port.y - content.y : port.x - content.x;
    const float thumb = std::max(thick * 2, length * length / full);
    const float offset = std::clamp(at / (full - length), 0.0f, 1.0f) * (length - thumb);
    const Rect track = axis == 1 ? Rect{port.x + port.w - thick, port.y, thick, port.h} : Rect{port.x, port.y + port.h - thick, port.w, thick};
    Rect bar = track;
    (axis == 1 ? bar.y : bar.x) += offset;
    (axis == 1 ? bar.h : bar.w) = thumb;
    w.backend.Draw(Plain(o, track, clip, look.back));
    w.backend.Draw(Plain(o, bar, clip, look.fill));
  }
}

// Where the theme puts a toggle's box: at its right end, leaving a narrow toggle (a tab) most of
// its width for its label; a toggle about as wide as high is a box alone, centred in it.
Rect ToggleBoxRect(const Rect& rect) {
  if (rect.w <= rect.h * 1.5f) {
    const float side = std::min({rect.h * 0.6f, 60.0f, rect.w * 0.6f});
    return {rect.x + (rect.w - side) / 2, rect.y + (rect.h - side) / 2, side, side};
  }
  const float side = std::min({rect.h * 0.6f, 60.0f, rect.w * 0.2f});
  return {rect.x + rect.w - side * 1.3f, rect.y + (rect.h - side) / 2, side, side};
}

// A toggle's box, marked while on.
void ToggleBox(Walker& w, const GameObject* o, const Toggle& toggle, const Rect& rect, const std::optional<Rect>& clip, float alpha) {
  const Look& look = w.theme->toggle;
  const Rect box = ToggleBoxRect(rect);
  const float side = box.w;
  auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
  ImageDraw d = Plain(o, box, clip, faded(look.back));
  d.frame = faded(look.frame);
  d.frameWidth = look.frameWidth;
  w.Put(d, d.color);
  if (toggle.IsOn()) w.Put(Plain(o, {box.x + side * 0.22f, box.y + side * 0.22f, side * 0.56f, side * 0.56f}, clip, faded(look.fill)), std::nullopt);
}

// A slider shows its value: the bar's look filled up to where a tap would set it, and a knob there.
void SliderTrack(Walker& w, const GameObject* o, const Slider& slider, const Rect& rect, const std::optional<Rect>& clip, float alpha) {
  const float span = slider.MaxValue() - slider.MinValue();
  const float share = span > 0 ? std::clamp((slider.Value() - slider.MinValue()) / span, 0.0f, 1.0f) : 0.0f;
  auto faded = [alpha](Color c) { return Color{c.r, c.g, c.b, c.a * alpha}; };
  const Look& bar = w.theme->bar;
  const Rect groove{rect.x, rect.y + rect.h * 0.3f, rect.w, rect.h * 0.4f};
  w.Put(Plain(o, groove, clip, faded(bar.back)), std::nullopt);
  w.Put(Plain(o, {groove.x, groove.y, groove.w * share, groove.h}, clip, faded(bar.fill)), std::nullopt);
  const Look& knob = w.theme->button;
  const float side = rect.h * 0.9f;
  const float x = std::clamp(rect.x + rect.w * share - side / 2, rect.x, rect.x + rect.w - side);
  ImageDraw d = Plain(o, {x, rect.y + (rect.h - side) / 2, side, side}, clip, faded(knob.fill));
  d.frame = faded(knob.frame);
  d.frameWidth = knob.frameWidth;
  w.Put(d, d.color);
}

void WalkObject(Walker& w, const GameObject* o, const ScreenFrame& parent, float alpha, std::optional<Rect> clip, int surfaces) {
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return;
  for (const CanvasGroup* g : o->GetComponents<CanvasGroup>())
    if (g->Enabled()) alpha *= g->alpha;
  if (alpha <= 0) return;
  const ScreenFrame frame = o->FrameIn(parent);
  const Rect rect = frame.ToRect();
  if (clip && (clip->w <= 0 || clip->h <= 0)) return;
  const Theme* theme = w.theme;
  int below = surfaces;
  for (size_t i = 0; i < o->ComponentCount(); ++i) {
    const Component* c = o->ComponentAt(i);
    if (!c->Enabled() || c->IsDestroyed()) continue;
    if (const auto* image = dynamic_cast<const Image*>(c)) {
      ImageDraw d = Plain(o, rect, clip, image->color);
      d.sprite = image->sprite;
      d.fillAmount = image->FillAmount();
      std::optional<Color> seen;
      if (theme && Themed(*image) && !image->sprite) {
        const auto [look, kind] = LookOf(*theme, o, *image, surfaces);
        d.color = look->fill;
        d.frame = look->frame;
        d.frameWidth = look->frameWidth;
        if (kind == Kind::Close) {
          d.sprite = theme->closePicture;
          d.color = Color{};
        }
        if (kind == Kind::Surface) below = surfaces + 1;
        if (kind == Kind::Spinner) d.spin = static_cast<float>(std::fmod(clock::Time(), 1.0));
        // The empty part is what a value written on the bar is read against, as much as the fill.
        if (kind == Kind::Bar && look->back.a > 0) {
          const Color back{look->back.r, look->back.g, look->back.b, look->back.a * alpha};
          w.Put(Plain(o, rect, clip, back), back);
        }
      }
      d.color.a *= alpha;
      d.frame.a *= alpha;
      d.shadow = ShadowOf(*o, frame, d.color.a);
      if (theme && !d.sprite) seen = d.color;
      else if (theme && d.sprite)
        if (auto average = w.backend.AverageColor(d.sprite))
          seen = Color{average->r * d.color.r, average->g * d.color.g, average->b * d.color.b, average->a * d.color.a};
      if (d.color.a > 0 && d.fillAmount > 0) w.Put(d, d.spin < 0 ? seen : std::nullopt);
    } else if (const auto* text = dynamic_cast<const Text*>(c)) {
      const InputField* field = o->Parent() ? o->Parent()->GetComponent<InputField>() : nullptr;
      const bool caret = theme && field && field->IsFocused() && o->Name() == "Text";
      if ((text->PlainText().empty() && !caret) || text->color.a <= 0) continue;
      TextDraw draw;
      draw.object = o;
      draw.rect = rect;
      draw.clip = clip;
      draw.runs = text->Runs();
      draw.scale = frame.scale.y;
      draw.alignment = text->alignment;
      if (theme) {
        // A button's label left where the default puts it sits in the middle of its face.
        if (Themed(*text) && text->alignment == TextAnchor::UpperLeft && o->Parent() && o->Parent()->GetComponent<Button>())
          draw.alignment = TextAnchor::MiddleCenter;
        // A title left where the default puts it would sit in its frame's corner. It stays at the
        // left, where the help and close controls at a dialog's right leave it room.
        if (Themed(*text) && text->alignment == TextAnchor::UpperLeft && theme->headline.width > 0 &&
            (NameHas(o, {"Headline"}) || NameHas(o->Parent(), {"Headline"}))) {
          const float margin = std::min(theme->headline.width * std::abs(frame.scale.x), draw.rect.w / 4);
          draw.rect.x += margin;
          draw.rect.w -= 2 * margin;
          draw.alignment = TextAnchor::MiddleLeft;
        }
        // A toggle's label leaves room for the box the theme draws at the toggle's end.
        if (o->Parent() && o->Parent()->GetComponent<Toggle>()) {
          const Rect box = ToggleBoxRect(parent.ToRect());
          const float end = box.x - box.w * 0.15f;
          if (draw.rect.x < end && draw.rect.x + draw.rect.w > end && box.y < draw.rect.y + draw.rect.h && draw.rect.y < box.y + box.h)
            draw.rect.w = end - draw.rect.x;
        }
        draw.minSize = theme->minTextSize;
        draw.caret = caret;
        if (draw.runs.empty()) draw.runs.push_back({"", text->color, text->fontSize});  // the caret's colour
        if (Themed(*text)) {
          // A label on a tile gets a plate of its own to be read against.
          if (theme->plate.fill.a > 0 && w.TileUnder(draw.rect)) {
            Color plate = theme->plate.fill;
            plate.a *= alpha;
            w.Put(Plain(o, draw.rect, clip, plate), plate);
          }
          // Read against what shows of it: a long text in a scroll view reaches far past its
          // viewport, where its middle may lie over the dark screen behind the dialog.
          const std::optional<Rect> shown = Intersect(clip, rect);
          const Color under = w.Below(shown && shown->w > 0 && shown->h > 0 ? shown->Center() : rect.Center());
          Color chosen = theme::Contrast(theme->lightText, under) >= theme::Contrast(theme->darkText, under) ? theme->lightText : theme->darkText;
          if (field && o->Name() == "Placeholder" && theme->placeholder.text.a > 0) chosen = theme->placeholder.text;
          chosen.a *= text->color.a;
          for (TextRun& run : draw.runs)
            if (run.color == text->color) run.color = chosen;
          draw.background = under;
        }
      }
      for (TextRun& run : draw.runs) run.color.a *= alpha;
      w.backend.Draw(draw);
    }
  }
  if (theme)
    if (const Toggle* toggle = o->GetComponent<Toggle>()) ToggleBox(w, o, *toggle, rect, clip, alpha);
  if (theme)
    if (const Slider* slider = o->GetComponent<Slider>()) SliderTrack(w, o, *slider, rect, clip, alpha);
  const ScrollRect* view = o->GetComponent<ScrollRect>();
  if (o->ChildCount() > 0) {
    // As widgets::ClipsChildren, without looking up every ancestor again for every object.
    const bool clips = view || std::find(w.viewports.begin(), w.viewports.end(), o) != w.viewports.end();
    if (view) w.viewports.push_back(view->Viewport());
    for (size_t i = 0; i < o->ChildCount(); ++i) {
      const GameObject* child = o->Child(i);
      WalkObject(w, child, frame, alpha, widgets::ClipsChild(o, view, clips, child) ? Intersect(clip, rect) : clip, below);
    }
    if (view) w.viewports.pop_back();
  }
  if (theme) ScrollBars(w, view, o, clip);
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
  Walker w{backend, theme::Current(), {}, {}};
  for (const Canvas* canvas : canvases) {
    const GameObject* root = canvas->Object();
    if (w.theme && canvas == canvases.front() && !backend.ShowsScene())
      backend.Draw(Plain(root, root->WorldRect(), std::nullopt, w.theme->screen.fill));
    w.viewports.clear();
    for (const GameObject* p = root->Parent(); p; p = p->Parent())
      if (const auto* view = p->GetComponent<ScrollRect>()) w.viewports.push_back(view->Viewport());
    WalkObject(w, root, root->Parent() ? root->Parent()->WorldFrame() : ScreenFrame{}, 1, std::nullopt, 0);
  }
  std::vector<const FullScreenDraw*> overlays;
  for (const FullScreenDraw& d : D().last) overlays.push_back(&d);
  std::stable_sort(overlays.begin(), overlays.end(), [](const auto* a, const auto* b) { return a->depth > b->depth; });
  for (const FullScreenDraw* d : overlays) {
    if (d->alpha <= 0) continue;
    FullScreenDraw overlay = *d;
    if (w.theme) overlay.color = w.theme->fade.fill;
    backend.Draw(overlay);
  }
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
