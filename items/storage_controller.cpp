/*
 * Connects the storage grid, the item card and the slot and value line to the player's actions.
 * Awake binds the parts and sets the fixed texts; Start hands the card's button to ClickItemButton
 * and the plus cells to ClickPlus. Buying a slot or drinking a potion sends a request, and its
 * callback redraws through RedrawAfterChange only on success. The info line is computed from the
 * grid's list, so the grid has to be filled before it.
 */
#include "items/storage_controller.h"

#include "items/item_info_control.h"
#include "items/item_reset_panel.h"
#include "items/item_type.h"
#include "items/item_views.h"
#include "items/storage_control.h"
#include "net/request_factory.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(StorageController);

void StorageController::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_StorageInfoControl, "Panel/StorageInfoControl");
  parts.Bind(m_SlotsLabel, "Panel/StorageInfoControl/Slots");
  parts.Bind(m_SlotsValue, "Panel/StorageInfoControl/Slots/Value");
  parts.Bind(m_StorageValueLabel, "Panel/StorageInfoControl/StorageValue");
  parts.Bind(m_StorageValue, "Panel/StorageInfoControl/StorageValue/Value");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
}

void StorageController::Awake() {
  DefaultController::Awake();
  Instance = this;
  // Must run before BindParts, which looks for the card and the grid below Panel.
  item_views::EmbedCardAndGrid(Object()->TryFind("Panel"));
  BindParts("scene/Storage");
  ui::SetText(m_Headline, Language::Get("Storage.Headline"));
  ui::SetText(m_SlotsLabel, Language::Get("Storage.StorageInfo.SlotsOwned"));
  ui::SetText(m_StorageValueLabel, Language::Get("Storage.StorageInfo.Value"));
  DrawBottomMenu(MySceneManager::SCENE_STORAGE);
}

void StorageController::Start() {
  DefaultController::Start();
  MySceneManager::FadeIn();
  item_views::StartCardAndGrid(m_ItemInfoControl.Get(), ItemInfoControl::PANEL_STORAGE,
                               platform::Bind(this, &StorageController::ClickItemButton), m_StorageControl.Get(),
                               StorageControl::PANEL_STORAGE, platform::Bind(this, &StorageController::ClickPlus));
  // Reads the counts of the grid, so it follows the grid's start.
  UpdateStorageInfo();
  ShowTutorial();
}

void StorageController::OnDestroy() {
  // Cleared only while it still points here; another controller may have entered itself in its
  // Awake already.
  if (Instance == platform::Ref<StorageController>(this)) Instance = {};
}

// Redraws the card alone; the grid and the info line follow through RedrawAfterChange.
void StorageController::Refresh() {
  if (m_ItemInfoControl) m_ItemInfoControl->Refresh();
}

// With 12 listed items and 25 slots the line reads "12 / 25".
void StorageController::UpdateStorageInfo() {
  if (!m_StorageControl) return;
  ui::SetText(m_SlotsValue,
              Language::Format("{0} / {1}", m_StorageControl->GetItemCount(), m_StorageControl->GetSlotCount()));
  ui::SetText(m_StorageValue, Language::Get("All.Gold", Helper::NumberFormatter(m_StorageControl->GetItemValue())));
}

// Matches the value exactly and returns null when no row sells that slot number. The player's
// level is not checked here; the grid takes it into account when it counts plus cells.
std::shared_ptr<const BaseCosts> StorageController::GetCostsStorage(int32_t value) {
  for (const auto& [row, costs] : Base::m_Costs) {
    if (costs && costs->m_EntityId == BaseCosts::STORAGE_SLOT && costs->m_Value == value) return costs;
  }
  return nullptr;
}

void StorageController::ClickPlus() {
  // Counts as done on the tap itself, even if no price is found or the purchase is not approved.
  Data::TutorialStepDone(12);
  // The cost row is keyed by the new total: with 25 slots, the row of value 26 holds the price.
  // Without one, no dialog opens.
  auto costs = GetCostsStorage(Data::m_ItemSlot + 1);
  if (!costs) return;
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalPanel.Storage.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.Storage.Content"));
  approval->OnApprove.AddListener(this, [this] { ClickBuySlot(); });
  // A gold price takes precedence; the cash price is shown only when the gold price is not
  // positive.
  if (costs->m_Gold > 0) approval->AddCurrency(1, costs->m_Gold);
  else approval->AddCurrency(2, costs->m_Cash);
}

void StorageController::ClickBuySlot() {
  // Sends the wanted total, not an increment.
  RequestFactory::ItemSlot(platform::Bind(this, &StorageController::RequestItemSlot), Data::m_ItemSlot + 1);
}

// The item may have gone since it was selected, so it is looked up again. A potion is drunk;
// another item opens the reset panel if its base id is above kResettableAbove, and the rest do
// nothing. An item without a definition cannot count as a potion but can still reach the reset
// test.
void StorageController::ClickItemButton(int64_t itemId) {
  auto it = Data::m_Item.find(itemId);
  if (it == Data::m_Item.end() || !it->second) return;
  std::shared_ptr<DataItem> item = it->second;
  auto base = Base::m_Item.Find(item->m_BaseId);
  if (base && base->m_Type == ItemType::POTION) {
    RequestFactory::PotionStart(platform::Bind(this, &StorageController::RequestPotionStart), itemId);
  } else if (item->m_BaseId > ItemInfoControl::kResettableAbove) {
    ItemResetPanel::Show(item);
  }
}

// The grid's Refresh drops the selection without telling anyone, so the card is cleared here. The
// info line comes last because it reads the newly collected list.
void StorageController::RedrawAfterChange() {
  if (m_ItemInfoControl) m_ItemInfoControl->Clear();
  if (m_StorageControl) m_StorageControl->Refresh();
  UpdateStorageInfo();
}

void StorageController::RequestPotionStart(bool result) {
  if (!result) return;
  RedrawAfterChange();
  MessagePanel::Show(Language::Get("Storage.MessageBox.PotionUsed"));
}

void StorageController::RequestItemSlot(bool result) {
  if (result) RedrawAfterChange();
}
