/*
 * Draws the standing scene into an offscreen surface and judges what was drawn. A wrapper round
 * the SDL back end forwards each draw, keeps the texts and images, and compares pixels around them
 * to learn a text's ink, its contrast and how much of it later draws cover. The check then
 * combines these records with the live object tree to report faults in texts, pictures, dialogs,
 * lists and controls. It therefore has to follow a draw, with the scene unchanged in between, and
 * each new draw replaces the records of the one before.
 */
#include "tools/screen_gallery/screen_check.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/scene.h"
#include "platform/ui/theme.h"
#include "platform/window/sdl_draw.h"
#include "state/language.h"

namespace gallery {
namespace {
using platform::Color;
using platform::Quoted;
using platform::GameObject;
using platform::Rect;
using platform::Vec2;

// Undoes the sRGB curve for a channel from 0 to 1, since luminance has to be summed in linear
// light: 0.5 becomes about 0.21. Near black the curve is a straight line, hence the two cases.
float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
// The weights add up to 1, so white gives 1 and black 0. Alpha is not looked at; callers blend a
// translucent colour first.
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }

// Texts of nothing but blanks are left out of the checks, which would otherwise report them as
// having no visible ink.
bool HasInk(const std::vector<platform::TextRun>& runs) {
  for (const auto& run : runs)
    for (char c : run.text)
      if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return true;
  return false;
}

// For messages only: a text of 41 bytes or more is cut to 37 and three dots. The key checks need
// the uncut text and take FullText instead.
std::string PlainText(const std::vector<platform::TextRun>& runs) {
  std::string s;
  for (const auto& run : runs) s += run.text;
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// The comparisons are strict, so rectangles that merely touch at an edge do not intersect.
bool Intersects(const Rect& a, const Rect& b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }
// Rectangles that lie apart give a size of 0, not a negative one: spans 0 to 10 and 15 to 20 start
// at 15 with a width of max(0, 10 - 15) = 0. Callers test the size before they use the result.
Rect Intersection(const Rect& a, const Rect& b) {
  const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  return {x, y, std::max(0.0f, std::min(a.x + a.w, b.x + b.w) - x), std::max(0.0f, std::min(a.y + a.h, b.y + b.h) - y)};
}
bool Inside(Vec2 p, const Rect& r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

// An object counts as within itself, and a null root takes in everything, which is how the whole
// screen is checked.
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

std::string FullText(const std::vector<platform::TextRun>& runs) {
  std::string s;
  for (const auto& run : runs) s += run.text;
  const size_t begin = s.find_first_not_of(" \n\t\r"), end = s.find_last_not_of(" \n\t\r");
  return begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
}

// The cast matters: a byte of a UTF-8 character can be negative as a char, and std::isalnum is
// undefined for that.
bool IdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool Upper(char c) { return c >= 'A' && c <= 'Z'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// "Word.Word", "Word.Word:n" or "Word:n": a word of two letters or more that begins with a
// capital, then parts that begin with a capital (or a digit, then letters: "1Day"), without
// spaces.
bool KeyShape(std::string_view s) {
  bool numbered = false;
  // Only digits may follow the first colon, so "Note: read" and "A.B:1:2" are refused here, while
  // "Shop.Title:2" goes on as "Shop.Title" with `numbered` set.
  if (const size_t colon = s.find(':'); colon != std::string_view::npos) {
    const std::string_view number = s.substr(colon + 1);
    if (number.empty() || !std::all_of(number.begin(), number.end(), Digit)) return false;
    s = s.substr(0, colon);
    numbered = true;
  }
  // Counts the dots passed, because the last part leaves the loop before the increment:
  // "Shop.Title" ends at 1 and "Hello" at 0. A single word is thus a key only with a number behind
  // it, as in "Note:3".
  size_t parts = 0;
  for (size_t start = 0;; ++parts) {
    const size_t dot = s.find('.', start);
    const std::string_view part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty() || !std::all_of(part.begin(), part.end(), IdentifierChar)) return false;
    const bool lettered = std::any_of(part.begin(), part.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
    // The first part is held to a stricter rule than the rest. "Shop.1Day" passes, "Shop.25" fails
    // as a number without letters, and "U.S" fails because its first part has a single letter.
    if (parts == 0 ? !Upper(part[0]) || part.size() < 2 : !Upper(part[0]) && !(Digit(part[0]) && lettered)) return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts >= 1 || numbered;
}

// The words of an object's name: "ItemIcon2" is Item, Icon.
std::vector<std::string> NameWords(const std::string& name) {
  std::vector<std::string> words;
  std::string word;
  for (char c : name) {
    if (!std::isalpha(static_cast<unsigned char>(c)) || (Upper(c) && !word.empty())) {
      if (!word.empty()) words.push_back(word);
      word.clear();
    }
    if (std::isalpha(static_cast<unsigned char>(c))) word += c;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Words are compared whole and with their case, so neither "Icons" nor "icon" counts as "Icon".
bool Has(const std::vector<std::string>& words, std::initializer_list<std::string_view> any) {
  for (const std::string& w : words)
    if (std::find(any.begin(), any.end(), w) != any.end()) return true;
  return false;
}

// What the name says the object shows: a picture, not a surface that holds one.
bool NamedAsPicture(const std::string& name) {
  // A word for a surface outweighs one for a picture: "ItemIcon" is a picture, but "ItemSlot" is
  // not, although it contains Item.
  const std::vector<std::string> words = NameWords(name);
  return Has(words, {"Icon", "Image", "Check", "Checked", "Checkmark", "Item", "Portrait", "Picture"}) &&
         !Has(words, {"Panel", "Frame", "Background", "Bg", "Control", "Border", "Mask", "Box", "Slot", "List", "Element", "Plate"});
}

// How far `inner` reaches past `outer` on its worst side (0: inside).
float Beyond(const Rect& inner, const Rect& outer) {
  // Each side gives a positive overhang or a negative margin, and the 0 at the end absorbs the
  // margins. With `outer` from 0 to 100 and `inner` from 90 to 112 the result is 12.
  return std::max({outer.x - inner.x, outer.y - inner.y, inner.x + inner.w - (outer.x + outer.w), inner.y + inner.h - (outer.y + outer.h), 0.0f});
}

Rect Union(const Rect& a, const Rect& b) {
  const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

bool CoversScreen(const Rect& r, const Rect& screen, float tolerance) {
  return r.x <= screen.x + tolerance && r.y <= screen.y + tolerance && r.x + r.w >= screen.x + screen.w - tolerance &&
         r.y + r.h >= screen.y + screen.h - tolerance;
}

}  // namespace

// Looks at each word between blanks, so a key inside a longer sentence is found as well.
bool LooksLikeKey(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t end = i;
    while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    std::string_view token = text.substr(i, end - i);
    // Trailing punctuation goes before the brackets, so that "(Shop.Title)," is reduced to
    // "Shop.Title". A full stop is kept: it leaves an empty last part, and so "Done." is not taken
    // for a key.
    i = end;
    while (!token.empty() && (token.back() == ',' || token.back() == ';' || token.back() == '!' || token.back() == '?')) token.remove_suffix(1);
    if (token.size() > 2 && ((token.front() == '(' && token.back() == ')') || (token.front() == '[' && token.back() == ']')))
      token = token.substr(1, token.size() - 2);
    if (KeyShape(token)) return true;
  }
  return false;
}

// The contrast ratio of the web accessibility guidelines, from 1 for equal colours to 21 for black
// on white: (1 + 0.05) / (0 + 0.05). The order of the two colours does not matter.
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

  // The entries of `shown_` are indices into the owner's texts, so both have to be emptied
  // together. This is also what limits the records to a single drawing.
  void Begin(Vec2 s) override {
    screen = s;
    owner_.texts_.clear();
    owner_.images_.clear();
    shown_.clear();
    owner_.sdl_->Begin(s);
  }
  void Draw(const platform::ImageDraw& image) override {
    // The picture has to be on the surface before Overdrawn runs, which finds covered ink by
    // comparing the pixels as they are now with those it remembers.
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
    // The span is three text heights plus 40 units at each end: a text at 100 that is 30 high is
    // watched from 30 to 200. Ink that overflows the rectangle is thereby still seen and can be
    // reported as not fitting.
    const Vec2 bottom = owner_.sdl_->ToPixel({0, text.rect.y + 2 * text.rect.h + 40});
    const int y0 = std::clamp(static_cast<int>(top.y), 0, s->h), y1 = std::clamp(static_cast<int>(bottom.y) + 1, 0, s->h);
    // SDL may queue draw commands. Without this flush the copy below could lack earlier draws,
    // which would then be taken for this text's ink; the flush after the draw makes sure the text
    // itself has arrived.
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
        // Ink is whatever the draw changed, so a text in exactly the colour of its ground has
        // none. Check reports such a text with a contrast of 1.
        if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
        ink.push_back({static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, {b[0], b[1], b[2]}, false});
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
        const Color under{a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, 1};
        const Color seen{b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, 1};
        // The run whose full-strength colour comes nearest this pixel drew it.
        float best = 1e9f, contrast = 1;
        // Glyph edges are blends of text and ground, so the contrast is taken from the run's full
        // colour over the ground, not from the pixel seen. Only the run's own alpha is blended in:
        // white at 0.5 over black counts as mid grey, about 5.3:1. With several runs the nearest
        // colour decides for each pixel.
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
      // One is added because the far edge of the last pixel is meant, not its start; ink a single
      // pixel wide would otherwise measure 0.
      const Vec2 b = owner_.sdl_->ToCanvas({static_cast<float>(maxX + 1), static_cast<float>(maxY + 1)});
      drawn.ink = {a.x, a.y, b.x - a.x, b.y - a.y};
      // Takes the contrast near the weak end, not the average, so a text that is partly over a bad
      // ground is caught while a few stray pixels are not decisive. Of 250 pixels it is the 26th
      // lowest; below 10 pixels it is the lowest.
      const size_t tenth = contrasts.size() / 10;
      std::nth_element(contrasts.begin(), contrasts.begin() + static_cast<std::ptrdiff_t>(tenth), contrasts.end());
      drawn.contrast = contrasts[tenth];
    }
    // Earlier texts first: this one's own pixels are not drawn over by itself.
    Overdrawn(text.object, text.rect, text.clip);
    // The size before the push below is the index this text is about to get, so these two lines
    // cannot change places. A text without ink is not tracked, as nothing of it can be covered.
    if (drawn.inked) shown_.push_back({owner_.texts_.size(), drawn.ink, std::move(ink)});
    owner_.texts_.push_back(std::move(drawn));
  }

 private:
  struct InkPixel {
    size_t offset;  // into the surface's pixels
    Uint8 rgb[3];   // as it last was seen
    // Set the first time a later draw alters the pixel, so that no pixel is counted as covered
    // twice.
    bool changed;
  };
  // A text still seen on the screen, with the pixels its ink set.
  struct Shown {
    // An index and not a pointer, because the vector of texts grows while this entry is in use and
    // may move its elements.
    size_t text;  // into the owner's texts
    Rect ink;
    std::vector<InkPixel> pixels;
  };

  // After a draw of `object` over `rect`: the ink of the texts drawn before that it changed. A
  // draw of one of the text's own ancestors (a scroll view's bar) is part of its frame, and one
  // over the whole screen covers everything below on purpose (a dialog's dimming).
  void Overdrawn(const GameObject* object, const Rect& rect, const std::optional<Rect>& clip) {
    // Only the part inside the clip can have changed pixels; a draw that is clipped away entirely
    // ends here.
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
      // The flush waits until a draw really meets some ink, and happens at most once per draw.
      if (!flushed) SDL_RenderFlush(owner_.renderer_), flushed = true;
      const auto* pixels = static_cast<const Uint8*>(owner_.surface_->pixels);
      int count = 0;
      for (InkPixel& p : shown.pixels) {
        const Uint8* now = pixels + p.offset;
        if (now[0] == p.rgb[0] && now[1] == p.rgb[1] && now[2] == p.rgb[2]) continue;
        // The new colour is remembered, so the next draw is compared with what is on the surface
        // now and is not blamed for this change.
        std::copy(now, now + 3, p.rgb);
        if (!p.changed) p.changed = true, ++count;
      }
      if (count == 0) continue;
      // Shares of several draws add up but cannot pass 1, since each pixel counts once. Of 200 ink
      // pixels, a draw over 50 gives 0.25; a second over 30 of the same and 20 others adds 0.1.
      text.overdrawn += static_cast<float>(count) / static_cast<float>(shown.pixels.size());
      // The draw named in the message is the one that covered the most pixels not covered before.
      if (count > text.overdrawnMost) text.overdrawnMost = count, text.overdrawnBy = object;
    }
  }

  ScreenCapture& owner_;
  std::vector<Uint8> before_;
  std::vector<Shown> shown_;
};

ScreenCapture::ScreenCapture(int width, int height) {
  // RGBA32 puts red, green, blue and alpha in this byte order on every platform. The pixel
  // comparisons rely on it, and on 4 bytes per pixel.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // After a failure `sdl_` and `tee_` stay empty: Ready then says false and Draw does nothing.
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
  // Taken down in the reverse order of their making: the wrapper draws through `sdl_`, that uses
  // the renderer, and the renderer writes into the surface.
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
  // Draws still queued in the renderer would be absent from the picture. SDL_image creates no
  // directories, so the target's has to exist.
  SDL_RenderFlush(renderer_);
  if (IMG_SavePNG(surface_, file.c_str()) == 0) return true;
  platform::log::Error("gallery: cannot write " + Quoted(file.string()) + ": " + IMG_GetError());
  return false;
}

ScreenCapture::PictureSize ScreenCapture::SizeOf(const platform::Sprite& sprite) const {
  // Pictures held in memory have no file, so they are cached by their path with a prefix that
  // keeps them apart from files.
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
    // Only a 1 x 1 picture is examined for transparency. A clear one is a way of drawing nothing,
    // while an opaque one is reported as a placeholder.
    if (picture->w == 1 && picture->h == 1) {
      if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_RGBA32, 0)) {
        size.clear = static_cast<const Uint8*>(rgba->pixels)[3] == 0;
        SDL_FreeSurface(rgba);
      }
    }
    SDL_FreeSurface(picture);
  }
  // A picture that could not be read is stored as well, with the default size, so it is not loaded
  // again for each draw that uses it.
  return sizes_[key] = size;
}

std::vector<Finding> ScreenCapture::Check(const GameObject* root) const {
  std::vector<Finding> out;
  std::set<std::tuple<std::string, std::string, std::string>> seen;
  // Several draws of one object can lead to the same fault, so a check, subject and detail that
  // were already reported together are dropped.
  auto add = [&](std::string check, const GameObject* object, std::string detail) {
    std::string subject = PathOf(object);
    if (seen.emplace(check, subject, detail).second) out.push_back({std::move(check), std::move(subject), std::move(detail)});
  };
  const Rect screen{0, 0, tee_ ? tee_->screen.x : 0, tee_ ? tee_->screen.y : 0};
  // Two output pixels, in canvas units: if a pixel spans 2 units, the tolerance is 4. Rounding and
  // soft glyph edges therefore do not count as overflow.
  const float tolerance = sdl_ ? 2 * (sdl_->ToCanvas({1, 0}).x - sdl_->ToCanvas({0, 0}).x) : 0;

  auto visible = [&](const Rect& rect, const std::optional<Rect>& clip) {
    const Rect shown = clip ? Intersection(screen, *clip) : screen;
    return Intersects(rect, shown);
  };

  // What each object below the root drew, and whether that shows something to read or see.
  std::map<const GameObject*, bool> drew;  // object -> shows a label or a picture
  // Passes a draw up to every ancestor as far as the root. Three states result: no entry means
  // that nothing was drawn at or below the object, false that only plain surfaces were, true that
  // there is a label or a picture. The check of the buttons depends on the difference.
  auto mark = [&](const GameObject* object, bool shows) {
    for (; object; object = object->Parent()) {
      bool& entry = drew[object];
      entry = entry || shows;
      if (object == root) break;
    }
  };
  std::map<const GameObject*, std::optional<Rect>> clips;
  // Where each object's draws show (inside their clips; a text's ink), in the order drawn.
  std::vector<std::pair<const GameObject*, Rect>> shown;
  // Where each object's draws would reach without any clip.
  std::map<const GameObject*, Rect> reach;
  auto place = [&](const GameObject* object, const Rect& rect, const std::optional<Rect>& clip) {
    const Rect part = clip ? Intersection(rect, *clip) : rect;
    if (part.w > 0 && part.h > 0) shown.emplace_back(object, part);
  };
  auto reaches = [&](const GameObject* object, const Rect& whole) {
    // Unlike `place`, this ignores the clip on purpose: the list checks need to know where items
    // lie that are currently scrolled out of sight.
    if (!Within(object, root)) return;
    auto [it, added] = reach.emplace(object, whole);
    if (!added) it->second = Union(it->second, whole);
  };
  // Items a scroll view clips away are still its items.
  for (const DrawnText& text : texts_)
    if (HasInk(text.draw.runs)) reaches(text.draw.object, text.inked ? text.ink : text.draw.rect);
  for (const platform::ImageDraw& image : images_) reaches(image.object, image.rect);

  for (const DrawnText& text : texts_) {
    if (!Within(text.draw.object, root) || !HasInk(text.draw.runs) || !visible(text.draw.rect, text.draw.clip)) continue;
    clips.emplace(text.draw.object, text.draw.clip);
    mark(text.draw.object, text.inked);
    const std::string quoted = Quoted(PlainText(text.draw.runs));
    const std::string full = FullText(text.draw.runs);
    // A key the language is known to have missed is certain, so it is tested before the guess by
    // shape, and a text gets only one of the two findings.
    if (Language::MissedKeys().contains(full)) add("key", text.draw.object, quoted + " is a language key without a text");
    else if (LooksLikeKey(full))
      add("key", text.draw.object, quoted + " has the shape of a language key");
    if (!text.inked) {
      add("contrast", text.draw.object, "1.00:1, no ink shows for " + quoted);
      // The remaining checks measure the ink or how it was set, which says nothing about a text
      // that shows none.
      continue;
    }
    place(text.draw.object, text.ink, text.draw.clip);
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
    const platform::window::SdlDraw::TextSetting set = sdl_ ? sdl_->Setting(text.draw) : platform::window::SdlDraw::TextSetting{};
    if (set.smallest > 0 && set.smallest < kLeastTextSize - 0.5f)
      add("small", text.draw.object, quoted + " is set " + Fixed(set.smallest) + " units high");
    // Reported when the rectangle has room for one more line like the last: with 28 units set and
    // a last line of 28, a height of 60 would do (56 <= 60.5), but one of 50 would not.
    if (set.ellipsis && set.height + set.lastLine <= r.h + 0.5f)
      add("small", text.draw.object, quoted + " ends in an ellipsis where another line fits");
  }

  std::set<const GameObject*> judged;  // the images the missing-picture check looked at
  // Those named as pictures that the theme paints, and every object that drew something: a
  // named picture that holds other drawn parts is their frame.
  std::vector<const GameObject*> unsprited;
  std::set<const GameObject*> drawers;
  for (const DrawnText& text : texts_) drawers.insert(text.draw.object);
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
        add("missing", image.object, "the fall-back picture " + Quoted(kFallbackPicture));
      else if (w == 0)
        add("picture", image.object, Quoted(image.sprite->path) + " cannot be read");
      else if (w <= 1 && h <= 1)
        add("picture", image.object, Quoted(image.sprite->path) + " is a 1 x 1 placeholder");
      // A picture that is unreadable, clear or 1 x 1 does not count as something to see, so a
      // button with nothing else on it is reported too.
      shows = w > 1 || h > 1;
    } else if (judged.insert(image.object).second) {
      const auto* own = image.object->GetComponent<platform::Image>();
      // No sprite and no colour of its own: the theme paints it as its kind of surface.
      const bool themed = own && !own->sprite && own->color == Color{} && !image.object->GetComponent<platform::Selectable>() &&
                          !image.object->GetComponent<platform::InputField>() && !image.object->GetComponent<platform::Spinner>() &&
                          own->FillAmount() >= 1;
      // A sprite that was asked for and not found is reported by its name. Only without one is the
      // object's own name used as a hint, and that case waits until all the drawers are known.
      if (themed && !own->MissingSprite().empty())
        add("missing", image.object, "its picture " + Quoted(own->MissingSprite()) + " is not there: the theme paints a plain square");
      else if (themed && NamedAsPicture(image.object->Name()))
        unsprited.push_back(image.object);
    }
    mark(image.object, shows);
    drawers.insert(image.object);
    // A full-screen draw (a dialog's dimming, a background) is the screen itself.
    if (!CoversScreen(image.rect, screen, tolerance)) place(image.object, image.rect, image.clip);
  }

  // This has to follow the loop over the images: only now does `drawers` tell whether such an
  // object holds other drawn parts and is merely their frame.
  for (const GameObject* object : unsprited) {
    const bool holds = std::any_of(drawers.begin(), drawers.end(), [&](const GameObject* d) { return d != object && Within(d, object); });
    if (!holds) add("missing", object, "a picture without a sprite: the theme paints a plain square");
  }

  // Dialogs: a full-screen object (its dimming) over a "Panel" surface, whose draws stay inside it.
  std::vector<const GameObject*> frames;
  for (platform::Image* image : platform::FindObjectsOfType<platform::Image>()) {
    const GameObject* panel = image->Object();
    if (panel->Name() != "Panel" || !panel->Parent() || !Within(panel, root) || !panel->ActiveInHierarchy()) continue;
    if (CoversScreen(panel->Parent()->WorldRect(), screen, tolerance)) frames.push_back(panel);
  }
  std::set<const GameObject*> outside;
  // Tells whether an ancestor was already reported as outside. Its children usually stick out
  // along with it and would only repeat the fault.
  auto under = [&](const GameObject* object) {
    for (const GameObject* p = object->Parent(); p; p = p->Parent())
      if (outside.contains(p)) return true;
    return false;
  };
  for (const auto& [object, part] : shown) {
    if (outside.contains(object) || under(object)) continue;
    for (const GameObject* frame : frames) {
      if (object == frame || !Within(object, frame)) continue;
      const float past = Beyond(part, frame->WorldRect());
      if (past > tolerance) {
        add("outside", object, "reaches " + Fixed(past) + " units past its dialog's frame " + PathOf(frame));
        outside.insert(object);
      }
    }
    // An object past its dialog's frame is not reported a second time for the screen's edge.
    if (outside.contains(object)) continue;
    const float past = Beyond(part, screen);
    if (past > tolerance) {
      add("outside", object, "reaches " + Fixed(past) + " units past the screen's edge");
      outside.insert(object);
    }
  }

  // Lists: a scroll view reaches every end of its content, and a list outside one stays in its room.
  auto drawnBelow = [&](const GameObject* object) {
    // Stays empty when nothing below the object has drawn, which callers take for an empty list.
    // The object's own draw, such as its background, is not one of its items.
    std::optional<Rect> all;
    for (const auto& [drawer, whole] : reach)
      if (drawer != object && Within(drawer, object)) all = all ? Union(*all, whole) : whole;
    return all;
  };
  for (platform::ScrollRect* view : platform::FindObjectsOfType<platform::ScrollRect>()) {
    const GameObject* object = view->Object();
    if (!Within(object, root) || !object->ActiveInHierarchy() || !view->Content() || !view->Content()->ActiveInHierarchy()) continue;
    const Rect port = view->Viewport()->WorldRect();
    Rect content = view->Content()->WorldRect();
    const std::optional<Rect> items = drawnBelow(view->Content());
    if (!items) continue;  // an empty list
    for (int axis : {1, 0}) {
      const bool scrolls = view->Enabled() && (axis == 1 ? view->vertical : view->horizontal);
      const float start = axis == 1 ? port.y : port.x, length = axis == 1 ? port.h : port.w;
      const float from = axis == 1 ? content.y : content.x, full = axis == 1 ? content.h : content.w;
      const char* side = axis == 1 ? "tall" : "wide";
      // Without scrolling, the content has to fit at both ends: 900 units in a view of 600 are
      // reported, because the rest cannot be reached.
      if (!scrolls && (from < start - tolerance || from + full > start + length + tolerance))
        add("scroll", object, "its content is " + Fixed(full) + " units " + side + " in a view of " + Fixed(length) + " and does not scroll that way");
      else if (scrolls) {
        const float end = axis == 1 ? items->y + items->h : items->x + items->w;
        // With scrolling, only the far end is tested. Items that end at 1300 in content that ends
        // at 1200 are 100 units out of reach. The view's own end counts too, since short content
        // leaves room in which items can be seen without scrolling.
        if (end > std::max(from + full, start + length) + tolerance)
          add("scroll", object, "its items reach " + Fixed(end - (from + full)) + " units past the end of its content, which it scrolls to");
      }
    }
  }
  for (platform::LayoutGroup* group : platform::FindObjectsOfType<platform::LayoutGroup>()) {
    const GameObject* object = group->Object();
    if (!Within(object, root) || !object->ActiveInHierarchy() || !group->Enabled() || !drew.contains(object)) continue;
    // A group inside a scroll view is left to the check above, because there its items are
    // expected to run past the visible part.
    bool scrolled = false;
    for (const GameObject* p = object; p && !scrolled; p = p->Parent())
      if (const auto* view = p->GetComponent<platform::ScrollRect>(); view && p != object) scrolled = true;
    if (scrolled) continue;
    const std::optional<Rect> items = drawnBelow(object);
    if (!items) continue;
    const float past = Beyond(*items, object->WorldRect());
    if (past > tolerance) add("scroll", object, "its items reach " + Fixed(past) + " units past its room, and nothing scrolls it");
  }

  for (platform::Selectable* control : platform::FindObjectsOfType<platform::Selectable>()) {
    const GameObject* object = control->Object();
    if (!Within(object, root) || !control->IsActiveAndEnabled()) continue;
    const auto drawn = drew.find(object);
    if (drawn == drew.end()) continue;  // shows nothing: not on the screen
    // Only buttons must show a label or a picture; other controls, such as an input field, may be
    // plain surfaces. A disabled button is tested too, and the message says so.
    if (dynamic_cast<platform::Button*>(control) && !drawn->second)
      add("button", object, control->IsInteractable() ? "shows no label and no picture" : "shows no label and no picture (not interactable now)");
    if (!control->IsInteractable()) continue;
    // Where it is seen: the clip of the first of its draws.
    std::optional<Rect> clip;
    for (const auto& [drawer, c] : clips)
      if (Within(drawer, object)) {
        clip = c;
        break;
      }
    const Vec2 centre = object->WorldRect().Center();
    // A control whose centre is off the screen or clipped away, such as a list row scrolled out of
    // view, cannot be tapped there at present and is no fault.
    if (!Inside(centre, clip ? Intersection(screen, *clip) : screen)) continue;
    const platform::Component* target = platform::widgets::PointerTargetAt(centre);
    // The tap may also land on something inside the control. Any other target, or none, means the
    // control is covered, and the hit test is used only to name what lies there.
    if (target && Within(target->Object(), object)) continue;
    const GameObject* hit = platform::widgets::HitTest(centre);
    add("covered", object,
        "a tap on its centre reaches " + (target ? PathOf(target->Object()) : hit ? PathOf(hit) + " (which takes no tap)" : "nothing"));
  }
  return out;
}

}  // namespace gallery
