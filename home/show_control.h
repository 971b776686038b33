#pragma once
#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

class DataShow;

// The main screen's banner: the server's shows one at a time, each fading in after a switch,
// and a tap on it doing what the show names (a link, the news at one entry, a feature panel).
class ShowControl : public platform::PartsOwner {
 public:
  bool m_Initialized = false;
  float m_ShowDuration = 5.5f;
  float m_FadeDuration = 1.0f;
  float m_StartTime = 0;
  platform::ObjectRef m_Element;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;

  // Takes the shows of the last answer: with shows it keeps its place among them and shows that
  // one at once at full opacity; without any it stays idle.
  void Initialize();
  void OnClick();
  void SetElement(DataShow& element);
  void SetAlpha();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void SetPicture(const DataShow& element, const std::string& path);
  void OfferClick();
  platform::Ref<platform::Image> m_Image;
  platform::Ref<platform::Text> m_Text;
};
