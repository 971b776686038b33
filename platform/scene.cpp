/*
 * Replaces the current scene with one built from a template, and looks up live objects among the
 * world's roots. LoadScene ends the old roots that are not kept before it builds new ones, and
 * hooks run on the way may themselves change the world, which is why it works on a copy and
 * rechecks its state.
 */
#include "platform/scene.h"

#include "platform/log.h"
#include "platform/quoted.h"
#include "platform/resources.h"
#include "platform/task_scheduler.h"
#include "platform/world.h"

namespace platform {
using detail::W;

namespace detail {
const std::vector<Component*>& LiveComponents() { return W().live; }
}  // namespace detail

bool LoadScene(std::string_view name) {
  // Loaded before anything is ended, so a failure leaves the running scene untouched.
  auto tmpl = LoadTemplate("scene/" + std::string(name));
  if (!tmpl) {
    log::Error("LoadScene(" + Quoted(name) + "): no such scene; the current scene stays");
    return false;
  }
  detail::World& w = W();
  const uint64_t load = ++w.sceneLoads;
  // Copy: ending hooks may create or destroy roots.
  std::vector<GameObject*> old;
  for (auto& root : w.roots)
    if (!detail::World::IsKept(root.get())) old.push_back(root.get());
  for (GameObject* o : old) {
    // Ending an earlier root may already have ended this one.
    if (!detail::ResolveObject(o->GetHandle())) continue;
    w.EndObject(o);
    w.graveObjects.push_back(w.Detach(o));
  }
  // Set before building, so that creation steps already see the new name.
  w.sceneName = std::string(name);
  for (const TemplateNode& node : tmpl->root.children) {
    // A nested load raises the counter and has filled the world itself; adding more nodes would
    // mix two scenes.
    if (w.sceneLoads != load) break;  // a creation step loaded another scene
    w.Attach(w.Build(node), nullptr);
  }
  return true;
}

const std::string& SceneName() { return W().sceneName; }

std::vector<GameObject*> RootObjects() {
  std::vector<GameObject*> out;
  for (auto& root : W().roots)
    if (detail::ResolveObject(root->GetHandle())) out.push_back(root.get());
  return out;
}

namespace {
GameObject* FindActive(GameObject* o, std::string_view name) {
  // An inactive object hides its whole subtree from the search.
  if (!o->ActiveInHierarchy() || o->IsDestroyed()) return nullptr;
  if (o->Name() == name) return o;
  for (size_t i = 0; i < o->ChildCount(); ++i)
    if (GameObject* found = FindActive(o->Child(i), name)) return found;
  return nullptr;
}
}  // namespace

GameObject* FindObject(std::string_view nameOrPath) {
  size_t slash = nameOrPath.find('/');
  std::string_view first = nameOrPath.substr(0, slash);
  for (GameObject* root : RootObjects()) {
    GameObject* found = FindActive(root, first);
    if (!found) continue;
    if (slash == std::string_view::npos) return found;
    // The first match of the leading name decides: if the rest of the path is not below it, later
    // roots are not tried.
    return found->TryFind(nameOrPath.substr(slash + 1));
  }
  return nullptr;
}

void ResetWorld() {
  W().Reset();
  detail::ResetTasks();
}

}  // namespace platform
