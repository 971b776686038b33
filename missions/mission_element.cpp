/*
 * Keeps a mission row in step with the record the state holds for it. Initialize draws the parts
 * that stay fixed, and Refresh, run again on each fixed step, redraws only the time left and the
 * button. Both Refresh and the click first go through Current, which swaps in the newer record, so
 * the button acts on the end time the row shows. Collecting and speeding up send the same request
 * and differ in its last argument; the answer comes back to RequestMissionDone.
 */
#include "missions/mission_element.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "heroes/heroes_controller.h"
#include "heroes/mercenary.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "missions/mission_done_panel.h"
#include "shell/approval_panel.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(MissionElement);

void MissionElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_MissionImage, "Mission");
  parts.Bind(m_MissionIcon, "Mission/Icon");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Duration, "Duration");
  parts.Bind(m_DurationText, "Duration/Text");
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Operation("OnMissionButtonClick", [this] { OnMissionButtonClick(); });
}

void MissionElement::Awake() { BindParts("prefab/MissionElement"); }

// A null record leaves the row undrawn, and FixedUpdate then skips it until a later call brings a
// record.
void MissionElement::Initialize(std::shared_ptr<const DataMission> dataMission) {
  m_Mission = std::move(dataMission);
  if (!m_Mission) return;
  const DataMission& mission = *m_Mission;
  Object()->SetName(Language::Format("Mission:{0}", mission.m_BaseId));
  if (const auto base = Base::m_Mission.Find(mission.m_BaseId)) {
    ui::SetImage(m_MissionIcon.Get(), base->GetIcon());
    const Color32 c = base->GetTypeColor();
    // The type colour comes in bytes and the image takes fractions, so 255 becomes 1 and 51
    // becomes 0.2.
    if (platform::Image* image = m_MissionImage.Get()) image->color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    const std::string name = Language::Get(Language::Format("BaseMission:{0}", mission.m_BaseId));
    const std::string region = Language::Get(Language::Format("Region.Short:{0}", base->m_Region));
    ui::SetText(m_Name, Language::Format("{0} <color=#0006>({1})</color>", name, region));
  } else {
    // Without a definition there is no icon, type colour or region to read, so the row shows a
    // question mark and a name looked up by id alone.
    ui::SetImage(m_MissionIcon.Get(), assets::Resource(assets::kQuestion));
    ui::SetText(m_Name, Language::Get(Language::Format("BaseMission:{0}", mission.m_BaseId)));
  }
  ShowHero(mission.m_HeroId1, "Hero1");
  ShowHero(mission.m_HeroId2, "Hero2");
  ShowHero(mission.m_HeroId3, "Hero3");
  Refresh();
}

void MissionElement::ShowHero(int64_t id, const std::string& goName) {
  platform::GameObject* slot = Object()->TryFind(goName);
  if (!slot) return;
  const DataHero* hero = nullptr;
  if (id > 0) {
    const auto found = Data::m_Hero.find(id);
    hero = found != Data::m_Hero.end() ? found->second.get() : nullptr;
  }
  // A hero the state no longer holds leaves his place empty, as an unused one.
  const bool shown = id == DataMission::MERCENARY || hero;
  slot->SetActive(shown);
  if (!shown) return;
  // Past the check above, a missing hero can only mean the mercenary, whose picture and level come
  // from Mercenary instead of a state record.
  if (!hero) {
    ui::SetImage(slot->Find<platform::Image>("Icon"), Mercenary::Icon());
    ui::SetImage(slot->Find<platform::Image>("Background"), Mercenary::Background());
    ui::SetText(slot, "Level/Text", std::to_string(Mercenary::Level()));
    return;
  }
  ui::SetImage(slot->Find<platform::Image>("Icon"), hero->GetIcon());
  ui::SetImage(slot->Find<platform::Image>("Background"), Helper::GetHeroBackground(hero->m_BaseId));
  ui::SetText(slot, "Level/Text", std::to_string(hero->m_Level));
}

void MissionElement::FixedUpdate() {
  if (m_Mission) Refresh();
}

// When the state has dropped the mission, the last known record stays, so the result is null only
// if the row holds none.
std::shared_ptr<const DataMission> MissionElement::Current() {
  // Answers replace records: the row follows the one the state holds now for its mission.
  if (m_Mission) {
    const auto found = Data::m_Mission.find(m_Mission->m_Id);
    if (found != Data::m_Mission.end() && found->second) m_Mission = found->second;
  }
  return m_Mission;
}

void MissionElement::Refresh() {
  if (!Current()) return;
  const auto left = m_Mission->m_Timestamp - platform::clock::Now();
  platform::GameObject* duration = m_Duration.Get();
  if (left > std::chrono::seconds(0)) {
    if (duration) duration->SetActive(true);
    ui::SetText(m_DurationText, Helper::GetDuration(left));
    ui::SetText(m_ButtonText, Language::Get("MissionElement.Accelerate"));
    return;
  }
  if (duration) duration->SetActive(false);
  ui::SetText(m_ButtonText, Language::Get("MissionElement.TakeLoot"));
  platform::GameObject* button = m_Button.Get();
  // Refresh comes back here on each fixed step once the time is up; this check keeps the pulse
  // from being added again.
  if (button && !button->GetComponent<EffectPulseImage>()) {
    auto* pulse = button->AddComponent<EffectPulseImage>();
    pulse->m_Duration = 1;
    pulse->SetPulseColor(255, 230, 180, 255);
    pulse->BeginPulse();
  }
}

void MissionElement::OnMissionButtonClick() {
  if (!Current()) return;
  const auto left = m_Mission->m_Timestamp - platform::clock::Now();
  if (left > std::chrono::seconds(0)) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    // Whole seconds are priced, so 90.7 seconds left count as 90. The cap comes before the
    // narrowing to 32 bits, which could not hold a longer time.
    const int32_t tickets = Helper::GetRequiredTickets(static_cast<int32_t>(std::min<int64_t>(seconds, INT32_MAX)));
    ApprovalPanel* approval = ApprovalPanel::Show();
    if (!approval) return;
    approval->SetHeadline(Language::Get("ApprovalPanel.Accelerate.Headline"));
    approval->SetContent(Language::Get("ApprovalPanel.Accelerate.Content"));
    approval->AddItem(kTicket);
    approval->AddCurrency(kTicket, tickets);
    approval->OnApprove.AddListener(this, [this] { ApproveTickets(); });
    return;
  }
  Data::TutorialStepDone(9);
  // The last argument tells whether tickets pay for the rest: false here as the time has run out,
  // true from ApproveTickets.
  RequestFactory::MissionDone(platform::Bind(this, &MissionElement::RequestMissionDone), m_Mission->m_Id, false);
}

void MissionElement::ApproveTickets() {
  if (!m_Mission) return;
  Data::TutorialStepDone(9);
  RequestFactory::MissionDone(platform::Bind(this, &MissionElement::RequestMissionDone), m_Mission->m_Id, true);
}

// A failed request changes nothing here: the row stays and can be pressed again.
void MissionElement::RequestMissionDone(bool result) {
  if (!result) return;
  // The scene's refresh destroys this row; what follows uses nothing of it.
  if (HeroesController* heroes = HeroesController::Instance.Get()) heroes->Refresh();
  MissionDonePanel::Show();
}
