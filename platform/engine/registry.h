#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>

#include "platform/engine/object.h"

namespace platform {

// Component types by name, so that templates can carry any component of the client.
using ComponentFactory = std::unique_ptr<Component> (*)();
void RegisterComponentType(std::string name, std::type_index type, ComponentFactory factory);
std::unique_ptr<Component> CreateComponent(std::string_view name);
bool IsComponentTypeRegistered(std::string_view name);
// The registered name, or the demangled C++ name of an unregistered type.
std::string TypeNameOf(const std::type_info& type);
std::string TypeNameOf(const Component& component);

template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) {
    RegisterComponentType(name, typeid(T), [] {
      auto component = std::make_unique<T>();
      component->hooks_ = Component::HooksOf<T>();
      return std::unique_ptr<Component>(std::move(component));
    });
  }
};

}  // namespace platform

// One line per component class, at namespace scope in its .cpp: VARNHOLD_COMPONENT(MessagePanel);
#define VARNHOLD_COMPONENT(T) static const ::platform::ComponentRegistrar<T> varnhold_registrar_##T(#T)
// For a class in a namespace, with the name templates use.
#define VARNHOLD_COMPONENT_NAMED(T, NAME, ID) static const ::platform::ComponentRegistrar<T> varnhold_registrar_##ID(NAME)
