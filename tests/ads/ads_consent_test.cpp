#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_config.h"
#include "ads/ads_user_consent_panel.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "tests/ads/ads_fixture.h"

namespace {

using platform::device::SystemLanguage;
using test_support::AdsServer;
using test_support::Answer;

constexpr const char* kMessage = "MessagePanel/Panel/Content/Text";

AdsUserConsentPanel* OpenDialog() {
  platform::Instantiate("prefab/AdsUserConsentPanel", nullptr);
  return AdsUserConsentPanel::Instance.Get();
}

struct LanguageCase {
  SystemLanguage language;
  const char* question;
  const char* info;
  const char* no;
};

TEST_F(AdsTest, ConsentTextsFollowThePhonesLanguageWhateverTheGameUses) {
  AdsUserConsentPanel::appName = "Varnhold";
  Data::m_LangId = 1;  // the game in German
  const std::vector<LanguageCase> cases = {
      {SystemLanguage::ChineseTraditional, "我们可以继续使用您的数据为您量身定制广告吗？",
       "您可以随时在应用设置中为 <b>Varnhold</b> 更改选择。 我们的合作伙伴将收集数据并在您的设备上使用唯一标识符向您展示广告。",
       "否，查看相关性较低的广告"},
      {platform::device::LanguageOfLocale("nl_NL.UTF-8"), "Can we continue to use your data to tailor ads for you?",
       "You can change your choice anytime for <b>Varnhold</b> in the app settings. Our partners will collect data and "
       "use a unique identifier on your device to show you ads.",
       "No, see ads that are less relevant"},
      {SystemLanguage::Indonesian, "Bisakah kami terus menggunakan data Anda untuk menyesuaikan iklan untuk Anda?",
       "Anda dapat mengubah pilihan Anda kapan saja untuk <b> Varnhold </b> di setelan aplikasi. Mitra kami akan "
       "mengumpulkan data dan menggunakan pengenal unik di perangkat Anda untuk menampilkan iklan.",
       "Tidak, lihat iklan yang kurang relevan"},
      {SystemLanguage::German, "Können wir deine Daten weiterhin verwenden, um Werbung für Dich anzupassen?",
       "Du kannst deine Auswahl für <b>Varnhold</b> jederzeit in den App-Einstellungen ändern. Unsere Werbepartner "
       "sammeln einige Daten und verwenden eine eindeutige Kennung auf deinem Gerät, um Werbung zu zeigen.",
       "Nein, Werbung ansehen, die weniger relevant ist"},
  };
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    platform::device::SetSystemLanguage(c.language);
    ASSERT_NE(OpenDialog(), nullptr);
    driver.Step();
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Name"), "Varnhold");
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Question"), c.question);
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Info"), c.info);
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/ButtonNo/Text"), c.no);
    AdsUserConsentPanel::Instance->OnClickYes();
    driver.Step();
  }
}

TEST_F(AdsTest, EveryLanguageFillsAllFiveTextsWithTheAppsName) {
  AdsUserConsentPanel* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  driver.Step();
  EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Name"), "MyApp");  // without the setup
  using Fn = void (AdsUserConsentPanel::*)();
  for (Fn translate : {&AdsUserConsentPanel::TranslateEnglish, &AdsUserConsentPanel::TranslateGerman,
                       &AdsUserConsentPanel::TranslateFrench, &AdsUserConsentPanel::TranslateSpanish,
                       &AdsUserConsentPanel::TranslatePortuguese, &AdsUserConsentPanel::TranslateRussian,
                       &AdsUserConsentPanel::TranslateChinese, &AdsUserConsentPanel::TranslateKorean,
                       &AdsUserConsentPanel::TranslateJapanese, &AdsUserConsentPanel::TranslateIndonesian,
                       &AdsUserConsentPanel::TranslateVietnamese, &AdsUserConsentPanel::TranslateThai}) {
    ui::SetText(dialog->Object(), "Panel/Intro", "");
    (dialog->*translate)();
    for (const char* part : {"Intro", "Question", "Info", "ButtonYes/Text", "ButtonNo/Text"})
      EXPECT_FALSE(driver.TextOf(std::string("AdsUserConsentPanel/Panel/") + part).empty()) << part;
    const std::string info = driver.TextOf("AdsUserConsentPanel/Panel/Info");
    EXPECT_NE(info.find("MyApp"), std::string::npos) << info;
    EXPECT_EQ(info.find("{0}"), std::string::npos) << info;
  }
}

TEST_F(AdsTest, ConsentDialogAnswersOnceOnATapAndASecondCopyLeavesTheOpenOneToAnswerBoth) {
  std::vector<bool> first, second;
  OpenDialog()->OnUserConsent.AddListener([&](bool c) { first.push_back(c); });
  AdsUserConsentPanel* open = AdsUserConsentPanel::Instance.Get();
  platform::GameObject* copy = platform::Instantiate("prefab/AdsUserConsentPanel", nullptr);
  EXPECT_TRUE(copy->IsDestroyed());
  EXPECT_EQ(AdsUserConsentPanel::Instance.Get(), open);
  AdsUserConsentPanel::Instance->OnUserConsent.AddListener([&](bool c) { second.push_back(c); });
  driver.RunFrames(3);
  EXPECT_TRUE(first.empty());  // nothing without a tap

  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonNo"));
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_EQ(second, std::vector<bool>{false});
  EXPECT_EQ(platform::FindObject("AdsUserConsentPanel"), nullptr);
  EXPECT_EQ(AdsUserConsentPanel::Instance.Get(), nullptr);

  // Ended by a scene change: no answer.
  OpenDialog()->OnUserConsent.AddListener([&](bool c) { first.push_back(c); });
  ASSERT_TRUE(platform::LoadScene("Main"));
  driver.Step();
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(AdsUserConsentPanel::Instance.Get(), nullptr);
}

TEST_F(AdsTest, SetupStoresTheAnswerShowsErrorsAndTurnsTheWaitIntoTheSpinner) {
  Language::Add("AdsController.Error", "The video could not be played.");
  Config::m_AdsUserConsent = 0;
  AdsConfigVarnhold::Initialize(false);
  AdsConfigVarnhold::Initialize(false);  // once per process
  controller->SetRemoteConnection(ads.Url(), 3, 0.5);  // the loopback server, not the build's
  EXPECT_EQ(controller->OnSystemError.ListenerCount(), 2u);  // the fixture's and the setup's
  EXPECT_EQ(controller->GetAdapter(0), AdsAdapterTest::Adapter.Get());
  EXPECT_EQ(controller->userConsent, AdsController::UserConsent::Required);

  ads.ScriptPlacements({Answer(R"({"rc":0})"), Answer(R"({"rc":0})"), AdsServer::Offer(1, 1, "0")});
  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_CALENDAR);
  EXPECT_FALSE(log.Contains("AdsController.ShowRewardedVideo(rvCalendar)"));  // a test build logs only when asked
  Server::LOGGING = true;
  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_CALENDAR);
  EXPECT_TRUE(log.Contains("AdsController.ShowRewardedVideo(rvCalendar)"));
  Server::LOGGING = false;
  EXPECT_TRUE(LoadingPanel::IsVisible());
  ASSERT_TRUE(Answered(2));
  driver.Step();
  EXPECT_FALSE(LoadingPanel::IsVisible());
  EXPECT_EQ(driver.TextOf(kMessage), "The video could not be played. [AdsController.InvalidRequestData]");

  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_CALENDAR);
  ASSERT_TRUE(Settle([&] { return AdsUserConsentPanel::Instance.Get() != nullptr; }));
  driver.Step();
  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonYes"));
  EXPECT_EQ(Config::m_AdsUserConsent, 2);
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_AdsUserConsent, 2);  // saved
}

TEST_F(AdsTest, StoredRefusalReachesTheControllerAndNoDialogOpens) {
  Config::m_AdsUserConsent = 1;
  AdsConfigVarnhold::Initialize(true);
  controller->SetRemoteConnection(ads.Url(), 3, 0.5);
  EXPECT_EQ(controller->userConsent, AdsController::UserConsent::No);
  EXPECT_EQ(controller->GetGameId(), "qv-android");
  int rewards = 0;
  controller->OnRewardedVideoCompleted.AddListener([&] { ++rewards; });
  ads.ScriptPlacements({AdsServer::Offer(1, 1, "0")});
  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_OPTIC);
  ASSERT_TRUE(Settle([&] { return rewards == 1; }));
  EXPECT_EQ(platform::FindObject("AdsUserConsentPanel"), nullptr);
}

TEST_F(AdsTest, AdvertisingIdentifierIsShownWhenThePlatformAnswers) {
  Helper::GetAdvertisingIdentifier();
  EXPECT_FALSE(MessagePanel::IsOpen());
  driver.Step();
  EXPECT_EQ(driver.TextOf(kMessage), "Advertising ID: 00000000-0000-0000-0000-000000000000");
  platform::device::SetAdvertisingIdentifier("38400000-8cf0-11bd-b23e-10b96e40000d");
  Helper::GetAdvertisingIdentifier();
  driver.Step();
  EXPECT_EQ(driver.TextOf(kMessage), "Advertising ID: 38400000-8cf0-11bd-b23e-10b96e40000d");
}

}  // namespace
