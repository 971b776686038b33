#pragma once
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/device/audio.h"

namespace platform::window {

// The sound device of the desktop window: SDL's default audio output, installed as the
// mixer's output while open, so every clip the game starts is heard. It pauses while the app is
// paused or has lost the focus and resumes with it. Without a device it stays closed, says so
// in one log line, and the window runs silent.
class SdlAudio : public audio::Output {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool IsOpen() const { return device_ != 0; }
  bool Paused() const { return paused_; }

  int Rate() const override { return format_.freq; }
  int Channels() const override { return format_.channels; }
  // The clip's ".wav" resource in the device's rate and 16-bit samples, cached.
  std::shared_ptr<const audio::Pcm> Decode(const std::string& clip) override;

 private:
  static void Fill(void* self, Uint8* stream, int bytes);
  void FollowTheApp();

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec format_{};
  bool started_ = false;
  bool paused_ = true;
  int poll_ = 0;
  std::map<std::string, std::shared_ptr<const audio::Pcm>> clips_;
};

}  // namespace platform::window
