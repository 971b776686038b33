#pragma once
#include <chrono>

namespace platform {

// Local wall-clock time: what the game's timers ("now plus the seconds of the answer") are kept in.
using WallTime = std::chrono::system_clock::time_point;

// One clock drives game time, the frame delta, the fixed physics step and the wall clock. The
// app runs it from the system clocks; tests switch it to virtual, where only the frame loop
// (or the test) moves it.
namespace clock {
double Time();            // seconds of game time since start
double DeltaTime();       // seconds the current frame advanced
double FixedDeltaTime();  // the physics step
WallTime Now();           // local wall clock

void UseVirtual(WallTime start);  // virtual clock from `start`, game time 0
void UseSystem();
bool IsVirtual();
// Moves the clock by one frame of `dt` seconds (the frame loop calls it; on the system clock
// `dt` is the measured frame time).
void Advance(double dt);
void SetFixedDeltaTime(double step);
}  // namespace clock

}  // namespace platform
