#pragma once
#include <array>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/standalone_dialog.h"

// The start scene's sign-in: name and password, a new account, or the account of this device.
// Not a dialog of the panel stack; it lives from its first Show until the scene ends and keeps
// its inputs while hidden.
class LoginPanel : public StandaloneDialog<LoginPanel> {
 public:
  platform::ObjectRef m_Panel;
  platform::ObjectRef m_LoginControl;
  platform::ObjectRef m_StartControl;
  platform::ObjectRef m_RecoveryControl;

  void LoginButtonOnClick();
  void StartButtonOnClick();
  void RecoverButtonOnClick();
  void PasswordResetButtonOnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  // Every login starts without the old session, on the device too, so that an interrupted
  // attempt leaves none behind.
  static void ForgetSession();

  platform::Ref<platform::InputField> m_NameInput, m_PassInput;
  platform::Ref<platform::Button> m_LoginButton, m_ResetButton, m_StartButton, m_RecoveryButton;
  std::array<platform::Ref<platform::Text>, 12> m_Texts;  // the labels, in the order of their table
};
