#pragma once
#include <string>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/panel_base.h"

// Places and removes the tutorial's pointer markers.
class Tutorial {
 public:
  Tutorial() = delete;
  // Copies the marker under the target; nothing without one.
  static void AddCrosshair(platform::GameObject* target);
  static void RemoveCrosshair();
  static void Reset() { RemoveCrosshair(); }
};

// The tutorial overlay: a text box with the step's headline and text, a skip and a continue
// button, a guide button that shows and hides the box, and markers on what to tap. It reads
// the scene and the top panel on each refresh and shows the current step for them; the step
// itself advances only through Data::TutorialStepDone, after which the overlay refreshes itself.
// Not on the panel stack.
class TutorialPanel : public PanelBase {
 public:
  static inline platform::Ref<TutorialPanel> Instance;
  platform::Ref<platform::CanvasGroup> m_PanelControl;
  platform::Ref<platform::CanvasGroup> m_GuideControl;
  platform::Ref<platform::Image> m_Background;
  int m_Scene = 0;
  std::string m_Panel = "None";

  // Brings the live overlay to the front and refreshes it, or makes one.
  static void Instantiate();
  static void Destroy();

  void Refresh();
  void Show();
  void Hide();
  void ClickGuide();
  void ClickContinue();
  void ClickSkip();
  void SetHeadline(std::string text);
  void SetContent(std::string text);

  void TutorialStep01();
  void TutorialStep02();
  void TutorialStep03();
  void TutorialStep04();
  void TutorialStep05();
  void TutorialStep06();
  void TutorialStep07();
  void TutorialStep08();
  void TutorialStep09();
  void TutorialStep10();
  void TutorialStep11();
  void TutorialStep12();
  void TutorialStep13();
  void TutorialStep14();
  void TutorialStep15();
  void TutorialStep16();
  void TutorialEnd();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // The key "Tutorial" + two-digit step + ending.
  static std::string Key(int step, std::string_view ending);
  void Headline(int step);
  // The step's body text of that ending; Content also forces the text box visible.
  void Body(int step, std::string_view ending, bool force = true);
  // A named object of the scene; when it is missing the step stops here (later markers and
  // texts of the step are skipped).
  platform::GameObject* Named(std::string_view name);
  // Marks the named object, or its child at `child`; a missing child only means no marker.
  void Mark(std::string_view name, std::string_view child = {});
  // Marks every child of `name` › `below` whose name starts with `prefix` (or, with `child`,
  // that child of each).
  void MarkChildren(std::string_view name, std::string_view below, std::string_view prefix, std::string_view child = {},
                    bool exact = false);
  bool NoPanel() const { return m_Panel == "None"; }
  bool PanelStarts(std::string_view prefix) const { return m_Panel.starts_with(prefix); }

  bool m_Stopped = false;
  bool m_Visible = false;
  platform::Ref<platform::Text> m_Headline, m_Content, m_SkipText, m_ContinueText;
  platform::Ref<platform::Button> m_Skip, m_Continue, m_Guide;
  platform::Ref<platform::CanvasGroup> m_SkipGroup;
};
