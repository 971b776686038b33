/*
 * Moves an opacity by the frame time on each draw and covers the screen with a black sprite at
 * that opacity.
 */
#include "state/fade.h"

#include <algorithm>

#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/ui/draw.h"

VARNHOLD_COMPONENT(Fade);

float Fade::BeginFade(int direction) {
  fadeDir = direction;
  // At the default speed of 2.5 this gives 0.4 s.
  return 1 / fadeSpeed;
}

void Fade::Start() { fadeOutTexture = platform::LoadSprite("misc/black"); }

void Fade::OnDraw() {
  alpha = std::clamp(alpha + static_cast<float>(fadeDir * fadeSpeed * platform::clock::DeltaTime()), 0.0f, 1.0f);
  platform::draw::FullScreen(fadeOutTexture, drawDepth, alpha);
}
