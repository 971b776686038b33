#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace platform {
class Selectable;
}

// A seeded random player for headless runs of the client (`varnhold --monkey SEED`, started by
// tools/monkey): it taps what a finger can reach, drags lists, types into fields, presses the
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

  // `memory`, when given, keeps the paths tapped from start to start, so that a run of many
  // short starts still goes deeper than the first screens.
  explicit Player(uint64_t seed, std::filesystem::path memory = {});

  // This frame's checks and, when its time has come, the next action. False once a check failed;
  // the failure and the last actions have been printed.
  bool AfterFrame();
  void PrintSummary() const;

 private:
  void Act();
  void Note(std::string action);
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
  std::filesystem::path memory_;
  uint64_t actions_ = 0;
  double nextMemory_ = 0;
  int64_t account_ = 0;
  bool loginShown_ = false;  // the login panel or button has been shown in this start
};

}  // namespace monkey
