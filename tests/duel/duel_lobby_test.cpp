/*
 * Opens the duel lobby against a scripted server and reads what it shows from the widget tree by
 * path. A test first fills the shared statics in Data, Language and Config and sets the server's
 * answers, because the lobby asks for its list as it opens. OpenLobby then shows the panel, steps
 * a frame and settles the request, after which texts, alpha values, button states and the recorded
 * requests are compared. Taps go through the driver, and what they send is found again by page
 * name. Loops over cases close their panels and step a frame before the next round, since all
 * rounds share one canvas and one Data.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "duel/duel_panel.h"
#include "platform/device/audio.h"
#include "platform/engine/clock.h"
#include "platform/ui/widgets.h"
#include "chests/present_panel.h"
#include "shell/message_panel.h"
#include "shell/sound.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/duel/lobby_fixture.h"
#include "tests/chests/reward_fixture.h"

namespace {

using namespace std::chrono_literals;

// Each comparison adds 0 or 1, so the result is how often the sound's clip stands in the play
// history. The clip is dereferenced, so the sound asked for must have one.
int Played(Sound sound) {
  int n = 0;
  for (const auto& p : platform::audio::History()) n += p.clip == *SoundHelper::GetAudioClip(sound);
  return n;
}
using reward_test::FormOf;

constexpr const char* kLobby = "Canvas/DuelPanel";
constexpr const char* kRows = "Canvas/DuelPanel/Panel/ResultControl/List/Scrollable/Rect/Content";
constexpr const char* kDuelButton = "Canvas/DuelPanel/Panel/DuelControl/ButtonDuel";

class DuelLobbyTest : public LobbyTest {
 protected:
  // The default answer succeeds but carries no results, so the rows a test sees come from the
  // records it added itself. A test that needs another answer sets it in its body, which runs
  // after this constructor.
  DuelLobbyTest() { server.SetJson("duel_result.php", R"({"rc":1})"); }

  // Opens the lobby and waits for its list.
  DuelPanel* OpenLobby() {
    // The checks here are EXPECT, not ASSERT, because a fatal assertion can't be used in a
    // function that returns a value. A failed opening is therefore reported, but the test runs on.
    DuelPanel* lobby = DuelPanel::Show();
    EXPECT_NE(lobby, nullptr);
    driver.Step();
    EXPECT_TRUE(Settle());
    return lobby;
  }
  // Returns the raw text including its colour markup, which the expected strings must contain too.
  // The node is dereferenced unchecked, so the lobby has to be open.
  static std::string FreeText() {
    auto* text = Node("Canvas/DuelPanel/Panel/DuelControl/Free")->GetComponent<platform::Text>();
    return text->GetText();
  }
};

TEST_F(DuelLobbyTest, WaitsTransparentForItsListThenShowsRankTicketsAndOpenResultsNewestFirst) {
  // 1250 points lie in the eighth rank, which the rank name is checked for further down.
  Data::m_DuelPoints = 1250;
  SetTickets(4);
  // The ages are added out of order, 3 h, 1.5 h, 20 h and 5 h, so that the expected order 2, 1, 4
  // can come from sorting by time and not from the ids or the order of adding.
  AddResult(1, Ago(3h), 41);
  AddResult(2, Ago(1h + 30min), 42);
  AddResult(3, Ago(20h), 43, 2);  // finished box: not listed
  AddResult(4, Ago(5h), 44);
  Config::m_VolumeSound = 1;
  // The delay keeps the list outstanding, so the checks before the first step see the panel in its
  // waiting state: there, covering the screen, but transparent and without rows.
  server.SetAnswer("duel_result.php", test_support::Answer(R"({"rc":1})").Delay(200ms));
  DuelPanel* lobby = DuelPanel::Show();
  ASSERT_NE(lobby, nullptr);
  platform::CanvasGroup* group = Group(kLobby);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts) << "the waiting lobby still covers the screen behind it";
  EXPECT_TRUE(Rows(kRows).empty());
  driver.Step();
  ASSERT_TRUE(Settle());
  const auto sent = RequestsOf("duel_result.php");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(FormOf(sent[0])["do"], "list");
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->interactable);
  EXPECT_EQ(driver.TextOf("Canvas/DuelPanel/Panel/Headline/Text"), "DuelPanel.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/DuelPanel/Panel/DuelControl/Tickets/Amount"), "4");
  EXPECT_EQ(driver.TextOf("Canvas/DuelPanel/Panel/DuelControl/DuelRankElement/Name"), "DuelRank:8");
  const auto rows = Rows(kRows);
  // This has to be fatal: the loop below writes one entry per row into an array of three, and a
  // fourth row would run past its end.
  ASSERT_EQ(rows.size(), 3u);
  int64_t order[3] = {};
  for (size_t i = 0; i < rows.size(); ++i) order[i] = rows[i]->GetComponent<DuelResultElement>()->m_DuelResult;
  EXPECT_EQ(order[0], 2);
  EXPECT_EQ(order[1], 1);
  EXPECT_EQ(order[2], 4);
  EXPECT_EQ(Played(Sound::DuelsOpenMenu), 1);
  // The close is followed by a frame before the node is looked up, so the panel's removal is
  // checked after that frame and not straight after the call.
  lobby->ClosePanel();
  driver.Step();
  EXPECT_EQ(Played(Sound::DuelsCloseMenu), 1);
  EXPECT_EQ(Node(kLobby), nullptr);
}

// The refusal brings no list, yet the panel must not stay transparent: it fades in with the one
// record that Data already held.
TEST_F(DuelLobbyTest, ARefusedListStillShowsTheLobbyWithWhatWasHeld) {
  AddResult(5, Ago(1h), 50);
  server.SetJson("duel_result.php", R"({"rc":0,"msg":"Response.Error"})");
  OpenLobby();
  EXPECT_FLOAT_EQ(Group(kLobby)->alpha, 1.0f);
  EXPECT_EQ(Rows(kRows).size(), 1u);
}

TEST_F(DuelLobbyTest, TheFreeDuelCounterAndTheDuelButton) {
  // The button is usable when the shown count is above zero or a ticket is held. The first case
  // has neither, the second gains its free duel from the elapsed period, and the fourth has
  // tickets alone.
  const struct {
    const char* name;
    int32_t free, max, period, tickets;
    std::chrono::seconds dueIn;  // from now to the timestamp plus the period, and half a second
    const char* text;
    bool button;
  } cases[] = {
      {"due in 1:05:09", 0, 3, 4 * 3600, 0, 1h + 5min + 9s, "0 <color=#0008>(01:05:09)</color>", false},
      {"due 10 s ago", 0, 3, 4 * 3600, 0, -10s, "1 <color=#0008>(03:59:50)</color>", true},
      {"at the maximum", 3, 3, 4 * 3600, 0, 2h, "3 <color=#0008>(MAX)</color>", true},
      {"tickets alone", 0, 3, 4 * 3600, 2, 30min, "0 <color=#0008>(00:30:00)</color>", true},
      {"whole days are not shown", 0, 3, 30 * 3600, 0, 26h + 1s, "0 <color=#0008>(02:00:01)</color>", false},
      // More than two periods behind: the next one is due, never a negative time.
      {"two periods behind", 0, 3, 3600, 0, -5h, "1 <color=#0008>(00:00:00)</color>", true},
      // At the maximum the client counts no extra one.
      {"at the maximum and due", 3, 3, 3600, 0, -10s, "3 <color=#0008>(MAX)</color>", true},
  };
  // The timestamp is placed so that timestamp plus period lands at now plus dueIn plus half a
  // second. For "due 10 s ago" that is 9.5 s in the past: one duel is added to the 0 held, and the
  // next is due in 4 h less 9.5 s, which is 3:59:50.5 and reads 03:59:50.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data::m_DuelFree = c.free;
    Data::m_DuelFreeMax = c.max;
    Data::m_DuelFreeDur = c.period;
    // The half second keeps the frames the answer takes from turning the shown second.
    Data::m_DuelTimestamp = platform::clock::Now() + c.dueIn + 500ms - std::chrono::seconds(c.period);
    // Tickets from an earlier case would keep the button enabled, so the items are emptied before
    // the case sets its own.
    Data::m_Item.clear();
    if (c.tickets) SetTickets(c.tickets);
    OpenLobby();
    EXPECT_EQ(FreeText(), c.text);
    EXPECT_EQ(Interactable(kDuelButton), c.button);
    DuelPanel::Instance.Get()->ClosePanel();
    driver.Step();
  }
}

TEST_F(DuelLobbyTest, TheCounterRunsOnAndAddsOneWhenTheNextIsDue) {
  Data::m_DuelFree = 0;
  Data::m_DuelFreeMax = 2;
  Data::m_DuelFreeDur = 600;
  // With a period of 600 s this leaves 2.5 s at the opening, so the count is still 0. Three
  // seconds later the duel is half a second overdue: the count turns to 1 and 599.5 s remain,
  // shown as 00:09:59. The half seconds keep both readings away from the turn of a second.
  Data::m_DuelTimestamp = platform::clock::Now() - 597s - 500ms;
  OpenLobby();
  EXPECT_FALSE(Interactable(kDuelButton));
  RunFor(3);
  EXPECT_EQ(FreeText(), "1 <color=#0008>(00:09:59)</color>");
  EXPECT_TRUE(Interactable(kDuelButton));
}

TEST_F(DuelLobbyTest, TheAgeOfAResultAtEachThreshold) {
  // The plural forms get a template so that their number shows. The singular keys such as All.1Day
  // get none and appear as the bare key, which tells the two forms apart: 48 h less a second is
  // still one day, 48 h and a second is "2 days".
  Language::Add("All.XDays", "{0} days");
  Language::Add("All.XHours", "{0} hours");
  Language::Add("All.XMinutes", "{0} minutes");
  Language::Add("DuelResultElement.Time", "({0})");
  const struct {
    std::chrono::seconds age;
    const char* text;
  } cases[] = {
      {72h, "(3 days)"},           {48h + 1s, "(2 days)"},     {48h - 1s, "(All.1Day)"},   {36h, "(All.1Day)"},
      {24h + 1s, "(All.1Day)"},    {24h - 1s, "(23 hours)"},   {5h, "(5 hours)"},          {2h + 1s, "(2 hours)"},
      {2h - 1s, "(All.1Hour)"},    {90min, "(All.1Hour)"},     {1h - 1s, "(59 minutes)"},  {10min, "(10 minutes)"},
      {2min + 1s, "(2 minutes)"},  {2min - 1s, "(All.1Minute)"}, {30s, "(All.1Minute)"}, {0s, "(All.1Minute)"},
  };
  // Ids start at 101, so id minus 101 is the index into the table. The rows are sorted by age and
  // not in table order, so each row finds its expected text through its id: 103 leads to cases[2],
  // the result of 48 h less a second.
  int64_t id = 100;
  for (const auto& c : cases) AddResult(++id, Ago(c.age), 1);
  OpenLobby();
  for (platform::GameObject* row : Rows(kRows)) {
    const int64_t duel = row->GetComponent<DuelResultElement>()->m_DuelResult;
    SCOPED_TRACE(duel);
    EXPECT_EQ(TextIn(row, "Time"), cases[duel - 101].text);
  }
  // The loop checks just the rows that exist, so a missing row would pass unnoticed without this
  // count.
  EXPECT_EQ(Rows(kRows).size(), std::size(cases));
}

TEST_F(DuelLobbyTest, ARowShowsItsResultBoxAndCashOrThatItIsStillCalculated) {
  // The third argument is the id of the reward box. While it is 0 the row hides both the box and
  // the cash, although 50 cash is already recorded, and its button is locked.
  AddResult(1, Ago(1h), 0, 0, 50);  // reward still being calculated
  DataDuelResult& ready = AddResult(2, Ago(2h), 61, 1, 50, 0);
  ready.m_Result = -8;
  ready.m_Points = 3500;
  AddResult(3, Ago(3h), 62, 0, 0, 0);
  OpenLobby();
  const auto rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 3u);
  auto group = [](platform::GameObject* row, const char* path) {
    return row->Find<platform::CanvasGroup>(path)->alpha;
  };
  EXPECT_EQ(TextIn(rows[0], "Button/Text"), "DuelResultElement.Calculating");
  EXPECT_FALSE(rows[0]->Find<platform::Button>("Button")->interactable);
  EXPECT_FLOAT_EQ(group(rows[0], "Present"), 0.0f);
  EXPECT_FLOAT_EQ(group(rows[0], "Cash"), 0.0f);

  EXPECT_EQ(TextIn(rows[1], "Button/Text"), "DuelResultElement.Collect");
  EXPECT_TRUE(rows[1]->Find<platform::Button>("Button")->interactable);
  EXPECT_FLOAT_EQ(group(rows[1], "Present"), 1.0f);
  // The box state 1 shows the check mark but keeps the row listed and its button usable. The cash
  // has its amount visible and no check mark, because its last argument, the claimed flag, is 0.
  EXPECT_TRUE(rows[1]->TryFind("Present/Check")->ActiveSelf());
  EXPECT_FLOAT_EQ(group(rows[1], "Cash"), 1.0f);
  EXPECT_EQ(TextIn(rows[1], "Cash/Amount"), "50");
  EXPECT_FALSE(rows[1]->TryFind("Cash/Check")->ActiveSelf());
  EXPECT_EQ(TextIn(rows[1], "Result"), "DuelResultElement.ResultDefeat");

  EXPECT_FLOAT_EQ(group(rows[2], "Cash"), 0.0f) << "no cash reward";
  EXPECT_FALSE(rows[2]->TryFind("Present/Check")->ActiveSelf());
}

TEST_F(DuelLobbyTest, CollectClaimsUnclaimedCashFirstAndOpensTheBoxOnlyAfterItsSuccess) {
  server.SetJson("present_start.php", R"({"rc":1,"Present":{"id":61,"type":3,"open":0,"aItem":[]}})");
  // The id is above 2147483647, so a claim that passed it through a signed 32-bit number would
  // send a different value.
  AddResult(2200000000, Ago(2h), 61, 0, 50, 0);
  // The answers are used up in order: the list on opening, the refusal of the first claim, then
  // the success of the second. An extra request in between would shift them, which the request
  // counts below would reveal.
  server.Script("duel_result.php",
                {test_support::Answer(R"({"rc":1})"), test_support::Answer(R"({"rc":0,"msg":"Response.Error"})"),
                 test_support::Answer(R"({"rc":1,"aDuelResult":[{"id":2200000000,"cash_open":1}]})")});
  OpenLobby();
  const std::string button = std::string(kRows) + "/DuelResultElement/Button";
  ASSERT_TRUE(driver.Tap(button));
  ASSERT_TRUE(Settle());
  // Entry 0 is the list request from the opening, so the claim is entry 1.
  auto claims = RequestsOf("duel_result.php");
  ASSERT_EQ(claims.size(), 2u);
  ASSERT_GE(claims[1].fields.size(), 2u);  // the action's own fields come before the session's
  EXPECT_EQ(claims[1].fields[0].first, "do");
  EXPECT_EQ(claims[1].fields[0].second, "cash");
  EXPECT_EQ(claims[1].fields[1].first, "id");
  EXPECT_EQ(claims[1].fields[1].second, "2200000000");
  EXPECT_EQ(Node("Canvas/PresentPanel"), nullptr) << "a refused claim opens no box";
  EXPECT_TRUE(RequestsOf("present_start.php").empty());
  ASSERT_NE(Node("Canvas/MessagePanel"), nullptr) << "the refusal's message";
  // The message is taken away before the second tap so that it doesn't lie over the row.
  platform::Destroy(Node("Canvas/MessagePanel"));
  driver.Step();

  // The success answer names just the id and cash_open. The record's other values must survive
  // this partial update, since the box request that follows still needs the box id 61.
  ASSERT_TRUE(driver.Tap(button));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(RequestsOf("duel_result.php").size(), 3u);
  ASSERT_NE(Node("Canvas/PresentPanel"), nullptr);
  EXPECT_TRUE(Rows(kRows)[0]->TryFind("Cash/Check")->ActiveSelf()) << "the row shows the claimed cash";
  ASSERT_TRUE(Settle());
  const auto boxes = RequestsOf("present_start.php");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(FormOf(boxes[0])["type"], "3");
  EXPECT_EQ(FormOf(boxes[0])["id"], "61");
}

TEST_F(DuelLobbyTest, CollectWithoutCashToClaimOpensTheBoxAtOnce) {
  const struct {
    const char* name;
    int32_t cash, cashOpen;
  } cases[] = {{"no cash", 0, 0}, {"cash claimed", 50, 1}};
  server.SetJson("present_start.php", R"({"rc":1,"Present":{"id":70,"type":3,"open":0,"aItem":[]}})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data::m_DuelResult.clear();
    AddResult(9, Ago(1h), 70, 0, c.cash, c.cashOpen);
    OpenLobby();
    // Taken after the opening, so the list request is already counted and an unchanged number
    // proves that the tap sent no claim. A fixed number wouldn't do, because requests pile up over
    // both cases.
    const size_t before = RequestsOf("duel_result.php").size();
    ASSERT_TRUE(driver.Tap(std::string(kRows) + "/DuelResultElement/Button"));
    // Checked before anything is settled: the box opens within the tap and doesn't wait for an
    // answer.
    EXPECT_NE(Node("Canvas/PresentPanel"), nullptr);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(RequestsOf("duel_result.php").size(), before) << "no cash claim";
    PresentPanel::Instance.Get()->ClosePanel();
    DuelPanel::Instance.Get()->ClosePanel();
    driver.Step();
  }
}

// Opening the box returns the changed duel results along with it. State 2 takes result 1 off the
// list, while state 1 leaves result 2 there with its check mark, so the lobby must redraw its rows
// while the box is in front of it.
TEST_F(DuelLobbyTest, TheRewardBoxRedrawsTheRowsAndAFinishedOneLeaves) {
  AddResult(1, Ago(1h), 61, 0, 0, 0);
  AddResult(2, Ago(2h), 62, 0, 0, 0);
  server.SetJson("present_start.php", R"({"rc":1,"Present":{"id":61,"type":3,"open":0,"aItem":[{"base_id":1,"amount":5}]}})");
  server.SetJson("present_open.php",
                 R"({"rc":1,"Present":{"id":61,"type":3,"open":2,"aItem":[{"base_id":1,"amount":5}]},)"
                 R"("aDuelResult":[{"id":1,"present_open":2},{"id":2,"present_open":1}]})");
  OpenLobby();
  ASSERT_EQ(Rows(kRows).size(), 2u);
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "/DuelResultElement/Button"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Button"));
  ASSERT_TRUE(Settle());
  const auto rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]->GetComponent<DuelResultElement>()->m_DuelResult, 2);
  EXPECT_TRUE(rows[0]->TryFind("Present/Check")->ActiveSelf());
}

TEST_F(DuelLobbyTest, TheRankWidgetOfAPointTotal) {
  Language::Add("DuelRankElement.Points", "{0} points");
  platform::GameObject* parent = platform::GameObject::Create("Profile");
  // The pairs sit on both sides of a rank's edge: 49 is still rank 1 and 50 is rank 2, 3499 is
  // rank 11 and 3500 is rank 12. Beyond that the rank stays at 12 however many points there are.
  const struct {
    int32_t points, rank;
  } cases[] = {{0, 1}, {49, 1}, {50, 2}, {1250, 8}, {3499, 11}, {3500, 12}, {20000, 12}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    // The widgets of all rounds gather under the same parent, so the texts are read through the
    // returned element and not by a path, which could find an earlier one.
    DuelRankElement* rank = DuelRankElement::Place(parent, c.points);
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->m_DuelPoints, c.points);
    EXPECT_EQ(TextIn(rank->Object(), "Name"), "DuelRank:" + std::to_string(c.rank));
    EXPECT_EQ(TextIn(rank->Object(), "Points"), std::to_string(c.points) + " points");
  }
  EXPECT_EQ(DuelRankElement::Place(nullptr, 5), nullptr);
}

TEST_F(DuelLobbyTest, TheLobbyButtonsOpenThePickTheRewardsAndTheTopList) {
  // One ticket is enough to make the duel button usable, whatever the count of free duels is.
  SetTickets(1);
  server.SetJson("duel_top.php", R"({"rc":1})");
  OpenLobby();
  for (const auto& [button, panel] : {std::pair{"ButtonDuel", "Canvas/DuelStartPanel"},
                                      std::pair{"ButtonRewards", "Canvas/DuelRewardPanel"},
                                      std::pair{"ButtonResults", "Canvas/DuelTopPanel"}}) {
    SCOPED_TRACE(button);
    ASSERT_TRUE(driver.Tap(std::string("Canvas/DuelPanel/Panel/DuelControl/") + button));
    ASSERT_NE(Node(panel), nullptr);
    // The opened panel is destroyed directly and a frame is stepped, so that the next tap meets
    // the lobby's button and not the panel in front of it.
    platform::Destroy(Node(panel));
    driver.Step();
  }
}

}  // namespace
