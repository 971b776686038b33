/*
 * Keeps two accounts of sound. The Mixer works in game time, with or without an output: it logs
 * starts and tells from start times and clip lengths what still plays. The Sounding state holds
 * voices, which exist only while an output is installed and which Mix turns into samples on the
 * device's thread. A Source reaches its voices by id, so its changes set targets that the next Mix
 * moves towards. The lock guards the voices; Mixer data is used without it, so Mix must not touch
 * that.
 */
#include "platform/device/audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace platform::audio {
namespace {
struct OneShot {
  std::string clip;
  float volume;
  double started;
};

// Sources are held weakly: being listed here does not keep one alive.
struct Mixer {
  std::vector<std::weak_ptr<Source>> sources;
  std::vector<OneShot> oneShots;
  std::vector<Played> history;
  std::map<std::string, double> lengths;
};
Mixer& M() {
  static Mixer m;
  return m;
}

double LengthOf(const std::string& clip) {
  auto it = M().lengths.find(clip);
  return it == M().lengths.end() ? 1.0 : it->second;
}

// The end is exclusive: a clip of 2 s started at 10 runs at 11.9 and has ended at 12.
bool Running(const std::string& clip, double started) { return clock::Time() - started < LengthOf(clip); }

float Clamp(float volume) { return std::clamp(volume, 0.0f, 1.0f); }

// What the output sounds: one voice per start, read by the device's thread under the lock.
struct Voice {
  uint64_t source = 0;  // 0: no source changes it any more
  std::shared_ptr<const Pcm> pcm;
  size_t frame = 0;
  float volume = 1;  // where the gain goes (0 while muted)
  float gain = 1;    // where it is; it moves to `volume` over one mixed block, so changes do not click
  bool loop = false;
  bool stopping = false;  // fades out over one block, then ends
};

// `sum` is kept between calls so that Mix can reuse its memory. `nextSource` starts at 1 because 0
// marks a voice that belongs to no source.
struct Sounding {
  std::mutex lock;
  Output* output = nullptr;
  std::vector<Voice> voices;
  std::vector<float> sum;
  uint64_t nextSource = 1;
};
Sounding& S() {
  static Sounding s;
  return s;
}

// The clip's samples when an output is installed; its length then is the decoded one.
std::shared_ptr<const Pcm> Decoded(const std::string& clip) {
  Output* output = S().output;
  if (!output) return nullptr;
  auto pcm = output->Decode(clip);
  // 44100 frames at a rate of 22050 make 2 s. This replaces a length given earlier by
  // SetClipLength.
  if (pcm && output->Rate() > 0) M().lengths[clip] = static_cast<double>(pcm->Frames()) / output->Rate();
  return pcm;
}

// `fn` runs under the lock, which is not recursive, so it must not call anything that takes the
// lock again.
template <typename Fn>
void ForVoicesOf(uint64_t source, Fn fn) {
  if (!S().output) return;
  std::lock_guard guard(S().lock);
  for (Voice& v : S().voices)
    if (v.source == source) fn(v);
}

// A clip that could not be decoded or is empty gets no voice, though its start is already in the
// history. The gain begins at the volume itself, so a start is not faded in.
void Start(uint64_t source, std::shared_ptr<const Pcm> pcm, float volume, bool loop) {
  if (!pcm || pcm->Frames() == 0) return;
  std::lock_guard guard(S().lock);
  S().voices.push_back({source, std::move(pcm), 0, volume, volume, loop, false});
}
}  // namespace

Source::Source() : id_(S().nextSource++) {}

// The voice holds its own share of the samples, so it can fade out after the source is gone.
Source::~Source() { Stop(); }

void Source::SetVolume(float volume) {
  volume_ = Clamp(volume);
  Update();
}

void Source::SetLoop(bool loop) {
  loop_ = loop;
  Update();
}

void Source::SetMute(bool mute) {
  mute_ = mute;
  Update();
}

// A muted voice keeps advancing at gain 0, so unmuting picks the clip up where it would have been.
void Source::Update() const {
  ForVoicesOf(id_, [this](Voice& v) {
    v.volume = mute_ ? 0 : volume_;
    v.loop = loop_;
  });
}

void Source::Play() {
  if (clip_.empty()) {
    log::Warning("audio: play without a clip");
    return;
  }
  playing_ = true;
  started_ = clock::Time();
  M().history.push_back({clip_, mute_ ? 0 : volume_, loop_, false, point_, started_});
  if (!S().output) return;
  // Playing again starts over: what still sounds of the last start fades out.
  ForVoicesOf(id_, [](Voice& v) {
    v.stopping = true;
    // Without its id the old voice no longer follows this source, so later volume or loop changes
    // reach the new one alone.
    v.source = 0;
  });
  // The clip is decoded before Start takes the lock, so a slow decode does not hold up Mix.
  Start(id_, Decoded(clip_), mute_ ? 0 : volume_, loop_);
}

void Source::Stop() {
  playing_ = false;
  ForVoicesOf(id_, [](Voice& v) {
    v.stopping = true;
    v.source = 0;
  });
}

// `playing_` stays true after a clip has run out; the clock decides the end, and a looping source
// plays until Stop.
bool Source::IsPlaying() const { return playing_ && (loop_ || Running(clip_, started_)); }

std::shared_ptr<Source> CreateSource() {
  auto source = std::make_shared<Source>();
  auto& sources = M().sources;
  // Expired entries are dropped here, which keeps the list from growing with every source made.
  std::erase_if(sources, [](const std::weak_ptr<Source>& s) { return s.expired(); });
  sources.push_back(source);
  return source;
}

void PlayClipAtPoint(std::string resourcePath, Point point, float volume) {
  const double now = clock::Time();
  M().history.push_back({resourcePath, Clamp(volume), false, true, point, now});
  if (S().output) Start(0, Decoded(resourcePath), Clamp(volume), false);
  // The path is moved last, since the history and the decoder need it first.
  M().oneShots.push_back({std::move(resourcePath), Clamp(volume), now});
}

void SetClipLength(const std::string& resourcePath, double seconds) { M().lengths[resourcePath] = seconds; }

const std::vector<Played>& History() { return M().history; }

std::vector<Audible> NowPlaying() {
  std::vector<Audible> audible;
  for (const auto& weak : M().sources)
    if (auto s = weak.lock(); s && s->IsPlaying()) audible.push_back({s->Clip(), s->Mute() ? 0 : s->Volume()});
  std::erase_if(M().oneShots, [](const OneShot& o) { return !Running(o.clip, o.started); });
  for (const auto& o : M().oneShots) audible.push_back({o.clip, o.volume});
  return audible;
}

void Reset() {
  M() = Mixer();
  std::lock_guard guard(S().lock);
  S().voices.clear();
}

// Old voices go together with the old output because their samples are in its format. Mix holds
// the same lock throughout, so once this returns no Mix call still uses the former output.
void SetOutput(Output* output) {
  std::lock_guard guard(S().lock);
  S().voices.clear();
  S().output = output;
}

Output* CurrentOutput() { return S().output; }

size_t Voices() {
  std::lock_guard guard(S().lock);
  return S().voices.size();
}

void Mix(int16_t* out, size_t frames) {
  std::lock_guard guard(S().lock);
  const int channels = S().output ? std::max(1, S().output->Channels()) : 1;
  const size_t count = frames * static_cast<size_t>(channels);
  std::vector<float>& sum = S().sum;
  sum.assign(count, 0.0f);
  for (Voice& v : S().voices) {
    const Pcm& pcm = *v.pcm;
    const size_t length = pcm.Frames();
    const int from = std::max(1, pcm.channels);
    const float to = v.stopping ? 0.0f : v.volume;
    const float step = (to - v.gain) / static_cast<float>(frames);
    for (size_t i = 0; i < frames && v.frame < length; ++i) {
      // With i + 1 the last frame lands on the target: from 1 to 0 over 4 frames the gains are
      // 0.75, 0.5, 0.25 and 0.
      const float gain = v.gain + step * static_cast<float>(i + 1);
      const int16_t* in = pcm.samples.data() + v.frame * static_cast<size_t>(from);
      // Missing channels repeat the clip's last one: a mono clip feeds both sides of a stereo
      // output.
      for (int c = 0; c < channels; ++c) sum[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] += gain * in[std::min(c, from - 1)];
      // A loop wraps within the block, leaving no gap; a stopping voice does not wrap.
      if (++v.frame == length && v.loop && !v.stopping) v.frame = 0;
    }
    v.gain = to;
  }
  std::erase_if(S().voices, [](const Voice& v) { return v.stopping || v.frame >= v.pcm->Frames(); });
  // Voices are added as floats and limited once here: a sum of 40000 becomes 32767 instead of
  // overflowing the 16-bit sample.
  for (size_t i = 0; i < count; ++i) out[i] = static_cast<int16_t>(std::lround(std::clamp(sum[i], -32768.0f, 32767.0f)));
}

}  // namespace platform::audio
