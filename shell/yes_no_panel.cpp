/*
 * A question box with two answers: a tap on a button invokes OnClickYes or OnClickNo and then
 * closes the panel. The texts are written through the setters, which skip a missing part.
 */
#include "shell/yes_no_panel.h"

#include "shell/ui.h"

VARNHOLD_COMPONENT(YesNoPanel);

void YesNoPanel::SetHeadline(std::string s) { ui::SetText(m_Headline, std::move(s)); }
void YesNoPanel::SetContent(std::string s) { ui::SetText(m_Content, std::move(s)); }
void YesNoPanel::SetYes(std::string s) { ui::SetText(m_YesText, std::move(s)); }
void YesNoPanel::SetNo(std::string s) { ui::SetText(m_NoText, std::move(s)); }

// The handlers run before ClosePanel, while the panel is still open.
void YesNoPanel::ApproveButtonOnClick() {
  OnClickYes.Invoke();
  ClosePanel();
}

void YesNoPanel::CancelButtonOnClick() {
  OnClickNo.Invoke();
  ClosePanel();
}

void YesNoPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Content, "Panel/Content");
  parts.Bind(m_Yes, "Panel/ButtonYes");
  parts.Bind(m_YesText, "Panel/ButtonYes/Text");
  parts.Bind(m_No, "Panel/ButtonNo");
  parts.Bind(m_NoText, "Panel/ButtonNo/Text");
}

void YesNoPanel::Awake() {
  PreparePanel(this, true);
  // OnClick does nothing on an unbound button, so the parts must be bound by now.
  ui::OnClick(m_Yes, this, [this] { ApproveButtonOnClick(); });
  ui::OnClick(m_No, this, [this] { CancelButtonOnClick(); });
}
