/*
 * Checks the daily task panel: its rows, progress bar, two reward boxes and the countdown to the
 * daily reset. SetTasks writes the static Data fields, Open shows the panel and runs one frame,
 * and the tests read the widgets by path. A reset time in the past makes the panel send
 * "task_update.php", and m_Reset tells whether it is still waiting. The later tests follow that
 * request through a delayed, a refused and an outdated answer, using simulated time to count how
 * often it is sent.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/ui/widgets.h"
#include "shell/menu_seams.h"
#include "chests/present_panel.h"
#include "chests/task_panel.h"
#include "shell/message_panel.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/chests/reward_fixture.h"

namespace {

using reward_test::FormOf;
using test_support::Answer;

// Both prefixes end in a slash, so a child's name is appended directly.
constexpr const char* kPanel = "Canvas/TaskPanel/Panel/";
constexpr const char* kProgress = "Canvas/TaskPanel/Panel/ProgressPanel/";

// Five tasks of target 4; the first `done` are done (the first one above its target).
void SetTasks(int done, int box1 = 0, int box2 = 0, int secondsLeft = 7200) {
  // The last kind, 77, has no icon of its own and puts the fallback into the fifth row.
  const int32_t kinds[5] = {TaskType::TASK_SELL_ITEM, TaskType::TASK_MISSION_ANY, TaskType::TASK_CRAFT_CRAFTSMAN2,
                            TaskType::TASK_COLLECT_ORE, 77};
  for (int i = 0; i < 5; ++i) {
    Data::m_TaskType[i] = kinds[i];
    Data::m_TaskTarget[i] = 4;
    // Open tasks stand at 1 of 4, which gives the "1 / 4" and the quarter-filled bar checked
    // below.
    Data::m_TaskValue[i] = i < done ? (i == 0 ? 6 : 4) : 1;
  }
  Data::m_TaskBox1 = box1;
  Data::m_TaskBox2 = box2;
  // Relative to the current clock; a negative `secondsLeft` puts the reset in the past, which
  // triggers the update request.
  Data::m_TaskTimestamp = platform::clock::Now() + std::chrono::seconds(secondsLeft);
}

// The "User" record of the new day's answer.
std::string NewDay(int secondsLeft) {
  // Each new task has value 0 and target 3, unlike any that SetTasks writes, so a row reading "0 /
  // 3" proves that the answer was drawn.
  std::string tasks;
  for (int i = 1; i <= 5; ++i)
    tasks += ",\"task_type" + std::to_string(i) + "\":2,\"task_value" + std::to_string(i) + "\":0,\"task_target" +
             std::to_string(i) + "\":3";
  return "{\"rc\":1,\"User\":{\"task_ts\":" + std::to_string(secondsLeft) + ",\"task_box1\":0,\"task_box2\":0" + tasks +
         "}}";
}

class TaskPanelTest : public reward_test::RewardFixture {
 protected:
  TaskPanelTest() {
    // The info line becomes two-digit hours, minutes and seconds. The second text is the first
    // row's description, where {0} is the target: "Sell 4 items".
    Language::Add("TaskPanel.Info", "{0:00}:{1:00}:{2:00}");
    Language::Add("TaskDesc:1", "Sell {0} items");
  }
  TaskPanel* Open() {
    TaskPanel* panel = TaskPanel::Show();
    EXPECT_NE(panel, nullptr);
    driver.Step();
    return panel;
  }
  platform::GameObject* Node(const std::string& path) const { return platform::FindObject(path); }
  platform::GameObject* Row(int i) const {
    platform::GameObject* list = Node(std::string(kPanel) + "Tasks");
    std::vector<platform::GameObject*> rows;
    // Rows marked destroyed can still hang under the list after a redraw, so they are skipped and
    // `i` counts live rows only. An index past the end gives null, which lets a test check the
    // exact number of rows.
    for (size_t k = 0; list && k < list->ChildCount(); ++k)
      if (!list->Child(k)->IsDestroyed()) rows.push_back(list->Child(k));
    return i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : nullptr;
  }
  bool Enabled(const char* button) const {
    // A box can be opened only if its button is both shown and interactable: too few tasks block
    // it, and a box already taken hides it.
    auto* b = Node(std::string(kProgress) + button)->GetComponent<platform::Button>();
    return b->Object()->ActiveInHierarchy() && b->interactable;
  }
};

TEST_F(TaskPanelTest, RowsBarMarksAndBoxesFollowTheTasksDone) {
  const platform::Color done{96 / 255.0f, 156 / 255.0f, 64 / 255.0f, 1};
  const struct {
    int done;
    // The first box opens at three tasks and the second at five; the bar is the done count over
    // five, so 3 gives 0.6.
    bool box1, box2;
    float fill;
  } cases[] = {{2, false, false, 0.4f}, {3, true, false, 0.6f}, {4, true, false, 0.8f}, {5, true, true, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.done);
    SetTasks(c.done);
    TaskPanel* panel = Open();
    EXPECT_EQ(panel->m_Done, c.done);
    EXPECT_EQ(Enabled("Open1"), c.box1);
    EXPECT_EQ(Enabled("Open2"), c.box2);
    EXPECT_FALSE(Node(std::string(kProgress) + "Checked1")->ActiveSelf());
    EXPECT_FLOAT_EQ(Node(std::string(kProgress) + "Bar/Filler")->GetComponent<platform::Image>()->FillAmount(), c.fill);
    for (const auto& [mark, need] : {std::pair{"Step1", 1}, {"Step2", 2}, {"Step4", 4}}) {
      SCOPED_TRACE(mark);
      // Compared in both directions: with two done, "Step1" and "Step2" must be green and "Step4"
      // must not.
      EXPECT_EQ(Node(std::string(kProgress) + mark)->GetComponent<platform::Image>()->color == done, c.done >= need);
    }
  }
  // The rows: the first done above its target shows its check mark, an open one its progress.
  SetTasks(1);
  Open();
  platform::GameObject* first = Row(0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(Row(4), nullptr);
  EXPECT_EQ(Row(5), nullptr);
  EXPECT_EQ(first->Find<platform::Text>("Description")->GetText(), "Sell 4 items");
  EXPECT_TRUE(first->TryFind("Checked")->ActiveSelf());
  EXPECT_FALSE(first->TryFind("ProgressBar")->ActiveSelf());
  platform::GameObject* second = Row(1);
  EXPECT_FALSE(second->TryFind("Checked")->ActiveSelf());
  EXPECT_EQ(second->Find<platform::Text>("ProgressBar/Value")->GetText(), "1 / 4");
  EXPECT_FLOAT_EQ(second->Find<platform::Image>("ProgressBar/Progress")->FillAmount(), 0.25f);
  EXPECT_NE(Row(4)->Find<platform::Image>("Icon/Icon")->sprite, nullptr);  // an unknown kind: "none"
}

TEST_F(TaskPanelTest, ATakenBoxShowsItsMarkWhateverTheCountAndAnOpenOneOpensTheRewardBox) {
  SetTasks(5, 1, 0);
  Open();
  EXPECT_TRUE(Node(std::string(kProgress) + "Checked1")->ActiveSelf());
  EXPECT_FALSE(Node(std::string(kProgress) + "Open1")->ActiveSelf());
  EXPECT_FALSE(Node(std::string(kProgress) + "Checked2")->ActiveSelf());
  // No task is done, yet the second box was taken: the taken flag alone decides the mark.
  SetTasks(0, 0, 1);
  Open();
  EXPECT_TRUE(Node(std::string(kProgress) + "Checked2")->ActiveSelf());
  EXPECT_FALSE(Node(std::string(kProgress) + "Open2")->ActiveSelf());

  server.SetJson("present_start.php", R"({"rc":1,"Present":{"id":31,"type":2,"open":0,"aItem":[]}})");
  SetTasks(5);
  Open();
  ASSERT_TRUE(driver.Tap(std::string(kProgress) + "Open2"));
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 2);
  ASSERT_TRUE(Settle());
  auto form = FormOf(RequestsOf("present_start.php").back());
  EXPECT_EQ(form["type"], "2");
  // The request names the box by its type and leaves the id at 0, although the answer's box has id
  // 31.
  EXPECT_EQ(form["id"], "0");
}

TEST_F(TaskPanelTest, OpeningClearsTheMenuMarkAndTheCountdownShowsOnlyTheHoursOfTheDay) {
  int menuRefreshes = 0;
  menu_seams::SetRefreshMenuNew([&] { ++menuRefreshes; });
  Data::m_NewTasks = true;
  // That is 26 hours, 1 minute and 2 seconds. Whole days are dropped, leaving 2 hours, and the
  // time already passed takes off a second: "02:01:01".
  SetTasks(0, 0, 0, 26 * 3600 + 62);  // more than a day ahead
  Open();
  EXPECT_FALSE(Data::m_NewTasks);
  EXPECT_EQ(menuRefreshes, 1);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Info"), "02:01:01");
  RunFor(1.1);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Info"), "02:01:00");
  // The callback refers to a local counter, so it must not outlive the test.
  menu_seams::SetRefreshMenuNew(nullptr);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TaskPanelTest, APassedResetSendsExactlyOneUpdateAndFreezesUntilItsAnswer) {
  SetTasks(3, 0, 0, -5);
  // The delay keeps the request in flight long enough to look at the frozen panel.
  server.SetAnswer("task_update.php", Answer(NewDay(3600)).Delay(std::chrono::milliseconds(300)));
  TaskPanel* panel = Open();
  ASSERT_TRUE(RunUntil([&] { return !server.Requests().empty(); }));
  EXPECT_TRUE(panel->m_Reset.InFlight());
  const std::string frozen = driver.TextOf(std::string(kPanel) + "Info");
  Data::m_TaskBox1 = 1;  // taken elsewhere: not drawn while the request is out
  driver.Step();
  driver.Step();
  EXPECT_FALSE(Node(std::string(kProgress) + "Checked1")->ActiveSelf());
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Info"), frozen);
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(panel->m_Reset.InFlight());
  // A second of further frames gives a wrongly repeated request time to appear before the count.
  RunFor(1);
  const auto sent = RequestsOf("task_update.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FormOf(sent[0]).count("sid"), 1u);
  EXPECT_EQ(Row(0)->Find<platform::Text>("ProgressBar/Value")->GetText(), "0 / 3");
  // One hour less the time already run; the seconds are cut off because they depend on the number
  // of frames.
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Info").substr(0, 5), "00:59");
  // Nothing done on the new day: the marks coloured on the old one lose their colour again.
  EXPECT_EQ(panel->m_Done, 0);
  const platform::Color green{96 / 255.0f, 156 / 255.0f, 64 / 255.0f, 1};
  // Three tasks were done before the reset, so both marks had been green.
  for (const char* mark : {"Step1", "Step2"})
    EXPECT_NE(Node(std::string(kProgress) + mark)->GetComponent<platform::Image>()->color, green) << mark;
}

TEST_F(TaskPanelTest, AFailedUpdateLeavesThePanelAsItIsAndAsksNoMore) {
  SetTasks(3, 0, 0, -5);
  server.SetJson("task_update.php", R"({"rc":0,"msg":"Response.Task.Update"})");
  TaskPanel* panel = Open();
  ASSERT_TRUE(Settle());
  const std::string info = driver.TextOf(std::string(kPanel) + "Info");
  Data::m_TaskBox1 = 1;
  // Longer than the ten-second wait that follows a successful answer, so a retry after the refusal
  // would be counted here.
  RunFor(15);
  EXPECT_EQ(RequestsOf("task_update.php").size(), 1u);
  // After a refusal the request still counts as in flight. That keeps the panel from asking again
  // and from redrawing, so the box taken above does not show.
  EXPECT_TRUE(panel->m_Reset.InFlight());
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Info"), info);
  EXPECT_FALSE(Node(std::string(kProgress) + "Checked1")->ActiveSelf());
  EXPECT_EQ(Row(0)->Find<platform::Text>("Description")->GetText(), "Sell 4 items");
}

TEST_F(TaskPanelTest, AnAnswerThatLeavesTheResetInThePastWaitsTenSecondsBeforeAskingAgain) {
  SetTasks(3, 0, 0, -5);
  // The answer succeeds but puts the new reset a minute into the past, so the panel has reason to
  // ask again at once.
  server.SetJson("task_update.php", NewDay(-60));
  Open();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(RequestsOf("task_update.php").size(), 1u);
  // Half a second short of the wait, so still one request; the next second crosses it and brings
  // the second.
  RunFor(9.5);
  EXPECT_EQ(RequestsOf("task_update.php").size(), 1u);
  RunFor(1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("task_update.php").size(), 2u);
  // Once an answer moves the reset ahead, the countdown runs again.
  server.SetJson("task_update.php", NewDay(120));
  // The third request goes out after the same wait and is the first to get the new answer.
  RunFor(10.5);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("task_update.php").size(), 3u);
  RunFor(20);
  EXPECT_EQ(RequestsOf("task_update.php").size(), 3u);
  // From 120 seconds, a little over 20 have run, which leaves one full minute and some seconds.
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Info").substr(0, 5), "00:01");
}

}  // namespace
