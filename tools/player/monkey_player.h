#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Selectable;
}

// A seeded random player for headless runs of the client (`varnhold --monkey SEED`, started by
// tools/monkey): it taps what a finger can reach, mostly deeper into what its last taps opened
// and towards what it has not tapped yet, drags lists, types into fields, presses the
// back key, waits, pauses and refocuses the app and pushes the dungeon's stick, and after every
// frame checks that the screen is not stuck and that the client sends no storm of requests.
// Every action and finding is one line on the standard output beginning "monkey: ".
namespace monkey {

// The controls a finger reaches at their centre: shown on the screen, not faded out,
// interactable and not covered.
std::vector<platform::Selectable*> Reachable();

class Player {
 public:
  // Within this much game time there must be something to tap, or something on its way.
  static constexpr double kStuckSeconds = 25;
  // A spinner or transfer ends within this much game time: every attempt of a request given up
  // at the transfer's time-out, and the waits between them.
  static constexpr double kLongestWait = 180;
  // At most this many requests within kStormWindow seconds.
  static constexpr size_t kStormRequests = 30;
  static constexpr double kStormWindow = 5;

  // The share of taps that go to what the player's last taps opened, while some of it is there.
  static constexpr double kWalkShare = 0.8;
  // The share of taps that go to a control named after a scene not reached yet, when there is one.
  static constexpr double kGoalShare = 0.5;
  // How many taps deep a control may lead to one never tapped and still count as leading there.
  static constexpr int kLeadDepth = 6;

  // `memory`, when given, keeps the paths tapped and what their taps opened from start to start,
  // so that a run of many short starts still goes deeper than the first screens.
  explicit Player(uint64_t seed, std::filesystem::path memory = {});

  // This frame's checks and, when its time has come, the next action. False once a check failed;
  // the failure and the last actions have been printed.
  bool AfterFrame();
  void PrintSummary() const;

 private:
  void Act();
  void Tap(platform::Selectable* control, const std::vector<platform::Selectable*>& controls);
  // What is within reach before an action, to tell what it opened; `tapped` the control it
  // taps, if any.
  void Snapshot(const std::vector<platform::Selectable*>& controls, std::string tapped);
  void FollowWhatOpened(const std::vector<platform::Selectable*>& controls);
  // Never tapped on this device, or opening (within `depth` taps) what was never tapped.
  bool LeadsSomewhereNew(const std::string& path, int depth, std::set<std::string>& seen) const;
  void Note(std::string action);
  void Remember(const std::string& line) const;  // one more line of the memory file
  bool Fail(const std::string& why);
  bool CheckStuck();
  bool CheckRequests();
  double Uniform(double low, double high);
  size_t Pick(size_t count);

  std::mt19937_64 random_;
  bool backKey_;           // the run plays an Android phone, whose back key the game obeys
  double nextAction_ = 2;  // game time of the next action
  double lastFree_ = 0;      // the last game time something could be tapped or was on its way
  double lastTappable_ = 0;  // the last game time something could be tapped
  bool backHeld_ = false, paused_ = false, unfocused_ = false, stick_ = false;
  double releaseAt_ = 0;
  std::set<uint64_t> requestsSeen_;
  std::deque<double> requestTimes_;
  std::deque<std::string> lastActions_;
  std::set<std::string> scenes_;
  std::set<std::string> tapped_;  // the paths of the controls tapped in this run
  std::set<std::string> tappedThisStart_;
  // What a tap opened: the controls within reach after it that were not before, for each control
  // whose tap left it in place (covered by what it opened, not closed with its panel).
  std::map<std::string, std::set<std::string>> opens_;
  std::set<std::string> closes_;  // the controls whose tap closed their panel
  std::set<std::string> quits_;   // and those whose tap ended the app
  std::set<std::string> sceneNames_;  // the app's scenes
  std::set<std::string> reached_;     // and those reached on this device
  std::string lastTap_;                 // the path of the last control tapped
  std::set<std::string> beforeLastTap_;  // the paths within reach just before it
  std::string sceneAtLastTap_;
  std::set<std::string> walk_;           // what the last taps opened, still followed
  bool haveSnapshot_ = false;
  bool read_ = false;  // a lone control opened by the last tap has been read before tapping it
  std::filesystem::path memory_;
  uint64_t actions_ = 0;
  double nextMemory_ = 0;
  int64_t account_ = 0;
  bool loginShown_ = false;  // the login panel or button has been shown in this start
};

}  // namespace monkey
