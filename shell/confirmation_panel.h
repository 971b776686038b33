#pragma once
#include <functional>
#include <string>
#include <vector>

#include "shell/default_panel.h"

// A confirm button that works only while the player has set the tick box.
class ConfirmationPanel : public DefaultPanel<ConfirmationPanel> {
 public:
  using ExternalNotification = std::function<void()>;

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
  void Awake() override;
  void Update() override;
};
