#include "shell/yes_no_panel.h"

#include "shell/ui.h"

VARNHOLD_COMPONENT(YesNoPanel);

void YesNoPanel::SetHeadline(std::string s) { ui::SetText(Object(), "Panel/Headline/Text", std::move(s)); }
void YesNoPanel::SetContent(std::string s) { ui::SetText(Object(), "Panel/Content", std::move(s)); }
void YesNoPanel::SetYes(std::string s) { ui::SetText(Object(), "Panel/ButtonYes/Text", std::move(s)); }
void YesNoPanel::SetNo(std::string s) { ui::SetText(Object(), "Panel/ButtonNo/Text", std::move(s)); }

void YesNoPanel::ApproveButtonOnClick() {
  OnClickYes.Invoke();
  ClosePanel();
}

void YesNoPanel::CancelButtonOnClick() {
  OnClickNo.Invoke();
  ClosePanel();
}

void YesNoPanel::Awake() {
  PreparePanel(this, true);
  if (auto* yes = Find<platform::Button>("Panel/ButtonYes")) yes->onClick.AddListener(this, [this] { ApproveButtonOnClick(); });
  if (auto* no = Find<platform::Button>("Panel/ButtonNo")) no->onClick.AddListener(this, [this] { CancelButtonOnClick(); });
}
