/*
 * Connects the sales grid, the item card and the sales overview to the player's actions. Start
 * routes the card's button to ButtonInfoOnClick, which cancels or collects a sale, and the plus
 * cells to ClickPlus, which offers another sale slot. Each action sends a request, and its
 * callback redraws only when the result is true. The overview is computed straight from Data, not
 * from the grid.
 */
#include "items/trading_controller.h"

#include "items/item_info_control.h"
#include "items/item_views.h"
#include "items/sell_panel.h"
#include "items/storage_control.h"
#include "net/request_factory.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "shell/sound.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(TradingController);

void TradingController::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
  parts.Bind(m_SellInfoControl, "Panel/SellInfoControl");
  parts.Bind(m_SlotsTotalLabel, "Panel/SellInfoControl/SlotsTotalLabel");
  parts.Bind(m_SlotsUsedLabel, "Panel/SellInfoControl/SlotsUsedLabel");
  parts.Bind(m_ValueLabel, "Panel/SellInfoControl/ValueLabel");
  parts.Bind(m_SlotsTotal, "Panel/SellInfoControl/SlotsTotal");
  parts.Bind(m_SlotsUsed, "Panel/SellInfoControl/SlotsUsed");
  parts.Bind(m_Value, "Panel/SellInfoControl/Value");
  parts.Bind(m_Button, "Panel/SellInfoControl/Button");
  parts.Bind(m_ButtonText, "Panel/SellInfoControl/Button/Text");
  parts.Operation("ButtonSellOnClick", [this] { ButtonSellOnClick(); });
}

void TradingController::Awake() {
  DefaultController::Awake();
  Instance = this;
  // The card and the grid must be in place before BindParts looks up their paths.
  item_views::EmbedCardAndGrid(Object()->TryFind("Panel"));
  BindParts("scene/Trading");
  ui::SetText(m_Headline, Language::Get("Trading.Headline"));
  ui::SetText(m_SlotsTotalLabel, Language::Get("Trading.SellInfo.SlotsTotal"));
  ui::SetText(m_SlotsUsedLabel, Language::Get("Trading.SellInfo.SlotsUsed"));
  ui::SetText(m_ValueLabel, Language::Get("Trading.SellInfo.Value"));
  ui::SetText(m_ButtonText, Language::Get("Trading.SellInfo.Button"));
  DrawBottomMenu(MySceneManager::SCENE_TRADING);
}

void TradingController::Start() {
  DefaultController::Start();
  MySceneManager::FadeIn();
  item_views::StartCardAndGrid(m_ItemInfoControl.Get(), ItemInfoControl::PANEL_TRADING,
                               platform::Bind(this, &TradingController::ButtonInfoOnClick), m_StorageControl.Get(),
                               StorageControl::PANEL_TRADING, platform::Bind(this, &TradingController::ClickPlus));
  // Opening the scene resets this flag.
  Data::m_NewTrading = false;
  RefreshOverview();
  ShowTutorial();
}

void TradingController::OnDestroy() {
  // Leaves the entry alone if another controller has already taken it over.
  if (Instance == platform::Ref<TradingController>(this)) Instance = {};
}

// Redrawing the grid clears its selection silently, so the card is emptied with it and does not go
// on showing a sale that may be gone.
void TradingController::Refresh() {
  if (m_StorageControl) m_StorageControl->Refresh();
  if (m_ItemInfoControl) m_ItemInfoControl->Clear();
  RefreshOverview();
}

// Adds up the gold prices of running and ended sales alike: prices of 100, 250 and 50 show 400. An
// ended sale stays in the sum and keeps its slot for as long as it is in Data::m_Sell.
void TradingController::RefreshOverview() {
  int32_t value = 0;
  for (const auto& [id, sale] : Data::m_Sell)
    if (sale) value += sale->m_PriceGold;
  const auto used = static_cast<int32_t>(Data::m_Sell.size());
  ui::SetText(m_SlotsTotal, Language::Format("{0}", Data::m_SellSlot));
  ui::SetText(m_SlotsUsed, Language::Format("{0}", used));
  ui::SetText(m_Value, Language::Get("All.Gold", Helper::NumberFormatter(value)));
  // With 5 of 5 slots used the sell button is disabled; it comes back once a sale leaves or a slot
  // is added.
  if (m_Button) m_Button->interactable = used < Data::m_SellSlot;
}

void TradingController::ButtonSellOnClick() { SellPanel::Show(); }

// The time of the tap decides, not the state drawn in the cell. For a timestamp of 1000, a tap at
// 999 cancels the sale, while one at 1000 or later collects it. A sale no longer in Data is
// ignored.
void TradingController::ButtonInfoOnClick(int64_t id) {
  auto it = Data::m_Sell.find(id);
  if (it == Data::m_Sell.end() || !it->second) return;
  if (platform::clock::Now() < it->second->m_Timestamp)
    RequestFactory::SellCancel(platform::Bind(this, &TradingController::RequestSellCancel), id);
  else
    RequestFactory::SellDone(platform::Bind(this, &TradingController::RequestSellDone), id);
}

// Finds the price row for exactly this slot number among the sale slot costs, or null if there is
// none.
std::shared_ptr<const BaseCosts> TradingController::GetCostsSell(int32_t value) {
  for (const auto& [row, costs] : Base::m_Costs) {
    if (costs && costs->m_EntityId == BaseCosts::SALE_SLOT && costs->m_Value == value) return costs;
  }
  return nullptr;
}

void TradingController::ClickPlus() {
  // With 4 sale slots the row of value 5 is wanted; when it is missing, the tap has no effect.
  auto costs = GetCostsSell(Data::m_SellSlot + 1);
  if (!costs) return;
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalPanel.Trading.Headline"));
  approval->SetContent(Language::Get("ApprovalPanel.Trading.Content"));
  // Nothing is sent until the player approves; the dialog only shows the price.
  approval->OnApprove.AddListener(this, [this] { OnApproveSellSlot(); });
  // Currency 1 carries the gold price and 2 the cash price; gold wins when both are set.
  if (costs->m_Gold > 0) approval->AddCurrency(1, costs->m_Gold);
  else approval->AddCurrency(2, costs->m_Cash);
}

void TradingController::OnApproveSellSlot() {
  // The request names the new total of slots, so 4 slots ask for 5.
  RequestFactory::SellSlot(platform::Bind(this, &TradingController::RequestSellSlot), Data::m_SellSlot + 1);
}

// On failure the grid, the card and the selection stay as they are.
void TradingController::RequestSellCancel(bool result) {
  if (!result) return;
  Refresh();
  MessagePanel::Show(Language::Get("Trading.MessageBox.Cancel"));
}

void TradingController::RequestSellDone(bool result) {
  if (!result) return;
  // Collecting is confirmed by a sound, where cancelling shows a message.
  SoundHelper::Play(Sound::TradingCollectEarnings);
  Refresh();
}

void TradingController::RequestSellSlot(bool result) {
  if (!result) return;
  // The overview does not read the grid, so these two steps could run in either order. It also
  // enables the sell button again if the larger slot count leaves room.
  RefreshOverview();
  if (m_StorageControl) m_StorageControl->Refresh();
}
