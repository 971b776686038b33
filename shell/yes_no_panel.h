/*
 * Declares a two-button question dialog. Show opens the panel and hands back its pointer, so the
 * caller can then set the texts and subscribe to the two events that carry the answer out.
 */
#pragma once
#include <string>

#include "platform/engine/event.h"
#include "shell/default_panel.h"

// The question dialog with two answers; the caller sets all four texts.
class YesNoPanel : public DefaultPanel<YesNoPanel> {
 public:
  platform::Event<> OnClickYes;
  platform::Event<> OnClickNo;

  static YesNoPanel* Show() { return Open(); }
  void SetHeadline(std::string s);
  void SetContent(std::string s);
  void SetYes(std::string s);
  void SetNo(std::string s);
  void ApproveButtonOnClick();
  void CancelButtonOnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Content, m_YesText, m_NoText;
  platform::Ref<platform::Button> m_Yes, m_No;
};
