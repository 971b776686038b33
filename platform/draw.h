#pragma once
#include <memory>
#include <vector>

#include "platform/sprite.h"

namespace platform {

// Immediate drawing from a component's drawing pass (OnDraw): a texture over the whole screen at
// a draw depth (lower draws above) with an opacity. Headless, the draws of the last pass are kept
// for tests and the driver to read.
struct FullScreenDraw {
  std::shared_ptr<const Sprite> texture;
  int depth = 0;
  float alpha = 1;
};

namespace draw {
void FullScreen(std::shared_ptr<const Sprite> texture, int depth, float alpha);
// What the last completed drawing pass drew, in the order it was drawn.
const std::vector<FullScreenDraw>& LastFrame();
}  // namespace draw

namespace detail {
void BeginDrawPass();
void EndDrawPass();
}  // namespace detail

}  // namespace platform
