#include "dungeon/adventure_entry.h"

#include <string>

#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "state/my_scene_manager.h"

void StartAdventure(const platform::Component* owner, int64_t heroId, int32_t level, bool usePotion) {
  Server::Log("StartAdventure hero " + std::to_string(heroId) + " level " + std::to_string(level));
  const auto opened = [](bool ok) {
    if (ok) MySceneManager::LoadScene(MySceneManager::SCENE_DUNGEON);
  };
  if (owner) RequestFactory::AdventureStart(platform::Bind(owner, opened), heroId, level, usePotion);
  else RequestFactory::AdventureStart(platform::Unowned(opened), heroId, level, usePotion);
}
