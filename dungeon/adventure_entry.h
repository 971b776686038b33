#pragma once
#include <cstdint>

namespace platform {
class Component;
}

// The start of a dungeon run: sends the start action and, once the server has stored the level,
// opens the dungeon scene. The adventure lobby calls it with itself as the owner; nothing is
// opened when the owner is gone by the time the answer arrives.
void StartAdventure(const platform::Component* owner, int64_t heroId, int32_t level, bool usePotion);
