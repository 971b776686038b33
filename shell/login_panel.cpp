/*
 * Offers the ways into the game: name and password, a new account, or recovery. One panel is made
 * on first need and afterwards only hidden and shown, with Instance pointing at it. Awake sets the
 * texts and ties each button to its handler, and Update keeps the login button in step with the
 * two inputs. The three login handlers forget the stored session and then hand the request to
 * WelcomeController.
 */
#include "shell/login_panel.h"

#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "shell/ui.h"
#include "shell/welcome_controller.h"
#include "state/config.h"
#include "state/language.h"

VARNHOLD_COMPONENT(LoginPanel);

namespace {
constexpr std::string_view kTemplate = "prefab/LoginPanel";

struct PartText {
  std::string_view path;
  std::string_view key;
};
// Pairs each text part of the layout with its language key; Awake goes through the table, so a new
// label needs only a row here.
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

void LoginPanel::Show() {
  // A hidden panel is shown again instead of copied, so there are never two and its parts keep
  // their state.
  if (LoginPanel* open = Instance.Get()) {
    open->SetVisible(true);
    return;
  }
  platform::GameObject* canvas = platform::FindObject("Canvas");
  if (!canvas) {
    platform::log::Error("LoginPanel.Show(): the scene has no \"Canvas\"");
    return;
  }
  if (platform::GameObject* copy = platform::Instantiate(kTemplate, canvas)) {
    copy->SetName("LoginPanel");
    // Instance is set by the component's own Awake. A copy without the component could not be
    // found by Hide or by the next Show, so it is removed at once.
    if (!copy->GetComponent<LoginPanel>()) {
      platform::log::Error(std::string(kTemplate) + " carries no LoginPanel");
      platform::Destroy(copy);
    }
  }
}

void LoginPanel::Hide() {
  if (LoginPanel* open = Instance.Get()) open->SetVisible(false);
}

// Hiding leaves the object alive: it turns clear, takes no input and lets taps through to what
// lies under it. The group is added on first use if the template has none.
void LoginPanel::SetVisible(bool visible) {
  auto* group = GetComponent<platform::CanvasGroup>();
  if (!group) group = Object()->AddComponent<platform::CanvasGroup>();
  group->alpha = visible ? 1.0f : 0.0f;
  group->interactable = visible;
  group->blocksRaycasts = visible;
}

void LoginPanel::Awake() {
  // Set first thing, so that Show and Hide find this panel from here on.
  Instance = this;
  m_Panel = Find("Panel");
  m_LoginControl = Find("Panel/LoginControl");
  m_StartControl = Find("Panel/StartControl");
  m_RecoveryControl = Find("Panel/RecoveryControl");
  for (const auto& part : kTexts) ui::SetText(Object(), part.path, Language::Get(part.key));

  struct Click {
    std::string_view path;
    void (LoginPanel::*handler)();
  };
  static constexpr Click kClicks[] = {
      {"Panel/LoginControl/Button", &LoginPanel::LoginButtonOnClick},
      {"Panel/LoginControl/ButtonReset", &LoginPanel::PasswordResetButtonOnClick},
      {"Panel/StartControl/Button", &LoginPanel::StartButtonOnClick},
      {"Panel/RecoveryControl/Button", &LoginPanel::RecoverButtonOnClick},
  };
  // A button missing from the layout is skipped and the others still work. The handler is copied
  // into the listener, because the loop's entry is out of scope when a tap comes.
  for (const auto& click : kClicks)
    if (auto* button = Find<platform::Button>(click.path))
      button->onClick.AddListener(this, [this, handler = click.handler] { (this->*handler)(); });
  SetVisible(true);
}

void LoginPanel::OnDestroy() {
  // Clears the entry only if it is this panel's, so that the end of an old panel does not hide a
  // newer one from Show and Hide.
  if (Instance == platform::Ref<LoginPanel>(this)) Instance = {};
}

// Unchecked: the inputs are read every frame.
template <class T>
T* LoginPanel::Part(std::string_view path) const {
  platform::GameObject* part = Object()->TryFind(path);
  return part ? part->GetComponent<T>() : nullptr;
}

platform::InputField* LoginPanel::NameInput() const {
  return Part<platform::InputField>("Panel/LoginControl/NameInputField");
}
platform::InputField* LoginPanel::PassInput() const {
  return Part<platform::InputField>("Panel/LoginControl/PassInputField");
}

// The login button can be pressed only while both inputs exist and hold text; clearing either one
// disables it at the next update.
void LoginPanel::Update() {
  const platform::InputField* name = NameInput();
  const platform::InputField* pass = PassInput();
  if (auto* button = Part<platform::Button>("Panel/LoginControl/Button"))
    button->interactable = name && pass && !name->GetText().empty() && !pass->GetText().empty();
}

// Saved at once, so the old session id does not come back at the next start, even if the login
// that follows fails.
void LoginPanel::ForgetSession() {
  Config::m_SessionId.clear();
  Config::Save();
}

void LoginPanel::LoginButtonOnClick() {
  const platform::InputField* name = NameInput();
  const platform::InputField* pass = PassInput();
  // Touches come before the frame's update of the button, so an input emptied since then is caught here.
  if (!name || !pass || name->GetText().empty() || pass->GetText().empty()) return;
  // Comes after the check above, so a press with an empty input leaves the stored session as it
  // was.
  ForgetSession();
  if (WelcomeController* welcome = WelcomeController::Instance.Get())
    welcome->RequestLoginNamePass(name->GetText(), pass->GetText());
}

void LoginPanel::StartButtonOnClick() {
  ForgetSession();
  // Without a WelcomeController nothing is requested, but the session has been forgotten all the
  // same; the other two login handlers behave alike.
  if (WelcomeController* welcome = WelcomeController::Instance.Get()) welcome->SendRequestLoginNewAccount();
}

void LoginPanel::RecoverButtonOnClick() {
  ForgetSession();
  if (WelcomeController* welcome = WelcomeController::Instance.Get()) welcome->RequestLoginRecovery();
}

void LoginPanel::PasswordResetButtonOnClick() {
  // The password reset dialog belongs to the account panels, which this client does not have yet.
  platform::log::Warning("LoginPanel: the password reset dialog is not available");
}
