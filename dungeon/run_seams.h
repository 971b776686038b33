#pragma once

// How the level's exit and the task list's exit button open the exit panel.
namespace dungeon_run {
// Opens the exit panel under the dungeon controller unless one is open or has just closed.
void OpenExitPanel();
}  // namespace dungeon_run
