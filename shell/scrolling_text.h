#pragma once
#include <string>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

namespace ui {
// Writes a long text that is the content of a scroll view (a battle log) and makes it tall enough
// for all its lines at its own size, at least as tall as the view: a text is never made taller by
// what it holds, and one cramped into the view would shrink until it cannot be read.
void SetScrollingText(const platform::Ref<platform::Text>& part, std::string text);
}  // namespace ui
