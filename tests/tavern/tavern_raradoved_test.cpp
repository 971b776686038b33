/*
 * Drives the Raradoved panel through the tavern fixture: canned JSON answers stand in for the
 * server, the game clock is run to chosen moments, and the panel's state, labels and draw output
 * are read back. A test first opens the panel with an answer for its opening request, then sets
 * the next answer before the tap or call that fetches it. Times are measured from the cup's start
 * or from the moment a request ended, so the checks around each step of an animation depend on
 * that order of calls.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/resources.h"
#include "platform/ui/draw.h"
#include "platform/ui/widgets.h"
#include "tavern/tavern_raradoved_panel.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/tavern/tavern_fixture.h"

namespace {

using reward_test::FormOf;
using tavern_test::GameAnswer;
using tavern_test::Move;

// Both paths end in a slash, so a test appends the node name directly.
constexpr const char* kGame = "Canvas/TavernRaradovedPanel/Panel/GameControl/";
constexpr const char* kStart = "Canvas/TavernRaradovedPanel/Panel/StartControl/";

// A move is written as two dice and the field taken. Field 0 marks a roll still waiting for a
// choice, and 123 is a clear that takes the coins off low fields such as 1 and 3 while 5 or 10
// keep theirs.
class RaradovedTest : public tavern_test::TavernFixture {
 protected:
  RaradovedTest() {
    // Each message key is registered as its own text, so a test can compare the label with the key
    // instead of a translation.
    for (const char* key : {"TavernRaradovedPanel.Message.TurnOpponent", "TavernRaradovedPanel.Message.TurnPlayer",
                            "TavernRaradovedPanel.Message.TurnContinue", "TavernRaradovedPanel.Message.Lost",
                            "TavernRaradovedPanel.Message.Won"})
      Language::Add(key, key);
  }

  // Opens the panel on the game answer and waits until it is drawn.
  TavernRaradovedPanel* Open(const std::string& answer = GameAnswer(0, 0, 0, 0, {}, {})) {
    // The answer has to be in place before the panel's first step, because that step already sends
    // the request.
    server.SetJson("tavern_raradoved.php", answer);
    TavernRaradovedPanel* panel = TavernRaradovedPanel::Show();
    EXPECT_NE(panel, nullptr);
    driver.Step();  // its start sends the request
    EXPECT_TRUE(Settle());
    // Reads the instance again after the answer has been handled, since a refused opening removes
    // the panel. The tests therefore check the result for null before using it.
    return TavernRaradovedPanel::Instance.Get();
  }
  // Starts a game whose answer holds these moves; returns the game time at which the replay began.
  double StartGame(TavernRaradovedPanel* panel, const std::vector<Move>& opponent, const std::vector<Move>& player) {
    // The four numbers are game id, result, opponent's points and player's points; result 0 means
    // the game is still running.
    server.SetJson("tavern_raradoved.php", GameAnswer(77, 0, 0, 0, opponent, player));
    panel->OnClickStart();
    // Waits just until the request object is gone, so the caller gets control back near the
    // beginning of the replay and can still check its first steps.
    EXPECT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
    return Cup(panel)->m_Start;
  }
  static TavernRaradovedShaker* Cup(TavernRaradovedPanel* panel) {
    return panel->m_Shaker->GetComponent<TavernRaradovedShaker>();
  }
  // Fields are numbered 1 to 12 while the vector counts from 0, so n must stay in that range; 0
  // would wrap to a huge index.
  static TavernRaradovedElement* Field(TavernRaradovedPanel* panel, int n) {
    return panel->m_Elements[static_cast<size_t>(n - 1)].Get();
  }
  // Reads the logical mark and not the coin's visibility. The two differ while a cleared coin
  // fades: the field is already unmarked but its coin is still active.
  static std::set<int> Marked(TavernRaradovedPanel* panel) {
    std::set<int> out;
    for (int n = 1; n <= 12; ++n)
      if (Field(panel, n)->m_IsMarked) out.insert(n);
    return out;
  }
  static std::set<int> Selectable(TavernRaradovedPanel* panel) {
    std::set<int> out;
    for (int n = 1; n <= 12; ++n)
      if (Field(panel, n)->m_IsSelectable) out.insert(n);
    return out;
  }
  // A field counts as the opponent's when it is highlighted in the opponent's colour and cannot be
  // selected, which keeps it apart from the fields offered to the player.
  static std::set<int> Opponent(TavernRaradovedPanel* panel) {
    std::set<int> out;
    for (int n = 1; n <= 12; ++n) {
      TavernRaradovedElement* f = Field(panel, n);
      if (f->m_IsHighlighting && !f->m_IsSelectable && f->m_Background->color == f->backgroundOpponent) out.insert(n);
    }
    return out;
  }
  // Takes an absolute game time and does nothing if that has passed. Aiming at absolute times
  // keeps the overshoot of single frames from adding up over a long replay.
  void RunTo(double time) {
    if (time > platform::clock::Time()) RunFor(time - platform::clock::Time());
  }
  std::string MessageText() { return driver.TextOf("Canvas/TavernRaradovedPanel/Panel/Message/Text"); }
};

// An empty board is worth 1 + 2 + ... + 12 = 78 and each coin takes off its field's number, so 1,
// 2, 3 and 12 leave 60. Once all six even fields are covered the count is 0, whatever else is
// open; with 12 still free, the other five leave 78 - 30 = 48.
TEST_F(RaradovedTest, PointsAndTheFieldsARollOffers) {
  TavernRaradovedPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(LiveChildren(Node("Canvas/TavernRaradovedPanel/Panel/Board")).size(), 12u);
  const struct {
    std::vector<int> marked;
    int points;
  } boards[] = {{{}, 78}, {{2, 4, 6, 8, 10, 12}, 0}, {{1, 2, 4, 6, 8, 10, 12}, 0}, {{1, 2, 3, 12}, 60},
                {{2, 4, 6, 8, 10}, 48}};
  for (const auto& b : boards) {
    SCOPED_TRACE(::testing::PrintToString(b.marked));
    // The rows share one panel, so coins of the previous row must go first.
    panel->BoardReset();
    for (int n : b.marked) Field(panel, n)->ShowCoin(true);
    EXPECT_EQ(panel->GetBoardPoints(), b.points);
  }
  const struct {
    std::vector<int> marked;
    int d1, d2;
    std::set<int> offered;
  } rolls[] = {{{}, 4, 4, {4, 8}}, {{}, 2, 5, {2, 5, 7}}, {{5}, 2, 3, {2, 3}}, {{2, 3, 5}, 2, 3, {}}, {{}, 6, 6, {6, 12}}};
  for (const auto& r : rolls) {
    SCOPED_TRACE(::testing::PrintToString(r.marked) + " " + std::to_string(r.d1) + "," + std::to_string(r.d2));
    panel->BoardReset();
    for (int n : r.marked) Field(panel, n)->ShowCoin(true);
    panel->BoardSelection(r.d1, r.d2);
    EXPECT_EQ(Selectable(panel), r.offered);
    for (int n : r.offered) EXPECT_EQ(Field(panel, n)->m_Background->color, Field(panel, n)->backgroundHighlight);
  }
}

// A coin is the gold coin picture, which the board's white tint leaves as it is: without a
// picture of its own the screen's look would paint it as a square of the board's colour.
TEST_F(RaradovedTest, ACoinOnAFieldIsDrawnAsTheCoinPictureInItsOwnColours) {
  TavernRaradovedPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  Field(panel, 7)->ShowCoin(true);
  platform::draw::Recorder recorder;
  platform::draw::Walk(recorder);
  const platform::ImageDraw* coin = nullptr;
  // Matches by object, because other images are recorded in the same walk.
  for (const auto& item : recorder.items)
    if (const auto* image = std::get_if<platform::ImageDraw>(&item);
        image && image->object == Field(panel, 7)->m_Coin->Object())
      coin = image;
  ASSERT_NE(coin, nullptr) << "the coin is drawn";
  // Stops the test here if the sprite is missing, as the next line reads through it.
  ASSERT_TRUE(coin->sprite);
  EXPECT_EQ(coin->sprite->path, "misc/raradoved/coin");
  EXPECT_EQ(coin->color, (platform::Color{1, 1, 1, 1}));
}

TEST_F(RaradovedTest, TheOpponentsReplayKeepsItsTimingsAndEndsOnThePlayersFirstRoll) {
  // Set before opening, so the amount on the start button is worked out for this level.
  Data::m_Level = 30;
  TavernRaradovedPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(driver.TextOf(std::string(kStart) + "Button/Item/Amount"), "50");
  const double t0 = StartGame(panel, {{2, 3, 5}, {1, 1, 2}}, {{3, 4, 0}});
  // Opening the panel has already sent a request to the same address, so the start request is the
  // last one.
  auto form = FormOf(RequestsOf("tavern_raradoved.php").back());
  EXPECT_EQ(form["do"], "start");
  EXPECT_EQ(panel->m_CanvasGroupStart->alpha, 0);
  EXPECT_FALSE(panel->m_CanvasGroupStart->blocksRaycasts);
  EXPECT_EQ(panel->m_CanvasGroupGame->alpha, 1);
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Player/Points"), "-");
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), "-");
  EXPECT_TRUE(Node(std::string(kGame) + "ButtonSkip")->ActiveSelf());
  EXPECT_EQ(MessageText(), "TavernRaradovedPanel.Message.TurnOpponent");
  EXPECT_TRUE(Cup(panel)->m_IsActive);

  // The first move: dice, 1 s, highlight, 1.5 s, coin, 1.5 s.
  RunTo(t0 + 0.95);
  EXPECT_TRUE(Opponent(panel).empty());
  RunTo(t0 + 1.05);
  EXPECT_EQ(Opponent(panel), (std::set<int>{2, 3, 5}));
  EXPECT_TRUE(Selectable(panel).empty());
  RunTo(t0 + 2.45);
  EXPECT_TRUE(Marked(panel).empty());
  RunTo(t0 + 2.55);
  EXPECT_TRUE(Opponent(panel).empty());
  EXPECT_EQ(Marked(panel), (std::set<int>{5}));
  // The count follows the coins laid: 78 - 5 = 73, and after the second move's coin on 2 it is 71.
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), "73");
  RunTo(t0 + 3.95);
  // The cup's start time moves on when new dice are thrown, so an old value shows that the second
  // move has not begun.
  EXPECT_LT(Cup(panel)->m_Start, t0 + 2.5);
  RunTo(t0 + 4.05);
  EXPECT_GT(Cup(panel)->m_Start, t0 + 3.9);  // the second move's dice
  RunTo(t0 + 5.05);
  EXPECT_EQ(Opponent(panel), (std::set<int>{1, 2}));  // 1 + 1 would be 2 again: two fields
  RunTo(t0 + 6.55);
  EXPECT_EQ(Marked(panel), (std::set<int>{2, 5}));
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), "71");
  EXPECT_TRUE(Node(std::string(kGame) + "ButtonSkip")->ActiveSelf());
  // The last coin is also followed by its full 1.5 s wait, and the skip button stays until that is
  // over.
  RunTo(t0 + 7.95);
  EXPECT_TRUE(Node(std::string(kGame) + "ButtonSkip")->ActiveSelf());
  RunTo(t0 + 8.05);
  // The player's turn: a clean board, the first roll offered, the opponent's last count kept.
  EXPECT_FALSE(Node(std::string(kGame) + "ButtonSkip")->ActiveSelf());
  EXPECT_TRUE(Marked(panel).empty());
  EXPECT_EQ(Selectable(panel), (std::set<int>{3, 4, 7}));
  EXPECT_EQ(MessageText(), "TavernRaradovedPanel.Message.TurnPlayer");
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), "71");
  EXPECT_TRUE(Cup(panel)->m_IsActive);
}

TEST_F(RaradovedTest, SkipFinishesTheStepUnderWayAndLaysTheRestAtOnce) {
  TavernRaradovedPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  // A clear among the later moves: laid at once too, with its count.
  const double t0 = StartGame(panel, {{2, 3, 5}, {1, 2, 3}, {1, 1, 123}, {6, 6, 12}, {3, 1, 1}}, {{2, 2, 0}});
  // Half a second in, the replay is inside the 1 s wait that follows the first dice.
  RunTo(t0 + 0.5);
  ASSERT_TRUE(driver.Tap(std::string(kGame) + "ButtonSkip"));
  EXPECT_FALSE(Node(std::string(kGame) + "ButtonSkip")->ActiveSelf());
  EXPECT_TRUE(panel->m_SkipEnemyMoves);
  // The started wait after the dice still leads to the highlight and its 1.5 s.
  RunTo(t0 + 1.05);
  EXPECT_EQ(Opponent(panel), (std::set<int>{2, 3, 5}));
  RunTo(t0 + 2.45);
  EXPECT_TRUE(Marked(panel).empty());
  EXPECT_NE(MessageText(), "TavernRaradovedPanel.Message.TurnPlayer");
  RunTo(t0 + 2.55);
  // Then everything else at once: 5, 3, the clear, 12, 1; the count of the last board.
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), std::to_string(78 - 5 - 12 - 1));
  EXPECT_EQ(MessageText(), "TavernRaradovedPanel.Message.TurnPlayer");
  EXPECT_TRUE(Marked(panel).empty());  // the board is reset for the player
  EXPECT_EQ(Selectable(panel), (std::set<int>{2, 4}));

  // A skip right after the start lets the first move finish, then lays the rest down.
  const double t1 = StartGame(panel, {{2, 3, 5}, {6, 6, 12}}, {{1, 2, 0}});
  panel->OnClickSkip();
  // The first coin is due at 2.5 s, and the remaining move goes down in the same moment: 78 - 5 -
  // 12 = 61.
  RunTo(t1 + 2.55);
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), "61");
  EXPECT_EQ(Selectable(panel), (std::set<int>{1, 2, 3}));
}

TEST_F(RaradovedTest, TheReplayKeepsPlayingItsOwnGameWhenAnAnswerReplacesTheRecord) {
  TavernRaradovedPanel* panel = Open();
  ASSERT_NE(panel, nullptr);
  const double t0 = StartGame(panel, {{2, 3, 5}, {4, 4, 8}}, {{1, 2, 0}});
  // Stops in the middle of the first move, with its fields highlighted and its coin not yet laid,
  // so the replay still has to read moves after the swap.
  RunTo(t0 + 1.05);
  // Another answer brings a new record; the old one must not be read through freed memory.
  Data::m_TavernRaradoved = std::make_shared<DataTavernRaradoved>();
  // Two moves of 4 s each have run by now. The new record is empty, so the count of 65 and the
  // offered roll can come only from the record the replay started with.
  RunTo(t0 + 8.05);
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), std::to_string(78 - 5 - 8));
  EXPECT_EQ(Selectable(panel), (std::set<int>{1, 2, 3}));
}

TEST_F(RaradovedTest, APlayersMoveSendsTheFieldAndLaysTheServersBoard) {
  TavernRaradovedPanel* panel = Open(GameAnswer(41, 0, 52, 70, {{1, 1, 2}}, {{3, 5, 8}, {2, 5, 0}}));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Selectable(panel), (std::set<int>{2, 5, 7}));
  // The tapped move comes back with its field filled in, followed by the next roll with field 0.
  server.SetJson("tavern_raradoved.php", GameAnswer(41, 0, 52, 63, {}, {{3, 5, 8}, {2, 5, 7}, {6, 5, 0}}));
  log.Clear();
  ASSERT_TRUE(TapObject(Field(panel, 7)->Object()));
  EXPECT_TRUE(log.Contains("TavernRaradovedElement.OnClick(7)"));
  // The offer is withdrawn at the tap, before the answer arrives, so no field is left selectable
  // while the request is under way.
  EXPECT_TRUE(Selectable(panel).empty());
  EXPECT_FALSE(Cup(panel)->m_DiceVisible);
  ASSERT_TRUE(Settle());
  auto form = FormOf(RequestsOf("tavern_raradoved.php").back());
  EXPECT_EQ(form["do"], "move");
  EXPECT_EQ(form["id"], "41");
  EXPECT_EQ(form["no"], "7");
  // The coins follow the move list in the answer: 8 from before and 7 from this move. The closing
  // entry has field 0 and lays no coin, but its dice 6 and 5 make the new offer.
  EXPECT_EQ(Marked(panel), (std::set<int>{7, 8}));
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Player/Points"), "63");
  EXPECT_EQ(Selectable(panel), (std::set<int>{5, 6, 11}));

  // A refused move leaves no field to tap.
  server.SetJson("tavern_raradoved.php", R"({"rc":0,"msg":"Response.Tavern.Raradoved"})");
  ASSERT_TRUE(TapObject(Field(panel, 11)->Object()));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(Selectable(panel).empty());
  EXPECT_EQ(Marked(panel), (std::set<int>{7, 8}));
}

// The last entry is the waiting roll, so a clear just before it is the move that has just been
// played and is shown fading. With another move in between, the clear is old news and the coins
// vanish without animation.
TEST_F(RaradovedTest, AClearAsTheSecondToLastMoveFadesAndDelaysTheNewRollAnOlderOneClearsAtOnce) {
  const struct {
    std::vector<Move> moves;
    bool fades;
  } cases[] = {{{{1, 1, 1}, {2, 1, 3}, {5, 5, 10}, {1, 1, 123}, {2, 4, 0}}, true},
               {{{1, 1, 1}, {2, 1, 3}, {1, 1, 123}, {5, 5, 10}, {2, 4, 0}}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fades);
    // Opened anew for each case, and the pointer is taken from the new instance so that nothing
    // carries over from the previous round.
    TavernRaradovedPanel* panel = Open(GameAnswer(9, 0, 40, 60, {}, {{1, 1, 0}}));
    ASSERT_NE(panel, nullptr);
    server.SetJson("tavern_raradoved.php", GameAnswer(9, 0, 40, 65, {}, c.moves));
    panel->OnClickElement(1);
    ASSERT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
    const double t0 = platform::clock::Time();
    EXPECT_EQ(Marked(panel), (std::set<int>{10}));  // cleared fields count as unmarked at once
    if (c.fades) {
      EXPECT_TRUE(Field(panel, 1)->m_Fade);
      EXPECT_TRUE(Field(panel, 1)->m_Coin->Object()->ActiveSelf());
      EXPECT_TRUE(Selectable(panel).empty());
      // Halfway through the fade the coin is half transparent and has grown to one and a half
      // times its size. The roll is still held back, and is offered by 1.1 s.
      RunTo(t0 + 0.5);
      EXPECT_NEAR(Field(panel, 3)->m_Coin->color.a, 0.5f, 0.05f);
      EXPECT_NEAR(Field(panel, 3)->m_Coin->Object()->localScale.x, 1.5f, 0.05f);
      EXPECT_TRUE(Selectable(panel).empty());
      RunTo(t0 + 1.1);
    } else {
      EXPECT_FALSE(Field(panel, 1)->m_Fade);
      EXPECT_FALSE(Field(panel, 1)->m_Coin->Object()->ActiveSelf());
    }
    EXPECT_EQ(Selectable(panel), (std::set<int>{2, 4, 6}));
    // Runs past the end of the fade to check that finishing it neither brings the coin back nor
    // disturbs the offer and highlight laid in the meantime.
    RunTo(platform::clock::Time() + 1);
    EXPECT_FALSE(Field(panel, 1)->m_Coin->Object()->ActiveSelf());
    EXPECT_EQ(Selectable(panel), (std::set<int>{2, 4, 6}));
    EXPECT_EQ(Field(panel, 2)->m_Background->color, Field(panel, 2)->backgroundHighlight);
  }
}

// Result 1 reads as lost, while 2 and 7 both read as won, so the won message does not depend on
// one exact value.
TEST_F(RaradovedTest, AResultShowsLostOrWonAndFadesBackToTheStartScreen) {
  const struct {
    int result;
    const char* message;
  } cases[] = {{1, "TavernRaradovedPanel.Message.Lost"}, {2, "TavernRaradovedPanel.Message.Won"},
               {7, "TavernRaradovedPanel.Message.Won"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    TavernRaradovedPanel* panel = Open(GameAnswer(5, 0, 30, 40, {}, {{3, 3, 0}}));
    ASSERT_NE(panel, nullptr);
    // The answer still carries a waiting roll of 1 and 2, yet a finished game must not offer it.
    server.SetJson("tavern_raradoved.php", GameAnswer(5, c.result, 30, 34, {}, {{3, 3, 6}, {1, 2, 0}}));
    panel->OnClickElement(6);
    ASSERT_TRUE(RunUntil([] { return !platform::FindObject("ServerRequest"); }));
    const double t0 = platform::clock::Time();
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_TRUE(Selectable(panel).empty());
    // The label shows the server's number: with one coin on 6 the board itself would count 72.
    EXPECT_EQ(driver.TextOf(std::string(kGame) + "Player/Points"), "34");
    // The game screen is at half strength after 1.25 s, as in an even fade of 2.5 s. The start
    // screen stays hidden meanwhile, so the two do not overlap at this point.
    RunTo(t0 + 1.25);
    EXPECT_NEAR(panel->m_CanvasGroupGame->alpha, 0.5f, 0.04f);
    EXPECT_EQ(panel->m_CanvasGroupStart->alpha, 0);
    RunTo(t0 + 2.6);
    EXPECT_EQ(panel->m_CanvasGroupGame->alpha, 0);
    EXPECT_EQ(panel->m_CanvasGroupStart->alpha, 1);
    EXPECT_TRUE(panel->m_CanvasGroupStart->interactable);
    EXPECT_TRUE(panel->m_CanvasGroupStart->blocksRaycasts);
    // The refusal is set before the tap, since the tap sends the start request.
    server.SetJson("tavern_raradoved.php", R"({"rc":0,"msg":"Response.Tavern.Price"})");
    EXPECT_TRUE(driver.Tap(std::string(kStart) + "Button"));  // the start screen takes taps again
    ASSERT_TRUE(Settle());
    EXPECT_EQ(panel->m_CanvasGroupStart->alpha, 1);  // a refused start stays there
    EXPECT_TRUE(Marked(panel).empty());
  }
}

TEST_F(RaradovedTest, OpeningOnARunningGameRestoresThePlayersBoardAndOpeningFailsClosed) {
  // Opening on a running game lays the player's coins without a replay, although the answer also
  // holds a move of the opponent. The waiting roll 2 and 4 offers 4 and 6, because 2 is already
  // covered.
  TavernRaradovedPanel* panel = Open(GameAnswer(12, 0, 44, 55, {{1, 1, 2}}, {{6, 6, 12}, {4, 5, 9}, {1, 1, 2}, {2, 4, 0}}));
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(MessageText(), "TavernRaradovedPanel.Message.TurnContinue");
  EXPECT_FALSE(Node(std::string(kGame) + "ButtonSkip")->ActiveSelf());
  EXPECT_EQ(panel->m_CanvasGroupStart->alpha, 0);
  EXPECT_EQ(panel->m_CanvasGroupGame->alpha, 1);
  EXPECT_TRUE(panel->m_CanvasGroupGame->interactable);
  // Taken from the answer too: the opponent's one listed move, on field 2, would leave 76.
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Opponent/Points"), "44");
  EXPECT_EQ(driver.TextOf(std::string(kGame) + "Player/Points"), "55");
  EXPECT_EQ(Marked(panel), (std::set<int>{2, 9, 12}));
  EXPECT_EQ(Selectable(panel), (std::set<int>{4, 6}));

  server.SetJson("tavern_raradoved.php", R"({"rc":0,"msg":"Response.Session.Invalid"})");
  // Shown directly and not through Open, because this answer is expected to take the panel away,
  // both the instance and its node.
  TavernRaradovedPanel::Show();
  driver.Step();
  ASSERT_TRUE(Settle());
  EXPECT_FALSE(TavernRaradovedPanel::Instance);
  EXPECT_EQ(Node("Canvas/TavernRaradovedPanel"), nullptr);
}

// The cup appears and drops from height 500 to 200 in the first 0.4 s, then fades out over the
// next 0.8 s, and the dice stay visible when it is gone.
TEST_F(RaradovedTest, TheCupComesDownThenFadesAndLeavesTheDice) {
  TavernRaradovedPanel* panel = Open(GameAnswer(12, 0, 44, 55, {}, {{2, 5, 0}}));
  ASSERT_NE(panel, nullptr);
  TavernRaradovedShaker* cup = Cup(panel);
  const double t0 = cup->m_Start;
  EXPECT_EQ(cup->m_Dice1->sprite, platform::LoadSprite("misc/raradoved/dice2"));
  EXPECT_EQ(cup->m_Dice2->sprite, platform::LoadSprite("misc/raradoved/dice5"));
  RunTo(t0 + 0.2);
  // Uses the time actually reached, since a frame may end slightly past the target. At exactly 0.2
  // s the cup would be at alpha 0.5 and height 350.
  const double t = platform::clock::Time() - t0;
  EXPECT_NEAR(cup->m_ImageShaker->color.a, t / 0.4, 0.01);
  EXPECT_NEAR(cup->Height(), 500 - 300 * t / 0.4, 1);
  EXPECT_FALSE(cup->m_DiceVisible);
  RunTo(t0 + 0.8);
  EXPECT_TRUE(cup->m_DiceVisible);
  EXPECT_NEAR(cup->Height(), 200, 0.01);
  // The fade out counts from 0.4 s, so at 0.8 s the alpha is 1 - 0.4 / 0.8 = 0.5. It reaches 0 at
  // 1.2 s, and by 1.3 s the cup is inactive.
  EXPECT_NEAR(cup->m_ImageShaker->color.a, 1 - (platform::clock::Time() - t0 - 0.4) / 0.8, 0.01);
  RunTo(t0 + 1.3);
  EXPECT_FALSE(cup->m_IsActive);
  EXPECT_EQ(cup->m_ImageShaker->color.a, 0);
  EXPECT_TRUE(cup->m_DiceVisible);
}

}  // namespace
