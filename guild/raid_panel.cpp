/*
 * Shows the running guild raid in two layers that both read Data::m_Raid: a status block for the
 * boss, and the panel around it with the damage ranking. The panel asks the server for the guild's
 * raid when it starts, then either draws itself from the answer or closes. Drawing goes top down:
 * RaidPanel::Refresh calls RaidControl::Refresh, which has RaidStatusParts draw the boss, while
 * the countdown runs by itself in RaidControl::Update. A base id of 0 stands for no raid, and the
 * status block then leaves its widgets as they are.
 */
#include "guild/raid_panel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "guild/guild_controller.h"
#include "guild/guild_raid_plan_panel.h"
#include "guild/raid_hero_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/base_image.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(RaidControl);
VARNHOLD_COMPONENT(RaidPanel);

// The prefix is joined to the part names as it is, so a non-empty one has to bring its own closing
// slash: "Boss/" gives "Boss/Life/Value".
void RaidStatusParts::Declare(platform::Parts& parts, const std::string& prefix) {
  parts.Bind(m_Name, prefix + "Name");
  parts.Bind(m_AttackBoss, prefix + "AttackBoss");
  parts.Bind(m_AttackAdds, prefix + "AttackAdds");
  parts.Bind(m_Icon, prefix + "Icon");
  parts.Bind(m_Progress, prefix + "Life/Progress");
  parts.Bind(m_Value, prefix + "Life/Value");
}

void RaidStatusParts::Draw() const {
  const DataRaid& raid = *Data::m_Raid;
  ui::SetText(m_Name, Language::Get(Language::Format("BaseRaid:{0}", raid.m_BaseId)));
  // Without a definition for this id the three pictures keep what they showed before, while the
  // name and life are still drawn, since those need the raid alone.
  if (const auto base = Base::m_Raid.Find(raid.m_BaseId)) {
    ui::SetImage(m_AttackBoss.Get(), assets::Resource(Language::Format("misc/attack{0}", base->m_AttackBoss)));
    ui::SetImage(m_AttackAdds.Get(), assets::Resource(Language::Format("misc/attack{0}", base->m_AttackAdd)));
    ui::SetImage(m_Icon.Get(), base->GetImage());
  }
  if (platform::Image* bar = m_Progress.Get()) bar->SetFillAmount(RaidPanel::Share(raid.m_Life, raid.m_LifeMax));
  ui::SetText(m_Value, RaidPanel::Percentage(raid.m_Life, raid.m_LifeMax));
}

// ---- The status block ----

void RaidControl::DeclareParts(platform::Parts& parts) {
  m_Status.Declare(parts, "");
  parts.Bind(m_Attack, "Attack");
  parts.Bind(m_Time, "Time");
}

void RaidControl::Awake() { BindParts("prefab/RaidPanel"); }

// This first draw uses whatever raid is held already; RaidPanel::Refresh draws the block again
// once the server has answered.
void RaidControl::Start() { Refresh(); }

void RaidControl::Refresh() {
  const DataRaid& raid = *Data::m_Raid;
  if (raid.m_BaseId == 0) return;
  m_Status.Draw();
  // m_Attack counts the attacks already made, so 1 used out of 3 shows 2.
  ui::SetText(m_Attack, std::to_string(RaidPanel::kAttacks - raid.m_Attack));
}

void RaidControl::Update() {
  using namespace std::chrono;
  const DataRaid& raid = *Data::m_Raid;
  if (raid.m_BaseId == 0) return;
  // A raid past its end shows no time left rather than a count below zero.
  const int64_t left = std::max<int64_t>(0, duration_cast<seconds>(raid.m_Timestamp - platform::clock::Now()).count());
  // Whole seconds are split into hours, minutes and seconds: 3725 gives 01:02:05.
  ui::SetText(m_Time, Language::Format("{0:00}:{1:00}:{2:00}", left / 3600 % 24, left / 60 % 60, left % 60));
}

// ---- The raid panel ----

RaidPanel* RaidPanel::Show() { return Open(); }

// Both sides become floats before the division, because whole numbers would cut 1500 / 6000 to 0
// instead of 0.25. The result is not clamped, so a part above the whole gives more than 1.
float RaidPanel::Share(int64_t part, int64_t whole) {
  return whole > 0 ? static_cast<float>(part) / static_cast<float>(whole) : 0.0f;
}

std::string RaidPanel::Percentage(int64_t part, int64_t whole) {
  return Language::Format("{0:0.0}%", Share(part, whole) * 100.0f);
}

void RaidPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateRaidListElement");
  // With no path given the template stays null, and Refresh then leaves the ranking empty.
  m_TemplateRaidListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void RaidPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickAttack", [this] { ClickAttack(); });
  parts.Operation("OnClickButtonRaidPlan", [this] { OnClickButtonRaidPlan(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineList, "Panel/HeadlineList/Text");
  parts.Bind(m_ButtonRaidPlanText, "Panel/ButtonRaidPlan/Text");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  // The same node is bound twice: as an object, so that Awake can reach its labels, and as a
  // RaidControl, so that Refresh can redraw it.
  parts.Bind(m_RaidControlNode, "Panel/RaidControl");
  parts.Bind(m_RaidControl, "Panel/RaidControl");
  parts.Bind(m_List, "Panel/List/Scrollable/Rect/Content");
}

void RaidPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("RaidPanel.Headline"));
  ui::SetText(m_HeadlineList, Language::Get("RaidPanel.List.Headline"));
  ui::SetText(m_ButtonRaidPlanText, Language::Get("GuildRaidPlan.Nav.Button"));
  ui::SetText(m_ButtonText, Language::Get("RaidPanel.Raid.Button"));
  if (const platform::GameObject* block = m_RaidControlNode.Get()) {
    ui::SetText(block, "LifeLabel", Language::Get("RaidPanel.Raid.Life"));
    ui::SetText(block, "TimeLabel", Language::Get("RaidPanel.Raid.Time"));
    ui::SetText(block, "AttackLabel", Language::Get("RaidPanel.Raid.Attack"));
  }
  // Hidden until the raid arrives, still covering the scene.
  SetVisible(false);
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
}

void RaidPanel::Start() {
  StartPanel();
  // Opening the panel uses up the new-raid flag. It is cleared before the guild scene's menu is
  // updated, so an update that reads it already finds it false.
  if (Data::m_NewRaid) {
    Data::m_NewRaid = false;
    if (GuildController* scene = GuildController::Instance.Get()) scene->UpdateBottomGuildMenuNew();
  }
  RequestFactory::Raid(platform::Bind(this, &RaidPanel::RequestRaid), Data::m_Guild->m_RaidId);
}

void RaidPanel::RequestRaid(bool result) {
  if (result) Refresh();
  else ClosePanel();
}

// May run repeatedly: the old rows are destroyed before new ones are made, so the ranking does not
// double. It draws the raid as held and sends no request.
void RaidPanel::Refresh() {
  SetVisible(true);
  const DataRaid& raid = *Data::m_Raid;
  if (platform::Button* button = m_Button.Get()) button->interactable = raid.m_Attack < kAttacks;
  if (RaidControl* status = m_RaidControl.Get()) status->Refresh();
  platform::GameObject* list = m_List.Get();
  if (!list) return;
  Helper::DestroyChilds(list);
  if (!m_TemplateRaidListElement) return;
  // The rank is the place in m_Logs, whose order is taken as it comes; nothing is sorted here.
  // Null entries are passed over before the counter moves, so the ranks run 1, 2, 3 without a gap.
  int32_t position = 1;
  for (const auto& entry : raid.m_Logs) {
    if (!entry) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateRaidListElement, list);
    ui::SetText(row, "Rank", Language::Format("{0}.", position++));
    // A name may hold characters that the text widget would read as markup, so it is escaped
    // first.
    ui::SetText(row, "Name", platform::EscapeMarkup(entry->m_Name));
    ui::SetText(row, "Damage", Helper::NumberFormatter(entry->m_Damage));
    ui::SetText(row, "Attacks", Language::Format("{0}/{1}", entry->m_Attack, kAttacks));
    // The share is of the boss's full life, not of the damage dealt so far: 2500 of 20000 shows
    // 12.5%, whatever life is left.
    ui::SetText(row, "Percentage", Percentage(entry->m_Damage, raid.m_LifeMax));
  }
}

void RaidPanel::ClickAttack() { RaidHeroPanel::Show(); }

void RaidPanel::OnClickButtonRaidPlan() { GuildRaidPlanPanel::Show(); }
