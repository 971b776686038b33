#pragma once
#include <cstdint>
#include <utility>
#include <vector>

// Where the run meets the dungeon's screen pieces (the task list, the loot panel and the loot
// notice). Until those are built each writes a debug line with what it was given.
namespace dungeon_run {
// The loot notice under the dungeon controller.
void ShowLoot(int32_t baseId, int32_t amount);
// The task list redraws itself after a task advanced; once every task is done it gives way to
// the exit button.
void RefreshTaskList();
// Whether the task list counts every task of the run as done. Until the list is built: every
// task of the run's level has reached its amount.
bool AllTasksDone();
// The backpack's loot panel under the dungeon controller, filled with the bag.
void OpenLootPanel(const std::vector<std::pair<int32_t, int32_t>>& loot);
// Opens the exit panel under the dungeon controller unless one is open or has just closed.
void OpenExitPanel();
}  // namespace dungeon_run
