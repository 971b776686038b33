#include "dungeon/adventure_entry.h"

#include <string>

#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "state/data.h"
#include "state/my_scene_manager.h"

void StartAdventure(const platform::Component* owner, int64_t heroId, int32_t level, bool usePotion) {
  Server::Log("StartAdventure hero " + std::to_string(heroId) + " level " + std::to_string(level));
  const auto opened = [](bool ok) {
    if (!ok) return;
    // A level the answer's reader refused leaves none (id 0): the run could be neither played
    // nor left, so the start has failed and the lobby stays.
    if (Data::m_Dungeon->m_Id == 0) {
      Server::LogError("StartAdventure: the start answer brought no level to play; the lobby stays");
      return;
    }
    MySceneManager::LoadScene(MySceneManager::SCENE_DUNGEON);
  };
  if (owner) RequestFactory::AdventureStart(platform::Bind(owner, opened), heroId, level, usePotion);
  else RequestFactory::AdventureStart(platform::Unowned(opened), heroId, level, usePotion);
}
