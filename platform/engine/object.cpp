/*
 * Runs the life of game objects and components: ownership, activation, per-frame hooks, delayed
 * destruction and rectangle layout. One World holds the root objects and the handle tables;
 * objects own their children and components, while the run lists hold raw pointers. A component
 * enters through GameObject::Attach, wakes once its object is active in the hierarchy, is started
 * from a queue in a start phase, and takes part in updates from then on. Destroy marks and queues;
 * EndOfFrame later calls the closing hooks, cleans the run lists and frees the memory last.
 */
#include "platform/engine/object.h"

#include <algorithm>
#include <utility>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/engine/task_scheduler.h"
#include "platform/engine/world.h"

namespace platform {
namespace detail {

World& W() {
  static World world;
  return world;
}

GameObject* ResolveObject(Handle h) { return W().objects.Get(h); }
Component* ResolveComponent(Handle h) { return W().components.Get(h); }

std::string PathOf(const GameObject* object) {
  std::string path = object->Name();
  for (const GameObject* p = object->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

void ReportMissing(const GameObject* from, std::string_view path, const std::type_info* component) {
  std::string line = Quoted(PathOf(from));
  line += ": no ";
  if (component) line += "component " + TypeNameOf(*component) + " on ";
  line += "child " + Quoted(path);
  log::Error(line);
}

// The handle resolves from here on, but nothing in the world owns the object yet; the caller must
// pass it to Attach.
std::unique_ptr<GameObject> World::MakeObject(std::string name) {
  std::unique_ptr<GameObject> object(new GameObject());
  object->name_ = std::move(name);
  object->handle_ = objects.Add(object.get());
  return object;
}

void World::MarkInScene(GameObject* o, bool inScene) {
  o->inScene_ = inScene;
  for (auto& child : o->children_) MarkInScene(child.get(), inScene);
}

// The parent link and scene flag have to be in place before RefreshActive, which reads both and
// may run hooks. A null parent makes the object a root, which counts as in the scene.
GameObject* World::Attach(std::unique_ptr<GameObject> object, GameObject* parent) {
  GameObject* raw = object.get();
  ++hierarchyVersion;
  NoteLayoutChange();
  raw->parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(object));
  else
    roots.push_back(std::move(object));
  bool inScene = parent ? parent->inScene_ : true;
  if (raw->inScene_ != inScene) MarkInScene(raw, inScene);
  RefreshActive(raw);
  return raw;
}

// Hands ownership to the caller, or null when the object is not in its owner's list. The active
// flags stay as they were until Attach refreshes them, so a move between two active parents runs
// neither OnDisable nor OnEnable.
std::unique_ptr<GameObject> World::Detach(GameObject* object) {
  auto& siblings = object->parent_ ? object->parent_->children_ : roots;
  auto it = std::find_if(siblings.begin(), siblings.end(), [object](const auto& p) { return p.get() == object; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  siblings.erase(it);
  ++hierarchyVersion;
  NoteLayoutChange();
  object->parent_ = nullptr;
  return owned;
}

void World::RefreshActive(GameObject* o) {
  bool active = o->inScene_ && !o->dead_ && o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
  // With this flag unchanged, the descendants' flags cannot change through it either, so the walk
  // stops here.
  if (active == o->activeInHierarchy_) return;
  o->activeInHierarchy_ = active;
  // Index loops: hooks may add components or children while we walk.
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (active)
      Activate(c);
    else
      Deactivate(c);
  }
  for (size_t i = 0; i < o->children_.size(); ++i) RefreshActive(o->children_[i].get());
}

// Awake runs once, even for a disabled component, while OnEnable also needs `enabled_`. The state
// is tested again after Awake because that hook may disable the component or deactivate its
// object. Each flag is set before its hook, so a nested call does not run the hook twice.
void World::Activate(Component* c) {
  if (c->dead_ || !c->object_->activeInHierarchy_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->enabledCalled_ && !c->dead_ && c->object_->activeInHierarchy_) {
    c->enabledCalled_ = true;
    c->OnEnable();
    QueueStart(c);
  }
}

// `enabledCalled_` pairs the hooks: OnDisable runs only after an OnEnable that has not been
// answered yet.
void World::Deactivate(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

void World::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  // The queue holds handles, not pointers, so a component that ends before its start phase
  // resolves to null there.
  startQueue.push_back(c->handle_);
}

// The component's tasks end first, then the hooks run while its handle still resolves, and only
// then is the handle removed. One that never woke gets no OnDestroy. The memory stays, because the
// run lists still point to it until EndOfFrame sweeps them.
void World::EndComponent(Component* c) {
  if (c->dead_) return;
  EndTasksOf(c->handle_);
  Deactivate(c);
  if (c->awoken_) c->OnDestroy();
  components.Remove(c->handle_);
  c->dead_ = true;
  liveDirty = true;
}

// Works from the leaves up: the children end before this object's own components. The object is
// not detached here; the caller does that for the top of the subtree.
void World::EndObject(GameObject* o) {
  if (o->dead_) return;
  for (size_t i = 0; i < o->children_.size(); ++i) EndObject(o->children_[i].get());
  for (size_t i = 0; i < o->components_.size(); ++i) EndComponent(o->components_[i].get());
  objects.Remove(o->handle_);
  o->dead_ = true;
  o->activeInHierarchy_ = false;
}

void World::MarkDestroyed(GameObject* o) {
  // The whole subtree stops running this frame; it still resolves until the frame ends.
  o->destroyQueued_ = true;
  for (auto& child : o->children_) MarkDestroyed(child.get());
}

void World::RunStarts() {
  // Taken whole: a component enabled by another's Start starts in the next frame's phase.
  const std::vector<Handle> due = std::exchange(startQueue, {});
  for (Handle h : due) {
    Component* c = components.Get(h);
    if (!c) continue;
    // Cleared before the test below, or a component skipped there could not be queued again by
    // QueueStart.
    c->startQueued_ = false;
    if (c->started_ || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
    c->started_ = true;
    c->Start();
  }
}

// The hook bits are read at this moment, so they must be set before the component is attached. The
// lists keep the order of attachment, which is the order the hooks run in.
void World::Enlist(Component* c) {
  live.push_back(c);
  if (c->hooks_ & Component::kFixedHook) fixedList.push_back(c);
  if (c->hooks_ & Component::kUpdateHook) updateList.push_back(c);
  if (c->hooks_ & Component::kDrawHook) drawList.push_back(c);
}

template <class Fn>
void World::ForEachRunning(const std::vector<Component*>& list, Fn fn) {
  const size_t n = list.size();  // components added meanwhile have not started
  // Goes by index because a hook may attach components, and growing the vector would invalidate
  // iterators. Ended components stay in the list and are skipped by `dead_`.
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c->dead_ && c->started_ && c->IsActiveAndEnabled()) fn(c);
  }
}

void World::RunUpdates() {
  ForEachRunning(updateList, [](Component* c) { c->Update(); });
}
void World::RunFixedUpdates() {
  ForEachRunning(fixedList, [](Component* c) { c->FixedUpdate(); });
}
void World::RunDraws() {
  ForEachRunning(drawList, [](Component* c) { c->OnDraw(); });
}

void World::BroadcastPause(bool paused) {
  const size_t n = live.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live[i];
    // Asks for `awoken_`, not `started_`, so a component still waiting for its Start hears of the
    // change too.
    if (!c->dead_ && c->awoken_ && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

void World::BroadcastFocus(bool focused) {
  const size_t n = live.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = live[i];
    if (!c->dead_ && c->awoken_ && c->IsActiveAndEnabled()) c->OnApplicationFocus(focused);
  }
}

void World::EndOfFrame() {
  // Destruction hooks may destroy more; a few rounds drain that, the rest waits a frame.
  for (int round = 0; round < 8 && (!destroyObjects.empty() || !destroyComponents.empty()); ++round) {
    // Both queues are taken before a hook runs, so whatever the hooks destroy lands in the emptied
    // queues for the next round instead of changing the lists being walked.
    auto comps = std::move(destroyComponents);
    auto objs = std::move(destroyObjects);
    destroyComponents.clear();
    destroyObjects.clear();
    for (Component* c : comps) {
      if (c->dead_) continue;
      EndComponent(c);
      auto& list = c->object_->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      // Ended components move to the grave list and stay allocated, since the run lists and later
      // rounds may still hold pointers to them.
      graveComponents.push_back(std::move(*it));
      list.erase(it);
    }
    for (GameObject* o : objs) {
      // An object below one that has just ended is already dead and leaves with its ancestor.
      if (o->dead_) continue;
      EndObject(o);
      graveObjects.push_back(Detach(o));
    }
  }
  // Must come before the graves are emptied, because the sweep reads `dead_` through the raw
  // pointers.
  if (liveDirty) {
    for (auto* list : {&live, &fixedList, &updateList, &drawList})
      std::erase_if(*list, [](Component* c) { return c->dead_; });
    liveDirty = false;
  }
  graveComponents.clear();
  graveObjects.clear();
}

// Ends the roots from the last to the first through the usual path, so the closing hooks still
// run. The destroy queues are cleared before EndOfFrame, which then has just the run lists to
// sweep and the graves to free.
void World::Reset() {
  while (!roots.empty()) {
    GameObject* o = roots.back().get();
    EndObject(o);
    graveObjects.push_back(Detach(o));
  }
  destroyObjects.clear();
  destroyComponents.clear();
  startQueue.clear();
  EndOfFrame();
  live.clear();
  fixedList.clear();
  updateList.clear();
  drawList.clear();
  frame = 0;
  fixedAccumulator = 0;
  sceneName.clear();
}

}  // namespace detail

using detail::W;

// ---- Component ----

const std::string& Component::Name() const { return object_->Name(); }

// On an inactive object Activate does nothing; the stored flag takes effect when RefreshActive
// activates the object.
void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  detail::NoteLayoutChange();
  if (enabled)
    W().Activate(this);
  else
    W().Deactivate(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !dead_ && !destroyQueued_ && object_->ActiveInHierarchy() && !object_->IsDestroyed();
}

void Component::StartTask(Task task) {
  if (dead_) {
    log::Error("StartTask on an ended component of " + Quoted(detail::PathOf(object_)));
    return;  // the task is destroyed unstarted
  }
  detail::StartTaskOf(handle_, std::move(task));
}

// ---- GameObject ----

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  // An ended parent is reported and dropped, so the caller still gets an object, as a root.
  if (parent && parent->dead_) {
    log::Error("GameObject::Create under an ended object");
    parent = nullptr;
  }
  return W().Attach(W().MakeObject(std::move(name)), parent);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  detail::NoteLayoutChange();
  W().RefreshActive(this);
}

GameObject* GameObject::Root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void GameObject::SetParent(GameObject* parent) {
  if (dead_ || parent == parent_) return;
  // Walks from the new parent up to its root. Meeting this object there would mean a cycle, which
  // would cut the branch off from the roots and leave upward walks without an end.
  for (GameObject* p = parent; p; p = p->parent_) {
    if (p == this) {
      log::Error("SetParent: " + Quoted(name_) + " cannot go below itself");
      return;
    }
  }
  if (parent && parent->dead_) return;
  std::unique_ptr<GameObject> owned = W().Detach(this);
  if (owned) W().Attach(std::move(owned), parent);
}

void GameObject::SetAsLastSibling() {
  auto& siblings = parent_ ? parent_->children_ : W().roots;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
  // Moves this object to the back and keeps the others in order: A B C D becomes A C D B for B.
  if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
  detail::NoteLayoutChange();
}

size_t GameObject::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : W().roots;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return i;
  // Not being found also gives 0, the same as the first place.
  return 0;
}

// Takes one name per level: "a/b" looks for "a", then for "b" below it. An empty path gives the
// object itself. The first living child of a name is final: if two are called "a" and just the
// second has a "b", the answer is null.
GameObject* GameObject::TryFind(std::string_view path) const {
  const GameObject* current = this;
  while (current && !path.empty()) {
    size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == name && !child->dead_) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<GameObject*>(current);
}

std::vector<GameObject*> GameObject::ChildrenWithPrefix(std::string_view prefix) const {
  std::vector<GameObject*> out;
  for (const auto& child : children_)
    if (!child->dead_ && std::string_view(child->name_).starts_with(prefix)) out.push_back(child.get());
  return out;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  std::unique_ptr<Component> c = CreateComponent(typeName);
  if (!c) {
    log::Error(Quoted(detail::PathOf(this)) + ": unknown component type " + Quoted(typeName));
    return nullptr;
  }
  return Attach(std::move(c), nullptr);
}

Component* GameObject::Attach(std::unique_ptr<Component> component, const Properties* props) {
  if (dead_) {
    log::Error("AddComponent on an ended object " + Quoted(name_));
    return nullptr;
  }
  Component* c = component.get();
  c->object_ = this;
  c->handle_ = W().components.Add(c);
  components_.push_back(std::move(component));
  W().Enlist(c);
  // Configured after the handle and object are set but before activation, so Awake already finds
  // the properties applied.
  if (props) c->Configure(*props);
  W().Activate(c);
  return c;
}

Rect ScreenFrame::ToRect() const {
  Rect r{origin.x, origin.y, size.x * scale.x, size.y * scale.y};
  // A negative scale mirrors the rectangle, so the corner moves to keep the size positive: x 10
  // with width -4 becomes x 6 with width 4.
  if (r.w < 0) r.x += r.w, r.w = -r.w;
  if (r.h < 0) r.y += r.h, r.h = -r.h;
  return r;
}

void GameObject::SetLayer(int32_t layer) {
  if (layer < 0 || layer >= kLayers) {
    log::Error("layer " + std::to_string(layer) + " of " + Quoted(name_) + " is not from 0 to 31");
    return;
  }
  layer_ = layer;
}

// Pins both anchors to the parent's origin corner, so the rectangle no longer depends on the
// parent's size. The position is that of the pivot: x 10, width 40 and pivot 0.5 store 30, from
// which LocalRectIn gets 30 - 20 = 10 again.
void GameObject::SetRect(Rect rect) {
  anchorMin = anchorMax = {0, 0};
  sizeDelta = {rect.w, rect.h};
  anchoredPosition = {rect.x + pivot.x * rect.w, rect.y + pivot.y * rect.h};
}

// False when the anchors span the whole parent with no offset; pivot and scale are not considered.
bool GameObject::HasRect() const {
  return anchorMin.x != 0 || anchorMin.y != 0 || anchorMax.x != 1 || anchorMax.y != 1 || sizeDelta.x != 0 ||
         sizeDelta.y != 0 || anchoredPosition.x != 0 || anchoredPosition.y != 0;
}

Rect GameObject::LocalRectIn(Vec2 parentSize) const {
  const float x0 = anchorMin.x * parentSize.x, x1 = anchorMax.x * parentSize.x;
  const float y0 = anchorMin.y * parentSize.y, y1 = anchorMax.y * parentSize.y;
  const float w = x1 - x0 + sizeDelta.x, h = y1 - y0 + sizeDelta.y;
  const float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
  const float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
  return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect GameObject::LocalRect() const { return LocalRectIn(parent_ ? parent_->Size() : Vec2{}); }

// The width and height of LocalRect, worked out the same way, without the position: the walk up
// to the root costs a few operations a level.
Vec2 GameObject::Size() const {
  const Vec2 parentSize = parent_ ? parent_->Size() : Vec2{};
  const float x0 = anchorMin.x * parentSize.x, x1 = anchorMax.x * parentSize.x;
  const float y0 = anchorMin.y * parentSize.y, y1 = anchorMax.y * parentSize.y;
  return {x1 - x0 + sizeDelta.x, y1 - y0 + sizeDelta.y};
}

ScreenFrame GameObject::FrameIn(const ScreenFrame& parent) const {
  const Rect r = LocalRectIn(parent.size);
  // The pivot stays where it is unscaled; the rectangle grows or shrinks around it.
  const Vec2 pv{r.x + pivot.x * r.w, r.y + pivot.y * r.h};
  const Vec2 scale{parent.scale.x * localScale.x, parent.scale.y * localScale.y};
  // The size is returned unscaled beside the accumulated scale, and ToRect multiplies them. Under
  // an unscaled parent at 0, a rectangle at x 10, 40 wide, with pivot 0.5 and scale 2 has its
  // pivot at 30 and its origin at 30 - 40 = -10, so it covers -10 to 70.
  return {{parent.origin.x + parent.scale.x * pv.x - scale.x * pivot.x * r.w,
           parent.origin.y + parent.scale.y * pv.y - scale.y * pivot.y * r.h},
          {r.w, r.h},
          scale};
}

ScreenFrame GameObject::WorldFrame() const { return FrameIn(parent_ ? parent_->WorldFrame() : ScreenFrame{}); }

void Destroy(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  detail::NoteLayoutChange();
  W().MarkDestroyed(object);
  // Only the top of the subtree is queued, as EndObject reaches the children from it.
  W().destroyObjects.push_back(object);
}

void Destroy(Component* component) {
  if (!component || component->IsDestroyed()) return;
  detail::NoteLayoutChange();
  W().MarkQueued(component);
  W().destroyComponents.push_back(component);
}

void DontDestroyOnLoad(GameObject* object) {
  // The root is what is kept, so the object's whole tree stays with it.
  if (object) W().Keep(object->Root());
}

}  // namespace platform
