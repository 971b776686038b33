#include "tools/screen_gallery/screen_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/scene.h"
#include "platform/window/sdl_draw.h"

namespace gallery {
namespace {
using platform::Color;
using platform::Quoted;
using platform::GameObject;
using platform::Rect;
using platform::Vec2;

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

bool HasInk(const std::vector<platform::TextRun>& runs) {
  for (const auto& run : runs)
    for (char c : run.text)
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
  return false;
}

std::string PlainText(const std::vector<platform::TextRun>& runs) {
  std::string s;
  for (const auto& run : runs) s += run.text;
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

bool Intersects(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }
Rect Intersection(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - x), std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - y)};
}
bool Inside(Vec2 p, const Rect& r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

bool Within(const GameObject* object, const GameObject* root) {
  if (!root) return true;
  for (; object; object = object->Parent())
    if (object == root) return true;
  return false;
}

std::string Fixed(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}
}  // namespace

float Contrast(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::string PathOf(const GameObject* object) {
  std::string path;
  for (; object; object = object->Parent()) path = path.empty() ? object->Name() : object->Name() + "/" + path;
  return path;
}

// Hands every draw to the SDL back end and keeps it; around each text it compares the pixels
// before and after, which tells its ink and what it was drawn over.
class ScreenCapture::Tee : public platform::DrawBackend {
 public:
  explicit Tee(ScreenCapture& owner) : owner_(owner) {}
  Vec2 screen;

  void Begin(Vec2 s) override {
    screen = s;
    owner_.texts_.clear();
    owner_.images_.clear();
    shown_.clear();
    owner_.sdl_->Begin(s);
  }
  void Draw(const platform::ImageDraw& image) override {
    owner_.images_.push_back(image);
    owner_.sdl_->Draw(image);
    Overdrawn(image.object, image.rect, image.clip);
  }
  // Texts are set against pictures as the window sets them.
  std::optional<Color> AverageColor(const std::shared_ptr<const platform::Sprite>& sprite) override {
    return owner_.sdl_->AverageColor(sprite);
  }
  void Draw(const platform::FullScreenDraw& overlay) override {
    shown_.clear();  // what lies under a fade is meant to be covered
    owner_.sdl_->Draw(overlay);
  }
  void End() override {
    shown_.clear();
    owner_.sdl_->End();
  }

  void Draw(const platform::TextDraw& text) override {
    DrawnText drawn;
    drawn.draw = text;
    SDL_Surface* s = owner_.surface_;
    // The rows a text can reach: its rectangle and as much again above and below.
    const Vec2 top = owner_.sdl_->ToPixel({0, text.rect.y - text.rect.h - 40});
    const Vec2 bottom = owner_.sdl_->ToPixel({0, text.rect.y + 2 * text.rect.h + 40});
    const int y0 = std::clamp(static_cast<int>(top.y), 0, s->h), y1 = std::clamp(static_cast<int>(bottom.y) + 1, 0, s->h);
    SDL_RenderFlush(owner_.renderer_);
    const auto* pixels = static_cast<const Uint8*>(s->pixels);
    before_.assign(pixels + static_cast<size_t>(y0) * s->pitch, pixels + static_cast<size_t>(y1) * s->pitch);
    owner_.sdl_->Draw(text);
    SDL_RenderFlush(owner_.renderer_);

    std::vector<float> contrasts;
    std::vector<InkPixel> ink;
    int minX = s->w, minY = s->h, maxX = -1, maxY = -1;
    for (int y = y0; y < y1; ++y) {
      const Uint8* was = before_.data() + static_cast<size_t>(y - y0) * s->pitch;
      const Uint8* now = pixels + static_cast<size_t>(y) * s->pitch;
      for (int x = 0; x < s->w; ++x) {
        const Uint8* a = was + x * 4;
        const Uint8* b = now + x * 4;
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
        ink.push_back({static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, {b[0], b[1], b[2]}, false});
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        const Color under{a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, 1};
        const Color seen{b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, 1};
        // The run whose full-strength colour comes nearest this pixel drew it.
        float best = 1e9f, contrast = 1;
        for (const auto& run : text.runs) {
          const float k = run.color.a;
          const Color ink{k * run.color.r + (1 - k) * under.r, k * run.color.g + (1 - k) * under.g,
                          k * run.color.b + (1 - k) * under.b, 1};
          const float d = std::abs(ink.r - seen.r) + std::abs(ink.g - seen.g) + std::abs(ink.b - seen.b);
          if (d < best) best = d, contrast = Contrast(ink, under);
        }
        contrasts.push_back(contrast);
      }
    }
    if (maxX >= 0) {
      drawn.inked = true;
      const Vec2 a = owner_.sdl_->ToCanvas({static_cast<float>(minX), static_cast<float>(minY)});
      const Vec2 b = owner_.sdl_->ToCanvas({static_cast<float>(maxX + 1), static_cast<float>(maxY + 1)});
      drawn.ink = {a.x, a.y, b.x - a.x, b.y - a.y};
      const size_t tenth = contrasts.size() / 10;
      std::nth_element(contrasts.begin(), contrasts.begin() + static_cast<std::ptrdiff_t>(tenth), contrasts.end());
      drawn.contrast = contrasts[tenth];
    }
    // Earlier texts first: this one's own pixels are not drawn over by itself.
    Overdrawn(text.object, text.rect, text.clip);
    if (drawn.inked) shown_.push_back({owner_.texts_.size(), drawn.ink, std::move(ink)});
    owner_.texts_.push_back(std::move(drawn));
  }

 private:
  struct InkPixel {
    size_t offset;  // into the surface's pixels
    Uint8 rgb[3];   // as it last was seen
    bool changed;
  };
  // A text still seen on the screen, with the pixels its ink set.
  struct Shown {
    size_t text;  // into the owner's texts
    Rect ink;
    std::vector<InkPixel> pixels;
  };

  // After a draw of `object` over `rect`: the ink of the texts drawn before that it changed. A
  // draw of one of the text's own ancestors (a scroll view's bar) is part of its frame, and one
  // over the whole screen covers everything below on purpose (a dialog's dimming).
  void Overdrawn(const GameObject* object, const Rect& rect, const std::optional<Rect>& clip) {
    const Rect area = clip ? Intersection(rect, *clip) : rect;
    if (area.w <= 0 || area.h <= 0) return;
    if (area.x <= 0 && area.y <= 0 && area.x + area.w >= screen.x && area.y + area.h >= screen.y) {
      shown_.clear();
      return;
    }
    bool flushed = false;
    for (Shown& shown : shown_) {
      if (!Intersects(area, shown.ink)) continue;
      DrawnText& text = owner_.texts_[shown.text];
      if (Within(text.draw.object, object)) continue;
      if (!flushed) SDL_RenderFlush(owner_.renderer_), flushed = true;
      const auto* pixels = static_cast<const Uint8*>(owner_.surface_->pixels);
      int count = 0;
      for (InkPixel& p : shown.pixels) {
        const Uint8* now = pixels + p.offset;
        if (now[0] == p.rgb[0] && now[1] == p.rgb[1] && now[2] == p.rgb[2]) continue;
        std::copy(now, now + 3, p.rgb);
        if (!p.changed) p.changed = true, ++count;
      }
      if (count == 0) continue;
      text.overdrawn += static_cast<float>(count) / static_cast<float>(shown.pixels.size());
      if (count > text.overdrawnMost) text.overdrawnMost = count, text.overdrawnBy = object;
    }
  }

  ScreenCapture& owner_;
  std::vector<Uint8> before_;
  std::vector<Shown> shown_;
};

ScreenCapture::ScreenCapture(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    platform::log::Error(std::string("gallery: no software renderer: ") + SDL_GetError());
    return;
  }
  sdl_ = std::make_unique<platform::window::SdlDraw>(renderer_);
  sdl_->present = false;
  sdl_->immediate = true;
  tee_ = std::make_unique<Tee>(*this);
}

ScreenCapture::~ScreenCapture() {
  tee_.reset();
  sdl_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool ScreenCapture::Ready() const { return sdl_ && sdl_->HasFonts(); }

void ScreenCapture::Draw() {
  if (tee_) platform::draw::Walk(*tee_);
}

bool ScreenCapture::SavePng(const std::filesystem::path& file) const {
  if (!surface_) return false;
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(surface_, file.c_str()) == 0) return true;
  platform::log::Error("gallery: cannot write " + Quoted(file.string()) + ": " + IMG_GetError());
  return false;
}

ScreenCapture::PictureSize ScreenCapture::SizeOf(const platform::Sprite& sprite) const {
  const std::string key = sprite.file.empty() ? "bytes:" + sprite.path : sprite.file.string();
  auto it = sizes_.find(key);
  if (it != sizes_.end()) return it->second;
  SDL_Surface* picture = nullptr;
  if (!sprite.file.empty())
    picture = IMG_Load(sprite.file.c_str());
  else if (!sprite.bytes.empty())
    picture = IMG_Load_RW(SDL_RWFromConstMem(sprite.bytes.data(), static_cast<int>(sprite.bytes.size())), 1);
  PictureSize size;
  if (picture) {
    size.width = picture->w;
    size.height = picture->h;
    if (picture->w == 1 && picture->h == 1) {
      if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0)) {
        size.clear = static_cast<const Uint8*>(rgba->pixels)[3] == 0;
        SDL_FreeSurface(rgba);
      }
    }
    SDL_FreeSurface(picture);
  }
  return sizes_[key] = size;
}

std::vector<Finding> ScreenCapture::Check(const GameObject* root) const {
  std::vector<Finding> out;
  std::set<std::tuple<std::string, std::string, std::string>> seen;
  auto add = [&](std::string check, const GameObject* object, std::string detail) {
    std::string subject = PathOf(object);
    if (seen.emplace(check, subject, detail).second) out.push_back({std::move(check), std::move(subject), std::move(detail)});
  };
  const Rect screen{0, 0, tee_ ? tee_->screen.x : 0, tee_ ? tee_->screen.y : 0};
  const float tolerance = sdl_ ? 2 * (sdl_->ToCanvas({1, 0}).x - sdl_->ToCanvas({0, 0}).x) : 0;

  auto visible = [&](const Rect& rect, const std::optional<Rect>& clip) {
    const Rect shown = clip ? Intersection(screen, *clip) : screen;
    return Intersects(rect, shown);
  };

  // What each object below the root drew, and whether that shows something to read or see.
  std::map<const GameObject*, bool> drew;  // object -> shows a label or a picture
  auto mark = [&](const GameObject* object, bool shows) {
    for (; object; object = object->Parent()) {
      bool& entry = drew[object];
      entry = entry || shows;
      if (object == root) break;
    }
  };
  std::map<const GameObject*, std::optional<Rect>> clips;

  for (const DrawnText& text : texts_) {
    if (!Within(text.draw.object, root) || !HasInk(text.draw.runs) || !visible(text.draw.rect, text.draw.clip)) continue;
    clips.emplace(text.draw.object, text.draw.clip);
    mark(text.draw.object, text.inked);
    const std::string quoted = Quoted(PlainText(text.draw.runs));
    if (!text.inked) {
      add("contrast", text.draw.object, "1.00:1, no ink shows for " + quoted);
      continue;
    }
    if (text.contrast < kMinContrast) add("contrast", text.draw.object, Fixed(text.contrast) + ":1 for " + quoted);
    const Rect& r = text.draw.rect;
    const Rect& ink = text.ink;
    if (ink.x < r.x - tolerance || ink.y < r.y - tolerance || ink.x + ink.w > r.x + r.w + tolerance ||
        ink.y + ink.h > r.y + r.h + tolerance)
      add("fit", text.draw.object, quoted + " needs " + Fixed(ink.w) + " x " + Fixed(ink.h) + " beyond its " + Fixed(r.w) + " x " + Fixed(r.h));
    if (text.overdrawn >= kMostOverdrawn)
      add("covered", text.draw.object,
          quoted + ": " + std::to_string(static_cast<int>(std::round(text.overdrawn * 100))) + " % of its ink is drawn over, most by " +
              (text.overdrawnBy ? PathOf(text.overdrawnBy) : std::string("nothing")));
  }

  for (const platform::ImageDraw& image : images_) {
    if (!Within(image.object, root) || !visible(image.rect, image.clip)) continue;
    clips.emplace(image.object, image.clip);
    bool shows = false;
    if (image.sprite) {
      const PictureSize size = SizeOf(*image.sprite);
      const int w = size.width, h = size.height;
      if (size.clear) {
        // draws nothing: neither a fault nor something shown
      } else if (image.sprite->path == kFallbackPicture)
        add("picture", image.object, "the fall-back picture " + Quoted(kFallbackPicture));
      else if (w == 0)
        add("picture", image.object, Quoted(image.sprite->path) + " cannot be read");
      else if (w <= 1 && h <= 1)
        add("picture", image.object, Quoted(image.sprite->path) + " is a 1 x 1 placeholder");
      shows = w > 1 || h > 1;
    }
    mark(image.object, shows);
  }

  for (platform::Selectable* control : platform::FindObjectsOfType<platform::Selectable>()) {
    const GameObject* object = control->Object();
    if (!Within(object, root) || !control->IsActiveAndEnabled() || !control->IsInteractable()) continue;
    const auto drawn = drew.find(object);
    if (drawn == drew.end()) continue;  // shows nothing: not on the screen
    if (dynamic_cast<platform::Button*>(control) && !drawn->second) add("button", object, "shows no label and no picture");
    // Where it is seen: the clip of the first of its draws.
    std::optional<Rect> clip;
    for (const auto& [drawer, c] : clips)
      if (Within(drawer, object)) {
        clip = c;
        break;
      }
    const Vec2 centre = object->WorldRect().Center();
    if (!Inside(centre, clip ? Intersection(screen, *clip) : screen)) continue;
    const platform::Component* target = platform::widgets::PointerTargetAt(centre);
    if (target && Within(target->Object(), object)) continue;
    const GameObject* hit = platform::widgets::HitTest(centre);
    add("covered", object,
        "a tap on its centre reaches " + (target ? PathOf(target->Object()) : hit ? PathOf(hit) + " (which takes no tap)" : "nothing"));
  }
  return out;
}

}  // namespace gallery
