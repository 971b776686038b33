#pragma once
#include <string>
#include <vector>

#include "platform/engine/callback.h"
#include "shell/default_panel.h"

// A confirm button that works only while the player has set the tick box.
class ConfirmationPanel : public DefaultPanel<ConfirmationPanel> {
 public:
  // Bound to whoever waits for the confirmation (`platform::Bind`): dropped once it is gone.
  using ExternalNotification = platform::Callback<>;

  platform::Ref<platform::Toggle> m_Toggle;
  platform::Ref<platform::Button> m_Button;
  std::vector<ExternalNotification> m_ExternalNotificationConfirm;

  static ConfirmationPanel* Show() { return Open(); }
  void SetHeadline(std::string s);
  void SetContent(std::string s);
  void SetToggle(std::string s);
  void SetButton(std::string s);
  void AddExternalNotificationApprove(ExternalNotification method);
  void ConfirmButtonOnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Content, m_ToggleText, m_ButtonText;
};
