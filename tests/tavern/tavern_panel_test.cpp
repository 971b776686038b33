/*
 * Drives the tavern panel through its real user interface against a scripted server, and checks
 * the rows drawn, the requests sent and the boxes opened. A test builds an answer with
 * TavernAnswer(), opens the panel with Open(), taps or lets time run, and then reads texts and the
 * recorded request forms. The records in Data are static and outlive a panel, so tests that depend
 * on owned items clear them first. Rows are rebuilt when the panel redraws, so row pointers have
 * to be fetched again after that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "items/storage_control.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/ui/widgets.h"
#include "chests/present_panel.h"
#include "tavern/tavern_panel.h"
#include "tavern/tavern_raradoved_panel.h"
#include "tavern/tavern_task_element.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/tavern/tavern_fixture.h"

namespace {

using reward_test::FormOf;
using test_support::Answer;

// Ends in a slash, so that a child's path can be appended; kContent names the list's content node
// itself.
constexpr const char* kPanel = "Canvas/TavernPanel/Panel/";
constexpr const char* kContent = "Canvas/TavernPanel/Panel/ListControl/List/Scrollable/Rect/Content";

// One task of "aTavernTask"; `extra` adds further keys.
struct Task {
  // `e` holds bare JSON members without a leading comma, which TaskJson() supplies.
  Task(long long i, int k, int a, std::string e = "") : id(i), kind(k), active(a), extra(std::move(e)) {}
  long long id;
  int kind, active;
  std::string extra;
};

// Each task gets quality 2 and a duration of 3600 s. A test sets the time left through "ts": -600
// leaves 3000 s, and 0 leaves the full hour.
std::string TaskJson(const Task& t) {
  return "{\"id\":" + std::to_string(t.id) + ",\"base_id\":" + std::to_string(t.kind) +
         ",\"active\":" + std::to_string(t.active) + ",\"quality\":2,\"duration\":3600" +
         (t.extra.empty() ? "" : "," + t.extra) + "}";
}

// Both times are in seconds from now. The default of -10 for the refresh cooldown is already past,
// so the refresh button is on unless a test says otherwise. `more` goes behind the task list and
// has to start with its own comma, unlike a task's `extra`.
std::string TavernAnswer(const std::vector<Task>& tasks, int taskTs = 7200, int tavernTs = -10, const std::string& more = "") {
  std::string list;
  for (size_t i = 0; i < tasks.size(); ++i) list += (i ? "," : "") + TaskJson(tasks[i]);
  return "{\"rc\":1,\"User\":{\"task_ts\":" + std::to_string(taskTs) + ",\"tavern_ts\":" + std::to_string(tavernTs) +
         "},\"aTavernTask\":[" + list + "]" + more + "}";
}

// Puts an item straight into the player's records, replacing one with the same id. Base 19 feeds
// the tavern's token count; a `hero` other than 0 marks the item as worn.
void Own(int64_t id, int32_t base, int32_t amount, int32_t hero = 0) {
  auto item = std::make_shared<DataItem>();
  item->m_Id = id;
  item->m_BaseId = base;
  item->m_Amount = amount;
  item->m_HeroId = hero;
  Data::m_Item[id] = item;
}

class TavernPanelTest : public tavern_test::TavernFixture {
 protected:
  // A key without an entry is shown as the key itself, which is why many checks expect names such
  // as "TavernPanel.Headline". The entries here are those whose formatting or placeholders the
  // tests look at.
  TavernPanelTest() {
    Language::Add("TavernPanel.RefreshTime", "Reset {0}");
    Language::Add("TavernPanel.ButtonRefresh.Time", "{0:00}:{1:00}:{2:00}");
    Language::Add("TavernTask.Text1:4", "Bring [AMOUNT] [ITEM] to [NAME]");
    Language::Add("TavernTask.Text2:6", "in [REGION], [AMOUNT] times.");
    Language::Add("TavernTask.Name:3", "Hilda");
    Language::Add("BaseItem:101", "Ore");
    Language::Add("Region.Short:2", "Marsh");
    Language::Add("Region:2", "The Marshes");
    Language::Add("BaseMission:201", "Bog Trolls");
  }

  // The answer is in place before the panel exists, because the panel asks for it in its first
  // frame. Settle() then waits for the answer to be handled, so the caller gets a panel with its
  // rows drawn.
  TavernPanel* Open(const std::string& answer) {
    server.SetJson("tavern.php", answer);
    TavernPanel* panel = TavernPanel::Show();
    EXPECT_NE(panel, nullptr);
    driver.Step();  // its start sends the request
    EXPECT_TRUE(Settle());
    return TavernPanel::Instance.Get();
  }
  // Rows on their way out are skipped, so the count is right straight after a redraw, before the
  // next frame removes the old ones.
  std::vector<platform::GameObject*> Rows() const { return LiveChildren(Node(kContent)); }
  // Null when there is no such row or it is not a task row.
  TavernTaskElement* TaskRow(size_t i) const {
    auto rows = Rows();
    return i < rows.size() ? rows[i]->GetComponent<TavernTaskElement>() : nullptr;
  }
  // Takes a path relative to the row, where driver.TextOf starts at the scene's root.
  static std::string TextOf(const platform::GameObject* row, const char* path) {
    return row->Find<platform::Text>(path)->GetText();
  }
  static platform::Button* ButtonOf(const platform::GameObject* row, const char* path = "Button") {
    return row->Find<platform::Button>(path);
  }
};

TEST_F(TavernPanelTest, OpensHiddenUntilTheInfoAnswerAndOpensAWaitingBox) {
  Data::m_Item.clear();
  Own(900, 19, 7);
  // The delay leaves time to see the panel still hidden after its first frame. The extra member
  // brings an unopened box along with the tasks.
  server.SetAnswer("tavern.php", Answer(TavernAnswer({{1, 1100, 0}, {2, 2200, 0}}, 26 * 3600 + 62, 26 * 3600 + 5,
                                                     ",\"Present\":{\"id\":55,\"type\":12,\"open\":0,\"aItem\":[]}"))
                                     .Delay(std::chrono::milliseconds(200)));
  TavernPanel* panel = TavernPanel::Show();
  ASSERT_NE(panel, nullptr);
  driver.Step();
  EXPECT_FALSE(panel->IsVisible());
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(panel->IsVisible());
  ASSERT_EQ(RequestsOf("tavern.php").size(), 1u);
  EXPECT_EQ(FormOf(RequestsOf("tavern.php")[0])["do"], "info");
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Headline/Text"), "TavernPanel.Headline");
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Token/Amount"), "7");
  // The answer said 26:01:02. Part of a second has passed since, and the fraction is dropped.
  // Hours are not wrapped at 24 here.
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "TaskInfo/RefreshTime"), "Reset 26:01:01");
  // The cooldown shows the hours of the day only, and keeps the button off.
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "TaskInfo/ButtonRefresh/Text"), "02:00:04");
  EXPECT_FALSE(Node(std::string(kPanel) + "TaskInfo/ButtonRefresh")->GetComponent<platform::Button>()->interactable);
  EXPECT_EQ(Rows().size(), 2u);
  auto tabs = LiveChildren(Node(std::string(kPanel) + "Buttons"));
  ASSERT_EQ(tabs.size(), 3u);
  EXPECT_EQ(TextOf(tabs[0], "Text"), "TavernPanel.Button.Tasks");
  EXPECT_EQ(TextOf(tabs[2], "Text"), "TavernPanel.Button.Rewards");
  // The tab of the current view is off, so it cannot be chosen twice.
  EXPECT_FALSE(tabs[0]->GetComponent<platform::Button>()->interactable);
  EXPECT_TRUE(tabs[1]->GetComponent<platform::Button>()->interactable);
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 12);
  EXPECT_EQ(PresentPanel::Instance->m_Id, 55);
  EXPECT_TRUE(PresentPanel::Instance->m_DataAvailable);

  // A refused first answer leaves the panel hidden, with no box.
  PresentPanel::Instance->ClosePanel();
  // The box record outlives the panel. Without this reset the unopened box 55 would still be
  // waiting, and the check for no box would fail for the wrong reason.
  Data::m_Present->m_Id = 0;
  server.SetJson("tavern.php", R"({"rc":0,"msg":"Response.Tavern.Info"})");
  panel = TavernPanel::Show();
  driver.Step();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_FALSE(PresentPanel::Instance);
}

// Walks through the three views in turn. The countdown group is hidden through its alpha and its
// input flags, not deactivated, so its texts go on updating and can be read while unseen.
TEST_F(TavernPanelTest, ViewsSwitchTheListAndOnlyTheTasksViewShowsTheCountdownGroup) {
  TavernPanel* panel = Open(TavernAnswer({}, 3600));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Rows().empty());  // an empty task list: no rows, the countdown still there
  auto* info = Node(std::string(kPanel) + "TaskInfo")->GetComponent<platform::CanvasGroup>();
  EXPECT_EQ(info->alpha, 1);
  // The cooldown is past, so the button shows its label in place of a time.
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "TaskInfo/ButtonRefresh/Text"), "TavernPanel.ButtonRefresh");
  EXPECT_FALSE(driver.Tap(std::string(kPanel) + "Buttons/TavernPanelButton"));  // the current view's tab
  EXPECT_EQ(panel->m_View, TavernPanel::VIEW_TASKS);

  panel->ClickView(TavernPanel::VIEW_GAMES);
  driver.Step();
  EXPECT_EQ(info->alpha, 0);
  EXPECT_FALSE(info->interactable);
  EXPECT_FALSE(info->blocksRaycasts);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(TextOf(Rows()[0], "Name"), "TavernGameElement.Raradoved.Name");
  EXPECT_EQ(TextOf(Rows()[0], "Button/Text"), "TavernGameElement.Button");
  // The run of 2 s is longer than the one-second step of the display, so the text has to differ if
  // the countdown is still alive.
  const std::string before = driver.TextOf(std::string(kPanel) + "TaskInfo/RefreshTime");
  RunFor(2);
  EXPECT_NE(driver.TextOf(std::string(kPanel) + "TaskInfo/RefreshTime"), before);  // the countdown runs on
  server.SetJson("tavern_raradoved.php", R"({"rc":1,"TavernRaradoved":{"id":0}})");
  ASSERT_TRUE(TapObject(ButtonOf(Rows()[0])->Object()));
  ASSERT_TRUE(TavernRaradovedPanel::Instance);
  driver.Step();
  ASSERT_TRUE(Settle());
  // Closed again before the tabs are tapped, so that the dice panel does not lie over them.
  TavernRaradovedPanel::Instance->ClosePanel();
  driver.Step();

  auto tabs = LiveChildren(Node(std::string(kPanel) + "Buttons"));
  ASSERT_TRUE(TapObject(tabs[2]));
  EXPECT_EQ(panel->m_View, TavernPanel::VIEW_REWARDS);
  EXPECT_EQ(Rows().size(), 3u);
  EXPECT_EQ(info->alpha, 0);
}

// The bags cost 3, 5 and 10 tokens. Each price is tested with exactly that many tokens and with
// one fewer, which catches a comparison that is off by one.
TEST_F(TavernPanelTest, BagsOpenAtExactlyTheirPriceAndABoughtBagOpensTheRewardBox) {
  Language::Add("TavernRewardElement.Name:2", "Bag two");
  const struct {
    int tokens;
    bool bag1, bag2, bag3;
  } cases[] = {{2, false, false, false}, {3, true, false, false}, {4, true, false, false},
               {5, true, true, false},   {9, true, true, false},  {10, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tokens);
    Data::m_Item.clear();
    Own(900, 19, c.tokens);
    TavernPanel* panel = Open(TavernAnswer({}));
    ASSERT_NE(panel, nullptr);
    panel->ClickView(TavernPanel::VIEW_REWARDS);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(ButtonOf(rows[0])->interactable, c.bag1);
    EXPECT_EQ(ButtonOf(rows[1])->interactable, c.bag2);
    EXPECT_EQ(ButtonOf(rows[2])->interactable, c.bag3);
  }
  // These are the rows of the last case, with 10 tokens, so all three bags can be bought.
  auto rows = Rows();
  EXPECT_EQ(TextOf(rows[1], "Name"), "Bag two");
  EXPECT_EQ(TextOf(rows[1], "Button/Item/Amount"), "5");
  EXPECT_EQ(TextOf(rows[2], "Button/Item/Amount"), "10");
  EXPECT_EQ(rows[0]->Find<platform::Image>("Item/Icon")->sprite, platform::LoadSprite("misc/bag1"));
  const size_t tiles[] = {8, 8, 8};
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(LiveChildren(rows[i]->TryFind("RewardList")).size(), tiles[i]) << i;
  auto bag3Tiles = LiveChildren(rows[2]->TryFind("RewardList"));
  // The last tile of bag three is itself a bag, and shows that bag's picture.
  EXPECT_EQ(bag3Tiles.back()->Find<platform::Image>("Icon")->sprite, platform::LoadSprite("misc/bag2"));
  EXPECT_FALSE(bag3Tiles.front()->TryFind("Amount")->ActiveSelf());

  // The purchase answer carries both effects: the token item drops from 10 to 5, and an unopened
  // box arrives. The panel has to apply the first to its token display and open the second.
  server.SetJson("tavern.php", R"({"rc":1,"aItem":[{"id":900,"base_id":19,"amount":5}],)"
                               R"("Present":{"id":71,"type":13,"open":0,"aItem":[{"base_id":14,"amount":1}]}})");
  ASSERT_TRUE(TapObject(ButtonOf(rows[2])->Object()));
  ASSERT_TRUE(Settle());
  auto form = FormOf(RequestsOf("tavern.php").back());
  EXPECT_EQ(form["do"], "reward");
  EXPECT_EQ(form["id"], "3");
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Token/Amount"), "5");
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 13);
  EXPECT_EQ(PresentPanel::Instance->m_Id, 71);
  EXPECT_TRUE(ButtonOf(rows[2])->interactable);  // kept until the view is drawn again
}

// The box record outlives its panel: a bag opened and closed must not come back with the next
// visit (where it took the first tap), while a bag closed unopened still waits for its opening.
TEST_F(TavernPanelTest, AnOpenedBagDoesNotComeBackOnTheNextVisitButAnUnopenedOneDoes) {
  Data::m_Item.clear();
  Own(900, 19, 7);
  const std::string waiting = R"(,"Present":{"id":55,"type":12,"open":0,"aItem":[{"base_id":14,"amount":1}]})";
  // The cooldown is spelled out at its default just to reach the last parameter.
  Open(TavernAnswer({}, 3600, -10, waiting));
  ASSERT_TRUE(PresentPanel::Instance);
  // Destroying the object skips ClosePanel(), so whatever ClosePanel() would have tidied up stays
  // as it was.
  platform::Destroy(PresentPanel::Instance->Object());  // the back key: no close of its own
  driver.Step();
  TavernPanel::Instance->ClosePanel();
  driver.Step();
  // This answer has no box in it, so the one that opens can come from the kept record alone.
  Open(TavernAnswer({}, 3600));
  ASSERT_TRUE(PresentPanel::Instance) << "an unopened bag waits";
  EXPECT_EQ(PresentPanel::Instance->m_Id, 55);

  // The reply marks the same box as open, which is what ends its waiting. Closing the panel
  // afterwards has to leave the record with id 0, as checked at the end.
  server.SetJson("present_open.php", R"({"rc":1,"Present":{"id":55,"type":12,"open":1,"aItem":[{"base_id":14,"amount":1}]},)"
                                     R"("ResultPresent":{"present_id":55,"mailbox":0,"item":{"base_id":14,"amount":1}}})");
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Button"));
  ASSERT_TRUE(Settle());
  ASSERT_EQ(RequestsOf("present_open.php").size(), 1u);
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Panel/PanelClose"));
  driver.Step();
  EXPECT_FALSE(PresentPanel::Instance);
  TavernPanel::Instance->ClosePanel();
  driver.Step();
  Open(TavernAnswer({}, 3600));
  EXPECT_FALSE(PresentPanel::Instance) << "the opened bag came back";
  EXPECT_EQ(Data::m_Present->m_Id, 0);
}

TEST_F(TavernPanelTest, APassedResetAsksOnceAtATimeAndWaitsBeforeAskingAgain) {
  // The reset lies 2 s ahead, so the run of 2.2 s below passes it and sets off the second request.
  TavernPanel* panel = Open(TavernAnswer({{1, 1100, 0}}, 2));
  ASSERT_NE(panel, nullptr);
  // The new reset time is 30 s in the past, as from a server that has not moved it on yet. Asking
  // in each frame would then flood the server. The delay keeps the request open long enough to
  // check that further frames do not add another.
  server.SetAnswer("tavern.php", Answer(TavernAnswer({{1, 1100, 0}, {2, 1100, 0}}, -30)).Delay(std::chrono::milliseconds(300)));
  RunFor(2.2);
  ASSERT_TRUE(RunUntil([&] { return RequestsOf("tavern.php").size() == 2; }));
  driver.Step();
  driver.Step();
  EXPECT_EQ(RequestsOf("tavern.php").size(), 2u);
  EXPECT_TRUE(panel->m_Reset.InFlight());
  ASSERT_TRUE(Settle());
  EXPECT_EQ(FormOf(RequestsOf("tavern.php").back())["do"], "info");
  EXPECT_EQ(Rows().size(), 2u);
  // The answer left the reset behind: the next request waits.
  RunFor(9.5);
  // The two runs enclose the pause between requests: nothing after 9.5 s, one more request after
  // another second.
  EXPECT_EQ(RequestsOf("tavern.php").size(), 2u);
  server.SetJson("tavern.php", TavernAnswer({{1, 1100, 0}}, 3600));
  RunFor(1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("tavern.php").size(), 3u);
  // The last answer put the reset an hour ahead, so a run longer than the pause must stay quiet.
  RunFor(15);
  EXPECT_EQ(RequestsOf("tavern.php").size(), 3u);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "TaskInfo/RefreshTime").substr(0, 9), "Reset 00:");

  // A refused countdown request leaves the panel as it is and asks no more.
  Data::m_TaskTimestamp = platform::clock::Now() - std::chrono::seconds(1);
  server.SetJson("tavern.php", R"({"rc":0,"msg":"Response.Tavern.Info"})");
  RunFor(1);
  ASSERT_TRUE(Settle());
  // Twice as long as the pause seen above, so a retry after the refusal would show up as a fifth
  // request.
  RunFor(20);
  EXPECT_EQ(RequestsOf("tavern.php").size(), 4u);
  EXPECT_EQ(Rows().size(), 1u);
}

// The completion event is shared by the panels that offer a video. This checks that it reaches the
// tavern and not the closed box, and that closing the tavern ends its interest.
TEST_F(TavernPanelTest, TheRefreshVideoStillReachesTheTavernAfterARewardBoxOverItClosed) {
  TavernPanel* panel = Open(TavernAnswer({{1, 1100, 0}}));
  ASSERT_NE(panel, nullptr);
  // A bag's box opened and closed over the tavern: it took the completion event when it started.
  server.SetJson("present_open.php", R"({"rc":1})");
  PresentPanel* box = PresentPanel::Show(11, 60, true);
  ASSERT_NE(box, nullptr);
  driver.Step();
  box->ClosePanel();
  driver.Step();
  server.SetJson("tavern.php", TavernAnswer({{3, 1100, 0}, {4, 1100, 0}}, 7200, 3600));
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "TaskInfo/ButtonRefresh"));
  // No video plays in the test; invoking the event stands for one watched to its end.
  ads->OnRewardedVideoCompleted.Invoke();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(RequestsOf("tavern.php").size(), 2u);
  auto form = FormOf(RequestsOf("tavern.php").back());
  EXPECT_EQ(form["do"], "task-refresh");
  EXPECT_EQ(form.count("avc"), 1u);
  // The closed box must not act on the completion, which would send its own request.
  EXPECT_TRUE(RequestsOf("present_open.php").empty());
  EXPECT_EQ(Rows().size(), 2u);
  // The new cooldown switches the button off; a tap asks for no video.
  EXPECT_FALSE(Node(std::string(kPanel) + "TaskInfo/ButtonRefresh")->GetComponent<platform::Button>()->interactable);
  EXPECT_FALSE(driver.Tap(std::string(kPanel) + "TaskInfo/ButtonRefresh"));

  // A closed tavern takes no more completions.
  panel->ClosePanel();
  driver.Step();
  // Still two requests afterwards: the event has to find no handler that reaches for the closed
  // panel.
  ads->OnRewardedVideoCompleted.Invoke();
  RunFor(0.5);
  EXPECT_EQ(RequestsOf("tavern.php").size(), 2u);
}

// Opens five tasks at once, one for each way a row can look, then changes single values in the
// records and redraws. Item 101 is owned exactly five times, which sits on the boundary for the
// task that asks for five.
TEST_F(TavernPanelTest, TaskRowsDrawTheirKindAndStateAndOneRunningTaskDisablesEveryStart) {
  Data::m_Item.clear();
  Own(31, 101, 5);
  TavernPanel* panel = Open(TavernAnswer({
      {1, 1100, 0, "\"region_id\":2,\"amount\":5"},
      {2, 1200, 1, "\"region_id\":2,\"mission_id\":201,\"amount\":0,\"done\":3,\"ts\":-600"},
      {3, 2200, 5, "\"item_id\":101,\"amount\":5"},
      {4, 2200, 3, "\"ts\":0,\"item_id\":101,\"amount\":5,\"reward_id1\":11,\"reward_amount1\":2,\"reward_id3\":1,\"reward_amount3\":50"},
      {5, 2100, 0, "\"item_id\":101,\"text1\":4,\"text2\":6,\"name\":3,\"amount\":2,\"region_id\":2"},
  }));
  ASSERT_NE(panel, nullptr);
  auto rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  // Not started: the duration, the Start text, and no Start while task 2 runs.
  EXPECT_EQ(TextOf(rows[0], "Name"), "The Marshes (5)");
  EXPECT_EQ(TextOf(rows[0], "Difficulty"), "(TavernTaskElement.Difficulty:2)");
  EXPECT_TRUE(rows[0]->TryFind("Time")->ActiveSelf());
  EXPECT_FALSE(rows[0]->TryFind("RemainingTime")->ActiveSelf());
  EXPECT_EQ(TextOf(rows[0], "Button/Text"), "TavernTaskElement.Button.Start");
  // Rows 0 and 4 are both not started, and both are held back by the one task in state 1.
  EXPECT_FALSE(ButtonOf(rows[0])->interactable);
  EXPECT_FALSE(ButtonOf(rows[4])->interactable);
  EXPECT_EQ(rows[0]->Find<platform::CanvasGroup>("ProgressBar")->alpha, 0);
  EXPECT_FALSE(rows[0]->Find<platform::CanvasGroup>("ItemSelect")->blocksRaycasts);
  // Running progress task with amount 0: filled to done / 1, done, so Complete.
  EXPECT_EQ(TextOf(rows[1], "Name"), "0 Bog Trolls (Marsh)");
  EXPECT_FALSE(rows[1]->TryFind("Time")->ActiveSelf());
  EXPECT_TRUE(rows[1]->TryFind("RemainingTime")->ActiveSelf());
  // Of 3600 s, 600 have gone. That leaves 50:00, which reads as 49 minutes and some seconds once a
  // moment has passed.
  EXPECT_EQ(TextOf(rows[1], "RemainingTime").substr(0, 5), "00:49");
  EXPECT_EQ(rows[1]->Find<platform::CanvasGroup>("ProgressBar")->alpha, 1);
  // An amount of 0 counts as 1 for the bar, which avoids a division by zero, and 3 / 1 is cut to a
  // full bar. The text beside it keeps the raw numbers.
  EXPECT_FLOAT_EQ(rows[1]->Find<platform::Image>("ProgressBar/Progress")->FillAmount(), 1.0f);
  EXPECT_EQ(TextOf(rows[1], "ProgressBar/Value"), "3 / 0");
  EXPECT_EQ(TextOf(rows[1], "Button/Text"), "TavernTaskElement.Button.Complete");
  EXPECT_TRUE(ButtonOf(rows[1])->interactable);
  // Finished: half seen, inert, its parts off.
  EXPECT_EQ(rows[2]->GetComponent<platform::CanvasGroup>()->alpha, 0.5f);
  EXPECT_FALSE(rows[2]->GetComponent<platform::CanvasGroup>()->interactable);
  for (const char* part : {"Time", "ItemSelect", "ProgressBar", "RemainingTime", "Button"})
    EXPECT_FALSE(rows[2]->TryFind(part)->ActiveSelf()) << part;
  // Another non-zero state draws as running; holding exactly the amount is done, in white.
  EXPECT_EQ(TextOf(rows[3], "Name"), "Ore (5)");
  EXPECT_EQ(TextOf(rows[3], "ItemSelect/Amount"), "5");
  EXPECT_EQ(rows[3]->Find<platform::Text>("ItemSelect/Amount")->color, (platform::Color{1, 1, 1, 1}));
  EXPECT_EQ(TextOf(rows[3], "Button/Text"), "TavernTaskElement.Button.Complete");
  // Reward slots 1 and 3 are filled and slot 2 is missing. The gap draws no tile, so the second
  // tile is the 50 of slot 3.
  auto rewards = LiveChildren(rows[3]->TryFind("RewardList"));
  ASSERT_EQ(rewards.size(), 2u);
  EXPECT_EQ(TextOf(rewards[1], "Amount"), "50");
  // One short of the five needed: the amount turns red and the button falls back to Pause.
  Data::m_Item[31]->m_Amount = 4;
  TaskRow(3)->Refresh();
  EXPECT_EQ(rows[3]->Find<platform::Text>("ItemSelect/Amount")->color, (platform::Color{220 / 255.0f, 48 / 255.0f, 48 / 255.0f, 1}));
  EXPECT_EQ(TextOf(rows[3], "Button/Text"), "TavernTaskElement.Button.Pause");
  // The text templates with every placeholder.
  EXPECT_EQ(TextOf(rows[4], "Text"), "Bring 2 Ore to Hilda in Marsh, 2 times.");

  // Only state 1 blocks: without it every not-started row may start.
  Data::m_TavernTask[1]->m_Active = 3;
  panel->Refresh();
  // Fetched anew, since Refresh() replaced the rows.
  EXPECT_TRUE(ButtonOf(Rows()[0])->interactable);
}

// Calls GetText() on a bare row, with no panel or scene behind it. The row finds its task in Data
// by id, so a record and a matching m_TaskId are all it needs.
TEST_F(TavernPanelTest, TaskTextsLeaveOutAMissingPart) {
  Language::Add("TavernTask.Text1:8", "First.");
  Language::Add("TavernTask.Text2:9", "Second.");
  const struct {
    int text1, text2;
    const char* shown;
  } cases[] = {{8, 0, "First."}, {8, 9, "First. Second."}, {0, 9, " Second."}, {0, 0, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    auto task = std::make_shared<DataTavernTask>();
    task->m_Id = 70;
    task->m_Text1 = c.text1;
    task->m_Text2 = c.text2;
    Data::m_TavernTask = {task};
    TavernTaskElement row;
    row.m_TaskId = 70;
    EXPECT_EQ(row.GetText(), c.shown);
  }
}

// The button's action follows from the task's state and progress: not started starts it, 1 of 2
// done pauses it, 2 of 2 completes it. The last case is an item task with nothing chosen, which
// can be paused but not completed. Their "ts" of 0 leaves the running tasks an hour, so no row
// expires during the test.
TEST_F(TavernPanelTest, RowButtonsSendTheirActionAndACompletionWithoutAnItemSendsZero) {
  const struct {
    Task task;
    const char* action;
    const char* itemId;  // none: no such field
  } cases[] = {{{11, 1100, 0, "\"amount\":2"}, "task-start", nullptr},
               {{11, 1100, 1, "\"amount\":2,\"done\":1,\"ts\":0"}, "task-pause", nullptr},
               {{11, 1100, 1, "\"amount\":2,\"done\":2,\"ts\":0"}, "task-complete", "0"},
               {{11, 2100, 1, "\"item_id\":101,\"ts\":0"}, "task-pause", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    ASSERT_NE(Open(TavernAnswer({c.task})), nullptr);
    ASSERT_TRUE(TapObject(ButtonOf(Rows()[0])->Object()));
    ASSERT_TRUE(Settle());
    auto form = FormOf(RequestsOf("tavern.php").back());
    EXPECT_EQ(form["do"], c.action);
    EXPECT_EQ(form["id"], "11");
    // The completion of a task that needs no item still carries the field, with 0. Start and pause
    // must leave it out altogether.
    if (c.itemId) EXPECT_EQ(form["item_id"], c.itemId);
    else EXPECT_EQ(form.count("item_id"), 0u);
  }
}

TEST_F(TavernPanelTest, TheItemPickChoosesTheItemToHandInAndClearingLeavesNone) {
  Data::m_Item.clear();
  Own(41, 101, 1);
  Own(42, 101, 1, 7);  // worn: not offered
  Own(43, 102, 1);     // another kind
  TavernPanel* panel = Open(TavernAnswer({{21, 2100, 1, "\"item_id\":101,\"ts\":0"}}));
  ASSERT_NE(panel, nullptr);
  platform::GameObject* row = Rows()[0];
  // With nothing chosen, the slot shows a faint plus sign and hides its amount.
  EXPECT_EQ(row->Find<platform::Image>("ItemSelect/Icon")->sprite, platform::LoadSprite("misc/plus"));
  EXPECT_EQ(row->Find<platform::Image>("ItemSelect/Icon")->color, (platform::Color{0, 0, 0, 64 / 255.0f}));
  EXPECT_FALSE(row->TryFind("ItemSelect/Amount")->ActiveSelf());
  EXPECT_EQ(TextOf(row, "Button/Text"), "TavernTaskElement.Button.Pause");

  ASSERT_TRUE(TapObject(row->TryFind("ItemSelect")));
  ASSERT_TRUE(TavernTaskItemPanel::Instance);
  driver.Step();
  StorageControl* grid = TavernTaskItemPanel::Instance->m_StorageControl.Get();
  ASSERT_NE(grid, nullptr);
  // Of the three owned items one is left: 42 is worn by a hero and 43 has another base.
  ASSERT_EQ(grid->GetItemCount(), 1);
  EXPECT_EQ(grid->GetFirstElement(), 41);
  platform::GameObject* cell = LiveChildren(grid->m_List.Get())[0];
  // Selected, tapped again (cleared), then the select button: no item.
  ASSERT_TRUE(TapObject(cell));
  EXPECT_EQ(TavernTaskItemPanel::Instance->m_ItemId, 41);
  // A second tap on the selected cell takes the selection back, so confirming afterwards hands 0
  // to the row.
  ASSERT_TRUE(TapObject(cell));
  EXPECT_EQ(TavernTaskItemPanel::Instance->m_ItemId, 0);
  ASSERT_TRUE(driver.Tap("Canvas/TavernTaskItemPanel/Panel/Button"));
  driver.Step();
  EXPECT_FALSE(TavernTaskItemPanel::Instance);
  EXPECT_EQ(TaskRow(0)->m_SelectedItemId, 0);
  EXPECT_EQ(TextOf(row, "Button/Text"), "TavernTaskElement.Button.Pause");

  // Chosen: the slot shows it, the row can complete and hands it in.
  TavernTaskItemPanel::Show(TaskRow(0));
  driver.Step();
  ASSERT_TRUE(TapObject(LiveChildren(TavernTaskItemPanel::Instance->m_StorageControl->m_List.Get())[0]));
  ASSERT_TRUE(driver.Tap("Canvas/TavernTaskItemPanel/Panel/Button"));
  EXPECT_EQ(TaskRow(0)->m_SelectedItemId, 41);
  EXPECT_EQ(TextOf(row, "Button/Text"), "TavernTaskElement.Button.Complete");
  EXPECT_EQ(row->Find<platform::Image>("ItemSelect/Icon")->color, (platform::Color{1, 1, 1, 1}));
  // The task comes back in state 5, which draws as finished. The half-seen row at the end
  // therefore proves that the list was rebuilt from this answer and not just left standing.
  server.SetJson("tavern.php", TavernAnswer({{21, 2100, 5, "\"item_id\":101"}}, 7200, -10, R"(,"aItem":[{"id":41,"base_id":0}])"));
  ASSERT_TRUE(TapObject(ButtonOf(row)->Object()));
  ASSERT_TRUE(Settle());
  auto form = FormOf(RequestsOf("tavern.php").back());
  EXPECT_EQ(form["do"], "task-complete");
  EXPECT_EQ(form["item_id"], "41");
  EXPECT_EQ(Rows().size(), 1u);
  EXPECT_EQ(Rows()[0]->GetComponent<platform::CanvasGroup>()->alpha, 0.5f);  // rebuilt from the answer
}

// Checks the two gaps between data and view: first the records are replaced while old rows still
// stand, then the rows are replaced while the item pick still refers to one of them.
TEST_F(TavernPanelTest, AnAnswerThatRebuildsTheListLeavesRowsAndTheItemPickSafe) {
  Data::m_Item.clear();
  Own(41, 101, 1);
  TavernPanel* panel = Open(TavernAnswer({{21, 2100, 1, "\"item_id\":101,\"ts\":0"}, {22, 1100, 0, "\"amount\":4"}}));
  ASSERT_NE(panel, nullptr);
  TavernTaskItemPanel::Show(TaskRow(0));
  driver.Step();
  // A Ref turns false when its object is destroyed, which the check after the redraw relies on.
  // The plain pointer to the second row may be used up to that redraw.
  platform::Ref<TavernTaskElement> oldRow = TaskRow(0);
  TavernTaskElement* second = TaskRow(1);
  // The list is replaced by an answer the rows have not been drawn from yet.
  server.SetJson("tavern.php", TavernAnswer({{22, 1100, 0, "\"amount\":4,\"done\":1"}}));
  // Sent directly, with a callback that does nothing, so the records change without the panel
  // redrawing its rows.
  RequestFactory::TavernInfo(platform::Unowned([](bool) {}));
  ASSERT_TRUE(Settle());
  // A row looks up its task by id each time it needs it. Task 22 is found in the new list, while
  // 21 is gone and gives null.
  EXPECT_EQ(second->GetTask()->m_Done, 1);  // the same id, the new record
  EXPECT_EQ(oldRow->GetTask(), nullptr);
  const size_t sent = server.Requests().size();
  oldRow->OnClickButton();  // its task is gone: nothing to send
  oldRow->Refresh();
  RunFor(0.5);
  // The count taken before the click must not have moved; neither the click nor the redraw may
  // trip over the null task.
  EXPECT_EQ(server.Requests().size(), sent);
  // The tavern redraws: the row the item pick was opened for is gone; selecting only closes it.
  panel->Refresh();
  driver.Step();
  EXPECT_FALSE(oldRow);
  ASSERT_TRUE(TavernTaskItemPanel::Instance);
  // Set by hand, because what matters is the confirmation with its row gone, not the tapping.
  TavernTaskItemPanel::Instance->m_ItemId = 41;
  TavernTaskItemPanel::Instance->OnButtonSelect();
  driver.Step();
  EXPECT_FALSE(TavernTaskItemPanel::Instance);
  // Row 0 is now task 22, which must not inherit the item meant for task 21.
  EXPECT_EQ(TaskRow(0)->m_SelectedItemId, 0);
}

TEST_F(TavernPanelTest, ARunningRowWithUnderOneSecondLeftIsRemoved) {
  // 3598 of 3600 s have passed, so 2 s are left; the display reads one as soon as a fraction of
  // that is gone.
  TavernPanel* panel = Open(TavernAnswer({{1, 1100, 1, "\"ts\":-3598"}, {2, 1100, 0}}));
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(TextOf(Rows()[0], "RemainingTime"), "00:00:01");
  // After 1.2 s less than one second remains, which is enough for the row to go. It does not wait
  // for zero.
  RunFor(1.2);
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(TaskRow(0)->m_TaskId, 2);
  EXPECT_EQ(Data::m_TavernTask.size(), 2u);  // the record stays until an answer replaces it
  // Drawn again, the row comes back and leaves in the next frame.
  panel->Refresh();
  // Drawing goes by the records, where the expired task still stands, so two rows appear. The
  // row's own next update then removes it again.
  EXPECT_EQ(Rows().size(), 2u);
  driver.Step();
  driver.Step();
  EXPECT_EQ(Rows().size(), 1u);
}

}  // namespace
