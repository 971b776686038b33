#pragma once
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/parts.h"

// What every panel and dialog of the client derives from: its parts, declared once, are bound
// from its template "prefab/" + class name when it wakes.
class PanelBase : public platform::PartsOwner {
 public:
  static std::string TemplatePathOf(std::string_view className) { return "prefab/" + std::string(className); }

  // A copy of T's template under the scene's "Canvas", its creation step run. None, with an
  // error line, without a "Canvas", a loadable template or a T on the copy.
  template <class T>
  static T* CopyUnderCanvas() {
    const std::string className = platform::TypeNameOf(typeid(T));
    platform::GameObject* canvas = platform::FindObject("Canvas");
    if (!canvas) {
      platform::log::Error(className + ".Show(): the scene has no \"Canvas\"");
      return nullptr;
    }
    const std::string path = TemplatePathOf(className);
    platform::GameObject* copy = platform::Instantiate(path, canvas);
    T* made = copy ? copy->GetComponent<T>() : nullptr;
    if (copy && !made) {
      platform::log::Error(path + " carries no " + className);
      platform::Destroy(copy);
    }
    return made;
  }

 protected:
  size_t BindPanelParts() { return BindParts(TemplatePathOf(platform::TypeNameOf(*this))); }
};
