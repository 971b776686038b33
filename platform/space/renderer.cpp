/*
 * Fills drawn shapes and particle effects from their template properties, and tracks an effect
 * with two values: a playing mark and the game time it began.
 */
#include "platform/space/renderer.h"

#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"

namespace platform {

VARNHOLD_COMPONENT(Renderer);
VARNHOLD_COMPONENT(ParticleEffect);

void Renderer::Configure(const Properties& p) {
  GetMaterial().color = p.ColorValue("color", GetMaterial().color);
  GetMaterial().picture = p.String("picture", GetMaterial().picture);
  facing = p.Bool("facing", facing);
  size = static_cast<float>(p.Number("size", size));
  // Any count other than three leaves the offset as it was.
  if (const std::vector<double> v = p.Numbers("offset"); v.size() == 3)
    offset = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

void ParticleEffect::Configure(const Properties& p) {
  duration = p.Number("duration", duration);
  loop = p.Bool("loop", loop);
  playOnAwake = p.Bool("playOnAwake", playOnAwake);
  picture = p.String("picture", picture);
  size = static_cast<float>(p.Number("size", size));
}

void ParticleEffect::Awake() {
  if (playOnAwake) Play();
}

void ParticleEffect::Play() {
  playing_ = true;
  started_ = clock::Time();
}

// A one-shot that runs out keeps its mark and the time test ends it: started at 10 for 1 second,
// it no longer plays at 11.
bool ParticleEffect::IsPlaying() const { return playing_ && (loop || clock::Time() - started_ < duration); }

}  // namespace platform
