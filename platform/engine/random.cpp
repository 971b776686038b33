/*
 * Draws from one process-wide generator, seeded by the system's random device until Seed is
 * called. Values queued by Script go first, to whichever Range overload is called next.
 */
#include "platform/engine/random.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <random>

namespace platform::random {
namespace {
struct State {
  std::mt19937_64 engine{std::random_device{}()};
  std::deque<double> script;
};
State& S() {
  static State s;
  return s;
}

std::optional<double> Scripted() {
  auto& script = S().script;
  if (script.empty()) return std::nullopt;
  double v = script.front();
  script.pop_front();
  return v;
}
}  // namespace

int Range(int low, int high) {
  // An empty range returns before Scripted, so it uses up no queued value.
  if (high <= low) return low;
  // Floored, then clamped as doubles: in Range(0, 6) a scripted 7.9 becomes 7 and then 5, the last
  // value in range.
  if (auto v = Scripted()) return static_cast<int>(std::clamp(std::floor(*v), double(low), double(high) - 1));
  return std::uniform_int_distribution<int>(low, high - 1)(S().engine);
}

float Range(float low, float high) {
  if (auto v = Scripted()) return std::clamp(static_cast<float>(*v), std::min(low, high), std::max(low, high));
  // 24 random bits spread over [0, 1] with both ends reachable.
  const float unit = static_cast<float>(S().engine() >> 40) / static_cast<float>((1u << 24) - 1);
  return std::clamp(low + (high - low) * unit, std::min(low, high), std::max(low, high));
}

void Seed(uint64_t seed) {
  S().engine.seed(seed);
  S().script.clear();
}

void Script(std::vector<double> values) { S().script.assign(values.begin(), values.end()); }

}  // namespace platform::random
