#pragma once
#include "platform/engine/object.h"

namespace platform {
class ScrollRect;
}

namespace platform::widgets {
// Whether `child` shows and takes touches only inside `o` (see ClipsChildren): every child of a
// scroll view or of its viewport, but of a scroll view that is its own viewport only the content.
bool ClipsChild(const GameObject* o, const GameObject* child);
// The same, where the caller knows `o`'s scroll view (`view`, none without) and whether it clips
// its children at all (ClipsChildren): a walk down the tree that keeps the viewports above.
bool ClipsChild(const GameObject* o, const ScrollRect* view, bool clips, const GameObject* child);
}  // namespace platform::widgets
