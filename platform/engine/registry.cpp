/*
 * Keeps component factories by name and names by C++ type, so that text can create components and
 * a type can be turned back into its name. Both maps live in one function-local registry, created
 * on first use, because registrars run during static initialisation, whose order between source
 * files isn't fixed.
 */
#include "platform/engine/registry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"

namespace platform {
namespace {
struct Registry {
  std::map<std::string, ComponentFactory, std::less<>> byName;
  std::unordered_map<std::type_index, std::string> names;
};
Registry& R() {
  static Registry registry;
  return registry;
}
}  // namespace

void RegisterComponentType(std::string name, std::type_index type, ComponentFactory factory) {
  Registry& r = R();
  if (r.byName.contains(name)) {
    log::Error("component type " + Quoted(name) + " registered twice; the first one stays");
    return;
  }
  // Copied here, since the next line moves the name away. A type registered under a second name
  // can be created by either but keeps reporting the first.
  r.names.emplace(type, name);
  r.byName.emplace(std::move(name), factory);
}

std::unique_ptr<Component> CreateComponent(std::string_view name) {
  auto it = R().byName.find(name);
  return it == R().byName.end() ? nullptr : it->second();
}

bool IsComponentTypeRegistered(std::string_view name) { return R().byName.find(name) != R().byName.end(); }

std::string TypeNameOf(const std::type_info& type) {
  auto it = R().names.find(type);
  if (it != R().names.end()) return it->second;
  int status = 0;
  // The result is allocated with malloc, so it's freed once copied; free also accepts the null of
  // a failure.
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

std::string TypeNameOf(const Component& component) { return TypeNameOf(typeid(component)); }

}  // namespace platform
