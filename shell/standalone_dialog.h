#pragma once
#include <string>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "shell/panel_base.h"

// The base of a dialog outside the panel stack (the login panel): at most one per class T, made
// once from "prefab/" + T's name under the scene's "Canvas" and then shown and hidden, never
// closed; it keeps what it holds while hidden and ends with its scene. The back key does not
// reach it.
template <class T>
class StandaloneDialog : public PanelBase {
 public:
  static inline platform::Ref<T> Instance;

  static std::string ClassName() { return platform::TypeNameOf(typeid(T)); }

  // Shows the existing dialog, or makes it. None, with an error line, without a "Canvas" or a
  // loadable template.
  static T* Show() {
    if (T* open = Instance.Get()) {
      open->SetVisible(true);
      return open;
    }
    return CopyUnderCanvas<T>();
  }
  // Hides the existing dialog; nothing when there is none.
  static void Hide() {
    if (T* open = Instance.Get()) open->SetVisible(false);
  }

  // Opacity, reaction and touches together.
  void SetVisible(bool visible) {
    m_IsVisible = visible;
    auto* group = GetComponent<platform::CanvasGroup>();
    if (!group) group = Object()->template AddComponent<platform::CanvasGroup>();
    group->alpha = visible ? 1.0f : 0.0f;
    group->interactable = visible;
    group->blocksRaycasts = visible;
  }
  bool IsVisible() const { return m_IsVisible; }

 protected:
  // The first step of the dialog's creation step: `Instance`, the class's name on its object,
  // its parts bound, then shown or hidden.
  void PrepareDialog(T* obj, bool isVisible) {
    Instance = obj;
    Object()->SetName(ClassName());
    BindPanelParts();
    SetVisible(isVisible);
  }

  void OnDestroy() override {
    if (Instance == platform::Ref<T>(static_cast<T*>(this))) Instance = {};
  }

 private:
  bool m_IsVisible = false;
};
