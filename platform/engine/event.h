#pragma once
#include <memory>
#include <vector>

#include "platform/engine/callback.h"
#include "platform/engine/object.h"

namespace platform {

// A list of listeners called in the order they were added. Listeners added while it is
// raised wait for the next time; listeners removed meanwhile are not called. A listener
// bound to an owner component is skipped, and dropped, once that component is gone or queued
// for destruction, so a subscription ends with its subscriber.
template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener fn) { return Add(Unowned(std::move(fn))); }
  int AddListener(const Component* owner, Listener fn) { return Add(Bind(owner, std::move(fn))); }
  // A callback made with `Bind` or `Unowned`.
  int AddListener(Callback<Args...> callback) { return Add(std::move(callback)); }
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
      if (!e->callback.Live()) {
        e->removed = true;
        continue;
      }
      e->callback(args...);
    }
    Sweep();
  }

 private:
  struct Entry {
    int id;
    Callback<Args...> callback;
    bool removed = false;
  };
  int Add(Callback<Args...> callback) {
    if (!callback) return 0;
    int id = ++nextId_;
    entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(callback), false}));
    return id;
  }
  void Sweep() {
    std::erase_if(entries_, [](const auto& e) { return e->removed; });
  }
  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 0;
};

}  // namespace platform
