#pragma once
#include <string_view>

#include "platform/object.h"
#include "platform/widgets.h"

// The start scene's sign-in: name and password, a new account, or the account of this device.
// Not a dialog of the panel stack; it lives from its first Show until the scene ends and keeps
// its inputs while hidden.
class LoginPanel : public platform::Component {
 public:
  static inline platform::Ref<LoginPanel> Instance;

  platform::ObjectRef m_Panel;
  platform::ObjectRef m_LoginControl;
  platform::ObjectRef m_StartControl;
  platform::ObjectRef m_RecoveryControl;

  // Shows the existing panel, or makes it under the scene's "Canvas".
  static void Show();
  static void Hide();
  void SetVisible(bool visible);

  void LoginButtonOnClick();
  void StartButtonOnClick();
  void RecoverButtonOnClick();
  void PasswordResetButtonOnClick();

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  template <class T>
  T* Part(std::string_view path) const;
  platform::InputField* NameInput() const;
  platform::InputField* PassInput() const;
  // Every login starts without the old session, on the device too, so that an interrupted
  // attempt leaves none behind.
  static void ForgetSession();
};
