/*
 * Runs the reward box panel against scripted server answers and reads the outcome from its widgets
 * and from the recorded requests. A test first puts the answers in place, then calls
 * PresentPanel::Show, steps frames until no request is in flight, and looks widgets up by path
 * below kPanel. Task counts and the current box live in static Data fields, which the tests write
 * directly to choose the case. Openings are started by tapping the button, and a watched video is
 * played by invoking the ad controller's event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "platform/ui/widgets.h"
#include "chests/present_panel.h"
#include "shell/effects.h"
#include "state/data.h"
#include "tests/chests/reward_fixture.h"

namespace {

using reward_test::FormOf;

constexpr const char* kPanel = "Canvas/PresentPanel";

// A "Present" record with the given items (base id 0 is an empty slot) and, when `won` is set, the
// result of an opening of box `wonBox`.
std::string PresentAnswer(int64_t id, int type, int open, const std::vector<int>& items, int wonBox = 0, int mailbox = 0) {
  std::string list;
  // Amounts follow the position, so items {101, 102} get amounts 1 and 2, and a label can be
  // matched to its slot: "Item2/Amount" must read "2".
  for (size_t i = 0; i < items.size(); ++i)
    list += (i ? "," : "") + std::string("{\"base_id\":") + std::to_string(items[i]) + ",\"amount\":" +
            std::to_string(i + 1) + "}";
  std::string answer = "{\"rc\":1,\"Present\":{\"id\":" + std::to_string(id) + ",\"type\":" + std::to_string(type) +
                       ",\"open\":" + std::to_string(open) + ",\"aItem\":[" + list + "]}";
  // With `wonBox` 0 the record has no result at all. Otherwise the won item is fixed at amount 7,
  // which is what "ItemPresent/Amount" is compared with.
  if (wonBox)
    answer += ",\"ResultPresent\":{\"present_id\":" + std::to_string(wonBox) + ",\"mailbox\":" +
              std::to_string(mailbox) + ",\"item\":{\"base_id\":102,\"amount\":7}}";
  return answer + "}";
}

// Marks the first `done` of the five tasks as finished. With 3 the values are 9, 4, 4, 3, 3
// against a target of 4: the 9 counts only if the panel accepts values above the target, and each
// 3 is a single step short.
void SetTasksDone(int done) {
  for (int i = 0; i < 5; ++i) {
    Data::m_TaskTarget[i] = 4;
    Data::m_TaskValue[i] = i < done ? (i == 0 ? 9 : 4) : 3;  // the first exceeds its target
  }
}

class PresentPanelTest : public reward_test::RewardFixture {
 protected:
  platform::GameObject* Node(const std::string& path) const { return platform::FindObject(std::string(kPanel) + "/" + path); }
  // Reads the component's own flag, the image before the text, not whether the object is active. A
  // path that finds nothing also gives false, so an expected false does not prove that the node
  // exists.
  bool Enabled(const std::string& path) const {
    platform::GameObject* go = Node(path);
    if (!go) return false;
    if (auto* image = go->GetComponent<platform::Image>()) return image->Enabled();
    if (auto* text = go->GetComponent<platform::Text>()) return text->Enabled();
    return false;
  }
  std::string Text(const std::string& path) const { return driver.TextOf(std::string(kPanel) + "/" + path); }
  platform::Button* Button() const { return Node("Button")->GetComponent<platform::Button>(); }
  // Opens a box that fetches itself and waits for its answer.
  PresentPanel* OpenFetched(int type, int64_t id) {
    // The last argument is false when the panel has to request its data, and true when
    // Data::m_Present already holds it.
    PresentPanel* panel = PresentPanel::Show(type, id, false);
    EXPECT_NE(panel, nullptr);
    // The panel needs this frame to send its request; Settle only waits for requests that are
    // already there.
    driver.Step();
    EXPECT_TRUE(Settle());
    return panel;
  }
};

TEST_F(PresentPanelTest, ADailyBoxFetchesItselfOpensFreeThenAfterAVideoThenHidesTheButton) {
  SetTasksDone(3);  // exactly three, one of them above its target
  server.Script("present_start.php", {test_support::Answer(PresentAnswer(77, 1, 0, {101, 102, 0, 201}))});
  // One answer per opening, in order: the first leaves the box at open 1 with the item in the
  // mailbox, the second at open 2 with nothing mailed.
  server.Script("present_open.php", {test_support::Answer(PresentAnswer(77, 1, 1, {101, 102, 0, 201}, 77, 1)),
                                     test_support::Answer(PresentAnswer(77, 1, 2, {101, 102, 0, 201}, 77, 0))});
  PresentPanel* panel = PresentPanel::Show(1, 0, false);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->IsVisible());
  driver.Step();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server.Requests().size(), 1u);
  auto start = FormOf(server.Requests()[0]);
  EXPECT_EQ(server.Requests()[0].page, "present_start.php");
  EXPECT_EQ(start["type"], "1");
  EXPECT_EQ(start["id"], "0");
  EXPECT_TRUE(panel->IsVisible());
  // No language entries are added in this test, so labels show their keys.
  EXPECT_EQ(Text("Panel/Headline/Text"), "PresentPanel.Headline");
  EXPECT_EQ(Text("InfoControl/Text"), "PresentPanel.Info");
  EXPECT_EQ(Text("Item2/Amount"), "2");
  EXPECT_TRUE(Enabled("Item1"));
  EXPECT_FALSE(Enabled("Item3"));  // the empty entry
  EXPECT_FALSE(Enabled("Item3/Icon"));
  EXPECT_FALSE(Enabled("ItemPresent"));
  EXPECT_FALSE(Enabled("Error"));
  EXPECT_TRUE(Button()->interactable);
  EXPECT_EQ(Text("Button/Text"), "PresentPanel.Open");

  // The free opening carries the server's box id and the ad-challenge answer.
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Button"));
  ASSERT_TRUE(Settle());
  auto first = FormOf(server.Requests().back());
  EXPECT_EQ(server.Requests().back().page, "present_open.php");
  EXPECT_EQ(first["mode"], "0");
  EXPECT_EQ(first["id"], "77");
  EXPECT_TRUE(first.count("avc"));
  // The won item went to the mailbox: the notice stays while the video opening is offered.
  EXPECT_TRUE(Enabled("ItemPresent"));
  EXPECT_EQ(Text("ItemPresent/Amount"), "7");
  EXPECT_EQ(Text("InfoControl/Text"), "PresentPanel.InfoAds");
  EXPECT_TRUE(Enabled("Error"));
  EXPECT_EQ(Text("Error"), "PresentPanel.Mailbox");
  EXPECT_EQ(Text("Button/Text"), "PresentPanel.OpenAds");

  // The second opening waits for a video watched to the end.
  const size_t before = server.Requests().size();
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Button"));
  RunFor(0.5);
  EXPECT_EQ(server.Requests().size(), before);
  ads->OnRewardedVideoCompleted.Invoke();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(server.Requests().size(), before + 1);
  auto second = FormOf(server.Requests().back());
  EXPECT_EQ(second["mode"], "1");
  EXPECT_EQ(second["id"], "77");
  // The answer's open value of 2 leaves no opening to offer, so the button goes, and its mailbox
  // value of 0 takes the notice away.
  EXPECT_FALSE(Node("Button")->ActiveSelf());
  EXPECT_FALSE(Enabled("Error"));
  EXPECT_TRUE(PresentPanel::Instance);  // stays until the player closes it
}

TEST_F(PresentPanelTest, ABoxThatCannotBeOpenedSaysSoAndSendsNothing) {
  const struct {
    int type, done;
  } cases[] = {{1, 2}, {2, 4}, {99, 5}, {0, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    SetTasksDone(c.done);
    server.SetJson("present_start.php", PresentAnswer(5, c.type, 0, {101}));
    OpenFetched(c.type, 5);
    EXPECT_TRUE(Enabled("Error"));
    EXPECT_EQ(Text("Error"), "PresentPanel.Error");
    EXPECT_TRUE(Node("Button")->ActiveSelf());
    EXPECT_FALSE(Button()->interactable);
    EXPECT_EQ(Text("Button/Text"), "PresentPanel.Open");
    const size_t before = server.Requests().size();
    // The tap's result is not asserted, since the button does not react; what counts is that no
    // request follows.
    driver.Tap(std::string(kPanel) + "/Button");
    RunFor(0.3);
    EXPECT_EQ(server.Requests().size(), before);
  }
  // Every kind the table names is openable with all tasks done.
  SetTasksDone(5);
  for (int type : {1, 2, 3, 4, 11, 12, 13}) {
    SCOPED_TRACE(type);
    // IsPresentOpenable takes no argument and judges the current record, so changing the type of
    // the record left by the loop above is enough.
    Data::m_Present->m_Type = type;
    EXPECT_TRUE(PresentPanel::IsPresentOpenable());
  }
  EXPECT_EQ(PresentPanel::GetPlacement(2), "rvDailyTasks5");
  EXPECT_EQ(PresentPanel::GetPlacement(12), "rvTavernBag2");
  // A type without a placement of its own gets the fallback name.
  EXPECT_EQ(PresentPanel::GetPlacement(7), "qvInvalidPresent");
}

TEST_F(PresentPanelTest, ARefusedStartClosesTheBoxUnseen) {
  server.SetJson("present_start.php", R"({"rc":0,"msg":"Response.Present.Invalid"})");
  OpenFetched(3, 12);
  // Settle has drawn the frame after the refusal; this one lets the removal of the panel take
  // effect before the scene is searched.
  driver.Step();
  EXPECT_EQ(platform::FindObject(kPanel), nullptr);
  EXPECT_FALSE(PresentPanel::Instance);
}

TEST_F(PresentPanelTest, ATavernBagWithItsDataSendsNoStartAndCannotBeClosedBeforeItsFreeOpening) {
  server.SetJson("present_open.php", PresentAnswer(40, 12, 1, {101}, 40));
  // The record is filled by hand and Show gets true, so the panel draws from it. The id matches
  // the one in the opening's answer, 40.
  Data::m_Present->m_Id = 40;
  Data::m_Present->m_Type = 12;
  Data::m_Present->m_Open = 0;
  Data::m_Present->m_Items.push_back(std::make_shared<DataItem>());
  Data::m_Present->m_Items.back()->m_BaseId = 101;
  PresentPanel::Show(12, 40, true);
  driver.Step();
  driver.Step();
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(Text("Panel/Headline/Text"), "PresentPanel.Headline.Bag");
  ASSERT_NE(Node("Present")->GetComponent<platform::Image>()->sprite, nullptr);
  EXPECT_EQ(PresentPanel::GetPresentIcon(12), "misc/bag2");
  EXPECT_EQ(PresentPanel::GetPresentIcon(3), "misc/present3");
  // While open is 0 the close control is inactive; the free opening's answer raises it to 1 and
  // brings the control back.
  EXPECT_FALSE(Node("Panel/PanelClose")->ActiveSelf());
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Node("Panel/PanelClose")->ActiveSelf());
  // Closed, the box no longer answers a completed video.
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Panel/PanelClose"));
  driver.Step();
  EXPECT_FALSE(PresentPanel::Instance);
  // A listener left behind by the closed panel would send an opening on the event and raise this
  // count.
  const size_t before = server.Requests().size();
  ads->OnRewardedVideoCompleted.Invoke();
  RunFor(0.3);
  EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(PresentPanelTest, TheResultOfAnEarlierBoxIsNotShownOnANewOne) {
  // The result names box 8 while the record is box 9. The ids differ, so the icon, the amount and
  // the slot itself must stay hidden.
  server.SetJson("present_start.php", PresentAnswer(9, 3, 0, {101}, 8));
  OpenFetched(3, 9);
  EXPECT_FALSE(Enabled("ItemPresent"));
  EXPECT_FALSE(Enabled("ItemPresent/Icon"));
  EXPECT_FALSE(Enabled("ItemPresent/Amount"));
}

TEST_F(PresentPanelTest, AnOpeningRefreshesTheResultRowsOfItsKindOnly) {
  int duels = 0, adventures = 0;
  PresentPanel::SetDuelRowsRefresh([&] { ++duels; });
  PresentPanel::SetAdventureRowsRefresh([&] { ++adventures; });
  // Types 1 and 2 can be opened only with enough tasks done; five covers both.
  SetTasksDone(5);
  const struct {
    int type, duels, adventures;
  } cases[] = {{3, 1, 0}, {4, 0, 1}, {1, 0, 0}, {2, 0, 0}, {11, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // Reset before the box is shown, so the expected 1 covers fetching and opening together: a
    // refresh on the fetch would make it 2.
    duels = adventures = 0;
    server.SetJson("present_start.php", PresentAnswer(3, c.type, 0, {101}));
    server.SetJson("present_open.php", PresentAnswer(3, c.type, 1, {101}, 3));
    OpenFetched(c.type, 3);
    ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Button"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(duels, c.duels);
    EXPECT_EQ(adventures, c.adventures);
  }
  // A refused opening keeps everything as it is.
  duels = 0;
  server.SetJson("present_start.php", PresentAnswer(3, 3, 0, {101}));
  server.SetJson("present_open.php", R"({"rc":0,"msg":"Response.Present.Open"})");
  OpenFetched(3, 3);
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(duels, 0);
  // The label still offers the free opening, so the refusal did not advance the box's state.
  EXPECT_EQ(Text("Button/Text"), "PresentPanel.Open");
  // The callbacks are stored statically and capture this test's local counters, so they must be
  // cleared before those go out of scope.
  PresentPanel::SetDuelRowsRefresh(nullptr);
  PresentPanel::SetAdventureRowsRefresh(nullptr);
}

TEST_F(PresentPanelTest, ThePulseSkipsTheLastAndEmptySlotsAndRepeatsASingleItem) {
  // Indexes 0, 2 and 3 hold items, index 1 is empty, and the list ends at 3. These are the only
  // slots the pulse may choose.
  server.SetJson("present_start.php", PresentAnswer(1, 3, 0, {101, 0, 102, 103}));
  // A fixed seed makes the random choice of slots the same on each run.
  platform::random::Seed(7);
  PresentPanel* panel = OpenFetched(3, 1);
  std::vector<int> pulses;
  for (int frame = 0; frame < 30 * 40; ++frame) {
    // A pulse is recognised by m_TimeScale changing during a frame. m_LastScale then holds the
    // zero-based slot, while node names count from one: index 2 is "Item3".
    const float time = panel->m_TimeScale;
    driver.Step();
    if (panel->m_TimeScale != time) {
      pulses.push_back(panel->m_LastScale);
      EXPECT_NE(Node("Item" + std::to_string(panel->m_LastScale + 1))->GetComponent<EffectScaleBump>(), nullptr);
    }
  }
  // Demands enough pulses for the checks below to mean something; with an empty list the loop
  // would pass without testing anything.
  ASSERT_GT(pulses.size(), 30u);
  EXPECT_NE(pulses[0], 0);  // "Item1" is never the first
  for (size_t i = 0; i < pulses.size(); ++i) {
    EXPECT_NE(pulses[i], 1);  // the empty entry
    EXPECT_LE(pulses[i], 3);  // slots the list does not reach
    if (i) {
      EXPECT_NE(pulses[i], pulses[i - 1]);
    }
  }

  // One item: it pulses again and again, and the frame never waits for a second one.
  server.SetJson("present_start.php", PresentAnswer(2, 3, 0, {101}));
  panel = OpenFetched(3, 2);
  pulses.clear();
  for (int frame = 0; frame < 30 * 5; ++frame) {
    const float time = panel->m_TimeScale;
    driver.Step();
    if (panel->m_TimeScale != time) pulses.push_back(panel->m_LastScale);
  }
  EXPECT_GE(pulses.size(), 5u);
  for (int index : pulses) EXPECT_EQ(index, 0);
}

}  // namespace
