#include "shell/confirmation_panel.h"

#include "shell/ui.h"

VARNHOLD_COMPONENT(ConfirmationPanel);

void ConfirmationPanel::SetHeadline(std::string s) { ui::SetText(Object(), "Panel/Headline/Text", std::move(s)); }
void ConfirmationPanel::SetContent(std::string s) { ui::SetText(Object(), "Panel/Text", std::move(s)); }
void ConfirmationPanel::SetToggle(std::string s) { ui::SetText(Object(), "Panel/Toggle/Label", std::move(s)); }
void ConfirmationPanel::SetButton(std::string s) { ui::SetText(Object(), "Panel/Button/Text", std::move(s)); }

void ConfirmationPanel::AddExternalNotificationApprove(ExternalNotification method) {
  if (method) m_ExternalNotificationConfirm.push_back(std::move(method));
}

void ConfirmationPanel::ConfirmButtonOnClick() {
  // A callback may add another; iterate over what was registered when the button was pressed.
  auto callbacks = m_ExternalNotificationConfirm;
  for (const auto& callback : callbacks) callback();
  ClosePanel();
}

void ConfirmationPanel::Awake() {
  PreparePanel(this, true);
  m_Toggle = Find<platform::Toggle>("Panel/Toggle");
  m_Button = Find<platform::Button>("Panel/Button");
  if (m_Toggle) m_Toggle->SetIsOnWithoutNotify(false);
  if (m_Button) {
    m_Button->interactable = false;
    m_Button->onClick.AddListener(this, [this] { ConfirmButtonOnClick(); });
  }
}

void ConfirmationPanel::Update() {
  if (m_Button) m_Button->interactable = m_Toggle && m_Toggle->IsOn();
}
