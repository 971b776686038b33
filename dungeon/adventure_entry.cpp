#include "dungeon/adventure_entry.h"

#include <string>

#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/message_panel.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

void StartAdventure(const platform::Component* owner, int64_t heroId, int32_t level, bool usePotion) {
  Server::Log("StartAdventure hero " + std::to_string(heroId) + " level " + std::to_string(level));
  const auto opened = [](bool ok) {
    if (!ok) return;
    // No level (none in the answer, or one its reader refused) leaves id 0: the run could be
    // neither played nor left, so the start has failed as a refused one does, and the lobby stays.
    if (Data::m_Dungeon->m_Id == 0) {
      Server::LogError("StartAdventure: the start answer brought no level to play; the lobby stays");
      // What the request layer shows for a refusal that names no message of its own.
      MessagePanel::Show(Language::Get("Invalid"));
      return;
    }
    MySceneManager::LoadScene(MySceneManager::SCENE_DUNGEON);
  };
  // The last run's level must not stand in for one this answer lacks.
  Data::m_Dungeon->Reset();
  if (owner) RequestFactory::AdventureStart(platform::Bind(owner, opened), heroId, level, usePotion);
  else RequestFactory::AdventureStart(platform::Unowned(opened), heroId, level, usePotion);
}
