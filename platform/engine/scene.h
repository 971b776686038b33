#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"

namespace platform {

// Replaces the scene at once with the scene template "scene/" + name, whose top node's
// children become the scene's roots: every object of the old scene, except those kept with
// DontDestroyOnLoad, ends now (tasks without completion, OnDisable, OnDestroy) and every
// reference to it resolves to none from here on. A missing or broken scene is reported and
// the current scene stays.
bool LoadScene(std::string_view name);
const std::string& SceneName();

std::vector<GameObject*> RootObjects();
// The first active object of that name in the scene, nearest the roots first; with a path of
// names ("Canvas/MessagePanel/Panel") the first object of the first name below which the rest is
// found.
GameObject* FindObject(std::string_view nameOrPath);

namespace detail {
const std::vector<Component*>& LiveComponents();
// How many of them have a fixed, update or draw hook: what the frame's passes visit.
size_t ComponentsWithFrameHooks();
}

// The component of this type on an active object of the scene, or none.
template <class T>
T* FindObjectOfType() {
  for (Component* c : detail::LiveComponents())
    if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroyed() && c->Object()->ActiveInHierarchy()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (Component* c : detail::LiveComponents())
    if (auto* t = dynamic_cast<T*>(c); t && !c->IsDestroyed() && c->Object()->ActiveInHierarchy()) out.push_back(t);
  return out;
}

// Ends every object, kept ones included, and every task: a clean engine for the next test.
void ResetWorld();

}  // namespace platform
