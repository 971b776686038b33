#pragma once
#include <string>
#include <string_view>

#include "platform/parts.h"
#include "platform/registry.h"

// What every panel and dialog of the client derives from: its parts, declared once, are bound
// from its template "prefab/" + class name when it wakes.
class PanelBase : public platform::PartsOwner {
 public:
  static std::string TemplatePathOf(std::string_view className) { return "prefab/" + std::string(className); }

 protected:
  size_t BindPanelParts() { return BindParts(TemplatePathOf(platform::TypeNameOf(*this))); }
};
