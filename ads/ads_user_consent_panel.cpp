/*
 * Fills a consent dialog with text in the device's language and turns a press on either button
 * into one true or false event. Awake keeps the first dialog, removes a later copy and ties both
 * buttons to Answer. Start writes the static appName and appIcon into the widgets, then picks one
 * translation method by system language; that method hands its five strings to Translate, which
 * sets the labels. Both statics have to be set before Start runs, because it reads them once.
 * Answer sends the event before it destroys the object, so a listener has to subscribe before the
 * press.
 */
#include "ads/ads_user_consent_panel.h"

#include "platform/device/device.h"
#include "platform/engine/registry.h"
#include "platform/ui/widgets.h"
#include "shell/ui.h"

VARNHOLD_COMPONENT(AdsUserConsentPanel);

void AdsUserConsentPanel::DeclareParts(platform::Parts& parts) {
  // The paths have to match the object names in the dialog's template, so renaming an object there
  // means changing its path here. Each caption sits below its button, and the icon sits below a
  // mask object.
  parts.Bind(m_Name, "Panel/Name");
  parts.Bind(m_Icon, "Panel/IconMask/Icon");
  parts.Bind(m_Intro, "Panel/Intro");
  parts.Bind(m_Question, "Panel/Question");
  parts.Bind(m_Info, "Panel/Info");
  parts.Bind(m_ButtonYes, "Panel/ButtonYes");
  parts.Bind(m_YesText, "Panel/ButtonYes/Text");
  parts.Bind(m_ButtonNo, "Panel/ButtonNo");
  parts.Bind(m_NoText, "Panel/ButtonNo/Text");
}

void AdsUserConsentPanel::Awake() {
  // Comparing with this lets a dialog that is already registered as Instance go on. The return
  // below keeps a rejected copy from preparing itself and wiring its buttons.
  if (Instance && Instance.Get() != this) {
    // One dialog at a time: the open one receives this caller's subscription and answers both.
    platform::Destroy(Object());
    return;
  }
  PrepareDialog(this, true);
  // Listeners already on the buttons are dropped before the panel adds its own, so a press leads
  // only to the handler below. A button whose reference is empty is skipped.
  for (platform::Button* button : {m_ButtonYes.Get(), m_ButtonNo.Get()})
    if (button) button->onClick.RemoveAllListeners();
  ui::OnClick(m_ButtonYes, this, [this] { OnClickYes(); });
  ui::OnClick(m_ButtonNo, this, [this] { OnClickNo(); });
}

void AdsUserConsentPanel::Start() {
  // A copy rejected in Awake may still get here before its destruction is carried out, and it must
  // not fill its widgets.
  if (Instance.Get() != this) return;
  ui::SetText(m_Name, appName);
  if (platform::Image* icon = m_Icon.Get()) {
    icon->sprite = appIcon;
    icon->SetEnabled(appIcon != nullptr);  // an app without an icon shows none
  }

  using platform::device::SystemLanguage;
  // One text, in simplified characters, serves all three Chinese settings. A language without a
  // case, Italian for instance, gets English, so a new translation needs both a method and a case
  // here.
  switch (platform::device::GetSystemLanguage()) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
    case SystemLanguage::ChineseTraditional: TranslateChinese(); break;
    case SystemLanguage::French: TranslateFrench(); break;
    case SystemLanguage::German: TranslateGerman(); break;
    case SystemLanguage::Indonesian: TranslateIndonesian(); break;
    case SystemLanguage::Japanese: TranslateJapanese(); break;
    case SystemLanguage::Korean: TranslateKorean(); break;
    case SystemLanguage::Portuguese: TranslatePortuguese(); break;
    case SystemLanguage::Russian: TranslateRussian(); break;
    case SystemLanguage::Spanish: TranslateSpanish(); break;
    case SystemLanguage::Thai: TranslateThai(); break;
    case SystemLanguage::Vietnamese: TranslateVietnamese(); break;
    default: TranslateEnglish(); break;
  }
}

void AdsUserConsentPanel::Answer(bool consent) {
  if (answered_) return;  // one answer per dialog, however often its buttons are reached
  // Set before the event goes out, so a listener that leads back into Answer is turned away. If
  // Yes and No are both pressed before the object is gone, the first sends true and the second
  // returns above.
  answered_ = true;
  OnUserConsent.Invoke(consent);
  platform::Destroy(Object());
}

void AdsUserConsentPanel::OnClickYes() { Answer(true); }
void AdsUserConsentPanel::OnClickNo() { Answer(false); }

// All five parameters are strings, so the compiler cannot catch two of them swapped: the order is
// introduction, question, information, yes, no. Only info has its placeholder filled; a {0} in
// another text would be shown as it stands.
void AdsUserConsentPanel::Translate(const std::string& intro, const std::string& question, const std::string& info,
                                    const std::string& buttonYes, const std::string& buttonNo) {
  std::string filled = info;
  // The search resumes behind the inserted name, so a name that itself contains {0} cannot keep
  // the loop running. With "MyApp" in "<b>{0}</b>" the match is at 3, three characters become
  // five, and the next search starts at 8. An empty name just removes the placeholder.
  for (size_t at = filled.find("{0}"); at != std::string::npos; at = filled.find("{0}", at + appName.size()))
    filled.replace(at, 3, appName);
  ui::SetText(m_Intro, intro);
  ui::SetText(m_Question, question);
  ui::SetText(m_Info, std::move(filled));
  ui::SetText(m_YesText, buttonYes);
  ui::SetText(m_NoText, buttonNo);
}

// Also the fallback for languages that Start does not list. Adjacent literals are joined with
// nothing between them, so a fragment that ends between two words has to carry the space itself,
// as "data and " does.
void AdsUserConsentPanel::TranslateEnglish() {
  Translate("We care about your privacy and data security. We keep this app free by showing ads.",
            "Can we continue to use your data to tailor ads for you?",
            "You can change your choice anytime for <b>{0}</b> in the app settings. Our partners will collect data and "
            "use a unique identifier on your device to show you ads.",
            "Yes, continue to see relevant ads", "No, see ads that are less relevant");
}

// Addresses the reader with the informal "du" throughout; a changed sentence should keep to it so
// that the five texts agree.
void AdsUserConsentPanel::TranslateGerman() {
  Translate("Deine Privatsphäre und Datensicherheit ist uns wichtig! Wir zeigen Werbung, damit diese App kostenlos bleibt.",
            "Können wir deine Daten weiterhin verwenden, um Werbung für Dich anzupassen?",
            "Du kannst deine Auswahl für <b>{0}</b> jederzeit in den App-Einstellungen ändern. Unsere Werbepartner sammeln "
            "einige Daten und verwenden eine eindeutige Kennung auf deinem Gerät, um Werbung zu zeigen.",
            "Ja, weiterhin relevante Werbung ansehen", "Nein, Werbung ansehen, die weniger relevant ist");
}

// Uses the formal "vous", unlike the German text.
void AdsUserConsentPanel::TranslateFrench() {
  Translate("Nous nous soucions de votre confidentialité et de la sécurité de vos données. Nous gardons cette application "
            "gratuite en diffusant des publicités.",
            "Pouvons-nous continuer à utiliser vos données pour personnaliser les publicités pour vous?",
            "Vous pouvez modifier votre choix à tout moment pour <b>{0}</b> dans les paramètres de l'application. Nos "
            "partenaires collecteront des données et utiliseront un identifiant unique sur votre appareil pour vous montrer "
            "des publicités.",
            "Oui, continuer à voir des annonces pertinentes", "Non, voir les publicités moins pertinentes");
}

// Uses the formal "usted" and its verb forms, which the button captions follow too.
void AdsUserConsentPanel::TranslateSpanish() {
  Translate("Nos preocupamos por su privacidad y la seguridad de sus datos. Mantenemos esta aplicación gratuita mostrando "
            "anuncios.",
            "¿Podemos seguir utilizando sus datos para personalizar los anuncios para usted?",
            "Puede cambiar su elección en cualquier momento para <b>{0}</b> en la configuración de la aplicación. Nuestros "
            "socios recopilarán datos y utilizarán un identificador único en su dispositivo para mostrarle anuncios.",
            "Sí, seguir viendo anuncios relevantes", "No, vea anuncios que sean menos relevantes");
}

// Start has a single Portuguese case, so this one text serves every Portuguese-speaking country.
void AdsUserConsentPanel::TranslatePortuguese() {
  Translate("Nos preocupamos com sua privacidade e segurança de dados. Nós mantemos este aplicativo gratuito exibindo "
            "anúncios.",
            "Podemos continuar a usar seus dados para personalizar anúncios para você?",
            "Você pode alterar sua escolha a qualquer momento para <b>{0}</b> nas configurações do aplicativo. Nossos "
            "parceiros coletarão dados e usarão um identificador exclusivo em seu dispositivo para exibir anúncios.",
            "Sim, continue vendo anúncios relevantes", "Não, veja anúncios que são menos relevantes");
}

// The search in Translate works on bytes. That holds for Cyrillic and the Asian scripts as long as
// the text is UTF-8, where the bytes of {0} never occur inside a longer character.
void AdsUserConsentPanel::TranslateRussian() {
  Translate("Мы заботимся о вашей конфиденциальности и безопасности данных. Мы делаем это приложение бесплатным, "
            "показывая рекламу.",
            "Можем ли мы и дальше использовать ваши данные, чтобы адаптировать для вас рекламу?",
            "Вы можете в любой момент изменить свой выбор для <b>{0}</b> в настройках приложения. Наши партнеры будут "
            "собирать данные и использовать уникальный идентификатор на вашем устройстве для показа рекламы.",
            "Да, продолжать видеть релевантную рекламу", "Нет, смотреть менее релевантную рекламу");
}

// The app's name stands in the middle of the sentence, which is why it is a placeholder and not
// appended by Translate.
void AdsUserConsentPanel::TranslateChinese() {
  Translate("我们关心您的隐私和数据安全。 我们通过展示广告来保持这个应用程序的免费。", "我们可以继续使用您的数据为您量身定制广告吗？",
            "您可以随时在应用设置中为 <b>{0}</b> 更改选择。 我们的合作伙伴将收集数据并在您的设备上使用唯一标识符向您展示广告。",
            "是的，继续查看相关广告", "否，查看相关性较低的广告");
}

// The particle after the placeholder belongs to the app's name, so the two have to stay together
// when the sentence is reworded.
void AdsUserConsentPanel::TranslateKorean() {
  Translate("우리는 귀하의 개인 정보 및 데이터 보안을 중요하게 생각합니다. 광고를 게재하여이 앱을 무료로 유지합니다.",
            "귀하를위한 맞춤 광고를 위해 귀하의 데이터를 계속 사용할 수 있습니까?",
            "앱 설정에서 <b>{0}</b> 에 대한 선택을 언제든지 변경할 수 있습니다. 당사 파트너는 데이터를 수집하고 귀하의 기기에서 "
            "고유 한 식별자를 사용하여 광고를 표시합니다.",
            "예, 관련 광고를 계속 표시합니다.", "아니요, 관련성이 낮은 광고를 봅니다.");
}

// Here too a particle follows the name directly behind the closing tag.
void AdsUserConsentPanel::TranslateJapanese() {
  Translate("私たちはあなたのプライバシーとデータセキュリティに気を配っています。 私たちは広告を表示することでこのアプリを無料に保ちます。",
            "引き続きお客様のデータを使用して広告を調整できますか？",
            "アプリの設定で <b>{0}</b> の選択をいつでも変更できます。 当社のパートナーはデータを収集し、デバイス上の一意の識別子を使用して広告を表示します。",
            "はい、引き続き関連広告を表示します", "いいえ、関連性の低い広告をご覧ください");
}

void AdsUserConsentPanel::TranslateIndonesian() {
  Translate("Kami peduli dengan privasi dan keamanan data Anda. Kami membuat aplikasi ini tetap gratis dengan menampilkan "
            "iklan.",
            "Bisakah kami terus menggunakan data Anda untuk menyesuaikan iklan untuk Anda?",
            "Anda dapat mengubah pilihan Anda kapan saja untuk <b> {0} </b> di setelan aplikasi. Mitra kami akan "
            "mengumpulkan data dan menggunakan pengenal unik di perangkat Anda untuk menampilkan iklan.",
            "Ya, terus lihat iklan yang relevan", "Tidak, lihat iklan yang kurang relevan");
}

void AdsUserConsentPanel::TranslateVietnamese() {
  Translate("Chúng tôi quan tâm đến quyền riêng tư và bảo mật dữ liệu của bạn. Chúng tôi giữ cho ứng dụng này miễn phí "
            "bằng cách hiển thị quảng cáo.",
            "Chúng tôi có thể tiếp tục sử dụng dữ liệu của bạn để điều chỉnh quảng cáo cho bạn không?",
            "Bạn có thể thay đổi lựa chọn của mình bất kỳ lúc nào cho <b>{0}</b> trong cài đặt ứng dụng. Các đối tác của "
            "chúng tôi sẽ thu thập dữ liệu và sử dụng số nhận dạng duy nhất trên thiết bị của bạn để hiển thị quảng cáo cho "
            "bạn.",
            "Có, tiếp tục xem các quảng cáo có liên quan", "Không, hãy xem những quảng cáo ít liên quan hơn");
}

// Thai sets no spaces between words; the space that ends the first information fragment separates
// two sentences and has to stay.
void AdsUserConsentPanel::TranslateThai() {
  Translate("เราใส่ใจในความเป็นส่วนตัวและความปลอดภัยของข้อมูลของคุณ เราให้แอปนี้ฟรีโดยการแสดงโฆษณา",
            "เราสามารถใช้ข้อมูลของคุณเพื่อปรับแต่งโฆษณาให้เหมาะกับคุณต่อไปได้หรือไม่",
            "คุณสามารถเปลี่ยนตัวเลือกได้ตลอดเวลาสำหรับ <b>{0}</b> ในการตั้งค่าแอป "
            "พันธมิตรของเราจะรวบรวมข้อมูลและใช้ตัวระบุที่ไม่ซ้ำกันบนอุปกรณ์ของคุณเพื่อแสดงโฆษณา",
            "ใช่ดูโฆษณาที่เกี่ยวข้องต่อไป", "ไม่โปรดแสดงโฆษณาที่มีความเกี่ยวข้องน้อยกว่านี้");
}
