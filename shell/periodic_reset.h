#pragma once
#include "platform/engine/clock.h"

// The refetch of a screen whose server data runs out at a reset time: one request once that time
// has passed, and when the answer still leaves it behind, a pause before the next, so a server
// that has not rolled over yet cannot make the client ask (with its spinner) every frame.
class PeriodicReset {
 public:
  static constexpr double kRetryWait = 10;

  // True when a request should go out now; it is then in flight until `Answered`.
  bool Begin(platform::WallTime resetAt) {
    if (m_InFlight || resetAt >= platform::clock::Now() || platform::clock::Time() < m_RetryAt) return false;
    m_InFlight = true;
    return true;
  }
  // A request sent for another reason (the screen's first load) counts as the one in flight.
  void Sent() { m_InFlight = true; }
  void Answered(platform::WallTime resetAt) {
    m_InFlight = false;
    if (resetAt < platform::clock::Now()) m_RetryAt = platform::clock::Time() + kRetryWait;
  }
  bool InFlight() const { return m_InFlight; }

 private:
  bool m_InFlight = false;
  double m_RetryAt = 0;  // game time before which no new request goes out
};
