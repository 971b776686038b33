#include "platform/device/audio.h"

#include <algorithm>
#include <map>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"

namespace platform::audio {
namespace {
struct OneShot {
  std::string clip;
  float volume;
  double started;
};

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

bool Running(const std::string& clip, double started) { return clock::Time() - started < LengthOf(clip); }

float Clamp(float volume) { return std::clamp(volume, 0.0f, 1.0f); }
}  // namespace

void Source::SetVolume(float volume) { volume_ = Clamp(volume); }

void Source::Play() {
  if (clip_.empty()) {
    log::Warning("audio: play without a clip");
    return;
  }
  playing_ = true;
  started_ = clock::Time();
  M().history.push_back({clip_, mute_ ? 0 : volume_, loop_, false, point_, started_});
}

bool Source::IsPlaying() const { return playing_ && (loop_ || Running(clip_, started_)); }

std::shared_ptr<Source> CreateSource() {
  auto source = std::make_shared<Source>();
  auto& sources = M().sources;
  std::erase_if(sources, [](const std::weak_ptr<Source>& s) { return s.expired(); });
  sources.push_back(source);
  return source;
}

void PlayClipAtPoint(std::string resourcePath, Point point, float volume) {
  const double now = clock::Time();
  M().history.push_back({resourcePath, Clamp(volume), false, true, point, now});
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

void Reset() { M() = Mixer(); }

}  // namespace platform::audio
