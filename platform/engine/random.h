#pragma once
#include <cstdint>
#include <vector>

// Random numbers for the game. Seedable, and scriptable so that tests decide the next draws.
namespace platform::random {

int Range(int low, int high);        // in [low, high); low when high <= low
float Range(float low, float high);  // in [low, high], both ends included

void Seed(uint64_t seed);
// The next draws return these values in order (clamped into the range asked), then drawing
// goes on from the generator.
void Script(std::vector<double> values);

}  // namespace platform::random
