#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/space/scene_raster.h"
#include "platform/space/scene_view.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::window {

// The 3D scene drawn by the graphics card, through the OpenGL context of SDL's "opengl" renderer:
// the view's triangles with a depth buffer of its own into a target texture of that renderer,
// as the engine's own rasteriser draws them (pictures with their perspective, tinted by the
// light, solid parts hiding what lies behind, see-through parts blended over it).
class SceneGl {
 public:
  // None where the renderer is not SDL's OpenGL one or lacks what this needs (one log line).
  static std::unique_ptr<SceneGl> For(SDL_Renderer* renderer);
  ~SceneGl();
  SceneGl(const SceneGl&) = delete;
  SceneGl& operator=(const SceneGl&) = delete;

  // The view stretched over the whole of `into` (a target texture of the renderer, `width` ×
  // `height`), black where nothing is. False when it could not be drawn.
  bool Draw(const SceneView& view, SDL_Texture* into, int width, int height, const SceneRaster::Pictures& pictures);

  struct Api;

 private:
  SceneGl(SDL_Renderer* renderer, std::unique_ptr<Api> api);
  unsigned TextureOf(const std::shared_ptr<const Sprite>& sprite, const SceneRaster::Pictures& pictures);
  unsigned NameOf(SDL_Texture* texture);
  bool Target(SDL_Texture* into, unsigned name, int width, int height);

  struct Picture {
    std::weak_ptr<const Sprite> sprite;
    unsigned texture = 0;  // 0: no picture
  };
  SDL_Renderer* renderer_;
  std::unique_ptr<Api> gl_;
  std::map<const Sprite*, Picture> pictures_;
  SDL_Texture* target_ = nullptr;
  unsigned framebuffer_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  std::vector<float> clip_, uv_, colors_;
};

}  // namespace platform::window
