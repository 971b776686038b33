/*
 * Runs the duel lobby with its rank display and the rows of past duels. The lobby stays hidden at
 * first: Start asks the server for the results, and the answer sets m_Visible and calls Refresh,
 * which rebuilds the rows from Data::m_DuelResult. From then on each frame recounts the free duels
 * and sets the duel button. A row's button first requests the cash, if some is still due, and
 * opens the box once that request succeeds.
 */
#include "duel/duel_panel.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "duel/duel_reward_panel.h"
#include "duel/duel_start_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "chests/present_panel.h"
#include "shell/sound.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(DuelPanel);
VARNHOLD_COMPONENT(DuelResultElement);
VARNHOLD_COMPONENT(DuelRankElement);

namespace {

// Item id under which the player's duel tickets are counted.
constexpr int32_t kDuelTicket = 13;

}  // namespace

// ---- free duels ----

FreeDuelCounter FreeDuelCounter::Count() {
  const ui::FreeCounter counter = ui::CountFree(Data::m_DuelFree, Data::m_DuelTimestamp, Data::m_DuelFreeDur, Data::m_DuelFreeMax);
  return {counter.m_Free, counter.m_Text};
}

// ---- rank widget ----

void DuelRankElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Icon, "Icon");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Points, "Points");
}

void DuelRankElement::Awake() { BindParts("prefab/DuelRankElement"); }

void DuelRankElement::Set(int32_t duelPoints) {
  m_DuelPoints = duelPoints;
  const int32_t rank = Helper::GetDuelRank(duelPoints);
  ui::SetImage(m_Icon.Get(), Helper::GetDuelRankIcon(rank));
  ui::SetText(m_Name, Language::Get(Language::Format("DuelRank:{0}", rank)));
  ui::SetText(m_Points, Language::Get("DuelRankElement.Points", duelPoints));
}

DuelRankElement* DuelRankElement::Place(platform::GameObject* parent, int32_t duelPoints) {
  if (!parent) return nullptr;
  platform::GameObject* copy = platform::Instantiate("prefab/DuelRankElement", parent);
  auto* rank = copy ? copy->GetComponent<DuelRankElement>() : nullptr;
  if (rank) rank->Set(duelPoints);
  return rank;
}

// ---- result rows ----

int SortDuelResult::Compare(const DataDuelResult& e1, const DataDuelResult& e2) {
  // Three-way comparison with the later timestamp in front: 200 against 100 gives -1, 100 against
  // 200 gives 1, equal times give 0.
  if (e2.m_Timestamp < e1.m_Timestamp) return -1;
  return e1.m_Timestamp < e2.m_Timestamp ? 1 : 0;
}

void DuelResultElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_RankIcon, "RankIcon");
  parts.Bind(m_Result, "Result");
  parts.Bind(m_Present, "Present");
  parts.Bind(m_PresentCheck, "Present/Check");
  parts.Bind(m_Cash, "Cash");
  parts.Bind(m_CashAmount, "Cash/Amount");
  parts.Bind(m_CashCheck, "Cash/Check");
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Bind(m_Time, "Time");
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
}

void DuelResultElement::Awake() { BindParts("prefab/DuelResultElement"); }

void DuelResultElement::Refresh() {
  // The shared pointer keeps the record alive for the whole method, so the reference e stays valid
  // even if the map entry is replaced.
  const std::shared_ptr<DataDuelResult> record = RecordOrRemove();
  if (!record) return;
  const DataDuelResult& e = *record;
  ui::SetImage(m_RankIcon.Get(), Helper::GetDuelRankIcon(Helper::GetDuelRank(e.m_Points)));
  ui::SetText(m_Result, e.m_Result > 0 ? Language::Get("DuelResultElement.ResultWin", e.m_Result)
                                       : Language::Get("DuelResultElement.ResultDefeat", e.m_Result));
  platform::CanvasGroup* present = m_Present.Get();
  platform::CanvasGroup* cash = m_Cash.Get();
  // A box id of 0 means the rewards are still being calculated: box and cash are hidden and the
  // button is off.
  const bool ready = e.m_PresentId != 0;
  if (present) present->alpha = ready ? 1.0f : 0.0f;
  // Cash also needs a positive amount: with a box id of 7 and an amount of 0 the row shows the box
  // alone.
  if (cash) cash->alpha = ready && e.m_CashAmount > 0 ? 1.0f : 0.0f;
  if (ready) {
    if (platform::Image* check = m_PresentCheck.Get()) check->Object()->SetActive(e.m_PresentOpen != 0);
    if (e.m_CashAmount > 0) {
      ui::SetText(m_CashAmount, Helper::NumberFormatter(e.m_CashAmount));
      if (platform::Image* check = m_CashCheck.Get()) check->Object()->SetActive(e.m_CashOpen != 0);
    }
    ui::SetText(m_ButtonText, Language::Get("DuelResultElement.Collect"));
  } else {
    ui::SetText(m_ButtonText, Language::Get("DuelResultElement.Calculating"));
  }
  if (platform::Button* button = m_Button.Get()) button->interactable = ready;
  UpdateTime();
}

void DuelResultElement::Update() { UpdateTime(); }

void DuelResultElement::UpdateTime() {
  if (const std::shared_ptr<DataDuelResult> record = Record()) ui::SetText(m_Time, ui::ResultAge(record->m_Timestamp));
}

void DuelResultElement::OpenPresent(const DataDuelResult& record) { PresentPanel::Show(3, record.m_PresentId, false); }

void DuelResultElement::OnButtonClick() {
  const std::shared_ptr<DataDuelResult> record = Record();
  if (!record || record->m_PresentId == 0) return;
  // With no cash, or cash already collected, the box opens at once. An amount of 50 with
  // m_CashOpen at 0 goes to the request below instead.
  if (record->m_CashAmount <= 0 || record->m_CashOpen != 0) {
    OpenPresent(*record);
    return;
  }
  RequestFactory::DuelResultCash(platform::Bind(this, &DuelResultElement::RequestDuelResult), record->m_Id);
}

// A failed cash request leaves the row as it was, so the player can tap again. A success redraws
// the row and goes on to the box.
void DuelResultElement::RequestDuelResult(bool result) {
  if (!result) return;
  Refresh();
  if (const std::shared_ptr<DataDuelResult> record = Record()) OpenPresent(*record);
}

// ---- lobby ----

DuelPanel* DuelPanel::Show() { return Open(); }

void DuelPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineResults, "Panel/HeadlineResults/Text");
  parts.Bind(m_DuelControl, "Panel/DuelControl");
  parts.Bind(m_FreeLabel, "Panel/DuelControl/FreeLabel");
  parts.Bind(m_TextFree, "Panel/DuelControl/Free");
  parts.Bind(m_TicketsLabel, "Panel/DuelControl/TicketsLabel");
  parts.Bind(m_TicketsAmount, "Panel/DuelControl/Tickets/Amount");
  parts.Bind(m_Rank, "Panel/DuelControl/DuelRankElement");
  parts.Bind(m_ButtonDuel, "Panel/DuelControl/ButtonDuel");
  parts.Bind(m_ButtonDuelText, "Panel/DuelControl/ButtonDuel/Text");
  parts.Bind(m_ButtonRewardsText, "Panel/DuelControl/ButtonRewards/Text");
  parts.Bind(m_ButtonResultsText, "Panel/DuelControl/ButtonResults/Text");
  parts.Bind(m_ResultControl, "Panel/ResultControl");
  parts.Bind(m_ResultList, "Panel/ResultControl/List/Scrollable/Rect/Content");
  parts.Operation("OnButtonDuelClick", [this] { OnButtonDuelClick(); });
  parts.Operation("OnButtonRewardsClick", [this] { OnButtonRewardsClick(); });
  parts.Operation("OnButtonResultsClick", [this] { OnButtonResultsClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

// m_Visible must be false before the Refresh at the end, so that this first pass hides the panel
// and clears the list instead of filling it before the server has answered.
void DuelPanel::Awake() {
  PreparePanel(this, true);
  m_Template = platform::LoadTemplate("prefab/DuelResultElement");
  ui::SetText(m_Headline, Language::Get("DuelPanel.Headline"));
  ui::SetText(m_HeadlineResults, Language::Get("DuelPanel.Result.Headline"));
  ui::SetText(m_FreeLabel, Language::Get("DuelPanel.Duel.Free"));
  ui::SetText(m_TicketsLabel, Language::Get("DuelPanel.Duel.Tickets"));
  ui::SetText(m_ButtonDuelText, Language::Get("DuelPanel.Duel.ButtonDuel"));
  ui::SetText(m_ButtonRewardsText, Language::Get("DuelPanel.Duel.ButtonRewards"));
  ui::SetText(m_ButtonResultsText, Language::Get("DuelPanel.Duel.ButtonResults"));
  m_Free = 0;
  m_Tickets = 0;
  m_Visible = false;
  PresentPanel::SetDuelRowsRefresh([] { DuelResultElement::RefreshAll(); });
  Refresh();
}

void DuelPanel::Start() { RequestFactory::DuelResult(platform::Bind(this, &DuelPanel::RequestDuelResult)); }

void DuelPanel::ClosePanel() {
  SoundHelper::Play(Sound::DuelsCloseMenu);
  // The call names the base class because this method hides the base's ClosePanel; without the
  // name it would call itself endlessly.
  DefaultPanel<DuelPanel>::ClosePanel();
}

// The outcome is not looked at: after a failed request the lobby still appears, with the results
// Data holds.
void DuelPanel::RequestDuelResult(bool) {
  m_Visible = true;
  Refresh();
}

void DuelPanel::Refresh() {
  if (m_Visible) SoundHelper::Play(Sound::DuelsOpenMenu);
  SetVisibleCovering(m_Visible);
  // The old rows go before the visibility test, so a hidden panel keeps none and a repeated
  // Refresh does not double them.
  Helper::DestroyChilds(m_ResultList.Get());
  if (!m_Visible) return;
  if (DuelRankElement* rank = m_Rank.Get()) rank->Set(Data::m_DuelPoints);
  // Stored for UpdateTimer, which reads m_Tickets on each frame without counting again, so it must
  // be set before the call at the end.
  m_Tickets = Helper::GetItemAmount(kDuelTicket);
  ui::SetText(m_TicketsAmount, Helper::NumberFormatter(m_Tickets));
  std::vector<std::shared_ptr<DataDuelResult>> open;
  for (const auto& [id, record] : Data::m_DuelResult) {
    // Also drops null records, which the sort and the loop below dereference without a test.
    if (record && record->m_PresentOpen != 2) open.push_back(record);
  }
  // Turns the three-way result into the strict less-than that the sort needs. Duels with equal
  // timestamps keep their order from the map.
  std::stable_sort(open.begin(), open.end(), [](const auto& a, const auto& b) { return SortDuelResult::Compare(*a, *b) < 0; });
  if (m_Template && m_ResultList) {
    for (const auto& record : open) {
      platform::GameObject* copy = platform::Instantiate(*m_Template, m_ResultList.Get());
      if (auto* row = copy ? copy->GetComponent<DuelResultElement>() : nullptr) row->Initialize(*record);
    }
  }
  UpdateTimer();
}

void DuelPanel::Update() {
  if (m_Visible) UpdateTimer();
}

void DuelPanel::UpdateTimer() {
  const FreeDuelCounter counter = FreeDuelCounter::Count();
  m_Free = counter.m_Free;
  ui::SetText(m_TextFree, counter.m_Text);
  // One free duel or one ticket is enough: 0 free and 2 tickets turn the button on, 0 and 0 turn
  // it off.
  if (platform::Button* button = m_ButtonDuel.Get()) button->interactable = m_Free > 0 || m_Tickets > 0;
}

void DuelPanel::OnButtonDuelClick() { DuelStartPanel::Show(); }
void DuelPanel::OnButtonRewardsClick() { DuelRewardPanel::Show(); }
void DuelPanel::OnButtonResultsClick() { DuelTopPanel::Show(); }
