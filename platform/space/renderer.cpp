#include "platform/space/renderer.h"

#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"

namespace platform {

VARNHOLD_COMPONENT(Renderer);
VARNHOLD_COMPONENT(ParticleEffect);

void Renderer::Configure(const Properties& p) { GetMaterial().color = p.ColorValue("color", GetMaterial().color); }

void ParticleEffect::Configure(const Properties& p) {
  duration = p.Number("duration", duration);
  loop = p.Bool("loop", loop);
  playOnAwake = p.Bool("playOnAwake", playOnAwake);
}

void ParticleEffect::Awake() {
  if (playOnAwake) Play();
}

void ParticleEffect::Play() {
  playing_ = true;
  started_ = clock::Time();
}

bool ParticleEffect::IsPlaying() const { return playing_ && (loop || clock::Time() - started_ < duration); }

}  // namespace platform
