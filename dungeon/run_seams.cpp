/*
 * Creates the exit panel from its template as a child of the controller's object, and does nothing
 * without a controller.
 */
#include "dungeon/run_seams.h"

#include "dungeon/dungeon_controller.h"
#include "dungeon/end_panels.h"
#include "platform/engine/resources.h"

namespace dungeon_run {

void OpenExitPanel() {
  DungeonController* controller = DungeonController::Instance.Get();
  if (!controller || !DungeonExitPanel::IsReady()) return;
  platform::Instantiate(DungeonExitPanel::kTemplate, controller->Object());
}

}  // namespace dungeon_run
