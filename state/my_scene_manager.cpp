/*
 * Maps scene numbers to scene names and runs the fade around a scene change. Load starts a task on
 * the object named "MySceneManager", which waits there for the time BeginFade returns and then
 * loads the scene. That object and its parts are looked up on each call and made when missing.
 */
#include "state/my_scene_manager.h"

#include <array>

#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "state/fade.h"

VARNHOLD_COMPONENT(MySceneManager);

namespace {
// Index is the id less one: id 4 reads index 3, "Heroes". The order must follow the SCENE_
// constants.
constexpr std::array<const char*, 10> kSceneNames = {"Main", "Craftsmen", "Storage", "Heroes", "Trading",
                                                     "Chests", "Guild", "Welcome", "Duel", "Dungeon"};

platform::GameObject* ManagerObject() {
  platform::GameObject* go = platform::FindObject("MySceneManager");
  return go ? go : platform::GameObject::Create("MySceneManager");
}

template <class T>
T* GetOrAdd(platform::GameObject* go) {
  T* part = go->GetComponent<T>();
  return part ? part : go->AddComponent<T>();
}
}  // namespace

std::string MySceneManager::GetSceneById(int id) {
  return id >= 1 && id <= static_cast<int>(kSceneNames.size()) ? kSceneNames[id - 1] : "Welcome";
}

void MySceneManager::LoadScene(int id) { platform::LoadScene(GetSceneById(id)); }

void MySceneManager::FadeIn() { GetFade()->BeginFade(-1); }

MySceneManager* MySceneManager::GetSceneManager() { return GetOrAdd<MySceneManager>(ManagerObject()); }

Fade* MySceneManager::GetFade() { return GetOrAdd<Fade>(ManagerObject()); }

void MySceneManager::Load(int id) { GetSceneManager()->StartTask(LoadAfterFade(id)); }

platform::Task MySceneManager::LoadAfterFade(int id) {
  float duration = GetFade()->BeginFade(1);
  co_await platform::Seconds(duration);
  LoadScene(id);
}
