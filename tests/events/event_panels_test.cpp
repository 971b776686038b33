/*
 * Drives the event list, the event panel and the trade dialog against events that the tests put
 * into Data or a scripted server answer brings in. The tests keep the shared pointer of an event
 * and change it while a panel is open, then trigger a redraw and read the scene. Times are set
 * relative to the platform clock, which moves on with each frame, so exact expectations are taken
 * right after a time is set or leave some slack. The path runs from a list card to its event
 * panel, from a shop row to the trade dialog, and from the trade's answer back to the event panel.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "events/event_panels.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

using std::chrono::seconds;
using test_support::Answer;

constexpr const char* kList = "Canvas/EventListPanel/Panel/List/Scrollable/Rect/Content";
constexpr const char* kRows = "Canvas/EventPanel/Panel/ListControl/List/Scrollable/Rect/Content";
constexpr const char* kButtons = "Canvas/EventPanel/Panel/Buttons";
constexpr const char* kTrade = "Canvas/EventTradePanel/Panel/TradeControl";

class EventPanelsTest : public test_support::GameFixture {
 protected:
  // Texts for an event are looked up by its prefix, as in ev1.Name or ev1.Task:7. A key without a
  // text comes back as itself, which is why some tests expect strings such as
  // EventPanel.Button.Info.
  EventPanelsTest() {
    // Card times are local; the tests read them in UTC.
    const char* tz = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid after setenv. An
    // empty optional records that TZ was not set at all, which differs from being set to an empty
    // string.
    previousTz_ = tz ? std::optional<std::string>(tz) : std::nullopt;
    setenv("TZ", "UTC", 1);
    // The C library picks up the changed TZ for local times through this call.
    tzset();
    Language::Add("EventListElement.Banner.Days", "{0} days");
    Language::Add("EventListElement.Timerange", "{0} - {1}");
    Language::Add("EventPanel.Limit.Daily", "{0}/{1} today");
    Language::Add("EventPanel.Limit.Total", "{0}/{1}");
    Language::Add("ev1.Name", "Harvest");
    Language::Add("ev1.Desc", "Bring the harvest in.");
    Language::Add("ev1.Task:7", "Craft tools");
  }
  // The environment belongs to the whole process, so later tests would run in UTC if it were not
  // put back.
  ~EventPanelsTest() override {
    if (previousTz_) setenv("TZ", previousTz_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

  // A running event (from a minute ago) that ends after `left`.
  static std::shared_ptr<DataEvent> AddEvent(int32_t id, seconds left, seconds startIn = seconds(-60)) {
    auto event = std::make_shared<DataEvent>();
    event->m_Id = id;
    event->m_Prefix = "ev1";
    // Both times count from the current clock; a positive startIn makes an event that has not
    // begun.
    event->m_TimestampStart = platform::clock::Now() + startIn;
    event->m_TimestampEnd = platform::clock::Now() + left;
    event->m_PointsBaseId = 2;
    event->m_PointsAmount = 150;
    // Data and the caller share one object, so later changes through the returned pointer are what
    // the panels read. Adding an id again replaces the earlier event.
    Data::m_Event[id] = event;
    return event;
  }
  static void Hold(int32_t baseId, int32_t amount) {
    auto item = std::make_shared<DataItem>();
    // The item id follows from the base id, so holding the same base id again replaces the amount
    // instead of adding a second stack: 101 gives item 1010 both times.
    item->m_Id = baseId * 10;
    item->m_BaseId = baseId;
    item->m_Amount = amount;
    Data::m_Item[item->m_Id] = item;
  }

  // Shows the list from an answer holding the events already in Data.
  void OpenList() {
    // The answer carries no aEvent, so the events already in Data stay as they are.
    server.SetJson("event.php", R"({"rc":1})");
    EventListPanel::Show();
    driver.Step();
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(RunUntil([] { return EventListPanel::Instance && EventListPanel::Instance->m_Visible; }));
    driver.Step();
  }
  std::string Text(const std::string& path) const { return driver.TextOf(path); }
  // The open view's button cannot be pressed and gets a star, so one list shows both which views
  // exist and which is open.
  std::vector<std::string> ButtonTexts() const {
    std::vector<std::string> texts;
    platform::GameObject* buttons = platform::FindObject(kButtons);
    for (size_t i = 0; buttons && i < buttons->ChildCount(); ++i) {
      platform::GameObject* b = buttons->Child(i);
      // Buttons that a redraw has destroyed may still hang in the child list, so they are passed
      // over.
      if (b->IsDestroyed()) continue;
      texts.push_back(Text(std::string(kButtons) + "/" + b->Name() + "/Text") +
                      (b->GetComponent<platform::Button>()->interactable ? "" : "*"));
    }
    return texts;
  }
  // A missing list counts as 0 rows.
  size_t Rows(const char* path = kRows) const {
    platform::GameObject* rows = platform::FindObject(path);
    return rows ? rows->ChildCount() : 0;
  }

  std::optional<std::string> previousTz_;
};

TEST_F(EventPanelsTest, TheListStaysHiddenUntilItsAnswerAndARefusalLeavesItHiddenAndEmpty) {
  // In an answer the times are seconds from now: this event began a minute ago and ends in an
  // hour.
  server.SetJson("event.php", R"({"rc":1,"aEvent":[{"id":4,"prefix":"ev1","icon":"harvest","ts_start":-60,"ts_end":3600}]})");
  EventListPanel* panel = EventListPanel::Show();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(platform::FindObject("Canvas/EventListPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  driver.Step();
  ASSERT_TRUE(RunUntil([&] { return panel->m_Visible; }));
  driver.Step();
  const auto request = server.Requests().back();
  EXPECT_EQ(request.page, "event.php");
  EXPECT_THAT(request.fields, ::testing::Contains(std::pair<std::string, std::string>("do", "list")));
  EXPECT_EQ(platform::FindObject("Canvas/EventListPanel")->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(Rows(kList), 1u);
  EXPECT_EQ(Text(std::string(kList) + "/EventListElement/Content/Name"), "Harvest");
  // The event bundle is not downloaded: its picture is left out, not painted as a plain square.
  const auto* icon = platform::FindObject(std::string(kList) + "/EventListElement/Content/IconMask/Icon")->GetComponent<platform::Image>();
  EXPECT_EQ(icon->sprite, nullptr);
  EXPECT_FALSE(icon->Enabled());
  EXPECT_FALSE(Data::m_NewEvents);  // seen

  // The first panel is closed and given a frame to go, so that the second Show starts with a fresh
  // panel.
  panel->ClosePanel();
  driver.Step();
  server.SetJson("event.php", R"({"rc":0,"msg":"Response.Event.Closed"})");
  EventListPanel* refused = EventListPanel::Show();
  driver.Step();
  ASSERT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
  driver.Step();
  // The refused panel stays the current instance. It is neither closed nor shown, and the card
  // from the first answer does not appear in it.
  ASSERT_EQ(EventListPanel::Instance.Get(), refused);
  EXPECT_FALSE(refused->m_Visible);
  EXPECT_EQ(Rows(kList), 0u);
}

TEST_F(EventPanelsTest, TheBannerCountsDaysAboveTwoDaysAndHoursBelow) {
  struct Case {
    std::chrono::milliseconds left;
    const char* banner;
  };
  using std::chrono::milliseconds;
  // Two days are 172800 seconds. Anything above that, even by 0.9 seconds, counts the begun day as
  // a whole one and reads 3 days. From exactly two days down the banner is a clock whose hours run
  // past 24 and whose fractions are cut: 172799.9 gives 47:59:59.
  const Case cases[] = {{seconds(172801), "3 days"},
                        {milliseconds(172800900), "3 days"},  // a fraction over two days is over them
                        {seconds(172800), "48:00:00"},
                        {milliseconds(172799900), "47:59:59"},
                        {seconds(25 * 3600 + 61), "25:01:01"},
                        {seconds(59), "00:00:59"}};
  // All cards start with two hours left, so none ends while the list opens. The real end times are
  // set one by one below.
  for (size_t i = 0; i < std::size(cases); ++i) AddEvent(static_cast<int32_t>(i + 1), seconds(7200));
  OpenList();
  platform::GameObject* list = platform::FindObject(kList);
  ASSERT_EQ(list->ChildCount(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].left.count());
    auto* element = list->Child(i)->GetComponent<EventListElement>();
    // The event is found through the card's own id, so the order of the cards does not matter.
    // Setting the end and refreshing happen without a frame in between, so the clock cannot eat
    // into the time left.
    Data::m_Event[element->m_EventId]->m_TimestampEnd = platform::clock::Now() + cases[i].left;  // frames have passed
    element->Refresh();
    EXPECT_EQ(element->m_BannerText->GetText(), cases[i].banner);
    EXPECT_EQ(list->Child(i)->TryFind("Content/Banner")->GetComponent<platform::Image>()->color,
              (platform::Color{1, 0, 120 / 255.0f, 1}));
  }
}

TEST_F(EventPanelsTest, TheTimeRangeShowsTheNearestMinute) {
  // The driver starts at 2024-03-05 12:00:00 UTC.
  AddEvent(1, seconds(22 * 3600 + 15 * 60 + 40), seconds(-29));  // ends 10:15:40 the next day
  OpenList();
  EXPECT_EQ(Text(std::string(kList) + "/EventListElement/Content/Timerange"), "05.03.2024 12:00 - 06.03.2024 10:16");
}

TEST_F(EventPanelsTest, AComingEventIsCyanAndDoesNotOpenAndAnEndedCardGoes) {
  AddEvent(1, seconds(7200), seconds(3600));
  AddEvent(2, seconds(3));
  OpenList();
  platform::GameObject* list = platform::FindObject(kList);
  platform::GameObject* coming = list->Child(0);
  EXPECT_EQ(coming->GetComponent<EventListElement>()->m_BannerText->GetText(), "EventListElement.Banner.ComingSoon");
  EXPECT_EQ(coming->TryFind("Content/Banner")->GetComponent<platform::Image>()->color, (platform::Color{0, 1, 1, 1}));
  EXPECT_FALSE(coming->TryFind("Content/TapHere")->ActiveSelf());
  // The click is called directly, so the card itself has to refuse it and not just its button.
  coming->GetComponent<EventListElement>()->OnClick();
  driver.Step();
  EXPECT_FALSE(EventPanel::Instance);
  // This runs past the end of event 2, which had 3 seconds. The remaining card must be the same
  // object as before, so the list drops the ended card without rebuilding the others.
  RunFor(3.1);
  EXPECT_EQ(list->ChildCount(), 1u);
  EXPECT_EQ(list->Child(0), coming);
}

// The event panel reuses the card type for its header. If that header reacted to clicks it would
// open the same event again, so the test clicks it by hand and expects the same panel.
TEST_F(EventPanelsTest, ACardOpensOneEventPanelWhoseHeaderDoesNotOpenAnother) {
  AddEvent(1, seconds(7200));
  AddEvent(2, seconds(7200));
  OpenList();
  platform::GameObject* list = platform::FindObject(kList);
  list->Child(0)->GetComponent<EventListElement>()->OnClick();
  driver.Step();
  EventPanel* first = EventPanel::Instance.Get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->m_EventId, 1);
  // The header card is not clickable and has no hint.
  auto* header = platform::FindObject("Canvas/EventPanel/Panel/EventListElement")->GetComponent<EventListElement>();
  EXPECT_FALSE(header->m_IsClickable);
  EXPECT_FALSE(platform::FindObject("Canvas/EventPanel/Panel/EventListElement/Content/TapHere")->ActiveSelf());
  header->OnClick();
  driver.Step();
  EXPECT_EQ(EventPanel::Instance.Get(), first);

  // The second card is clicked while the first event's panel is still open. The new panel takes
  // its place, so after a frame exactly one is left, and first must not be used any more.
  list->Child(1)->GetComponent<EventListElement>()->OnClick();
  driver.Step();
  ASSERT_TRUE(EventPanel::Instance);
  EXPECT_EQ(EventPanel::Instance->m_EventId, 2);
  EXPECT_EQ(platform::FindObjectsOfType<EventPanel>().size(), 1u);
  EventPanel::Instance->ClosePanel();
  driver.Step();
  EXPECT_FALSE(EventPanel::Instance);
}

TEST_F(EventPanelsTest, TheViewsFollowTheListsTheEventHas) {
  auto event = AddEvent(1, seconds(7200));
  // This task has a limit of 3 with 2 counted, a chance of 40 and a range of 5 to 9. The next one
  // has a limit of 0, which reads as open, and equal ends, so a single 4 is shown instead of 4-4.
  event->m_TaskList.push_back(std::make_shared<DataEventTask>(7, 1, 3, 40, 5, 9, 2));
  event->m_TaskList.push_back(std::make_shared<DataEventTask>(7, 0, 0, 100, 4, 4, 0));
  EventPanel::Show(1);
  driver.Step();
  EXPECT_THAT(ButtonTexts(), ::testing::ElementsAre("EventPanel.Button.Info*"));
  // The description and the two tasks make three rows.
  EXPECT_EQ(Rows(), 3u);
  platform::GameObject* rows = platform::FindObject(kRows);
  EXPECT_EQ(Text(std::string(kRows) + "/EventPanelDescElement/Text"), "Bring the harvest in.");
  // Rows share names; read them through the objects.
  auto textOf = [](platform::GameObject* row, const char* path) { return row->Find<platform::Text>(path)->GetText(); };
  EXPECT_EQ(textOf(rows->Child(1), "Name"), "Craft tools");
  EXPECT_EQ(textOf(rows->Child(1), "Limit"), "2/3 today");
  EXPECT_EQ(textOf(rows->Child(1), "Value/Amount"), "5-9");
  EXPECT_EQ(textOf(rows->Child(1), "Chance/Value"), "40%");
  EXPECT_EQ(textOf(rows->Child(2), "Limit"), "EventPanel.Limit.Open");
  EXPECT_EQ(textOf(rows->Child(2), "Value/Amount"), "4");
  EXPECT_EQ(Text("Canvas/EventPanel/Panel/Points/Amount"), "150");

  // The lists grow while the panel is open. ClickView rebuilds the buttons as well as the rows, so
  // Buy and Global appear now, while Sell stays away because its list is empty.
  event->m_BuyList.push_back(std::make_shared<DataEventShop>(101, 5, 20, 0, 0, 0));
  event->m_RewardList.push_back(std::make_shared<DataEventReward>(1, 101, 2500));
  event->m_RewardList.push_back(std::make_shared<DataEventReward>(1, 102, 999));
  event->m_RewardList.push_back(std::make_shared<DataEventReward>(5, 102, 7));  // no such step
  EventPanel::Instance->ClickView(EventPanel::VIEW_GLOBAL);
  driver.Step();
  EXPECT_THAT(ButtonTexts(), ::testing::ElementsAre("EventPanel.Button.Info", "EventPanel.Button.Buy",
                                                    "EventPanel.Button.Global*"));
  // One row comes before the four steps, and a step has its row even without rewards. The content
  // object outlives the redraw, so rows can still be used.
  ASSERT_EQ(Rows(), 5u);
  std::vector<std::string> amounts;
  for (size_t step = 1; step <= 4; ++step) {
    platform::GameObject* items = rows->Child(step)->TryFind("Rewards");
    for (size_t i = 0; i < items->ChildCount(); ++i) amounts.push_back(textOf(items->Child(i), "Amount"));
  }
  // Amounts from a thousand up are shortened by cutting, not rounding: 2500 becomes 2k, while 999
  // stays whole. The reward for step 5 is left out.
  EXPECT_THAT(amounts, ::testing::ElementsAre("2k", "999"));
}

TEST_F(EventPanelsTest, AShopRowWithItsLimitUsedTakesNoTapAndTheOthersOpenTheirTrade) {
  auto event = AddEvent(1, seconds(7200));
  // The fourth value is the limit and the last one how much of it is used: 5 of 5 here, 3 of 5 in
  // the next row.
  event->m_SellList.push_back(std::make_shared<DataEventShop>(101, 1, 30, 5, 2, 5));  // used up
  event->m_SellList.push_back(std::make_shared<DataEventShop>(102, 2, 40, 5, 2, 3));
  EventPanel::Show(1);
  driver.Step();
  EventPanel::Instance->ClickView(EventPanel::VIEW_SELL);
  driver.Step();
  platform::GameObject* rows = platform::FindObject(kRows);
  ASSERT_EQ(rows->ChildCount(), 2u);
  EXPECT_FALSE(rows->Child(0)->GetComponent<platform::Button>()->interactable);
  EXPECT_EQ(rows->Child(1)->Find<platform::Text>("Limit")->GetText(), "3/5");
  rows->Child(1)->GetComponent<platform::Button>()->onClick.Invoke();
  driver.Step();
  ASSERT_TRUE(EventTradePanel::Instance);
  EXPECT_TRUE(EventTradePanel::Instance->m_IsSell);
  EXPECT_EQ(EventTradePanel::Instance->m_BaseId, 102);
  EXPECT_EQ(EventTradePanel::Instance->m_Max, 2);  // limit 5, 3 traded
}

TEST_F(EventPanelsTest, TheAmountStaysWithinOneAndTheMaximum) {
  AddEvent(1, seconds(7200))->m_BuyList.push_back(std::make_shared<DataEventShop>(101, 5, 20, 0, 0, 0));
  EventTradePanel* trade = EventTradePanel::Show(1, 101, false);
  driver.Step();
  // This shop entry has a limit of 0, and the amount may then go up to 1000.
  EXPECT_EQ(trade->m_Max, 1000);
  struct Case {
    int32_t from, step, to;
  };
  // Steps that overshoot stop at the nearest bound: 3 - 10 = -7 becomes 1, and 995 + 10 = 1005
  // becomes 1000.
  for (const Case& c : {Case{10, -10, 1}, Case{3, -10, 1}, Case{1, -1, 1}, Case{995, 10, 1000}, Case{5, 1, 6}}) {
    SCOPED_TRACE(c.from);
    trade->m_Amount = c.from;
    trade->ButtonAmountNav(c.step);
    EXPECT_EQ(trade->m_Amount, c.to);
  }
  trade->m_Amount = 2;
  // Setting m_Amount directly does not update the buttons, hence the explicit call. At 2 a step of
  // one down still fits, but a step of ten does not.
  trade->RefreshButtons();
  EXPECT_FALSE(trade->m_AmountMinus10->interactable);
  EXPECT_TRUE(trade->m_AmountMinus->interactable);
  trade->m_Amount = 1;
  trade->RefreshButtons();
  EXPECT_FALSE(trade->m_AmountMinus->interactable);
  trade->m_Amount = 1000;
  trade->RefreshButtons();
  EXPECT_FALSE(trade->m_AmountPlus->interactable);
  EXPECT_FALSE(trade->m_AmountPlus10->interactable);
}

TEST_F(EventPanelsTest, ABuyTradeNeedsTheItemsItGivesAndRefreshesTheEventAfterTheAnswer) {
  auto event = AddEvent(1, seconds(7200));
  event->m_BuyList.push_back(std::make_shared<DataEventShop>(101, 5, 20, 0, 0, 0));
  Hold(101, 19);
  EventPanel::Show(1);
  driver.Step();
  EventPanel::Instance->ClickView(EventPanel::VIEW_BUY);
  EventTradePanel* trade = EventTradePanel::Show(1, 101, false);
  driver.Step();
  // The dialog starts at 1, so three taps make 4. Each trade gives 5 items for 20 points, so 4 of
  // them need 20 and bring 80.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(driver.Tap(std::string(kTrade) + "/AmountPlus"));
  EXPECT_EQ(Text(std::string(kTrade) + "/Amount"), "4");
  EXPECT_EQ(Text("Canvas/EventTradePanel/Panel/Item1/Amount"), "20");
  EXPECT_EQ(Text("Canvas/EventTradePanel/Panel/Item2/Amount"), "80");
  EXPECT_EQ(Text("Canvas/EventTradePanel/Panel/Item1/Own/Amount"), "19");
  EXPECT_FALSE(driver.Tap(std::string(kTrade) + "/Button"));  // 19 held, 20 needed

  trade->ClosePanel();
  driver.Step();
  // This replaces the 19 held before and is exactly enough for four trades, so the button now
  // takes the tap.
  Hold(101, 20);
  trade = EventTradePanel::Show(1, 101, false);
  driver.Step();
  trade->ButtonAmountNav(3);
  // The answer is scripted before the tap that sends the request. It names only the id and the new
  // balance, which the open event panel has to show afterwards.
  server.SetJson("event.php", R"({"rc":1,"aEvent":[{"id":1,"points_amount":230}]})");
  ASSERT_TRUE(driver.Tap(std::string(kTrade) + "/Button"));
  ASSERT_TRUE(RunUntil([] { return !EventTradePanel::Instance; }));
  const auto fields = server.Requests().back().fields;
  // The amount sent is the number of trades, 4, and not the 20 items they cost.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"do", "buy"}, {"event_id", "1"}, {"base_id", "101"}, {"amount", "4"}})
    EXPECT_THAT(fields, ::testing::Contains(std::pair<std::string, std::string>(key, value)));
  driver.Step();
  EXPECT_EQ(Text("Canvas/EventPanel/Panel/Points/Amount"), "230");
}

TEST_F(EventPanelsTest, ARefusedTradeClosesTheDialogWithoutRedrawing) {
  auto event = AddEvent(1, seconds(7200));
  event->m_SellList.push_back(std::make_shared<DataEventShop>(101, 1, 30, 0, 0, 0));
  EventPanel::Show(1);
  driver.Step();
  EventTradePanel* trade = EventTradePanel::Show(1, 101, true);
  driver.Step();
  EXPECT_EQ(trade->m_ItemCount1, 150);  // a sell trade gives points
  server.SetJson("event.php", R"({"rc":0,"msg":"Response.Event.Trade"})");
  // The balance changes in Data only after the panel has drawn 150, and nothing is redrawn at this
  // point.
  event->m_PointsAmount = 999;  // would show if the panel were redrawn
  trade->ButtonClick();
  // A refusal closes the dialog just as a success does; the difference is that the event panel
  // keeps its old numbers.
  ASSERT_TRUE(RunUntil([] { return !EventTradePanel::Instance; }));
  driver.Step();
  EXPECT_EQ(Text("Canvas/EventPanel/Panel/Points/Amount"), "150");
}

TEST_F(EventPanelsTest, TheEventPanelClosesAtTheEventsEndWhileItsTradeDialogStays) {
  AddEvent(1, seconds(2))->m_BuyList.push_back(std::make_shared<DataEventShop>(101, 5, 20, 0, 0, 0));
  EventPanel::Show(1);
  driver.Step();
  EventTradePanel::Show(1, 101, false);
  driver.Step();
  // This passes the end of the event, which had 2 seconds. The event panel watches the time and
  // closes itself, while the dialog opened over it has its own lifetime.
  RunFor(2.1);
  EXPECT_FALSE(EventPanel::Instance);
  EXPECT_TRUE(EventTradePanel::Instance);
}

}  // namespace
