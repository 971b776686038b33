#pragma once
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/engine/object.h"

namespace platform {

namespace detail {
// The component while it lives: not ended, not queued for destruction, nor on an object that is.
inline Component* LiveComponent(Handle h) {
  Component* c = ResolveComponent(h);
  return c && !c->IsDestroyed() && !c->Object()->IsDestroyed() ? c : nullptr;
}
}  // namespace detail

// A function called later (an answer, an event, a timer) that knows whom it works for. A
// callback bound to an owner component carries the owner's handle and is not called once the
// owner is gone or queued for destruction, so the function may use the owner freely. Made with
// `Bind(owner, ...)`; code without an owner component says so with `Unowned(...)`.
template <class... Args>
class Callback {
 public:
  using Function = std::function<void(Args...)>;

  Callback() = default;
  Callback(std::nullptr_t) {}  // NOLINT: "no callback", as with a function

  // Something to call (it may still be dropped for its owner).
  explicit operator bool() const { return static_cast<bool>(fn_); }
  // Something to call, and its owner, if any, lives.
  bool Live() const { return fn_ && (!owned_ || detail::LiveComponent(owner_)); }
  // The component it works for; none for an unowned callback.
  Handle Owner() const { return owned_ ? owner_ : Handle{}; }
  // Calls the function unless its owner is gone; true when it was called.
  bool operator()(Args... args) const {
    if (!Live()) return false;
    fn_(std::forward<Args>(args)...);
    return true;
  }

 private:
  template <class F>
  friend class BoundFunction;
  Callback(bool owned, Handle owner, Function fn) : owner_(owner), owned_(owned), fn_(std::move(fn)) {}

  Handle owner_;
  bool owned_ = false;
  Function fn_;
};

// What `Bind` and `Unowned` give: a function with its owner, which becomes a `Callback` of
// whatever arguments the function can be called with.
template <class F>
class BoundFunction {
 public:
  BoundFunction(bool owned, Handle owner, F fn) : owner_(owner), owned_(owned), fn_(std::move(fn)) {}

  template <class... Args>
    requires std::is_invocable_v<F&, Args...>
  operator Callback<Args...>() const& {  // NOLINT: implicit on purpose, it is passed as a callback
    return Callback<Args...>(owned_, owner_, fn_);
  }
  template <class... Args>
    requires std::is_invocable_v<F&, Args...>
  operator Callback<Args...>() && {  // NOLINT
    return Callback<Args...>(owned_, owner_, std::move(fn_));
  }

 private:
  Handle owner_;
  bool owned_;
  F fn_;
};

// `fn` for `owner`: dropped once the owner is gone. A null owner never calls.
template <class F>
  requires(!std::is_member_function_pointer_v<std::decay_t<F>>)
BoundFunction<std::decay_t<F>> Bind(const Component* owner, F&& fn) {
  return {true, owner ? owner->GetHandle() : Handle{}, std::forward<F>(fn)};
}

// A member function of the owner: `Bind(this, &SellPanel::OnSold)`.
template <class O, class C, class R, class... A>
  requires std::is_base_of_v<C, O> && std::is_base_of_v<Component, O>
BoundFunction<std::function<void(A...)>> Bind(O* owner, R (C::*method)(A...)) {
  C* self = owner;
  return {true, owner ? owner->GetHandle() : Handle{},
          std::function<void(A...)>([self, method](A... args) { (self->*method)(std::forward<A>(args)...); })};
}

template <class O, class C, class R, class... A>
  requires std::is_base_of_v<C, O> && std::is_base_of_v<Component, O>
BoundFunction<std::function<void(A...)>> Bind(const O* owner, R (C::*method)(A...) const) {
  const C* self = owner;
  return {true, owner ? owner->GetHandle() : Handle{},
          std::function<void(A...)>([self, method](A... args) { (self->*method)(std::forward<A>(args)...); })};
}

// A callback that belongs to no component (process-wide code, tests): always called.
template <class F>
BoundFunction<std::decay_t<F>> Unowned(F&& fn) {
  return {false, Handle{}, std::forward<F>(fn)};
}

}  // namespace platform
