/*
 * Holds back a list of callbacks until the player ticks a box and presses the button. Awake starts
 * with the box clear and the button disabled, and from then on the box's change event switches the
 * button. A press runs the callbacks in the order they were added, then closes the panel.
 */
#include "shell/confirmation_panel.h"

#include "shell/ui.h"

VARNHOLD_COMPONENT(ConfirmationPanel);

void ConfirmationPanel::SetHeadline(std::string s) { ui::SetText(m_Headline, std::move(s)); }
void ConfirmationPanel::SetContent(std::string s) { ui::SetText(m_Content, std::move(s)); }
void ConfirmationPanel::SetToggle(std::string s) { ui::SetText(m_ToggleText, std::move(s)); }
void ConfirmationPanel::SetButton(std::string s) { ui::SetText(m_ButtonText, std::move(s)); }

void ConfirmationPanel::AddExternalNotificationApprove(ExternalNotification method) {
  // A callback that tests false is dropped here, so it does not enter the list.
  if (method) m_ExternalNotificationConfirm.push_back(std::move(method));
}

void ConfirmationPanel::ConfirmButtonOnClick() {
  // A callback may add another; iterate over what was registered when the button was pressed.
  auto callbacks = m_ExternalNotificationConfirm;
  for (const auto& callback : callbacks) callback();
  ClosePanel();
}

void ConfirmationPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Content, "Panel/Text");
  parts.Bind(m_Toggle, "Panel/Toggle");
  parts.Bind(m_ToggleText, "Panel/Toggle/Label");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ConfirmationPanel::Awake() {
  PreparePanel(this, true);
  if (m_Toggle) {
    m_Toggle->SetIsOnWithoutNotify(false);
    // The button follows the tick box as it changes, instead of asking it every frame.
    m_Toggle->onValueChanged.AddListener(this, [this](bool on) {
      if (m_Button) m_Button->interactable = on;
    });
  }
  if (m_Button) {
    // Set by hand to match the cleared box, because SetIsOnWithoutNotify raises no change event
    // that would do it.
    m_Button->interactable = false;
    m_Button->onClick.AddListener(this, [this] { ConfirmButtonOnClick(); });
  }
}
