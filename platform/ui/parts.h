#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

#include "platform/engine/object.h"

namespace platform {

// A button that calls an operation of the panel it belongs to, with an argument, written in the
// panel's template on the button's object: {"type": "PanelAction", "action": "SetMode", "arg": 2}.
// The panel connects it when it wakes; an operation it does not have is reported then.
class PanelAction : public Component {
 public:
  std::string action;
  std::string arg;  // a number in the template is kept as its text

 protected:
  void Configure(const Properties& p) override;
};

// What one component declares about its template, once: its parts (a field, the path below the
// component's object, the type of the field) and the operations its buttons may name.
class Parts {
 public:
  Parts(Component& owner, std::string context) : owner_(owner), context_(std::move(context)) {}

  // The component of type T on the child at `path`.
  template <class T>
  void Bind(Ref<T>& field, std::string_view path) {
    GameObject* found = Find(path, typeid(T));
    T* part = found ? found->GetComponent<T>() : nullptr;
    if (found && !part) ReportMistyped(path, typeid(T));
    field = part;
  }
  // The child object at `path` itself.
  void Bind(ObjectRef& field, std::string_view path) { field = Find(path, typeid(GameObject)); }

  // An operation for "PanelAction" buttons: without an argument, with a whole number, or with a text.
  void Operation(std::string name, std::function<void()> fn) { operations_.push_back({std::move(name), std::move(fn)}); }
  void Operation(std::string name, std::function<void(int32_t)> fn) {
    operations_.push_back({std::move(name), std::move(fn)});
  }
  void Operation(std::string name, std::function<void(const std::string&)> fn) {
    operations_.push_back({std::move(name), std::move(fn)});
  }

  // Error lines written: missing or mistyped parts, unknown operations, unusable buttons.
  size_t Errors() const { return errors_; }

  // Connects every "PanelAction" below the owner's object to its operation; the buttons of a
  // component below that declares parts of its own are left to it.
  void ConnectActions();

 private:
  using Fn = std::variant<std::function<void()>, std::function<void(int32_t)>, std::function<void(const std::string&)>>;
  struct Op {
    std::string name;
    Fn fn;
  };
  GameObject* Find(std::string_view path, const std::type_info& type);
  void ReportMistyped(std::string_view path, const std::type_info& type);
  void Report(const std::string& line);
  void Connect(GameObject* object);
  void Connect(PanelAction& action);

  Component& owner_;
  std::string context_;
  std::vector<Op> operations_;
  size_t errors_ = 0;
};

// A component that declares its parts: the fields are bound, and its template's buttons
// connected, in one call when it wakes.
class PartsOwner : public Component {
 protected:
  // Names every part once: `parts.Bind(m_Headline, "Panel/Headline/Text")`, and the
  // operations: `parts.Operation("SetMode", [this](int32_t mode) { SetMode(mode); })`.
  virtual void DeclareParts(Parts&) {}
  // One error line, naming `context` (the template), the path and the type, for every part
  // that is missing or of another type, and for every button whose operation is unknown.
  size_t BindParts(std::string context);
};

}  // namespace platform
