/*
 * Holds the process's one clock: Advance moves game time, and Now reads either the system clock or
 * a virtual start plus that game time.
 */
#include "platform/engine/clock.h"

namespace platform::clock {
namespace {
struct State {
  bool virtualClock = false;
  double time = 0;
  double delta = 0;
  double fixedStep = 0.02;
  WallTime virtualWallStart{};
  WallTime systemWallStart = std::chrono::system_clock::now();
};
State& S() {
  static State s;
  return s;
}
}  // namespace

double Time() { return S().time; }
double DeltaTime() { return S().delta; }
double FixedDeltaTime() { return S().fixedStep; }

WallTime Now() {
  const State& s = S();
  if (!s.virtualClock) return std::chrono::system_clock::now();
  // Derived from game time instead of stored, so the two cannot drift apart: a start of 12:00:00
  // and advances totalling 1.5 s give 12:00:01.5.
  return s.virtualWallStart + std::chrono::duration_cast<WallTime::duration>(std::chrono::duration<double>(s.time));
}

void UseVirtual(WallTime start) {
  State& s = S();
  s.virtualClock = true;
  s.time = 0;
  s.delta = 0;
  s.virtualWallStart = start;
}

// Game time starts again from 0, but the fixed step is kept.
void UseSystem() {
  State& s = S();
  s.virtualClock = false;
  s.time = 0;
  s.delta = 0;
}

bool IsVirtual() { return S().virtualClock; }

void Advance(double dt) {
  State& s = S();
  s.delta = dt;
  s.time += dt;
}

void SetFixedDeltaTime(double step) { S().fixedStep = step; }

}  // namespace platform::clock
