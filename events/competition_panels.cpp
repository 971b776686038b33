/*
 * Draws three popups for a ranked contest: the running one, the results of the one before it, and
 * the rewards by rank. The first two share CompetitionRanking, which binds their common paths and
 * draws the task tiles and the rows. Each of these two starts hidden, sends its request in Start
 * and shows itself once the answer has put a contest with a non-zero id into Data, from which
 * Refresh rebuilds the view. The rewards popup sends no request: it reads what Data::m_Competition
 * already holds, so that has to be filled first.
 */
#include "events/competition_panels.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "shell/menu_seams.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(CompetitionPanel);
VARNHOLD_COMPONENT(CompetitionResultsPanel);
VARNHOLD_COMPONENT(CompetitionRewardsPanel);

namespace {

// No name for a task without items or whose first item has no definition, rather than a
// quality text alone.
std::string TaskName(const std::vector<int32_t>& items) {
  // The name comes from the first item alone; the others appear only as tiles. The test for an
  // empty list must stay in front, since front() on an empty vector is undefined.
  if (items.empty() || !Base::m_Item.Find(items.front())) return "";
  return Helper::GetCompetitionTaskName(items.front());
}

void FillTile(platform::GameObject* tile, int32_t baseId) {
  if (!tile) return;
  ui::SetImage(tile->Find<platform::Image>("Background"), Helper::GetItemBackground(baseId));
  ui::SetImage(tile->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
}

}  // namespace

// ---- shared ranking ----

void CompetitionRanking::Declare(platform::Parts& parts) {
  parts.Bind(m_TaskControl, "Panel/TaskControl");
  parts.Bind(m_ResultControl, "Panel/ResultControl");
  parts.Bind(m_ResultList, "Panel/ResultControl/List/Scrollable/Rect/Content");
}

// Has to run before the first visible Refresh: without the templates DrawTask makes no tiles and
// DrawRanking no rows.
void CompetitionRanking::LoadTemplates() {
  m_TemplateCompetitionItemElement = platform::LoadTemplate("prefab/CompetitionItemElement");
  m_TemplateCompetitionUserElement = platform::LoadTemplate("prefab/CompetitionUserElement");
  m_TemplateCompetitionSpacerElement = platform::LoadTemplate("prefab/CompetitionSpacerElement");
}

void CompetitionRanking::DrawTask(const std::vector<int32_t>& items) const {
  platform::GameObject* task = m_TaskControl.Get();
  if (!task) return;
  ui::SetText(task, "Name", TaskName(items));
  platform::GameObject* list = task->Find("List");
  // The old tiles go before the template check, so a template that failed to load leaves an empty
  // list, not the tiles of an earlier task.
  Helper::DestroyChilds(list);
  if (!list || !m_TemplateCompetitionItemElement) return;
  for (int32_t baseId : items) {
    platform::GameObject* tile = platform::Instantiate(*m_TemplateCompetitionItemElement, list);
    FillTile(tile, baseId);
    if (platform::GameObject* amount = tile ? tile->Find("Amount") : nullptr) amount->SetActive(false);
  }
}

// Only appends, so the caller empties m_ResultList first, as both Refresh methods do. Users must
// come in ascending m_Pos, because a row is compared only with the one drawn before it.
void CompetitionRanking::DrawRanking(const RecordList<DataCompetitionUser>& users, int32_t count,
                                     const std::string* ownAttempts, const platform::Component* owner,
                                     void (*click)(int64_t)) const {
  platform::GameObject* list = m_ResultList.Get();
  if (!list || !m_TemplateCompetitionUserElement || !m_TemplateCompetitionSpacerElement) return;
  int32_t last = 0;
  for (const auto& user : users) {
    // `last` starts at 0, so position 1 needs no gap. With positions 1, 2, 3, 7, 8 the test at 7
    // is 7 > 4 and adds one gap row; at 8 it is 8 > 8 and adds none.
    if (user->m_Pos > last + 1) platform::Instantiate(*m_TemplateCompetitionSpacerElement, list);
    platform::GameObject* row = platform::Instantiate(*m_TemplateCompetitionUserElement, list);
    if (!row) continue;
    ui::SetText(row, "Reward/Rank", std::to_string(Helper::GetCompetitionRank(user->m_Pos, count)));
    ui::SetText(row, "Rank", Language::Format("{0}.", user->m_Pos));
    ui::SetText(row, "Name", user->m_Name);
    ui::SetText(row, "Points", Language::Format("{0}", user->m_Points));
    if (platform::GameObject* attempts = row->Find("Attempts")) {
      // A null `ownAttempts`, as the results panel passes, switches the label off in every row.
      const bool own = ownAttempts && user->m_Id == Data::m_Id;
      attempts->SetActive(own);
      if (own) ui::SetText(row, "Attempts", *ownAttempts);
    }
    if (auto* button = row->GetComponent<platform::Button>())
      button->onClick.AddListener(owner, [click, id = user->m_Id] { click(id); });
    last = user->m_Pos;
  }
  // With a count of 20 and 8 as the last position drawn, 8 < 20 adds the closing gap row. No users
  // but a positive count give a single gap row.
  if (last < count) platform::Instantiate(*m_TemplateCompetitionSpacerElement, list);
}

// ---- running competition ----

CompetitionPanel* CompetitionPanel::Show() { return Open(); }

void CompetitionPanel::DeclareParts(platform::Parts& parts) {
  m_Ranking.Declare(parts);
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineResult, "Panel/HeadlineResult/Text");
  parts.Bind(m_TimeRemaining, "Panel/TaskControl/TimeRemaining");
  parts.Bind(m_ButtonResults, "Panel/TaskControl/ButtonResults");
  parts.Bind(m_ResultsText, "Panel/TaskControl/ButtonResults/Text");
  parts.Bind(m_RewardsText, "Panel/TaskControl/ButtonRewards/Text");
  parts.Operation("OnButtonResultsClick", [this] { OnButtonResultsClick(); });
  parts.Operation("OnButtonRewardsClick", [this] { OnButtonRewardsClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void CompetitionPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("CompetitionPanel.Headline"));
  ui::SetText(m_ResultsText, Language::Get("CompetitionPanel.Task.ButtonResults"));
  ui::SetText(m_RewardsText, Language::Get("CompetitionPanel.Task.ButtonRewards"));
  m_Ranking.LoadTemplates();
  m_Visible = false;
  Refresh();
}

void CompetitionPanel::Start() {
  StartPanel();
  RequestFactory::Competition(platform::Bind(this, &CompetitionPanel::OnCompetition));
}

// A refused request closes this panel, while the results panel merely stays hidden. An accepted
// one can still carry id 0, which means that there is no competition; the player then gets a
// message, not an empty ranking.
void CompetitionPanel::OnCompetition(bool ok) {
  if (!ok) {
    ClosePanel();
    return;
  }
  if (Data::m_Competition->m_Id == 0) {
    MessagePanel::Show(Language::Get("CompetitionPanel.MessageBox.NoCompetition"));
    ClosePanel();
    return;
  }
  m_Visible = true;
  Refresh();
}

void CompetitionPanel::Refresh() {
  // Stands before the visibility check, so the call from Awake already clears the mark, whatever
  // the request brings.
  if (Data::m_NewCompetition) {
    Data::m_NewCompetition = false;
    menu_seams::RefreshMenuNew();
  }
  SetVisible(m_Visible);
  Helper::DestroyChilds(m_Ranking.m_ResultList.Get());
  if (!m_Visible) return;
  const DataCompetition& competition = *Data::m_Competition;
  ui::SetText(m_HeadlineResult, Language::Get("CompetitionPanel.Result.Headline", competition.m_Count));
  m_Ranking.DrawTask(competition.m_Items);
  if (platform::Button* button = m_ButtonResults.Get()) {
    // The results panel asks for m_Id - 1. For id 1 that would be 0, the id that stands for none,
    // so the button is disabled and drawn half transparent.
    const bool previous = competition.m_Id > 1;
    button->interactable = previous;
    auto* group = button->GetComponent<platform::CanvasGroup>();
    // Refresh can run again on the same button, so a group is added only when none is there yet.
    if (!group) group = button->Object()->AddComponent<platform::CanvasGroup>();
    group->alpha = previous ? 1.0f : 0.5f;
  }
  const std::string attempts = Language::Format("{0}/{1}", competition.m_Attempts, competition.m_Max);
  m_Ranking.DrawRanking(competition.m_Users, competition.m_Count, &attempts, this, &CompetitionPanel::ClickUserIcon);
  RefreshTimer();
}

void CompetitionPanel::RefreshTimer() {
  // An end already passed reads 0:00:00, not a negative count.
  const int64_t left = std::max<int64_t>(
      0, std::chrono::duration_cast<std::chrono::seconds>(Data::m_Competition->m_Timestamp - platform::clock::Now()).count());
  // Hours are not turned into days: 93,784 s left give 26 hours, 3 minutes and 4 seconds.
  ui::SetText(m_TimeRemaining, Language::Get("CompetitionPanel.Task.TimeRemaining", left / 3600, left / 60 % 60, left % 60));
}

void CompetitionPanel::Update() {
  if (m_Visible) RefreshTimer();
}

void CompetitionPanel::OnButtonResultsClick() {
  if (Data::m_Competition->m_Id > 1) CompetitionResultsPanel::Show();
}
void CompetitionPanel::OnButtonRewardsClick() { CompetitionRewardsPanel::Show(); }
// Static because DrawRanking takes a plain function pointer, which cannot carry an object.
void CompetitionPanel::ClickUserIcon(int64_t userId) { menu_seams::ShowUserProfile(userId); }

// ---- last results ----

CompetitionResultsPanel* CompetitionResultsPanel::Show() { return Open(); }

void CompetitionResultsPanel::DeclareParts(platform::Parts& parts) {
  m_Ranking.Declare(parts);
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineResult, "Panel/HeadlineResult/Text");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void CompetitionResultsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("CompetitionResultsPanel.Headline"));
  m_Ranking.LoadTemplates();
  m_Visible = false;
  Refresh();
}

void CompetitionResultsPanel::Start() {
  StartPanel();
  // With competition 8 running this asks for the results of 7. The id is read when Start runs, so
  // the running competition must be loaded by then.
  RequestFactory::CompetitionResults(platform::Bind(this, &CompetitionResultsPanel::OnResults),
                                     Data::m_Competition->m_Id - 1);
}

// A refusal leaves the panel hidden; the request layer has shown why.
void CompetitionResultsPanel::OnResults(bool ok) {
  if (!ok) return;
  if (Data::m_CompetitionResults->m_Id == 0) {
    MessagePanel::Show(Language::Get("CompetitionResultsPanel.MessageBox.NoResults"));
    ClosePanel();
    return;
  }
  m_Visible = true;
  Refresh();
}

void CompetitionResultsPanel::Refresh() {
  SetVisible(m_Visible);
  Helper::DestroyChilds(m_Ranking.m_ResultList.Get());
  if (!m_Visible) return;
  const DataCompetitionResults& results = *Data::m_CompetitionResults;
  ui::SetText(m_HeadlineResult, Language::Get("CompetitionResultsPanel.Result.Headline", results.m_Count));
  m_Ranking.DrawTask(results.m_Items);
  m_Ranking.DrawRanking(results.m_Users, results.m_Count, nullptr, this, &CompetitionResultsPanel::ClickUserIcon);
}

void CompetitionResultsPanel::ClickUserIcon(int64_t userId) { menu_seams::ShowUserProfile(userId); }

// ---- rewards by rank ----

CompetitionRewardsPanel* CompetitionRewardsPanel::Show() { return Open(); }

void CompetitionRewardsPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Headline/Text");
  for (int i = 0; i < kRanks; ++i) {
    parts.Bind(m_Rank[i], "Rank" + std::to_string(i + 1) + "/List");
    parts.Bind(m_Names[i], "Rank" + std::to_string(i + 1) + "/Name");
  }
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void CompetitionRewardsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("CompetitionRewardsPanel.Headline"));
  for (int i = 0; i < kRanks; ++i)
    ui::SetText(m_Names[i], Language::Get("CompetitionRewardsPanel.Rank" + std::to_string(i + 1)));
  m_TemplateCompetitionItemElement = platform::LoadTemplate("prefab/CompetitionItemElement");
}

void CompetitionRewardsPanel::Start() {
  StartPanel();
  for (const auto& list : m_Rank) Helper::DestroyChilds(list.Get());
  if (!m_TemplateCompetitionItemElement) return;
  for (const auto& reward : Data::m_Competition->m_Rewards) {
    // Ranks 1 to 5 have a list each, rank 3 going to index 2. Any other value, 0 and negatives
    // included, goes to index 5, which keeps the index inside m_Rank.
    const int index = reward->m_Rank >= 1 && reward->m_Rank <= 5 ? reward->m_Rank - 1 : kRanks - 1;
    platform::GameObject* list = m_Rank[index].Get();
    if (!list) continue;
    const std::pair<int32_t, int32_t> items[] = {{reward->m_ItemId1, reward->m_ItemAmount1},
                                                 {reward->m_ItemId2, reward->m_ItemAmount2},
                                                 {reward->m_ItemId3, reward->m_ItemAmount3}};
    for (const auto& [id, amount] : items) {
      // An id of 0 marks an unused slot. The loop goes on instead of stopping, so a filled third
      // slot behind an empty second one is still shown.
      if (id == 0) continue;
      platform::GameObject* tile = platform::Instantiate(*m_TemplateCompetitionItemElement, list);
      FillTile(tile, id);
      if (tile) ui::SetText(tile, "Amount", std::to_string(amount));
    }
  }
}
