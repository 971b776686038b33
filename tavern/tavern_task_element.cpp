/*
 * Draws one tavern task as a row and runs the panel in which the player picks an item for it. The
 * row keeps only the task's id and the chosen item's id, and looks both up in Data on each use, so
 * it follows records that are replaced there. Refresh redraws from the record, Update runs the
 * countdown, and a click sends start, complete or pause. The pick panel remembers the row that
 * opened it and hands the chosen id back to it, which triggers another Refresh.
 */
#include "tavern/tavern_task_element.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "items/item_info_control.h"
#include "items/item_views.h"
#include "items/storage_control.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "tavern/tavern_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(TavernTaskElement);
VARNHOLD_COMPONENT(TavernTaskItemPanel);

namespace {
// Values of m_BaseId that decide how a task is drawn and when it counts as done.
constexpr int32_t kRegionCount = 1100;
constexpr int32_t kDelivery = 2100;
constexpr int32_t kHolding = 2200;
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kPlusTint{0, 0, 0, 64 / 255.0f};
constexpr platform::Color kLacking{220 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1};

// Progress kinds compare m_Done with m_Amount, item kinds look at the player's items. A kind in
// neither group gets no bar and no item slot, and is never done.
bool IsProgressKind(int32_t kind) { return kind == 1100 || kind == 1200 || kind == 1300 || kind == 1400; }
bool IsItemKind(int32_t kind) { return kind == kDelivery || kind == kHolding; }

// The id is put into the key before the lookup: "BaseItem:{0}" with 7 looks up "BaseItem:7".
std::string Text(std::string_view pattern, int32_t id) { return Language::Get(Language::Format(pattern, id)); }

// The search resumes behind the inserted text, so a replacement that contains its own placeholder
// cannot loop forever. The placeholder must not be empty, since an empty one is found at every
// position.
void ReplaceAll(std::string& text, std::string_view from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

Image Sprite(std::string_view path) { return Image{AssetSource::Resources, std::string(path)}; }
}  // namespace

// ---- Row ----

void TavernTaskElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Text, "Text");
  parts.Bind(m_Icon, "Item/Icon");
  parts.Bind(m_Background, "Item/Background");
  parts.Bind(m_Difficulty, "Difficulty");
  parts.Bind(m_Time, "Time");
  parts.Bind(m_Reward, "Reward");
  parts.Bind(m_RewardList, "RewardList");
  parts.Bind(m_RemainingTime, "RemainingTime");
  parts.Bind(m_ItemSelect, "ItemSelect");
  parts.Bind(m_ItemBackground, "ItemSelect/Background");
  parts.Bind(m_ItemIcon, "ItemSelect/Icon");
  parts.Bind(m_ItemAmount, "ItemSelect/Amount");
  parts.Bind(m_ProgressBar, "ProgressBar");
  parts.Bind(m_Progress, "ProgressBar/Progress");
  parts.Bind(m_ProgressValue, "ProgressBar/Value");
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Operation("OnClickButton", [this] { OnClickButton(); });
  parts.Operation("OnClickItemSelect", [this] { OnClickItemSelect(); });
}

void TavernTaskElement::Awake() { Prepare(); }

void TavernTaskElement::Prepare() {
  // Both Awake and Refresh come through here, so a row can be filled before its Awake has run. The
  // flag keeps the binding to one time.
  if (m_Prepared) return;
  m_Prepared = true;
  BindParts("prefab/TavernTaskElement");
  ui::SetText(m_Reward, Language::Get("TavernTaskElement.Reward"));
}

// Returns a shared pointer, so the caller's record stays alive even if the list in Data is
// replaced meanwhile. Null when the task is no longer listed.
std::shared_ptr<DataTavernTask> TavernTaskElement::GetTask() const {
  for (const auto& task : Data::m_TavernTask)
    if (task && task->m_Id == m_TaskId) return task;
  return nullptr;
}

std::shared_ptr<DataItem> TavernTaskElement::GetSelectedItem() const {
  if (m_SelectedItemId == 0) return nullptr;
  // Looked up with find because operator[] would add an empty entry. An item that has since left
  // Data counts as not chosen.
  auto it = Data::m_Item.find(m_SelectedItemId);
  return it == Data::m_Item.end() ? nullptr : it->second;
}

void TavernTaskElement::Set(const DataTavernTask& element) {
  m_TaskId = element.m_Id;
  Refresh();
}

int32_t TavernTaskElement::GetItemId() const {
  auto task = GetTask();
  return task ? task->m_ItemId : 0;
}

void TavernTaskElement::SetSelectedItemId(int64_t id) {
  // An id that Data does not hold is stored as 0, the value for no choice.
  m_SelectedItemId = id != 0 && Data::m_Item.count(id) ? id : 0;
  Refresh();
}

bool TavernTaskElement::IsTaskActive() {
  return std::any_of(Data::m_TavernTask.begin(), Data::m_TavernTask.end(),
                     [](const auto& task) { return task && task->m_Active == 1; });
}

bool TavernTaskElement::IsTaskDone() const {
  auto task = GetTask();
  if (!task) return false;
  if (IsProgressKind(task->m_BaseId)) return task->m_Done >= task->m_Amount;
  // A delivery is done as soon as a chosen item still exists, while a holding task compares the
  // total owned: with 4 of 5 it stays open, with 5 it is done.
  if (task->m_BaseId == kDelivery) return GetSelectedItem() != nullptr;
  if (task->m_BaseId == kHolding) return Helper::GetItemAmount(task->m_ItemId) >= task->m_Amount;
  return false;
}

std::string TavernTaskElement::GetText() const {
  auto task = GetTask();
  if (!task) return {};
  // The order matters: each value is replaced in the whole text so far, so a task name that itself
  // contains [REGION] or [AMOUNT] is still filled in by the later entries.
  const std::pair<const char*, std::string> values[] = {
      {"[NAME]", Text("TavernTask.Name:{0}", task->m_Name)},
      {"[REGION]", Text("Region.Short:{0}", task->m_RegionId)},
      {"[MISSION]", Text("BaseMission:{0}", task->m_MissionId)},
      {"[MONSTER]", Text("BaseMonster:{0}", task->m_MonsterId)},
      {"[ITEM]", Text("BaseItem:{0}", task->m_ItemId)},
      {"[ARTISAN]", Text("Craftsman:{0}", task->m_ArtisanId)},
      {"[AMOUNT]", std::to_string(task->m_Amount)}};
  const auto part = [&values](std::string_view pattern, int32_t id) {
    if (id == 0) return std::string();
    std::string text = Text(pattern, id);
    for (const auto& [placeholder, value] : values) ReplaceAll(text, placeholder, value);
    return text;
  };
  std::string text = part("TavernTask.Text1:{0}", task->m_Text1);
  // The space is added only with a second sentence, so a single one has no trailing blank.
  if (task->m_Text2 != 0) text += " " + part("TavernTask.Text2:{0}", task->m_Text2);
  return text;
}

// Hides by transparency and leaves the object active. The two input flags go with it, because an
// invisible group could otherwise still catch clicks.
void TavernTaskElement::ShowGroup(platform::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  group->blocksRaycasts = shown;
}

void TavernTaskElement::Refresh() {
  Prepare();
  // This pointer owns the record for the whole redraw, since the reference below depends on it. If
  // the task is gone, the row keeps its last look.
  auto found = GetTask();
  if (!found) return;
  const DataTavernTask& task = *found;
  const int32_t kind = task.m_BaseId;
  const std::string item = Text("BaseItem:{0}", task.m_ItemId);

  // The name line and the row image of the kind.
  std::string name = "-";
  // With an amount of 10 this gives "Region (10)", the mission kinds give "10 Mission (Region)",
  // and a delivery shows the item name alone.
  if (kind == kRegionCount) {
    name = Language::Format("{0} ({1})", Text("Region:{0}", task.m_RegionId), task.m_Amount);
  } else if (kind == 1200 || kind == 1300 || kind == 1400) {
    name = Language::Format("{0} {1} ({2})", task.m_Amount, Text("BaseMission:{0}", task.m_MissionId),
                            Text("Region.Short:{0}", task.m_RegionId));
  } else if (kind == kDelivery) {
    name = item;
  } else if (kind == kHolding) {
    name = Language::Format("{0} ({1})", item, task.m_Amount);
  }
  ui::SetText(m_Name, name);
  ui::SetText(m_Text, GetText());
  if (IsProgressKind(kind)) {
    // A region count names no single mission, so the lookup is skipped. Without a mission the
    // general icon is used and the task's own quality picks the background instead of the mission
    // type.
    auto mission = kind == kRegionCount ? nullptr : Base::m_Mission.Find(task.m_MissionId);
    ui::SetImage(m_Icon.Get(), mission ? mission->GetIcon() : Sprite("menu/mission"));
    ui::SetImage(m_Background.Get(), Helper::GetQualityBackground(mission ? mission->m_Type : task.m_Quality));
  } else if (IsItemKind(kind)) {
    const bool known = Base::m_Item.Find(task.m_ItemId) != nullptr;
    ui::SetImage(m_Icon.Get(), known ? Helper::GetItemIcon(task.m_ItemId) : Sprite("menu/craftsman"));
    ui::SetImage(m_Background.Get(),
                 known ? Helper::GetItemBackground(task.m_ItemId) : Helper::GetQualityBackground(task.m_Quality));
  }
  ui::SetText(m_Difficulty, "(" + Text("TavernTaskElement.Difficulty:{0}", task.m_Quality) + ")");
  ui::SetText(m_Time, Language::Get("TavernTaskElement.TaskDuration", Helper::GetDuration(task.m_Duration)));

  if (platform::GameObject* list = m_RewardList.Get()) {
    // Refresh runs many times on the same row, so the old tiles must go first or the rewards would
    // pile up.
    Helper::DestroyChilds(list);
    const std::pair<int32_t, int32_t> rewards[] = {{task.m_RewardId1, task.m_RewardAmount1},
                                                   {task.m_RewardId2, task.m_RewardAmount2},
                                                   {task.m_RewardId3, task.m_RewardAmount3}};
    for (const auto& [id, amount] : rewards) {
      // Id 0 marks an unused reward slot.
      if (id == 0) continue;
      platform::GameObject* tile = platform::Instantiate("prefab/TavernItem", list);
      if (!tile) continue;
      ui::SetImage(tile->Find<platform::Image>("Background"), Helper::GetItemBackground(id));
      ui::SetImage(tile->Find<platform::Image>("Icon"), Helper::GetItemIcon(id));
      ui::SetText(tile, "Amount", std::to_string(amount));
    }
  }

  platform::Button* button = m_Button.Get();
  platform::Text* remaining = m_RemainingTime.Get();
  if (task.m_Active == 0) {
    if (platform::Text* time = m_Time.Get()) time->Object()->SetActive(true);
    ShowGroup(m_ProgressBar.Get(), false);
    ShowGroup(m_ItemSelect.Get(), false);
    if (remaining) remaining->Object()->SetActive(false);
    ui::SetText(m_ButtonText, Language::Get("TavernTaskElement.Button.Start"));
    // Only one task may run at a time, so Start is locked while any task in the list has m_Active
    // 1.
    if (button) button->interactable = !IsTaskActive();
  } else if (task.m_Active == 5) {
    auto* row = GetComponent<platform::CanvasGroup>();
    // Added only when the row has none, so a repeated Refresh reuses the same group.
    if (!row) row = Object()->AddComponent<platform::CanvasGroup>();
    row->alpha = 0.5f;
    row->interactable = false;
    row->blocksRaycasts = false;
    for (const char* part : {"Time", "ItemSelect", "ProgressBar", "RemainingTime", "Button"})
      if (platform::GameObject* node = Object()->TryFind(part)) node->SetActive(false);
  } else {
    // Every m_Active value other than 0 and 5 lands here, not just 1, although only 1 makes the
    // countdown run.
    if (IsProgressKind(kind)) {
      DrawProgress(task);
    } else if (IsItemKind(kind)) {
      DrawItemSlot(task);
    } else {
      ShowGroup(m_ProgressBar.Get(), false);
      ShowGroup(m_ItemSelect.Get(), false);
    }
    if (platform::Text* time = m_Time.Get()) time->Object()->SetActive(false);
    if (remaining) remaining->Object()->SetActive(true);
    // OnClickButton asks IsTaskDone again when pressed, so label and request must keep using the
    // same test.
    ui::SetText(m_ButtonText,
                Language::Get(IsTaskDone() ? "TavernTaskElement.Button.Complete" : "TavernTaskElement.Button.Pause"));
    if (button) button->interactable = true;
  }
}

void TavernTaskElement::DrawProgress(const DataTavernTask& task) {
  ShowGroup(m_ItemSelect.Get(), false);
  if (platform::CanvasGroup* bar = m_ProgressBar.Get()) bar->alpha = 1;
  // The cast avoids integer division, so 3 of 12 fills 0.25. The lower bound of 1 prevents a
  // division by zero when the amount is 0.
  if (platform::Image* progress = m_Progress.Get())
    progress->SetFillAmount(static_cast<float>(task.m_Done) / static_cast<float>(std::max(task.m_Amount, 1)));
  ui::SetText(m_ProgressValue, Language::Format("{0} / {1}", task.m_Done, task.m_Amount));
}

void TavernTaskElement::DrawItemSlot(const DataTavernTask& task) {
  ShowGroup(m_ItemSelect.Get(), true);
  if (platform::CanvasGroup* bar = m_ProgressBar.Get()) bar->alpha = 0;
  platform::Image* background = m_ItemBackground.Get();
  platform::Image* icon = m_ItemIcon.Get();
  platform::Text* amount = m_ItemAmount.Get();
  if (task.m_BaseId == kDelivery) {
    if (amount) amount->Object()->SetActive(false);
    if (auto chosen = GetSelectedItem()) {
      ui::SetImage(background, Helper::GetItemBackground(chosen->m_BaseId));
      ui::SetImage(icon, Helper::GetItemIcon(chosen->m_BaseId));
      // The icon is shared with the plus sign, which is tinted, so the colour has to be set back
      // for a real item.
      if (icon) icon->color = kWhite;
    } else {
      ui::SetImage(background, Sprite(assets::kTransparent));
      ui::SetImage(icon, Sprite("misc/plus"));
      if (icon) icon->color = kPlusTint;
    }
    if (background) background->color = kWhite;
    // Leaves before the amount is drawn, which a delivery keeps hidden.
    return;
  }
  ui::SetImage(background, Helper::GetItemBackground(task.m_ItemId));
  ui::SetImage(icon, Helper::GetItemIcon(task.m_ItemId));
  if (icon) icon->color = kWhite;
  if (amount) {
    amount->Object()->SetActive(true);
    amount->SetText(std::to_string(task.m_Amount));
    // The number shown is the amount required, not the amount owned. Its colour tells whether the
    // player has enough: required 5 and owned 4 is red, owned 5 is white.
    amount->color = Helper::GetItemAmount(task.m_ItemId) < task.m_Amount ? kLacking : kWhite;
  }
}

void TavernTaskElement::Update() {
  auto task = GetTask();
  // Other states have no running countdown, so their remaining time text is left alone.
  if (!task || task->m_Active != 1) return;
  // Compared before subtracting: a start never sent lies at the clock's far past.
  const auto end = task->m_Timestamp + std::chrono::seconds(std::max(task->m_Duration, 0));
  const auto now = platform::clock::Now();
  // The row goes once less than a full second is left: 0.9 seconds removes it, exactly 1 second
  // still shows. Only the row object is destroyed here, the record in Data stays.
  if (end < now + std::chrono::seconds(1)) {
    platform::Destroy(Object());
    return;
  }
  ui::SetText(m_RemainingTime, Helper::GetDuration(end - now));
}

void TavernTaskElement::OnClickButton() {
  auto task = GetTask();
  if (!task) return;
  // Exactly one of the three branches below moves the callback away, so it must not be used after
  // them.
  auto callback = platform::Bind(this, &TavernTaskElement::RequestTavernTask);
  if (task->m_Active == 0) {
    RequestFactory::TavernTaskStart(std::move(callback), task->m_Id);
  } else if (IsTaskDone()) {
    auto chosen = GetSelectedItem();
    // Sends item id 0 when nothing is chosen, as with a finished progress task.
    RequestFactory::TavernTaskComplete(std::move(callback), task->m_Id, chosen ? chosen->m_Id : 0);
  } else {
    RequestFactory::TavernTaskPause(std::move(callback), task->m_Id);
  }
}

void TavernTaskElement::OnClickItemSelect() { TavernTaskItemPanel::Show(this); }

void TavernTaskElement::RequestTavernTask(bool result) {
  if (!result) return;
  // The whole tavern is refreshed because starting or pausing one task also changes whether the
  // other rows may start. A failed request changes nothing here.
  if (TavernPanel* tavern = TavernPanel::Instance.Get()) tavern->Refresh();
}

// ---- Item pick ----

TavernTaskItemPanel* TavernTaskItemPanel::Show(TavernTaskElement* taskElement) {
  TavernTaskItemPanel* panel = Open();
  // Set only after Open has returned, so Awake must not rely on it. Start is the first to read it.
  if (panel) panel->m_TaskElement = taskElement;
  return panel;
}

void TavernTaskItemPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
  parts.Operation("OnButtonSelect", [this] { OnButtonSelect(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void TavernTaskItemPanel::Awake() {
  // The two controls are embedded before PreparePanel because DeclareParts refers to them by their
  // paths under Panel.
  platform::GameObject* panel = Object()->TryFind("Panel");
  item_views::Embed(panel, "prefab/ItemInfoControl", {130, 100, 820, 640}, 0.7f);
  item_views::Embed(panel, "prefab/StorageControl", {40, 560, 1000, 1200}, 0.7f);
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("TavernTaskItemPanel.Headline"));
  ui::SetText(m_ButtonText, Language::Get("All.Select"));
}

void TavernTaskItemPanel::Start() {
  StartPanel();
  ItemInfoControl* card = m_ItemInfoControl.Get();
  if (card) card->Initialize(ItemInfoControl::PANEL_EXCHANGE_OFFER);
  if (StorageControl* grid = m_StorageControl.Get()) {
    TavernTaskElement* row = m_TaskElement.Get();
    // The grid is set up with the item id of the row's task, or 0 when the row is gone.
    grid->InitializeTavernTask(row ? row->GetItemId() : 0);
    item_views::ShowSelectionOnCard(*grid, card);
    // A selection thus has two listeners: the card displays the item, and SetItem remembers its id
    // for the button.
    grid->AddExternalNotification(platform::Bind(this, &TavernTaskItemPanel::SetItem));
  }
  // Cleared after the grid is set up, so a selection reported during setup does not count as the
  // player's choice.
  m_ItemId = 0;
}

void TavernTaskItemPanel::SetItem(int64_t itemId) { m_ItemId = itemId; }

void TavernTaskItemPanel::OnButtonSelect() {
  // The row's countdown may destroy it while this panel is open, hence the check. Pressing the
  // button without a selection passes 0 and clears an earlier choice.
  if (TavernTaskElement* row = m_TaskElement.Get()) row->SetSelectedItemId(m_ItemId);
  ClosePanel();
}
