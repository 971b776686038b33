/*
 * Drives the calendar panel against a scripted server and checks what it draws, when it asks again
 * and how a watched video claims a reward. CalendarAnswer builds the JSON, the fixture's Open
 * shows the panel and waits for the answer to be handled, and the tests then read the scene by
 * path. The request goes out in the first step after Show, and the panel stays hidden until its
 * answer arrives, so an answer has to be set before the panel is opened. Recorded requests add up
 * over a whole test, which is why later counts are relative to an earlier size.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "platform/ui/widgets.h"
#include "events/calendar_panel_v2.h"
#include "shell/color_helper.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Answer;

constexpr const char* kPanel = "Canvas/CalendarPanelV2";
constexpr const char* kWeek1 = "Canvas/CalendarPanelV2/Panel/Week1";
constexpr const char* kWeek2 = "Canvas/CalendarPanelV2/Panel/Week2";

// status1 belongs to the default reward and status2 to the prime one: 0 is unclaimed, while 1 and
// 2 are both drawn as claimed. A status1 of 2 marks the claim just made, whose check mark is
// animated. A button of 1 offers the video, but the button shows only while status2 is 0.
struct Day {
  int day;
  int status1 = 0;
  int status2 = 0;
  int button = 0;
};

// A calendar answer: the given days (all others unclaimed), the three milestone records unless
// one is left out, and the counters of the "User" record.
std::string CalendarAnswer(const std::vector<Day>& days, int calTs = 7200, int special1 = 7, int special2 = 14,
                           int missing = 0) {
  std::string list;
  // The comma goes in front of a record only when the list already has one, so leaving out day 1
  // still gives valid JSON. The default missing of 0 matches no record. The two amounts differ by
  // 100, so a test can tell from the text which reward was drawn.
  auto add = [&](const Day& d) {
    if (d.day == missing) return;
    if (!list.empty()) list += ",";
    list += "{\"day\":" + std::to_string(d.day) + ",\"button\":" + std::to_string(d.button) +
            ",\"base_id1\":1,\"amount1\":" + std::to_string(100 + d.day) + ",\"status1\":" + std::to_string(d.status1) +
            ",\"base_id2\":2,\"amount2\":" + std::to_string(d.day) + ",\"status2\":" + std::to_string(d.status2) + "}";
  };
  for (int n = 1; n <= 14; ++n) {
    Day d{n};
    // Days are matched by number, so the given ones may come in any order. If a number appears
    // twice the later entry wins, and one above 14 is ignored.
    for (const Day& given : days)
      if (given.day == n) d = given;
    add(d);
  }
  // These are the milestone records. Their amounts are 121 to 123 for the first reward and 21 to
  // 23 for the second.
  for (int n : {21, 22, 23}) add(Day{n});
  return "{\"rc\":1,\"User\":{\"cal_ts\":" + std::to_string(calTs) + ",\"cal_special1\":" + std::to_string(special1) +
         ",\"cal_special2\":" + std::to_string(special2) + "},\"aCalendar\":[" + list + "]}";
}

class CalendarPanelTest : public test_support::GameFixture {
 protected:
  CalendarPanelTest() {
    // The expected texts depend on these templates: 7200 seconds come out as 02:00:00 because
    // {0:00} pads to two digits.
    Language::Add("LoginPanelV2.Day", "Day {0}");
    Language::Add("LoginPanelV2.RemainingTime", "{0:00}:{1:00}:{2:00}");
    Language::Add("LoginPanelV2.RemainingTimeDays", "{0}d {1:00}:{2:00}:{3:00}");
    auto* object = platform::GameObject::Create("AdsController");
    ads = object->AddComponent<AdsController>();
  }

  // Opens the calendar and waits until the answer of its request has been handled.
  CalendarPanelV2* Open(size_t requests = 1) {
    // The argument is the total number of requests the server has seen in this test, not the
    // number of new ones, so a second opening must pass the current size plus one. Waiting for the
    // ServerRequest object to go as well makes sure that the answer has been handled and not just
    // requested. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    CalendarPanelV2* panel = CalendarPanelV2::Show();
    EXPECT_NE(panel, nullptr);
    driver.Step();  // its start step sends the request
    EXPECT_TRUE(RunUntil([&] { return server.Requests().size() >= requests && !platform::FindObject("ServerRequest"); }));
    return panel;
  }
  static std::string DayPath(int day) { return std::string(day <= 7 ? kWeek1 : kWeek2) + "/Day" + std::to_string(day); }
  platform::GameObject* DayNode(int day) const { return platform::FindObject(DayPath(day)); }
  size_t Children(const char* path) const {
    // A path that does not exist counts as no children.
    platform::GameObject* go = platform::FindObject(path);
    return go ? go->ChildCount() : 0;
  }

  AdsController* ads = nullptr;
};

TEST_F(CalendarPanelTest, StaysHiddenUntilTheAnswerThenDrawsTheTwoWeeksAndTheMilestones) {
  // Days 1-5 claimed (5 is the last), prime rewards taken on 1, 2 and 4; 3 missed; 6 offers a video.
  server.SetJson("calendar.php", CalendarAnswer({{1, 1, 1}, {2, 1, 1}, {3, 1, 0, 1}, {4, 1, 1}, {5, 2, 0, 1},
                                                 {6, 0, 0, 1}, {9, 0, 2}}, 7200, 3, 14));
  // Show is called directly, since Open would return only after the answer and miss the hidden
  // state.
  CalendarPanelV2* panel = CalendarPanelV2::Show();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsVisible());
  driver.Step();
  ASSERT_TRUE(RunUntil([&] { return panel->IsVisible(); }));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].page, "calendar.php");
  EXPECT_EQ(Children(kWeek1), 7u);
  EXPECT_EQ(Children(kWeek2), 7u);

  const platform::Color last = ui::ToPlatform(ColorHelper::GetColorFromString("#FFFD"));
  const platform::Color before = ui::ToPlatform(ColorHelper::GetColorFromString("#0003"));
  for (int day = 1; day <= 14; ++day) {
    SCOPED_TRACE(day);
    platform::GameObject* node = DayNode(day);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(driver.TextOf(DayPath(day) + "/Day"), "Day " + std::to_string(day));
    EXPECT_EQ(driver.TextOf(DayPath(day) + "/Default/Amount"), std::to_string(100 + day));
    auto* group = node->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(group->alpha, 1.0f);
    // Days up to the last claimed one, day 5 with its status1 of 2, are interactable, whether or
    // not their prime reward was taken.
    EXPECT_EQ(group->interactable, day <= 5);
    if (day <= 5) {
      EXPECT_EQ(node->GetComponent<platform::Image>()->color, day == 5 ? last : before);
    }
    // A missed prime reward (before the last day, not taken) is faded.
    EXPECT_EQ(node->TryFind("Prime")->GetComponent<platform::CanvasGroup>()->alpha, day == 3 ? 0.4f : 1.0f);
    // Only an offered, untaken prime reward has its button.
    const bool offered = day == 3 || day == 5 || day == 6;
    EXPECT_EQ(node->TryFind("Button")->ActiveSelf(), offered);
    EXPECT_EQ(node->TryFind("Button")->GetComponent<EffectPulseImage>() != nullptr, offered);
    EXPECT_EQ(node->TryFind("Default/Checked")->ActiveSelf(), day <= 5);
    // Day 9 lies after the last claimed day, yet its prime reward is checked and counts towards
    // the milestones: 1, 2, 4 and 9 make four.
    EXPECT_EQ(node->TryFind("Prime/Checked")->ActiveSelf(), day == 1 || day == 2 || day == 4 || day == 9);
  }
  // Four prime rewards against a first threshold of 3 and a second of 14.
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime7/Count"), "3 / 3");
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime14/Count"), "4 / 14");
  // 121 is the first amount of record 21, while the 23 below is the second amount of record 23, so
  // the two milestones show different rewards of the same records.
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime7/Item1/Amount"), "121");
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime14/Item3/Amount"), "23");
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/InfoTime"), "02:00:00");
}

TEST_F(CalendarPanelTest, ThePrimeCountIsHeldAtTheThresholdAndNoClaimMakesEveryDayALaterOne) {
  std::vector<Day> nine;
  for (int day = 1; day <= 9; ++day) nine.push_back({day, 0, 1});
  server.SetJson("calendar.php", CalendarAnswer(nine, 7200, 7, 14));
  Open();
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime7/Count"), "7 / 7");
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime14/Count"), "9 / 14");
  // A fresh Image supplies the default colour, which a day after the last claimed one must keep.
  // Here no day has a status1, so that holds for all fourteen.
  const platform::Color untouched = platform::GameObject::Create("probe")->AddComponent<platform::Image>()->color;
  for (int day = 1; day <= 14; ++day) {
    SCOPED_TRACE(day);
    auto* group = DayNode(day)->GetComponent<platform::CanvasGroup>();
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_EQ(DayNode(day)->GetComponent<platform::Image>()->color, untouched);
  }
}

TEST_F(CalendarPanelTest, WithAMilestoneRecordMissingNothingIsDrawn) {
  // One milestone record and two plain days are left out in turn. Any of these gaps leaves both
  // weeks and the counter empty, though the panel itself becomes visible.
  for (int missing : {22, 14, 1}) {
    SCOPED_TRACE(missing);
    server.SetJson("calendar.php", CalendarAnswer({{1, 1, 1}}, 7200, 7, 14, missing));
    CalendarPanelV2* panel = Open(server.Requests().size() + 1);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    driver.Step();
    EXPECT_EQ(Children(kWeek1), 0u);
    EXPECT_EQ(Children(kWeek2), 0u);
    EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/Prime7/Count"), "");
    // Closing and stepping a frame gives the next pass a panel of its own.
    panel->ClosePanel();
    driver.Step();
  }
}

TEST_F(CalendarPanelTest, AFailedAnswerClosesThePanel) {
  server.SetJson("calendar.php", R"({"rc":0,"msg":"Response.Calendar.Closed"})");
  Open();
  // The panel object is gone only after a further frame, so the check needs this step.
  driver.Step();
  EXPECT_EQ(platform::FindObject(kPanel), nullptr);
  EXPECT_FALSE(CalendarPanelV2::Instance);
}

TEST_F(CalendarPanelTest, TheCountdownNamesDaysOnlyAboveOneDayAndAsksOnceWhenItPasses) {
  // The last case is three days plus 3723 seconds, and 3600 + 120 + 3 gives 01:02:03.
  struct Case {
    int seconds;
    const char* text;
  };
  // Exactly one day left is the hours form with the hours part of the span: 00:00:00.
  for (const Case& c : {Case{86401, "1d 00:00:01"}, Case{86400, "00:00:00"}, Case{86399, "23:59:59"},
                        Case{3 * 86400 + 3723, "3d 01:02:03"}}) {
    SCOPED_TRACE(c.seconds);
    server.SetJson("calendar.php", CalendarAnswer({}, c.seconds));
    CalendarPanelV2* panel = Open(server.Requests().size() + 1);
    EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/InfoTime"), c.text);
    if (c.seconds == 86400) {
      // Half a second over the day is more than one day, though its whole seconds are not.
      Data::m_CalendarTimestamp = platform::clock::Now() + std::chrono::milliseconds(86400500);
      driver.Step();
      EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/InfoTime"), "1d 00:00:00");
    }
    panel->ClosePanel();
    driver.Step();
  }

  // Two seconds left; the answer to the repeated request is slow, and then moves the day on.
  server.Script("calendar.php", {Answer(CalendarAnswer({}, 2)),
                                 Answer(CalendarAnswer({{1, 1}}, 86400)).Delay(std::chrono::milliseconds(300))});
  // Taken after the loop, because its four openings have already left requests on the server.
  const size_t before = server.Requests().size();
  Open(before + 1);
  log.Clear();
  // The moment passes after 2 s and the answer takes another 0.3 s. In those frames the reset is
  // still behind, so a panel that did not remember its running request would send more.
  RunFor(2.5);  // passes the moment; the second request goes out, and only one
  ASSERT_TRUE(server.WaitForRequests(before + 2));
  RunFor(1);
  EXPECT_EQ(server.Requests().size(), before + 2);
  EXPECT_EQ(std::count_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) { return l.text == "requestupdate"; }), 1);
  ASSERT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
  driver.Step();
  EXPECT_FALSE(CalendarPanelV2::Instance->m_Reset.InFlight());
  // Day 1 is claimed only in the second answer, so its mark proves that the panel was redrawn.
  EXPECT_TRUE(DayNode(1)->TryFind("Default/Checked")->ActiveSelf());
  // The new day of 86400 seconds has already run for a while, so less than a day is left and the
  // hours form begins with 23.
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/InfoTime").substr(0, 2), "23");
}

// A server that has not rolled over yet answers with a reset already behind: the panel waits
// before asking again instead of sending a request with its spinner every frame.
TEST_F(CalendarPanelTest, AnAnswerThatLeavesTheResetBehindWaitsTenSecondsBeforeAskingAgain) {
  server.SetJson("calendar.php", CalendarAnswer({}, -60));
  const size_t before = server.Requests().size();
  Open(before + 1);
  RunFor(9.5);
  EXPECT_EQ(server.Requests().size(), before + 1);
  // The reset is 60 seconds behind, but the countdown stops at zero and shows no negative time.
  EXPECT_EQ(driver.TextOf("Canvas/CalendarPanelV2/Panel/InfoTime"), "00:00:00");
  // This brings the run to 10.5 s, just over the wait. The second answer is behind as well and
  // starts a new wait, so the further second below must add no request.
  RunFor(1);
  ASSERT_TRUE(server.WaitForRequests(before + 2));
  RunFor(1);
  EXPECT_EQ(server.Requests().size(), before + 2);
}

TEST_F(CalendarPanelTest, AHiddenPanelSendsNoCountdownRequest) {
  // The three-second delay keeps the panel hidden during the one second that is run. With the
  // reset already passed, a countdown running while hidden would send a second request.
  server.SetAnswer("calendar.php", Answer(CalendarAnswer({}, 2)).Delay(std::chrono::seconds(3)));
  Data::m_CalendarTimestamp = platform::clock::Now() - std::chrono::seconds(10);  // already passed
  CalendarPanelV2* panel = CalendarPanelV2::Show();
  driver.Step();
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 1; }));
  RunFor(1);
  EXPECT_FALSE(panel->IsVisible());
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(CalendarPanelTest, AWatchedVideoAsksForThePrimeRewardOfTheTappedDay) {
  server.Script("calendar.php", {Answer(CalendarAnswer({{1, 1}, {2, 1}, {3, 1, 0, 1}})),
                                 Answer(CalendarAnswer({{1, 1}, {2, 1}, {3, 1, 2, 1}}))});
  int others = 0;
  ads->OnRewardedVideoCompleted.AddListener([&] { ++others; });  // an earlier screen's handler
  Open();
  log.Clear();
  ASSERT_TRUE(driver.Tap(DayPath(3) + "/Button"));
  EXPECT_TRUE(log.Contains("OnClickSpecial(3)"));
  // The day is kept from the tap until the video ends, because the completed event carries no day.
  EXPECT_EQ(CalendarPanelV2::Instance->m_SpecialDay, 3);
  ads->OnRewardedVideoCompleted.Invoke();  // what the mediation raises for a video watched to the end
  // The earlier handler is not called, so the tap must have replaced the listeners and not added
  // to them.
  EXPECT_EQ(others, 0);
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 2; }));
  const auto form = server.Requests()[1].fields;
  EXPECT_THAT(form, ::testing::Contains(std::pair<std::string, std::string>("do", "special")));
  EXPECT_THAT(form, ::testing::Contains(std::pair<std::string, std::string>("day", "3")));
  for (const auto& [key, value] : form) EXPECT_NE(key, "avc");
  ASSERT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
  driver.Step();
  // The second answer still has a button of 1 for day 3, so it is the taken prime reward that
  // hides the button.
  EXPECT_FALSE(DayNode(3)->TryFind("Button")->ActiveSelf());
  EXPECT_TRUE(DayNode(3)->TryFind("Prime/Checked")->ActiveSelf());
}

// A screen over the calendar that took the ad listeners leaves the calendar's video its own.
TEST_F(CalendarPanelTest, TheVideoAskedForAfterAnotherScreenTookTheListenersStillPaysTheCalendar) {
  server.Script("calendar.php", {Answer(CalendarAnswer({{1, 1}, {2, 1}, {3, 1, 0, 1}})),
                                 Answer(CalendarAnswer({{1, 1}, {2, 1}, {3, 1, 2, 1}}))});
  Open();
  int others = 0;
  // This comes after Open, so a listener the panel had registered on opening would be lost here.
  // The second request can only go out if the tap itself takes the listeners again.
  ads->ClearListenersAds();
  ads->OnRewardedVideoCompleted.AddListener([&] { ++others; });
  ASSERT_TRUE(driver.Tap(DayPath(3) + "/Button"));
  ads->OnRewardedVideoCompleted.Invoke();
  EXPECT_EQ(others, 0);
  ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == 2; }));
  EXPECT_THAT(server.Requests()[1].fields, ::testing::Contains(std::pair<std::string, std::string>("do", "special")));
}

TEST_F(CalendarPanelTest, AJustClaimedMarkFillsInAfterHalfASecondThenItsAnimationGoes) {
  server.SetJson("calendar.php", CalendarAnswer({{1, 2}}));
  Open();
  platform::GameObject* checked = DayNode(1)->TryFind("Default/Checked");
  auto* image = checked->GetComponent<platform::Image>();
  ASSERT_NE(checked->GetComponent<CalendarElementAnimation>(), nullptr);
  EXPECT_EQ(image->FillAmount(), 0.0f);
  // 0.4 s is still inside the half second of waiting, so the mark stays empty.
  driver.Step(0.4);
  EXPECT_EQ(image->FillAmount(), 0.0f);
  driver.Step(0.35);  // 0.25 s into the fill, give or take the frames before
  // The range is wide because the frames stepped while opening also count towards the animation.
  EXPECT_GT(image->FillAmount(), 0.1f);
  EXPECT_LT(image->FillAmount(), 0.6f);
  driver.Step(1);
  EXPECT_EQ(image->FillAmount(), 1.0f);
  // The animation removes itself only after the fill is complete, so one more frame is needed
  // before it is gone.
  driver.Step();
  EXPECT_EQ(checked->GetComponent<CalendarElementAnimation>(), nullptr);
  EXPECT_EQ(DayNode(2)->TryFind("Default/Checked")->GetComponent<CalendarElementAnimation>(), nullptr);
}

}  // namespace
