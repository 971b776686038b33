#include "dungeon/run_seams.h"

#include <string>

#include "net/server.h"

namespace dungeon_run {

void ExecuteDungeonTask(int32_t taskId, int32_t amount) {
  Server::Log("ExecuteDungeonTask(" + std::to_string(taskId) + ", " + std::to_string(amount) + ")");
}

void Looting(int32_t baseId, int32_t amount) {
  Server::Log("Looting(" + std::to_string(baseId) + ", " + std::to_string(amount) + ")");
}

void ShowLoot(int32_t baseId, int32_t amount) {
  Server::Log("LootInfo.SetLoot(" + std::to_string(baseId) + ", " + std::to_string(amount) + ")");
}

void OpenExitPanel() { Server::Log("DungeonExitPanel"); }

}  // namespace dungeon_run
