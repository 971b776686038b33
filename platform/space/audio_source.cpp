/*
 * Connects a scene object to an audio source: Configure sets it up from properties, and Play hands
 * over the object's position before starting the sound.
 */
#include "platform/space/audio_source.h"

#include "platform/engine/properties.h"
#include "platform/engine/registry.h"

namespace platform {

VARNHOLD_COMPONENT(AudioSource);

void AudioSource::Configure(const Properties& p) {
  if (p.Has("clip")) source_->SetClip(p.String("clip"));
  // Current settings serve as fallbacks for keys the template leaves out.
  source_->SetVolume(static_cast<float>(p.Number("volume", source_->Volume())));
  source_->SetLoop(p.Bool("loop", source_->Loop()));
}

void AudioSource::Play() {
  Vec3 at = Object()->Position();
  source_->SetPoint({at.x, at.y, at.z});
  source_->Play();
}

void PlayClipAtPoint(std::string clip, Vec3 point, float volume) {
  audio::PlayClipAtPoint(std::move(clip), {point.x, point.y, point.z}, volume);
}

}  // namespace platform
