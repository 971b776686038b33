/*
 * Plays the engine's mix through SDL: the constructor opens the default device and installs itself
 * as the mixer's output, after which SDL asks Fill for each block on its audio thread and Fill
 * passes the buffer to audio::Mix. Decode converts a clip's WAV to the rate the opened device
 * settled on, so it relies on format_ being filled in by then. A registered poll holds or resumes
 * the device with the app's pause and focus state.
 */
#include "platform/window/sdl_audio.h"

#include <algorithm>

#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/poll.h"
#include "platform/engine/quoted.h"
#include "platform/engine/resources.h"

namespace platform::window {
namespace {
constexpr int kRate = 44100;
// About 23 ms a block: short enough that a click follows the tap closely.
constexpr Uint16 kBlockFrames = 1024;
}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "): the window runs silent");
    return;
  }
  // Set before the device is tried, so the destructor shuts the subsystem down even when no device
  // opens.
  started_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = kBlockFrames;
  want.callback = &SdlAudio::Fill;
  want.userdata = this;
  // The format stays 16-bit (SDL converts if the device wants another); rate and channels follow the device.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &format_, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device_ == 0 || format_.channels == 0 || format_.freq <= 0) {
    log::Warning(std::string("audio: no sound device (") + SDL_GetError() + "): the window runs silent");
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    return;
  }
  audio::SetOutput(this);
  // SDL opens a device paused, which matches paused_ starting as true; this first call starts the
  // sound if the app is running and focused.
  FollowTheApp();
  poll_ = RegisterPoll([this] { FollowTheApp(); });
}

SdlAudio::~SdlAudio() {
  if (poll_) UnregisterPoll(poll_);
  if (device_ != 0) {
    // Closing waits for the device's thread, so nothing mixes once the output is gone.
    SDL_CloseAudioDevice(device_);
    if (audio::CurrentOutput() == this) audio::SetOutput(nullptr);
  }
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// SDL counts the buffer in bytes, the mixer in frames: 4096 bytes of 16-bit stereo are 4096 / 4 =
// 1024 frames.
void SdlAudio::Fill(void* self, Uint8* stream, int bytes) {
  const auto* audio = static_cast<const SdlAudio*>(self);
  const size_t frame = sizeof(int16_t) * static_cast<size_t>(audio->format_.channels);
  audio::Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(bytes) / frame);
}

void SdlAudio::FollowTheApp() {
  const bool pause = ApplicationPaused() || !ApplicationFocused();
  if (pause == paused_) return;
  paused_ = pause;
  SDL_PauseAudioDevice(device_, pause ? 1 : 0);
}

std::shared_ptr<const audio::Pcm> SdlAudio::Decode(const std::string& clip) {
  if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
  // The entry stays null on each failure below, so a clip that cannot be read is remembered as
  // such and not tried again.
  std::shared_ptr<const audio::Pcm>& cached = clips_[clip];
  // A missing file is logged by the lookup; a clip is looked for once.
  const auto file = resources::FindFile(clip, {".wav"});
  if (!file) return cached;
  SDL_AudioSpec clipFormat{};
  Uint8* bytes = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file->c_str(), &clipFormat, &bytes, &length)) {
    log::Warning("audio: cannot read " + Quoted(clip) + ": " + SDL_GetError());
    return cached;
  }
  // A mono clip stays mono; a stereo clip on a mono device is folded to one channel.
  const int channels = std::min<int>(clipFormat.channels, format_.channels);
  auto pcm = std::make_shared<audio::Pcm>();
  pcm->channels = channels;
  SDL_AudioStream* stream = SDL_NewAudioStream(clipFormat.format, clipFormat.channels, clipFormat.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), format_.freq);
  // The flush releases the last samples, which the converter otherwise holds back while waiting
  // for more input.
  bool ok = stream && SDL_AudioStreamPut(stream, bytes, static_cast<int>(length)) == 0 && SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    pcm->samples.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(int16_t));
    const int got = SDL_AudioStreamGet(stream, pcm->samples.data(), static_cast<int>(pcm->samples.size() * sizeof(int16_t)));
    ok = got >= 0;
    if (ok) pcm->samples.resize(static_cast<size_t>(got) / sizeof(int16_t));
  }
  if (!ok) log::Warning("audio: cannot convert " + Quoted(clip) + ": " + SDL_GetError());
  if (stream) SDL_FreeAudioStream(stream);
  SDL_FreeWAV(bytes);
  if (ok) cached = std::move(pcm);
  return cached;
}

}  // namespace platform::window
