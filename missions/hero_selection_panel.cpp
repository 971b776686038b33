/*
 * Lets the player pick a team for one mission and sends it off. Show stores the mission id, Start
 * turns it into the mission record, the drawn details and one row per candidate, and Refresh then
 * recounts the ticked rows each update to set the status line, the duration and the start button.
 * Pressing start copies the ticked ids into m_HeroId1 to m_HeroId3, which the request reads either
 * at once or after the dungeon approval. The rows hold the selection, so m_Heroes must match what
 * is in the list. Only a successful answer closes the panel.
 */
#include "missions/hero_selection_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "heroes/hero_selection_element.h"
#include "heroes/heroes_controller.h"
#include "items/loot_panel.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "missions/mission_done_panel.h"
#include "missions/mission_selection_panel.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroSelectionPanel);

namespace {

constexpr size_t kMountBuff = 4;  // personal buff 5, the hired mount

platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// Switches just the component and leaves its object active, so a group such as the crystal has to
// be switched part by part. A null part is skipped.
void SetActive(platform::Component* part, bool active) {
  if (part) part->SetEnabled(active);
}

}  // namespace

// The id is stored after Open has returned, so nothing that runs inside Open can use it; Start is
// the first to read it. The result is null when no panel could be opened.
HeroSelectionPanel* HeroSelectionPanel::Show(int32_t missionId) {
  HeroSelectionPanel* panel = Open();
  if (panel) panel->m_MissionId = missionId;
  return panel;
}

// The paths have to match the object names in the panel's layout, and the operation names are
// plain strings too, so the compiler catches no mismatch in either.
void HeroSelectionPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineHero, "Panel/HeadlineHero/Text");
  parts.Bind(m_MissionInfoControl, "Panel/MissionInfoControl");
  parts.Bind(m_Icon, "Panel/MissionInfoControl/Icon");
  parts.Bind(m_Name, "Panel/MissionInfoControl/Name");
  parts.Bind(m_Type, "Panel/MissionInfoControl/Type");
  parts.Bind(m_Climax, "Panel/MissionInfoControl/Climax");
  parts.Bind(m_Duration, "Panel/MissionInfoControl/Duration");
  parts.Bind(m_RewardBackground, "Panel/MissionInfoControl/Reward/Background");
  parts.Bind(m_RewardIcon, "Panel/MissionInfoControl/Reward/Icon");
  parts.Bind(m_RewardAmount, "Panel/MissionInfoControl/Reward/Amount");
  parts.Bind(m_Wave1, "Panel/MissionInfoControl/Wave1");
  parts.Bind(m_Wave2, "Panel/MissionInfoControl/Wave2");
  parts.Bind(m_Wave3, "Panel/MissionInfoControl/Wave3");
  parts.Bind(m_HeroSelectionControl, "Panel/HeroSelectionControl");
  parts.Bind(m_HeroSelectionStatus, "Panel/HeroSelectionControl/SelectionStatus");
  parts.Bind(m_List, "Panel/HeroSelectionControl/List");
  parts.Bind(m_Start, "Panel/HeroSelectionControl/Button");
  parts.Bind(m_StartText, "Panel/HeroSelectionControl/Button/Text");
  parts.Bind(m_Crystal, "Panel/HeroSelectionControl/DungeonCrystal");
  parts.Bind(m_CrystalBackground, "Panel/HeroSelectionControl/DungeonCrystal/Background");
  parts.Bind(m_CrystalIcon, "Panel/HeroSelectionControl/DungeonCrystal/Icon");
  parts.Bind(m_CrystalAmount, "Panel/HeroSelectionControl/DungeonCrystal/Amount");
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
  parts.Operation("OnLootClick", [this] { OnLootClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void HeroSelectionPanel::Awake() {
  PreparePanel(this, true);
  // Loaded once and shared by all rows; without it AddRow returns null and the list stays empty.
  m_TemplateHero = platform::LoadTemplate("prefab/HeroSelectionElement");
  ui::SetText(m_Headline, Language::Get("HeroSelectionPanel.Headline"));
  ui::SetText(m_HeadlineHero, Language::Get("HeroSelectionPanel.HeroSelectionControl.Headline"));
  if (platform::GameObject* info = m_MissionInfoControl.Get()) {
    ui::SetText(info, "TypeLabel", Language::Get("HeroSelectionPanel.Type"));
    ui::SetText(info, "ClimaxLabel", Language::Get("HeroSelectionPanel.Climax"));
    ui::SetText(info, "WavesLabel", Language::Get("HeroSelectionPanel.Waves"));
    ui::SetText(info, "DurationLabel", Language::Get("HeroSelectionPanel.Duration"));
    ui::SetText(info, "RewardLabel", Language::Get("HeroSelectionPanel.Reward"));
    ui::SetText(info, "RewardAdd/Text", Language::Get("HeroSelectionPanel.RewardAdd"));
    ui::SetText(info, "Loot/Text", Language::Get("LootPanel.Headline"));  // what the loot button opens
  }
  ui::SetText(m_StartText, Language::Get("HeroSelectionPanel.Start"));
}

void HeroSelectionPanel::Start() {
  StartPanel();
  // Null for an id the definitions don't have. The record is looked up once here, and the other
  // methods test it before use.
  m_BaseMission = Base::m_Mission.Find(m_MissionId);
  DrawMission();
  // The list and m_Heroes are emptied together, because Refresh and OnButtonClick go by m_Heroes
  // and not by the list's children.
  Helper::DestroyChilds(m_List.Get());
  m_Heroes.clear();
  int32_t counter = 1;
  // Busy heroes get a row as well, with the flag handed on to it. The counter moves only when a
  // row was made, so the names run Hero:1, Hero:2 and so on without gaps.
  for (const auto& [id, hero] : Data::m_Hero) {
    if (!hero) continue;
    if (HeroSelectionElement* row = AddRow(id, Helper::IsHeroBusy(id)))
      row->Object()->SetName(Language::Format("Hero:{0}", counter++));
  }
  // The mercenary has no entry in Data::m_Hero, so its row carries the MERCENARY constant in place
  // of a hero id.
  if (Helper::IsMercActive()) {
    if (HeroSelectionElement* row = AddRow(DataMission::MERCENARY, Helper::IsMercBusy()))
      row->Object()->SetName("Mercenary");
  }
  Data::TutorialStepDone(7);
  ShowTutorial();
  Refresh();
}

// Returns null if the template, the list or the new row is missing, and only a row that exists is
// recorded in m_Heroes. Callers must test the result before naming it.
HeroSelectionElement* HeroSelectionPanel::AddRow(int64_t id, bool busy) {
  if (!m_TemplateHero || !m_List) return nullptr;
  HeroSelectionElement* row = HeroSelectionElement::Place(*m_TemplateHero, m_List.Get(), id, busy);
  if (row) m_Heroes.emplace_back(row);
  return row;
}

// Draws what stays the same while the panel is open. The duration is left to Refresh, since it
// changes with the chosen team.
void HeroSelectionPanel::DrawMission() {
  // Markers open missions of the definitions; an unknown id leaves the dialog unable to start.
  if (!m_BaseMission) return;
  const BaseMission& mission = *m_BaseMission;
  ui::SetImage(m_Icon.Get(), mission.GetImage());
  ui::SetText(m_Name, Language::Get(Language::Format("BaseMission:{0}", m_MissionId)));
  ui::SetText(m_Climax, Language::Get(Language::Format("ClimaxType:{0}", mission.m_Climax)));
  ui::SetText(m_Type, Language::Get(Language::Format("MissionType:{0}", mission.m_Type)));
  ui::SetImage(m_RewardBackground.Get(), Helper::GetItemBackground(mission.m_RewardId));
  ui::SetImage(m_RewardIcon.Get(), Helper::GetItemIcon(mission.m_RewardId));
  ui::SetText(m_RewardAmount, Language::Format("{0}", mission.m_RewardAmount));
  // A required item of 0 means the mission needs none, and then all four crystal parts are
  // switched off.
  const bool required = mission.m_ReqItem != 0;
  SetActive(m_Crystal.Get(), required);
  SetActive(m_CrystalBackground.Get(), required);
  SetActive(m_CrystalIcon.Get(), required);
  SetActive(m_CrystalAmount.Get(), required);
  if (required) {
    ui::SetImage(m_CrystalBackground.Get(), Helper::GetItemBackground(mission.m_ReqItem));
    ui::SetImage(m_CrystalIcon.Get(), Helper::GetItemIcon(mission.m_ReqItem));
    ui::SetText(m_CrystalAmount, Language::Format("{0}", Helper::GetItemAmount(mission.m_ReqItem)));
  }
  const std::pair<int32_t, platform::Image*> waves[] = {
      {mission.m_Wave1, m_Wave1.Get()}, {mission.m_Wave2, m_Wave2.Get()}, {mission.m_Wave3, m_Wave3.Get()}};
  // A wave of 0 leaves its picture as it is; a wave of 2 loads "misc/attack2".
  for (const auto& [wave, picture] : waves) {
    if (wave != 0) ui::SetImage(picture, assets::Resource(Language::Format("misc/attack{0}", wave)));
  }
}

// Polling also catches changes made outside the rows, such as a mount buff running out while the
// panel is open.
void HeroSelectionPanel::Update() { Refresh(); }

// Works out the team's duration as a percentage of the mission's own, starting from 100. If the
// mount gives -25 and one chosen hero has a bonus of 10, d is 65, and a mission duration of 3600
// is shown as 2340.
void HeroSelectionPanel::Refresh() {
  float d = 100;
  // The buff counts until its timestamp has passed. Its value is added, so it has to be negative
  // to shorten the mission.
  if (Data::m_BuffTimestamp[kMountBuff] >= platform::clock::Now())
    d = 100.0f + static_cast<float>(Helper::GetMissionDuration(Data::m_BuffValue[kMountBuff]));
  int32_t n = 0;
  for (const auto& ref : m_Heroes) {
    const HeroSelectionElement* row = ref.Get();
    if (!row || !row->IsSelected()) continue;
    // Counted before the id test, so a row with an id below 1 fills a place in the team although
    // it brings no duration bonus.
    ++n;
    if (row->GetHeroId() < 1) continue;
    const auto found = Data::m_Hero.find(row->GetHeroId());
    if (found != Data::m_Hero.end() && found->second && found->second->m_BonusDuration > 0)
      d -= static_cast<float>(found->second->m_BonusDuration);
  }
  // Bonuses and a mount together may pass the whole duration: a mission takes no less than none.
  d = std::max(d, 0.0f);
  // An unknown mission counts as level 0, so the level test alone would not stop it; the null test
  // on the start button does.
  const int32_t missionLevel = m_BaseMission ? m_BaseMission->m_Level : 0;
  bool startable = false;
  // Red is the default and stays for a level too low or a wrong team size. With a team size of 3,
  // a count of 0 or 4 stays red, and 1 to 3 turn it dark and allow the start.
  platform::Color colour = Rgba(191, 0, 0, 255);
  if (Data::m_Level < missionLevel) {
    ui::SetText(m_HeroSelectionStatus, Language::Get("HeroSelectionPanel.LevelReq", missionLevel));
  } else {
    ui::SetText(m_HeroSelectionStatus, Language::Get("HeroSelectionPanel.SelectedHeroes", n, kTeamSize));
    startable = n >= 1 && n <= kTeamSize;
    if (startable) colour = Rgba(0, 0, 0, 190);
  }
  if (platform::Text* status = m_HeroSelectionStatus.Get()) status->color = colour;
  if (platform::Button* start = m_Start.Get()) start->interactable = startable && m_BaseMission != nullptr;
  const float duration = static_cast<float>(m_BaseMission ? m_BaseMission->m_Duration : 0);
  ui::SetText(m_Duration, Helper::GetDuration(static_cast<int32_t>(std::floor(d * duration * 0.01f))));
}

void HeroSelectionPanel::OnButtonClick() {
  Server::Log("HeroSelectionPanel.OnButtonClick()");
  if (!m_BaseMission) return;
  // Unused places stay 0: choosing heroes 12 and 30 gives 12, 30, 0. The bound on taken keeps a
  // fourth ticked row from writing past the array. A larger kTeamSize would also need more
  // m_HeroId members and request arguments.
  int64_t ids[kTeamSize] = {0, 0, 0};
  size_t taken = 0;
  for (const auto& ref : m_Heroes) {
    const HeroSelectionElement* row = ref.Get();
    if (row && row->IsSelected() && taken < kTeamSize) ids[taken++] = row->GetHeroId();
  }
  // Kept in members because a dungeon start is sent later, from the approval, and must use the
  // team as it was when the button was pressed.
  m_HeroId1 = ids[0];
  m_HeroId2 = ids[1];
  m_HeroId3 = ids[2];
  // Type 3 is the dungeon, which costs a crystal and so asks first. The other types start at once,
  // and only they complete tutorial step 8 here.
  if (m_BaseMission->m_Type != 3) {
    Data::TutorialStepDone(8);
    RequestFactory::MissionStart(platform::Bind(this, &HeroSelectionPanel::RequestMissionStart), m_MissionId, m_HeroId1,
                                 m_HeroId2, m_HeroId3);
    return;
  }
  ApprovalPanel* approval = ApprovalPanel::Show();
  // Without the approval panel nothing is sent, so no crystal is asked for unannounced.
  if (!approval) return;
  const int32_t crystal = Helper::GetCrystalByRegion(m_BaseMission->m_Region);
  approval->SetHeadline(Language::Get("ApprovalPanel.Dungeon.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.Dungeon.Content"));
  approval->AddItem(crystal);
  approval->AddCurrency(crystal, 1);
  approval->OnApprove.AddListener(this, [this] { OnButtonClickDungeon(); });
}

// Runs on approval and sends the ids OnButtonClick stored, without reading the rows again.
void HeroSelectionPanel::OnButtonClickDungeon() {
  RequestFactory::MissionStart(platform::Bind(this, &HeroSelectionPanel::RequestMissionStart), m_MissionId, m_HeroId1,
                               m_HeroId2, m_HeroId3);
}

void HeroSelectionPanel::OnLootClick() { LootPanel::Show(m_MissionId); }

// A failed start leaves the panel and its selection in place, so the player can change the team or
// try again.
void HeroSelectionPanel::RequestMissionStart(bool result) {
  if (!result) return;
  if (HeroesController* heroes = HeroesController::Instance.Get()) heroes->Refresh();
  // Remembers the region of the last started mission. The comparison avoids saving the settings
  // when the region is unchanged.
  if (m_BaseMission && m_BaseMission->m_Region != Config::m_RegionDefault) {
    Config::m_RegionDefault = m_BaseMission->m_Region;
    Config::Save();
  }
  // The map and the result panel may be open or not, so each is closed only if it has an instance.
  // This panel goes last, after its members have been read.
  if (MissionSelectionPanel* map = MissionSelectionPanel::Instance.Get()) map->ClosePanel();
  if (MissionDonePanel* done = MissionDonePanel::Instance.Get()) done->ClosePanel();
  ClosePanel();
}
