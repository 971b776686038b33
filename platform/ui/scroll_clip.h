#pragma once
#include "platform/engine/object.h"

namespace platform::widgets {
// Whether `child` shows and takes touches only inside `o` (see ClipsChildren): every child of a
// scroll view or of its viewport, but of a scroll view that is its own viewport only the content.
bool ClipsChild(const GameObject* o, const GameObject* child);
}  // namespace platform::widgets
