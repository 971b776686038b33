#pragma once
#include <cstdint>

// What the enemies and the loot decorations hand on to the run: the dungeon tasks, the bag, the
// loot notice and the exit panel. Those belong to the end-of-run code; until it is built each
// writes a debug line with what it was given.
namespace dungeon_run {
// "ExecuteDungeonTask(taskId, amount)".
void ExecuteDungeonTask(int32_t taskId, int32_t amount);
// The loot goes into the bag.
void Looting(int32_t baseId, int32_t amount);
// The loot notice under the dungeon controller.
void ShowLoot(int32_t baseId, int32_t amount);
// Opens the exit panel under the dungeon controller unless one is open or has just closed.
void OpenExitPanel();
}  // namespace dungeon_run
