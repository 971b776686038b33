/*
 * Shows and changes the player's settings, split between values kept on the device in Config and
 * account values held in Data. Volume and marker changes are written to Config by their widget
 * listeners, while language and notification mode go to the server from their own dialogs and take
 * effect through a scene load once it agrees. Awake fills the texts and hooks up the widgets, and
 * Refresh can be repeated later to bring the shown values back in line with Config and Data.
 * Logging out and restarting the tutorial first ask the player, then save Config before they leave
 * the scene.
 */
#include "home/settings_panel.h"

#include <cstdio>
#include <utility>

#include "ads/ads_controller.h"
#include "ads/ads_user_consent_panel.h"
#include "build_config.h"
#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "home/promotion_panels.h"
#include "home/account_panels.h"
#include "shell/confirmation_panel.h"
#include "home/eula_panel.h"
#include "shell/help.h"
#include "shell/sound.h"
#include "home/story_panel.h"
#include "shell/ui.h"
#include "shell/yes_no_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/data_chat.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(SettingsPanel);
VARNHOLD_COMPONENT(SettingsLanguagePanel);
VARNHOLD_COMPONENT(SettingsNotifyPanel);


namespace {
constexpr platform::Color kCodeColor = {0, 0, 0.75f, 1};

// A query value as the address carries it: everything but the unreserved characters as %XX.
std::string UrlEncoded(std::string_view value) {
  std::string out;
  // The byte must be unsigned: a negative char would be widened with its sign and print as
  // FFFFFFC3 instead of C3. Text is encoded byte by byte, so "a b" becomes "a%20b" and a UTF-8 "ü"
  // becomes "%C3%BC".
  for (const unsigned char c : value) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.' ||
        c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for the percent sign, two hex digits and the closing zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Shows or hides the object at a path below root and sets its Button and CanvasGroup, where
// present, to match, so that a shown row also takes input. A null root or an unknown path is
// passed over silently.
void Activate(const platform::GameObject* root, std::string_view path, bool on) {
  if (platform::GameObject* go = root ? root->TryFind(path) : nullptr) {
    go->SetActive(on);
    if (auto* button = go->GetComponent<platform::Button>()) button->interactable = on;
    if (auto* group = go->GetComponent<platform::CanvasGroup>()) group->interactable = on;
  }
}
}  // namespace

// ---- SettingsPanel ----

void SettingsPanel::Configure(const platform::Properties& p) { AdsUserConsent = p.String("adsUserConsent"); }

void SettingsPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_LanguageControl, "Panel/LanguageControl");
  parts.Bind(m_AccountControl, "Panel/AccountControl");
  parts.Bind(m_ContactControl, "Panel/ContactControl");
  parts.Bind(m_MusicVolume, "Panel/LanguageControl/MusicVolume");
  parts.Bind(m_SoundVolume, "Panel/LanguageControl/SoundVolume");
  parts.Bind(m_ToggleChest, "Panel/LanguageControl/ToggleChest");
  parts.Bind(m_ToggleHelp, "Panel/LanguageControl/ToggleHelp");
  // Pairs the operation names with the methods they run. A new button needs its entry here under
  // exactly the name its prefab uses.
  const std::pair<const char*, void (SettingsPanel::*)()> operations[] = {
      {"CloseButtonOnClick", &SettingsPanel::CloseButtonOnClick},
      {"ButtonSettingsLanguage", &SettingsPanel::ButtonSettingsLanguage},
      {"ButtonSettingsNotify", &SettingsPanel::ButtonSettingsNotify},
      {"NameButtonOnClick", &SettingsPanel::NameButtonOnClick},
      {"PasswordButtonOnClick", &SettingsPanel::PasswordButtonOnClick},
      {"MailButtonOnClick", &SettingsPanel::MailButtonOnClick},
      {"LogoutButtonOnClick", &SettingsPanel::LogoutButtonOnClick},
      {"ClickButtonTutorialRestart", &SettingsPanel::ClickButtonTutorialRestart},
      {"ButtonPromotion", &SettingsPanel::ButtonPromotion},
      {"ButtonSupport", &SettingsPanel::ButtonSupport},
      {"ButtonAboutUs", &SettingsPanel::ButtonAboutUs},
      {"ButtonPayPal", &SettingsPanel::ButtonPayPal},
      {"ButtonEula", &SettingsPanel::ButtonEula},
      {"ButtonAds", &SettingsPanel::ButtonAds},
      {"ButtonLinkDiscord", &SettingsPanel::ButtonLinkDiscord},
      {"ButtonLinkYoutube", &SettingsPanel::ButtonLinkYoutube},
      {"ButtonLinkTwitter", &SettingsPanel::ButtonLinkTwitter},
      {"ButtonLinkFacebook", &SettingsPanel::ButtonLinkFacebook},
      {"ButtonLinkReddit", &SettingsPanel::ButtonLinkReddit},
  };
  // The method pointer is copied into each lambda, since the table is gone when DeclareParts
  // returns and the operations run later.
  for (const auto& [name, fn] : operations) parts.Operation(name, [this, fn = fn] { (this->*fn)(); });
}

// Fills the panel before it is used: texts first, then the toggles with their listeners, and the
// remaining values through Refresh. The toggles get their stored state without notification, so
// opening the panel doesn't count as a change and writes nothing to Config.
void SettingsPanel::Awake() {
  PreparePanel(this, true);
  // The paths follow the prefab's object tree, so renaming an object there means changing its
  // entry here. The texts are looked up on each Awake and thus follow the language loaded at that
  // time.
  const struct {
    const char* path;
    std::string text;
  } texts[] = {
      {"Panel/Headline/Text", Language::Get("SettingsPanel.Headline")},
      {"Panel/HeadlineAccount/Text", Language::Get("SettingsPanel.Account.Headline")},
      {"Panel/HeadlineContact/Text", Language::Get("SettingsPanel.Contact.Headline")},
      {"Panel/LanguageControl/Music", Language::Get("SettingsPanel.Language.Music")},
      {"Panel/LanguageControl/Sound", Language::Get("SettingsPanel.Language.Sound")},
      {"Panel/LanguageControl/LangLabel", Language::Get("SettingsPanel.Language.Name")},
      {"Panel/LanguageControl/LangName", Helper::GetLangName(Config::m_LangId)},
      {"Panel/LanguageControl/ButtonLangChange/Text", Language::Get("All.Change") + "..."},
      {"Panel/LanguageControl/ButtonNotifyChange/Text", Language::Get("All.Change") + "..."},
      {"Panel/LanguageControl/NotifyLabel", Language::Get("SettingsNotifyPanel.Headline") + ":"},
      {"Panel/LanguageControl/ToggleChest/Label", Language::Get("SettingsPanel.Language.ToggleChest")},
      {"Panel/LanguageControl/ToggleHelp/Label", Language::Get("SettingsPanel.Language.ToggleHelp")},
      {"Panel/AccountControl/Name/Label", Language::Get("SettingsPanel.Account.NameLabel")},
      {"Panel/AccountControl/NameButton/Text", Language::Get("SettingsPanel.Account.NameButton")},
      {"Panel/AccountControl/Pass/Label", Language::Get("SettingsPanel.Account.PassLabel")},
      {"Panel/AccountControl/Pass/Button/Text", Language::Get("SettingsPanel.Account.PassButton")},
      {"Panel/AccountControl/Mail/Label", Language::Get("SettingsPanel.Account.MailLabel")},
      {"Panel/AccountControl/ButtonLogout/Text", Language::Get("SettingsPanel.Account.Logout")},
      {"Panel/AccountControl/ButtonTutorialRestart/Text", Language::Get("SettingsPanel.Account.TutorialRestart")},
      {"Panel/ContactControl/ButtonPromotion/Text", Language::Get("SettingsPanel.Contact.Promotion")},
      {"Panel/ContactControl/ButtonSupport/Text", Language::Get("SettingsPanel.Contact.Support")},
      {"Panel/ContactControl/ButtonAboutUs/Text", Language::Get("SettingsPanel.Contact.AboutUs")},
      {"Panel/ContactControl/ButtonPayPal/Text", Language::Get("SettingsPanel.Contact.PayPal")},
      {"Panel/ContactControl/ButtonEula/Text", Language::Get("SettingsPanel.Contact.Eula")},
      {"Panel/ContactControl/ButtonAds/Text", Language::Get("SettingsPanel.Contact.Ads")},
  };
  // A path that is missing or has no Text component is logged and the loop goes on, so one renamed
  // object costs one label and not the rest.
  for (const auto& t : texts)
    if (auto* text = Object()->TryFind(t.path); text && text->GetComponent<platform::Text>())
      text->GetComponent<platform::Text>()->SetText(t.text);
    else
      platform::log::Error("prefab/SettingsPanel has no text " + std::string(t.path));
  if (platform::Toggle* chest = m_ToggleChest.Get()) {
    chest->SetIsOnWithoutNotify(Config::m_MarkerChest);
    chest->onValueChanged.AddListener(this, [this](bool) { ToggleChestOnClick(); });
  }
  if (platform::Toggle* help = m_ToggleHelp.Get()) {
    help->SetIsOnWithoutNotify(Config::m_MarkerHelp);
    help->onValueChanged.AddListener(this, [this](bool) { ToggleHelpOnClick(); });
  }
  // The sliders get just their listeners here; their positions come from Refresh, which sets them
  // without notification.
  if (platform::Slider* music = m_MusicVolume.Get())
    music->onValueChanged.AddListener(this, [this](float) { MusicVolumeOnChange(); });
  if (platform::Slider* sound = m_SoundVolume.Get())
    sound->onValueChanged.AddListener(this, [this](float) { SoundVolumeOnChange(); });
  Refresh();
}

// The overlay's refresh at registration ran while the panel's rows were not yet active, so the
// tutorial's name step found no button to mark.
void SettingsPanel::Start() { ShowTutorial(); }

// Brings the panel in line with Config and Data and can be called again at will, as it adds no
// listeners. A registered account, m_Register equal to 1, gets the password and mail rows;
// otherwise the name button is offered. The gift beside the name has a stricter test: it needs
// m_Register to be 0, so any other value besides 1 shows the name button without the gift.
void SettingsPanel::Refresh() {
  platform::GameObject* account = m_AccountControl.Get();
  const bool registered = Data::m_Register == 1;
  Activate(account, "NameButton", !registered);
  Activate(account, "Pass", registered);
  Activate(account, "Mail", registered);
  if (account) {
    // A fixed row of six asterisks stands for the password, whatever its length; a dash means that
    // there is none yet.
    ui::SetText(account, "Pass/Value", registered ? "******" : "-");
    ui::SetText(account, "Name/Value", platform::EscapeMarkup(Data::m_Name));
    if (platform::GameObject* gift = account->TryFind("Name/Gift")) gift->SetActive(Data::m_Register == 0);
  }
  if (platform::Slider* music = m_MusicVolume.Get()) music->SetValueWithoutNotify(Config::m_VolumeMusic);
  if (platform::Slider* sound = m_SoundVolume.Get()) sound->SetValueWithoutNotify(Config::m_VolumeSound);
  // The mode is part of the text key: with m_Notify at 2 the label comes from "Notifications:2".
  if (platform::GameObject* language = m_LanguageControl.Get())
    ui::SetText(language, "NotifyName", Language::Get(Language::Format("Notifications:{0}", Data::m_Notify)));
  // What follows fills rows inside the account area; the sliders and the notification label above
  // don't depend on it.
  if (!account) return;
  const bool hasMail = !Data::m_Email.empty();
  ui::SetText(account, "Mail/Value", hasMail ? platform::EscapeMarkup(Data::m_Email) : "-");
  // Both marks point at a missing address, so they go away together as soon as Data holds one. The
  // button's text below turns from setting to changing on the same test.
  for (const char* mark : {"Mail/Gift", "Mail/Button/New"})
    if (platform::GameObject* go = account->TryFind(mark)) go->SetActive(!hasMail);
  ui::SetText(account, "Mail/Button/Text",
              Language::Get(hasMail ? "SettingsPanel.Account.MailButtonChange" : "SettingsPanel.Account.MailButtonSet"));
}

// Runs on each movement of the slider. The value is stored and saved first, then passed to the
// music player if there is one, so that the change is heard while dragging.
void SettingsPanel::MusicVolumeOnChange() {
  if (platform::Slider* music = m_MusicVolume.Get()) Config::m_VolumeMusic = music->Value();
  Config::Save();
  if (Music* music = Music::Instance.Get()) music->SetVolume(Config::m_VolumeMusic);
}

// Stores the value without telling a player about it, unlike the music volume.
void SettingsPanel::SoundVolumeOnChange() {
  if (platform::Slider* sound = m_SoundVolume.Get()) Config::m_VolumeSound = sound->Value();
  Config::Save();
}

void SettingsPanel::ToggleChestOnClick() {
  if (platform::Toggle* chest = m_ToggleChest.Get()) Config::m_MarkerChest = chest->IsOn();
  Config::Save();
}

void SettingsPanel::ToggleHelpOnClick() {
  if (platform::Toggle* help = m_ToggleHelp.Get()) Config::m_MarkerHelp = help->IsOn();
  Config::Save();
  // Switching the marker off also removes the help messages already on screen; switching it on
  // shows none by itself.
  if (!Config::m_MarkerHelp) HelpMessage::HideAll();
}

void SettingsPanel::ButtonSettingsLanguage() { SettingsLanguagePanel::Show(); }
void SettingsPanel::ButtonSettingsNotify() { SettingsNotifyPanel::Show(); }

void SettingsPanel::NameButtonOnClick() {
  // Tutorial step 15 is reported done on the click itself, before the name dialog opens, so it
  // counts even if the player closes that dialog without choosing a name.
  Data::TutorialStepDone(15);
  UsernamePanel::Show();
}
void SettingsPanel::PasswordButtonOnClick() { PasswordPanel::Show(); }
void SettingsPanel::MailButtonOnClick() { EmailPanel::Show(); }

// Changes nothing by itself: the session lasts until the player approves, which calls
// ConfirmLogout. If the dialog can't be opened, the player stays logged in.
void SettingsPanel::LogoutButtonOnClick() {
  ConfirmationPanel* confirm = ConfirmationPanel::Show();
  if (!confirm) return;
  confirm->SetHeadline(Language::Get("ConfirmationPanel.Logout.Headline"));
  confirm->SetContent(Language::Get("ConfirmationPanel.Logout.Content"));
  confirm->SetToggle(Language::Get("ConfirmationPanel.Logout.Toggle"));
  confirm->SetButton(Language::Get("ConfirmationPanel.Logout.Button"));
  confirm->AddExternalNotificationApprove(platform::Bind(this, [this] { ConfirmLogout(); }));
}

// Forgets the session id and user id and saves that before the scene changes, so that the next
// start of the game doesn't find them in Config. The chat is logged out separately, and automatic
// login is switched off before the welcome scene loads.
void SettingsPanel::ConfirmLogout() {
  Config::m_SessionId.clear();
  Config::m_UserId = 0;
  Config::Save();
  ChatServer::Logout();
  Data::m_AutoLogin = false;
  MySceneManager::LoadScene(MySceneManager::SCENE_WELCOME);
}

void SettingsPanel::ClickButtonTutorialRestart() {
  YesNoPanel* question = YesNoPanel::Show();
  if (!question) return;
  question->SetHeadline(Language::Get("YesNoPanel.RestartTutorial.Headline"));
  question->SetContent(Language::Get("YesNoPanel.RestartTutorial.Content"));
  question->SetYes(Language::Get("YesNoPanel.RestartTutorial.Yes"));
  question->SetNo(Language::Get("All.Cancel"));
  // Clears the listeners first, so that Yes runs the tutorial restart and nothing added before. No
  // listener is added for No here.
  question->OnClickYes.RemoveAllListeners();
  question->OnClickYes.AddListener(this, [this] { OnTutorialRestart(); });
}

// Puts the tutorial back to its beginning, with nothing done and step 1 next, and saves it. The
// main scene is loaded last, so it starts with these values already in place.
void SettingsPanel::OnTutorialRestart() {
  Data::m_TutorialVisible = true;
  Config::m_TutorialDone = 0;
  Config::m_TutorialStep = 1;
  Config::Save();
  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
}

void SettingsPanel::ButtonPromotion() { PromotionPanel::Show(); }
void SettingsPanel::ButtonAboutUs() { AboutPanel::Show(); }
void SettingsPanel::ButtonEula() { EulaPanel::Show(); }

void SettingsPanel::ButtonAds() {
  if (AdsUserConsent.empty()) return;
  // The dialog brings its own canvas; a copy made while one is open removes itself.
  platform::Instantiate(AdsUserConsent, nullptr);
  // The listener goes to the dialog in Instance and not to the object just created, because that
  // copy may be the one that removes itself.
  if (AdsUserConsentPanel* dialog = AdsUserConsentPanel::Instance.Get())
    dialog->OnUserConsent.AddListener(this, [this](bool consent) { AdsUserConsentCallback(consent); });
}

// Stores 2 for yes and 1 for no, so a refusal is told apart from 0. The ads controller gets the
// plain answer, and if there is none the choice is still saved.
void SettingsPanel::AdsUserConsentCallback(bool consent) {
  Config::m_AdsUserConsent = consent ? 2 : 1;
  Config::Save();
  if (AdsController* ads = AdsController::Agent.Get()) ads->SetUserConsent(consent);
}

// The support code is encoded because characters such as "&" or "+" would change the query's
// meaning: "a+b" is sent as "a%2Bb". Language id 1 gives "de"; each of the other languages falls
// back to "en".
std::string SettingsPanel::SupportLink() {
  return std::string(build::kSupportUrl) + "?code=qv&auth=" + UrlEncoded(Data::m_Support) +
         "&lang=" + (Data::m_LangId == 1 ? "de" : "en");
}

void SettingsPanel::ButtonSupport() { platform::device::OpenLink(SupportLink()); }
void SettingsPanel::ButtonPayPal() { platform::device::OpenLink(build::kDonationUrl); }
void SettingsPanel::ButtonLinkDiscord() { platform::device::OpenLink(build::kDiscordUrl); }
void SettingsPanel::ButtonLinkYoutube() { platform::device::OpenLink(build::kYoutubeUrl); }
void SettingsPanel::ButtonLinkTwitter() { platform::device::OpenLink(build::kTwitterUrl); }
void SettingsPanel::ButtonLinkFacebook() { platform::device::OpenLink(build::kFacebookUrl); }
void SettingsPanel::ButtonLinkReddit() { platform::device::OpenLink(build::kRedditUrl); }

// Writes the code into the account area and colours it dark blue. Without that area, the value
// object or its Text component, the call has no effect.
void SettingsPanel::SetRegCode(const std::string& code) {
  if (platform::GameObject* account = m_AccountControl.Get()) {
    if (auto* value = account->TryFind("Code/Value"); value && value->GetComponent<platform::Text>()) {
      value->GetComponent<platform::Text>()->SetText(code);
      value->GetComponent<platform::Text>()->color = kCodeColor;
    }
  }
}

// ---- SettingsLanguagePanel ----

void SettingsLanguagePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_MainControl, "Panel/MainControl");
  // Toggle i belongs to entry i of kLanguages, and the methods below rely on that shared index.
  // Index 3, for example, is the toggle "LangES" with language id 4. A new language needs a table
  // entry, a toggle of that name in the prefab and a larger array.
  for (size_t i = 0; i < kLanguages.size(); ++i)
    parts.Bind(m_Toggles[i], "Panel/MainControl/" + std::string(kLanguages[i].first));
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButton", [this] { ClickButton(); });
}

void SettingsLanguagePanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(Object(), "Panel/Headline/Text", Language::Get("SettingsLanguagePanel.Headline"));
  ui::SetText(Object(), "Panel/Button/Text", Language::Get("All.Select"));
  // The choice starts from the language stored in Config, and its toggle is switched on without
  // notification. If the stored id isn't in the table, all toggles start switched off.
  m_SelectedLangId = Config::m_LangId;
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    platform::Toggle* toggle = m_Toggles[i].Get();
    if (!toggle) continue;
    toggle->SetIsOnWithoutNotify(kLanguages[i].second == m_SelectedLangId);
    // Each language by its own name, whatever language the player reads now.
    ui::SetText(toggle->Object(), "Label", Helper::GetLangName(kLanguages[i].second));
  }
}

// Reads the toggles at the moment of the click; nothing is tracked while the player switches
// between them. The first one found on in table order wins: with "LangFR" on, the loop stops at
// index 2 and sends id 3.
void SettingsLanguagePanel::ClickButton() {
  m_SelectedLangId = 2;  // English when none is on
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    if (platform::Toggle* toggle = m_Toggles[i].Get(); toggle && toggle->IsOn()) {
      m_SelectedLangId = kLanguages[i].second;
      break;
    }
  }
  RequestFactory::SettingsLang(platform::Bind(this, &SettingsLanguagePanel::RequestSettingsLanguage), m_SelectedLangId);
}

// A refusal leaves the panel open and the stored language as it was. On success the order matters:
// the new texts are loaded and the choice saved before the main scene is loaded, so that its
// labels are built in the new language.
void SettingsLanguagePanel::RequestSettingsLanguage(bool ok) {
  if (!ok) return;
  Server::LoadResourceLang();
  // Config takes the id from Data, not from m_SelectedLangId, so the stored language matches the
  // one the rest of the game reads.
  Config::m_LangId = Data::m_LangId;
  Config::Save();
  // Both chats are emptied before the new chat login, so that earlier messages don't stay among
  // those that follow it.
  Data::m_ChatGlobal->Clear();
  Data::m_ChatGuild->Clear();
  ChatServer::RequestLogin();
  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
}

// ---- SettingsNotifyPanel ----

void SettingsNotifyPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  // As with the languages, toggle and table entry share an index. The modes run downwards here, so
  // index 0 is mode 2 and index 2 is mode 0; use the entry's second value, not the index, as the
  // mode.
  for (size_t i = 0; i < kModes.size(); ++i) parts.Bind(m_Toggles[i], "Panel/" + std::string(kModes[i].first));
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButton", [this] { ClickButton(); });
}

void SettingsNotifyPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(Object(), "Panel/Headline/Text", Language::Get("SettingsNotifyPanel.Headline"));
  ui::SetText(Object(), "Panel/Button/Text", Language::Get("All.Select"));
  // Starts from the mode in Data, whereas the language dialog starts from Config.
  m_SelectedNotify = Data::m_Notify;
  for (size_t i = 0; i < kModes.size(); ++i) {
    platform::Toggle* toggle = m_Toggles[i].Get();
    if (!toggle) continue;
    toggle->SetIsOnWithoutNotify(kModes[i].second == m_SelectedNotify);
    // Name and description have separate keys built from the mode: mode 1 reads "Notifications:1"
    // and "Notifications.Desc:1".
    ui::SetText(toggle->Object(), "Label", Language::Get(Language::Format("Notifications:{0}", kModes[i].second)));
    ui::SetText(toggle->Object(), "Desc", Language::Get(Language::Format("Notifications.Desc:{0}", kModes[i].second)));
  }
}

// Sends the mode of the first toggle that is on, in table order, or 2 if there is none. With just
// "Notify0" on, the loop passes mode 2 and mode 1 and sends 0.
void SettingsNotifyPanel::ClickButton() {
  m_SelectedNotify = 2;  // when none is on
  for (size_t i = 0; i < kModes.size(); ++i) {
    if (platform::Toggle* toggle = m_Toggles[i].Get(); toggle && toggle->IsOn()) {
      m_SelectedNotify = kModes[i].second;
      break;
    }
  }
  RequestFactory::SettingsNotify(platform::Bind(this, &SettingsNotifyPanel::RequestSettingsNotify), m_SelectedNotify);
}

// A refusal keeps the panel open for another try. On success the loaded assets are dropped before
// the welcome scene starts, so the player goes back through it and not straight to the main scene
// as after a language change.
void SettingsNotifyPanel::RequestSettingsNotify(bool ok) {
  if (!ok) return;
  Data::UnloadAssets();
  MySceneManager::LoadScene(MySceneManager::SCENE_WELCOME);
}
