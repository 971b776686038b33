#pragma once
#include <string>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "shell/message_panel.h"

// Registers an account without a name: a name of 4 to 12 characters and a password of at least
// 6, entered twice.
class UsernamePanel : public DefaultPanel<UsernamePanel> {
 public:
  static constexpr size_t kNameMin = 4, kNameMax = 12, kPassMin = 6;

  platform::ObjectRef m_AccessControl;
  platform::Ref<platform::InputField> m_InputFieldName, m_InputFieldPass1, m_InputFieldPass2;
  platform::Ref<platform::Button> m_Button;

  static UsernamePanel* Show() { return Open(); }
  void ButtonOnClick();
  void RequestSettingsName(bool ok);
  void NameChanged();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  // The success message; the registration's follow-up runs once it is gone, whatever closed it
  // (its button, the back key, another message in its place).
  platform::Ref<MessagePanel> m_NameMessage;
  bool m_NameRegistered = false;
};

// Changes the password of a registered account; the server judges the new one.
class PasswordPanel : public DefaultPanel<PasswordPanel> {
 public:
  platform::ObjectRef m_MainPanel;
  platform::Ref<platform::InputField> m_Old, m_New1, m_New2;
  platform::Ref<platform::Button> m_Button;

  static PasswordPanel* Show() { return Open(); }
  void ChangeButtonOnClick();
  void RequestPassword(bool ok);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;
};

// Asks for a password reset mail to an address, before login.
class PasswordResetPanel : public DefaultPanel<PasswordResetPanel> {
 public:
  platform::ObjectRef m_Control;
  platform::Ref<platform::InputField> m_InputField;
  platform::Ref<platform::Button> m_Button;

  static PasswordResetPanel* Show() { return Open(); }
  void ButtonOnClick();
  void RequestReset(bool ok);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;
};

// Links an e-mail address in two steps: the address with the password, then the code sent to
// it. Which step shows follows the server's pending address only.
class EmailPanel : public DefaultPanel<EmailPanel> {
 public:
  platform::ObjectRef m_PresentControl, m_RequestControl, m_VerifyControl;

  static EmailPanel* Show() { return Open(); }
  void Refresh();
  void RequestMailOnChange(const std::string& value);
  void VerifyMailOnChange(const std::string& value);
  void ButtonRequest();
  void ButtonVerify();
  void ButtonResend();
  void ButtonCancel();
  void OnEmailStatus(bool ok);
  void OnEmailRequest(bool ok);
  void OnEmailVerify(bool ok);
  void OnEmailResend(bool ok);
  void OnEmailCancel(bool ok);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::InputField> m_Mail, m_Pass, m_Code;
  platform::Ref<platform::Button> m_RequestButton, m_VerifyButton, m_ResendButton, m_CancelButton;
};
