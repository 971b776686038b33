#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/task.h"
#include "platform/engine/types.h"

namespace platform {

class Component;
template <class T>
struct ComponentRegistrar;
class GameObject;
class Properties;
struct PointerEvent;

namespace detail {
GameObject* ResolveObject(Handle h);
Component* ResolveComponent(Handle h);
// One error line for a checked lookup that failed; `component` is none when the object is missing.
void ReportMissing(const GameObject* from, std::string_view path, const std::type_info* component);
struct World;
}  // namespace detail

namespace detail {
// Counts the writes that can move something on the screen: placements, layout settings, what is
// active, enabled or below what. While it stands still the layout refresh has nothing to do.
inline uint64_t layoutChanges = 0;
inline void NoteLayoutChange() { ++layoutChanges; }
}  // namespace detail

// Moves with every object made, moved, switched on or off or destroyed (and every other write
// the layout depends on): while it stands still, what was looked up in the tree still holds.
inline uint64_t TreeChanges() { return detail::layoutChanges; }

// A value the layout depends on: it reads as a T, and a write that changes it is counted
// (detail::layoutChanges).
template <class T>
class Watched {
 public:
  Watched() = default;
  Watched(T value) : value_(value) {}  // NOLINT: implicit, it stands for the plain value
  Watched(const Watched&) = default;
  Watched& operator=(const Watched& other) { return *this = other.value_; }
  Watched& operator=(T value) {
    const bool changed = !(value_ == value);
    value_ = value;
    if (changed) detail::NoteLayoutChange();
    return *this;
  }
  template <class U>
  Watched& operator+=(U delta) {
    return *this = static_cast<T>(value_ + delta);
  }
  template <class U>
  Watched& operator-=(U delta) {
    return *this = static_cast<T>(value_ - delta);
  }
  operator T() const { return value_; }  // NOLINT: implicit on purpose
  const T& Get() const { return value_; }

 private:
  T value_{};
};

// A Vec2 whose axes are watched. Made from a Vec2 only, so that "= {}" and "= {x, y}" assign a
// Vec2.
struct WatchedVec2 {
  Watched<float> x, y;
  WatchedVec2(Vec2 v) : x(v.x), y(v.y) {}  // NOLINT: implicit, it stands for the plain value
  WatchedVec2& operator=(Vec2 v) {
    x = v.x;
    y = v.y;
    return *this;
  }
  operator Vec2() const { return {x, y}; }  // NOLINT: implicit on purpose
};

// Weak reference to a scene object: resolves to the object while it exists, to none afterwards.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(const GameObject* object);  // NOLINT: implicit on purpose, refs are taken everywhere
  GameObject* Get() const { return detail::ResolveObject(handle_); }
  GameObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const ObjectRef&) const = default;

 private:
  Handle handle_;
};

// Weak reference to a component, typed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(const T* component);  // NOLINT: implicit on purpose
  template <class U>
  Ref(const Ref<U>& other) : handle_(other.handle_) {
    static_assert(std::is_base_of_v<T, U>);
  }
  T* Get() const { return static_cast<T*>(detail::ResolveComponent(handle_)); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref&) const = default;

 private:
  template <class U>
  friend class Ref;
  Handle handle_;
};

struct PointerEvent {
  Vec2 position;
  Vec2 delta;  // drags: the move since the finger's last drag event
};

// Where a screen object lies: the screen point of its rectangle's top-left corner, its size in
// its own units and how many screen units one of those is (its scale times every parent's).
struct ScreenFrame {
  Vec2 origin;
  Vec2 size;
  Vec2 scale{1, 1};
  Rect ToRect() const;  // a negative scale mirrors; the rectangle is still given with w, h >= 0
};

// Base of every component. The hooks run in this order over a component's life: Configure
// (template properties, before creation), Awake, OnEnable, Start (once, before its first frame),
// FixedUpdate / Update every step and frame, OnApplicationPause / OnApplicationFocus, OnDisable,
// OnDestroy.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject* Object() const { return object_; }
  const std::string& Name() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy and not destroyed.
  bool IsActiveAndEnabled() const;
  Handle GetHandle() const { return handle_; }
  // Destroy was called (it leaves at the end of the frame) or it has ended.
  bool IsDestroyed() const { return destroyQueued_ || dead_; }

  template <class T>
  T* GetComponent() const;
  // Checked lookup below this component's object; see GameObject::Find.
  template <class T = GameObject>
  T* Find(std::string_view path) const;

  // Runs the task at once up to its first wait; it is resumed once per frame afterwards and
  // ends without completion when this component is destroyed.
  void StartTask(Task task);

  // Which pointer events the component takes. The event system delivers a touch to the first
  // component up the parent chain of the touched graphic that wants it.
  virtual bool WantsPointer() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  // Drags go to the first component up the parent chain of the touched graphic that wants them,
  // once the finger has moved a few units; the control it went down on then gets no click.
  virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

  // What the scene dump shows after the type name (a text's string, a control's state).
  virtual std::string DebugText() const { return {}; }

 protected:
  virtual void Configure(const Properties&) {}
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnApplicationPause(bool) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // The drawing pass, at least once per frame after the end-of-frame removals.
  virtual void OnDraw() {}

  // The per-frame hooks a class overrides: the fixed, update and draw passes visit only the
  // components that have theirs. A class that overrides one (at any access) keeps it; a type
  // not known at compile time keeps all.
  enum : uint8_t { kFixedHook = 1, kUpdateHook = 2, kDrawHook = 4, kAllHooks = 7 };
  template <class T>
  static constexpr uint8_t HooksOf() {
    uint8_t hooks = kAllHooks;
    if constexpr (requires { requires std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>; })
      hooks &= ~kFixedHook;
    if constexpr (requires { requires std::is_same_v<decltype(&T::Update), void (Component::*)()>; })
      hooks &= ~kUpdateHook;
    if constexpr (requires { requires std::is_same_v<decltype(&T::OnDraw), void (Component::*)()>; })
      hooks &= ~kDrawHook;
    return hooks;
  }

 private:
  friend struct detail::World;
  friend class GameObject;
  template <class T>
  friend struct ComponentRegistrar;
  uint8_t hooks_ = kAllHooks;
  GameObject* object_ = nullptr;
  Handle handle_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  bool dead_ = false;
};

class GameObject {
 public:
  // A new active object at the end of `parent`'s children, or a new root of the scene.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Handle GetHandle() const { return handle_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Destroy was called; the object leaves at the end of the frame.
  bool IsDestroyed() const { return destroyQueued_ || dead_; }

  GameObject* Parent() const { return parent_; }
  GameObject* Root();
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  // Moves the object under `parent` (none: to the scene's roots), last among its siblings.
  void SetParent(GameObject* parent);
  void SetAsLastSibling();
  size_t SiblingIndex() const;

  // Child by a path of names ("Panel/Headline/Text"), inactive children included; none
  // when missing, silently.
  GameObject* TryFind(std::string_view path) const;
  // The same, checked: a missing child or component writes one error line naming this object
  // and the path. With a component type, the component on the found child.
  template <class T = GameObject>
  T* Find(std::string_view path) const;
  // Direct children whose names begin with `prefix`, in sibling order.
  std::vector<GameObject*> ChildrenWithPrefix(std::string_view prefix) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // First matching component on this object or below (inactive objects included).
  template <class T>
  T* GetComponentInChildren() const;
  template <class T, class... A>
  T* AddComponent(A&&... args);
  // By registered type name; none and one error line when the name is unknown.
  Component* AddComponent(std::string_view typeName);
  size_t ComponentCount() const { return components_.size(); }
  Component* ComponentAt(size_t i) const { return components_[i].get(); }

  // Screen placement in the parent's rectangle (origin top-left, y down). The anchors are
  // fractions of the parent's rectangle; the object's rectangle is the box between them grown
  // by sizeDelta, its pivot (a fraction of its own rectangle) anchoredPosition away from the
  // box's point at the same fraction. The default fills the parent. localScale scales the
  // object and everything below it about the pivot.
  WatchedVec2 anchorMin{Vec2{0, 0}}, anchorMax{Vec2{1, 1}};
  WatchedVec2 pivot{Vec2{0.5f, 0.5f}};
  WatchedVec2 anchoredPosition{Vec2{}}, sizeDelta{Vec2{}};
  Vec3 localScale{1, 1, 1};

  // A fixed rectangle relative to the parent's top-left corner (anchors there, pivot kept).
  void SetRect(Rect rect);
  // Placed otherwise than filling the parent.
  bool HasRect() const;
  // The rectangle in the parent's units, before any scale.
  Rect LocalRect() const;
  Rect LocalRectIn(Vec2 parentSize) const;
  // Its width and height (those of LocalRect).
  Vec2 Size() const;
  // On the screen, with this object's and every parent's scale.
  Rect WorldRect() const { return WorldFrame().ToRect(); }
  ScreenFrame WorldFrame() const;
  // This object's frame inside its parent's frame.
  ScreenFrame FrameIn(const ScreenFrame& parent) const;

  // Placement in the 3D scene relative to the parent; the accessors below are in the world
  // (platform/transform3d.cpp).
  Vec3 localPosition;
  Quaternion localRotation;
  Vec3 Position() const;
  void SetPosition(Vec3 world);
  Quaternion Rotation() const;
  void SetRotation(Quaternion world);
  Vec3 Forward() const;
  Vec3 Right() const;
  Vec3 Down() const;

  // The object's layer, 0 to 31 (template "layer"): physics queries take a mask of the layers
  // whose colliders they see. Not passed on to children.
  static constexpr int32_t kLayers = 32;
  int32_t Layer() const { return layer_; }
  // A layer outside 0 to 31 is refused with an error line and leaves the layer as it was.
  void SetLayer(int32_t layer);

 private:
  friend struct detail::World;
  GameObject() = default;
  Component* Attach(std::unique_ptr<Component> component, const Properties* props);

  std::string name_;
  Handle handle_;
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  int32_t layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool inScene_ = false;  // false while a template copy is being built
  bool keep_ = false;     // survives scene loads
  bool destroyQueued_ = false;
  bool dead_ = false;
};

// Deferred to the end of the frame; children go with their object.
void Destroy(GameObject* object);
void Destroy(Component* component);
// The object's root survives scene loads.
void DontDestroyOnLoad(GameObject* object);

// ---- templates ----

inline ObjectRef::ObjectRef(const GameObject* object) : handle_(object ? object->GetHandle() : Handle{}) {}

template <class T>
Ref<T>::Ref(const T* component) : handle_(component ? component->GetHandle() : Handle{}) {}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dead_ && !c->destroyQueued_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->dead_ && !c->destroyQueued_) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren() const {
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_)
    if (T* t = child->GetComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  component->hooks_ = Component::HooksOf<T>();
  return static_cast<T*>(Attach(std::move(component), nullptr));
}

template <class T>
T* GameObject::Find(std::string_view path) const {
  GameObject* found = TryFind(path);
  if (!found) {
    detail::ReportMissing(this, path, nullptr);
    return nullptr;
  }
  if constexpr (std::is_same_v<T, GameObject>) {
    return found;
  } else {
    T* component = found->GetComponent<T>();
    if (!component) detail::ReportMissing(this, path, &typeid(T));
    return component;
  }
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

template <class T>
T* Component::Find(std::string_view path) const {
  return object_->Find<T>(path);
}

}  // namespace platform
