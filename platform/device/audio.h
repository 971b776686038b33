#pragma once
#include <memory>
#include <string>
#include <vector>

// Music and sound. Headless: a mixer that records what plays at which volume. A clip lasts
// its set length of game time (1 s unless set), so one-shots and pieces of music end.
namespace platform::audio {

struct Point {
  float x = 0, y = 0, z = 0;
};

class Source {
 public:
  void SetClip(std::string resourcePath) { clip_ = std::move(resourcePath); }  // "sfx/click"
  const std::string& Clip() const { return clip_; }
  void SetVolume(float volume);  // 0..1
  float Volume() const { return volume_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Loop() const { return loop_; }
  void SetMute(bool mute) { mute_ = mute; }  // silent without stopping
  void SetPoint(Point point) { point_ = point; }  // where in the scene it sounds from
  Point GetPoint() const { return point_; }
  bool Mute() const { return mute_; }
  void Play();  // from the start; a warning and nothing more without a clip
  void Stop() { playing_ = false; }
  bool IsPlaying() const;

 private:
  std::string clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playing_ = false;
  double started_ = 0;
  Point point_;
};

std::shared_ptr<Source> CreateSource();
// A one-shot of the clip at a point of the scene.
void PlayClipAtPoint(std::string resourcePath, Point point, float volume);

void SetClipLength(const std::string& resourcePath, double seconds);

// Every start of a clip, in order.
struct Played {
  std::string clip;
  float volume;  // 0 while muted
  bool loop;
  bool oneShot;
  Point point;
  double time;  // game time
};
const std::vector<Played>& History();

// What is audible now: playing sources and one-shots not yet ended.
struct Audible {
  std::string clip;
  float volume;  // 0 while muted
};
std::vector<Audible> NowPlaying();

void Reset();  // forgets sources, history and clip lengths (tests)

}  // namespace platform::audio
