/*
 * Lets the guild choose a raid and summon it, and shows the stock of summons with a countdown to
 * the next. Start asks for the raid status with selection 0, and the summon button sends the same
 * request with the chosen raid's id. Both replies land in one callback, which hands over to
 * RaidPanel when a raid is running and otherwise draws the list. Tapping a row changes
 * m_Selection, which the detail block and the summon request both read. The countdown is worked
 * out again from the guild record on each update.
 */
#include "guild/guild_raid_panel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "guild/guild_controller.h"
#include "guild/guild_icon.h"
#include "guild/guild_raid_plan_panel.h"
#include "guild/raid_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildRaidPanel);

namespace {

// One flag sets both input switches, so a disabled group neither reacts nor catches taps. A
// missing object is ignored, and a missing CanvasGroup is added.
void SetGroup(platform::GameObject* go, float alpha, bool input) {
  if (!go) return;
  auto* group = go->GetComponent<platform::CanvasGroup>();
  if (!group) group = go->AddComponent<platform::CanvasGroup>();
  group->alpha = alpha;
  group->interactable = input;
  group->blocksRaycasts = input;
}

}  // namespace

GuildRaidPanel* GuildRaidPanel::Show() { return Open(); }

void GuildRaidPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("guildRaidListElement");
  GuildRaidListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildRaidPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickSummon", [this] { ClickSummon(); });
  parts.Operation("OnClickButtonRaidPlan", [this] { OnClickButtonRaidPlan(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineList, "Panel/HeadlineList/Text");
  parts.Bind(m_HeadlineRaid, "Panel/HeadlineRaid/Text");
  parts.Bind(m_ButtonRaidPlanText, "Panel/ButtonRaidPlan/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_ListControl, "Panel/ListControl");
  parts.Bind(m_List, "Panel/ListControl/List/Scrollable/Rect/Content");
  parts.Bind(m_RaidControl, "Panel/RaidControl");
  parts.Bind(m_Summon, "Panel/RaidControl/Summon");
  parts.Bind(m_Button, "Panel/RaidControl/Button");
}

void GuildRaidPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildRaidPanel.Headline"));
  ui::SetText(m_HeadlineList, Language::Get("GuildRaidPanel.List.Headline"));
  ui::SetText(m_HeadlineRaid, Language::Get("GuildRaidPanel.Raid.Headline"));
  ui::SetText(m_ButtonRaidPlanText, Language::Get("GuildRaidPlan.Nav.Button"));
  if (const platform::GameObject* info = m_InfoControl.Get()) ui::SetText(info, "Bank", Language::Get("GuildRaidPanel.Info.Bank"));
  if (const platform::GameObject* raid = m_RaidControl.Get()) {
    ui::SetText(raid, "ExpLabel", Language::Get("GuildRaidPanel.Raid.Exp"));
    ui::SetText(raid, "RewardLabel", Language::Get("GuildRaidPanel.Raid.Reward"));
    ui::SetText(raid, "Recommendation", Language::Get("GuildRaidPanel.Raid.Recommendation"));
    ui::SetText(raid, "MemberLabel", Language::Get("GuildRaidPanel.Raid.Member"));
    ui::SetText(raid, "LevelLabel", Language::Get("GuildRaidPanel.Raid.Level"));
    ui::SetText(raid, "GoldLabel", Language::Get("GuildRaidPanel.Raid.Gold"));
    ui::SetText(raid, "SummonLabel", Language::Get("GuildRaidPanel.Raid.Summon"));
    ui::SetText(raid, "Button/Text", Language::Get("GuildRaidPanel.Raid.Button"));
  }
  // Hidden until the raid status arrives, still covering the scene.
  SetVisible(false);
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
  // 0 means that no raid is chosen, and it is what Start sends with its status request.
  m_Selection = 0;
}

void GuildRaidPanel::Start() {
  StartPanel();
  if (Data::m_NewRaid) {
    // Cleared before the scene is told, so that its menu update finds the flag already false.
    Data::m_NewRaid = false;
    if (GuildController* scene = GuildController::Instance.Get()) scene->UpdateBottomGuildMenuNew();
  }
  RequestFactory::GuildRaid(platform::Bind(this, &GuildRaidPanel::RequestGuildRaid), m_Selection);
}

// Also runs while the panel is hidden and waiting for its reply, so Data::m_Guild must be loaded
// before the panel opens.
void GuildRaidPanel::Update() { UpdateSummonTime(); }

// Receives the reply to the status request and to a summon. A non-zero raid id after either one
// opens the raid's own panel. Without a raid the selection goes back to raid 1, whatever was
// chosen before.
void GuildRaidPanel::RequestGuildRaid(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  if (Data::m_Guild->m_RaidId != 0) {
    // RaidPanel is opened before this panel closes.
    RaidPanel::Show();
    ClosePanel();
    return;
  }
  m_Selection = 1;
  Refresh();
}

void GuildRaidPanel::Refresh() {
  SetVisible(true);
  const DataGuild& guild = *Data::m_Guild;
  if (const platform::GameObject* info = m_InfoControl.Get()) {
    ui::SetText(info, "Level", Language::Get("All.Level", guild.m_Level));
    const float share = Helper::GetGuildExpShare(guild.m_Exp, guild.m_Level);
    if (auto* bar = info->Find<platform::Image>("ProgressBar/Progress")) bar->SetFillAmount(share);
    // Rounds down, so a share of 0.999 reads 99 % and 100 % appears just when the level's share is
    // full.
    ui::SetText(info, "ProgressBar/Value", Language::Format("{0} %", static_cast<int64_t>(std::floor(share * 100.0f))));
    ui::SetText(info, "Gold", Helper::NumberFormatter(guild.m_Gold));
    if (auto* emblem = info->Find<GuildIcon>("GuildIcon")) emblem->Set(guild.m_Icon);
  }
  if (platform::GameObject* list = m_List.Get()) {
    Helper::DestroyChilds(list);
    // The records are copied to a vector without the null ones, so that the loop below can walk
    // them backwards and list the table's last raid first.
    std::vector<std::shared_ptr<BaseRaid>> raids;
    for (const auto& [id, raid] : Base::m_Raid)
      if (raid) raids.push_back(raid);
    // The template is tested in the loop condition: without one the list stays empty.
    for (auto it = raids.rbegin(); it != raids.rend() && GuildRaidListElement; ++it) {
      const BaseRaid& raid = **it;
      platform::GameObject* row = platform::Instantiate(*GuildRaidListElement, list);
      ui::SetText(row, "Name", raid.GetName());
      ui::SetText(row, "Info", Language::Get("GuildRaidPanel.RequiredLevel", raid.m_Level));
      ui::SetImage(row->Find<platform::Image>("Icon"), raid.GetIcon());
      // A raid of level 5 opens at guild level 5. At level 4 its row is drawn at half opacity and
      // gets no tap action.
      const bool reached = raid.m_Level <= guild.m_Level;
      SetGroup(row, reached ? 1.0f : 0.5f, reached);
      if (auto* button = row->GetComponent<platform::Button>()) {
        button->onClick.RemoveAllListeners();
        button->interactable = reached;
        if (reached) button->onClick.AddListener(this, [this, id = raid.m_Id] { ClickRaid(id); });
      }
    }
  }
  RefreshRaidControl();
  UpdateSummonTime();
}

// Redraws the detail block for m_Selection alone, so a tap on a row need not rebuild the list.
// With nothing selected the block turns transparent and takes no input.
void GuildRaidPanel::RefreshRaidControl() {
  platform::GameObject* block = m_RaidControl.Get();
  if (!block) return;
  if (m_Selection == 0) {
    SetGroup(block, 0, false);
    return;
  }
  SetGroup(block, 1, true);
  // The name comes from a language key built from the id, such as "BaseRaid:1", and so does not
  // need the raid's record. The figures below do, and they keep their former texts when there is
  // none.
  ui::SetText(block, "Name", Language::Get(Language::Format("BaseRaid:{0}", m_Selection)));
  if (const auto raid = Base::m_Raid.Find(m_Selection)) {
    ui::SetImage(block->Find<platform::Image>("Icon"), raid->GetImage());
    ui::SetText(block, "Exp", std::to_string(raid->m_Exp));
    ui::SetText(block, "Reward", std::to_string(raid->m_Reward));
    ui::SetText(block, "Member", std::to_string(raid->m_MemberAmount));
    ui::SetText(block, "Level", std::to_string(raid->m_MemberLevel));
    ui::SetText(block, "Gold", Helper::NumberFormatter(raid->m_Gold));
  }
  // Summoning starts at rank 6; lower ranks see the button without being able to use it.
  if (platform::Button* button = m_Button.Get()) button->interactable = Data::m_GuildRank > 5;
}

// Works out the charges from the stored count and the time since m_SummonTimestamp, without
// changing the record. With 1 stored and exactly 30 hours passed, one full day adds a charge,
// giving 2 if the cap allows it, and the 6 hours left over show as 17:59:59.
void GuildRaidPanel::UpdateSummonTime() {
  using namespace std::chrono;
  const DataGuild& guild = *Data::m_Guild;
  auto elapsed = duration_cast<seconds>(platform::clock::Now() - guild.m_SummonTimestamp);
  int64_t charges = guild.m_Summon;
  if (elapsed > seconds(0)) {
    // The division counts whole days and drops the rest, so a charge is added at the full 24 hours
    // and not before.
    charges = std::min<int64_t>(kMaxSummons, guild.m_Summon + elapsed / hours(24));
  } else {
    // A charge time ahead of the clock counts as one just given, not as a negative countdown.
    elapsed = seconds(0);
  }
  // At the cap there is nothing to wait for, so MAX replaces the countdown.
  if (charges == kMaxSummons) {
    ui::SetText(m_Summon, Language::Format("{0} <color=#432E0080>(MAX)</color>", kMaxSummons));
    return;
  }
  const int64_t total = elapsed.count();
  // Each part counts down from its highest value. After 3661 seconds (1 hour, 1 minute, 1 second)
  // the text reads 22:58:58. The last second of a day reads 00:00:00, and the next one starts
  // again at 23:59:59 as the charge is added.
  ui::SetText(m_Summon, Language::Format("{0} <color=#432E0080>({1:00}:{2:00}:{3:00})</color>", charges,
                                         23 - total / 3600 % 24, 59 - total / 60 % 60, 59 - total % 60));
}

void GuildRaidPanel::ClickRaid(int32_t id) {
  m_Selection = id;
  RefreshRaidControl();
}

// The reply goes through the same callback as the status request, so a failed summon closes the
// panel.
void GuildRaidPanel::ClickSummon() {
  RequestFactory::GuildRaid(platform::Bind(this, &GuildRaidPanel::RequestGuildRaid), m_Selection);
}

void GuildRaidPanel::OnClickButtonRaidPlan() { GuildRaidPlanPanel::Show(); }
