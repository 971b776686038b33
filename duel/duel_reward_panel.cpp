/*
 * Fills two panels opened from the duel lobby: the rewards by rank and the leaderboard. The reward
 * panel needs no request: it filters the table in Base::m_Duel by the chosen rank and the player's
 * level, and each step of the arrows changes m_Rank and rebuilds both lists. The leaderboard
 * starts hidden, requests its entries in Start and shows itself when the answer has filled
 * Data::m_DuelTops.
 */
#include "duel/duel_reward_panel.h"

#include <algorithm>
#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "shell/menu_seams.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(DuelRewardPanel);
VARNHOLD_COMPONENT(DuelTopPanel);

// ---- rewards by rank ----

DuelRewardPanel* DuelRewardPanel::Show() { return Open(); }

void DuelRewardPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineWinner, "Panel/HeadlineWinner/Text");
  parts.Bind(m_HeadlineLooser, "Panel/HeadlineLooser/Text");
  parts.Bind(m_SelectionControl, "Panel/SelectionControl");
  parts.Bind(m_Icon, "Panel/SelectionControl/Icon");
  parts.Bind(m_Name, "Panel/SelectionControl/Name");
  parts.Bind(m_Points, "Panel/SelectionControl/Points");
  parts.Bind(m_NavL, "Panel/SelectionControl/NavL");
  parts.Bind(m_NavR, "Panel/SelectionControl/NavR");
  parts.Bind(m_WinnerControl, "Panel/WinnerControl");
  parts.Bind(m_LooserControl, "Panel/LooserControl");
  parts.Bind(m_WinnerItemList, "Panel/WinnerControl/Area/Scrollable/Rect/Content");
  parts.Bind(m_LooserItemList, "Panel/LooserControl/Area/Scrollable/Rect/Content");
  parts.Operation("OnNavButtonClick", [this](int32_t i) { OnNavButtonClick(i); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void DuelRewardPanel::Awake() {
  PreparePanel(this, true);
  m_TemplateDuelRewardElement = platform::LoadTemplate("prefab/DuelRewardElement");
  // Set here because Start calls Refresh, which draws the rank held in m_Rank.
  m_Rank = Helper::GetDuelRank(Data::m_DuelPoints);
  ui::SetText(m_Headline, Language::Get("DuelRewardPanel.Headline"));
  ui::SetText(m_HeadlineWinner, Language::Get("DuelRewardPanel.Winner.Headline"));
  ui::SetText(m_HeadlineLooser, Language::Get("DuelRewardPanel.Looser.Headline"));
}

void DuelRewardPanel::Start() {
  StartPanel();
  Refresh();
}

void DuelRewardPanel::OnNavButtonClick(int32_t i) {
  // The step is added and held within 1 to kRanks: at rank 12 a step of 1 stays at 12, a step of
  // -1 gives 11.
  m_Rank = std::clamp(m_Rank + i, 1, kRanks);
  Refresh();
}

void DuelRewardPanel::Refresh() {
  const int32_t low = Helper::GetDuelRankPointsMin(m_Rank);
  const int32_t high = Helper::GetDuelRankPointsMax(m_Rank);
  ui::SetText(m_Name, Language::Get(Language::Format("DuelRank:{0}", m_Rank)));
  // An upper bound of 9999 marks a rank without a real limit, so the range ends in the infinity
  // sign instead of that number.
  ui::SetText(m_Points, high == 9999 ? Language::Get("DuelRewardPanel.Selection.Points", low, "∞")
                                     : Language::Get("DuelRewardPanel.Selection.Points", low, high));
  ui::SetImage(m_Icon.Get(), Helper::GetDuelRankIcon(m_Rank));
  if (platform::Button* left = m_NavL.Get()) left->interactable = m_Rank > 1;
  if (platform::Button* right = m_NavR.Get()) right->interactable = m_Rank < kRanks;
  Helper::DestroyChilds(m_WinnerItemList.Get());
  Helper::DestroyChilds(m_LooserItemList.Get());
  if (!m_TemplateDuelRewardElement) return;
  // Group ids carry the rank in their hundreds and the side in the rest. At rank 3 first is 300:
  // group 310 goes to the winner's list, 345 to the loser's, and 250 is skipped.
  const int32_t first = m_Rank * 100;
  for (const auto& [row, reward] : Base::m_Duel) {
    if (!reward) continue;
    const BaseDuel& e = *reward;
    if (e.m_GroupId < first || e.m_GroupId > first + 100) continue;
    // Both level bounds are inclusive: a reward for levels 10 to 20 is listed at level 10 and at
    // level 20.
    if (Data::m_Level < e.m_MinLevel || Data::m_Level > e.m_MaxLevel) continue;
    platform::GameObject* list = e.m_GroupId < first + 20 ? m_WinnerItemList.Get() : m_LooserItemList.Get();
    if (!list) continue;
    platform::GameObject* item = platform::Instantiate(*m_TemplateDuelRewardElement, list);
    if (!item) continue;
    // Groups divisible by ten get a cyan border: 310 is tinted, 315 keeps the template's colour.
    if (e.m_GroupId % 10 == 0) {
      if (auto* border = item->Find<platform::Image>("Border")) border->color = {0, 1, 1, 1};
    }
    ui::SetImage(item->Find<platform::Image>("Border/Background"), Helper::GetItemBackground(e.m_BaseId));
    ui::SetImage(item->Find<platform::Image>("Border/Icon"), Helper::GetItemIcon(e.m_BaseId));
    // A fixed amount is shown as one number, a varying one as a range: 5 and 5 give "5", 2 and 4
    // give "2-4".
    ui::SetText(item, "Border/Amount",
                e.m_Min == e.m_Max ? std::to_string(e.m_Min) : Language::Format("{0}-{1}", e.m_Min, e.m_Max));
  }
}

// ---- leaderboard ----

DuelTopPanel* DuelTopPanel::Show() { return Open(); }

void DuelTopPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ResultControl, "Panel/ResultControl");
  parts.Bind(m_ResultList, "Panel/ResultControl/List/Scrollable/Rect/Content");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void DuelTopPanel::Awake() {
  PreparePanel(this, true);
  m_TemplateDuelTopElement = platform::LoadTemplate("prefab/DuelTopElement");
  ui::SetText(m_Headline, Language::Get("DuelTopPanel.Headline"));
  // Cleared before Refresh, so that this first pass keeps the panel hidden and its list empty
  // until the answer arrives.
  m_Visible = false;
  Refresh();
}

void DuelTopPanel::Start() {
  StartPanel();
  RequestFactory::DuelTop(platform::Bind(this, &DuelTopPanel::RequestDuelTop));
}

void DuelTopPanel::RequestDuelTop(bool result) {
  if (!result) return;
  // With no entries the player gets a message and the panel closes without having been shown.
  if (Data::m_DuelTops.empty()) {
    MessagePanel::Show(Language::Get("DuelTopPanel.MessageBox.NoDuelTop"));
    ClosePanel();
    return;
  }
  m_Visible = true;
  Refresh();
}

void DuelTopPanel::Refresh() {
  SetVisibleCovering(m_Visible);
  // Clearing comes before the early return, so rows from an earlier pass go even when no new ones
  // are made.
  Helper::DestroyChilds(m_ResultList.Get());
  if (!m_Visible || !m_TemplateDuelTopElement || !m_ResultList) return;
  for (const auto& top : Data::m_DuelTops) {
    if (!top) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateDuelTopElement, m_ResultList.Get());
    if (!row) continue;
    ui::SetText(row, "Rank", Language::Format("{0}.", top->m_Pos));
    ui::SetText(row, "Name", top->m_Name);
    ui::SetText(row, "Points", Language::Format("{0}", top->m_Points));
    // The listener holds a copy of the user id, not the entry, so a tap still works after
    // Data::m_DuelTops has been replaced.
    if (auto* button = row->GetComponent<platform::Button>())
      button->onClick.AddListener(this, [this, id = top->m_Id] { ClickUser(id); });
  }
}

void DuelTopPanel::ClickUser(int64_t userId) { menu_seams::ShowUserProfile(userId); }
