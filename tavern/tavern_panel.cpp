/*
 * Draws the tavern in three views (tasks, games and reward bags) and fills the rows of the last
 * two. Start requests the tavern's state, and the answer reaches RequestTavern, which makes the
 * panel visible and redraws it from Data. The same handler takes the answer to a refresh earned by
 * a rewarded video and to the request Update sends when m_Reset calls for it. A bag's button sends
 * its own request, whose answer updates the token count and opens the reward box.
 */
#include "tavern/tavern_panel.h"

#include <chrono>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "chests/present_panel.h"
#include "tavern/tavern_raradoved_panel.h"
#include "tavern/tavern_task_element.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(TavernRewardElement);
VARNHOLD_COMPONENT(TavernGameElement);
VARNHOLD_COMPONENT(TavernPanel);

namespace {
constexpr const char* kPlacement = "rvTavernTasks";

// What lies ahead of now; nothing for a time in the past (compared first: a time never set lies
// at the clock's far past, where subtracting would overflow).
std::chrono::system_clock::duration Ahead(platform::WallTime time) {
  // Read once, so that the comparison and the subtraction see the same moment and the result
  // cannot turn negative.
  const auto now = platform::clock::Now();
  return time > now ? time - now : std::chrono::system_clock::duration::zero();
}

Image Sprite(std::string path) { return Image{AssetSource::Resources, std::move(path)}; }
}  // namespace

// ---- Bag row ----

void TavernRewardElement::Awake() {
  m_Template = platform::LoadTemplate("prefab/TavernItem");
  m_Items = Object()->TryFind("RewardList");
}

int32_t TavernRewardElement::GetPrice(int32_t i) {
  switch (i) {
    case 1: return 3;
    case 2: return 5;
    default: return 10;
  }
}

void TavernRewardElement::AddTile(const Image& icon, const Image& background) {
  platform::GameObject* list = m_Items.Get();
  if (!list || !m_Template) return;
  platform::GameObject* tile = platform::Instantiate(*m_Template, list);
  if (!tile) return;
  ui::SetImage(tile->Find<platform::Image>("Icon"), icon);
  ui::SetImage(tile->Find<platform::Image>("Background"), background);
  // A tile tells what a bag may hold, not how many, so the template's count is switched off.
  if (platform::GameObject* amount = tile->TryFind("Amount")) amount->SetActive(false);
}

void TavernRewardElement::Set(int32_t i) {
  const int32_t price = GetPrice(i);
  // Format builds the key and Get looks it up: bag 2 asks for the text of
  // "TavernRewardElement.Name:2".
  ui::SetText(Object(), "Name", Language::Get(Language::Format("TavernRewardElement.Name:{0}", i)));
  ui::SetText(Object(), "Rewards", Language::Get("TavernRewardElement.Rewards"));
  // The price is looked up like any key; with no text stored for "5", Get gives back "5" itself.
  ui::SetText(Object(), "Button/Item/Amount", Language::Get(std::to_string(price)));
  ui::SetText(Object(), "Button/Text", Language::Get("TavernRewardElement.Button"));
  if (auto* button = Find<platform::Button>("Button")) {
    // With 4 tokens bag 1 (price 3) can be clicked and bag 2 (price 5) cannot.
    button->interactable = Helper::GetItemAmount(TavernPanel::kTokens) >= price;
    // Without this a second Set on the same row would send two requests per click.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this, i] {
      RequestFactory::TavernReward(platform::Bind(this, &TavernRewardElement::RequestTavernReward), i);
    });
  }
  ui::SetImage(Find<platform::Image>("Item/Icon"), Sprite(Language::Format("misc/bag{0}", i)));
  ui::SetImage(Find<platform::Image>("Item/Background"), Helper::GetQualityBackground(3));

  Helper::DestroyChilds(m_Items.Get());
  // Each bag comes to eight tiles: bag 1 lists eight items, bags 2 and 3 list seven and add the
  // picture of the next smaller bag. Another number leaves the list empty.
  std::vector<int32_t> items;
  int32_t smaller = 0;  // the bag whose contents this one may hold as a whole
  if (i == 1) {
    items = {11, 12, 1, 4, 18, 42, 21, 41};
  } else if (i == 2) {
    items = {13, 17, 301, 302, 303, 304, 22};
    smaller = 1;
  } else if (i == 3) {
    items = {14, 15, 16, 51, 52, 53, 54};
    smaller = 2;
  }
  for (int32_t id : items) AddTile(Helper::GetItemIcon(id), Helper::GetItemBackground(id));
  if (smaller != 0) AddTile(Sprite(Language::Format("misc/bag{0}", smaller)), Helper::GetQualityBackground(3));
}

void TavernRewardElement::RequestTavernReward(bool result) {
  if (!result) return;
  // Looked up afresh because the tavern may be gone by now; ShowPresent is static and needs no
  // panel.
  if (TavernPanel* tavern = TavernPanel::Instance.Get()) tavern->RefreshCurrencies();
  TavernPanel::ShowPresent();
}

// ---- Game row ----

void TavernGameElement::Set(TavernGameType type) {
  // Any other type leaves the row as the template made it.
  if (type != TavernGameType::Raradoved) return;
  ui::SetText(Object(), "Name", Language::Get("TavernGameElement.Raradoved.Name"));
  ui::SetText(Object(), "Text", Language::Get("TavernGameElement.Raradoved.Text"));
  ui::SetText(Object(), "Button/Text", Language::Get("TavernGameElement.Button"));
  if (auto* button = Find<platform::Button>("Button")) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [] { TavernRaradovedPanel::Show(); });
  }
}

// ---- Panel ----

TavernPanel* TavernPanel::Show() { return Open(); }

void TavernPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Buttons, "Panel/Buttons");
  parts.Bind(m_TaskInfo, "Panel/TaskInfo");
  parts.Bind(m_RefreshButton, "Panel/TaskInfo/ButtonRefresh");
  // The same object as the line above, bound here as its Button so that RefreshButton can switch
  // it on and off.
  parts.Bind(m_RefreshControl, "Panel/TaskInfo/ButtonRefresh");
  parts.Bind(m_RefreshText, "Panel/TaskInfo/ButtonRefresh/Text");
  parts.Bind(m_RefreshTime, "Panel/TaskInfo/RefreshTime");
  parts.Bind(m_TokenAmount, "Panel/Token/Amount");
  parts.Bind(m_List, "Panel/ListControl/List/Scrollable/Rect/Content");
  parts.Operation("ClickButtonRefresh", [this] { ClickButtonRefresh(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void TavernPanel::Awake() {
  PreparePanel(this, false);
  ui::SetText(m_Headline, Language::Get("TavernPanel.Headline"));
  m_TemplateButton = platform::LoadTemplate("prefab/TavernPanelButton");
  m_TemplateGame = platform::LoadTemplate("prefab/TavernGameElement");
  m_TemplateTask = platform::LoadTemplate("prefab/TavernTaskElement");
  m_TemplateReward = platform::LoadTemplate("prefab/TavernRewardElement");
  // Gives the refresh button its text and state before the first answer or Update.
  RefreshButton();
}

void TavernPanel::Start() {
  StartPanel();
  BindVideo();
  SendInfo();
}

// The reward box shown over the tavern takes the video's completion for itself when it starts;
// binding again when asking for the video brings the tavern's own completion back to it.
void TavernPanel::BindVideo() { AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); }); }

void TavernPanel::SendInfo() {
  // Tells m_Reset that a request is going out; RequestTavern reports the answer to it.
  m_Reset.Sent();
  RequestFactory::TavernInfo(platform::Bind(this, &TavernPanel::RequestTavern));
}

void TavernPanel::RequestTavern(bool result) {
  if (!result) return;  // a countdown request stays out: the panel keeps the old day
  m_Reset.Answered(Data::m_TaskTimestamp);
  SetVisible(true);
  Refresh();
  ShowPresent();
}

void TavernPanel::ShowPresent() {
  // A present with id 0 counts as none, just like a null pointer.
  if (Data::m_Present && Data::m_Present->m_Id != 0)
    PresentPanel::Show(Data::m_Present->m_Type, Data::m_Present->m_Id, true);
}

void TavernPanel::Refresh() {
  RefreshCountdown();
  RefreshTabs();
  RefreshCurrencies();
  RefreshList();
  // The task info belongs to one view. Alpha alone would merely hide it, so the two other flags
  // take its input away as well.
  if (platform::CanvasGroup* info = m_TaskInfo.Get()) {
    const bool tasks = m_View == VIEW_TASKS;
    info->alpha = tasks ? 1.0f : 0.0f;
    info->interactable = tasks;
    info->blocksRaycasts = tasks;
  }
}

void TavernPanel::RefreshTabs() {
  platform::GameObject* buttons = m_Buttons.Get();
  // Tabs are rebuilt on each refresh, so the click handlers of the previous view go with the old
  // buttons.
  Helper::DestroyChilds(buttons);
  if (!buttons || !m_TemplateButton) return;
  const std::pair<int32_t, const char*> tabs[] = {{VIEW_TASKS, "TavernPanel.Button.Tasks"},
                                                  {VIEW_GAMES, "TavernPanel.Button.Games"},
                                                  {VIEW_REWARDS, "TavernPanel.Button.Rewards"}};
  for (const auto& [view, key] : tabs) {
    platform::GameObject* tab = platform::Instantiate(*m_TemplateButton, buttons);
    if (!tab) continue;
    ui::SetText(tab, "Text", Language::Get(key));
    auto* button = tab->GetComponent<platform::Button>();
    if (!button) continue;
    // The tab of the current view cannot be clicked and gets no listener.
    button->interactable = view != m_View;
    // The lambda keeps its own copy of the view, as the loop variable is gone by the time of the
    // click.
    if (view != m_View) button->onClick.AddListener(this, [this, v = view] { ClickView(v); });
  }
}

void TavernPanel::RefreshCurrencies() { ui::SetText(m_TokenAmount, Helper::GetItemAmountFormatted(kTokens)); }

void TavernPanel::RefreshList() {
  platform::GameObject* list = m_List.Get();
  // Cleared before the view is chosen, so a missing template shows an empty list rather than the
  // rows of another view.
  Helper::DestroyChilds(list);
  if (!list) return;
  if (m_View == VIEW_REWARDS && m_TemplateReward) {
    for (int32_t bag = 1; bag <= 3; ++bag) {
      platform::GameObject* row = platform::Instantiate(*m_TemplateReward, list);
      if (auto* element = row ? row->GetComponent<TavernRewardElement>() : nullptr) element->Set(bag);
    }
  } else if (m_View == VIEW_GAMES && m_TemplateGame) {
    platform::GameObject* row = platform::Instantiate(*m_TemplateGame, list);
    if (auto* element = row ? row->GetComponent<TavernGameElement>() : nullptr) element->Set(TavernGameType::Raradoved);
  } else if (m_View == VIEW_TASKS && m_TemplateTask) {
    // A copy: a row's drawing reads the list, which nothing changes meanwhile, but an answer may.
    const auto tasks = Data::m_TavernTask;
    for (const auto& task : tasks) {
      if (!task) continue;
      platform::GameObject* row = platform::Instantiate(*m_TemplateTask, list);
      if (auto* element = row ? row->GetComponent<TavernTaskElement>() : nullptr) element->Set(*task);
    }
  }
}

void TavernPanel::ClickView(int32_t view) {
  m_View = view;
  Refresh();
}

void TavernPanel::ClickButtonRefresh() {
  // Without an ads controller the click does nothing.
  AdsController* ads = AdsController::Agent.Get();
  if (!ads) return;
  BindVideo();
  ads->ShowRewardedVideo(kPlacement);
}

void TavernPanel::OnAdsComplete() {
  // The answer goes to RequestTavern too, so refreshed tasks are drawn the same way as the first
  // ones.
  RequestFactory::TavernTaskRefresh(platform::Bind(this, &TavernPanel::RequestTavern));
}

void TavernPanel::RefreshCountdown() {
  ui::SetText(m_RefreshTime, Language::Get("TavernPanel.RefreshTime", Helper::GetDuration(Ahead(Data::m_TaskTimestamp))));
}

void TavernPanel::RefreshButton() {
  using namespace std::chrono;
  // A different time from the one in RefreshCountdown: m_TavernTimestamp holds back this button,
  // m_TaskTimestamp is the daily reset.
  const auto left = Ahead(Data::m_TavernTimestamp);
  const bool waiting = left > system_clock::duration::zero();
  // Hours, minutes and seconds are cut from whole seconds: 3725 gives 1, 2 and 5. Fractions are
  // dropped, so during the last part of a second the text reads 0, 0, 0 while the button still
  // waits.
  const int64_t total = duration_cast<seconds>(left).count();
  ui::SetText(m_RefreshText, waiting ? Language::Get("TavernPanel.ButtonRefresh.Time", total / 3600 % 24, total / 60 % 60,
                                                     total % 60)
                                     : Language::Get("TavernPanel.ButtonRefresh"));
  if (platform::Button* button = m_RefreshControl.Get()) button->interactable = !waiting;
}

// Countdown and button depend on the clock and are redrawn each frame; tabs and rows are rebuilt
// in Refresh, after an answer or a tab click.
void TavernPanel::Update() {
  RefreshCountdown();
  if (m_Reset.Begin(Data::m_TaskTimestamp)) SendInfo();
  RefreshButton();
}
