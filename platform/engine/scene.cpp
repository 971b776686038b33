/*
 * Replaces the scene and searches its objects, working on the one World behind W(). LoadScene ends
 * the old roots, moves them to the grave list, and builds and attaches the new ones from a
 * template. The lookups start from the roots and pass over objects that have ended.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/resources.h"
#include "platform/engine/task_scheduler.h"
#include "platform/engine/world.h"

namespace platform {
using detail::W;

namespace detail {
const std::vector<Component*>& LiveComponents() { return W().live; }

// A component may stand in several of the lists. Sorting puts equal pointers side by side so that
// unique counts each once: {a, b}, {b} and {} give 2.
size_t ComponentsWithFrameHooks() {
  std::vector<const Component*> all;
  for (const auto* list : {&W().fixedList, &W().updateList, &W().drawList})
    for (const Component* c : *list)
      if (!c->IsDestroyed()) all.push_back(c);
  std::sort(all.begin(), all.end());
  return static_cast<size_t>(std::unique(all.begin(), all.end()) - all.begin());
}
}  // namespace detail

bool LoadScene(std::string_view name) {
  // Loaded before anything ends, so a failure leaves the scene untouched. The pointer is held to
  // the end because hooks run below may empty the template cache while its nodes are still in use.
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
    // Skips an object that the hooks of an earlier one have already ended.
    if (!detail::ResolveObject(o->GetHandle())) continue;
    w.EndObject(o);
    w.graveObjects.push_back(w.Detach(o));
  }
  w.sceneName = std::string(name);
  for (const TemplateNode& node : tmpl->root.children) {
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

GameObject* FindObject(std::string_view nameOrPath) {
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  // Breadth first, so that a scene's own root "Canvas" wins over the canvas inside an enemy or
  // a dialog; with a path, the first match below which the rest is found.
  std::vector<GameObject*> level = RootObjects();
  std::vector<GameObject*> next;
  while (!level.empty()) {
    for (GameObject* o : level) {
      // Skips everything below an inactive object too, since its children are never queued.
      if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
      if (o->Name() == first) {
        if (slash == std::string_view::npos) return o;
        // When the rest isn't found here the search goes on, so "Canvas/Panel" can pass over a
        // Canvas without a Panel and match a later one.
        if (GameObject* found = o->TryFind(nameOrPath.substr(slash + 1))) return found;
      }
      for (size_t i = 0; i < o->ChildCount(); ++i) next.push_back(o->Child(i));
    }
    level.swap(next);
    next.clear();
  }
  return nullptr;
}

void ResetWorld() {
  W().Reset();
  detail::ResetTasks();
}

}  // namespace platform
