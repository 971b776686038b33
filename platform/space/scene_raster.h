#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/sprite.h"
#include "platform/space/scene_view.h"

namespace platform {

// A picture's pixels row by row from the top, each 0xAARRGGBB, and the same at half the size,
// a quarter and so on down to one pixel: a face far away reads the size that fits it, so its
// picture neither shimmers nor costs more than its pixels.
struct ScenePicture {
  struct Level {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
  };
  std::vector<Level> levels;  // none: no picture
  static ScenePicture Make(int width, int height, std::vector<uint32_t> argb);
};

// Draws a scene view into pixels of its own with a depth buffer, so what is nearer hides what
// is farther whatever the order of the triangles: pictures are mapped with their perspective,
// tinted by the vertices' light, and a picture's see-through parts let what lies behind show.
class SceneRaster {
 public:
  // The pixels of a run's picture; none draws the run in its colours alone.
  using Pictures = std::function<const ScenePicture*(const std::shared_ptr<const Sprite>&)>;
  // The view's screen stretched over `width` × `height` pixels, black where nothing is: into
  // `into` (rows `pitch` pixels apart) or, without, pixels of its own.
  void Draw(const SceneView& view, int width, int height, const Pictures& pictures, uint32_t* into = nullptr, int pitch = 0);
  const std::vector<uint32_t>& Pixels() const { return pixels_; }  // 0xAARRGGBB, row by row, opaque
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  struct Point;
  void Triangle(const Point& a, const Point& b, const Point& c, const ScenePicture* picture, bool blended);
  void Triangle(const Point& a, const Point& b, const Point& c, const ScenePicture::Level* picture, bool blended);
  std::vector<uint32_t> pixels_;
  uint32_t* out_ = nullptr;
  size_t pitch_ = 0;
  std::vector<float> depth_;  // 1 / distance along the view; 0: nothing yet
  int width_ = 0, height_ = 0;
};

}  // namespace platform
