/*
 * Drives four account dialogs: choosing a name with a password, changing the password, asking for
 * a password reset, and registering a mail address. They share one path: Awake attaches the
 * listeners, a check of the input fields switches the button, a tap sends a request, and a
 * callback receives whether it worked. The first three check their fields in Update, while
 * EmailPanel does so when a field changes. EmailPanel also moves between a request and a verify
 * state, chosen by Data::m_EmailRequest.
 */
#include "home/account_panels.h"

#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "home/main_controller.h"
#include "shell/message_panel.h"
#include "home/settings_panel.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/language.h"
#include "state/utf8.h"

VARNHOLD_COMPONENT(UsernamePanel);
VARNHOLD_COMPONENT(PasswordPanel);
VARNHOLD_COMPONENT(PasswordResetPanel);
VARNHOLD_COMPONENT(EmailPanel);

namespace {
// A missing field reads as empty text, so the checks below treat it like one that was not filled
// in.
std::string TextOf(const platform::Ref<platform::InputField>& field) { return field ? field->GetText() : std::string(); }

void Enable(const platform::Ref<platform::Button>& button, bool on) {
  if (platform::Button* b = button.Get()) b->interactable = on;
}

void SetPlaceholder(const platform::Ref<platform::InputField>& field, std::string text) {
  if (platform::InputField* f = field.Get()) f->placeholder = std::move(text);
}

// Hides a group through its CanvasGroup and leaves the object active, so its fields keep their
// text. The three values go together: alpha alone would leave an invisible group that still takes
// touches. The CanvasGroup is added at first need.
void SetGroup(const platform::ObjectRef& control, bool on) {
  platform::GameObject* go = control.Get();
  if (!go) return;
  auto* group = go->GetComponent<platform::CanvasGroup>();
  if (!group) group = go->AddComponent<platform::CanvasGroup>();
  group->alpha = on ? 1.0f : 0.0f;
  group->interactable = on;
  group->blocksRaycasts = on;
}

void RefreshSettings() {
  if (SettingsPanel* settings = SettingsPanel::Instance.Get()) settings->Refresh();
}
}  // namespace

// ---- UsernamePanel ----

void UsernamePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_AccessControl, "Panel/AccessControl");
  parts.Bind(m_InputFieldName, "Panel/AccessControl/InputFieldName");
  parts.Bind(m_InputFieldPass1, "Panel/AccessControl/InputFieldPassword1");
  parts.Bind(m_InputFieldPass2, "Panel/AccessControl/InputFieldPassword2");
  parts.Bind(m_Button, "Panel/AccessControl/Button");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void UsernamePanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(Object(), "Panel/Headline/Text", Language::Get("UsernamePanel.Headline"));
  ui::SetText(Object(), "Panel/HeadlineAccess/Text", Language::Get("UsernamePanel.Access.Headline"));
  ui::SetText(Object(), "Panel/PresentControl/Text", Language::Get("UsernamePanel.Present.Info"));
  if (platform::GameObject* access = m_AccessControl.Get()) {
    ui::SetText(access, "NameInfo", Language::Get("UsernamePanel.Access.Name.Info"));
    ui::SetText(access, "NameLabel", Language::Get("UsernamePanel.Access.Name.Label"));
    ui::SetText(access, "NameLetters", Language::Get("UsernamePanel.Access.Name.Letters"));
    ui::SetText(access, "PasswordInfo", Language::Get("UsernamePanel.Access.Password.Info"));
    ui::SetText(access, "PasswordLabel1", Language::Get("UsernamePanel.Access.Password.Label1"));
    ui::SetText(access, "PasswordLabel2", Language::Get("UsernamePanel.Access.Password.Label2"));
    ui::SetText(access, "Button/Text", Language::Get("UsernamePanel.Access.Register"));
  }
  SetPlaceholder(m_InputFieldName, Language::Get("UsernamePanel.Access.Name.Placeholder"));
  SetPlaceholder(m_InputFieldPass1, Language::Get("UsernamePanel.Access.Password.Placeholder1"));
  SetPlaceholder(m_InputFieldPass2, Language::Get("UsernamePanel.Access.Password.Placeholder2"));
  ui::OnClick(m_Button, this, [this] { ButtonOnClick(); });
}

// Besides switching the button, this waits after a registration until the success message is gone,
// and only then lets NameChanged finish the work.
void UsernamePanel::Update() {
  if (m_NameRegistered) {
    const MessagePanel* message = m_NameMessage.Get();
    // The message counts as gone if the reference is empty, or if it or its object is marked
    // destroyed. The flag is cleared before NameChanged, so the follow-up runs once.
    if (!message || message->IsDestroyed() || message->Object()->IsDestroyed()) {
      m_NameRegistered = false;
      NameChanged();
      return;
    }
  }
  // Asks only for filled fields. Length and equality are tested in ButtonOnClick, where a message
  // can tell what is wrong.
  Enable(m_Button, !TextOf(m_InputFieldName).empty() && !TextOf(m_InputFieldPass1).empty() &&
                           !TextOf(m_InputFieldPass2).empty());
}

// Stops at the first broken rule, so one message appears at a time: name length, password length,
// then equal passwords. Lengths count UTF-8 characters rather than bytes, so an umlaut counts once
// although it takes two bytes. Nothing is sent while a rule is broken.
void UsernamePanel::ButtonOnClick() {
  const std::string name = TextOf(m_InputFieldName), pass = TextOf(m_InputFieldPass1);
  const char* failed = nullptr;
  if (CountUtf8Characters(name) < kNameMin) failed = "Response.Settings.Name.NameMinLen";
  else if (CountUtf8Characters(name) > kNameMax) failed = "Response.Settings.Name.NameMaxLen";
  else if (CountUtf8Characters(pass) < kPassMin) failed = "Response.Settings.Name.PassMinLen";
  else if (pass != TextOf(m_InputFieldPass2)) failed = "UsernamePanel.MessageBox.PassEquals";
  if (failed) {
    MessagePanel::Show(Language::Get(failed));
    return;
  }
  RequestFactory::SettingsName(platform::Bind(this, &UsernamePanel::RequestSettingsName), name, pass);
}

// Keeps the message so that Update can see when it is gone; the chat login and the redrawing wait
// until then. A failed answer leaves the panel open with its entries.
void UsernamePanel::RequestSettingsName(bool ok) {
  if (!ok) return;
  m_NameMessage = MessagePanel::Show(Language::Get("UsernamePanel.MessageBox"));
  m_NameRegistered = true;
}

// The chat login is requested again, and the menu and settings, if present, are redrawn to pick up
// the new name.
void UsernamePanel::NameChanged() {
  ChatServer::RequestLogin();
  if (MainController* menu = MainController::Instance.Get()) menu->Refresh();
  RefreshSettings();
  ClosePanel();
}

// ---- PasswordPanel ----

void PasswordPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_MainPanel, "Panel/MainControl");
  parts.Bind(m_Old, "Panel/MainControl/InputFieldOld");
  parts.Bind(m_New1, "Panel/MainControl/InputFieldPassword1");
  parts.Bind(m_New2, "Panel/MainControl/InputFieldPassword2");
  parts.Bind(m_Button, "Panel/MainControl/Button");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void PasswordPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(Object(), "Panel/Headline/Text", Language::Get("PasswordPanel.Headline"));
  if (platform::GameObject* main = m_MainPanel.Get()) {
    ui::SetText(main, "OldInfo", Language::Get("PasswordPanel.Main.Old.Info"));
    ui::SetText(main, "OldLabel", Language::Get("PasswordPanel.Main.Old.Label"));
    ui::SetText(main, "PasswordInfo", Language::Get("PasswordPanel.Main.Password.Info"));
    ui::SetText(main, "PasswordLabel1", Language::Get("PasswordPanel.Main.Password.Label1"));
    ui::SetText(main, "PasswordLabel2", Language::Get("PasswordPanel.Main.Password.Label2"));
    ui::SetText(main, "Button/Text", Language::Get("All.Change"));
  }
  SetPlaceholder(m_Old, Language::Get("PasswordPanel.Main.Old.Placeholder"));
  SetPlaceholder(m_New1, Language::Get("PasswordPanel.Main.Password.Placeholder1"));
  SetPlaceholder(m_New2, Language::Get("PasswordPanel.Main.Password.Placeholder2"));
  ui::OnClick(m_Button, this, [this] { ChangeButtonOnClick(); });
}

// Unlike in UsernamePanel, unequal new passwords keep the button off, so no message is needed for
// them.
void PasswordPanel::Update() {
  Enable(m_Button, !TextOf(m_Old).empty() && !TextOf(m_New1).empty() && TextOf(m_New1) == TextOf(m_New2));
}

void PasswordPanel::ChangeButtonOnClick() {
  // Touches come before the frame's update of the button: test again.
  if (TextOf(m_Old).empty() || TextOf(m_New1).empty() || TextOf(m_New1) != TextOf(m_New2)) return;
  // The account is named by Data::m_Name, so the player types only the old and the new password.
  RequestFactory::Password(platform::Bind(this, &PasswordPanel::RequestPassword), Data::m_Name, TextOf(m_Old),
                           TextOf(m_New1));
}

// The panel closes at once, without waiting for the message as UsernamePanel does, since no
// further step follows.
void PasswordPanel::RequestPassword(bool ok) {
  if (!ok) return;
  MessagePanel::Show(Language::Get("PasswordPanel.MessageBox"));
  ClosePanel();
}

// ---- PasswordResetPanel ----

void PasswordResetPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Control, "Panel/Control");
  parts.Bind(m_InputField, "Panel/Control/InputField");
  parts.Bind(m_Button, "Panel/Control/Button");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void PasswordResetPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(Object(), "Panel/Headline/Text", Language::Get("PasswordResetPanel.Headline"));
  if (platform::GameObject* control = m_Control.Get()) {
    ui::SetText(control, "Info", Language::Get("PasswordResetPanel.Info"));
    ui::SetText(control, "Label", Language::Get("PasswordResetPanel.Label"));
    ui::SetText(control, "Button/Text", Language::Get("PasswordResetPanel.Button"));
  }
  ui::OnClick(m_Button, this, [this] { ButtonOnClick(); });
}

// An @ anywhere in the text is all that is asked for, so an empty field keeps the button off.
void PasswordResetPanel::Update() { Enable(m_Button, TextOf(m_InputField).find('@') != std::string::npos); }

void PasswordResetPanel::ButtonOnClick() {
  const std::string mail = TextOf(m_InputField);
  // Repeats the test of Update, as a tap can arrive before this frame's update has switched the
  // button off.
  if (mail.find('@') == std::string::npos) return;
  RequestFactory::PasswordReset(platform::Bind(this, &PasswordResetPanel::RequestReset), mail);
}

void PasswordResetPanel::RequestReset(bool ok) {
  if (!ok) return;
  MessagePanel::Show(Language::Get("MessagePanel.PasswordReset.Content"));
  ClosePanel();
}

// ---- EmailPanel ----

void EmailPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_PresentControl, "Panel/PresentControl");
  parts.Bind(m_RequestControl, "Panel/RequestControl");
  parts.Bind(m_VerifyControl, "Panel/VerifyControl");
  parts.Bind(m_Mail, "Panel/RequestControl/InputField");
  parts.Bind(m_Pass, "Panel/RequestControl/PassInputField");
  parts.Bind(m_RequestButton, "Panel/RequestControl/Button");
  parts.Bind(m_Code, "Panel/VerifyControl/InputField");
  parts.Bind(m_VerifyButton, "Panel/VerifyControl/ButtonVerify");
  parts.Bind(m_ResendButton, "Panel/VerifyControl/ButtonResend");
  parts.Bind(m_CancelButton, "Panel/VerifyControl/ButtonCancel");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void EmailPanel::Awake() {
  PreparePanel(this, false);
  ui::OnClick(m_RequestButton, this, [this] { ButtonRequest(); });
  ui::OnClick(m_VerifyButton, this, [this] { ButtonVerify(); });
  ui::OnClick(m_ResendButton, this, [this] { ButtonResend(); });
  ui::OnClick(m_CancelButton, this, [this] { ButtonCancel(); });
  // Both fields share one listener, because the button depends on the two together.
  for (const auto* field : {&m_Mail, &m_Pass})
    if (platform::InputField* f = field->Get())
      f->onValueChanged.AddListener(this, [this](const std::string& value) { RequestMailOnChange(value); });
  if (platform::InputField* code = m_Code.Get())
    code->onValueChanged.AddListener(this, [this](const std::string& value) { VerifyMailOnChange(value); });
}

// Asks the server for the mail state first. OnEmailStatus makes the panel visible, so the player
// does not see a view drawn before the answer came.
void EmailPanel::Start() {
  StartPanel();
  RequestFactory::EmailStatus(platform::Bind(this, &EmailPanel::OnEmailStatus));
}

// Runs the same for success and failure. If it stopped on a failure, this step would never make
// the panel visible; instead it shows what Data holds.
void EmailPanel::OnEmailStatus(bool) {
  SetVisible(true);
  Refresh();
}

// Redraws from Data alone, so it can be called after any answer. m_Email decides the text and
// whether the list is faded, and m_EmailRequest, an address still waiting for its code, picks the
// verify or the request group. The two are independent: a new address can wait while another is
// already set.
void EmailPanel::Refresh() {
  const bool hasMail = !Data::m_Email.empty();
  if (platform::GameObject* present = m_PresentControl.Get()) {
    ui::SetText(present, "Text", Language::Get(hasMail ? "EmailPanel.Present.Done" : "EmailPanel.Present.Info"));
    if (platform::GameObject* list = present->TryFind("List")) {
      auto* group = list->GetComponent<platform::CanvasGroup>();
      if (!group) group = list->AddComponent<platform::CanvasGroup>();
      group->alpha = hasMail ? 0.25f : 1.0f;
    }
  }
  const bool verify = !Data::m_EmailRequest.empty();
  SetGroup(m_VerifyControl, verify);
  SetGroup(m_RequestControl, !verify);
  if (verify) {
    if (platform::GameObject* control = m_VerifyControl.Get()) {
      // The address goes through EscapeMarkup since it is data and not one of the game's own
      // texts: a tag in it would otherwise be read as formatting.
      const std::pair<const char*, std::string> texts[] = {
          {"Info", Language::Get("EmailPanel.Verify.Info")},
          {"Label1", Language::Get("EmailPanel.Verify.Label1")},
          {"Mail", platform::EscapeMarkup(Data::m_EmailRequest)},
          {"Label2", Language::Get("EmailPanel.Verify.Label2")},
          {"ButtonCancel/Text", Language::Get("EmailPanel.Verify.ButtonCancel")},
          {"ButtonResend/Text", Language::Get("EmailPanel.Verify.ButtonResend")},
          {"ButtonVerify/Text", Language::Get("EmailPanel.Verify.ButtonVerify")},
      };
      for (const auto& [path, text] : texts) ui::SetText(control, path, text);
    }
    SetPlaceholder(m_Code, Language::Get("EmailPanel.Verify.Placeholder"));
    // Stays off until VerifyMailOnChange finds text in the code field at its next change.
    Enable(m_VerifyButton, false);
  } else {
    if (platform::GameObject* control = m_RequestControl.Get()) {
      const std::pair<const char*, const char*> texts[] = {
          {"Info", "EmailPanel.Request.Info"},
          {"Label", "EmailPanel.Request.Label"},
          {"PassLabel", "EmailPanel.Request.PassLabel"},
          {"Button/Text", "EmailPanel.Request.Button"},
      };
      for (const auto& [path, key] : texts) ui::SetText(control, path, Language::Get(key));
    }
    SetPlaceholder(m_Mail, Language::Get("EmailPanel.Request.Placeholder"));
    SetPlaceholder(m_Pass, Language::Get("EmailPanel.Request.PassPlaceholder"));
    Enable(m_RequestButton, false);
  }
}

// The passed value is ignored, since it belongs to one field and the check needs both. With a
// password of six characters, the mail a@b has 3 characters and keeps the button off, while a@bc
// has 4 and switches it on.
void EmailPanel::RequestMailOnChange(const std::string&) {
  const std::string mail = TextOf(m_Mail);
  Enable(m_RequestButton,
         CountUtf8Characters(mail) >= 4 && mail.find('@') != std::string::npos && CountUtf8Characters(TextOf(m_Pass)) >= 6);
}

void EmailPanel::VerifyMailOnChange(const std::string&) { Enable(m_VerifyButton, !TextOf(m_Code).empty()); }

void EmailPanel::ButtonRequest() {
  RequestFactory::EmailRequest(platform::Bind(this, &EmailPanel::OnEmailRequest), TextOf(m_Mail), TextOf(m_Pass));
}
void EmailPanel::ButtonVerify() {
  RequestFactory::EmailVerify(platform::Bind(this, &EmailPanel::OnEmailVerify), TextOf(m_Code));
}
void EmailPanel::ButtonResend() { RequestFactory::EmailResend(platform::Bind(this, &EmailPanel::OnEmailResend)); }
void EmailPanel::ButtonCancel() { RequestFactory::EmailCancel(platform::Bind(this, &EmailPanel::OnEmailCancel)); }

// Success redraws rather than closes: once Data::m_EmailRequest holds the address, Refresh
// switches to the verify group, where the code is entered.
void EmailPanel::OnEmailRequest(bool ok) {
  if (!ok) return;
  MessagePanel::Show(Language::Get("MessagePanel.EmailRequest.Content"));
  Refresh();
}

void EmailPanel::OnEmailResend(bool ok) {
  if (!ok) return;
  MessagePanel::Show(Language::Get("MessagePanel.EmailResend.Content"));
  Refresh();
}

// With Data::m_EmailRequest empty again, Refresh goes back to the request group.
void EmailPanel::OnEmailCancel(bool ok) {
  if (!ok) return;
  MessagePanel::Show(Language::Get("MessagePanel.EmailCancel.Content"));
  Refresh();
}

// Success ends the whole course, so the menu and the settings are redrawn and the panel closes. Of
// the failures, one particular error also redraws the settings and closes; others leave the panel
// open, so that the code can be entered again.
void EmailPanel::OnEmailVerify(bool ok) {
  if (ok) {
    MessagePanel::Show(Language::Get("MessagePanel.EmailVerify.Content"));
    if (MainController* menu = MainController::Instance.Get()) menu->RefreshMenuNew();
    RefreshSettings();
    ClosePanel();
  } else if (Server::m_ErrorMessage == "Respose.Email.VerifyCancel") {
    RefreshSettings();
    ClosePanel();
  }
}
