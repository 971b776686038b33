/*
 * Binds a component to its template in one pass. BindParts first lets DeclareParts fill the fields
 * and collect the operations, then ConnectActions walks the object's tree and hooks each button to
 * the operation it names. That order matters, because a button is matched only against operations
 * already collected. Problems are logged and counted while the walk goes on, so one call reports
 * them together.
 */
#include "platform/ui/parts.h"

#include <charconv>

#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "platform/engine/quoted.h"
#include "platform/engine/registry.h"
#include "platform/ui/widgets.h"

namespace platform {

VARNHOLD_COMPONENT_NAMED(PanelAction, "PanelAction", PanelAction);

void PanelAction::Configure(const Properties& p) {
  action = p.String("action");
  for (const auto& [key, value] : p.Values()) {
    if (key != "arg") continue;
    // A template number 2 becomes the text "2" and 2.5 becomes "2.5". Without an "arg" the field
    // keeps what it had.
    if (value.kind == PropertyValue::Kind::Number) {
      char buffer[32];
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value.number);
      arg.assign(buffer, result.ptr);
    } else {
      arg = p.String("arg");
    }
  }
}

namespace {
// Climbs from the object and puts each parent's name in front, leaving out the root: "Panel/Ok".
// The root itself gives an empty path.
std::string PathBelow(const GameObject* root, const GameObject* object) {
  std::string path;
  for (const GameObject* o = object; o && o != root; o = o->Parent()) path = path.empty() ? o->Name() : o->Name() + "/" + path;
  return path;
}

std::string TypeLabel(const std::type_info& type) {
  return type == typeid(GameObject) ? "object" : TypeNameOf(type);
}

bool DeclaresParts(const GameObject* object) {
  for (size_t i = 0; i < object->ComponentCount(); ++i)
    if (dynamic_cast<const PartsOwner*>(object->ComponentAt(i))) return true;
  return false;
}
}  // namespace

// Each error goes through here, so the count matches the lines logged.
void Parts::Report(const std::string& line) {
  ++errors_;
  log::Error(context_ + ": " + line);
}

GameObject* Parts::Find(std::string_view path, const std::type_info& type) {
  GameObject* found = owner_.Object()->TryFind(path);
  if (!found) Report("part " + Quoted(path) + " (" + TypeLabel(type) + ") is missing");
  return found;
}

void Parts::ReportMistyped(std::string_view path, const std::type_info& type) {
  Report("part " + Quoted(path) + " has no " + TypeNameOf(type));
}

// The root is handled apart from its children: it carries the owner, and Connect(GameObject*)
// would turn back there at once.
void Parts::ConnectActions() {
  GameObject* root = owner_.Object();
  for (size_t i = 0; i < root->ComponentCount(); ++i)
    if (auto* action = dynamic_cast<PanelAction*>(root->ComponentAt(i))) Connect(*action);
  for (size_t i = 0; i < root->ChildCount(); ++i) Connect(root->Child(i));
}

// Stops at an object that declares parts, skipping its own buttons and everything below it.
void Parts::Connect(GameObject* object) {
  if (DeclaresParts(object)) return;
  for (PanelAction* action : object->GetComponents<PanelAction>()) Connect(*action);
  for (size_t i = 0; i < object->ChildCount(); ++i) Connect(object->Child(i));
}

void Parts::Connect(PanelAction& action) {
  const std::string where = Quoted(PathBelow(owner_.Object(), action.Object()));
  const Op* op = nullptr;
  // The search runs to the end, so of two operations with the same name the later one wins.
  for (const Op& candidate : operations_)
    if (candidate.name == action.action) op = &candidate;
  if (!op) {
    Report("button " + where + " names no operation " + Quoted(action.action));
    return;
  }
  auto* button = action.Object()->GetComponent<Button>();
  if (!button) {
    Report("button " + where + " has no Button");
    return;
  }
  std::function<void()> call;
  if (const auto* plain = std::get_if<std::function<void()>>(&op->fn)) {
    call = *plain;
  } else if (const auto* number = std::get_if<std::function<void(int32_t)>>(&op->fn)) {
    int32_t value = 0;
    const std::string& arg = action.arg;
    // The whole text has to be an int32: "-3" passes, while "2.5", "7a", " 3" and 99999999999 are
    // reported and the button stays unconnected.
    const auto result = std::from_chars(arg.data(), arg.data() + arg.size(), value);
    if (arg.empty() || result.ec != std::errc() || result.ptr != arg.data() + arg.size()) {
      Report("button " + where + ": " + Quoted(action.action) + " takes a whole number, not " + Quoted(arg));
      return;
    }
    // Holds copies of the function and the value, since operations_ goes away with the Parts when
    // BindParts returns, long before a click.
    call = [fn = *number, value] { fn(value); };
  } else {
    call = [fn = std::get<std::function<void(const std::string&)>>(op->fn), arg = action.arg] { fn(arg); };
  }
  button->onClick.AddListener(&owner_, std::move(call));
}

size_t PartsOwner::BindParts(std::string context) {
  Parts parts(*this, std::move(context));
  DeclareParts(parts);
  parts.ConnectActions();
  return parts.Errors();
}

}  // namespace platform
