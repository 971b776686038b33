#include "platform/window/sdl_draw.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"

namespace platform::window {
namespace {
constexpr int kBold = 1;
// Textures not drawn for this many frames are let go.
constexpr uint64_t kKeepFrames = 120;

Uint8 Channel(float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); }

int StyleOf(const TextRun& run) {
  return (run.bold ? kBold : 0) | (run.italic ? TTF_STYLE_ITALIC << 1 : 0) | (run.underline ? TTF_STYLE_UNDERLINE << 1 : 0);
}

// Words, runs of spaces and line breaks.
std::vector<std::string_view> Tokens(std::string_view s) {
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
}  // namespace

SdlDraw::SdlDraw(SDL_Renderer* renderer, std::string fontDir) : renderer_(renderer), fontDir_(std::move(fontDir)) {
  if (TTF_Init() != 0) {  // counted: each back end starts and ends it once
    log::Error(std::string("window: the font library does not start: ") + TTF_GetError());
    return;
  }
  ttf_ = true;
  hasFonts_ = Font(16, 0) && Font(16, kBold);
  if (!hasFonts_) log::Error("window: no fonts in " + Quoted(fontDir_) + ": texts are not drawn");
}

SdlDraw::~SdlDraw() {
  for (auto& [_, t] : sprites_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [_, t] : texts_)
    if (t.texture) SDL_DestroyTexture(t.texture);
  for (auto& [_, f] : fonts_)
    if (f) TTF_CloseFont(f);
  if (ttf_) TTF_Quit();
}

void SdlDraw::Begin(Vec2 screen) {
  SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
  const float w = static_cast<float>(outputWidth_), h = static_cast<float>(outputHeight_);
  scale_ = screen.x > 0 && screen.y > 0 ? std::min(w / screen.x, h / screen.y) : 1;
  offset_ = {(w - screen.x * scale_) / 2, (h - screen.y * scale_) / 2};
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
}

Vec2 SdlDraw::ToCanvas(Vec2 pixel) const { return {(pixel.x - offset_.x) / scale_, (pixel.y - offset_.y) / scale_}; }
Vec2 SdlDraw::ToPixel(Vec2 canvas) const { return {offset_.x + canvas.x * scale_, offset_.y + canvas.y * scale_}; }

bool SdlDraw::Clip(const std::optional<Rect>& clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
  }
  const Vec2 a = ToPixel({clip->x, clip->y}), b = ToPixel({clip->x + clip->w, clip->y + clip->h});
  const SDL_Rect r{static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)),
                   static_cast<int>(std::lround(b.x - a.x)), static_cast<int>(std::lround(b.y - a.y))};
  if (r.w <= 0 || r.h <= 0) return false;
  SDL_RenderSetClipRect(renderer_, &r);
  return true;
}

SDL_Texture* SdlDraw::TextureOf(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || sprite->released) return nullptr;
  auto it = sprites_.find(sprite.get());
  if (it != sprites_.end() && it->second.sprite.lock() != sprite) {  // an old sprite's address
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    sprites_.erase(it);
    it = sprites_.end();
  }
  if (it == sprites_.end()) {
    SDL_Texture* texture = nullptr;
    if (!sprite->file.empty())
      texture = IMG_LoadTexture(renderer_, sprite->file.c_str());
    else if (!sprite->bytes.empty())
      texture = IMG_LoadTexture_RW(renderer_, SDL_RWFromConstMem(sprite->bytes.data(), static_cast<int>(sprite->bytes.size())), 1);
    if (texture)
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    else
      log::Warning("window: the picture " + Quoted(sprite->path) + " cannot be read: " + IMG_GetError());
    it = sprites_.emplace(sprite.get(), SpriteTexture{sprite, texture, 0}).first;
  }
  it->second.used = frame_;
  return it->second.texture;
}

void SdlDraw::Draw(const ImageDraw& image) {
  if (!Clip(image.clip)) return;
  if (image.shadow) DrawShadow(image);
  const Vec2 a = ToPixel({image.rect.x, image.rect.y});
  const float w = image.rect.w * scale_, h = image.rect.h * scale_;
  const SDL_FRect dst{a.x, a.y, w * image.fillAmount, h};
  if (SDL_Texture* texture = TextureOf(image.sprite)) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(tw * image.fillAmount))), th};
    SDL_SetTextureColorMod(texture, Channel(image.color.r), Channel(image.color.g), Channel(image.color.b));
    SDL_SetTextureAlphaMod(texture, Channel(image.color.a));
    SDL_RenderCopyF(renderer_, texture, &src, &dst);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, Channel(image.color.r), Channel(image.color.g), Channel(image.color.b), Channel(image.color.a));
  SDL_RenderFillRectF(renderer_, &dst);
}

// The image's picture (or its rectangle) again, moved and in the shadow's colour alone.
void SdlDraw::DrawShadow(const ImageDraw& image) {
  ImageDraw copy = image;
  copy.rect.x += image.shadow->offset.x;
  copy.rect.y += image.shadow->offset.y;
  copy.color = image.shadow->color;
  copy.shadow.reset();
  Draw(copy);
}

TTF_Font* SdlDraw::Font(int px, int style) {
  const auto key = std::make_tuple(px, style);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  const std::string file = fontDir_ + ((style & kBold) ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
  TTF_Font* font = TTF_OpenFont(file.c_str(), px);
  if (font) TTF_SetFontStyle(font, style >> 1);
  fonts_[key] = font;
  return font;
}

SdlDraw::TextTexture* SdlDraw::Rendered(const std::string& text, int px, int style) {
  auto key = std::make_tuple(text, px, style);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextTexture t;
    if (TTF_Font* font = Font(px, style)) {
      if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        t.width = surface->w;
        t.height = surface->h;
        SDL_FreeSurface(surface);
        if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
      }
    }
    it = texts_.emplace(std::move(key), t).first;
  }
  it->second.used = frame_;
  return &it->second;
}

const std::vector<SdlDraw::Line>& SdlDraw::Layout(const TextDraw& text, float maxWidth) {
  std::string key = std::to_string(std::lround(maxWidth)) + ' ' + std::to_string(text.scale * scale_);
  for (const TextRun& run : text.runs) {
    key += '\0';
    key += run.text;
    key += '\0' + std::to_string(run.size) + ' ' + std::to_string(StyleOf(run));
    for (float c : {run.color.r, run.color.g, run.color.b, run.color.a}) key += static_cast<char>(Channel(c));
  }
  auto it = layouts_.find(key);
  if (it == layouts_.end()) it = layouts_.emplace(std::move(key), LaidOut{Measure(text, maxWidth), 0}).first;
  it->second.used = frame_;
  return it->second.lines;
}

std::vector<SdlDraw::Line> SdlDraw::Measure(const TextDraw& text, float maxWidth) {
  std::vector<Line> lines(1);
  auto grow = [](Line& line, TTF_Font* font) {
    line.height = std::max(line.height, static_cast<float>(TTF_FontLineSkip(font)));
    line.ascent = std::max(line.ascent, static_cast<float>(TTF_FontAscent(font)));
  };
  for (const TextRun& run : text.runs) {
    const int px = std::max(1, static_cast<int>(std::lround(run.size * text.scale * scale_)));
    const int style = StyleOf(run);
    TTF_Font* font = Font(px, style);
    if (!font) continue;
    for (std::string_view token : Tokens(run.text)) {
      Line* line = &lines.back();
      if (token == "\n") {
        grow(*line, font);
        lines.emplace_back();
        continue;
      }
      const std::string piece(token);
      int w = 0, h = 0;
      TTF_SizeUTF8(font, piece.c_str(), &w, &h);
      const bool space = token.front() == ' ';
      if (!space && !line->pieces.empty() && line->width + static_cast<float>(w) > maxWidth) {
        lines.emplace_back();
        line = &lines.back();
      }
      if (space && line->pieces.empty() && lines.size() > 1) continue;  // no spaces leading a wrapped line
      grow(*line, font);
      if (!line->pieces.empty()) {
        Piece& last = line->pieces.back();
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

void SdlDraw::Draw(const TextDraw& text) {
  if (!hasFonts_ || !Clip(text.clip)) return;
  const Vec2 origin = ToPixel({text.rect.x, text.rect.y});
  const float w = text.rect.w * scale_, h = text.rect.h * scale_;
  const std::vector<Line>& lines = Layout(text, w);
  float total = 0;
  for (const Line& line : lines) total += line.height;
  const int anchor = static_cast<int>(text.alignment);
  const float alignX = static_cast<float>(anchor % 3) / 2, alignY = static_cast<float>(anchor / 3) / 2;
  float y = origin.y + (h - total) * alignY;
  for (const Line& line : lines) {
    const float x = origin.x + (w - line.width) * alignX;
    for (const Piece& piece : line.pieces) {
      TextTexture* t = Rendered(piece.text, piece.px, piece.style);
      if (!t->texture) continue;
      TTF_Font* font = Font(piece.px, piece.style);
      const float top = y + line.ascent - static_cast<float>(font ? TTF_FontAscent(font) : 0);
      const SDL_FRect dst{x + piece.x, top, static_cast<float>(t->width), static_cast<float>(t->height)};
      SDL_SetTextureColorMod(t->texture, Channel(piece.color.r), Channel(piece.color.g), Channel(piece.color.b));
      SDL_SetTextureAlphaMod(t->texture, Channel(piece.color.a));
      SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    }
    y += line.height;
  }
}

void SdlDraw::Draw(const FullScreenDraw& overlay) {
  SDL_Texture* texture = TextureOf(overlay.texture);
  if (!texture) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, Channel(overlay.alpha));
  SDL_RenderCopy(renderer_, texture, nullptr, nullptr);
}

void SdlDraw::End() {
  SDL_RenderSetClipRect(renderer_, nullptr);
  std::erase_if(sprites_, [this](auto& entry) {
    const SpriteTexture& t = entry.second;
    if (!t.sprite.expired() && t.used + kKeepFrames > frame_) return false;
    if (t.texture) SDL_DestroyTexture(t.texture);
    return true;
  });
  std::erase_if(texts_, [this](auto& entry) {
    const TextTexture& t = entry.second;
    if (t.used + kKeepFrames > frame_) return false;
    if (t.texture) SDL_DestroyTexture(t.texture);
    return true;
  });
  std::erase_if(layouts_, [this](const auto& entry) { return entry.second.used + kKeepFrames <= frame_; });
  ++frame_;
  if (present) SDL_RenderPresent(renderer_);
}

}  // namespace platform::window
