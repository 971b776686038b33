#pragma once
#include "platform/engine/object.h"
#include "platform/engine/types.h"

namespace platform {

// A drop shadow under the images of its object: the draw walk hands each image with a copy of
// it in `effectColor` (its opacity times the image's), moved `effectDistance` canvas units to
// the right and down, which the back end draws first. Switched off, there is no shadow.
// Template properties: "effectColor" (a colour) and "effectDistance" [x, y].
class Shadow : public Component {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{4, 4};

 protected:
  void Configure(const Properties& p) override;
};

}  // namespace platform
