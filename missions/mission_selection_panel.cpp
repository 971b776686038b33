/*
 * Draws the region map and its markers from the definitions and the player state. Start hides the
 * panel and asks the server; a good answer makes it visible and Refresh draws the default region,
 * while a failed one closes it. SetRegion is the one place that builds markers: it clears the old
 * ones, picks the region's definitions, and hands each marker its definition and, where the type
 * calls for one, its enemy. A marker then runs its own countdown, and its button passes the
 * definition's id to the hero selection.
 */
#include "missions/mission_selection_panel.h"

#include <algorithm>
#include <chrono>

#include "heroes/mercenary.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "missions/hero_selection_panel.h"
#include "shell/sound.h"
#include "shell/tutorial_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(MissionSelectionElement);
VARNHOLD_COMPONENT(MissionSelectionPanel);

namespace {

platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// The two event labels that feature a mission type: for all regions, then for one region.
const char* const kEventLabels[][2] = {{"Mission.All.Normal", "Mission.Region{0}.Normal"},
                                       {"Mission.All.Boss", "Mission.Region{0}.Boss"},
                                       {"Mission.All.Dungeon", "Mission.Region{0}.Dungeon"},
                                       {"Mission.All.Event", "Mission.Region{0}.Event"}};

// Types 2 and 4 are the boss and event rows of the table above, which is indexed by type minus
// one; the map shows them only while a matching enemy is there.
bool NeedsEnemy(int32_t type) { return type == 2 || type == 4; }

}  // namespace

// ---- marker ----

void MissionSelectionElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Image, "");
  parts.Bind(m_Button, "");
  parts.Bind(m_Icon, "Icon");
  parts.Bind(m_Background, "Background");
  parts.Bind(m_Text, "Text");
  parts.Bind(m_MissionBorder, "MissionBorder");
  parts.Bind(m_MissionBorderText, "MissionBorder/Text");
  parts.Bind(m_Mission, "Mission");
  parts.Operation("ButtonOnClick", [this] { ButtonOnClick(); });
}

void MissionSelectionElement::Awake() {
  BindParts("prefab/MissionSelectionElement");
  ui::SetText(m_MissionBorderText, Language::Get("MissionSelectionElement.Mission"));
}

void MissionSelectionElement::Initialize(std::shared_ptr<const BaseMission> baseMission,
                                         std::shared_ptr<const DataEnemy> enemy) {
  m_BaseMission = std::move(baseMission);
  m_Enemy = std::move(enemy);
  if (!m_BaseMission) return;
  const BaseMission& mission = *m_BaseMission;
  // The map's coordinates name where the marker's centre stands in the region picture.
  platform::GameObject* go = Object();
  const platform::Rect own = go->LocalRect();
  // Half the marker's own size is taken off, so map point (300, 200) puts an 80 by 100 marker at
  // (260, 150).
  go->SetRect({static_cast<float>(mission.m_MapX) - own.w / 2, static_cast<float>(mission.m_MapY) - own.h / 2, own.w, own.h});
  ui::SetImage(m_Icon.Get(), mission.GetIcon());
  if (platform::Image* shade = m_Background.Get())
    shade->color = Data::m_Level < mission.m_Level ? Rgba(255, 0, 0, 160) : Rgba(0, 0, 0, 160);
  if (m_Enemy) RefreshCountdown();
  else ui::SetText(m_Text, Language::Get("All.Level", mission.m_Level));
  if (platform::Image* image = m_Image.Get()) {
    const Color32 c = mission.GetTypeColor();
    image->color = Rgba(c.r, c.g, c.b, c.a);
  }
  // A running mission of this definition shows the border with its caption and locks the button.
  // This is read only here, so a change shows once the region is drawn again.
  const bool running = GetMission(mission.m_Id) != nullptr;
  if (platform::Button* button = m_Button.Get()) button->interactable = !running;
  if (platform::Image* border = m_MissionBorder.Get()) border->SetEnabled(running);
  if (platform::Text* text = m_MissionBorderText.Get()) text->SetEnabled(running);
  // Id 0 removes the slot, so a marker on the map carries no team pictures.
  ShowHero(0, "Hero1");
  ShowHero(0, "Hero2");
  ShowHero(0, "Hero3");
}

// The state keys its missions by their own id, not by the definition's, hence the walk; null means
// none is running.
std::shared_ptr<DataMission> MissionSelectionElement::GetMission(int32_t baseMissionId) {
  for (const auto& [id, mission] : Data::m_Mission) {
    if (mission && mission->m_BaseId == baseMissionId) return mission;
  }
  return nullptr;
}

// Zero and negative ids other than the mercenary's destroy the slot for good. A positive id the
// state does not hold still switches the images on but leaves the icon's picture as it was.
void MissionSelectionElement::ShowHero(int64_t heroId, const std::string& goName) {
  platform::GameObject* mission = m_Mission.Get();
  platform::GameObject* slot = mission ? mission->TryFind(goName) : nullptr;
  if (!slot) return;
  if (heroId == 0 || (heroId < 0 && heroId != DataMission::MERCENARY)) {
    platform::Destroy(slot);
    return;
  }
  auto* image = slot->GetComponent<platform::Image>();
  auto* icon = slot->Find<platform::Image>("Icon");
  if (image) image->SetEnabled(true);
  if (!icon) return;
  icon->SetEnabled(true);
  if (heroId == DataMission::MERCENARY) {
    ui::SetImage(icon, Mercenary::Icon());
  } else if (const auto found = Data::m_Hero.find(heroId); found != Data::m_Hero.end() && found->second) {
    ui::SetImage(icon, found->second->GetIcon());
  }
}

void MissionSelectionElement::Update() {
  if (m_Enemy) RefreshCountdown();
}

void MissionSelectionElement::RefreshCountdown() {
  // An enemy that has left while the region stays drawn reads zero until the region is redrawn.
  const int64_t left = std::max<int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(m_Enemy->m_Timestamp - platform::clock::Now()).count());
  // With 3725 seconds left this reads 01:02:05.
  ui::SetText(m_Text, Language::Format("{0:00}:{1:00}:{2:00}", left / 3600 % 24, left / 60 % 60, left % 60));
}

void MissionSelectionElement::ButtonOnClick() {
  if (m_BaseMission) HeroSelectionPanel::Show(m_BaseMission->m_Id);
}

// ---- map ----

MissionSelectionPanel* MissionSelectionPanel::Show() { return Open(); }

void MissionSelectionPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Map, "Panel/MapPanel/Map");
  parts.Bind(m_MapImage, "Panel/MapPanel/Map");
  parts.Bind(m_Name, "Panel/MapPanel/Name");
  parts.Bind(m_NavL, "Panel/MapPanel/NavL");
  parts.Bind(m_NavR, "Panel/MapPanel/NavR");
  parts.Operation("ButtonRegionNavOnClick", [this](int32_t i) { ButtonRegionNavOnClick(i); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void MissionSelectionPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("MissionSelectionPanel.Headline"));
  m_TemplateMissionSelectionElement = platform::LoadTemplate("prefab/MissionSelectionElement");
  m_Visible = false;
}

// Awake has set m_Visible to false, so this first Refresh only hides the panel; the region is
// drawn when the answer arrives.
void MissionSelectionPanel::Start() {
  Refresh();
  RequestFactory::Mission(platform::Bind(this, &MissionSelectionPanel::RequestMission));
}

void MissionSelectionPanel::ClosePanel() {
  SoundHelper::Play(Sound::MissionsCloseMap);
  DefaultPanel::ClosePanel();
}

void MissionSelectionPanel::RequestMission(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  // Must be set before Refresh, which draws no region without it.
  m_Visible = true;
  SoundHelper::Play(Sound::MissionsShowMap);
  Refresh();
  if (TutorialPanel* tutorial = TutorialPanel::Instance.Get()) tutorial->Refresh();
}

void MissionSelectionPanel::Refresh() {
  SetVisible(m_Visible);
  // Each refresh goes back to the default region, whichever one the player had moved to.
  if (m_Visible) SetRegion(Config::m_RegionDefault);
}

void MissionSelectionPanel::SetRegion(int32_t region) {
  m_Region = region;
  ui::SetText(m_Name, Language::Get(Language::Format("Region:{0}", region)));
  ui::SetImage(m_MapImage.Get(), assets::Resource(Language::Format("region/region{0}", region)));
  // With the last region at 6, region 1 locks the left button and region 6 the right.
  if (platform::Button* nav = m_NavL.Get()) nav->interactable = region > 1;
  if (platform::Button* nav = m_NavR.Get()) nav->interactable = region < m_LastRegion;
  platform::GameObject* map = m_Map.Get();
  Helper::DestroyChilds(map);
  // Without the map or the template, the name and buttons have already changed, but no marker is
  // made.
  if (!map || !m_TemplateMissionSelectionElement) return;
  const auto now = platform::clock::Now();
  for (const auto& [id, mission] : Base::m_Mission) {
    if (!mission || mission->m_Region != region) continue;
    std::shared_ptr<DataEnemy> enemy;
    if (NeedsEnemy(mission->m_Type)) {
      enemy = GetEnemy(mission->m_Id);
      // An enemy whose time has passed counts as absent. Other types keep a null enemy, which
      // makes the marker show its level instead of a countdown.
      if (!enemy || enemy->m_Timestamp < now) continue;
    }
    platform::GameObject* copy = platform::Instantiate(*m_TemplateMissionSelectionElement, map);
    copy->SetName(Language::Format("Mission:{0}", mission->m_Id));
    if (auto* marker = copy->GetComponent<MissionSelectionElement>()) marker->Initialize(mission, enemy);
    if (IsMissionEvent(*mission)) platform::Instantiate("prefab/EventLabel", copy);
  }
}

// The first enemy met for the definition is returned, even when its time is over; SetRegion checks
// that itself.
std::shared_ptr<DataEnemy> MissionSelectionPanel::GetEnemy(int32_t missionId) {
  for (const auto& [id, enemy] : Data::m_Enemy) {
    if (enemy && enemy->m_BaseId == missionId) return enemy;
  }
  return nullptr;
}

bool MissionSelectionPanel::IsMissionEvent(const BaseMission& baseMission) {
  // The bounds guard the table index: type 3 reads row 2, which in region 4 asks for
  // Mission.All.Dungeon and, if that is off, Mission.Region4.Dungeon.
  if (baseMission.m_Type < 1 || baseMission.m_Type > 4) return false;
  const auto& labels = kEventLabels[baseMission.m_Type - 1];
  return Helper::IsEventLabelActive(labels[0]) ||
         Helper::IsEventLabelActive(Language::Format(labels[1], baseMission.m_Region));
}

// The argument is a step, not a region. From region 6 a step of 1 gives 7, which is turned down
// before the sound plays.
void MissionSelectionPanel::ButtonRegionNavOnClick(int32_t i) {
  const int32_t target = m_Region + i;
  if (target < 1 || target > m_LastRegion) return;
  SoundHelper::Play(Sound::MissionsChangeMap);
  SetRegion(target);
}
