/*
 * Shows one item with the player's ticket count and asks the server to reset it when the player
 * approves. Show stores the record on the panel it has just opened and Start reads it, so the
 * record must be in place before Start runs. The approve handler sends the item's id, and the
 * answer handler refreshes the storage scene, if there is one, and closes the dialog.
 */
#include "items/item_reset_panel.h"

#include "items/item_info_control.h"
#include "items/storage_controller.h"
#include "net/request_factory.h"
#include "shell/ui.h"
#include "state/data_player.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(ItemResetPanel);

namespace {
// 191 is hex bf, so this is the red the recipe dialog uses for a missing material.
const platform::Color kLacking{191 / 255.0f, 0, 0, 1};
}  // namespace

ItemResetPanel* ItemResetPanel::Show(std::shared_ptr<DataItem> item) {
  ItemResetPanel* panel = Open();
  if (panel) panel->m_DataItem = std::move(item);
  return panel;
}

void ItemResetPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Info, "Panel/InfoControl/Text");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_Tickets, "Panel/Tickets/Amount");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_TicketAmount, "Panel/Button/TicketAmount");
  parts.Operation("ApproveButtonOnClick", [this] { ApproveButtonOnClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ItemResetPanel::Awake() {
  // The card is a template of its own: placed before the parts are bound.
  if (platform::GameObject* panel = Object()->TryFind("Panel")) {
    if (platform::GameObject* card = platform::Instantiate("prefab/ItemInfoControl", panel))
      card->SetRect({40, 140, 820, 640});
  }
  PreparePanel(this, true);
  m_ExternalNotification.clear();
  ui::SetText(m_Headline, Language::Get("ItemResetPanel.Headline"));
  ui::SetText(m_Info, Language::Get("ItemResetPanel.InfoControl.Text"));
}

void ItemResetPanel::Start() {
  StartPanel();
  if (m_ItemInfoControl) {
    m_ItemInfoControl->Initialize(ItemInfoControl::PANEL_CHEST);
    // The record itself is passed, since in the chest mode an id would be taken as a base id.
    if (m_DataItem) m_ItemInfoControl->SetItem(m_DataItem);
  }
  const int32_t tickets = Helper::GetItemAmount(kResetTicket);
  ui::SetText(m_Tickets, Language::Format("{0}", tickets));
  // Checked once, when the dialog starts: without a ticket the price turns red and the button
  // stays disabled.
  if (tickets <= 0) {
    if (m_TicketAmount) m_TicketAmount->color = kLacking;
    if (m_Button) m_Button->interactable = false;
  }
}

void ItemResetPanel::AddExternalNotification(ExternalNotification listener) {
  m_ExternalNotification.push_back(std::move(listener));
}

void ItemResetPanel::ApproveButtonOnClick() {
  if (!m_DataItem) return;
  RequestFactory::ItemReset(platform::Bind(this, &ItemResetPanel::RequestItemReset), m_DataItem->m_Id);
}

// Both results end the same way, with a refresh and a closed dialog.
void ItemResetPanel::RequestItemReset(bool) {
  if (StorageController* storage = StorageController::Instance.Get()) storage->Refresh();
  ClosePanel();
}
