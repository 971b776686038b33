/*
 * Lists the mails held in Data::m_Mail and lets the player take what each carries. Opening hides
 * the panel, clears the mailbox badge and requests the list; a successful answer shows the panel
 * and builds its rows, a failed one closes it. A row keeps the id of its mail, sends it when the
 * button is tapped and removes itself once the request succeeds.
 */
#include "home/mail_panel.h"

#include <chrono>
#include <cmath>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "shell/color_helper.h"
#include "home/main_controller.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(MailPanel);
VARNHOLD_COMPONENT(MailElement);

void MailPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateMailElement");
  // With no path configured the template stays null, and Refresh then shows the panel without
  // building rows.
  m_TemplateMailElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void MailPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_List, "Panel/Scrollable/Rect/Content");
}

void MailPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("MailPanel.Headline"));
}

void MailPanel::Start() {
  Refresh(false);
  // The badge goes as the mailbox opens, whatever the answer.
  if (Data::m_NewMailbox) {
    Data::m_NewMailbox = false;
    // RefreshMenuNew reads the flag, so it must be cleared before this call. The mailbox also
    // works without a main menu.
    if (MainController* menu = MainController::Instance.Get()) menu->RefreshMenuNew();
  }
  RequestFactory::MailLoad(platform::Bind(this, &MailPanel::RequestMailLoad));
}

void MailPanel::ClosePanel() {
  SoundHelper::Play(Sound::MailboxCloseMenu);
  // Names the base explicitly, since a plain ClosePanel() would call this method again without
  // end.
  DefaultPanel::ClosePanel();
}

void MailPanel::RequestMailLoad(bool result) {
  // The opening sound and the rows wait for this success, because the hidden Refresh in Start
  // returns before both.
  if (result) Refresh(true);
  else ClosePanel();
}

void MailPanel::Refresh(bool visible) {
  if (!visible) {
    SetVisible(false);
    return;
  }
  SoundHelper::Play(Sound::MailboxOpenMenu);
  SetVisible(true);
  platform::GameObject* list = m_List.Get();
  if (!list || !m_TemplateMailElement) return;
  // Rows of an earlier call go first; otherwise a second successful load would list the mails
  // twice.
  Helper::DestroyChilds(list);
  for (const auto& [id, mail] : Data::m_Mail) {
    if (!mail) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateMailElement, list);
    if (auto* element = row->GetComponent<MailElement>()) element->Initialize(*mail);
  }
}

void MailElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Bind(m_Icon, "Sender/Background/Icon");
  parts.Bind(m_Subject, "Subject");
  parts.Bind(m_Age, "Age/Text");
  parts.Bind(m_ItemBackground, "Item/Background");
  parts.Bind(m_ItemIcon, "Item/Icon");
  parts.Bind(m_Amount, "Item/Amount");
}

void MailElement::Awake() {
  BindParts("prefab/MailElement");
  ui::SetText(m_ButtonText, Language::Get("MailElement.Button"));
  ui::OnClick(m_Button, this, [this] { OnClickTake(); });
}

void MailElement::Initialize(const DataMail& mail) {
  m_Mail = mail.m_Id;
  SetSender(mail.m_Sender);
  // The mail must carry an item here, as it is read without a null check.
  const DataItem& item = *mail.m_Item;
  ui::SetImage(m_ItemBackground.Get(), Helper::GetItemBackground(item.m_BaseId));
  ui::SetImage(m_ItemIcon.Get(), Helper::GetItemIcon(item.m_BaseId));
  if (platform::Text* amount = m_Amount.Get()) {
    // An amount of 0 or less hides the label, so the template's own text does not show as a
    // number.
    amount->Object()->SetActive(item.m_Amount > 0);
    if (item.m_Amount > 0) amount->SetText(std::to_string(item.m_Amount));
  }
  using Days = std::chrono::duration<double, std::ratio<86400>>;
  const auto span = platform::clock::Now() + std::chrono::hours(24 * kDaysKept) - mail.m_Timestamp;
  const auto days = static_cast<int64_t>(std::floor(std::chrono::duration_cast<Days>(span).count()));
  if (platform::Text* age = m_Age.Get()) {
    age->SetText(Language::Get("MailElement.Days", days));
    if (days < 0) age->color = ui::ToPlatform(ColorHelper::GetColorFromString(kExpiredColor));
  }
}

// Turns the sender code into an icon and a language key such as "Mail.Subject:1001". The branches
// choose only the key; the text is looked up once at the end.
void MailElement::SetSender(int32_t code) {
  std::string image, subject;
  auto subjectOf = [](int32_t n) { return Language::Format("Mail.Subject:{0}", n); };
  if (code < 100) {
    image = "misc/qv";
    subject = subjectOf(code);
  } else if (code == 1001) {
    image = "menu/trading";
    subject = subjectOf(code);
  } else if (code == 1002) {
    image = "menu/adventure";
    subject = subjectOf(code);
  } else if (code >= 1101 && code <= 1105) {
    // The last digit picks the picture: 1103 gives craftsman3.
    image = "craftsman/craftsman" + std::to_string(code - 1100);
    subject = subjectOf(code);
  } else if (code == 1201 || code == 1202) {
    image = "misc/present1";
    // Both codes share subject 1200, unlike 1203, which has its own.
    subject = subjectOf(1200);
  } else if (code == 1203) {
    image = "misc/duels";
    subject = subjectOf(code);
  } else if (code >= 1301 && code <= 1304) {
    static constexpr const char* kChests[] = {"chests/chest_copper", "chests/chest_silver", "chests/chest_golden",
                                              "chests/chest_platinum"};
    // 1303 reads index 2, the golden chest. The range check above keeps the index within 0 to 3,
    // so a new chest code needs a new entry too.
    image = kChests[code - 1301];
    subject = subjectOf(code);
  } else if (code >= 2001 && code <= 2999) {
    image = "menu/mission";
    // The last three digits are the mission's id: 2017 looks up mission 17 and uses
    // "BaseMission:17". An id that Base does not know falls back to subject 1300.
    subject = Base::m_Mission.Find(code % 1000) ? Language::Format("BaseMission:{0}", code % 1000) : subjectOf(1300);
  } else if (code >= 3001 && code <= 3999) {
    image = "menu/guildraids";
    // Works like the missions: 3005 looks up raid 5, with the same fallback subject.
    subject = Base::m_Raid.Find(code % 1000) ? Language::Format("BaseRaid:{0}", code % 1000) : subjectOf(1300);
  } else if (code == 4000) {
    image = "menu/tasks";
    subject = subjectOf(code);
  } else if (code == 5000) {
    image = "menu/competition";
    subject = subjectOf(code);
  } else if (code >= 6001 && code <= 6099) {
    image = "menu/guildexchange";
    subject = subjectOf(code);
  } else {
    return;  // the row keeps its template's image and subject
  }
  if (platform::Image* icon = m_Icon.Get()) icon->SetSprite(image);
  ui::SetText(m_Subject, Language::Get(subject));
}

void MailElement::OnClickTake() { RequestFactory::MailGet(platform::Bind(this, &MailElement::RequestMailGet), m_Mail); }

void MailElement::RequestMailGet(bool result) {
  // A failed request leaves the row in place, so the player can tap again.
  if (!result) return;
  platform::Destroy(Object());
}
