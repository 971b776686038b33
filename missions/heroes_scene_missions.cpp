/*
 * Registers two hooks with the heroes controller during static initialisation, before anything
 * calls into this code: one makes the function that fills the mission list, the other opens the
 * mission map.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "heroes/heroes_controller.h"
#include "missions/mission_element.h"
#include "missions/mission_selection_panel.h"
#include "platform/engine/resources.h"
#include "state/data.h"

// What the heroes scene shows of missions: the running ones, the earliest to end first, and the
// map behind its button.
namespace {
HeroesController::MissionsFill MakeRunningMissions() {
  // The template is loaded once, when the function is made, and captured for every later fill.
  return [row = platform::LoadTemplate("prefab/MissionElement")](platform::GameObject& list) {
    if (Data::m_Mission.empty()) return;
    std::vector<std::shared_ptr<DataMission>> missions;
    for (const auto& [id, mission] : Data::m_Mission) {
      if (mission) missions.push_back(mission);
    }
    // Sorted in a separate vector, since a map keeps its own key order; the smallest timestamp
    // comes first.
    std::sort(missions.begin(), missions.end(), [](const auto& a, const auto& b) { return a->m_Timestamp < b->m_Timestamp; });
    if (!row) return;
    for (const auto& mission : missions) {
      platform::GameObject* copy = platform::Instantiate(*row, &list);
      if (auto* element = copy->GetComponent<MissionElement>()) element->Initialize(mission);
    }
  };
}

const bool installed = [] {
  HeroesController::SetMissionsView(&MakeRunningMissions);
  HeroesController::SetShowMissionMap([] { MissionSelectionPanel::Show(); });
  return true;
}();
}  // namespace
