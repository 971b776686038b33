#pragma once
#include <memory>

#include "platform/device/audio.h"
#include "platform/engine/object.h"

namespace platform {

// A sound source on an object of the 3D scene: it sounds from its object's world position at
// the moment it starts. Template properties: "clip" (resource path), "volume", "loop".
class AudioSource : public Component {
 public:
  AudioSource() : source_(audio::CreateSource()) {}
  audio::Source& Source() { return *source_; }
  void Play();
  void Stop() { source_->Stop(); }
  bool IsPlaying() const { return source_->IsPlaying(); }

 protected:
  void Configure(const Properties& p) override;

 private:
  std::shared_ptr<audio::Source> source_;
};

// A one-shot of the clip at a world point; the mixer records it with that point and volume.
void PlayClipAtPoint(std::string clip, Vec3 point, float volume);

}  // namespace platform
