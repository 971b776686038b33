#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <utility>

#include "platform/engine/types.h"

namespace platform {

// A cooperative task: a coroutine that a component starts (Component::StartTask) and the frame
// loop resumes on the main thread once its wait is over. Tasks can await other tasks.
// House rules (GCC 12): no capturing coroutine lambdas, parameters by value, no co_await inside
// a conditional expression.
class [[nodiscard]] Task {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        return next ? next : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task();

  // Awaiting a task runs it at once; the awaiting task goes on when it has finished.
  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Task(Handle h) : handle_(h) {}
  Handle handle_;
};

// What a suspended task waits for. A task always waits at least until the next frame, except
// for a condition or an operation that already holds when it is awaited.
struct Wait {
  enum class Kind { NextFrame, Seconds, Condition };
  Kind kind = Kind::NextFrame;
  double until = 0;
  std::function<bool()> condition;
};

namespace detail {
void Suspend(Wait wait, std::coroutine_handle<> current);
}

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const { return wait.kind == Wait::Kind::Condition && wait.condition(); }
  void await_suspend(std::coroutine_handle<> h) { detail::Suspend(std::move(wait), h); }
  void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
// Resumes on the first frame whose game time is at or after now + `seconds`.
WaitAwaiter Seconds(double seconds);
WaitAwaiter Until(std::function<bool()> condition);

// Resumes on the first frame at which the platform operation reports IsDone(); yields the
// operation. A missing operation is logged and does not wait.
template <class Op>
struct OpAwaiter : WaitAwaiter {
  std::shared_ptr<Op> op;
  std::shared_ptr<Op> await_resume() const noexcept { return op; }
};

namespace detail {
void ReportNullOperation();
}

template <class Op>
OpAwaiter<Op> Await(std::shared_ptr<Op> op) {
  if (!op) detail::ReportNullOperation();
  return OpAwaiter<Op>{{Wait{Wait::Kind::Condition, 0, [op] { return !op || op->IsDone(); }}}, op};
}

}  // namespace platform
