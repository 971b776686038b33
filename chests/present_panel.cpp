/*
 * Shows a present or tavern bag with its possible items and the item won, and opens it in up to
 * two steps. Data::m_Present holds the box, and its m_Open tells the step: at 0 the button asks
 * for the opening directly, at 1 it plays a rewarded video first, and at 2 the button is gone.
 * Show stores what to display, Start loads it or uses the data already there, and each successful
 * answer ends in Refresh. Update then keeps the button current and makes a random item pulse now
 * and then.
 */
#include "chests/present_panel.h"

#include <vector>

#include "ads/ads_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(PresentPanel);

namespace {
// A static inside the function is created on first use, so the hook can be set at any point of the
// program's start. It is empty until a screen registers.
std::function<void()>& DuelRows() {
  static std::function<void()> refresh;
  return refresh;
}
std::function<void()>& AdventureRows() {
  static std::function<void()> refresh;
  return refresh;
}

// Types 11 to 13 are the tavern's bags. They have their own headline and pictures, and cannot be
// closed before they are opened.
bool IsBag(int32_t type) { return type >= 11 && type <= 13; }

int32_t TasksDone() {
  int32_t done = 0;
  // Values and targets are matched by index, so there must be a target for each value. Reaching
  // the target exactly counts as done.
  for (size_t i = 0; i < Data::m_TaskValue.size(); ++i)
    if (Data::m_TaskValue[i] >= Data::m_TaskTarget[i]) ++done;
  return done;
}

// The won item belongs to the box on screen, not to an earlier one.
bool ShowsResult() { return Data::m_ResultPresent->m_PresentId == Data::m_Present->m_Id; }

// Switches the drawing parts on or off and leaves the object itself active. BumpButton reads the
// slot image's enabled state to tell which slots are showing.
void SetShown(platform::GameObject* slot, bool shown) {
  if (!slot) return;
  if (auto* image = slot->GetComponent<platform::Image>()) image->SetEnabled(shown);
  if (auto* bg = slot->Find<platform::Image>("Background")) bg->SetEnabled(shown);
  if (auto* icon = slot->Find<platform::Image>("Icon")) icon->SetEnabled(shown);
  if (auto* amount = slot->Find<platform::Text>("Amount")) amount->SetEnabled(shown);
}
}  // namespace

void PresentPanel::SetDuelRowsRefresh(std::function<void()> refresh) { DuelRows() = std::move(refresh); }
void PresentPanel::SetAdventureRowsRefresh(std::function<void()> refresh) { AdventureRows() = std::move(refresh); }

// The fields are filled in after Open returns, and Start relies on them to decide what to load.
// Null means that no panel could be opened.
PresentPanel* PresentPanel::Show(int32_t type, int64_t id, bool dataAvailable) {
  PresentPanel* panel = Open();
  if (!panel) return nullptr;
  panel->m_Type = type;
  panel->m_Id = id;
  panel->m_DataAvailable = dataAvailable;
  return panel;
}

void PresentPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_PanelClose, "Panel/PanelClose");
  parts.Bind(m_Info, "InfoControl/Text");
  parts.Bind(m_Present, "Present");
  for (size_t i = 0; i < m_Items.size(); ++i) parts.Bind(m_Items[i], "Item" + std::to_string(i + 1));
  parts.Bind(m_ItemPresent, "ItemPresent");
  parts.Bind(m_Error, "Error");
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Operation("OnClickOpen", [this] { OnClickOpen(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void PresentPanel::Awake() {
  PreparePanel(this, false);
  ui::SetText(m_Error, Language::Get("PresentPanel.Error"));
}

void PresentPanel::Start() {
  StartPanel();
  BindVideo();
  // With data at hand the box is drawn at once; otherwise the server is asked for it and
  // RequestPresentStart draws it.
  if (m_DataAvailable) Refresh();
  else RequestFactory::PresentStart(platform::Bind(this, &PresentPanel::RequestPresentStart), m_Type, m_Id);
}

// The record outlives the panel, and the tavern opens whatever box it holds: a box seen and done
// with goes, or the tavern would bring it back on every visit. A bag still unopened keeps waiting.
void PresentPanel::OnDestroy() {
  DataPresent& present = *Data::m_Present;
  const bool waiting = IsBag(present.m_Type) && present.m_Open == 0;
  // m_ShownId is 0 if Refresh never ran, so a box that was never drawn is kept. The id check also
  // spares a different box loaded in the meantime.
  if (m_ShownId != 0 && present.m_Id == m_ShownId && !waiting) present = DataPresent{};
  DefaultPanel::OnDestroy();
}

void PresentPanel::RequestPresentStart(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  Refresh();
}

// Bags are numbered from 1 in their pictures: type 12 gives "misc/bag2", while type 3 gives
// "misc/present3".
std::string PresentPanel::GetPresentIcon(int32_t type) {
  if (IsBag(type)) return "misc/bag" + std::to_string(type - 10);
  return Language::Format("misc/present{0}", type);
}

// Names the video placement for the second opening. The types are the same as in
// IsPresentOpenable, so a new type needs a case in both.
std::string PresentPanel::GetPlacement(int32_t type) {
  switch (type) {
    case 1: return "rvDailyTasks3";
    case 2: return "rvDailyTasks5";
    case 3: return "rvDuelReward";
    case 4: return "rvAdventureReward";
    case 11: return "rvTavernBag1";
    case 12: return "rvTavernBag2";
    case 13: return "rvTavernBag3";
    default: return "qvInvalidPresent";
  }
}

bool PresentPanel::IsPresentOpenable() {
  switch (Data::m_Present->m_Type) {
    // Types 1 and 2 depend on finished tasks: with 4 done, type 1 can be opened and type 2 cannot.
    case 1: return TasksDone() >= 3;
    case 2: return TasksDone() >= 5;
    case 3: case 4: case 11: case 12: case 13: return true;
    default: return false;
  }
}

void PresentPanel::ShowSlot(platform::GameObject* slot, int32_t baseId, int32_t amount) {
  if (!slot) return;
  // Item id 0 stands for an empty slot, which is hidden and keeps its old pictures unseen.
  SetShown(slot, baseId != 0);
  if (baseId == 0) return;
  ui::SetImage(slot->Find<platform::Image>("Background"), Helper::GetItemBackground(baseId));
  ui::SetImage(slot->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
  ui::SetText(slot, "Amount", std::to_string(amount));
}

void PresentPanel::Refresh() {
  // Visibility is switched on here, once there is a box to draw; Update does nothing before that.
  SetVisible(true);
  const DataPresent& present = *Data::m_Present;
  // Remembers which box the player has seen, for the cleanup in OnDestroy.
  m_ShownId = present.m_Id;
  ui::SetText(m_Headline, Language::Get(IsBag(m_Type) ? "PresentPanel.Headline.Bag" : "PresentPanel.Headline"));
  ui::SetText(m_Info, Language::Get(present.m_Open < 1 ? "PresentPanel.Info" : "PresentPanel.InfoAds"));
  if (platform::Image* picture = m_Present.Get()) picture->SetSprite(GetPresentIcon(present.m_Type));

  platform::GameObject* won = m_ItemPresent.Get();
  if (ShowsResult() && Data::m_ResultPresent->m_Item) {
    const DataItem& item = *Data::m_ResultPresent->m_Item;
    SetShown(won, true);
    ShowSlot(won, item.m_BaseId, item.m_Amount);
  } else {
    SetShown(won, false);
  }

  RefreshButton();
  // Stops at the shorter of the two lists. A null entry within the box's list becomes id 0 and
  // hides its slot.
  for (size_t i = 0; i < present.m_Items.size() && i < m_Items.size(); ++i) {
    const auto& item = present.m_Items[i];
    ShowSlot(m_Items[i].Get(), item ? item->m_BaseId : 0, item ? item->m_Amount : 0);
  }
  if (IsBag(m_Type))
    if (platform::GameObject* close = m_PanelClose.Get()) close->SetActive(present.m_Open != 0);
}

void PresentPanel::RefreshButton() {
  const bool openable = IsPresentOpenable();
  const int32_t open = Data::m_Present->m_Open;
  const bool mailbox = ShowsResult() && Data::m_ResultPresent->m_Mailbox == 1;
  if (platform::Text* error = m_Error.Get()) {
    // The mailbox notice wins over the error about a box that cannot be opened yet; with neither,
    // the line is hidden.
    const char* key = mailbox ? "PresentPanel.Mailbox" : openable ? nullptr : "PresentPanel.Error";
    error->SetEnabled(key != nullptr);
    if (key) error->SetText(Language::Get(key));
  }
  platform::Button* button = m_Button.Get();
  if (!button) return;
  // The button goes away only when both openings are used. A box that cannot be opened yet keeps
  // it, but greyed.
  button->Object()->SetActive(!openable || open != 2);
  button->interactable = openable;
  ui::SetText(m_ButtonText, Language::Get(openable && open == 1 ? "PresentPanel.OpenAds" : "PresentPanel.Open"));
}

void PresentPanel::OnClickOpen() {
  // The step decides what a click does: 0 sends the first opening, 1 starts the video, and any
  // other value does nothing.
  const DataPresent& present = *Data::m_Present;
  if (present.m_Open == 0) {
    RequestFactory::PresentOpen(platform::Bind(this, &PresentPanel::RequestPresentOpen), 0, present.m_Id);
  } else if (present.m_Open == 1) {
    BindVideo();  // a screen started over the box since may have taken the completion
    if (AdsController* ads = AdsController::Agent.Get()) ads->ShowRewardedVideo(GetPlacement(present.m_Type));
  }
}

void PresentPanel::BindVideo() { AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); }); }

void PresentPanel::OnAdsComplete() {
  // Mode 1 marks the opening earned by the video; the direct one in OnClickOpen sends 0.
  RequestFactory::PresentOpen(platform::Bind(this, &PresentPanel::RequestPresentOpen), 1, Data::m_Present->m_Id);
}

void PresentPanel::RequestPresentOpen(bool result) {
  if (!result) return;
  Refresh();
  // Duel and adventure rewards are also listed on the screens that registered a hook, so their
  // rows are redrawn too. Without a hook just a debug line is written.
  if (m_Type == 3) {
    if (DuelRows()) DuelRows()();
    else platform::log::Debug("DuelResultElement.Refresh()");
  } else if (m_Type == 4) {
    if (AdventureRows()) AdventureRows()();
    else platform::log::Debug("AdventureElement.Refresh()");
  }
}

void PresentPanel::BumpButton() {
  const double now = platform::clock::Time();
  if (now - m_TimeScale <= kPulseInterval) return;
  // Only the slots the box's list reaches and shows take part. The slot pulsed last is left out
  // while another one is there, so a box with a single item pulses that one again.
  std::vector<int32_t> shown, others;
  const size_t reached = std::min(Data::m_Present->m_Items.size(), m_Items.size());
  for (size_t i = 0; i < reached; ++i) {
    platform::GameObject* slot = m_Items[i].Get();
    auto* image = slot ? slot->GetComponent<platform::Image>() : nullptr;
    if (!image || !image->Enabled()) continue;
    shown.push_back(static_cast<int32_t>(i));
    if (static_cast<int32_t>(i) != m_LastScale) others.push_back(static_cast<int32_t>(i));
  }
  // With slots 0, 1 and 2 showing and 1 pulsed last, the choice is between 0 and 2. If nothing is
  // showing, both lists are empty and no slot pulses.
  const std::vector<int32_t>& pool = others.empty() ? shown : others;
  if (pool.empty()) return;
  // The remainder maps the random number onto the pool: 7 with a pool of 3 picks entry 1.
  const int32_t index = pool[static_cast<size_t>(platform::random::Range(0, 9999)) % pool.size()];
  platform::GameObject* slot = m_Items[static_cast<size_t>(index)].Get();
  // A slot whose effect is still attached does not get a second one, though the time and the last
  // slot are recorded either way.
  if (!slot->GetComponent<EffectScaleBump>()) slot->AddComponent<EffectScaleBump>()->m_Runs = 1;
  m_LastScale = index;
  m_TimeScale = static_cast<float>(now);
}

void PresentPanel::Update() {
  if (!IsVisible()) return;
  // Checked each frame, so the button unlocks as soon as the task data reaches the needed count
  // while the panel is open.
  RefreshButton();
  BumpButton();
}
