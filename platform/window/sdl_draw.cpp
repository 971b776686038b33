/*
 * Draws a recorded list of images, texts and full-screen overlays over the 3D scene, doing as
 * little work per frame as it can. Begin starts a new walk, and End compares it with the last one
 * shown: an equal walk is skipped, a slightly changed one is redrawn only inside its damaged
 * rectangles, and the rest is drawn whole. Pictures and texts are scaled and tinted once, then
 * kept as textures that age by frame_. Hidden fills covers_, which Clear, Fill and the image
 * drawing use to leave out pixels a later opaque image paints, so it must run before them.
 */
#include "platform/window/sdl_draw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <variant>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"

namespace platform::window {
namespace {
// A style packs two things in one int: bit 0 picks the bold font file, and SDL_ttf's own style
// flags sit one bit higher. Bold italic is 1 | 2 << 1 = 5, and Font gets the italic flag back with
// 5 >> 1 = 2.
constexpr int kBold = 1;
// Textures not drawn for this many frames are let go.
constexpr uint64_t kKeepFrames = 120;
// Bytes of pictures and texts kept at their drawn size and colour, at most (past it, the least
// recently drawn go first).
constexpr size_t kBakedBudget = size_t{64} << 20;

Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }
// Red sits in the top byte and alpha in the lowest, the order Tint unpacks. It differs from the
// ARGB8888 pixels, so the two must not be mixed up.
uint32_t Rgba(Color c) {
  return uint32_t{Channel(c.r)} << 24 | uint32_t{Channel(c.g)} << 16 | uint32_t{Channel(c.b)} << 8 | Channel(c.a);
}
constexpr uint32_t kWhite = 0xffffffff;

// The renderer's colour and alpha modulation, done once on an ARGB8888 surface rather than on
// every copy: the same arithmetic, so the same pixels reach the blend.
void Tint(SDL_Surface* argb, uint32_t rgba) {
  // White at full alpha would leave each channel as it is, so the walk over the pixels is saved.
  // Otherwise each channel is multiplied and cut down: 200 tinted by 128 gives 200 * 128 / 255 =
  // 100.
  if (rgba == kWhite) return;
  const Uint32 r = rgba >> 24, g = (rgba >> 16) & 255, b = (rgba >> 8) & 255, a = rgba & 255;
  for (int y = 0; y < argb->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const Uint32 p = row[x];
      row[x] = ((p >> 24) * a / 255) << 24 | (((p >> 16) & 255) * r / 255) << 16 | (((p >> 8) & 255) * g / 255) << 8 |
               (p & 255) * b / 255;
    }
  }
}

// A static texture of an ARGB8888 surface's pixels, copied when opaque (without its alpha: in the
// window's own format, a copy is a plain copy of memory) and blended otherwise.
SDL_Texture* TextureFrom(SDL_Renderer* renderer, SDL_Surface* argb, bool opaque) {
  // Both formats take 32 bits a pixel with the colours in the same places, so the surface's pixels
  // and pitch serve either one. The caller owns the texture that comes back.
  SDL_Texture* texture = SDL_CreateTexture(renderer, opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
  if (!texture) return nullptr;
  if (SDL_UpdateTexture(texture, nullptr, argb->pixels, argb->pitch) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return texture;
}

// Where the renderer puts a fill or a copy: each number of the rectangle cut to a whole pixel.
SDL_Rect Pixels(const SDL_FRect& r) {
  // The cast cuts position and size separately, so x 10.7 with width 5.6 becomes 10 and 5. The
  // covers are subtracted from these numbers, so they must be the pixels the renderer really
  // touches.
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}
bool Meet(const SDL_Rect& a, const SDL_Rect& b) {
  // Rectangles that only share an edge do not meet: the right and bottom edges are exclusive.
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
// The parts of `r` outside `hole`, as up to four rectangles.
void Subtract(const SDL_Rect& r, const SDL_Rect& hole, std::vector<SDL_Rect>& out) {
  if (!Meet(r, hole)) {
    out.push_back(r);
    return;
  }
  // The strips above and below take the full width, those at the sides only the rows between, so
  // no pixel comes out twice. A 10 × 10 square at 0,0 with a 4 × 4 hole at 3,3 gives two strips of
  // 10 × 3 and two of 3 × 4: 84 pixels, which is 100 - 16. A hole over all of it gives nothing.
  const int top = std::max(r.y, hole.y), bottom = std::min(r.y + r.h, hole.y + hole.h);
  if (hole.y > r.y) out.push_back({r.x, r.y, r.w, hole.y - r.y});
  if (hole.y + hole.h < r.y + r.h) out.push_back({r.x, bottom, r.w, r.y + r.h - bottom});
  if (hole.x > r.x) out.push_back({r.x, top, hole.x - r.x, bottom - top});
  if (hole.x + hole.w < r.x + r.w) out.push_back({hole.x + hole.w, top, r.x + r.w - hole.x - hole.w, bottom - top});
}

int StyleOf(const TextRun& run) {
  return (run.bold ? kBold : 0) | (run.italic ? TTF_STYLE_ITALIC << 1 : 0) | (run.underline ? TTF_STYLE_UNDERLINE << 1 : 0);
}

// Words, runs of spaces and line breaks.
std::vector<std::string_view> Tokens(std::string_view s) {
  // The views point into `s`, which must outlive them. "a  b" followed by a line break gives four
  // tokens: "a", the two spaces, "b" and the break; two breaks in a row stay two tokens.
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t j = i + 1;
    if (s[i] == '\n') {
    } else if (s[i] == ' ') {
      while (j < s.size() && s[j] == ' ') ++j;
    } else {
      while (j < s.size() && s[j] != ' ' && s[j] != '\n') ++j;
    }
    out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}
bool Same(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool Same(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}
bool Same(const ImageDraw& a, const ImageDraw& b) {
  // Fields are compared exactly. A needless difference costs only a redraw, but a field that
  // changes the picture and is not compared here would leave the old pixels standing, so a new one
  // must be added. The same goes for the text and overlay versions below.
  return a.object == b.object && Same(a.rect, b.rect) && Same(a.clip, b.clip) && a.color == b.color && a.sprite == b.sprite &&
         a.fillAmount == b.fillAmount && a.frame == b.frame && a.frameWidth == b.frameWidth && a.spin == b.spin &&
         a.shadow.has_value() == b.shadow.has_value() &&
         (!a.shadow || (a.shadow->offset.x == b.shadow->offset.x && a.shadow->offset.y == b.shadow->offset.y &&
                        a.shadow->color == b.shadow->color));
}
bool Same(const TextDraw& a, const TextDraw& b) {
  if (a.object != b.object || !Same(a.rect, b.rect) || !Same(a.clip, b.clip) || a.scale != b.scale || a.alignment != b.alignment ||
      a.minSize != b.minSize || a.caret != b.caret || a.runs.size() != b.runs.size())
    return false;
  for (size_t i = 0; i < a.runs.size(); ++i) {
    const TextRun &x = a.runs[i], &y = b.runs[i];
    if (x.text != y.text || !(x.color == y.color) || x.size != y.size || x.bold != y.bold || x.italic != y.italic ||
        x.underline != y.underline)
      return false;
  }
  return true;
}
bool Same(const FullScreenDraw& a, const FullScreenDraw& b) {
  return a.texture == b.texture && a.depth == b.depth && a.alpha == b.alpha && a.color == b.color;
}
// Whether every pixel of a picture is opaque: drawn opaque, it is copied rather than blended.
bool Opaque(SDL_Surface* surface) {
  // Without an alpha mask there is nothing to scan. A palette may hold transparent entries, so a
  // palette picture goes through the conversion below.
  if (!surface->format->Amask && !surface->format->palette) return true;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return false;
  bool opaque = true;
  for (int y = 0; y < rgba->h && opaque; ++y) {
    const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w && opaque; ++x) opaque = row[x * 4 + 3] == 255;
  }
  SDL_FreeSurface(rgba);
  return opaque;
}
bool SameWalk(const std::vector<draw::Recorder::Item>& a, const std::vector<draw::Recorder::Item>& b) {
  // An empty walk equals nothing, not even another empty one, so clearing drawn_ is enough to
  // force the next frame to be drawn.
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Checked before the visit: std::get below would throw if the two items held different kinds.
    if (a[i].index() != b[i].index()) return false;
    const bool same = std::visit(
        [&](const auto& x) { return Same(x, std::get<std::remove_cvref_t<decltype(x)>>(b[i])); }, a[i]);
    if (!same) return false;
  }
  return true;
}
}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::string fontDir)
    : renderer_(renderer), scene_(renderer), fontDir_(std::move(fontDir)) {
  // If the renderer gives no information, neither way of keeping a frame is turned on and End
  // draws each changed frame whole.
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    // A software renderer draws into its surface, which stays as drawn; the window's surface is
    // shown a rectangle at a time. Other renderers' output is gone after presenting.
    software_ = info.name && std::string_view(info.name) == "software";
    if (software_) surfaceWindow_ = SDL_RenderGetWindow(renderer_);
    else targets_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 && SDL_RenderGetWindow(renderer_);
  }
  if (TTF_Init() != 0) {  // counted: each back end starts and ends it once
    log::Error(std::string("window: the font library does not start: ") + TTF_GetError());
    return;
  }
  ttf_ = true;
  // Tries both font files at an arbitrary size. Later sizes open the same two files, so this one
  // check decides whether texts are drawn at all.
  hasFonts_ = Font(16, 0) && Font(16, kBold);
  if (!hasFonts_) log::Error("window: no fonts in " + Quoted(fontDir_) + ": texts are not drawn");
}

SdlDraw::~SdlDraw() {
  // The renderer must still exist here, as textures belong to it. Fonts are closed before
  // TTF_Quit, which ends the library they live in.
  if (kept_) SDL_DestroyTexture(kept_);
  for (auto& [_, t] : sprites_) {
    for (auto& [key, b] : t.baked)
      if (b.texture) SDL_DestroyTexture(b.texture);
    if (t.pixels) SDL_FreeSurface(t.pixels);
  }
  for (auto& [_, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [_, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttf_) TTF_Quit();
}

size_t SdlDraw::BakedTextures() const {
  // Counts cache entries: a text that could not be rendered is counted too, since its entry is
  // kept without a texture.
  size_t n = texts_.size();
  for (const auto& [_, t] : sprites_) n += t.baked.size();
  return n;
}

void SdlDraw::Begin(Vec2 screen) {
  screen_ = screen;
  // In immediate mode the draws come before End has worked out any covers, so covers_ must be
  // empty or Fill would leave out pixels that belong to an older frame's images.
  walk_.clear();
  covers_.clear();
  scene_.Build(screen);
  if (immediate) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    Prepare(w, h);
    Clear();
    scene_.Render(scale_, offset_);
  }
}

void SdlDraw::Prepare(int w, int h) {
  outputWidth_ = w;
  outputHeight_ = h;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  // The canvas is fitted whole into the output and centred, leaving bars on two sides. An 800 ×
  // 600 canvas in 1920 × 1080 gives min(2.4, 1.8) = 1.8 and an offset of (1920 - 1440) / 2 = 240
  // across and 0 down, so canvas x 100 lands on pixel 420.
  scale_ = screen_.x > 0 && screen_.y > 0 ? std::min(fw / screen_.x, fh / screen_.y) : 1;
  offset_ = {(fw - screen_.x * scale_) / 2, (fh - screen_.y * scale_) / 2};
}

void SdlDraw::Clear() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // SDL_RenderClear ignores the clip rectangle, so it serves only when the whole output is to be
  // cleared. Within a damaged rectangle, or with covers to leave out, the black is drawn as plain
  // fills.
  if (covers_.empty() && !damageClip_) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    return;
  }
  Clip(std::nullopt);
  // What the covers paint over need not be cleared first.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const SDL_Rect& r = clipRect_;
  // From index 0, since the clearing comes before all the draws and so each cover lies later than
  // it.
  FillAround({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w), static_cast<float>(r.h)}, 0);
}

Vec2 SdlDraw::ToCanvas(Vec2 pixel) const { return {(pixel.x - offset_.x) / scale_, (pixel.y - offset_.y) / scale_}; }
Vec2 SdlDraw::ToPixel(Vec2 canvas) const { return {offset_.x + canvas.x * scale_, offset_.y + canvas.y * scale_}; }

// Sets the renderer's clip to the draw's own clip cut to the damaged rectangle, if one is being
// redrawn, and notes the result in clipRect_. False means no pixel can show; the renderer's clip
// is then still the previous one, so the caller must not draw.
bool SdlDraw::Clip(const std::optional<Rect>& clip) {
  std::optional<SDL_Rect> r = PixelClip(clip);
  if (r && damageClip_) {
    SDL_Rect both{};
    r = SDL_IntersectRect(&*r, &*damageClip_, &both) ? std::optional(both) : std::nullopt;
  }
  if (!r) return false;
  clipRect_ = *r;
  SDL_RenderSetClipRect(renderer_, clip || damageClip_ ? &*r : nullptr);
  return true;
}

// Finds or loads the picture of a sprite and marks it as used in this frame. Null only for a
// missing or released sprite; an unreadable picture has an entry with null pixels, so callers must
// check those too. Keeping that entry also saves reading and logging the failure again on each
// draw.
SdlDraw::SpriteTexture* SdlDraw::EntryOf(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || sprite->released) return nullptr;
  auto it = sprites_.find(sprite.get());
  // The map is keyed by address, and a new sprite may be given the address of a freed one. The
  // weak pointer tells them apart; without this check the old picture would be drawn for the new
  // sprite.
  if (it != sprites_.end() && it->second.sprite.lock() != sprite) {  // an old sprite's address
    Drop(it->second);
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (it == sprites_.end()) {
    SDL_Surface* loaded = nullptr;
    if (!sprite->file.empty())
      loaded = IMG_Load(sprite->file.c_str());
    else if (!sprite->bytes.empty())
      loaded = IMG_Load_RW(SDL_RWFromConstMem(sprite->bytes.data(), static_cast<int>(sprite->bytes.size())), 1);
    SDL_Surface* pixels = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    // Asked of the picture as loaded: after the conversion each surface has an alpha channel, and
    // the quick answer for formats without one would be lost.
    const bool opaque = loaded && Opaque(loaded);
    if (loaded) SDL_FreeSurface(loaded);
    if (pixels)
      SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);  // scaled as it is, blended when drawn
    else
      log::Warning("window: the picture " + Quoted(sprite->path) + " cannot be read: " + IMG_GetError());
    it = sprites_.emplace(sprite.get(), SpriteTexture{sprite, pixels, 0, std::nullopt, opaque, {}}).first;
  }
  it->second.used = frame_;
  return &it->second;
}

// Gives back the bytes counted when the texture was baked, 4 a pixel: 100 × 50 is 20000. The size
// is left in place, so a second call would subtract it again; the caller has to remove the entry
// right away.
void SdlDraw::Drop(Baked& baked) {
  if (baked.texture) SDL_DestroyTexture(baked.texture);
  baked.texture = nullptr;
  bakedBytes_ -= static_cast<size_t>(baked.width) * static_cast<size_t>(baked.height) * 4;
}

void SdlDraw::Drop(SpriteTexture& entry) {
  for (auto& [_, b] : entry.baked) Drop(b);
  entry.baked.clear();
  if (entry.pixels) SDL_FreeSurface(entry.pixels);
  entry.pixels = nullptr;
}

// The picture's part `src` at w × h in one colour, from the cache or made now. The key holds only
// the size of `src`, so callers must start it at 0,0, as both do. The pointer holds until the
// entry is dropped, which Trim does after the draws of a frame.
const SdlDraw::Baked* SdlDraw::BakedOf(SpriteTexture& entry, const SDL_Rect& src, int w, int h, uint32_t color) {
  if (!entry.pixels || w <= 0 || h <= 0) return nullptr;
  const BakedKey key{src.w, src.h, w, h, color};
  auto it = entry.baked.find(key);
  if (it == entry.baked.end()) {
    Baked baked{nullptr, w, h, 0};
    if (SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
      SDL_Rect from = src, to{0, 0, w, h};
      // The renderer's own nearest-neighbour scaling, once rather than on every copy.
      if (SDL_BlitScaled(entry.pixels, &from, out, &to) == 0) {
        Tint(out, color);
        // Copying without blending is right only if neither the picture nor the tint lets anything
        // through.
        baked.texture = TextureFrom(renderer_, out, entry.opaque && (color & 255) == 255);
      }
      SDL_FreeSurface(out);
    }
    // A failure is not cached, so the next draw tries again.
    if (!baked.texture) return nullptr;
    bakedBytes_ += static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    it = entry.baked.emplace(key, baked).first;
  }
  it->second.used = frame_;
  return &it->second;
}

// The mean colour weighted by alpha, so transparent pixels do not darken it, with the mean alpha
// beside it. None if the picture is missing or wholly transparent.
std::optional<Color> SdlDraw::AverageColor(const std::shared_ptr<const Sprite>& sprite) {
  SpriteTexture* entry = EntryOf(sprite);
  if (!entry || !entry->pixels) return std::nullopt;
  if (entry->average) return *entry->average;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(entry->pixels, SDL_PIXELFORMAT_RGBA32, 0);
  std::optional<Color> mean;
  if (rgba && rgba->w > 0 && rgba->h > 0) {
    // A grid of samples is enough to tell a light picture from a dark one.
    double sum[4] = {0, 0, 0, 0}, weight = 0;
    // Pictures narrower than 128 pixels are read column by column; a 640 wide one is read at each
    // 10th column, 64 in all. Rows go the same way.
    const int stepX = std::max(1, rgba->w / 64), stepY = std::max(1, rgba->h / 64);
    for (int y = 0; y < rgba->h; y += stepY) {
      const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; x += stepX) {
        const Uint8* px = row + x * 4;
        const double a = px[3] / 255.0;
        for (int i = 0; i < 3; ++i) sum[i] += px[i] / 255.0 * a;
        sum[3] += a;
        weight += 1;
      }
    }
    // Colours are divided by the sum of alphas, alpha by the number of samples. One opaque red
    // sample and one transparent one give red 1.0 and alpha 0.5. A sum of zero would leave nothing
    // to divide by.
    if (sum[3] > 0)
      mean = Color{static_cast<float>(sum[0] / sum[3]), static_cast<float>(sum[1] / sum[3]), static_cast<float>(sum[2] / sum[3]),
                   static_cast<float>(sum[3] / weight)};
  }
  if (rgba) SDL_FreeSurface(rgba);
  entry->average = mean;
  return mean;
}

void SdlDraw::Fill(const SDL_FRect& rect, Color color) {
  if (color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
  // An opaque colour blends to itself: copied, it fills many times faster in software.
  const bool opaque = Channel(color.a) == 255;
  SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
  // Only covers from draws after the current one may be left out, hence drawing_ + 1. An earlier
  // image lies beneath this fill and must be painted over.
  if (!covers_.empty()) FillAround(rect, drawing_ + 1);
  else SDL_RenderFillRectF(renderer_, &rect);
}

// Fills the pixels of `rect` that no cover with an index of at least `from` will paint. The colour
// and blend mode must be set beforehand.
void SdlDraw::FillAround(const SDL_FRect& rect, size_t from) {
  const SDL_Rect whole = Pixels(rect);
  if (whole.w <= 0 || whole.h <= 0) {  // the renderer widens these to a pixel
    SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  for (const SDL_Rect& piece : Uncovered(whole, from)) SDL_RenderFillRect(renderer_, &piece);
}

// Starts with the whole rectangle and cuts each cover out of the pieces left so far; the pieces
// never overlap, so a blended fill touches each pixel once. The result lives in pieces_ and is
// overwritten by the next call: do not call this again while walking through it. The two lists are
// swapped to reuse their memory.
const std::vector<SDL_Rect>& SdlDraw::Uncovered(const SDL_Rect& rect, size_t from) {
  pieces_.assign(1, rect);
  for (const Cover& cover : covers_) {
    if (cover.index < from || !Meet(rect, cover.rect)) continue;
    spare_.clear();
    for (const SDL_Rect& piece : pieces_) Subtract(piece, cover.rect, spare_);
    pieces_.swap(spare_);
  }
  return pieces_;
}

void SdlDraw::Render(const ImageDraw& image) {
  if (!Clip(image.clip)) return;
  // Drawn first so the image lands on top of it. The shadow has the same clip, so clipRect_ is
  // still right for the image afterwards.
  if (image.shadow) DrawShadow(image);
  const Vec2 a = ToPixel({image.rect.x, image.rect.y});
  const float w = image.rect.w * scale_, h = image.rect.h * scale_;
  if (image.spin >= 0) {
    // Eight dots round the middle, the brightest one going round once per turn.
    const float radius = std::min(w, h) * 0.35f, dot = std::max(2.0f, std::min(w, h) * 0.12f);
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) / 8 * 6.2831853f;
      // The dot's place in the turn minus `spin`, wrapped into 0 to 1, sets its alpha between a
      // quarter and full. At spin 0.25 dot 1 gets 0.875 and so 0.91 of the alpha, while dot 2 gets
      // 0 and so 0.25: the tail fades behind the leader.
      const float phase = std::fmod(static_cast<float>(i) / 8 + 1 - image.spin, 1.0f);
      Color c = image.color;
      c.a *= 0.25f + 0.75f * phase;
      Fill({a.x + w / 2 + std::cos(angle) * radius - dot / 2, a.y + h / 2 + std::sin(angle) * radius - dot / 2, dot, dot}, c);
    }
    return;
  }
  const SDL_FRect dst{a.x, a.y, w * image.fillAmount, h};
  SpriteTexture* entry = EntryOf(image.sprite);
  if (entry && entry->pixels) {
    // The source is cut by the same share as the target, so a part-filled picture is cropped from
    // the right, not squeezed: 100 pixels at 0.3 use the left 30. At least one column is kept, as
    // an empty source cannot be scaled.
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(entry->pixels->w * image.fillAmount))), entry->pixels->h};
    const SDL_Rect to = Pixels(dst);
    // An opaque picture drawn opaque is copied (it blends to itself); the rest blended.
    if (to.w > 0 && to.h > 0 && Meet(to, clipRect_))
      if (const Baked* baked = BakedOf(*entry, src, to.w, to.h, Rgba(image.color))) {
        // Unscaled, the copy can leave out whatever a later opaque draw paints over.
        for (const SDL_Rect& piece : Uncovered(to, drawing_ + 1)) {
          // The baked texture has exactly the target's size, so a piece's offset within the target
          // is also its offset within the texture.
          const SDL_Rect part{piece.x - to.x, piece.y - to.y, piece.w, piece.h};
          SDL_RenderCopy(renderer_, baked->texture, &part, &piece);
        }
      }
  } else {
    // A sprite that is missing, released or unreadable leaves a plain rectangle in the image's
    // colour.
    Fill(dst, image.color);
  }
  if (image.frameWidth > 0 && image.frame.a > 0) {
    // At least one pixel thick at small scales. The sides run only between the top and bottom
    // bars, so a see-through frame is not blended twice at its corners. It goes round the full
    // rectangle whatever fillAmount is.
    const float f = std::max(1.0f, image.frameWidth * scale_);
    Fill({a.x, a.y, w, f}, image.frame);
    Fill({a.x, a.y + h - f, w, f}, image.frame);
    Fill({a.x, a.y + f, f, h - 2 * f}, image.frame);
    Fill({a.x + w - f, a.y + f, f, h - 2 * f}, image.frame);
  }
}

// The image's picture (or its rectangle) again, moved and in the shadow's colour alone.
void SdlDraw::DrawShadow(const ImageDraw& image) {
  ImageDraw copy = image;
  copy.rect.x += image.shadow->offset.x;
  copy.rect.y += image.shadow->offset.y;
  copy.color = image.shadow->color;
  // The frame is made invisible and the shadow taken off: Render is called again with this copy
  // and would otherwise recurse without end.
  copy.frame.a = 0;
  copy.shadow.reset();
  Render(copy);
}

// Opens each size and style once. A font that does not open is stored as null and not tried again,
// so callers must check for it. The fonts stay open until the destructor.
TTF_Font* SdlDraw::Font(int px, int style) {
  const auto key = std::make_tuple(px, style);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string file = fontDir_ + ((style & kBold) ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  if (font) TTF_SetFontStyle(font, style >> 1);
  fonts_[key] = font;
  return font;
}

// The texture of a text in one size, style and colour. Never null itself, but its texture is if
// the font or the rendering failed; that is cached too, and callers have to test it.
const SdlDraw::Baked* SdlDraw::Rendered(const std::string& text, int px, int style, uint32_t color) {
  auto key = std::make_tuple(text, px, style, color);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    Baked t;
    if (TTF_Font* font = Font(px, style)) {
      // In white, then tinted as the renderer would tint the white copy.
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)) {
          Tint(argb, color);
          t.texture = TextureFrom(renderer_, argb, false);
          SDL_FreeSurface(argb);
        }
        // Only a text that got a texture is counted in bakedBytes_, as Drop later gives back width
        // × height × 4.
        if (t.texture) {
          t.width = surface->w;
          t.height = surface->h;
          bakedBytes_ += static_cast<size_t>(t.width) * static_cast<size_t>(t.height) * 4;
        }
        SDL_FreeSurface(surface);
      }
    }
    it = texts_.emplace(std::move(key), t).first;
  }
  it->second.used = frame_;
  return &it->second;
}

const std::vector<SdlDraw::Line>& SdlDraw::Layout(const TextDraw& text, float maxWidth, float maxHeight) {
  // The numbers' bytes, each text after its length: cheap to build, and no two texts share one.
  std::string key;
  auto put = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  // The room is rounded to whole pixels, so widths of 200.2 and 200.4 share a layout. The colour
  // belongs in the key as well, because the laid-out pieces carry it and are drawn with it.
  put(std::lround(maxWidth));
  put(std::lround(maxHeight));
  put(text.scale * scale_);
  put(text.minSize);
  for (const TextRun& run : text.runs) {
    put(run.text.size());
    key += run.text;
    put(run.size);
    put(StyleOf(run));
    put(Rgba(run.color));
  }
  auto it = layouts_.find(key);
  // The reference returned stays good through the frame: layouts are removed only in End, after
  // the draws.
  if (it == layouts_.end()) it = layouts_.emplace(std::move(key), LaidOut{Fit(text, maxWidth, maxHeight), 0}).first;
  it->second.used = frame_;
  return it->second.lines;
}

// Tells how a text comes out without drawing it, from the same cached layout the drawing uses. The
// layout is in output pixels, so sizes are divided by scale_ to give canvas units. It goes by the
// scale Prepare set last.
SdlDraw::TextSetting SdlDraw::Setting(const TextDraw& text) {
  TextSetting setting;
  if (!hasFonts_ || scale_ <= 0) return setting;
  const std::vector<Line>& lines = Layout(text, text.rect.w * scale_, text.rect.h * scale_);
  for (const Line& line : lines) {
    for (const Piece& piece : line.pieces)
      if (setting.smallest == 0 || static_cast<float>(piece.px) < setting.smallest) setting.smallest = static_cast<float>(piece.px);
    setting.height += line.height;
  }
  setting.smallest /= scale_;
  setting.height /= scale_;
  setting.lines = lines.size();
  if (!lines.empty()) {
    setting.lastLine = lines.back().height / scale_;
    std::string_view last = lines.back().pieces.empty() ? std::string_view() : std::string_view(lines.back().pieces.back().text);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    setting.ellipsis = last.ends_with("\u2026");
  }
  return setting;
}

// Lays the text out and, if it has a minimum size, shrinks it until it fits or that size is
// reached. Without one the text keeps its size and may run out of its rectangle.
std::vector<SdlDraw::Line> SdlDraw::Fit(const TextDraw& text, float maxWidth, float maxHeight) {
  float factor = 1;
  std::vector<Line> lines = Measure(text, maxWidth, factor);
  if (text.minSize <= 0) return lines;
  // Half a pixel of slack keeps rounding from shrinking a text that fits. It reads `lines` anew on
  // each call, so it judges the latest layout.
  auto overflows = [&] {
    float total = 0;
    for (const Line& line : lines) {
      total += line.height;
      if (line.width > maxWidth + 0.5f) return true;
    }
    return total > maxHeight + 0.5f;
  };
  float smallest = 0;
  for (const TextRun& run : text.runs)
    if (run.size > 0 && (smallest == 0 || run.size < smallest)) smallest = run.size;
  // The smallest run sets the limit, so no run falls below minSize, and the cap at 1 keeps a text
  // from growing. With a size of 40, scale 1 and minSize 30 the limit is 0.75, and the loop tries
  // 0.9, 0.81 and then 0.75.
  const float least = smallest > 0 ? std::min(1.0f, text.minSize / (smallest * text.scale)) : 1;
  while (overflows() && factor > least) {
    factor = std::max(least, factor * 0.9f);
    lines = Measure(text, maxWidth, factor);
  }
  if (!overflows()) return lines;
  // Still too much: the lines that fit, the last one (or one too wide) cut with an ellipsis.
  size_t kept = 0;
  for (float total = 0; kept < lines.size() && (kept == 0 || total + lines[kept].height <= maxHeight + 0.5f); ++kept)
    total += lines[kept].height;
  const bool cut = kept < lines.size();
  lines.resize(kept);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].width > maxWidth + 0.5f || (cut && i + 1 == lines.size())) Ellipsize(lines[i], maxWidth);
  return lines;
}

// Shortens the line from its end until the ellipsis fits behind it, going back into earlier pieces
// when one runs empty. A last remaining empty piece takes the ellipsis even if that is too wide,
// which is what ends the loop. A line without pieces stays as it is.
void SdlDraw::Ellipsize(Line& line, float maxWidth) {
  static const std::string kEllipsis = "\u2026";
  auto width = [this](const Piece& p) {
    int w = 0, h = 0;
    if (TTF_Font* font = Font(p.px, p.style)) TTF_SizeUTF8(font, p.text.c_str(), &w, &h);
    return static_cast<float>(w);
  };
  while (!line.pieces.empty()) {
    Piece& last = line.pieces.back();
    std::string trial = last.text;
    while (!trial.empty() && trial.back() == ' ') trial.pop_back();
    trial += kEllipsis;
    Piece probe = last;
    probe.text = trial;
    if (last.x + width(probe) <= maxWidth + 0.5f || last.text.empty()) {
      last.text = trial;
      line.width = last.x + width(last);
      return;
    }
    // One character off the end (never half of one).
    size_t end = last.text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(last.text[end]) & 0xC0) == 0x80) --end;
    last.text.resize(end);
    if (last.text.empty() && line.pieces.size() > 1) line.pieces.pop_back();
  }
}

// Breaks the runs into lines at spaces and line breaks, in output pixels. There is at least one
// line, even for no text. A word wider than maxWidth is not split: it gets a line to itself and
// keeps its full width, which Fit then sees as overflow.
std::vector<SdlDraw::Line> SdlDraw::Measure(const TextDraw& text, float maxWidth, float factor) {
  std::vector<Line> lines(1);
  auto grow = [](Line& line, TTF_Font* font) {
    line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(font)));
    line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(font)));
  };
  for (const TextRun& run : text.runs) {
    const int px = std::max(1, static_cast<int>(std::lround(run.size * factor * text.scale * scale_)));
    const int style = StyleOf(run);
    TTF_Font* font = Font(px, style);
    if (!font) continue;
    for (std::string_view token : Tokens(run.text)) {
      Line* line = &lines.back();
      if (token == "\n") {
        // The break gives its line the font's height, so an empty line takes up room.
        grow(*line, font);
        lines.emplace_back();
        continue;
      }
      const std::string piece(token);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, piece.c_str(), &w, &h);
      const bool space = token.front() == ' ';
      // Only a word can start a new line; spaces may run past the edge, and EndAtBreak takes them
      // off if a word wraps after them. A line still empty takes the word whatever its width, or
      // the wrapping would leave blank lines.
      if (!space && !line->pieces.empty() && line->width + static_cast<float>(w) > maxWidth) {
        EndAtBreak(*line);
        lines.emplace_back();
        line = &lines.back();
      }
      if (space && line->pieces.empty() && lines.size() > 1) continue;  // no spaces leading a wrapped line
      grow(*line, font);
      if (!line->pieces.empty()) {
        Piece& last = line->pieces.back();
        // Neighbours that look alike become one piece, which means one texture and one copy. The
        // joined text is measured again because kerning can make it narrower or wider than its
        // parts added up.
        if (last.px == px && last.style == style && last.color == run.color) {
          last.text += piece;
          TTF_SizeUTF8(font, last.text.c_str(), &w, &h);
          line->width = last.x + static_cast<float>(w);
          continue;
        }
      }
      line->pieces.push_back({piece, px, style, run.color, line->width});
      line->width += static_cast<float>(w);
    }
  }
  return lines;
}

// The spaces at a wrap take no room: a line that fits without them neither counts too wide nor
// sits off its alignment.
void SdlDraw::EndAtBreak(Line& line) {
  while (!line.pieces.empty()) {
    Piece& last = line.pieces.back();
    const size_t end = last.text.find_last_not_of(' ');
    // The piece was all spaces: the line now ends where it began, and the piece before may end in
    // spaces too, so the loop goes on.
    if (end == std::string::npos) {
      line.width = last.x;
      line.pieces.pop_back();
      continue;
    }
    if (end + 1 == last.text.size()) return;
    last.text.resize(end + 1);
    int w = 0, h = 0;
    if (TTF_Font* font = Font(last.px, last.style)) TTF_SizeUTF8(font, last.text.c_str(), &w, &h);
    line.width = last.x + static_cast<float>(w);
    return;
  }
}

template <typename OnPiece, typename OnCaret>
void SdlDraw::PlaceText(const TextDraw& text, OnPiece&& onPiece, OnCaret&& onCaret) {
  // Places each piece and the caret in output pixels and hands them to the callbacks. Render and
  // Bounds both go through here, so the damage worked out for a text matches where it is drawn.
  const Vec2 origin = ToPixel({text.rect.x, text.rect.y});
  const float w = text.rect.w * scale_, h = text.rect.h * scale_;
  const std::vector<Line>& lines = Layout(text, w, h);
  float total = 0;
  for (const Line& line : lines) total += line.height;
  // The alignment's number is read as three columns by three rows: 5 gives column 2 and row 1, so
  // x 1 is the right edge and y 0.5 the middle.
  const int anchor = static_cast<int>(text.alignment);
  const float alignX = static_cast<float>(anchor % 3) / 2, alignY = static_cast<float>(anchor / 3) / 2;
  float y = origin.y + (h - total) * alignY;
  float caretX = origin.x + w * alignX, caretY = y, caretH = 0;
  for (const Line& line : lines) {
    const float x = origin.x + (w - line.width) * alignX;
    for (const Piece& piece : line.pieces) {
      TTF_Font* font = Font(piece.px, piece.style);
      // Pieces of different sizes share a baseline: in a line with ascent 30 a piece with ascent
      // 20 starts 10 pixels lower.
      const float top = y + line.ascent - static_cast<float>(font ? TTF_FontAscent(font) : 0);
      const Baked* t = Rendered(piece.text, piece.px, piece.style, Rgba(piece.color));
      if (!t->texture) continue;
      // At a whole pixel: a copy at a fraction may land a pixel narrower than the text, and
      // the renderer then scales a column of its strokes away.
      const SDL_Rect dst{static_cast<int>(std::floor(x + piece.x)), static_cast<int>(std::floor(top)), t->width, t->height};
      onPiece(*t, dst);
    }
    // Overwritten line by line, so the caret ends up behind the last one.
    caretX = x + line.width;
    caretY = y;
    caretH = line.height;
    y += line.height;
  }
  if (text.caret && !text.runs.empty()) {
    // A text without any glyphs has no line height, so the caret takes 1.2 times the first run's
    // size and is aligned by that height instead.
    if (caretH <= 0) caretH = text.runs.front().size * text.scale * scale_ * 1.2f;
    if (lines.size() <= 1 && total <= 0) caretY = origin.y + (h - caretH) * alignY;
    onCaret(SDL_FRect{caretX + 1, caretY, std::max(2.0f, scale_ * 3), caretH});
  }
}

void SdlDraw::Render(const TextDraw& text) {
  if (!hasFonts_ || !Clip(text.clip)) return;
  PlaceText(
      text,
      [this](const Baked& t, const SDL_Rect& dst) {
        // Pieces are copied whole, without cutting out covers; the clip test saves the copies that
        // cannot show.
        if (Meet(dst, clipRect_)) SDL_RenderCopy(renderer_, t.texture, nullptr, &dst);
      },
      [&](const SDL_FRect& caret) { Fill(caret, text.runs.front().color); });
}

void SdlDraw::Render(const FullScreenDraw& overlay) {
  if (!Clip(std::nullopt)) return;
  SpriteTexture* entry = EntryOf(overlay.texture);
  if (!entry || !entry->pixels) {
    // Without a readable picture the overlay is a flat colour. It spans the whole output,
    // including the bars beside the canvas.
    Color c = overlay.color;
    c.a *= overlay.alpha;
    Fill({0, 0, static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)}, c);
    return;
  }
  const SDL_Rect src{0, 0, entry->pixels->w, entry->pixels->h};
  // White with the overlay's alpha leaves the picture's colours alone and only fades it: 0.5
  // becomes 128, so the tint is ffffff80. The overlay's own colour plays no part here.
  if (const Baked* baked = BakedOf(*entry, src, outputWidth_, outputHeight_, (kWhite & ~0xffu) | Channel(overlay.alpha)))
    SDL_RenderCopy(renderer_, baked->texture, nullptr, nullptr);
}

std::optional<SDL_Rect> SdlDraw::PixelClip(const std::optional<Rect>& clip) const {
  // No clip means the whole output, whereas an empty clip gives no value: the draw shows nothing.
  // A given clip is not cut to the output, so it may reach past it.
  if (!clip) return SDL_Rect{0, 0, outputWidth_, outputHeight_};
  const Vec2 a = ToPixel({clip->x, clip->y}), b = ToPixel({clip->x + clip->w, clip->y + clip->h});
  const SDL_Rect r{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                   static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
  if (r.w <= 0 || r.h <= 0) return std::nullopt;
  return r;
}

// A draw that lies wholly under a later opaque one leaves no pixel of its own: whatever it and the
// draws between leave there, the later one paints over. Bounds are taken a pixel or two wide of
// the draw, covers a pixel inside, so rounding never lets one through.
std::vector<bool> SdlDraw::Hidden() {
  // Fills covers_ as a side effect, and the drawing that follows leaves those pixels out, so the
  // covers have to match this very walk and the fit set by Prepare.
  std::vector<bool> hidden(walk_.size(), false);
  auto within = [](const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
  };
  auto intersect = [](SDL_Rect a, const SDL_Rect& b) {
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    a.x = std::max(a.x, b.x);
    a.y = std::max(a.y, b.y);
    a.w = std::max(0, x1 - a.x);
    a.h = std::max(0, y1 - a.y);
    return a;
  };
  std::vector<Cover>& covers = covers_;
  covers.clear();
  // Small covers would cut fills into many pieces for little gain, so one must take up at least
  // 1/32 of the output: 64800 pixels at 1920 × 1080.
  const long large = static_cast<long>(outputWidth_) * outputHeight_ / 32;
  for (size_t i = 0; i < walk_.size(); ++i) {
    const auto* d = std::get_if<ImageDraw>(&walk_[i]);
    // Only a full, still image with alpha 255 is sure to paint each pixel of its rectangle. With a
    // sprite, the picture must have been read and be opaque too.
    if (!d || d->spin >= 0 || d->fillAmount < 1 || Channel(d->color.a) != 255) continue;
    if (d->sprite) {
      const SpriteTexture* entry = EntryOf(d->sprite);
      if (!entry || !entry->pixels || !entry->opaque) continue;
    }
    const std::optional<SDL_Rect> clip = PixelClip(d->clip);
    if (!clip) continue;
    const Vec2 a = ToPixel({d->rect.x, d->rect.y}), b = ToPixel({d->rect.x + d->rect.w, d->rect.y + d->rect.h});
    // From 10.2 to 50.7 the cover runs from 12 to 49: rounded inwards, then one pixel more on each
    // side.
    const int x0 = static_cast<int>(std::ceil(a.x)) + 1, y0 = static_cast<int>(std::ceil(a.y)) + 1;
    const SDL_Rect inside{x0, y0, static_cast<int>(std::floor(b.x)) - 1 - x0, static_cast<int>(std::floor(b.y)) - 1 - y0};
    const SDL_Rect cover = intersect(inside, *clip);
    if (static_cast<long>(cover.w) * cover.h >= large) covers.push_back({i, cover});
  }
  if (covers.empty()) return hidden;
  auto bounds = [&](const Rect& r, const std::optional<DropShadow>& shadow) {
    Rect all = r;
    // The box takes in the shadow as well: an image may be under a cover while its shadow still
    // shows beside it.
    if (shadow) {
      const float x1 = std::max(r.x + r.w, r.x + shadow->offset.x + r.w), y1 = std::max(r.y + r.h, r.y + shadow->offset.y + r.h);
      all.x = std::min(r.x, r.x + shadow->offset.x);
      all.y = std::min(r.y, r.y + shadow->offset.y);
      all.w = x1 - all.x;
      all.h = y1 - all.y;
    }
    const Vec2 a = ToPixel({all.x, all.y}), b = ToPixel({all.x + all.w, all.y + all.h});
    const int x0 = static_cast<int>(std::floor(a.x)) - 2, y0 = static_cast<int>(std::floor(a.y)) - 2;
    return SDL_Rect{x0, y0, static_cast<int>(std::ceil(b.x)) + 2 - x0, static_cast<int>(std::ceil(b.y)) + 2 - y0};
  };
  for (size_t i = 0; i < walk_.size(); ++i) {
    std::optional<SDL_Rect> bound;
    if (const auto* d = std::get_if<ImageDraw>(&walk_[i])) {
      if (const std::optional<SDL_Rect> clip = PixelClip(d->clip)) bound = intersect(bounds(d->rect, d->shadow), *clip);
      else hidden[i] = true;  // draws nothing
    } else if (const auto* t = std::get_if<TextDraw>(&walk_[i])) {
      // A text may run past its rectangle: only its clip bounds it.
      if (t->clip) bound = PixelClip(t->clip);
    }
    // Full-screen overlays and texts without a clip have no bound here, so they are never taken as
    // hidden.
    if (!bound) continue;
    for (const Cover& cover : covers)
      if (cover.index > i && within(*bound, cover.rect)) {
        hidden[i] = true;
        break;
      }
  }
  return hidden;
}

void SdlDraw::Trim() {
  // Counts drawn frames only, as End returns before raising frame_ when it skips one: an idle
  // screen loses nothing. What was last used in frame 10 goes in frame 130.
  auto stale = [this](uint64_t used) { return used + kKeepFrames <= frame_; };
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    SpriteTexture& t = it->second;
    if (t.sprite.expired() || stale(t.used)) {
      Drop(t);
      it = sprites_.erase(it);
      continue;
    }
    for (auto b = t.baked.begin(); b != t.baked.end();)
      if (stale(b->second.used)) Drop(b->second), b = t.baked.erase(b);
      else ++b;
    ++it;
  }
  for (auto it = texts_.begin(); it != texts_.end();)
    if (stale(it->second.used)) Drop(it->second), it = texts_.erase(it);
    else ++it;
  // Past the budget (a fade, say, bakes a picture in a new colour every frame): the least
  // recently drawn go, never one this frame drew.
  while (bakedBytes_ > kBakedBudget) {
    std::map<BakedKey, Baked>* inSprite = nullptr;
    std::map<BakedKey, Baked>::iterator spriteOldest;
    for (auto& [_, t] : sprites_)
      for (auto it = t.baked.begin(); it != t.baked.end(); ++it)
        if (it->second.used < frame_ && (!inSprite || it->second.used < spriteOldest->second.used)) {
          inSprite = &t.baked;
          spriteOldest = it;
        }
    auto textOldest = texts_.end();
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
      if (it->second.texture && it->second.used < frame_ && (textOldest == texts_.end() || it->second.used < textOldest->second.used))
        textOldest = it;
    if (inSprite && (textOldest == texts_.end() || spriteOldest->second.used <= textOldest->second.used)) {
      Drop(spriteOldest->second);
      inSprite->erase(spriteOldest);
    } else if (textOldest != texts_.end()) {
      Drop(textOldest->second);
      texts_.erase(textOldest);
    } else {
      break;
    }
  }
}

namespace {
// A rectangle of output pixels around the canvas points a to b, a pixel or two wide of them so
// that rounding never leaves one out.
SDL_Rect Around(Vec2 a, Vec2 b, int margin) {
  // Takes points that ToPixel has already converted, in either order. From 10.4 to 20.6 with a
  // margin of 2 the span starts at 8 and ends at 23, so it is 15 wide.
  const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))) - margin, y0 = static_cast<int>(std::floor(std::min(a.y, b.y))) - margin;
  return {x0, y0, static_cast<int>(std::ceil(std::max(a.x, b.x))) + margin - x0, static_cast<int>(std::ceil(std::max(a.y, b.y))) + margin - y0};
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect u{};
  SDL_UnionRect(&a, &b, &u);
  return u;
}
int64_t Area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }
}  // namespace

// The pixels of the output a draw may touch, or none if it touches none. Too wide a bound only
// costs time; too narrow a one would leave old pixels standing in a partial redraw.
std::optional<SDL_Rect> SdlDraw::BoundsOf(const Item& item) {
  std::optional<SDL_Rect> bound = std::visit([this](const auto& d) { return Bounds(d); }, item);
  SDL_Rect kept{};
  const SDL_Rect output{0, 0, outputWidth_, outputHeight_};
  if (!bound || !SDL_IntersectRect(&*bound, &output, &kept)) return std::nullopt;
  return kept;
}

std::optional<SDL_Rect> SdlDraw::Bounds(const ImageDraw& image) const {
  const std::optional<SDL_Rect> clip = PixelClip(image.clip);
  if (!clip) return std::nullopt;
  const Rect& r = image.rect;
  // A spinner's dots may stand out of a small rectangle.
  const int margin = 2 + (image.spin >= 0 ? static_cast<int>(std::ceil(std::max(2.0f, std::min(r.w, r.h) * scale_ * 0.12f))) : 0);
  SDL_Rect bound = Around(ToPixel({r.x, r.y}), ToPixel({r.x + r.w, r.y + r.h}), margin);
  if (image.shadow) {
    const Vec2 o = image.shadow->offset;
    bound = Union(bound, Around(ToPixel({r.x + o.x, r.y + o.y}), ToPixel({r.x + o.x + r.w, r.y + o.y + r.h}), margin));
  }
  SDL_Rect kept{};
  if (!SDL_IntersectRect(&bound, &*clip, &kept)) return std::nullopt;
  return kept;
}

std::optional<SDL_Rect> SdlDraw::Bounds(const TextDraw& text) {
  const std::optional<SDL_Rect> clip = PixelClip(text.clip);
  if (!hasFonts_ || !clip) return std::nullopt;
  std::optional<SDL_Rect> bound;
  auto add = [&bound](const SDL_Rect& r) { bound = bound ? Union(*bound, r) : r; };
  // A glyph may lean out of its piece's box (an italic's overhang): a few pixels more.
  PlaceText(
      text, [&](const Baked&, const SDL_Rect& dst) { add({dst.x - 3, dst.y - 1, dst.w + 6, dst.h + 2}); },
      [&](const SDL_FRect& caret) { add(Around({caret.x, caret.y}, {caret.x + caret.w, caret.y + caret.h}, 2)); });
  SDL_Rect kept{};
  if (!bound || !SDL_IntersectRect(&*bound, &*clip, &kept)) return std::nullopt;
  return kept;
}

std::optional<SDL_Rect> SdlDraw::Bounds(const FullScreenDraw&) const { return SDL_Rect{0, 0, outputWidth_, outputHeight_}; }

void SdlDraw::AddDamage(const SDL_Rect& rect) {
  // Those that meet become one: a draw is then drawn once for them.
  SDL_Rect r = rect;
  // After a merge the search starts over, since the grown rectangle may meet one already passed.
  // With 10 × 10 squares at 0,0 and 5,20, a 10 × 20 one at 12,5 meets only the second, but their
  // union from 5,5 to 22,30 meets the first. So the rectangles in damage_ never overlap and no
  // pixel is redrawn for two of them.
  for (size_t i = 0; i < damage_.size();) {
    if (Meet(r, damage_[i])) {
      r = Union(r, damage_[i]);
      damage_[i] = damage_.back();
      damage_.pop_back();
      i = 0;
    } else {
      ++i;
    }
  }
  damage_.push_back(r);
}

// Collects the rectangles in which this walk differs from the last one shown. False means the
// frame is better drawn whole. Both walks are measured with the current fit, so the output and
// canvas sizes must not have changed since.
bool SdlDraw::Damage() {
  damage_.clear();
  // Another number of draws is another layout (a dialog opened, a list grew): drawn whole.
  const size_t n = walk_.size();
  if (n != drawn_.size()) return false;
  auto same = [](const Item& a, const Item& b) {
    return a.index() == b.index() &&
           std::visit([&](const auto& x) { return Same(x, std::get<std::remove_cvref_t<decltype(x)>>(b)); }, a);
  };
  // Where a draw changed, both where it was and where it is now.
  for (size_t i = 0; i < n; ++i)
    if (!same(walk_[i], drawn_[i])) {
      if (const std::optional<SDL_Rect> r = BoundsOf(walk_[i])) AddDamage(*r);
      if (const std::optional<SDL_Rect> r = BoundsOf(drawn_[i])) AddDamage(*r);
    }
  // The rectangles do not overlap, so their areas add up without counting a pixel twice. At 1920 ×
  // 1080 the limit is just under 1036800 pixels.
  int64_t area = 0;
  for (const SDL_Rect& r : damage_) area += Area(r);
  // Most of the output changed: drawing it whole costs no more.
  return area * 2 < static_cast<int64_t>(outputWidth_) * outputHeight_;
}

// Sees to it that the draws land where the last frame's pixels still stand, and returns whether
// they do. With a kept texture it also makes that the render target, which End has to undo before
// presenting.
bool SdlDraw::KeepFrame(int w, int h) {
  if (software_) return true;
  if (!targets_) return false;
  if (!kept_ || frameWidth_ != w || frameHeight_ != h) {
    if (kept_) SDL_DestroyTexture(kept_);
    kept_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    frameWidth_ = w;
    frameHeight_ = h;
    if (!kept_) {
      log::Error(std::string("window: no texture to keep the frame in, every frame is drawn whole: ") + SDL_GetError());
      // Turned off for good, so the failed attempt and its log line are not repeated each frame.
      targets_ = false;
      return false;
    }
    SDL_SetTextureBlendMode(kept_, SDL_BLENDMODE_NONE);
    drawn_.clear();  // a new texture holds nothing yet
  }
  return SDL_SetRenderTarget(renderer_, kept_) == 0;
}

// Finishes the frame: skips it, redraws its damaged parts or draws it whole, then trims the caches
// and presents. In immediate mode the draws are already on the output, so only the trimming and
// presenting are left.
void SdlDraw::End() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  bool partial = false;
  if (!immediate) {
    // The last walk's rectangles are placed by its fit: only under the same fit do they still say
    // where it drew.
    const bool sameOutput = w == drawnWidth_ && h == drawnHeight_ && screen_.x == drawnScreen_.x && screen_.y == drawnScreen_.y;
    const bool sceneKept = scene_.Unchanged();
    // An idle screen hands over the same walk every frame: the output already shows it.
    if (present && sameOutput && sceneKept && SameWalk(walk_, drawn_)) {
      ++skippedFrames_;
      return;
    }
    Prepare(w, h);
    // Comes before the test of drawn_ below: a newly made texture clears it, and a partial redraw
    // would otherwise leave the rest of that texture without a picture.
    const bool kept = KeepFrame(w, h);
    // The last frame stands where it was drawn: only what changed is drawn again over it.
    partial = kept && present && sameOutput && sceneKept && !drawn_.empty() && Damage();
    const std::vector<bool> hidden = Hidden();
    if (partial) {
      redrawnPixels_ = 0;
      // Worked out once rather than for each damaged rectangle. A hidden draw keeps no bound and
      // so is passed over in the loop below.
      std::vector<std::optional<SDL_Rect>> bounds(walk_.size());
      for (size_t i = 0; i < walk_.size(); ++i)
        if (!hidden[i]) bounds[i] = BoundsOf(walk_[i]);
      for (const SDL_Rect& rect : damage_) {
        // While this is set, Clip cuts every draw to the rectangle. All that meets it is drawn
        // again in the old order, from the black upwards, so see-through draws blend over the same
        // things as in a whole frame.
        damageClip_ = rect;
        redrawnPixels_ += Area(rect);
        Clear();
        if (Clip(std::nullopt)) scene_.Show(offset_);
        // The counter is a member because Fill and the image drawing read it to tell which covers
        // come later.
        for (drawing_ = 0; drawing_ < walk_.size(); ++drawing_)
          if (bounds[drawing_] && Meet(*bounds[drawing_], rect)) std::visit([this](const auto& d) { Render(d); }, walk_[drawing_]);
      }
      damageClip_.reset();
      ++partialFrames_;
    } else {
      redrawnPixels_ = static_cast<int64_t>(w) * h;
      Clear();
      scene_.Render(scale_, offset_);
      for (drawing_ = 0; drawing_ < walk_.size(); ++drawing_)
        if (hidden[drawing_]) ++hiddenDraws_;
        else std::visit([this](const auto& d) { Render(d); }, walk_[drawing_]);
    }
    // They hold for this walk alone and must not cut into later fills.
    covers_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    // A software renderer has no kept texture, and where setting the target failed the draws went
    // straight to the output: in both cases there is nothing to copy.
    if (kept_ && kept) {
      // The kept frame onto the output, which is what is presented and read back.
      SDL_SetRenderTarget(renderer_, nullptr);
      SDL_RenderCopy(renderer_, kept_, nullptr, nullptr);
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Runs before frame_ goes up, so what this frame used still counts as current and survives the
  // budget.
  Trim();
  std::erase_if(layouts_, [this](const auto& entry) { return entry.second.used + kKeepFrames <= frame_; });
  ++frame_;
  ++drawnFrames_;
  if (!present) {
    drawn_.clear();  // read back, not shown: the next shown walk draws
    return;
  }
  // The old list goes to walk_, where Begin empties it. The sizes noted below belong with drawn_:
  // they tell the next End whether its rectangles still hold.
  std::swap(drawn_, walk_);
  drawnWidth_ = w;
  drawnHeight_ = h;
  drawnScreen_ = screen_;
  if (partial && surfaceWindow_) {
    // The window's surface shows the redrawn rectangles alone.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(surfaceWindow_, damage_.data(), static_cast<int>(damage_.size()));
  } else {
    SDL_RenderPresent(renderer_);
  }
}

}  // namespace platform::window
