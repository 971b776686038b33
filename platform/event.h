#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"

namespace platform {

// A list of listeners called in the order they were added. Listeners added while it is
// raised wait for the next time; listeners removed meanwhile are not called. A listener
// bound to an owner component is skipped, and dropped, once that component is gone.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) { return Add(Handle{}, false, std::move(fn)); }
  int AddListener(const Component* owner, Listener fn) {
    return Add(owner ? owner->GetHandle() : Handle{}, owner != nullptr, std::move(fn));
  }
  void RemoveListener(int id) {
    for (auto& e : entries_)
      if (e->id == id) e->removed = true;
    Sweep();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  size_t ListenerCount() const {
    size_t n = 0;
    for (const auto& e : entries_) n += e->removed ? 0 : 1;
    return n;
  }

  void Invoke(Args... args) {
    auto snapshot = entries_;  // shared: a listener may destroy this event's owner
    for (const auto& e : snapshot) {
      if (e->removed) continue;
      if (e->bound && !detail::ResolveComponent(e->owner)) {
        e->removed = true;
        continue;
      }
      e->fn(args...);
    }
    Sweep();
  }

 private:
  struct Entry {
    int id;
    Handle owner;
    bool bound;
    bool removed = false;
    Listener fn;
  };
  int Add(Handle owner, bool bound, Listener fn) {
    if (!fn) return 0;
    int id = ++nextId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, owner, bound, false, std::move(fn)}));
    return id;
  }
  void Sweep() {
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 0;
};

}  // namespace platform
