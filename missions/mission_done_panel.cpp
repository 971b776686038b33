/*
 * Shows how a mission went and offers to send the same team again. Start reads
 * Data::m_ResultMission, which must be set by then, and fills the hero rows, the rewards, the
 * enemy note and the battle log. It also keeps m_BaseId and m_TeamIds, from which the repeat is
 * built later. A repeat goes through OnClickRepeat, which may ask for approval, then OnRepeat,
 * which sends the request, and RequestMissionRepeat, which closes the panel on success.
 */
#include "missions/mission_done_panel.h"

#include <cmath>
#include <string>

#include "heroes/heroes_controller.h"
#include "heroes/mercenary.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "shell/approval_panel.h"
#include "shell/color_helper.h"
#include "shell/scrolling_text.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(MissionDonePanel);

namespace {

// An empty path gives null instead of a load attempt. AddHero and AddReward then draw nothing.
std::shared_ptr<const platform::Template> TemplateOf(const platform::Properties& p, std::string_view key) {
  std::string path = p.String(key);
  return path.empty() ? nullptr : platform::LoadTemplate(path);
}

// The fill is a share from 0 to 1; a row without an image at that path is left alone.
void SetFill(const platform::GameObject* row, std::string_view path, float fill) {
  if (auto* image = row->Find<platform::Image>(path)) image->SetFillAmount(fill);
}

platform::Color Colour(std::string_view text) { return ui::ToPlatform(ColorHelper::GetColorFromString(text)); }

}  // namespace

MissionDonePanel* MissionDonePanel::Show() { return Open(); }

// Only gains need a sign added, as to_string already writes the minus: 5 gives "+5", 0 gives "0"
// and -3 gives "-3".
std::string MissionDonePanel::FormatChange(int32_t change) {
  if (change > 0) return "+" + std::to_string(change);
  return std::to_string(change);
}

void MissionDonePanel::Configure(const platform::Properties& p) {
  m_TemplateHero = TemplateOf(p, "templateHero");
  m_TemplateReward = TemplateOf(p, "templateReward");
}

void MissionDonePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_MissionControl, "Panel/MissionControl");
  parts.Bind(m_HeroControl, "Panel/HeroControl");
  parts.Bind(m_RewardControl, "Panel/RewardControl");
  parts.Bind(m_LogControl, "Panel/LogControl");
  parts.Bind(m_Mission, "Panel/MissionControl/Mission");
  parts.Bind(m_Region, "Panel/MissionControl/Region");
  parts.Bind(m_Icon, "Panel/MissionControl/Icon");
  parts.Bind(m_IconIcon, "Panel/MissionControl/Icon/Icon");
  parts.Bind(m_BossInfo, "Panel/MissionControl/BossInfo");
  parts.Bind(m_BossText, "Panel/MissionControl/BossInfo/Text");
  parts.Bind(m_HeroList, "Panel/HeroControl/List");
  parts.Bind(m_RewardList, "Panel/RewardControl/List");
  parts.Bind(m_Lost, "Panel/RewardControl/Lost");
  parts.Bind(m_Log, "Panel/LogControl/Scrollable/Rect/Text");
  parts.Bind(m_Repeat, "Panel/ButtonRepeat");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("OnClickRepeat", [this] { OnClickRepeat(); });
}

void MissionDonePanel::Awake() {
  PreparePanel(this, true);
  if (platform::GameObject* panel = m_Panel.Get()) {
    ui::SetText(panel, "Headline/Text", Language::Get("MissionDonePanel.Headline"));
    ui::SetText(panel, "HeadlineHero/Text", Language::Get("MissionDonePanel.Hero.Headline"));
    ui::SetText(panel, "HeadlineReward/Text", Language::Get("MissionDonePanel.Reward.Headline"));
    ui::SetText(panel, "HeadlineLog/Text", Language::Get("MissionDonePanel.Log.Headline"));
    ui::SetText(panel, "ButtonContinue/Text", Language::Get("MissionDonePanel.Continue"));
    ui::SetText(panel, "ButtonRepeat/Text", Language::Get("MissionDonePanel.Repeat"));
    ui::SetText(panel, "RewardControl/Lost", Language::Get("MissionDonePanel.Reward.Lost"));
  }
}

void MissionDonePanel::Start() {
  StartPanel();
  const DataResultMission& result = *Data::m_ResultMission;
  // Copied, so that a repeat does not depend on the result record still being the same one.
  m_BaseId = result.m_BaseId;
  // May be null for an unknown id. The region and icon then stay as the layout has them, and the
  // repeat button is disabled.
  const std::shared_ptr<const BaseMission> mission = Base::m_Mission.Find(m_BaseId);
  ui::SetText(m_Mission, Language::Get(Language::Format("BaseMission:{0}", m_BaseId)));
  if (mission) {
    ui::SetText(m_Region, Language::Get(Language::Format("Region:{0}", mission->m_Region)));
    const Color32 c = mission->GetTypeColor();
    // Tints the outer icon with the colour of the mission type, while the picture goes on the
    // inner one. The channels are scaled from 0-255 to 0-1, so 51 becomes 0.2.
    if (platform::Image* icon = m_Icon.Get()) icon->color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    ui::SetImage(m_IconIcon.Get(), mission->GetIcon());
  }

  Helper::DestroyChilds(m_HeroList.Get());
  m_TeamIds.clear();
  bool repeat = true;
  for (const auto& entry : result.m_Hero) {
    if (!entry) continue;
    m_TeamIds.push_back(entry->m_Id);
    // AddHero has to stand first: with repeat on the left, && would skip the call after the first
    // false, and the remaining heroes would get no row.
    repeat = AddHero(*entry) && repeat;
  }
  // A repeat needs a known mission, one that is available now, and a team in which no member's
  // AddHero returned false.
  if (platform::Button* button = m_Repeat.Get())
    button->interactable = mission && Helper::IsMissionAvailable(*mission) && repeat;

  Helper::DestroyChilds(m_RewardList.Get());
  if (platform::GameObject* lost = m_Lost.Get()) lost->SetActive(!result.m_Victory);
  if (result.m_Victory) {
    for (const auto& reward : result.m_Reward) {
      if (reward) AddReward(reward->m_BaseId, reward->m_Amount);
    }
  }
  DrawEnemy();
  ui::SetScrollingText(m_Log, Helper::BattleLogFormatter(result.m_Log));
}

// Draws one team member. The result tells whether this member still allows a repeat, not whether a
// row was drawn: it is true for a hero, and for the mercenary only while the hire runs.
bool MissionDonePanel::AddHero(const DataResultMissionHero& entry) {
  // Ids of 0 and below stand for the mercenary, who is drawn from the Mercenary functions and not
  // from a hero record.
  const bool mercenary = entry.m_Id <= 0;
  const DataHero* hero = nullptr;
  if (!mercenary) {
    const auto found = Data::m_Hero.find(entry.m_Id);
    hero = found != Data::m_Hero.end() ? found->second.get() : nullptr;
  }
  const bool hireRuns = !mercenary || Data::m_MercTimestamp > platform::clock::Now();
  // A hero the answer has already removed (dismissed meanwhile) has nothing left to draw.
  if ((!mercenary && !hero) || !m_TemplateHero || !m_HeroList) return hireRuns;
  platform::GameObject* row = platform::Instantiate(*m_TemplateHero, m_HeroList.Get());
  ui::SetText(row, "LifeChange", FormatChange(entry.m_LifeDiff));
  if (mercenary) {
    // The mercenary's bar starts from the full life and applies the mission's change: with a life
    // of 200 and a change of -50 it shows 150 / 200 and a fill of 0.75. The test for life above 0
    // prevents a division by zero.
    const int32_t life = Mercenary::Life();
    ui::SetImage(row->Find<platform::Image>("Icon"), Mercenary::Icon());
    ui::SetImage(row->Find<platform::Image>("Background"), Mercenary::Background());
    ui::SetText(row, "Name", Mercenary::Name());
    ui::SetText(row, "Level/Text", std::to_string(Mercenary::Level()));
    SetFill(row, "LifeBar/Fill", life > 0 ? static_cast<float>(life + entry.m_LifeDiff) / static_cast<float>(life) : 0.0f);
    ui::SetText(row, "LifeBar/Progress", Language::Format("{0} / {1}", life + entry.m_LifeDiff, life));
    SetFill(row, "ExpBar/Fill", 0);
    ui::SetText(row, "ExpBar/Progress", "-");
    // The mercenary shows no experience or level gain. The image and the text of LevelGain are
    // separate components, so each is switched off by itself.
    if (auto* text = row->Find<platform::Text>("ExpChange")) text->SetEnabled(false);
    if (auto* gain = row->Find<platform::Image>("LevelGain")) gain->SetEnabled(false);
    if (auto* text = row->Find<platform::Text>("LevelGain/Text")) text->SetEnabled(false);
    return hireRuns;
  }
  const std::shared_ptr<const BaseHero> kind = Base::m_Hero.Find(hero->m_BaseId);
  ui::SetImage(row->Find<platform::Image>("Icon"), hero->GetIcon());
  ui::SetImage(row->Find<platform::Image>("Background"), Helper::GetQualityBackground(kind ? kind->m_Quality : 0));
  ui::SetText(row, "Name", hero->m_Name);
  ui::SetText(row, "Level/Text", std::to_string(hero->m_Level));
  // Life, level and experience come from the hero's record as it is now; the entry supplies only
  // the changes.
  const int32_t life = hero->GetLife();
  SetFill(row, "LifeBar/Fill", hero->m_LifeMax > 0 ? static_cast<float>(life) / static_cast<float>(hero->m_LifeMax) : 0.0f);
  ui::SetText(row, "LifeBar/Progress", Language::Format("{0} / {1}", life, hero->m_LifeMax));
  // The bar shows progress within the current level, and stays empty if the needed amount is 0. 50
  // of 200 gives a fill of 0.25 and "25%"; rounding down keeps 100% from showing before the amount
  // is reached.
  const int32_t needed = Helper::GetHeroExp(hero->m_Level);
  const float share = needed > 0 ? static_cast<float>(hero->m_Exp) / static_cast<float>(needed) : 0.0f;
  SetFill(row, "ExpBar/Fill", share);
  ui::SetText(row, "ExpBar/Progress", Language::Format("{0}%", static_cast<int64_t>(std::floor(share * 100.0f))));
  ui::SetText(row, "ExpChange", FormatChange(entry.m_GainExp));
  ui::SetText(row, "LevelGain/Text", Language::Get("MissionDonePanel.Levelup"));
  if (platform::GameObject* gain = row->TryFind("LevelGain")) gain->SetActive(entry.m_GainLevel != 0);
  return true;
}

void MissionDonePanel::AddReward(int32_t baseId, int32_t amount) {
  if (!m_TemplateReward || !m_RewardList) return;
  platform::GameObject* tile = platform::Instantiate(*m_TemplateReward, m_RewardList.Get());
  ui::SetImage(tile->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
  if (auto* background = tile->Find<platform::Image>("Background")) {
    // White leaves the background picture in its own colours, whatever tint the template had.
    background->color = {1, 1, 1, 1};
    ui::SetImage(background, Helper::GetItemBackground(baseId));
  }
  ui::SetText(tile, "Amount", std::to_string(amount));
  // The tile is for display only here, so its button is made to ignore taps.
  if (auto* button = tile->GetComponent<platform::Button>()) button->interactable = false;
}

// An enemy id of 0 means the mission turned up none, and the note is hidden.
void MissionDonePanel::DrawEnemy() {
  const int32_t enemyId = Data::m_ResultMission->m_EnemyId;
  platform::Image* info = m_BossInfo.Get();
  if (info) info->Object()->SetActive(enemyId != 0);
  if (enemyId == 0) return;
  bool event = false;
  // The enemy counts as an event one only if it is still in Data::m_Enemy and its mission has type
  // 4. In every other case the boss wording and colours are used.
  if (const auto found = Data::m_Enemy.find(enemyId); found != Data::m_Enemy.end() && found->second) {
    const auto mission = Base::m_Mission.Find(found->second->m_BaseId);
    event = mission && mission->m_Type == 4;
  }
  ui::SetText(m_BossText, Language::Get(event ? "MissionDonePanel.Mission.EventInfo" : "MissionDonePanel.Mission.BossInfo"));
  if (platform::Text* text = m_BossText.Get()) text->color = Colour(event ? "#DC4187" : "#334C8E");
  if (info) info->color = Colour(event ? "#DC0064" : "#5870B1");
}

// Type 3 costs a crystal, so a repeat asks again just as the first start did; other missions are
// sent straight away.
void MissionDonePanel::OnClickRepeat() {
  const auto mission = Base::m_Mission.Find(m_BaseId);
  if (!mission || mission->m_Type != 3) {
    OnRepeat();
    return;
  }
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  const int32_t crystal = Helper::GetCrystalByRegion(mission->m_Region);
  approval->SetHeadline(Language::Get("ApprovalPanel.Dungeon.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.Dungeon.Content"));
  approval->AddItem(crystal);
  approval->AddCurrency(crystal, 1);
  approval->OnApprove.AddListener(this, [this] { OnRepeat(); });
}

void MissionDonePanel::OnRepeat() {
  int64_t ids[3] = {0, 0, 0};
  // Checked again at sending, because the hire may have ended while the panel was open. The
  // mercenary's place is then sent as 0 and the others keep theirs: 12, mercenary, 30 becomes 12,
  // 0, 30.
  const bool hireEnded = Data::m_MercTimestamp < platform::clock::Now();
  for (size_t i = 0; i < m_TeamIds.size() && i < 3; ++i) {
    const int64_t id = m_TeamIds[i];
    ids[i] = id == DataMission::MERCENARY && hireEnded ? 0 : id;
  }
  RequestFactory::MissionStart(platform::Bind(this, &MissionDonePanel::RequestMissionRepeat), m_BaseId, ids[0], ids[1],
                               ids[2]);
}

// After a failed request the panel stays open with its team, so the button can be pressed again.
void MissionDonePanel::RequestMissionRepeat(bool result) {
  if (!result) return;
  if (HeroesController* heroes = HeroesController::Instance.Get()) heroes->Refresh();
  ClosePanel();
}
