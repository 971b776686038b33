#pragma once
#include <map>
#include <memory>

#include "platform/engine/sprite.h"
#include "platform/engine/types.h"
#include "platform/space/scene_raster.h"
#include "platform/space/scene_view.h"
#include "platform/window/scene_gl.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace platform::window {

// The 3D scene behind the canvas: what the main camera sees, drawn with a depth buffer into
// pixels of the canvas's rectangle of the output, under everything the screen draws. Without a
// camera nothing. On SDL's OpenGL renderer the graphics card draws it, elsewhere (and where that
// fails) the engine's own rasteriser.
class SceneDraw {
 public:
  explicit SceneDraw(SDL_Renderer* renderer);
  ~SceneDraw();
  SceneDraw(const SceneDraw&) = delete;
  SceneDraw& operator=(const SceneDraw&) = delete;

  // The view for a canvas `screen` units large, as the scene stands now.
  void Build(Vec2 screen);
  // The view is what the output already shows.
  bool Unchanged() const { return shown_ && SameView(view_, drawn_); }
  // Draws the view into the canvas's rectangle: `scale` output pixels per canvas unit, the
  // canvas's top-left corner at `offset`.
  void Render(float scale, Vec2 offset);
  // The view last rendered again, as it was (under the renderer's clip): the canvas over it
  // changed, the scene did not.
  void Show(Vec2 offset);
  const SceneView& View() const { return view_; }
  // The graphics card draws it (until a draw there fails).
  bool OnGraphicsCard() const { return gl_ != nullptr; }

 private:
  struct Picture {
    std::weak_ptr<const Sprite> sprite;
    ScenePicture pixels;
  };
  const ScenePicture* PixelsOf(const std::shared_ptr<const Sprite>& sprite);

  SDL_Renderer* renderer_;
  SceneView view_, drawn_;
  bool shown_ = false;
  SceneRaster raster_;
  std::unique_ptr<SceneGl> gl_;
  SDL_Texture* output_ = nullptr;
  int outputWidth_ = 0, outputHeight_ = 0;
  std::map<const Sprite*, Picture> pictures_;
};

}  // namespace platform::window
