/*
 * Checks the guild's weekly task panel: bar, task rows, reward steps and countdown, and what it
 * does when a week ends or the answer has none. WeekAnswer turns a few numbers into the JSON of a
 * week, Open loads it into a shown panel, and the small readers look widgets up by path on every
 * call, so they see the state after the latest frame. Tests that watch the panel during a load set
 * the answer themselves and run frames before they call Settle.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <string>
#include <vector>

#include "guild/guild_task_panel.h"
#include "platform/engine/clock.h"
#include "shell/message_panel.h"
#include "tests/guild/guild_fixture.h"

namespace {

constexpr const char* kPanel = "Canvas/GuildTaskPanel";
constexpr const char* kTasks = "Canvas/GuildTaskPanel/Panel/Tasks";
constexpr const char* kProgress = "Canvas/GuildTaskPanel/Panel/ProgressPanel";

// A week with tasks given as (amount, target) and rewards of item 1002 in amounts 10, 20, ...;
// the first `sent` rewards handed out.
std::string WeekAnswer(int week, int secondsLeft, std::vector<std::pair<int, int>> tasks, int rewards, int sent = 0) {
  // Both lists put a comma before every entry but the first, so zero tasks or rewards still give
  // valid JSON. Task ids count up from 7, and the fixture adds a text for that first id only.
  std::string t, r;
  for (size_t i = 0; i < tasks.size(); ++i)
    t += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(7 + i) + R"(,"type":2,"base_id":"x","amount":)" +
         std::to_string(tasks[i].first) + R"(,"target":)" + std::to_string(tasks[i].second) + "}";
  for (int i = 0; i < rewards; ++i)
    r += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i + 1) + R"(,"base_id":1002,"amount":)" +
         std::to_string((i + 1) * 10) + R"(,"sent":)" + (i < sent ? "1" : "0") + "}";
  // The time is the number of seconds the week still has to run, not a date.
  return R"({"rc":1,"GuildTask":{"week":)" + std::to_string(week) + R"(,"ts":)" + std::to_string(secondsLeft) +
         R"(,"aTask":[)" + t + R"(],"aReward":[)" + r + "]}}";
}

class GuildTaskTest : public GuildTest {
 protected:
  GuildTaskTest() {
    Language::Add("GuildTask:120", "Week twelve");
    Language::Add("GuildTask:7", "Finish {0} missions");
    Language::Add("GuildTaskPanel.Info", "{0}h {1}m {2}s");
  }
  // An answer without a week closes the panel during Settle. The returned pointer must not be used
  // then; check Instance instead.
  GuildTaskPanel* Open(const std::string& answer) {
    server.SetJson("guild_task.php", answer);
    GuildTaskPanel* panel = GuildTaskPanel::Show();
    EXPECT_NE(panel, nullptr);
    Settle();
    return panel;
  }
  static const platform::GameObject* Task(size_t i) { return platform::FindObject(kTasks)->Child(i); }
  static bool On(const platform::GameObject* root, const std::string& path) { return root->TryFind(path)->ActiveSelf(); }
  static float Bar() { return platform::FindObject(kProgress)->Find<platform::Image>("Bar/Filler")->FillAmount(); }
  // Steps are numbered from 1 by their widget names, whereas Task counts children from 0.
  static std::string Step(int i, const char* part) {
    return TextAt(platform::FindObject(kProgress), "Step" + std::to_string(i) + "/" + part);
  }
};

TEST_F(GuildTaskTest, TwoOfFiveDoneFillTheBarToTwoFifthsAndTickTheirRows) {
  GuildTaskPanel* panel = GuildTaskPanel::Show();
  EXPECT_EQ(platform::FindObject(kPanel)->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  // A task is done once its amount reaches its target: 3 of 3 and 9 of 5 are, the other three are
  // not, so 2 / 5 fills the bar to 0.4.
  server.SetJson("guild_task.php", WeekAnswer(12, 49 * 3600 + 5, {{3, 3}, {1, 4}, {9, 5}, {0, 2}, {2, 8}}, 5, 2));
  Settle();
  EXPECT_TRUE(Own(Sent("guild_task.php").at(0)).empty());
  EXPECT_EQ(platform::FindObject(kPanel)->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(panel->m_Done, 2);  // the one above its target counts
  EXPECT_FLOAT_EQ(Bar(), 0.4f);
  EXPECT_EQ(TextAt(platform::FindObject(kPanel), "Panel/Description"), "Week twelve");
  ASSERT_EQ(platform::FindObject(kTasks)->ChildCount(), 5u);
  EXPECT_EQ(TextAt(Task(0), "Desc"), "Finish 3 missions");
  const bool done[] = {true, false, true, false, false};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(On(Task(i), "Checked"), done[i]);
    EXPECT_EQ(On(Task(i), "ProgressBar"), !done[i]);
  }
  EXPECT_EQ(TextAt(Task(1), "ProgressBar/Value"), "1 / 4");
  EXPECT_FLOAT_EQ(Task(1)->Find<platform::Image>("ProgressBar/Progress")->FillAmount(), 0.25f);
  EXPECT_EQ(Step(5, "Amount"), "50");
  EXPECT_TRUE(On(platform::FindObject(kProgress), "Step2/Checked"));
  EXPECT_FALSE(On(platform::FindObject(kProgress), "Step3/Checked"));
  // The seconds are left out of the comparison because the clock may move while the panel settles;
  // 5 spare seconds keep the minutes at 0.
  EXPECT_THAT(TextAt(platform::FindObject(kPanel), "Panel/Info"), ::testing::StartsWith("49h 0m"));
}

TEST_F(GuildTaskTest, RewardStepsShowOnlyTheRewardsThereAreAndOnlyForFiveTasks) {
  const struct {
    size_t tasks;
    int rewards;
    const char* step1;
    const char* step4;
    // Four finished tasks out of four give 0.8, not 1.0: the bar counts in fifths even when the
    // week has fewer tasks.
    float bar;
  } cases[] = {{5, 3, "10", "<empty>", 1.0f}, {4, 5, "<empty>", "<empty>", 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tasks);
    // Makes c.tasks copies of (1, 1), so every task in the week is already done.
    Open(WeekAnswer(12, 3600, std::vector<std::pair<int, int>>(c.tasks, {1, 1}), c.rewards));
    auto shown = [](const std::string& text) { return text.empty() ? std::string("<empty>") : text; };
    EXPECT_EQ(shown(Step(1, "Amount")), c.step1);
    EXPECT_EQ(shown(Step(4, "Amount")), c.step4);
    EXPECT_FLOAT_EQ(Bar(), c.bar);
    // Closed and stepped once between the cases, so that the second Open starts with a panel of
    // its own.
    GuildTaskPanel::Instance->ClosePanel();
    driver.Step();
  }
}

TEST_F(GuildTaskTest, TheWeeksEndFetchesTheNextWeekExactlyOnce) {
  Open(WeekAnswer(12, 2, {{0, 1}}, 0));
  // The next week comes a little later, so frames pass while it is on its way.
  server.SetAnswer("guild_task.php", test_support::Answer(WeekAnswer(13, 7 * 86400, {{0, 1}}, 0)).Delay(std::chrono::milliseconds(2000)));
  // Three seconds on a week with two left puts its end in the past.
  platform::clock::Advance(3);
  // Returns as soon as the second request is out, while its answer is still held back. The five
  // frames that follow would each send another if the panel did not remember that it had asked.
  ASSERT_TRUE(RunUntil([&] { return Sent("guild_task.php").size() == 2; }));
  for (int i = 0; i < 5; ++i) driver.Step();
  EXPECT_EQ(Sent("guild_task.php").size(), 2u);
  const std::string frozen = TextAt(platform::FindObject(kPanel), "Panel/Info");
  driver.Step(1);
  EXPECT_EQ(TextAt(platform::FindObject(kPanel), "Panel/Info"), frozen);  // no countdown while it is fetched
  Settle();
  EXPECT_EQ(Sent("guild_task.php").size(), 2u);
  // 7 * 86400 s is exactly 168 hours, so any time spent since the answer shows as 167h 59m.
  EXPECT_THAT(TextAt(platform::FindObject(kPanel), "Panel/Info"), ::testing::StartsWith("167h 59m"));
}

TEST_F(GuildTaskTest, NoWeekOrARefusalClosesThePanel) {
  Open(WeekAnswer(0, 0, {}, 0));
  EXPECT_FALSE(GuildTaskPanel::Instance);
  ASSERT_TRUE(MessagePanel::Instance);
  EXPECT_EQ(TextAt(MessagePanel::Instance->Object(), "Panel/Content/Text"), "GuildTaskPanel.NoTasks");
  // Removes the message of the first half before the refusal is tried.
  MessagePanel::Instance->ClosePanel();
  server.SetJson("guild_task.php", R"({"rc":0,"msg":"Response.Guild.NoGuild"})");
  GuildTaskPanel::Show();
  Settle();
  EXPECT_FALSE(GuildTaskPanel::Instance);
}

}  // namespace
