#include "dungeon/run_seams.h"

#include <string>

#include "dungeon/dungeon_controller.h"
#include "dungeon/end_panels.h"
#include "net/server.h"
#include "platform/resources.h"
#include "state/data.h"

namespace dungeon_run {

void ShowLoot(int32_t baseId, int32_t amount) {
  Server::Log("LootInfo.SetLoot(" + std::to_string(baseId) + ", " + std::to_string(amount) + ")");
}

void RefreshTaskList() { Server::Log("DungeonTaskControl.Refresh()"); }

bool AllTasksDone() {
  for (const auto& task : Data::m_Dungeon->m_TaskList)
    if (task && task->m_Value < task->m_Amount) return false;
  return true;
}

void OpenLootPanel(const std::vector<std::pair<int32_t, int32_t>>& loot) {
  std::string line = "DungeonLootPanel.Initialize(";
  for (size_t i = 0; i < loot.size(); ++i)
    line += (i ? ", " : "") + std::to_string(loot[i].first) + ":" + std::to_string(loot[i].second);
  Server::Log(line + ")");
}

void OpenExitPanel() {
  DungeonController* controller = DungeonController::Instance.Get();
  if (!controller || !DungeonExitPanel::IsReady()) return;
  platform::Instantiate(DungeonExitPanel::kTemplate, controller->Object());
}

}  // namespace dungeon_run
