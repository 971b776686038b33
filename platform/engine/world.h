#pragma once
// The engine's process-wide state: slot tables behind the handles, the scene's roots, the
// update list and the end-of-frame queues. Internal to platform/.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"

namespace platform::detail {

template <class T>
class SlotTable {
 public:
  Handle Add(T* item) {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    slots_[index].item = item;
    return {index, slots_[index].generation};
  }
  void Remove(Handle h) {
    if (Get(h) == nullptr) return;
    Slot& s = slots_[h.index];
    s.item = nullptr;
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
  }
  T* Get(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.item : nullptr;
  }

 private:
  struct Slot {
    T* item = nullptr;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

struct World {
  SlotTable<GameObject> objects;
  SlotTable<Component> components;
  std::vector<std::unique_ptr<GameObject>> roots;
  // Every component in creation order: what Update and FixedUpdate walk. Ended components
  // are skipped and swept at the end of the frame.
  std::vector<Component*> live;
  // The same, of the components with a fixed, update or draw hook: what those passes walk.
  std::vector<Component*> fixedList, updateList, drawList;
  bool liveDirty = false;
  std::vector<Handle> startQueue;
  std::vector<GameObject*> destroyObjects;
  std::vector<Component*> destroyComponents;
  // Ended objects and components stay allocated until the end of the frame, so code running
  // inside one of them (a listener that loads a scene) never runs on freed memory.
  std::vector<std::unique_ptr<GameObject>> graveObjects;
  std::vector<std::unique_ptr<Component>> graveComponents;
  uint64_t frame = 0;
  // Counts the times an object came to or left a parent (or the roots).
  uint64_t hierarchyVersion = 0;
  double fixedAccumulator = 0;
  std::string sceneName;
  uint64_t sceneLoads = 0;

  // A new object outside the scene; Attach places it (template copies are built this way).
  std::unique_ptr<GameObject> MakeObject(std::string name);
  GameObject* Attach(std::unique_ptr<GameObject> object, GameObject* parent);
  std::unique_ptr<GameObject> Detach(GameObject* object);
  void RefreshActive(GameObject* object);
  void Activate(Component* c);
  void Deactivate(Component* c);
  void QueueStart(Component* c);
  // Ends at once: tasks without completion, OnDisable, OnDestroy, handles released. Children first.
  void EndObject(GameObject* object);
  void EndComponent(Component* c);
  void MarkDestroyed(GameObject* object);
  static void MarkInScene(GameObject* object, bool inScene);
  void Enlist(Component* c);
  template <class Fn>
  static void ForEachRunning(const std::vector<Component*>& list, Fn fn);
  static void Keep(GameObject* root) { root->keep_ = true; }
  static bool IsKept(const GameObject* root) { return root->keep_; }
  static void MarkQueued(Component* c) { c->destroyQueued_ = true; }

  std::unique_ptr<GameObject> Build(const TemplateNode& node);  // resources.cpp

  void RunStarts();
  void RunUpdates();
  void RunFixedUpdates();
  void RunDraws();
  void BroadcastPause(bool paused);
  void BroadcastFocus(bool focused);
  void EndOfFrame();
  void Reset();

  static void Configure(Component* c, const Properties& p) { c->Configure(p); }
};

World& W();

}  // namespace platform::detail
