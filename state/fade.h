#pragma once
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"

// The black overlay over all other drawing: it clears a scene in from black and darkens it
// before a fading scene change. A new fade starts opaque.
class Fade : public platform::Component {
 public:
  std::shared_ptr<const platform::Sprite> fadeOutTexture;
  float fadeSpeed = 2.5f;  // opacity per second
  int drawDepth = -1000;
  float alpha = 1;
  int fadeDir = -1;

  // Returns the time a full fade takes.
  float BeginFade(int direction);
  void OnLevelFinishedLoading() { fadeDir = -1; }

 protected:
  void Start() override;
  void OnDraw() override;
};
