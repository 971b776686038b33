/*
 * Offers three ways into the game and hands each to the WelcomeController, which sends the
 * request. Awake fills the labels from one table and connects the buttons, and Update keeps the
 * login button usable only while both inputs hold text. Each of the three ways clears the stored
 * session before its request; the password reset just opens its own panel.
 */
#include "home/login_panel.h"

#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "home/account_panels.h"
#include "shell/ui.h"
#include "home/welcome_controller.h"
#include "state/config.h"
#include "state/language.h"

VARNHOLD_COMPONENT(LoginPanel);

namespace {
struct PartText {
  std::string_view path;
  std::string_view key;
};
// Row i belongs to m_Texts[i]: DeclareParts binds the path and Awake sets the text for the key. A
// new label needs a row here and a larger array in the header.
constexpr PartText kTexts[] = {
    {"Panel/Headline", "LoginPanel.Headline"},
    {"Panel/RecoveryHeadline", "LoginPanel.Recovery.Headline"},
    {"Panel/StartHeadline", "LoginPanel.Start.Headline"},
    {"Panel/LoginControl/Info", "LoginPanel.Login.Info"},
    {"Panel/LoginControl/NameLabel", "LoginPanel.Login.Name"},
    {"Panel/LoginControl/PassLabel", "LoginPanel.Login.Pass"},
    {"Panel/LoginControl/Button/Text", "LoginPanel.Login.Button"},
    {"Panel/LoginControl/ButtonReset/Text", "LoginPanel.Login.ButtonReset"},
    {"Panel/StartControl/Info", "LoginPanel.Start.Info"},
    {"Panel/StartControl/Button/Text", "LoginPanel.Start.Button"},
    {"Panel/RecoveryControl/Info", "LoginPanel.Recovery.Info"},
    {"Panel/RecoveryControl/Button/Text", "LoginPanel.Recovery.Button"},
};
}  // namespace

void LoginPanel::DeclareParts(platform::Parts& parts) {
  // Both loops run over m_Texts but index kTexts, so differing sizes would read past the table or
  // leave rows without a label; this stops the build instead.
  static_assert(std::size(kTexts) == std::tuple_size_v<decltype(m_Texts)>);
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_LoginControl, "Panel/LoginControl");
  parts.Bind(m_StartControl, "Panel/StartControl");
  parts.Bind(m_RecoveryControl, "Panel/RecoveryControl");
  parts.Bind(m_NameInput, "Panel/LoginControl/NameInputField");
  parts.Bind(m_PassInput, "Panel/LoginControl/PassInputField");
  parts.Bind(m_LoginButton, "Panel/LoginControl/Button");
  parts.Bind(m_ResetButton, "Panel/LoginControl/ButtonReset");
  parts.Bind(m_StartButton, "Panel/StartControl/Button");
  parts.Bind(m_RecoveryButton, "Panel/RecoveryControl/Button");
  for (size_t i = 0; i < m_Texts.size(); ++i) parts.Bind(m_Texts[i], kTexts[i].path);
}

void LoginPanel::Awake() {
  PrepareDialog(this, true);
  for (size_t i = 0; i < m_Texts.size(); ++i) ui::SetText(m_Texts[i], Language::Get(kTexts[i].key));
  ui::OnClick(m_LoginButton, this, [this] { LoginButtonOnClick(); });
  ui::OnClick(m_ResetButton, this, [this] { PasswordResetButtonOnClick(); });
  ui::OnClick(m_StartButton, this, [this] { StartButtonOnClick(); });
  ui::OnClick(m_RecoveryButton, this, [this] { RecoverButtonOnClick(); });
}

void LoginPanel::Update() {
  const platform::InputField* name = m_NameInput.Get();
  const platform::InputField* pass = m_PassInput.Get();
  // A missing input counts as empty and disables the button. Only emptiness is tested, so a name
  // made of spaces passes.
  if (platform::Button* button = m_LoginButton.Get())
    button->interactable = name && pass && !name->GetText().empty() && !pass->GetText().empty();
}

void LoginPanel::ForgetSession() {
  // Saving right after clearing matters: otherwise the old id would remain in the saved
  // configuration until some later save.
  Config::m_SessionId.clear();
  Config::Save();
}

void LoginPanel::LoginButtonOnClick() {
  const platform::InputField* name = m_NameInput.Get();
  const platform::InputField* pass = m_PassInput.Get();
  // Touches come before the frame's update of the button, so an input emptied since then is caught here.
  if (!name || !pass || name->GetText().empty() || pass->GetText().empty()) return;
  // Comes after the input check, so a rejected tap leaves the stored session as it was.
  ForgetSession();
  if (WelcomeController* welcome = WelcomeController::Instance.Get())
    welcome->RequestLoginNamePass(name->GetText(), pass->GetText());
}

void LoginPanel::StartButtonOnClick() {
  ForgetSession();
  // Without a WelcomeController no request goes out, although the session is already cleared.
  if (WelcomeController* welcome = WelcomeController::Instance.Get()) welcome->SendRequestLoginNewAccount();
}

void LoginPanel::RecoverButtonOnClick() {
  ForgetSession();
  if (WelcomeController* welcome = WelcomeController::Instance.Get()) welcome->RequestLoginRecovery();
}

void LoginPanel::PasswordResetButtonOnClick() { PasswordResetPanel::Show(); }
