#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Music and sound: a mixer that records what plays at which volume. A clip lasts its set length
// of game time (1 s unless set; an output sets it from the decoded clip), so one-shots and pieces
// of music end. Headless nothing is heard; while an output is installed (the desktop window's
// sound device) every start also sounds there, mixed from the clip's samples.
namespace platform::audio {

struct Point {
  float x = 0, y = 0, z = 0;
};

class Source {
 public:
  Source();
  ~Source();  // what it plays stops
  Source(const Source&) = delete;
  Source& operator=(const Source&) = delete;

  void SetClip(std::string resourcePath) { clip_ = std::move(resourcePath); }  // "sfx/click"
  const std::string& Clip() const { return clip_; }
  void SetVolume(float volume);  // 0..1; what sounds follows at once
  float Volume() const { return volume_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  void SetMute(bool mute);  // silent without stopping
  void SetPoint(Point point) { point_ = point; }  // where in the scene it sounds from
  Point GetPoint() const { return point_; }
  bool Mute() const { return mute_; }
  void Play();  // from the start; a warning and nothing more without a clip
  void Stop();
  bool IsPlaying() const;

 private:
  void Update() const;
  std::string clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool mute_ = false;
  bool playing_ = false;
  double started_ = 0;
  Point point_;
  uint64_t id_;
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

void Reset();  // forgets sources, history, clip lengths and what sounds (tests)

// A clip's samples in the output's format: 16-bit, `channels` interleaved, at the output's rate.
struct Pcm {
  std::vector<int16_t> samples;
  int channels = 1;
  size_t Frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// Where the sound goes: the desktop window's sound device installs one while it is open.
class Output {
 public:
  virtual ~Output() = default;
  virtual int Rate() const = 0;
  virtual int Channels() const = 0;
  // The clip's samples (cached by the output); none when it has no readable sound file, which
  // the output logs once.
  virtual std::shared_ptr<const Pcm> Decode(const std::string& clip) = 0;
};
// None: headless, nothing sounds. What was sounding on the previous output stops.
void SetOutput(Output* output);
Output* CurrentOutput();
// The next `frames` frames of what sounds, mixed into `out` (Channels() samples each) and
// consumed. The output's device calls it from its own thread; it takes the mixer's lock.
void Mix(int16_t* out, size_t frames);
// What the output is mixing: voices not yet ended (tests).
size_t Voices();

}  // namespace platform::audio
