#pragma once
#include <string>

#include "net/answer_waiter.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "shell/default_controller.h"
#include "shell/panel_base.h"
#include "shell/sound.h"

// The base of every dialog panel: at most one open instance per class T, made from the template
// "prefab/" + T's name under the scene's "Canvas", on the controller's panel stack while open.
// Its parts are bound as it prepares itself. Still hidden when the request for its answer is
// given up, it closes: it would never show, and a covering one would hold the screen.
template <class T>
class DefaultPanel : public PanelBase, public AnswerWaiter {
 public:
  static inline platform::Ref<T> Instance;
  bool m_IsVisible = false;
  platform::Ref<DefaultController> m_DefaultController;

  // The class's registered name, which is also its template's and its object's name.
  static std::string ClassName() { return platform::TypeNameOf(typeid(T)); }

  void PreparePanel(T* obj, bool isVisible) {
    Instance = obj;
    Object()->SetName(ClassName());
    m_DefaultController = platform::FindObjectOfType<DefaultController>();
    if (m_DefaultController) m_DefaultController->RegisterPanel(Object());
    if (!GetComponent<platform::CanvasGroup>()) Object()->template AddComponent<platform::CanvasGroup>();
    SetVisible(isVisible);
    BindPanelParts();
  }

  void SetVisible(bool isVisible) {
    m_IsVisible = isVisible;
    auto* group = GetComponent<platform::CanvasGroup>();
    group->alpha = isVisible ? 1.0f : 0.0f;
    group->interactable = isVisible;
    group->blocksRaycasts = isVisible;
    group->coversWhenClear = false;
  }
  bool IsVisible() const { return m_IsVisible; }
  void StartPanel() { SoundHelper::Play(Sound::DefaultOpenMenu); }

  void ShowTutorial() {
    if (m_DefaultController) m_DefaultController->ShowTutorial();
  }

  void ClosePanel() {
    if (m_DefaultController) m_DefaultController->UnregisterPanel(Object());
    // A listener of this panel may already have opened a newer one of the class: keep that one.
    ReleaseInstance();
    platform::Destroy(Object());
  }

  void OnAnswerGivenUp() override {
    if (m_IsVisible) return;
    platform::log::Warning(ClassName() + ": its answer was given up while it waited hidden; closed");
    static_cast<T*>(this)->ClosePanel();
  }

  // Closes the open panel through the base's closing (not the class's own): leaving only the
  // component behind would keep its screen object drawn and taking taps.
  static void Destroy() {
    if (T* panel = Instance.Get()) panel->DefaultPanel::ClosePanel();
    Instance = {};
  }

 protected:
  // Steps 1 and 2 of every panel's Show: closes the open one (through the class's own
  // ClosePanel when it has one) and copies the template; the copy's creation step has run
  // when this returns. None, with an error line, without a "Canvas" or a loadable template.
  static T* Open() {
    if (T* open = Instance.Get()) open->ClosePanel();
    return CopyUnderCanvas<T>();
  }

  // Shown once `visible`; still waiting, the panel takes the taps on what it covers.
  void SetVisibleCovering(bool visible) {
    if (auto* group = GetComponent<platform::CanvasGroup>()) {
      group->alpha = visible ? 1.0f : 0.0f;
      group->interactable = visible;
      group->blocksRaycasts = true;
      group->coversWhenClear = true;
    }
    m_IsVisible = visible;
  }

  void OnDestroy() override { ReleaseInstance(); }

 private:
  void ReleaseInstance() {
    if (Instance == platform::Ref<T>(static_cast<T*>(this))) Instance = {};
  }
};
