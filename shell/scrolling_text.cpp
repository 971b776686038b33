#include "shell/scrolling_text.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "state/utf8.h"

namespace ui {

namespace {
// Generous for the window's font (DejaVu Sans): a character is under 0.6 em wide on average, a line
// 1.17 em high. A line too long for the width wraps; a little room to spare costs nothing.
constexpr float kCharWidthEm = 0.6f, kLineHeightEm = 1.17f;
}  // namespace

void SetScrollingText(const platform::Ref<platform::Text>& part, std::string text) {
  platform::Text* t = part.Get();
  if (!t) return;
  platform::GameObject* o = t->Object();
  const platform::Rect r = o->LocalRect();
  const float perLine = std::max(1.0f, std::floor(r.w / (kCharWidthEm * t->fontSize)));
  size_t lines = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const float chars = static_cast<float>(CountUtf8Characters(std::string_view(text).substr(at, end - at)));
    lines += std::max<size_t>(1, static_cast<size_t>(std::ceil(chars / perLine)));
    at = end + 1;
  }
  const float view = o->Parent() ? o->Parent()->LocalRect().h : r.h;
  o->SetRect({r.x, r.y, r.w, std::max(view, static_cast<float>(lines) * kLineHeightEm * t->fontSize)});
  t->SetText(std::move(text));
}

}  // namespace ui
