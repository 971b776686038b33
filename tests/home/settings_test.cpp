/*
 * Opens the settings over the fixture's server and checks what their rows show, what each dialog
 * sends and what is left on the device afterwards. The tests set the static state in Config and
 * Data first, because the panels read it when they open, then tap by object path and compare the
 * recorded forms. Where a value has to outlive the process, Config is reset and read back before
 * it is checked. Several dialogs end in a scene change, which the tests take as the sign that the
 * answer was accepted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "ads/ads_user_consent_panel.h"
#include "build_config.h"
#include "net/chat_server.h"
#include "platform/device/device.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "home/account_panels.h"
#include "shell/confirmation_panel.h"
#include "home/eula_panel.h"
#include "home/login_panel.h"
#include "home/settings_panel.h"
#include "home/story_panel.h"
#include "shell/yes_no_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr const char* kAccount = "Canvas/SettingsPanel/Panel/AccountControl/";

class SettingsTest : public test_support::GameFixture {
 protected:
  // The chat server's state is static and outlives a test, so it is cleared on both sides: what an
  // earlier test queued cannot be mistaken for this one's, and nothing is passed on.
  SettingsTest() { ChatServer::Reset(); }
  ~SettingsTest() override { ChatServer::Reset(); }

  // The first frame gives a request started by the last tap the chance to appear; without it the
  // wait could find no ServerRequest object and end too early. The last frame lets the dialogs
  // react to the answer.
  bool Answered() {
    driver.Step();
    const bool answered = RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; });
    driver.Step();
    return answered;
  }
  SettingsPanel* Open() {
    SettingsPanel* panel = SettingsPanel::Show();
    driver.Step();
    return panel;
  }
  static bool Active(const std::string& path) { return platform::FindObject(path)->ActiveInHierarchy(); }
  // Drops sid and rvc from each recorded request so that the remaining fields can be compared
  // whole and in the order sent. An unexpected extra field therefore fails the comparison, which a
  // search for single fields would miss.
  std::vector<test_support::Fields> Forms(const std::string& page) const {
    std::vector<test_support::Fields> forms;
    for (const auto& r : server.Requests()) {
      if (r.page != page) continue;
      test_support::Fields f;
      for (const auto& kv : r.fields)
        if (kv.first != "sid" && kv.first != "rvc") f.push_back(kv);
      forms.push_back(f);
    }
    return forms;
  }
  // Throws away the values in memory and reads the stored ones. A check after this call passes
  // only if the change was saved, not merely assigned.
  static void Reload() {
    Config::Reset();
    Config::SetUp();
  }
};

using Form = test_support::Fields;

TEST_F(SettingsTest, TheAccountRowsFollowTheRegistrationAndTheAddress) {
  struct Case {
    int32_t registered;
    const char* mail;
    bool nameButton, nameGift, pass, mailRow;
    const char* passValue;
  };
  // Only the value 0 earns the gift beside the name, and only 1 shows the password and mail rows.
  // The value 2 shares the name button with 0 but not the gift, so the two conditions cannot be
  // folded into one.
  const Case cases[] = {
      {0, "", true, true, false, false, "-"},
      {1, "", false, false, true, true, "******"},
      {1, "me@example.org", false, false, true, true, "******"},
      {2, "", true, false, false, false, "-"},  // neither registered nor new: no gift
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.registered) + " " + c.mail);
    Data::m_Register = c.registered;
    Data::m_Email = c.mail;
    // A player's name may look like markup. PlainText has to give the tags back as typed, which
    // shows that they were displayed and not interpreted.
    Data::m_Name = "<b>Kit</b>";
    Open();
    EXPECT_EQ(Active(std::string(kAccount) + "NameButton"), c.nameButton);
    EXPECT_EQ(Active(std::string(kAccount) + "Name/Gift"), c.nameGift);
    EXPECT_EQ(Active(std::string(kAccount) + "Pass"), c.pass);
    EXPECT_EQ(Active(std::string(kAccount) + "Mail"), c.mailRow);
    EXPECT_EQ(driver.TextOf(std::string(kAccount) + "Pass/Value"), c.passValue);
    EXPECT_EQ(platform::FindObject(std::string(kAccount) + "Name/Value")->GetComponent<platform::Text>()->PlainText(),
              "<b>Kit</b>");
    // With an address the row shows it and offers a change; without one it shows "-", the gift and
    // the mark on the button. The row itself may be hidden, so ActiveSelf is asked below instead
    // of the state in the hierarchy.
    const bool hasMail = *c.mail != '\0';
    EXPECT_EQ(platform::FindObject(std::string(kAccount) + "Mail/Value")->GetComponent<platform::Text>()->PlainText(),
              hasMail ? c.mail : "-");
    const auto* gift = platform::FindObject(std::string(kAccount) + "Mail/Gift");
    const auto* mark = platform::FindObject(std::string(kAccount) + "Mail/Button/New");
    EXPECT_EQ(gift->ActiveSelf(), !hasMail);
    EXPECT_EQ(mark->ActiveSelf(), !hasMail);
    EXPECT_EQ(driver.TextOf(std::string(kAccount) + "Mail/Button/Text"),
              hasMail ? "SettingsPanel.Account.MailButtonChange" : "SettingsPanel.Account.MailButtonSet");
  }
}

TEST_F(SettingsTest, VolumesAndMarkersAreSavedAsTheyChange) {
  Data::m_Notify = 1;
  Config::m_MarkerChest = true;
  Config::m_MarkerHelp = true;
  Open();
  EXPECT_EQ(driver.TextOf("Canvas/SettingsPanel/Panel/LanguageControl/NotifyName"), "Notifications:1");
  auto* music = platform::FindObject("Canvas/SettingsPanel/Panel/LanguageControl/MusicVolume")->GetComponent<platform::Slider>();
  auto* sound = platform::FindObject("Canvas/SettingsPanel/Panel/LanguageControl/SoundVolume")->GetComponent<platform::Slider>();
  // The slider must start from the stored volume, or opening the panel would show a value that is
  // not in force.
  EXPECT_FLOAT_EQ(music->Value(), Config::m_VolumeMusic);
  music->SetValue(0.25f);
  sound->SetValue(0.5f);
  // Both markers were on before, so this tap turns off the chest marker alone; the help marker
  // staying on shows that the toggles do not write each other's value.
  ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/LanguageControl/ToggleChest"));
  Reload();
  EXPECT_FLOAT_EQ(Config::m_VolumeMusic, 0.25f);
  EXPECT_FLOAT_EQ(Config::m_VolumeSound, 0.5f);
  EXPECT_FALSE(Config::m_MarkerChest);
  EXPECT_TRUE(Config::m_MarkerHelp);
}

TEST_F(SettingsTest, TheSupportLinkCarriesTheCodeEncodedAndTheLanguage) {
  Open();
  // Language 1 gives "de", while 2 and 6 both give "en". In the last case the support code itself
  // contains "&lang=de": unencoded it would add a second language to the query. The blank becomes
  // %20 here, not the + of a form body, and ü becomes its two UTF-8 bytes, %C3%BC.
  const struct {
    int32_t lang;
    const char* support;
    std::string query;
  } cases[] = {
      {1, "QV123", "?code=qv&auth=QV123&lang=de"},
      {2, "QV123", "?code=qv&auth=QV123&lang=en"},
      {6, "a&lang=de #1/ü", "?code=qv&auth=a%26lang%3Dde%20%231%2F%C3%BC&lang=en"},
  };
  for (const auto& c : cases) {
    Data::m_LangId = c.lang;
    Data::m_Support = c.support;
    EXPECT_EQ(SettingsPanel::SupportLink(), std::string(build::kSupportUrl) + c.query) << c.support;
  }
  // Empties the record of opened links, so the comparison below covers exactly the three taps and
  // their order. SupportLink is computed from the state the last case left, both for the tap and
  // for the expectation.
  platform::device::Reset();
  ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/ContactControl/ButtonSupport"));
  ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/ContactControl/ButtonLinkDiscord"));
  ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/ContactControl/ButtonPayPal"));
  EXPECT_EQ(platform::device::OpenedLinks(),
            (std::vector<std::string>{SettingsPanel::SupportLink(), build::kDiscordUrl, build::kDonationUrl}));
}

TEST_F(SettingsTest, TheLanguageDialogSendsTheFirstToggleOnAndRebuildsTheMainSceneInIt) {
  Config::m_LangId = 3;
  Data::m_SessionId = "sid9";
  // Something has to be in the global chat beforehand, or the check that the language change
  // empties it would prove nothing.
  Data::m_ChatGlobal->AddSystemMessage("old line");
  Open();
  ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/LanguageControl/ButtonLangChange"));
  driver.Step();
  auto toggle = [](const char* name) {
    return platform::FindObject(std::string("Canvas/SettingsLanguagePanel/Panel/MainControl/") + name)
        ->GetComponent<platform::Toggle>();
  };
  EXPECT_TRUE(toggle("LangFR")->IsOn());
  EXPECT_FALSE(toggle("LangDE")->IsOn());
  // Every toggle names its language in that language, whichever the player reads.
  const std::pair<const char*, const char*> names[] = {
      {"LangDE", "Deutsch"}, {"LangEN", "English"},  {"LangFR", "Français"},         {"LangES", "Español"},
      {"LangPT", "Português"}, {"LangRU", "русский"}, {"LangZH", "中文"},             {"LangKO", "한국어"},
      {"LangJA", "日本語"},   {"LangID", "Bahasa Indonesia"}, {"LangVN", "Tiếng Việt"}, {"LangTH", "ไทย"}};
  for (const auto& [toggleName, language] : names)
    EXPECT_EQ(driver.TextOf(std::string("Canvas/SettingsLanguagePanel/Panel/MainControl/") + toggleName + "/Label"), language);

  // None on: English. A refusal changes nothing.
  toggle("LangFR")->SetIsOnWithoutNotify(false);
  server.SetJson("settings.php", R"({"rc":0,"msg":"Response.Settings.Failed"})");
  ASSERT_TRUE(driver.Tap("Canvas/SettingsLanguagePanel/Panel/Button"));
  ASSERT_TRUE(Answered());
  // With no toggle on, the dialog falls back to 2. The stored language is still 3 below, since it
  // changes only once the server has agreed.
  EXPECT_EQ(Forms("settings.php").back(), (Form{{"do", "lang"}, {"lang", "2"}}));
  EXPECT_TRUE(SettingsLanguagePanel::Instance);
  EXPECT_EQ(Config::m_LangId, 3);
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));

  ASSERT_TRUE(driver.Tap("Canvas/SettingsLanguagePanel/Panel/MainControl/LangRU"));
  // The server sends the language as a string, and the client has to end up with the number 6 all
  // the same.
  server.SetJson("settings.php", R"({"rc":1,"User":{"lang_id":"6"}})");
  ASSERT_TRUE(driver.Tap("Canvas/SettingsLanguagePanel/Panel/Button"));
  ASSERT_TRUE(RunUntil([] { return platform::SceneName() == "Main"; }));
  EXPECT_EQ(Forms("settings.php").back(), (Form{{"do", "lang"}, {"lang", "6"}}));
  EXPECT_EQ(Config::m_LangId, 6);
  EXPECT_TRUE(Data::m_ChatGlobal->m_Messages.empty());
  ASSERT_FALSE(ChatServer::Sending().empty());
  // The 11 characters compared are {"msg":"10", the start of the last message queued for the chat
  // server; what follows them is left open.
  EXPECT_EQ(ChatServer::Sending().back().substr(0, 11), R"({"msg":"10")");
  // The new language must also be on the device, or the next start would come up in the old one.
  Reload();
  EXPECT_EQ(Config::m_LangId, 6);
}

TEST_F(SettingsTest, TheNotificationDialogSendsItsModeAndLogsInAnew) {
  Data::m_Notify = 0;
  SettingsNotifyPanel::Show();
  driver.Step();
  auto toggle = [](const char* name) {
    return platform::FindObject(std::string("Canvas/SettingsNotifyPanel/Panel/") + name)->GetComponent<platform::Toggle>();
  };
  EXPECT_TRUE(toggle("Notify0")->IsOn());
  EXPECT_EQ(driver.TextOf("Canvas/SettingsNotifyPanel/Panel/Notify1/Label"), "Notifications:1");
  EXPECT_EQ(driver.TextOf("Canvas/SettingsNotifyPanel/Panel/Notify1/Desc"), "Notifications.Desc:1");
  // Turns off the last active toggle without running its change callbacks, so that the button is
  // tapped with no mode chosen. The form then carries 2.
  toggle("Notify0")->SetIsOnWithoutNotify(false);
  server.SetJson("settings.php", R"({"rc":0,"msg":"Response.Settings.Failed"})");
  ASSERT_TRUE(driver.Tap("Canvas/SettingsNotifyPanel/Panel/Button"));
  ASSERT_TRUE(Answered());
  EXPECT_EQ(Forms("settings.php").back(), (Form{{"do", "notify"}, {"notify", "2"}})) << "none on: 2";
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  // The refusal left the dialog open, so the second attempt starts from the same panel with a mode
  // chosen this time.
  ASSERT_TRUE(driver.Tap("Canvas/SettingsNotifyPanel/Panel/Notify1"));
  server.SetJson("settings.php", R"({"rc":1})");
  ASSERT_TRUE(driver.Tap("Canvas/SettingsNotifyPanel/Panel/Button"));
  // An accepted mode leads back to the start scene. m_AutoLogin has to be true there, or the
  // player would be asked to sign in after changing a setting.
  ASSERT_TRUE(RunUntil([] { return platform::SceneName() == "Welcome"; }));
  EXPECT_EQ(Forms("settings.php").back(), (Form{{"do", "notify"}, {"notify", "1"}}));
  EXPECT_TRUE(Data::m_AutoLogin);
}

TEST_F(SettingsTest, LoggingOutForgetsTheSessionAndTheStartSceneOffersTheLogin) {
  // Saved first, so that the empty values read back at the end can only come from the logout and
  // not from a store that never held any.
  Config::m_SessionId = "stored-sid";
  Config::m_UserId = 1234;
  Config::Save();
  ChatServer::SetActive(true);
  Open();
  ASSERT_TRUE(driver.Tap(std::string(kAccount) + "ButtonLogout"));
  driver.Step();
  ASSERT_TRUE(ConfirmationPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/ConfirmationPanel/Panel/Headline/Text"), "ConfirmationPanel.Logout.Headline");
  // The toggle is switched on and a frame is run before the confirmation, in the order in which a
  // player would do it.
  ConfirmationPanel::Instance->m_Toggle->SetIsOn(true);
  driver.Step();
  ConfirmationPanel::Instance->ConfirmButtonOnClick();
  // Checked without running another frame: the scene changes within the click itself. The session
  // must be gone by then, since the start scene decides about the login from this state.
  EXPECT_EQ(platform::SceneName(), "Welcome");
  EXPECT_FALSE(Data::m_AutoLogin);
  EXPECT_FALSE(ChatServer::m_Active);
  Reload();
  EXPECT_EQ(Config::m_SessionId, "");
  EXPECT_EQ(Config::m_UserId, 0);
  // The login panel has to be visible and not only created. With no login request recorded by that
  // point, the start scene has left the decision to the player.
  ASSERT_TRUE(RunUntil([] { return LoginPanel::Instance && LoginPanel::Instance->IsVisible(); }, 5));
  EXPECT_TRUE(Forms("login.php").empty()) << "no automatic login";
}

TEST_F(SettingsTest, RestartingTheTutorialStartsItAgainInTheMainScene) {
  Config::m_TutorialDone = 1;
  // Both values differ from those of a fresh tutorial, so the final 0 and 1 show that the restart
  // wrote them.
  Config::m_TutorialStep = 9;
  Open();
  ASSERT_TRUE(driver.Tap(std::string(kAccount) + "ButtonTutorialRestart"));
  driver.Step();
  ASSERT_TRUE(YesNoPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/YesNoPanel/Panel/Headline/Text"), "YesNoPanel.RestartTutorial.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/YesNoPanel/Panel/ButtonYes/Text"), "YesNoPanel.RestartTutorial.Yes");
  EXPECT_EQ(driver.TextOf("Canvas/YesNoPanel/Panel/ButtonNo/Text"), "All.Cancel");
  YesNoPanel::Instance->ApproveButtonOnClick();
  EXPECT_EQ(platform::SceneName(), "Main");
  // The flag in Data makes the tutorial visible in this run, while the values read back from
  // Config make it start over after the next launch too.
  EXPECT_TRUE(Data::m_TutorialVisible);
  Reload();
  EXPECT_EQ(Config::m_TutorialDone, 0);
  EXPECT_EQ(Config::m_TutorialStep, 1);
}

TEST_F(SettingsTest, TheAdConsentIsStoredAndHandedToTheAdController) {
  // The controller must exist before the consent is given, because the test reads the decision
  // back from this very object.
  auto* ads = platform::GameObject::Create("AdsController")->AddComponent<AdsController>();
  Open();
  // Refusing comes first and agreeing second, so the second round also shows that a stored refusal
  // can be changed. The decision is stored as 1 for no and 2 for yes, and the controller has to
  // agree with it in both of its forms.
  for (const bool yes : {false, true}) {
    ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/ContactControl/ButtonAds"));
    driver.Step();
    ASSERT_TRUE(AdsUserConsentPanel::Instance);
    if (yes) AdsUserConsentPanel::Instance->OnClickYes();
    else AdsUserConsentPanel::Instance->OnClickNo();
    driver.Step();
    Reload();
    EXPECT_EQ(Config::m_AdsUserConsent, yes ? 2 : 1);
    EXPECT_EQ(ads->GetUserConsent(), yes);
    EXPECT_EQ(ads->userConsent, yes ? AdsController::UserConsent::Yes : AdsController::UserConsent::No);
  }
}

TEST_F(SettingsTest, TheNameButtonCompletesTheTutorialsNameStepAndNoOther) {
  Data::m_Register = 0;
  Config::m_TutorialDone = 0;
  // Each pair is the step before and after the tap: 14 stays 14, and only 15 moves on, to 16. A
  // button that advanced any step would let the player skip part of the tutorial.
  for (const auto& [step, after] : {std::pair{14, 14}, std::pair{15, 16}}) {
    SCOPED_TRACE(step);
    Config::m_TutorialStep = step;
    Open();
    ASSERT_TRUE(driver.Tap(std::string(kAccount) + "NameButton"));
    EXPECT_EQ(Config::m_TutorialStep, after);
    ASSERT_TRUE(UsernamePanel::Instance);
    // Both panels are closed and a frame is run so that the next round opens new ones and does not
    // find those of this step.
    UsernamePanel::Instance->ClosePanel();
    SettingsPanel::Instance->ClosePanel();
    driver.Step();
  }
}

TEST_F(SettingsTest, TheAccountButtonsOpenTheirDialogs) {
  Data::m_Register = 0;
  Open();
  ASSERT_TRUE(driver.Tap(std::string(kAccount) + "NameButton"));
  EXPECT_TRUE(UsernamePanel::Instance);
  UsernamePanel::Instance->ClosePanel();
  Data::m_Register = 1;
  // Changing Data alone does not rebuild an open panel. The refresh brings out the password and
  // mail rows, which are hidden while m_Register is 0.
  SettingsPanel::Instance->Refresh();
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kAccount) + "Pass/Button"));
  EXPECT_TRUE(PasswordPanel::Instance);
  PasswordPanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kAccount) + "Mail/Button"));
  EXPECT_TRUE(EmailPanel::Instance);
}

// A phone without a back key leaves the read-only texts of the settings by their close buttons;
// the terms had none, and held the screen for good.
TEST_F(SettingsTest, TheTextsOfTheSettingsCloseWithoutABackKey) {
  // Set before the panel opens, so that everything built from here on belongs to a device without
  // a back key.
  platform::device::SetPlatformId(platform::device::PlatformId::IPhone);
  Open();
  // The panels have unrelated types, so each row carries a small function that asks its own
  // Instance; lambdas without captures convert to a plain function pointer.
  const struct {
    const char* button;
    const char* panel;
    bool (*open)();
  } texts[] = {
      {"ButtonEula", "EulaPanel", [] { return static_cast<bool>(EulaPanel::Instance); }},
      {"ButtonAboutUs", "AboutPanel", [] { return static_cast<bool>(AboutPanel::Instance); }},
  };
  for (const auto& t : texts) {
    ASSERT_TRUE(driver.Tap(std::string("Canvas/SettingsPanel/Panel/ContactControl/") + t.button)) << t.button;
    driver.Step();
    ASSERT_TRUE(t.open()) << t.panel;
    EXPECT_TRUE(driver.Tap(std::string("Canvas/") + t.panel + "/Panel/Close")) << t.panel;
    driver.Step();
    EXPECT_FALSE(t.open()) << t.panel;
    EXPECT_FALSE(platform::FindObject(std::string("Canvas/") + t.panel)) << t.panel;
    // Closing the text must uncover the settings again and not take them away with it.
    EXPECT_TRUE(SettingsPanel::Instance) << t.panel;
  }
}

}  // namespace
