/*
 * Runs coroutines on behalf of components, with one entry per started task that holds its root
 * coroutine and the innermost one to resume. StartTaskOf runs a task at once up to its first wait.
 * Suspend, reached from inside the running coroutine, writes the wait into the entry that Resume
 * has marked as running, and ResumeTasks continues the entries whose wait is over. An ended entry
 * stays listed until ResumeTasks or ResetTasks removes it.
 */
#include "platform/engine/task.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/task_scheduler.h"
#include "platform/engine/world.h"

namespace platform {

// The exception stops here: after the log line the coroutine goes to its final suspend, and a task
// awaiting it goes on as after a normal end.
void Task::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  log::Error("task ended by an exception: " + what);
}

Task& Task::operator=(Task&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Task::~Task() {
  if (handle_) handle_.destroy();
}

// Returning the child transfers control straight to it without growing the stack; when it ends,
// its final awaiter resumes the parent through continuation.
std::coroutine_handle<> Task::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
  child.promise().continuation = parent;
  return child;
}

namespace detail {
namespace {

struct Entry {
  Handle owner;
  Task::Handle root;
  std::coroutine_handle<> current;  // the innermost awaiting coroutine
  Wait wait;
  uint64_t waitFrame = 0;
  uint64_t waitSeq = 0;
  bool waiting = false;
  bool running = false;
  bool ended = false;
};

struct Scheduler {
  std::vector<std::unique_ptr<Entry>> entries;  // in the order they started waiting
  Entry* running = nullptr;
  uint64_t seq = 0;
};

Scheduler& S() {
  static Scheduler s;
  return s;
}

void Finish(Entry& e) {
  if (e.root) e.root.destroy();
  e.root = {};
  e.ended = true;
}

void Resume(Entry& e) {
  // Kept for nesting: a running task may start another, whose Resume must hand the running mark
  // back to this one.
  Entry* previous = S().running;
  S().running = &e;
  e.running = true;
  // Cleared before resuming, so a true value afterwards means the coroutine reached a new Suspend.
  e.waiting = false;
  e.current.resume();
  e.running = false;
  S().running = previous;
  if (!e.ended && !e.root.done() && !e.waiting)
    log::Error("a task suspended on an awaitable the scheduler does not know; it is ended");
  // Ended while running (its owner was destroyed from inside it) or ran to its end.
  if (e.ended || e.root.done() || !e.waiting) Finish(e);
}

bool Due(const Entry& e) {
  const uint64_t frame = W().frame;
  switch (e.wait.kind) {
    case Wait::Kind::NextFrame:
      return frame > e.waitFrame;
    case Wait::Kind::Seconds:
      // Tolerance for frame deltas that do not sum exactly (30 x 1/30 s).
      return frame > e.waitFrame && clock::Time() + 1e-9 >= e.wait.until;
    case Wait::Kind::Condition:
      return e.wait.condition();
  }
  return false;
}

bool OwnerRuns(const Entry& e) {
  Component* owner = ResolveComponent(e.owner);
  return owner && !owner->IsDestroyed() && owner->Object()->ActiveInHierarchy() && !owner->Object()->IsDestroyed();
}

}  // namespace

void Suspend(Wait wait, std::coroutine_handle<> current) {
  Entry* e = S().running;
  if (!e) {
    log::Error("a task waited outside the task scheduler; it will not resume");
    return;
  }
  e->wait = std::move(wait);
  e->current = current;
  e->waiting = true;
  e->waitFrame = W().frame;
  e->waitSeq = ++S().seq;
}

void ReportNullOperation() { log::Error("a task awaited a missing platform operation; it goes on at once"); }

void StartTaskOf(Handle owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return;
  auto entry = std::make_unique<Entry>();
  entry->owner = owner;
  entry->root = h;
  entry->current = h;
  // Refers to the heap entry, not the vector slot, so it stays valid when the vector reallocates
  // during Resume.
  Entry& e = *entry;
  S().entries.push_back(std::move(entry));
  Resume(e);
}

void EndTasksOf(Handle owner) {
  for (auto& e : S().entries) {
    if (e->ended || !(e->owner == owner)) continue;
    if (e->running)
      e->ended = true;  // destroyed once it gives control back
    else
      Finish(*e);
  }
}

void ResumeTasks() {
  auto& entries = S().entries;
  // Tasks started during this pass are appended past n; they have already run up to their first
  // wait.
  const size_t n = entries.size();
  bool resumed = false;
  for (size_t i = 0; i < n; ++i) {
    Entry& e = *entries[i];
    if (e.ended || !e.waiting || !OwnerRuns(e) || !Due(e)) continue;
    Resume(e);
    resumed = true;
  }
  std::erase_if(entries, [](const auto& e) { return e->ended; });
  // Each wait takes a fresh number: if tasks with 1, 2 and 3 wait and the first resumes and waits
  // again as 4, the order becomes 2, 3, 4.
  if (resumed)
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a->waitSeq < b->waitSeq; });
}

void ResetTasks() {
  for (auto& e : S().entries) Finish(*e);
  S().entries.clear();
}

size_t TaskCount() {
  size_t n = 0;
  for (const auto& e : S().entries) n += e->ended ? 0 : 1;
  return n;
}

}  // namespace detail

WaitAwaiter NextFrame() { return WaitAwaiter{Wait{Wait::Kind::NextFrame, 0, nullptr}}; }
WaitAwaiter Seconds(double seconds) { return WaitAwaiter{Wait{Wait::Kind::Seconds, clock::Time() + seconds, nullptr}}; }
WaitAwaiter Until(std::function<bool()> condition) {
  // An empty condition counts as already true, so awaiting it does not suspend.
  if (!condition) condition = [] { return true; };
  return WaitAwaiter{Wait{Wait::Kind::Condition, 0, std::move(condition)}};
}

}  // namespace platform
