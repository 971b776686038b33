/*
 * Puts together one offer or request for the guild exchange and sends it. Show sets the mode after
 * opening the panel and Start reads it for the texts, card and grid, so the mode must be set
 * before Start runs. A pick in the grid goes to SetItem, which loads the item and its exchange
 * entry; the amount and modifier buttons then change m_Amount and m_Mod. RefreshSellControl
 * redraws price and buttons from these fields and has to follow every change to them.
 */
#include "guild/guild_exchange_create_panel.h"

#include <algorithm>
#include <cmath>

#include "guild/guild_exchange_panel.h"
#include "items/item_info_control.h"
#include "items/item_views.h"
#include "items/storage_control.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildExchangeCreatePanel);

namespace {
// Maps channels of 0 to 255 to the range 0 to 1: an alpha of 190 becomes about 0.75.
platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

void SetInteractable(const platform::Ref<platform::Button>& button, bool on) {
  if (button) button->interactable = on;
}
}  // namespace

GuildExchangeCreatePanel* GuildExchangeCreatePanel::Show(int32_t mode) {
  GuildExchangeCreatePanel* panel = Open();
  if (panel) panel->m_Mode = mode;
  return panel;
}

void GuildExchangeCreatePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
  parts.Bind(m_SellControl, "Panel/SellControl");
  parts.Bind(m_AmountText, "Panel/SellControl/Amount");
  parts.Bind(m_AmountMinus, "Panel/SellControl/AmountMinus");
  parts.Bind(m_AmountPlus, "Panel/SellControl/AmountPlus");
  parts.Bind(m_AmountMinus10, "Panel/SellControl/AmountMinus10");
  parts.Bind(m_AmountPlus10, "Panel/SellControl/AmountPlus10");
  parts.Bind(m_ModText, "Panel/SellControl/Mod");
  parts.Bind(m_ModMinus, "Panel/SellControl/ModMinus");
  parts.Bind(m_ModPlus, "Panel/SellControl/ModPlus");
  parts.Bind(m_PriceText, "Panel/SellControl/Price");
  parts.Bind(m_SellButton, "Panel/SellControl/SellButton");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ButtonAmountNav", [this](int32_t i) { ButtonAmountNav(i); });
  parts.Operation("ButtonModNav", [this](int32_t i) { ButtonModNav(i); });
  parts.Operation("ButtonCreateOnClick", [this] { ButtonCreateOnClick(); });
}

void GuildExchangeCreatePanel::Awake() {
  // Embeds the grid and the card first, so that they exist when their paths are bound. m_Panel is
  // not bound yet, hence the lookup by name.
  if (platform::GameObject* panel = Object()->TryFind("Panel")) item_views::EmbedGridAndSideCard(panel);
  PreparePanel(this, true);
  if (const platform::GameObject* sell = m_SellControl.Get()) {
    ui::SetText(sell, "AmountLabel", Language::Get("GuildExchangeCreatePanel.Sell.Amount"));
    ui::SetText(sell, "PriceLabel", Language::Get("GuildExchangeCreatePanel.Sell.Price"));
    ui::SetText(sell, "ModLabel", Language::Get("GuildExchangeCreatePanel.Sell.Mod"));
    ui::SetText(sell, "SellButton/Text", Language::Get("GuildExchangeCreatePanel.Sell.Button"));
  }
}

void GuildExchangeCreatePanel::Start() {
  const bool offer = m_Mode == 1;
  const platform::GameObject* panel = m_Panel.Get();
  ui::SetText(panel, "Headline/Text",
              Language::Get(offer ? "GuildExchangeCreatePanel.Headline.Offer" : "GuildExchangeCreatePanel.Headline.Request"));
  ui::SetText(panel, "HeadlineSell/Text",
              Language::Get(offer ? "GuildExchangeCreatePanel.Sell.Headline.Offer"
                                  : "GuildExchangeCreatePanel.Sell.Headline.Request"));
  if (ItemInfoControl* card = m_ItemInfoControl.Get())
    card->Initialize(offer ? ItemInfoControl::PANEL_EXCHANGE_OFFER : ItemInfoControl::PANEL_EXCHANGE_REQUEST);
  if (StorageControl* grid = m_StorageControl.Get()) {
    grid->Initialize(offer ? StorageControl::PANEL_EXCHANGE_OFFER : StorageControl::PANEL_EXCHANGE_REQUEST);
    // The card first, so it is drawn before the sell block.
    item_views::ShowSelectionOnCard(*grid, m_ItemInfoControl.Get());
    grid->AddExternalNotification(platform::Bind(this, [this](int64_t id) { SetItem(id); }));
  }
  // Nothing is picked at first: id 0 hides the sell block in both modes.
  SetItem(0);
}

// Hides the block through its canvas group and leaves the objects active, so their texts can still
// be set. Without blocksRaycasts off, the invisible block would still catch taps.
void GuildExchangeCreatePanel::ShowSellControl(bool show) {
  platform::GameObject* sell = m_SellControl.Get();
  auto* group = sell ? sell->GetComponent<platform::CanvasGroup>() : nullptr;
  if (!group) return;
  group->alpha = show ? 1.0f : 0.0f;
  group->interactable = show;
  group->blocksRaycasts = show;
}

void GuildExchangeCreatePanel::SetItem(int64_t id) {
  // The id is an owned item's id in mode 1 and a base id in mode 2. Picking the same one again
  // deselects it: 42 and then 42 gives 0. m_Mod is left alone, so a chosen modifier carries over
  // to the next item.
  m_ItemId = id == m_ItemId ? 0 : id;
  m_Exchange = nullptr;
  m_Item = nullptr;
  if (m_Mode == 1) {
    auto owned = Data::m_Item.find(m_ItemId);
    if (m_ItemId == 0 || owned == Data::m_Item.end() || !owned->second) {
      m_ItemId = 0;
      ShowSellControl(false);
      return;
    }
    m_Item = owned->second;
    m_Exchange = Base::m_Exchange.Find(m_Item->m_BaseId);
  } else {
    // Base ids are 32 bits wide, so the cast loses nothing in this mode.
    m_Exchange = m_ItemId == 0 ? nullptr : Base::m_Exchange.Find(static_cast<int32_t>(m_ItemId));
    if (!m_Exchange) {
      m_ItemId = 0;
      ShowSellControl(false);
      return;
    }
    // A local record lets the code below treat both modes alike. Its m_Id holds the base id, which
    // is what ButtonCreateOnClick then sends for a request.
    m_Item = std::make_shared<DataItem>();
    m_Item->m_Id = m_ItemId;
    m_Item->m_BaseId = static_cast<int32_t>(m_ItemId);
    m_Item->m_Amount = m_Exchange->m_Amount;
  }
  // m_ItemId stays set here, so a second tap on this item counts as deselecting it.
  if (!m_Exchange) {  // an owned item that cannot be offered
    ShowSellControl(false);
    return;
  }
  ShowSellControl(true);
  m_BaseItem = Base::m_Item.Find(m_Item->m_BaseId);
  // Matters for items with an amount of 0, which are not counted: m_Amount becomes 0,
  // RefreshSellControl then leaves the amount text alone, and this "1" stays visible.
  ui::SetText(m_AmountText, "1");
  m_Amount = m_Item->m_Amount != 0 ? 1 : 0;
  RefreshSellControl();
}

// Rounds the unit price up before multiplying: a price of 10 at 75 % is 7.5, so 8 a unit and 24
// for three, not 23. An amount of 0 is priced as one unit.
int32_t GuildExchangeCreatePanel::GetSellPrice() const {
  if (!m_Exchange) return 0;
  // In single precision and in this order, modifier times 0.01 first: 7 at 115 % is 9 a unit.
  const float factor = static_cast<float>(m_Mod) * 0.01f;
  const float unit = factor * static_cast<float>(m_Exchange->m_Price);
  return std::max(1, m_Amount) * static_cast<int32_t>(std::ceil(unit));
}

// An offer is limited by what the player holds as well as by the exchange entry: 30 held with an
// entry amount of 20 gives 20. A request has only the entry's limit.
int32_t GuildExchangeCreatePanel::GetMaxAmount() const {
  if (!m_Exchange) return 0;
  if (m_Mode == 1) return std::min(m_Item ? m_Item->m_Amount : 0, m_Exchange->m_Amount);
  return m_Exchange->m_Amount;
}

void GuildExchangeCreatePanel::ButtonAmountNav(int32_t i) {
  int32_t amount = m_Amount + i;
  // The upper limit is applied last, so an uncounted item with a maximum of 0 ends at 0, not 1;
  // std::clamp would be undefined with its bounds reversed like that. From 5, a step of -10 gives
  // -5 and then 1.
  if (amount < 1) amount = 1;
  if (amount > GetMaxAmount()) amount = GetMaxAmount();
  m_Amount = amount;
  RefreshSellControl();
}

void GuildExchangeCreatePanel::ButtonModNav(int32_t i) {
  m_Mod = std::clamp(m_Mod + i, kModMin, kModMax);
  RefreshSellControl();
}

void GuildExchangeCreatePanel::RefreshSellControl() {
  ui::SetText(m_ModText, Language::Format("{0}%", m_Mod));
  SetInteractable(m_ModMinus, m_Mod > kModMin);
  SetInteractable(m_ModPlus, m_Mod < kModMax);
  const int32_t price = GetSellPrice();
  ui::SetText(m_PriceText, Language::Format("{0}", price));
  // Resets the color on each refresh, or the red set further down would remain once the price is
  // payable again.
  if (platform::Text* text = m_PriceText.Get()) text->color = Rgba(0, 0, 0, 190);
  if (m_Amount != 0) {
    ui::SetText(m_AmountText, Language::Format("{0}", m_Amount));
    SetInteractable(m_AmountMinus, m_Amount > 1);
    SetInteractable(m_AmountMinus10, m_Amount > 1);
    SetInteractable(m_AmountPlus, m_Amount < GetMaxAmount());
    SetInteractable(m_AmountPlus10, m_Amount < GetMaxAmount());
  } else {
    // An uncounted item has no amount to choose, so all four steps are off.
    for (const auto* b : {&m_AmountMinus, &m_AmountMinus10, &m_AmountPlus, &m_AmountPlus10}) SetInteractable(*b, false);
  }
  // An offer takes no coins from the guild, so the balance matters only for a request.
  if (m_Mode == 1) {
    SetInteractable(m_SellButton, true);
    return;
  }
  const bool payable = Data::m_GuildCoins >= price;
  SetInteractable(m_SellButton, payable);
  if (!payable)
    if (platform::Text* text = m_PriceText.Get()) text->color = Rgba(191, 0, 0, 255);
}

void GuildExchangeCreatePanel::ButtonCreateOnClick() {
  if (!m_Item) return;
  // Sends the modifier and not the price shown. The amount is 0 for an uncounted item.
  RequestFactory::GuildExchangeCreate(platform::Bind(this, &GuildExchangeCreatePanel::RequestGuildExchangeCreate), m_Mode,
                                      m_Item->m_Id, m_Amount, m_Mod);
}

void GuildExchangeCreatePanel::RequestGuildExchangeCreate(bool result) {
  // A refusal keeps the panel with its choice; the request layer showed why.
  if (!result) return;
  // The list is redrawn from Data before this panel closes; it may be gone by then, hence the
  // check.
  if (GuildExchangePanel* list = GuildExchangePanel::Instance.Get()) list->Refresh();
  ClosePanel();
}
