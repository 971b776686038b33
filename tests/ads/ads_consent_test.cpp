/*
 * Checks the consent dialog from its wording to the stored answer. The wording tests set the
 * device language, open the dialog from its prefab, step a frame and compare the drawn texts by
 * path. The later tests follow an answer: from a tap to the listeners, through the setup into
 * Config, and from a stored value back into the controller, with one more test for the advertising
 * identifier message. The dialog is reached through the shared AdsUserConsentPanel::Instance, so a
 * loop has to close one dialog before it opens the next.
 */
#include <gtest/gtest.h>

#include <array>
#include <iterator>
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

// The one message box text read by these tests, for the video error as well as for the advertising
// identifier.
constexpr const char* kMessage = "MessagePanel/Panel/Content/Text";

// Returns whatever Instance holds after the prefab is made, not the component of the new object.
// With a dialog already open that is the older one, because a second copy is destroyed on
// creation; the loops below therefore answer each dialog before the next call.
AdsUserConsentPanel* OpenDialog() {
  platform::Instantiate("prefab/AdsUserConsentPanel", nullptr);
  return AdsUserConsentPanel::Instance.Get();
}

// One device language and the wording expected for it. The strings are compared whole, with the
// app's name and its bold tags already in place.
struct LanguageCase {
  SystemLanguage language;
  const char* question;
  const char* info;
  const char* no;
};

// The dialog must word itself by the device language alone. The game's own language stays the same
// through the loop while the expected wording changes with each case.
TEST_F(AdsTest, ConsentTextsFollowThePhonesLanguageWhateverTheGameUses) {
  // Set before the first dialog opens, because both the Name text and the name inside the Info
  // text are expected to show it.
  AdsUserConsentPanel::appName = "Varnhold";
  Data::m_LangId = 1;  // the game in German
  // Two cases show a language without a wording of its own: Traditional Chinese gets the same
  // sentences as Simplified Chinese below, and the Dutch locale, turned into a language by
  // LanguageOfLocale, gets the English ones.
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
    // Names the failing case in the output by its enum number, since the checks inside the loop
    // are the same for all languages.
    SCOPED_TRACE(static_cast<int>(c.language));
    platform::device::SetSystemLanguage(c.language);
    ASSERT_NE(OpenDialog(), nullptr);
    // The texts are read only after a frame has passed since the dialog was made.
    driver.Step();
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Name"), "Varnhold");
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Question"), c.question);
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Info"), c.info);
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/ButtonNo/Text"), c.no);
    // Closes the dialog so that the next case gets a new one. If it stayed open, the next copy
    // would remove itself and the checks would read the wording of the previous language.
    AdsUserConsentPanel::Instance->OnClickYes();
    driver.Step();
  }
}

// Every language's five texts as the dialog must word them; the Vietnamese question is our own.
TEST_F(AdsTest, EveryLanguageShowsItsOwnFiveTextsWithTheAppsName) {
  // The five strings stand in the order of the parts array further down: intro, question, info,
  // yes button, no button. Moving one list without the other would compare the wrong texts.
  struct Texts {
    SystemLanguage language;
    std::array<const char*, 5> texts;  // none: any text of its own but the English one
  };
  // The English entry has to stay first, because cases[0] is the wording that a text without a
  // fixed expectation must differ from.
  const Texts cases[] = {
      {SystemLanguage::Unknown,
       {"We care about your privacy and data security. We keep this app free by showing ads.",
        "Can we continue to use your data to tailor ads for you?",
        "You can change your choice anytime for <b>MyApp</b> in the app settings. Our partners "
        "will collect data and use a unique identifier on your device to show you ads.",
        "Yes, continue to see relevant ads",
        "No, see ads that are less relevant"}},
      {SystemLanguage::German,
       {"Deine Privatsphäre und Datensicherheit ist uns wichtig! Wir zeigen Werbung, damit diese "
        "App kostenlos bleibt.",
        "Können wir deine Daten weiterhin verwenden, um Werbung für Dich anzupassen?",
        "Du kannst deine Auswahl für <b>MyApp</b> jederzeit in den App-Einstellungen ändern. "
        "Unsere Werbepartner sammeln einige Daten und verwenden eine eindeutige Kennung auf deinem "
        "Gerät, um Werbung zu zeigen.",
        "Ja, weiterhin relevante Werbung ansehen",
        "Nein, Werbung ansehen, die weniger relevant ist"}},
      {SystemLanguage::French,
       {"Nous nous soucions de votre confidentialité et de la sécurité de vos données. Nous "
        "gardons cette application gratuite en diffusant des publicités.",
        "Pouvons-nous continuer à utiliser vos données pour personnaliser les publicités pour vous?",
        "Vous pouvez modifier votre choix à tout moment pour <b>MyApp</b> dans les paramètres de "
        "l'application. Nos partenaires collecteront des données et utiliseront un identifiant "
        "unique sur votre appareil pour vous montrer des publicités.",
        "Oui, continuer à voir des annonces pertinentes",
        "Non, voir les publicités moins pertinentes"}},
      {SystemLanguage::Spanish,
       {"Nos preocupamos por su privacidad y la seguridad de sus datos. Mantenemos esta aplicación "
        "gratuita mostrando anuncios.",
        "¿Podemos seguir utilizando sus datos para personalizar los anuncios para usted?",
        "Puede cambiar su elección en cualquier momento para <b>MyApp</b> en la configuración de "
        "la aplicación. Nuestros socios recopilarán datos y utilizarán un identificador único en "
        "su dispositivo para mostrarle anuncios.",
        "Sí, seguir viendo anuncios relevantes",
        "No, vea anuncios que sean menos relevantes"}},
      {SystemLanguage::Portuguese,
       {"Nos preocupamos com sua privacidade e segurança de dados. Nós mantemos este aplicativo "
        "gratuito exibindo anúncios.",
        "Podemos continuar a usar seus dados para personalizar anúncios para você?",
        "Você pode alterar sua escolha a qualquer momento para <b>MyApp</b> nas configurações do "
        "aplicativo. Nossos parceiros coletarão dados e usarão um identificador exclusivo em seu "
        "dispositivo para exibir anúncios.",
        "Sim, continue vendo anúncios relevantes",
        "Não, veja anúncios que são menos relevantes"}},
      {SystemLanguage::Russian,
       {"Мы заботимся о вашей конфиденциальности и безопасности данных. Мы делаем это приложение "
        "бесплатным, показывая рекламу.",
        "Можем ли мы и дальше использовать ваши данные, чтобы адаптировать для вас рекламу?",
        "Вы можете в любой момент изменить свой выбор для <b>MyApp</b> в настройках приложения. "
        "Наши партнеры будут собирать данные и использовать уникальный идентификатор на вашем "
        "устройстве для показа рекламы.",
        "Да, продолжать видеть релевантную рекламу",
        "Нет, смотреть менее релевантную рекламу"}},
      {SystemLanguage::ChineseSimplified,
       {"我们关心您的隐私和数据安全。 我们通过展示广告来保持这个应用程序的免费。",
        "我们可以继续使用您的数据为您量身定制广告吗？",
        "您可以随时在应用设置中为 <b>MyApp</b> 更改选择。 我们的合作伙伴将收集数据并在您的设备上使用唯一标识符向您展示广告。",
        "是的，继续查看相关广告",
        "否，查看相关性较低的广告"}},
      {SystemLanguage::Korean,
       {"우리는 귀하의 개인 정보 및 데이터 보안을 중요하게 생각합니다. 광고를 게재하여이 앱을 무료로 유지합니다.",
        "귀하를위한 맞춤 광고를 위해 귀하의 데이터를 계속 사용할 수 있습니까?",
        "앱 설정에서 <b>MyApp</b> 에 대한 선택을 언제든지 변경할 수 있습니다. 당사 파트너는 데이터를 수집하고 귀하의 기기에서 고유 한 식별자를 사용하여 "
        "광고를 표시합니다.",
        "예, 관련 광고를 계속 표시합니다.",
        "아니요, 관련성이 낮은 광고를 봅니다."}},
      {SystemLanguage::Japanese,
       {"私たちはあなたのプライバシーとデータセキュリティに気を配っています。 私たちは広告を表示することでこのアプリを無料に保ちます。",
        "引き続きお客様のデータを使用して広告を調整できますか？",
        "アプリの設定で <b>MyApp</b> の選択をいつでも変更できます。 当社のパートナーはデータを収集し、デバイス上の一意の識別子を使用して広告を表示します。",
        "はい、引き続き関連広告を表示します",
        "いいえ、関連性の低い広告をご覧ください"}},
      {SystemLanguage::Indonesian,
       {"Kami peduli dengan privasi dan keamanan data Anda. Kami membuat aplikasi ini tetap gratis "
        "dengan menampilkan iklan.",
        "Bisakah kami terus menggunakan data Anda untuk menyesuaikan iklan untuk Anda?",
        "Anda dapat mengubah pilihan Anda kapan saja untuk <b> MyApp </b> di setelan aplikasi. "
        "Mitra kami akan mengumpulkan data dan menggunakan pengenal unik di perangkat Anda untuk "
        "menampilkan iklan.",
        "Ya, terus lihat iklan yang relevan",
        "Tidak, lihat iklan yang kurang relevan"}},
      {SystemLanguage::Vietnamese,
       {"Chúng tôi quan tâm đến quyền riêng tư và bảo mật dữ liệu của bạn. Chúng tôi giữ cho ứng "
        "dụng này miễn phí bằng cách hiển thị quảng cáo.",
        nullptr,
        "Bạn có thể thay đổi lựa chọn của mình bất kỳ lúc nào cho <b>MyApp</b> trong cài đặt ứng "
        "dụng. Các đối tác của chúng tôi sẽ thu thập dữ liệu và sử dụng số nhận dạng duy nhất trên "
        "thiết bị của bạn để hiển thị quảng cáo cho bạn.",
        "Có, tiếp tục xem các quảng cáo có liên quan",
        "Không, hãy xem những quảng cáo ít liên quan hơn"}},
      {SystemLanguage::Thai,
       {"เราใส่ใจในความเป็นส่วนตัวและความปลอดภัยของข้อมูลของคุณ เราให้แอปนี้ฟรีโดยการแสดงโฆษณา",
        "เราสามารถใช้ข้อมูลของคุณเพื่อปรับแต่งโฆษณาให้เหมาะกับคุณต่อไปได้หรือไม่",
        "คุณสามารถเปลี่ยนตัวเลือกได้ตลอดเวลาสำหรับ <b>MyApp</b> ในการตั้งค่าแอป "
        "พันธมิตรของเราจะรวบรวมข้อมูลและใช้ตัวระบุที่ไม่ซ้ำกันบนอุปกรณ์ของคุณเพื่อแสดงโฆษณา",
        "ใช่ดูโฆษณาที่เกี่ยวข้องต่อไป",
        "ไม่โปรดแสดงโฆษณาที่มีความเกี่ยวข้องน้อยกว่านี้"}},
  };
  // Paths below the dialog's Panel, matched by index with Texts::texts; index 1, for example, is
  // the question.
  const char* parts[] = {"Intro", "Question", "Info", "ButtonYes/Text", "ButtonNo/Text"};
  for (const Texts& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.language));
    platform::device::SetSystemLanguage(c.language);
    ASSERT_NE(OpenDialog(), nullptr);
    driver.Step();
    EXPECT_EQ(driver.TextOf("AdsUserConsentPanel/Panel/Name"), "MyApp");  // without the setup
    for (size_t i = 0; i < std::size(parts); ++i) {
      const std::string shown = driver.TextOf(std::string("AdsUserConsentPanel/Panel/") + parts[i]);
      // A null entry gets two weaker checks: the text must not be empty and must not be the
      // English one. Only the Vietnamese question, index 1, takes that path, so a missing
      // translation falling back to English would still fail.
      if (c.texts[i]) {
        EXPECT_EQ(shown, c.texts[i]) << parts[i];
      } else {
        EXPECT_FALSE(shown.empty()) << parts[i];
        EXPECT_NE(shown, cases[0].texts[i]) << parts[i];
      }
    }
    AdsUserConsentPanel::Instance->OnClickYes();
    driver.Step();
  }
}

// Covers the life of one dialog: a second copy gives way to it, one tap answers every listener
// once and closes it, and a scene change ends it without an answer.
TEST_F(AdsTest, ConsentDialogAnswersOnceOnATapAndASecondCopyLeavesTheOpenOneToAnswerBoth) {
  std::vector<bool> first, second;
  OpenDialog()->OnUserConsent.AddListener([&](bool c) { first.push_back(c); });
  AdsUserConsentPanel* open = AdsUserConsentPanel::Instance.Get();
  // Instantiate returns the copy's object already destroyed, so no frame is needed before the
  // check, and Instance still points to the first dialog.
  platform::GameObject* copy = platform::Instantiate("prefab/AdsUserConsentPanel", nullptr);
  EXPECT_TRUE(copy->IsDestroyed());
  EXPECT_EQ(AdsUserConsentPanel::Instance.Get(), open);
  // Added after the copy is gone, so this listener lands on the same open dialog as the first one.
  // That is how two askers both get their answer from a single tap.
  AdsUserConsentPanel::Instance->OnUserConsent.AddListener([&](bool c) { second.push_back(c); });
  driver.RunFrames(3);
  EXPECT_TRUE(first.empty());  // nothing without a tap

  // Each listener must hold exactly one false afterwards. The object and Instance are checked
  // without another step, so the dialog has to close within the tap itself.
  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonNo"));
  EXPECT_EQ(first, std::vector<bool>{false});
  EXPECT_EQ(second, std::vector<bool>{false});
  EXPECT_EQ(platform::FindObject("AdsUserConsentPanel"), nullptr);
  EXPECT_EQ(AdsUserConsentPanel::Instance.Get(), nullptr);

  // Ended by a scene change: no answer.
  OpenDialog()->OnUserConsent.AddListener([&](bool c) { first.push_back(c); });
  // The new dialog's listener also writes to first, which still holds the one answer from the tap.
  // A size of 1 after the scene change therefore proves that the closing dialog reported nothing.
  ASSERT_TRUE(platform::LoadScene("Main"));
  driver.Step();
  EXPECT_EQ(first.size(), 1u);
  EXPECT_EQ(AdsUserConsentPanel::Instance.Get(), nullptr);
}

// Runs the real setup from end to end: two refused requests give a spinner and then a message, and
// a third request leads to the consent question, whose answer must survive a reload of Config.
TEST_F(AdsTest, SetupStoresTheAnswerShowsErrorsAndTurnsTheWaitIntoTheSpinner) {
  Language::Add("AdsController.Error", "The video could not be played.");
  // With 0 stored there is no answer yet, so the controller is expected to stay at
  // UserConsent::Required and to ask later. A refusal is stored as 1 and a consent as 2.
  Config::m_AdsUserConsent = 0;
  AdsConfigVarnhold::Initialize(false);
  AdsConfigVarnhold::Initialize(false);  // once per process
  // Comes after Initialize, so that this address is the one in force when the first video is
  // requested.
  controller->SetRemoteConnection(ads.Url(), 3, 0.5);  // the loopback server, not the build's
  // Had the second Initialize registered its handler again, the count would be 3 and each error
  // would be reported twice.
  EXPECT_EQ(controller->OnSystemError.ListenerCount(), 2u);  // the fixture's and the setup's
  EXPECT_EQ(controller->GetAdapter(0), AdsAdapterTest::Adapter.Get());
  EXPECT_EQ(controller->userConsent, AdsController::UserConsent::Required);

  // The replies are used in order: the two requests that follow are refused, and the third gets an
  // order naming adapter 0, the test adapter.
  ads.ScriptPlacements({Answer(R"({"rc":0})"), Answer(R"({"rc":0})"), AdsServer::Offer(1, 1, "0")});
  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_CALENDAR);
  EXPECT_FALSE(log.Contains("AdsController.ShowRewardedVideo(rvCalendar)"));  // a test build logs only when asked
  // LOGGING is shared by the whole process, so it is switched on for a single call and off again
  // straight after it.
  Server::LOGGING = true;
  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_CALENDAR);
  EXPECT_TRUE(log.Contains("AdsController.ShowRewardedVideo(rvCalendar)"));
  Server::LOGGING = false;
  EXPECT_TRUE(LoadingPanel::IsVisible());
  // Waits until both refused requests are answered. Only then may the spinner be gone and the
  // message be there.
  ASSERT_TRUE(Answered(2));
  driver.Step();
  EXPECT_FALSE(LoadingPanel::IsVisible());
  // The message joins the text stored under AdsController.Error with the error's own key in
  // brackets, so a player can see which error it was.
  EXPECT_EQ(driver.TextOf(kMessage), "The video could not be played. [AdsController.InvalidRequestData]");

  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_CALENDAR);
  ASSERT_TRUE(Settle([&] { return AdsUserConsentPanel::Instance.Get() != nullptr; }));
  driver.Step();
  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonYes"));
  EXPECT_EQ(Config::m_AdsUserConsent, 2);
  // Reset and SetUp load Config anew, so the 2 checked afterwards has to come from storage and not
  // from the field that the dialog has just written.
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_AdsUserConsent, 2);  // saved
}

// A stored refusal counts as an answer: the controller starts with UserConsent::No, the video
// still plays and pays, and the player is not asked again.
TEST_F(AdsTest, StoredRefusalReachesTheControllerAndNoDialogOpens) {
  // Must be set before Initialize, which passes the stored value on to the controller.
  Config::m_AdsUserConsent = 1;
  AdsConfigVarnhold::Initialize(true);
  controller->SetRemoteConnection(ads.Url(), 3, 0.5);
  EXPECT_EQ(controller->userConsent, AdsController::UserConsent::No);
  EXPECT_EQ(controller->GetGameId(), "qv-android");
  int rewards = 0;
  controller->OnRewardedVideoCompleted.AddListener([&] { ++rewards; });
  ads.ScriptPlacements({AdsServer::Offer(1, 1, "0")});
  controller->ShowRewardedVideo(AdsConfigVarnhold::RV_OPTIC);
  // Waiting for the reward first makes the check for a missing dialog meaningful, since the whole
  // way to the shown video has been taken by then.
  ASSERT_TRUE(Settle([&] { return rewards == 1; }));
  EXPECT_EQ(platform::FindObject("AdsUserConsentPanel"), nullptr);
}

// The identifier arrives later than the request, so no message may be open until a frame has run.
TEST_F(AdsTest, AdvertisingIdentifierIsShownWhenThePlatformAnswers) {
  Helper::GetAdvertisingIdentifier();
  EXPECT_FALSE(MessagePanel::IsOpen());
  driver.Step();
  EXPECT_EQ(driver.TextOf(kMessage), "Advertising ID: 00000000-0000-0000-0000-000000000000");
  // The second request must show the newly set identifier; one kept from the first request would
  // fail here.
  platform::device::SetAdvertisingIdentifier("38400000-8cf0-11bd-b23e-10b96e40000d");
  Helper::GetAdvertisingIdentifier();
  driver.Step();
  EXPECT_EQ(driver.TextOf(kMessage), "Advertising ID: 38400000-8cf0-11bd-b23e-10b96e40000d");
}

}  // namespace
