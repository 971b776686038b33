/*
 * Collects full-screen draws in a current list during a pass and swaps it with the last one at the
 * end, so LastFrame shows a completed pass.
 */
#include "platform/draw.h"

#include <utility>

namespace platform {
namespace {
struct Draws {
  std::vector<FullScreenDraw> current;
  std::vector<FullScreenDraw> last;
};
Draws& D() {
  static Draws d;
  return d;
}
}  // namespace

namespace draw {
void FullScreen(std::shared_ptr<const Sprite> texture, int depth, float alpha) {
  D().current.push_back({std::move(texture), depth, alpha});
}
const std::vector<FullScreenDraw>& LastFrame() { return D().last; }
}  // namespace draw

namespace detail {
// After the swap this list holds the pass before last, so it must be emptied before new draws are
// added.
void BeginDrawPass() { D().current.clear(); }
void EndDrawPass() { std::swap(D().current, D().last); }
}  // namespace detail

}  // namespace platform
