/*
 * Keeps a picture of the 3D scene in one SDL texture and copies it to the output. Build collects
 * the main camera's view, Render turns that view into the texture and Show copies the texture out,
 * so a frame whose scene did not change needs Show alone. With a SceneGl the card fills the
 * texture; when there is none, or a draw with it fails, SceneRaster writes the pixels. Both ways
 * get their decoded sprites from PixelsOf, which keeps them.
 */
#include "platform/window/scene_draw.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/space/camera.h"

namespace platform::window {

SceneDraw::SceneDraw(SDL_Renderer* renderer) : renderer_(renderer), gl_(SceneGl::For(renderer)) {}

SceneDraw::~SceneDraw() {
  if (output_) SDL_DestroyTexture(output_);
}

// Without a camera the view is emptied, not left alone, so Render and Show find no vertices and
// the last camera's picture is not copied out again.
void SceneDraw::Build(Vec2 screen) {
  if (const Camera* camera = Camera::Main()) {
    BuildSceneView(*camera, screen, view_);
  } else {
    view_.screen = screen;
    view_.vertices.clear();
    view_.runs.clear();
  }
}

const ScenePicture* SceneDraw::PixelsOf(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite || sprite->released) return nullptr;
  auto it = pictures_.find(sprite.get());
  // The address alone does not identify a sprite, since a new one can be allocated where a
  // destroyed one lay. The entry counts only while its weak pointer still leads to this very
  // sprite.
  if (it != pictures_.end() && it->second.sprite.lock() == sprite) return &it->second.pixels;
  if (it != pictures_.end()) pictures_.erase(it);  // an old sprite's address
  Picture picture{sprite, {}};
  SDL_Surface* loaded = !sprite->file.empty() ? IMG_Load(sprite->file.c_str())
                        : !sprite->bytes.empty()
                            ? IMG_Load_RW(SDL_RWFromConstMem(sprite->bytes.data(), static_cast<int>(sprite->bytes.size())), 1)
                            : nullptr;
  SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (rgba && rgba->w > 0 && rgba->h > 0) {
    std::vector<uint32_t> argb(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    // Rows are copied one by one because a surface's pitch may be larger than width times 4 bytes,
    // while the vector is packed.
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(argb.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w), static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    picture.pixels = ScenePicture::Make(rgba->w, rgba->h, std::move(argb));
  } else {
    log::Warning("window: the picture " + Quoted(sprite->path) + " cannot be read: " + IMG_GetError());
  }
  if (rgba) SDL_FreeSurface(rgba);
  if (loaded) SDL_FreeSurface(loaded);
  // An unreadable picture is stored too, so it is decoded and reported once and not at every draw.
  return &pictures_.emplace(sprite.get(), std::move(picture)).first->second.pixels;
}

void SceneDraw::Render(float scale, Vec2 offset) {
  drawn_ = view_;  // kept for the comparison with the next frame's
  shown_ = true;
  if (drawn_.vertices.empty()) return;
  const int w = static_cast<int>(std::lround(drawn_.screen.x * scale)), h = static_cast<int>(std::lround(drawn_.screen.y * scale));
  if (w <= 0 || h <= 0) return;
  if (!output_ || outputWidth_ != w || outputHeight_ != h) {
    if (output_) SDL_DestroyTexture(output_);
    // The pixels are opaque: where the output has no alpha, the copy is then a plain one.
    SDL_RendererInfo info{};
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_GetRendererInfo(renderer_, &info) == 0)
      for (Uint32 i = 0; i < info.num_texture_formats; ++i)
        if (info.texture_formats[i] == SDL_PIXELFORMAT_RGB888) format = SDL_PIXELFORMAT_RGB888;
    // The card draws into a texture of its own; the rasteriser into one it writes.
    output_ = SDL_CreateTexture(renderer_, gl_ ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : format,
                                gl_ ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STREAMING, w, h);
    outputWidth_ = w;
    outputHeight_ = h;
    if (!output_) {
      log::Error(std::string("window: no picture for the 3D scene: ") + SDL_GetError());
      return;
    }
    SDL_SetTextureBlendMode(output_, SDL_BLENDMODE_NONE);
  }
  const SceneRaster::Pictures pictures = [this](const std::shared_ptr<const Sprite>& s) { return PixelsOf(s); };
  if (gl_) {
    if (gl_->Draw(drawn_, output_, w, h, pictures)) {
      Show(offset);
      return;
    }
    log::Error("window: the graphics card does not draw the 3D scene; the engine's rasteriser does from now on");
    gl_.reset();
    SDL_DestroyTexture(output_);
    // The size has not changed, so it takes a null output_ to make the second call create a
    // texture that the rasteriser can lock. gl_ is null by then, so that call cannot come back
    // here.
    output_ = nullptr;
    Render(scale, offset);
    return;
  }
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(output_, nullptr, &pixels, &pitch) != 0) return;
  raster_.Draw(drawn_, w, h, pictures, static_cast<uint32_t*>(pixels), pitch / 4);
  SDL_UnlockTexture(output_);
  Show(offset);
}

void SceneDraw::Show(Vec2 offset) {
  // Render returns early on an empty view and leaves the older picture in output_, so the vertices
  // also decide whether there is something to show.
  if (!output_ || drawn_.vertices.empty()) return;
  // Only the canvas shows the scene: the bars beside it stay black.
  const SDL_Rect area{static_cast<int>(std::lround(offset.x)), static_cast<int>(std::lround(offset.y)), outputWidth_, outputHeight_};
  SDL_RenderCopy(renderer_, output_, nullptr, &area);
}

}  // namespace platform::window
