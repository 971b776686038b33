/*
 * Shows timed events as a list of cards, one event in a panel with tabs for information, shops and
 * shared progress, and a dialog for trading in a shop. The card, the event panel and the dialog
 * keep only an event id and look the record up in Data::m_Event at each use, so a replaced or
 * removed record is noticed the next time. Clicks lead from a card to EventPanel, from a shop row
 * to EventTradePanel, and from there to a request whose answer redraws the panel. The id is handed
 * over after Open, so Awake cannot rely on it.
 */
#include "events/event_panels.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "shell/menu_seams.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EventListElement);
VARNHOLD_COMPONENT(EventListPanel);
VARNHOLD_COMPONENT(EventPanel);
VARNHOLD_COMPONENT(EventTradePanel);

namespace {

// Null for an unknown id, which callers have to test. The shared pointer is returned by value, so
// the record outlives its removal from the map for as long as the caller holds it.
std::shared_ptr<DataEvent> FindEvent(int32_t id) {
  auto it = Data::m_Event.find(id);
  return it == Data::m_Event.end() ? nullptr : it->second;
}

// Works in two steps: the pattern and the prefix make a key, and the key gives the text. The
// prefix "Spring" with "{0}.Name" looks up "Spring.Name".
std::string EventText(const DataEvent& event, const char* pattern) {
  return Language::Get(Language::Format(pattern, event.m_Prefix));
}

// "dd.MM.yyyy HH:mm" in local time, moved 30 s on so that the minute shown is the nearest one.
std::string NearestMinute(platform::WallTime t) {
  // strftime cuts the seconds off, hence the shift: 12:00:29 stays 12:00, 12:00:30 becomes 12:01,
  // and an end at 23:59:59 reads 00:00 of the following day.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t + std::chrono::seconds(30));
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y %H:%M", &local);
  return text;
}

// Exact, not cut to whole seconds: 172,800.9 s left is more than two days.
double SecondsUntil(platform::WallTime t) {
  return std::chrono::duration<double>(t - platform::clock::Now()).count();
}

// Modes 1 and 2 show the count against the limit; in any other mode both numbers are ignored.
std::string LimitText(int32_t mode, int32_t count, int32_t limit) {
  if (mode == 1) return Language::Get("EventPanel.Limit.Daily", count, limit);
  if (mode == 2) return Language::Get("EventPanel.Limit.Total", count, limit);
  return Language::Get("EventPanel.Limit.Open");
}

void ShowItem(const platform::GameObject* node, int32_t baseId) {
  if (!node) return;
  ui::SetImage(node->Find<platform::Image>("Background"), Helper::GetItemBackground(baseId));
  ui::SetImage(node->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
}

void ShowPointsIcon(const platform::GameObject* node, const char* path, int32_t pointsBaseId) {
  if (node) ui::SetImage(node->Find<platform::Image>(path), Helper::GetItemIcon(pointsBaseId));
}

// Returns the first offer for the item, so an item id should stand only once in a list. It may
// stand in both lists, which is why isSell is needed. The pointer belongs to the event's record:
// use it only while that event is held.
const DataEventShop* FindShop(const DataEvent& event, int32_t baseId, bool isSell) {
  for (const auto& shop : isSell ? event.m_SellList : event.m_BuyList)
    if (shop->m_BaseId == baseId) return shop.get();
  return nullptr;
}

}  // namespace

// ---- card ----

void EventListElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Content, "Content");
  parts.Bind(m_BannerText, "Content/Banner/Text");
  parts.Bind(m_Banner, "Content/Banner");
  parts.Bind(m_Icon, "Content/IconMask/Icon");
  parts.Bind(m_Name, "Content/Name");
  parts.Bind(m_Timerange, "Content/Timerange");
  parts.Bind(m_TapHere, "Content/TapHere");
  parts.Bind(m_Button, "Content/Button");
  parts.Operation("OnClick", [this] { OnClick(); });
}

void EventListElement::Awake() { BindParts("prefab/EventListElement"); }

std::shared_ptr<DataEvent> EventListElement::Event() const { return FindEvent(m_EventId); }

// With isClickable false the card serves as a plain header, as in EventPanel: its button is off
// and the tap hint hidden.
void EventListElement::Initialize(int32_t eventId, bool isClickable) {
  m_EventId = eventId;
  m_IsClickable = isClickable;
  Refresh();
}

void EventListElement::Refresh() {
  auto event = Event();
  if (!event) return;
  if (platform::Image* icon = m_Icon.Get()) {
    icon->sprite = event->m_AssetIcon;
    // Until its bundle is in, the event has no picture: an empty frame, not a plain square.
    icon->SetEnabled(event->m_AssetIcon != nullptr);
  }
  ui::SetText(m_Name, EventText(*event, "{0}.Name"));
  ui::SetText(m_Timerange, Language::Get("EventListElement.Timerange", NearestMinute(event->m_TimestampStart),
                                         NearestMinute(event->m_TimestampEnd)));
  if (platform::Button* button = m_Button.Get()) button->interactable = m_IsClickable;
  if (platform::GameObject* hint = m_TapHere.Get(); hint && !m_IsClickable) hint->SetActive(false);
  // Has to stay last, because it destroys the card when the event is over.
  RefreshBanner();
}

// Picks one of three phases by the clock: over, still to come, or running. The end is tested first
// and counts as over; the start instant itself counts as running.
void EventListElement::RefreshBanner() {
  auto event = Event();
  if (!event) return;
  const platform::WallTime now = platform::clock::Now();
  if (event->m_TimestampEnd <= now) {
    platform::Destroy(Object());
    return;
  }
  platform::Image* banner = m_Banner.Get();
  if (event->m_TimestampStart > now) {
    if (platform::GameObject* hint = m_TapHere.Get()) hint->SetActive(false);
    ui::SetText(m_BannerText, Language::Get("EventListElement.Banner.ComingSoon"));
    if (banner) banner->color = platform::Color{0, 1, 1, 1};
    return;
  }
  const double exact = SecondsUntil(event->m_TimestampEnd);
  if (exact > static_cast<double>(kDaysShownAbove)) {
    // A day that has begun counts as a whole one: 180,000 s are about 2.08 days and read 3.
    ui::SetText(m_BannerText,
                Language::Get("EventListElement.Banner.Days", static_cast<int64_t>(std::ceil(exact / 86400))));
  } else {
    const int64_t left = static_cast<int64_t>(exact);
    // Hours can pass 24: 90,061 s left would read 25:01:01. The cast has dropped the fraction, so
    // the final second reads 00:00:00.
    ui::SetText(m_BannerText, Language::Format("{0:00}:{1:00}:{2:00}", left / 3600, left / 60 % 60, left % 60));
  }
  if (banner) banner->color = platform::Color{1, 0, 120 / 255.0f, 1};
}

void EventListElement::Update() {
  // Repeated in each update so that the countdown moves and the phase changes without new data.
  // The check keeps a card that RefreshBanner has already destroyed from being worked on again.
  if (!Object()->IsDestroyed()) RefreshBanner();
}

void EventListElement::OnClick() {
  auto event = Event();
  if (!m_IsClickable || !event) return;
  const platform::WallTime now = platform::clock::Now();
  // The button of a clickable card is active before the start too, so the time is checked at the
  // click, and an event still to come opens nothing.
  if (event->m_TimestampStart > now || event->m_TimestampEnd < now) return;
  EventPanel::Show(m_EventId);
}

// ---- list ----

EventListPanel* EventListPanel::Show() { return Open(); }

void EventListPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_EventList, "Panel/List/Scrollable/Rect/Content");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void EventListPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("EventListPanel.Headline"));
  m_Template = platform::LoadTemplate("prefab/EventListElement");
  Refresh();
}

void EventListPanel::Start() {
  StartPanel();
  RequestFactory::EventList(platform::Bind(this, &EventListPanel::OnEventList));
}

// A refusal leaves the list hidden and empty; the request layer has shown why.
void EventListPanel::OnEventList(bool ok) {
  if (!ok) return;
  m_Visible = true;
  Refresh();
}

void EventListPanel::Refresh() {
  // The call from Awake hides the panel and empties the list before any answer; the call from
  // OnEventList fills it.
  SetVisible(m_Visible);
  Helper::DestroyChilds(m_EventList.Get());
  if (!m_Visible) return;
  if (m_Template && m_EventList) {
    for (const auto& [id, event] : Data::m_Event) {
      platform::GameObject* card = platform::Instantiate(*m_Template, m_EventList.Get());
      auto* element = card ? card->GetComponent<EventListElement>() : nullptr;
      if (!element) continue;
      // Comes before Initialize because the card copies m_AssetIcon while it is being set up, and
      // shows an empty frame if that is still null.
      event->LoadAssets();
      element->Initialize(id, true);
    }
  }
  // Reached only when the list is shown, so a refused request leaves the mark for new events
  // standing.
  if (Data::m_NewEvents) {
    Data::m_NewEvents = false;
    menu_seams::RefreshMenuNew();
  }
}

// ---- event panel ----

EventPanel* EventPanel::Show(int32_t eventId) {
  EventPanel* panel = Open();
  if (panel) panel->Initialize(eventId);
  return panel;
}

void EventPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Buttons, "Panel/Buttons");
  parts.Bind(m_List, "Panel/ListControl/List/Scrollable/Rect/Content");
  parts.Bind(m_Points, "Panel/Points");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void EventPanel::Awake() {
  PreparePanel(this, true);
  m_TemplateButton = platform::LoadTemplate("prefab/EventPanelButton");
  ui::SetText(m_Headline, Language::Get("EventPanel.Headline"));
  // The header is a card of its own; templates do not nest, so it is made here.
  if (platform::GameObject* card = platform::Instantiate("prefab/EventListElement", m_Panel.Get())) {
    card->SetName("EventListElement");
    card->SetRect({40, 130, 920, 300});
    m_Card = card;
  }
}

void EventPanel::Initialize(int32_t eventId) {
  m_EventId = eventId;
  // Set before the redraws below, since both the buttons and the content depend on it.
  m_View = VIEW_INFO;
  if (platform::GameObject* card = m_Card.Get())
    if (auto* element = card->GetComponent<EventListElement>()) element->Initialize(eventId, false);
  RefreshPoints();
  RefreshButtons();
  RefreshContent();
}

void EventPanel::RefreshPoints() {
  auto event = FindEvent(m_EventId);
  platform::GameObject* points = m_Points.Get();
  if (!points) return;
  // A points item of 0 means that the event has no points, so the balance is hidden, as it is for
  // a missing event.
  points->SetActive(event && event->m_PointsBaseId != 0);
  if (!event || event->m_PointsBaseId == 0) return;
  ui::SetText(points, "Amount", std::to_string(event->m_PointsAmount));
  ShowPointsIcon(points, "Icon", event->m_PointsBaseId);
}

void EventPanel::RefreshButtons() {
  Helper::DestroyChilds(m_Buttons.Get());
  auto event = FindEvent(m_EventId);
  if (!event || !m_TemplateButton || !m_Buttons) return;
  auto add = [&](const char* key, int32_t view) {
    platform::GameObject* copy = platform::Instantiate(*m_TemplateButton, m_Buttons.Get());
    if (!copy) return;
    copy->SetName("Button" + std::to_string(view));
    ui::SetText(copy, "Text", Language::Get(key));
    if (auto* button = copy->GetComponent<platform::Button>()) {
      // The button of the current tab cannot be pressed. This is fixed when the buttons are made,
      // so ClickView has to rebuild them after changing m_View.
      button->interactable = view != m_View;
      button->onClick.AddListener(this, [this, view] { ClickView(view); });
    }
  };
  add("EventPanel.Button.Info", VIEW_INFO);
  // Tabs follow the data: an event with an empty buy list gets no buy tab. The information tab has
  // no such condition, so the view set by Initialize has its button.
  if (!event->m_BuyList.empty()) add("EventPanel.Button.Buy", VIEW_BUY);
  if (!event->m_SellList.empty()) add("EventPanel.Button.Sell", VIEW_SELL);
  if (!event->m_RewardList.empty()) add("EventPanel.Button.Global", VIEW_GLOBAL);
}

void EventPanel::ClickView(int32_t view) {
  m_View = view;
  RefreshButtons();
  RefreshContent();
}

platform::GameObject* EventPanel::AddRow(const char* templatePath) {
  return m_List ? platform::Instantiate(templatePath, m_List.Get()) : nullptr;
}

void EventPanel::RefreshContent() {
  // Cleared before the event is looked up, so an event that is gone leaves an empty list, not old
  // rows.
  Helper::DestroyChilds(m_List.Get());
  auto event = FindEvent(m_EventId);
  if (!event) return;
  switch (m_View) {
    case VIEW_INFO: {
      if (platform::GameObject* row = AddRow("prefab/EventPanelDescElement"))
        ui::SetText(row, "Text", EventText(*event, "{0}.Desc"));
      for (const auto& task : event->m_TaskList) {
        platform::GameObject* row = AddRow("prefab/EventPanelTaskElement");
        if (!row) continue;
        ui::SetText(row, "Name", Language::Get(Language::Format("{0}.Task:{1}", event->m_Prefix, task->m_TaskId)));
        ui::SetText(row, "Limit", LimitText(task->m_Mode, task->m_Count, task->m_Limit));
        ShowPointsIcon(row, "Value/Icon", event->m_PointsBaseId);
        // Equal bounds show one number, such as 5; bounds of 5 and 10 show 5-10.
        ui::SetText(row, "Value/Amount",
                    task->m_Min == task->m_Max ? std::to_string(task->m_Min)
                                               : Language::Format("{0}-{1}", task->m_Min, task->m_Max));
        ui::SetText(row, "Chance/Value", Language::Format("{0}%", task->m_Chance));
      }
      break;
    }
    case VIEW_BUY:
      DrawShop(false);
      break;
    case VIEW_SELL:
      DrawShop(true);
      break;
    case VIEW_GLOBAL:
      DrawGlobal(*event);
      break;
    default:
      break;
  }
}

// The words are meant from the event's side: in the sell list the player pays points for items, in
// the buy list they hand in items for points.
void EventPanel::DrawShop(bool isSell) {
  auto event = FindEvent(m_EventId);
  if (!event) return;
  for (const auto& shop : isSell ? event->m_SellList : event->m_BuyList) {
    platform::GameObject* row = AddRow(isSell ? "prefab/EventPanelSellElement" : "prefab/EventPanelBuyElement");
    if (!row) continue;
    platform::GameObject* item = row->Find("Item");
    ShowItem(item, shop->m_BaseId);
    if (item) ui::SetText(item, "Amount", std::to_string(shop->m_Stack));
    ui::SetText(row, "Name", Language::Get(Language::Format("BaseItem:{0}", shop->m_BaseId)));
    ui::SetText(row, "Limit", LimitText(shop->m_Mode, shop->m_Count, shop->m_Limit));
    ShowPointsIcon(row, "Value/Icon", event->m_PointsBaseId);
    ui::SetText(row, "Value/Amount", Helper::NumberFormatter(shop->m_Value));
    auto* button = row->GetComponent<platform::Button>();
    if (!button) continue;
    // Mode 0 has no limit. Otherwise 4 of 5 used keeps the row open and 5 of 5 closes it, so the
    // trade dialog is opened with at least one trade left.
    button->interactable = shop->m_Mode == 0 || shop->m_Count < shop->m_Limit;
    // The handler keeps the item id, not the shop record; the dialog finds the offer again by that
    // id with FindShop.
    const int32_t baseId = shop->m_BaseId;
    button->onClick.AddListener(this, [this, baseId, isSell] {
      if (isSell) ClickSellElement(baseId);
      else ClickBuyElement(baseId);
    });
  }
}

void EventPanel::DrawGlobal(const DataEvent& event) {
  if (platform::GameObject* row = AddRow("prefab/EventPanelGlobalProgress")) {
    ui::SetText(row, "Headline", Language::Get("EventPanel.Global.Headline"));
    if (auto* filler = row->Find<platform::Image>("Progress/Mask/Filler")) filler->SetFillAmount(event.m_GlobalProgress);
  }
  // Steps count from 1 and the array from 0, so step 1 reads index 0.
  const bool reached[] = {event.m_GlobalStep1, event.m_GlobalStep2, event.m_GlobalStep3, event.m_GlobalStep4};
  for (int32_t step = 1; step <= 4; ++step) {
    platform::GameObject* row = AddRow("prefab/EventPanelRewardElement");
    if (!row) continue;
    ui::SetImage(row->Find<platform::Image>("Reward/Step"), Image{AssetSource::Resources, "misc/roman" + std::to_string(step)});
    ui::SetImage(row->Find<platform::Image>("Reward/Background"), Helper::GetQualityBackground(step - 1));
    if (platform::GameObject* checked = row->Find("Checked")) checked->SetActive(reached[step - 1]);
    platform::GameObject* rewards = row->Find("Rewards");
    if (!rewards) continue;
    Helper::DestroyChilds(rewards);
    for (const auto& reward : event.m_RewardList) {
      // m_RewardList is one flat list for all steps. It is gone through once per step, and a
      // reward whose step lies outside 1 to 4 is not drawn.
      if (reward->m_Step != step) continue;
      platform::GameObject* item = platform::Instantiate("prefab/EventPanelRewardItem", rewards);
      if (!item) continue;
      ShowItem(item, reward->m_BaseId);
      // Amounts from 1000 up are cut, not rounded: 999 stays 999, while 1,999 reads 1k.
      ui::SetText(item, "Amount",
                  reward->m_Amount < 1000 ? std::to_string(reward->m_Amount)
                                          : Language::Format("{0}k", reward->m_Amount / 1000));
    }
  }
}

void EventPanel::ClickBuyElement(int32_t baseId) { EventTradePanel::Show(m_EventId, baseId, false); }
void EventPanel::ClickSellElement(int32_t baseId) { EventTradePanel::Show(m_EventId, baseId, true); }

// Closes the panel as soon as the event ends or its record is gone. An unknown id passed to Show
// ends the same way, at the next update.
void EventPanel::Update() {
  auto event = FindEvent(m_EventId);
  if (!event || event->m_TimestampEnd <= platform::clock::Now()) ClosePanel();
}

// ---- trade dialog ----

EventTradePanel* EventTradePanel::Show(int32_t eventId, int32_t baseId, bool isSell) {
  EventTradePanel* panel = Open();
  if (panel) {
    // These fields are set only after Open has returned, so the set-up that needs them is in
    // Start, which must run later than this.
    panel->m_EventId = eventId;
    panel->m_BaseId = baseId;
    panel->m_IsSell = isSell;
  }
  return panel;
}

void EventTradePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_TradeControl, "Panel/TradeControl");
  parts.Bind(m_AmountMinus, "Panel/TradeControl/AmountMinus");
  parts.Bind(m_AmountMinus10, "Panel/TradeControl/AmountMinus10");
  parts.Bind(m_AmountPlus, "Panel/TradeControl/AmountPlus");
  parts.Bind(m_AmountPlus10, "Panel/TradeControl/AmountPlus10");
  parts.Bind(m_AmountText, "Panel/TradeControl/Amount");
  parts.Bind(m_TradeButton, "Panel/TradeControl/Button");
  parts.Bind(m_ButtonText, "Panel/TradeControl/Button/Text");
  parts.Bind(m_Item1, "Panel/Item1");
  parts.Bind(m_Item2, "Panel/Item2");
  parts.Operation("ButtonAmountNav", [this](int32_t i) { ButtonAmountNav(i); });
  parts.Operation("ButtonClick", [this] { ButtonClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void EventTradePanel::Awake() { PreparePanel(this, true); }

void EventTradePanel::Start() {
  StartPanel();
  // Starting values that remain when no offer is found. The maximum of 1000 also stays for offers
  // of mode 0, which have no limit of their own.
  m_Amount = 1;
  m_Max = 1000;
  m_Value = 100;
  m_Stack = 0;
  auto event = FindEvent(m_EventId);
  if (!event) {  // the event is over and gone: nothing to trade
    ClosePanel();
    return;
  }
  const int32_t pointsBaseId = event->m_PointsBaseId;
  const int32_t points = event->m_PointsAmount;
  auto showPoints = [&](const platform::ObjectRef& node) {
    if (platform::GameObject* go = node.Get()) {
      ui::SetImage(go->Find<platform::Image>("Background"), Helper::GetQualityBackground(0));
      ShowPointsIcon(go, "Icon", pointsBaseId);
    }
  };
  // Item1 is what the player gives and Item2 what they receive, in both directions. m_ItemCount1
  // is therefore the stock that decides whether the trade can be paid: points for a sell offer,
  // items for a buy offer.
  if (m_IsSell) {
    m_ItemCount1 = points;
    m_ItemCount2 = Helper::GetItemAmount(m_BaseId);
    ui::SetText(m_Headline, Language::Get("EventTradePanel.Headline.Sell"));
    ui::SetText(m_ButtonText, Language::Get("EventTradePanel.Trade.Button.Sell"));
    showPoints(m_Item1);
    ShowItem(m_Item2.Get(), m_BaseId);
  } else {
    m_ItemCount1 = Helper::GetItemAmount(m_BaseId);
    m_ItemCount2 = points;
    ui::SetText(m_Headline, Language::Get("EventTradePanel.Headline.Buy"));
    ui::SetText(m_ButtonText, Language::Get("EventTradePanel.Trade.Button.Buy"));
    ShowItem(m_Item1.Get(), m_BaseId);
    showPoints(m_Item2);
  }
  if (const DataEventShop* shop = FindShop(*event, m_BaseId, m_IsSell)) {
    m_Value = shop->m_Value;
    m_Stack = shop->m_Stack;
    // A limit of 5 with 3 used leaves a maximum of 2.
    if (shop->m_Mode != 0) m_Max = shop->m_Limit - shop->m_Count;
  }
  if (platform::GameObject* item = m_Item1.Get()) ui::SetText(item, "Own/Amount", std::to_string(m_ItemCount1));
  if (platform::GameObject* item = m_Item2.Get()) ui::SetText(item, "Own/Amount", std::to_string(m_ItemCount2));
  RefreshButtons();
}

void EventTradePanel::RefreshButtons() {
  if (platform::Button* b = m_AmountMinus.Get()) b->interactable = m_Amount > 1;
  if (platform::Button* b = m_AmountMinus10.Get()) b->interactable = m_Amount > 2;
  if (platform::Button* b = m_AmountPlus.Get()) b->interactable = m_Amount < m_Max;
  if (platform::Button* b = m_AmountPlus10.Get()) b->interactable = m_Amount < m_Max;
  ui::SetText(m_AmountText, std::to_string(m_Amount));
  // For a sell offer with amount 3, value 250 and stack 10, 750 points are given and 30 items
  // received; a buy offer swaps the two. The amount is widened before multiplying, since a product
  // such as 1000 times 3,000,000 does not fit 32 bits.
  const int64_t given = static_cast<int64_t>(m_Amount) * (m_IsSell ? m_Value : m_Stack);
  const int64_t received = static_cast<int64_t>(m_Amount) * (m_IsSell ? m_Stack : m_Value);
  if (platform::GameObject* item = m_Item1.Get()) ui::SetText(item, "Amount", Language::Format("{0}", given));
  if (platform::GameObject* item = m_Item2.Get()) ui::SetText(item, "Amount", Language::Format("{0}", received));
  if (platform::Button* b = m_TradeButton.Get()) b->interactable = m_ItemCount1 >= given;
}

// `i` is a signed step. From 5, a step of -10 gives -5 and is raised to 1; with m_Max at 8, a step
// of 10 gives 15 and is lowered to 8.
void EventTradePanel::ButtonAmountNav(int32_t i) {
  m_Amount += i;
  if (m_Amount < 1) m_Amount = 1;
  if (m_Amount > m_Max) m_Amount = m_Max;
  RefreshButtons();
}

void EventTradePanel::ButtonClick() {
  // Sends the number of stacks, not of items. Nothing is booked here; the balance and the counts
  // are left to the answer.
  RequestFactory::EventTrade(platform::Bind(this, &EventTradePanel::OnTrade), m_IsSell, m_EventId, m_BaseId, m_Amount);
}

void EventTradePanel::OnTrade(bool ok) {
  if (ok) {
    // The event panel may have closed itself since the request was sent, so there may be no
    // instance. Its points and rows are redrawn from Data, and the chosen tab stays.
    if (EventPanel* panel = EventPanel::Instance.Get()) {
      panel->RefreshPoints();
      panel->RefreshContent();
    }
  }
  // The dialog closes after a refusal too, so another attempt starts from the shop row with fresh
  // values.
  ClosePanel();
}
