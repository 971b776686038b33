#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The settings: music and sound volume, the chest and help markers, the language and the
// notification mode, the ad consent, the account (name, password, e-mail), logging out,
// restarting the tutorial and the links. Every change is saved at once.
class SettingsPanel : public DefaultPanel<SettingsPanel> {
 public:
  std::string AdsUserConsent;  // the ad consent dialog's template
  platform::ObjectRef m_LanguageControl;
  platform::ObjectRef m_AccountControl;
  platform::ObjectRef m_ContactControl;

  static SettingsPanel* Show() { return Open(); }
  void Refresh();
  void MusicVolumeOnChange();
  void SoundVolumeOnChange();
  void ToggleChestOnClick();
  void ToggleHelpOnClick();
  void CloseButtonOnClick() { ClosePanel(); }
  void ButtonSettingsLanguage();
  void ButtonSettingsNotify();
  void NameButtonOnClick();
  void PasswordButtonOnClick();
  void MailButtonOnClick();
  void LogoutButtonOnClick();
  void ClickButtonTutorialRestart();
  void ButtonPromotion();
  void ButtonSupport();
  void ButtonAboutUs();
  void ButtonPayPal();
  void ButtonEula();
  void ButtonAds();
  void ButtonLinkDiscord();
  void ButtonLinkYoutube();
  void ButtonLinkTwitter();
  void ButtonLinkFacebook();
  void ButtonLinkReddit();
  void ConfirmLogout();
  void OnTutorialRestart();
  void AdsUserConsentCallback(bool consent);
  void SetRegCode(const std::string& code);

  // The support page's address for the player's support code and language.
  static std::string SupportLink();

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Slider> m_MusicVolume, m_SoundVolume;
  platform::Ref<platform::Toggle> m_ToggleChest, m_ToggleHelp;
};

// Chooses one of the 12 languages, sends it, and rebuilds the main scene in it.
class SettingsLanguagePanel : public DefaultPanel<SettingsLanguagePanel> {
 public:
  // The toggles' names and language ids, in the order they are tested.
  static constexpr std::array<std::pair<std::string_view, int32_t>, 12> kLanguages = {{{"LangDE", 1},
                                                                                         {"LangEN", 2},
                                                                                         {"LangFR", 3},
                                                                                         {"LangES", 4},
                                                                                         {"LangPT", 5},
                                                                                         {"LangRU", 6},
                                                                                         {"LangZH", 7},
                                                                                         {"LangKO", 8},
                                                                                         {"LangJA", 9},
                                                                                         {"LangID", 10},
                                                                                         {"LangVN", 11},
                                                                                         {"LangTH", 12}}};
  platform::ObjectRef m_MainControl;
  int32_t m_SelectedLangId = 0;

  static SettingsLanguagePanel* Show() { return Open(); }
  void ClickButton();
  void RequestSettingsLanguage(bool ok);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  std::array<platform::Ref<platform::Toggle>, 12> m_Toggles;
};

// Chooses one of the three notification modes, sends it, and logs in anew.
class SettingsNotifyPanel : public DefaultPanel<SettingsNotifyPanel> {
 public:
  // The toggles' names and modes, in the order they are tested.
  static constexpr std::array<std::pair<std::string_view, int32_t>, 3> kModes = {{{"Notify2", 2}, {"Notify1", 1}, {"Notify0", 0}}};
  platform::ObjectRef m_Panel;
  int32_t m_SelectedNotify = 0;

  static SettingsNotifyPanel* Show() { return Open(); }
  void ClickButton();
  void RequestSettingsNotify(bool ok);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  std::array<platform::Ref<platform::Toggle>, 3> m_Toggles;
};
