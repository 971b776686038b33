/*
 * Runs the dialog in which a stored item is picked from a grid and then sold at a percentage of
 * its value or given away. A pick in the grid reaches SetItem, which resets percentage and amount
 * and ends in Refresh; that shows one of the two tabs and redraws it from m_Item, m_Amount and
 * m_SellPercentage. The step buttons change those fields and redraw, so prices, tax and durations
 * are worked out anew and not stored. Both action buttons send the same SellStart request, and a
 * successful reply closes the dialog.
 */
#include "items/sell_panel.h"

#include <cmath>

#include "items/item_info_control.h"
#include "items/item_views.h"
#include "items/storage_control.h"
#include "items/trading_controller.h"
#include "net/request_factory.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/data_guild.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(SellPanel);

namespace {
// Hides a tab without deactivating its object. An alpha of 0 only makes it invisible; the two
// flags keep the hidden tab from reacting to taps or catching those meant for the visible one.
void SetGroup(const platform::ObjectRef& go, bool show) {
  if (!go) return;
  auto* group = go->GetComponent<platform::CanvasGroup>();
  if (!group) return;
  group->alpha = show ? 1.0f : 0.0f;
  group->interactable = show;
  group->blocksRaycasts = show;
}

void SetInteractable(const platform::Ref<platform::Button>& button, bool on) {
  if (button) button->interactable = on;
}

void ShowPart(const platform::Ref<platform::Text>& part, bool on) {
  if (part) part->Object()->SetActive(on);
}

// The sale's duration factor: it changes every 10 points of the percentage.
float DurationFactor(int32_t p) {
  // The first entry serves 50 and below, the last one 141 and above; the two guards also keep the
  // index computed below inside the table.
  static constexpr float kFactor[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  if (p <= 50) return kFactor[0];
  if (p > 140) return kFactor[10];
  // Subtracting 41 puts each multiple of ten at the end of its band: 91 to 100 give index 5 and
  // factor 1.0, 101 to 110 give index 6 and factor 2.0. One point above the plain value therefore
  // doubles the duration.
  return kFactor[(p - 41) / 10];
}
}  // namespace

SellPanel* SellPanel::Show() { return Open(); }

void SellPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
  parts.Bind(m_SellControl, "Panel/SellControl");
  parts.Bind(m_GiftControl, "Panel/GiftControl");
  parts.Bind(m_ButtonSellControl, "Panel/ButtonSellControl");
  // The same object is bound twice: as an object, so that Refresh can hide it while nothing is
  // chosen, and as a button, so that it can be disabled while its tab is open.
  parts.Bind(m_ButtonSell, "Panel/ButtonSellControl");
  parts.Bind(m_ButtonSellText, "Panel/ButtonSellControl/Text");
  parts.Bind(m_ButtonGiftControl, "Panel/ButtonGiftControl");
  parts.Bind(m_ButtonGift, "Panel/ButtonGiftControl");
  parts.Bind(m_ButtonGiftText, "Panel/ButtonGiftControl/Text");
  parts.Bind(m_Price, "Panel/SellControl/Price");
  parts.Bind(m_Percentage, "Panel/SellControl/Percentage");
  parts.Bind(m_SellDuration, "Panel/SellControl/Duration");
  parts.Bind(m_TaxLabel, "Panel/SellControl/TaxLabel");
  parts.Bind(m_Tax, "Panel/SellControl/Tax");
  parts.Bind(m_Sum, "Panel/SellControl/Sum");
  parts.Bind(m_PriceMinus, "Panel/SellControl/PriceMinus");
  parts.Bind(m_PricePlus, "Panel/SellControl/PricePlus");
  parts.Bind(m_GiftDuration, "Panel/GiftControl/Duration");
  parts.Bind(m_GiftLabel, "Panel/GiftControl/GiftLabel");
  parts.Bind(m_Gift, "Panel/GiftControl/Gift");
  // The two tabs use the same child names for their amount line, so one loop fills both sets and
  // DrawAmount can serve either tab.
  for (auto [tab, amount] : {std::pair{"Panel/SellControl/", &m_SellAmount}, std::pair{"Panel/GiftControl/", &m_GiftAmount}}) {
    const std::string t = tab;
    parts.Bind(amount->amount, t + "Amount");
    parts.Bind(amount->minus, t + "AmountMinus");
    parts.Bind(amount->plus, t + "AmountPlus");
    parts.Bind(amount->minus10, t + "AmountMinus10");
    parts.Bind(amount->plus10, t + "AmountPlus10");
  }
  parts.Operation("OnButtonShowControl", [this](int32_t i) { OnButtonShowControl(i); });
  parts.Operation("ButtonPriceNav", [this](int32_t i) { ButtonPriceNav(i); });
  parts.Operation("ButtonAmountNav", [this](int32_t i) { ButtonAmountNav(i); });
  parts.Operation("ButtonSellOnClick", [this] { ButtonSellOnClick(); });
  parts.Operation("ButtonGiftOnClick", [this] { ButtonGiftOnClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void SellPanel::Awake() {
  if (platform::GameObject* panel = Object()->TryFind("Panel")) {
    item_views::EmbedGridAndSideCard(panel);
  }
  PreparePanel(this, true);
  m_ShowControl = 1;
  ui::SetText(m_Headline, Language::Get("SellPanel.Headline"));
  ui::SetText(m_ButtonSellText, Language::Get("SellPanel.ButtonSellControl"));
  ui::SetText(m_ButtonGiftText, Language::Get("SellPanel.ButtonGiftControl"));
  platform::GameObject* sell = m_SellControl.Get();
  platform::GameObject* gift = m_GiftControl.Get();
  if (sell) {
    ui::SetText(sell, "AmountLabel", Language::Get("SellPanel.Sell.Amount"));
    ui::SetText(sell, "PriceLabel", Language::Get("SellPanel.Sell.Price"));
    ui::SetText(sell, "DurationLabel", Language::Get("SellPanel.Sell.Duration"));
    ui::SetText(sell, "SumLabel", Language::Get("SellPanel.Sell.Sum"));
    ui::SetText(sell, "SellButton/Text", Language::Get("SellPanel.Sell.Button"));
  }
  if (gift) {
    ui::SetText(gift, "AmountLabel", Language::Get("SellPanel.Gift.Amount"));
    ui::SetText(gift, "DurationLabel", Language::Get("SellPanel.Gift.Duration"));
    ui::SetText(gift, "GiftLabel", Language::Get("SellPanel.Gift.Gift"));
    ui::SetText(gift, "SumLabel", Language::Get("SellPanel.Gift.Sum"));
    ui::SetText(gift, "GiftButton/Text", Language::Get("SellPanel.Gift.Button"));
  }
}

void SellPanel::Start() {
  StartPanel();
  if (m_ItemInfoControl) m_ItemInfoControl->Initialize(ItemInfoControl::PANEL_SELL);
  if (m_StorageControl) {
    m_StorageControl->Initialize(StorageControl::PANEL_SELL);
    item_views::ShowSelectionOnCard(*m_StorageControl.Get(), m_ItemInfoControl.Get());
    // This is the way a choice in the grid enters the panel; the sale itself depends on SetItem,
    // not on the card beside the grid.
    m_StorageControl->AddExternalNotification(platform::Bind(this, [this](int64_t id) { SetItem(id); }));
  }
  // An id of 0 clears the choice whatever was set before, so the dialog opens with both tabs
  // hidden.
  SetItem(0);
  Refresh();
  Data::TutorialStepDone(10);
}

// Works as a toggle: with item 7 chosen, a second SetItem(7) stores 0 and drops the choice. An id
// without a record in Data::m_Item also leaves m_Item null, and it is m_Item, not m_ItemId, that
// Refresh tests.
void SellPanel::SetItem(int64_t id) {
  m_ItemId = id == m_ItemId ? 0 : id;
  auto it = Data::m_Item.find(m_ItemId);
  if (m_ItemId != 0 && it != Data::m_Item.end() && it->second) {
    m_Item = it->second;
    m_BaseItem = Base::m_Item.Find(m_Item->m_BaseId);
    // A newly chosen item starts at its plain value, so a percentage set for the previous item
    // does not carry over. The open tab is left as it was.
    m_SellPercentage = 100;
    m_SellPriceInit = Helper::GetItemValue(*m_Item);
    // For an item that is not a stack the 0 is kept and sent with the request, while Pieces()
    // counts it as one in the sums and the duration.
    m_Amount = m_Item->m_Amount != 0 ? 1 : 0;
  } else {
    m_Item = nullptr;
  }
  Refresh();
}

void SellPanel::Refresh() {
  const bool chosen = m_Item != nullptr;
  if (m_ButtonSellControl) m_ButtonSellControl->SetActive(chosen);
  if (m_ButtonGiftControl) m_ButtonGiftControl->SetActive(chosen);
  // Leaving here spares the code below an empty item; both tabs are hidden because either may have
  // been open.
  if (!chosen) {
    ShowSellControl(false);
    ShowGiftControl(false);
    return;
  }
  SetInteractable(m_ButtonSell, m_ShowControl != 1);
  SetInteractable(m_ButtonGift, m_ShowControl != 2);
  ShowSellControl(m_ShowControl == 1);
  ShowGiftControl(m_ShowControl == 2);
  if (m_ShowControl == 1) RefreshSellControl();
  else RefreshGiftControl();
}

void SellPanel::OnButtonShowControl(int32_t i) {
  m_ShowControl = i;
  Refresh();
}

void SellPanel::ShowSellControl(bool show) { SetGroup(m_SellControl, show); }
void SellPanel::ShowGiftControl(bool show) { SetGroup(m_GiftControl, show); }

int32_t SellPanel::StackAmount() const { return m_Item ? m_Item->m_Amount : 0; }

// The ten-step buttons obey the same limits as the single steps because ButtonAmountNav clamps: at
// 4 of 12, +10 gives 12 and -10 gives 1.
void SellPanel::DrawAmount(const AmountParts& parts) {
  if (m_Amount != 0) {
    ui::SetText(parts.amount, Language::Format("{0}", m_Amount));
    SetInteractable(parts.minus, m_Amount > 1);
    SetInteractable(parts.minus10, m_Amount > 1);
    SetInteractable(parts.plus, m_Amount < StackAmount());
    SetInteractable(parts.plus10, m_Amount < StackAmount());
  } else {
    ui::SetText(parts.amount, "1");
    for (const auto* b : {&parts.minus, &parts.minus10, &parts.plus, &parts.plus10}) SetInteractable(*b, false);
  }
}

void SellPanel::RefreshSellControl() {
  ui::SetText(m_Price, Helper::NumberFormatter(GetSellPrice()));
  const int32_t change = m_SellPercentage - 100;
  // std::to_string writes the minus itself, so the plus is added just for zero and above: 85 shows
  // (-15%), 100 shows (+0%).
  ui::SetText(m_Percentage, "(" + std::string(change < 0 ? "" : "+") + std::to_string(change) + "%)");
  SetInteractable(m_PriceMinus, m_SellPercentage > SELL_PERCENTAGE_MIN);
  SetInteractable(m_PricePlus, m_SellPercentage < SELL_PERCENTAGE_MAX);
  DrawAmount(m_SellAmount);
  ui::SetText(m_SellDuration, GetDurationString(GetSellDuration()));
  const bool guild = Data::m_GuildId != 0;
  ShowPart(m_TaxLabel, guild);
  ShowPart(m_Tax, guild);
  // Data::m_Guild is read only behind the guild id test, and must be set whenever that id is not
  // 0. Members see the sum after tax: 250 gold at 5 percent shows 13 tax and 237 as the sum.
  if (guild) {
    ui::SetText(m_TaxLabel, Language::Get("SellPanel.Sell.Tax", Data::m_Guild->m_Tax));
    ui::SetText(m_Tax, Language::Get("All.Gold", Helper::NumberFormatter(GetSellTax())));
    ui::SetText(m_Sum, Language::Get("All.Gold", Helper::NumberFormatter(GetSellSum() - GetSellTax())));
  } else {
    ui::SetText(m_Sum, Language::Get("All.Gold", Helper::NumberFormatter(GetSellSum())));
  }
}

void SellPanel::RefreshGiftControl() {
  ui::SetText(m_GiftDuration, GetDurationString(kGiftDuration));
  const bool guild = Data::m_GuildId != 0;
  ShowPart(m_GiftLabel, guild);
  ShowPart(m_Gift, guild);
  if (guild) ui::SetText(m_Gift, Language::Get("All.Gold", Helper::NumberFormatter(GetGiftSum())));
  DrawAmount(m_GiftAmount);
}

// A step that would leave the range is refused, not clamped: at 145 a step of +10 changes nothing.
void SellPanel::ButtonPriceNav(int32_t i) {
  const int32_t p = m_SellPercentage + i;
  if (p < SELL_PERCENTAGE_MIN || p > SELL_PERCENTAGE_MAX) return;
  m_SellPercentage = p;
  RefreshSellControl();
}

// The lower limit must come before the upper one. For an item that is not a stack the first raises
// the amount to 1 and the second brings it back to 0, which keeps the mark that DrawAmount relies
// on.
void SellPanel::ButtonAmountNav(int32_t i) {
  int32_t amount = m_Amount + i;
  if (amount < 1) amount = 1;
  if (amount > StackAmount()) amount = StackAmount();
  m_Amount = amount;
  Refresh();
}

// Price of one piece, rounded up: a value of 15 at 110 percent is 16.5 and becomes 17.
int32_t SellPanel::GetSellPrice() const {
  return static_cast<int32_t>(std::ceil(static_cast<float>(m_SellPriceInit) * static_cast<float>(m_SellPercentage) * 0.01f));
}

// The rounding is done per piece before multiplying: three pieces at 17 make 51, where rounding
// the total of 49.5 would make 50.
int32_t SellPanel::GetSellSum() const { return GetSellPrice() * Pieces(); }

// Taken from the whole sum and rounded up once, so 12.5 becomes 13.
int32_t SellPanel::GetSellTax() const {
  if (Data::m_GuildId == 0) return 0;
  return static_cast<int32_t>(
      std::ceil(static_cast<float>(GetSellSum()) * 0.01f * static_cast<float>(Data::m_Guild->m_Tax)));
}

// A quarter of the plain value, rounded up per piece; the sale percentage has no part in it. A
// value of 10 gives 3, and four pieces give 12.
int32_t SellPanel::GetGiftSum() const {
  return static_cast<int32_t>(std::ceil(static_cast<float>(m_SellPriceInit) * 0.25f)) * Pieces();
}

// Grows with the number of pieces and with the price band: three pieces of an item with a base of
// 600 take 1800 seconds at 100 percent and 3600 at 110.
int32_t SellPanel::GetSellDuration() const {
  if (!m_Item) return 0;
  return static_cast<int32_t>(std::ceil(DurationFactor(m_SellPercentage) * static_cast<float>(Pieces()) *
                                        static_cast<float>(Helper::GetSellDuration(*m_Item))));
}

// Units are rounded down, and the singular texts cover the whole span up to two units: 119 seconds
// is one minute, 120 is two minutes, 7199 is one hour, 7200 is two hours.
std::string SellPanel::GetDurationString(int32_t d) {
  if (d < 120) return Language::Get("SellPanel.Duration.Minute");
  if (d < 3600) return Language::Get("SellPanel.Duration.Minutes", d / 60);
  if (d < 7200) return Language::Get("SellPanel.Duration.Hour");
  return Language::Get("SellPanel.Duration.Hours", d / 3600);
}

void SellPanel::ButtonSellOnClick() {
  Data::TutorialStepDone(11);
  RequestFactory::SellStart(platform::Bind(this, &SellPanel::RequestSellStart), true, m_ItemId, m_Amount, m_SellPercentage);
}

// Differs from a sale by the false flag and by a fixed 100, so a percentage set on the sell tab is
// not sent with a gift.
void SellPanel::ButtonGiftOnClick() {
  RequestFactory::SellStart(platform::Bind(this, &SellPanel::RequestSellStart), false, m_ItemId, m_Amount, 100);
}

// Shared reply of both actions. On failure the dialog stays open with its choice intact; the
// trading screen is refreshed only if one exists.
void SellPanel::RequestSellStart(bool result) {
  if (!result) return;
  if (TradingController* trading = TradingController::Instance.Get()) trading->Refresh();
  MessagePanel::Show(Language::Get("Trading.MessageBox.Sell"));
  ClosePanel();
}
