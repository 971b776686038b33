/*
 * Checks how a dungeon run ends and what the game server is told about it. The first tests call
 * the text, Base64 and check value functions directly with fixed inputs. The rest play in the
 * dungeon scene against a loopback server: they loot, kill or open a panel, press a button, then
 * read the recorded requests and compare their decoded log with a text rebuilt from the same
 * functions. A server answer has to be set before the press that sends the request, and the tests
 * wait for transfers to finish before they look at the outcome, because an exit stays pending
 * until it is answered or its retries run out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ads/ads_controller.h"
#include "build_config.h"
#include "dungeon/end_panels.h"
#include "dungeon/run_log.h"
#include "dungeon/run_seams.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "shell/sound.h"
#include "shell/yes_no_panel.h"
#include "tests/dungeon/combat_fixture.h"
#include "tests/dungeon/run_log_reading.h"
#include "tests/support/ads_server.h"
#include "tests/support/game_server.h"
#include "tests/support/server_logging.h"

namespace {

using test_support::Answer;
using test_support::FieldOf;
using test_support::Fields;

}  // namespace

TEST(RunLog, TheExitAndCancelTextsFollowTheOneWriterAndTravelAsStandardBase64) {
  // A run with a chest's gold, a kill's loot and more gold later: gold keeps its first place.
  const std::string exit = run_log::ExitText(true, 12345, {{1, 50}, {301, 2}}, 40, 1);
  // The spaces are part of the expected text: one after each comma, one inside each bag bracket
  // and one before heroLife. Numbers are written as quoted strings, so a general JSON writer would
  // not give the same bytes.
  EXPECT_EQ(exit,
            R"({"res":"1", "cks":"12345", "bag":[ {"base_id":"1", "amount":"50"}, {"base_id":"301", "amount":"2"} ],)"
            R"( "heroLife":"40", "potion":"1"})");
  EXPECT_EQ(run_log::Base64(exit),
            "eyJyZXMiOiIxIiwgImNrcyI6IjEyMzQ1IiwgImJhZyI6WyB7ImJhc2VfaWQiOiIxIiwgImFtb3VudCI6IjUwIn0sIHsiYmFzZV9pZCI6"
            "IjMwMSIsICJhbW91bnQiOiIyIn0gXSwgImhlcm9MaWZlIjoiNDAiLCAicG90aW9uIjoiMSJ9");
  // The dead hero leaving with nothing: two spaces between the brackets, every number quoted.
  EXPECT_EQ(run_log::ExitText(false, -7, {}, 0, 0), R"({"res":"0", "cks":"-7", "bag":[  ], "heroLife":"0", "potion":"0"})");
  // A cancel carries neither a result nor a bag, only the check value, the life and the potion.
  EXPECT_EQ(run_log::CancelText(99, 12, 1), R"({"cks":"99", "heroLife":"12", "potion":"1"})");

  // The cases run through the remainders of a length divided by three: one byte left over gives
  // two characters and "==", two give three characters and "=", none gives no padding. The bytes
  // fb ef ff split into the six-bit values 62, 62, 63, 63, hence "++//". The last case passes its
  // length because a plain literal would end at its leading zero byte, and its 0x80 would show a
  // byte wrongly widened as a negative number.
  const struct {
    std::string bytes, base64;
  } cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
      {"\xfb\xef\xff", "++//"},  // both characters past the letters and digits
      {std::string("\0\x80", 2), "AIA="},
  };
  for (const auto& c : cases) EXPECT_EQ(run_log::Base64(c.bytes), c.base64) << c.base64;
}

TEST(RunLog, TheCheckValueMixesUserDungeonAndHeroIn32Bits) {
  // The expected numbers below hold only for this factor and key, so a build with others skips the
  // test instead of failing it.
  if (build::kRunCheckFactor != 31u || build::kRunCheckKey != 0x5EED1A57u)
    GTEST_SKIP() << "this build carries other numbers for the check value";
  // Worked for 1234, 900, 44: 1234 * 31 + 900 = 39154, times 31 plus 44 = 1213818, and xor with
  // the key gives 1593810733. For 70000000 the sum is 67270000161, of which the low 32 bits are
  // kept; their top bit is set, so the result is negative. With three times -1 the sum is -993,
  // which shows that negative ids go through the same arithmetic.
  const struct {
    int64_t user, dungeon, hero;
    int32_t check;
  } cases[] = {
      {0, 0, 0, 1592597079},  // the key itself
      {1, 2, 3, 1592598101},  // ((1 * 31 + 2) * 31 + 3) ^ key
      {1234, 900, 44, 1593810733},
      {70000000, 5, 6, -143154058},  // wraps past 32 bits and reads as a negative number
      {-1, -1, -1, -1592596920},
  };
  for (const auto& c : cases) EXPECT_EQ(run_log::CheckValue(c.user, c.dungeon, c.hero), c.check) << c.user;
}

// The dungeon scene of the combat tests (level 900, hero 44 with 40 of 80 life and a potion,
// player 1234) against a loopback game server, with the ad controller present.
class RunEndTest : public CombatTest {
 protected:
  // The host must point at the loopback server before a test sends anything. The ad controller is
  // kept across scene loads because the tests enter the dungeon after this constructor has run.
  // Only the texts added here are translated; a test that expects another key on the screen relies
  // on it being shown as it is.
  RunEndTest() {
    Server::SetHost(server_.BaseUrl());
    Data::m_Id = 1234;
    ads_ = platform::GameObject::Create("AdsController")->AddComponent<AdsController>();
    platform::DontDestroyOnLoad(ads_->Object());
    Language::Add("YesNoPanel.DungeonCancel.Headline", "Give up?");
    Language::Add("YesNoPanel.DungeonCancel.Content", "The run ends.");
    Language::Add("DungeonDiePanel.Headline", "Fallen");
    ads_->OnSystemLog.AddListener([this](const std::string& line) { adsLog_.push_back(line); });
  }
  // Looks for the exact log line and the placement it names. The log is not emptied during a test,
  // so this stays true once a video has been asked for.
  bool VideoAsked() const {
    for (const std::string& line : adsLog_)
      if (line == "AdsController.ShowRewardedVideo(rvAdventureRevive)") return true;
    return false;
  }

  // Replaces the whole list with fresh tasks, each given as its kind and its target amount, so
  // progress made under an earlier list is gone. It can be called before the dungeon is entered or
  // in the middle of a run.
  static void Tasks(std::vector<std::pair<int32_t, int32_t>> tasks) {
    Data::m_Dungeon->m_TaskList.clear();
    for (const auto& [id, amount] : tasks) Data::m_Dungeon->m_TaskList.push_back(std::make_shared<DataDungeonTask>(id, amount));
  }
  static std::vector<int32_t> TaskValues() {
    std::vector<int32_t> out;
    for (const auto& task : Data::m_Dungeon->m_TaskList) out.push_back(task->m_Value);
    return out;
  }

  // Frames until `done`, letting transfers in flight finish in real time.
  bool Settle(const std::function<bool()>& done) {
    // The limit of 600 passes turns a condition that never comes true into a failed assertion
    // instead of a hang. With a transfer running, stepping frames alone could use up the passes
    // before the server has answered, so that branch waits for the transfer; otherwise one frame
    // passes.
    for (int i = 0; i < 600 && !done(); ++i) {
      if (platform::http::RunningTransfers() > 0)
        driver_.WaitFor([&] { return done() || platform::http::RunningTransfers() == 0; });
      else
        driver_.Step();
    }
    return done();
  }
  // Picks the requests to the adventure page out of everything the server received, in the
  // server's order, so other traffic does not disturb the counts.
  std::vector<Fields> Adventure() const {
    std::vector<Fields> out;
    for (const auto& request : server_.Requests())
      if (request.page == "adventure2.php") out.push_back(request.fields);
    return out;
  }
  // Waits for the count and also for idle transfers, so the answer has arrived as well as the
  // request. More requests than asked for satisfy it too; a test that needs an exact number checks
  // the size itself.
  bool SentAdventure(size_t count) {
    return Settle([&] { return Adventure().size() >= count && platform::http::RunningTransfers() == 0; });
  }

  // Gives null when nothing stands at the path, which lets a test assert that a button is absent.
  static platform::Button* ButtonOf(const std::string& path) {
    platform::GameObject* node = platform::FindObject(path);
    return node ? node->GetComponent<platform::Button>() : nullptr;
  }
  // The damage is far above the hero's 80 maximum life, so one call kills. On a hero already dead
  // it acts as a late blow.
  static void Kill() { Hero()->ReceiveDamage(nullptr, 1000); }

  test_support::GameServer server_;
  // The engine owns the controller through its game object; this pointer only refers to it.
  AdsController* ads_ = nullptr;
  std::vector<std::string> adsLog_;
};

// The steps show which items each kind of task counts: kind 3 takes item 1, kind 4 item 2, and
// kind 5 items 301 to 349, with 300 and 350 just outside. Kind 2 is not moved by loot at all.
TEST_F(RunEndTest, LootFillsTheBagInFirstLootOrderAndAdvancesOnlyItsTasksUpToTheirAmounts) {
  Tasks({{3, 40}, {4, 5}, {5, 3}, {5, 10}, {2, 1}});
  EnterDungeon();
  platform::Button* backpack = ButtonOf("Canvas/Backpack");
  // The bag is still empty, so there is nothing to open; the first loot enables the button.
  EXPECT_FALSE(backpack->interactable);

  const struct {
    int32_t baseId, amount;
    std::vector<int32_t> tasks;  // the task values after it
  } steps[] = {
      {1, 30, {30, 0, 0, 0, 0}},
      {300, 4, {30, 0, 0, 0, 0}},  // bagged, but no task counts items below 301
      {1, 20, {40, 0, 0, 0, 0}},   // 50 looted, the task stops at its 40
      {301, 2, {40, 0, 2, 2, 0}},  // both tasks of one kind advance together
      {349, 2, {40, 0, 3, 4, 0}},
      {350, 1, {40, 0, 3, 4, 0}},
      {2, 9, {40, 5, 3, 4, 0}},
  };
  for (const auto& step : steps) {
    Scene()->Looting(step.baseId, step.amount);
    EXPECT_EQ(TaskValues(), step.tasks) << step.baseId;
  }
  EXPECT_TRUE(backpack->interactable);
  // The bag keeps full amounts even where a task stops: gold is 30 + 20 = 50 here although its
  // task shows 40. The second gold joins the first entry instead of adding one at the end.
  EXPECT_EQ(Scene()->m_Loot, (std::vector<std::pair<int32_t, int32_t>>{{1, 50}, {300, 4}, {301, 2}, {349, 2}, {350, 1}, {2, 9}}));

  // A chest of a definition with task 3 counts once for itself and again for its gold.
  Tasks({{3, 100}});
  platform::GameObject* chest =
      platform::Instantiate("dungeon/prefab/Chest", platform::FindObject("Decoration"), {9, 0, 5}, platform::Quaternion{});
  auto* loot = chest->GetComponent<DecorationLoot>();
  loot->m_TaskId = 3;
  loot->SetLoot(1, 7);
  loot->OnClick();
  // One for the chest itself plus 7 for its gold makes 8, while the bag gains only the gold: 50 +
  // 7 = 57.
  EXPECT_EQ(TaskValues(), std::vector<int32_t>{8});
  EXPECT_EQ(Scene()->m_Loot.front(), (std::pair<int32_t, int32_t>{1, 57}));

  // The backpack shows the bag as it stands.
  driver_.Tap("Canvas/Backpack");
  platform::GameObject* list = platform::FindObject("Canvas/DungeonLootPanel/Panel/List");
  ASSERT_TRUE(list);
  std::vector<std::string> amounts;
  for (size_t k = 0; k < list->ChildCount(); ++k) amounts.push_back(list->Child(k)->Find<platform::Text>("Amount")->GetText());
  EXPECT_EQ(amounts, (std::vector<std::string>{"57", "4", "2", "2", "1", "9"}));
}

TEST_F(RunEndTest, ARunWithLootKillsAndAChestLeavesThroughTheExitPanelWithItsLog) {
  // The music has to exist before the dungeon is entered, so that entering can mute it and the
  // accepted exit can be seen to turn it on again.
  WriteResource("prefab/Music.json", R"({"name": "Music", "components": [{"type": "Music", "clips": ["music/Theme"]}]})");
  platform::Instantiate("prefab/Music");
  Tasks({{2, 1}, {3, 40}});
  EnterDungeon();
  ASSERT_TRUE(Music::Instance->m_AudioSource->Mute());

  // A chest of 30 gold, a rat carrying two of item 301, then a barrel of 20 gold.
  platform::GameObject* chest =
      platform::Instantiate("dungeon/prefab/Chest", platform::FindObject("Decoration"), {9, 0, 5}, platform::Quaternion{});
  chest->GetComponent<DecorationLoot>()->SetLoot(1, 30);
  chest->GetComponent<DecorationLoot>()->OnClick();
  EnemyController* rat = EnemyAhead(3);
  rat->SetLoot(301, 2);
  rat->ReceiveDamage(1000);
  platform::GameObject* barrel =
      platform::Instantiate("dungeon/prefab/Barrel", platform::FindObject("Decoration"), {5, 0, 5}, platform::Quaternion{});
  barrel->GetComponent<DecorationLoot>()->SetLoot(1, 20);
  barrel->GetComponent<DecorationLoot>()->OnClick();
  // The rat's death fills the first task; the gold, 30 + 20 = 50, is cut to the second task's 40.
  EXPECT_EQ(TaskValues(), (std::vector<int32_t>{1, 40}));

  platform::GameObject* exit =
      platform::Instantiate("dungeon/prefab/Exit", platform::FindObject("Decoration"), {7, 0, 7}, platform::Quaternion{});
  // The second also outlasts the half second after the start in which no exit panel opens.
  driver_.RunFor(1);  // the rat gone, nobody chasing
  platform::LogCapture panelLog;
  exit->GetComponent<DecorationExit>()->OnClick();
  driver_.Step();
  for (const auto& line : panelLog.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  ASSERT_TRUE(DungeonExitPanel::instance);
  EXPECT_TRUE(ButtonOf("Canvas/DungeonExitPanel/ButtonLeave")->interactable);

  server_.SetJson("adventure2.php", R"({"rc": 1})");
  driver_.Tap("Canvas/DungeonExitPanel/ButtonLeave");
  ASSERT_TRUE(SentAdventure(1));
  const Fields form = Adventure().at(0);
  EXPECT_EQ(FieldOf(form, "do"), "exit");
  EXPECT_EQ(FieldOf(form, "id"), "900");
  const std::string text = R"({"res":"1", "cks":")" + std::to_string(run_log::CheckValue(1234, 900, 44)) +
                           R"(", "bag":[ {"base_id":"1", "amount":"50"}, {"base_id":"301", "amount":"2"} ], "heroLife":"40", "potion":"1"})";
  // Comparing the decoded text makes a wrong field easy to read in a failure; the encoded
  // comparison after it also pins the alphabet and the padding.
  EXPECT_EQ(FromBase64(FieldOf(form, "log")), text);
  EXPECT_EQ(FieldOf(form, "log"), run_log::Base64(text));

  // Accepted: the music plays again and the main scene loads.
  ASSERT_TRUE(Settle([] { return platform::SceneName() == "Main"; }));
  EXPECT_FALSE(Music::Instance->m_AudioSource->Mute());
}

TEST_F(RunEndTest, LeavingTwiceBeforeTheAnswerSendsOneExit) {
  EnterDungeon();
  driver_.RunFor(0.5);
  dungeon_run::OpenExitPanel();
  driver_.Step();
  ASSERT_TRUE(DungeonExitPanel::instance);
  server_.SetJson("adventure2.php", R"({"rc": 1})");
  DungeonExitPanel::instance->OnClickLeave();
  // The handler is called directly, twice within one frame, so no answer can come in between and
  // the second call meets an exit still pending.
  DungeonExitPanel::instance->OnClickLeave();
  ASSERT_TRUE(Settle([] { return platform::SceneName() == "Main"; }));
  EXPECT_EQ(Adventure().size(), 1u);
}

TEST_F(RunEndTest, WhileAnExitIsOnItsWayCancelSendsNothing) {
  // An unfinished task is needed: once all are done the cancel button does nothing, and the
  // question below would not open.
  Tasks({{2, 1}});
  EnterDungeon();
  driver_.RunFor(0.5);
  // The question to give up is open when the exit goes; a yes afterwards sends nothing.
  driver_.Tap("Canvas/Cancel");
  ASSERT_TRUE(YesNoPanel::Instance);
  dungeon_run::OpenExitPanel();
  driver_.Step();
  ASSERT_TRUE(DungeonExitPanel::instance);
  server_.SetJson("adventure2.php", R"({"rc": 1})");
  DungeonExitPanel::instance->OnClickLeave();
  ASSERT_TRUE(YesNoPanel::Instance);
  YesNoPanel::Instance->OnClickYes.Invoke();
  // A cancel tapped now asks nothing either.
  if (YesNoPanel* question = YesNoPanel::Instance.Get()) question->ClosePanel();
  driver_.Step();
  Scene()->OnClickButtonDungeonCancel();
  EXPECT_FALSE(YesNoPanel::Instance);
  // This goes past the question straight to the sending step, which must hold back by itself while
  // the exit is pending.
  Scene()->DungeonCancel();
  ASSERT_TRUE(Settle([] { return platform::SceneName() == "Main"; }));
  ASSERT_EQ(Adventure().size(), 1u);
  EXPECT_EQ(FieldOf(Adventure()[0], "do"), "exit");
}

TEST_F(RunEndTest, TheExitPanelOpensHalfASecondAfterTheLastAndOffersLeavingOnlyWithoutAChase) {
  EnterDungeon();
  driver_.RunFor(0.5);  // none within half a second of the start either
  EXPECT_TRUE(DungeonExitPanel::IsReady());
  dungeon_run::OpenExitPanel();
  EXPECT_FALSE(DungeonExitPanel::IsReady());
  dungeon_run::OpenExitPanel();  // a second tap while one is open
  driver_.Step();
  size_t panels = 0;
  for (size_t i = 0; i < Scene()->Object()->ChildCount(); ++i)
    panels += Scene()->Object()->Child(i)->Name() == "DungeonExitPanel";
  EXPECT_EQ(panels, 1u);

  driver_.Tap("Canvas/DungeonExitPanel/ButtonContinue");
  driver_.Step();
  EXPECT_FALSE(DungeonExitPanel::instance);
  driver_.RunFor(0.4);
  dungeon_run::OpenExitPanel();
  EXPECT_FALSE(DungeonExitPanel::instance);
  // After the close, 0.4 seconds were too few; with these 0.15 it is 0.55, past the half second.
  driver_.RunFor(0.15);
  EnemyController* chaser = EnemyAhead(4);
  chaser->SetChasePlayer(true);
  dungeon_run::OpenExitPanel();
  ASSERT_TRUE(DungeonExitPanel::instance);
  driver_.Step();
  platform::Button* leave = ButtonOf("Canvas/DungeonExitPanel/ButtonLeave");
  EXPECT_FALSE(leave->interactable);
  chaser->SetChasePlayer(false);
  driver_.RunFrames(3);
  EXPECT_FALSE(leave->interactable);  // decided when it opened
  EXPECT_TRUE(Adventure().empty());
}

TEST_F(RunEndTest, CancelAsksFirstSendsItsLogAndStaysAfterARefusalButIsGoneOnceTheTasksAreDone) {
  Tasks({{2, 1}});
  EnterDungeon();
  // Life 33 and no potion differ from the 40 and 1 the run began with, so the log proves that it
  // reports the present state and not the snapshot.
  HeroStats().m_Life = 33;
  Hero()->m_Potion = 0;
  platform::LogCapture log;
  driver_.Tap("Canvas/Cancel");
  EXPECT_TRUE(log.Contains("ButtonCancel"));
  ASSERT_TRUE(YesNoPanel::Instance);
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/Headline/Text"), "Give up?");
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/Content"), "The run ends.");
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/ButtonYes/Text"), "YesNoPanel.DungeonCancel.Yes");
  EXPECT_EQ(driver_.TextOf("Canvas/YesNoPanel/Panel/ButtonNo/Text"), "All.Cancel");
  driver_.Tap("Canvas/YesNoPanel/Panel/ButtonNo");
  driver_.Step();
  EXPECT_TRUE(Adventure().empty());

  server_.SetJson("adventure2.php", R"({"rc": 0, "msg": "Error.Refused"})");
  driver_.Tap("Canvas/Cancel");
  driver_.Tap("Canvas/YesNoPanel/Panel/ButtonYes");
  ASSERT_TRUE(SentAdventure(1));
  EXPECT_TRUE(log.Contains("Dungeon Cancel"));
  Fields form = Adventure().at(0);
  EXPECT_EQ(FieldOf(form, "do"), "cancel");
  EXPECT_EQ(FieldOf(form, "id"), "900");
  EXPECT_EQ(FromBase64(FieldOf(form, "log")),
            R"({"cks":")" + std::to_string(run_log::CheckValue(1234, 900, 44)) + R"(", "heroLife":"33", "potion":"0"})");
  driver_.RunFrames(3);
  EXPECT_EQ(platform::SceneName(), "Dungeon");
  EXPECT_FALSE(Scene()->ExitPending());

  // Once every task is done the cancel button does nothing at all.
  EnemyAhead(3)->ReceiveDamage(1000);
  // A message left from the refusal could take the tap meant for the cancel button, and the check
  // for no question would then prove nothing.
  if (MessagePanel* message = MessagePanel::Instance.Get()) message->CloseButtonOnClick();
  driver_.Step();
  driver_.Tap("Canvas/Cancel");
  driver_.Step();
  EXPECT_FALSE(YesNoPanel::Instance);
  EXPECT_EQ(Adventure().size(), 1u);
}

TEST_F(RunEndTest, AWatchedVideoRevivesOnceAtAFifthOfMaximumLifeOnTheStartCell) {
  EnterDungeon();
  EnemyController* enemy = EnemyAhead(3);
  enemy->SetChasePlayer(true);
  // Moves the hero off the start cell, so that its return there after the revive can be seen.
  Hero()->SetMapPosition(5, 6);
  driver_.Step();
  ServerLogging logging;
  platform::LogCapture log;
  Kill();
  EXPECT_FALSE(enemy->m_Active);
  EXPECT_TRUE(enemy->IsChasing());  // stopped, its chase kept
  ASSERT_TRUE(DungeonDiePanel::Instance);
  driver_.Step();
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  EXPECT_EQ(driver_.TextOf("Canvas/DungeonDiePanel/Panel/Headline/Text"), "Fallen");
  ASSERT_TRUE(ButtonOf("Canvas/DungeonDiePanel/Panel/Buttons/ButtonRegen")->interactable);

  // An earlier screen's listener is dropped; a video cut short changes nothing.
  int others = 0;
  ads_->OnRewardedVideoCompleted.AddListener([&] { ++others; });
  DungeonDiePanel::Show();
  driver_.Step();
  driver_.Tap("Canvas/DungeonDiePanel/Panel/Buttons/ButtonRegen");
  EXPECT_TRUE(VideoAsked());  // on Android at once
  EXPECT_FALSE(LoadingPanel::Instance);
  EXPECT_EQ(HeroStats().m_Life, 0);
  ASSERT_TRUE(DungeonDiePanel::Instance);

  // Stands for the ad being watched to its end. Up to here the tap alone has left the life at 0
  // and the panel open.
  ads_->OnRewardedVideoCompleted.Invoke();
  EXPECT_EQ(others, 0);
  // A fifth of 80 is 16. The hero is alive again before the test waits for the server, so the
  // revive does not depend on an answer.
  EXPECT_EQ(HeroStats().m_Life, 16);
  EXPECT_EQ(driver_.TextOf("Canvas/Hero/Life/Value"), "16/80");
  EXPECT_EQ(Scene()->m_Revive, 1);
  EXPECT_NEAR(Hero()->Object()->Position().x, 7, 1e-4);  // cell (3, 3)
  EXPECT_NEAR(Hero()->Object()->Position().z, 5, 1e-4);
  EXPECT_TRUE(enemy->m_Active);
  EXPECT_FALSE(enemy->IsChasing());
  EXPECT_FALSE(DungeonDiePanel::Instance);
  EXPECT_EQ(Hero()->m_Potion, 1);
  ASSERT_TRUE(SentAdventure(1));
  EXPECT_EQ(FieldOf(Adventure().at(0), "do"), "revive");
  EXPECT_EQ(FieldOf(Adventure().at(0), "id"), "900");
  EXPECT_EQ(FieldOf(Adventure().at(0), "log"), "");

  // The second death offers leaving only.
  Kill();
  driver_.Step();
  ASSERT_TRUE(DungeonDiePanel::Instance);
  EXPECT_FALSE(platform::FindObject("Canvas/DungeonDiePanel/Panel/Buttons/ButtonRegen"));
  EXPECT_TRUE(ButtonOf("Canvas/DungeonDiePanel/Panel/Buttons/ButtonLeave")->interactable);
}

// For 33 the fifth is 6.6 and rounds to 7; for 2 it is 0.4, which would round to 0 and is raised
// to 1. The repeated calls also show that PlayerRevive itself does not enforce the single revive;
// after a second death it is the panel that lacks the button.
TEST_F(RunEndTest, ReviveLifeIsAFifthOfTheMaximumRoundedButNeverZero) {
  EnterDungeon();
  const struct {
    int32_t max, life;
  } cases[] = {{33, 7}, {25, 5}, {5, 1}, {80, 16}, {2, 1}, {1, 1}};
  for (const auto& c : cases) {
    HeroStats().m_LifeMax = c.max;
    HeroStats().m_Life = 0;
    Scene()->PlayerRevive();
    EXPECT_EQ(HeroStats().m_Life, c.life) << c.max;
  }
}

TEST_F(RunEndTest, OutsideAndroidALandscapeRunTurnsUprightForTheVideoAndBackAfterTheRevive) {
  platform::device::SetPlatformId(platform::device::PlatformId::IPhone);
  EnterDungeon();
  ServerLogging logging;
  platform::LogCapture log;
  Kill();
  driver_.Step();
  driver_.Tap("Canvas/DungeonDiePanel/Panel/Buttons/ButtonRegen");
  EXPECT_TRUE(LoadingPanel::IsVisible());
  EXPECT_EQ(platform::device::GetOrientation(), platform::device::Orientation::Portrait);
  // A poison tick on the dead hero meanwhile keeps the panel and its wait.
  const platform::Ref<DungeonDiePanel> panel = DungeonDiePanel::Instance;
  driver_.RunFor(2);
  Hero()->ReceiveDamage(nullptr, 1);
  EXPECT_EQ(DungeonDiePanel::Instance, panel);
  // The wait is five seconds: 2 + 2.9 = 4.9 is too early and 0.2 more is enough. Had the poison
  // tick started it afresh, the video would come only about seven seconds after the tap.
  driver_.RunFor(2.9);
  EXPECT_FALSE(VideoAsked());
  driver_.RunFor(0.2);
  EXPECT_FALSE(LoadingPanel::IsVisible());
  EXPECT_TRUE(VideoAsked());
  EXPECT_EQ(platform::device::GetOrientation(), platform::device::Orientation::Portrait);
  // The screen stays upright while the video runs; only its completion, through the revive, turns
  // it back.
  ads_->OnRewardedVideoCompleted.Invoke();
  EXPECT_EQ(platform::device::GetOrientation(), platform::device::Orientation::LandscapeLeft);
}

TEST_F(RunEndTest, TheDeathPanelLocksWhileItsExitIsOnItsWayAndUnlocksAfterARefusalOrALoss) {
  EnterDungeon();
  Kill();
  driver_.Step();
  const std::string regen = "Canvas/DungeonDiePanel/Panel/Buttons/ButtonRegen";
  const std::string leave = "Canvas/DungeonDiePanel/Panel/Buttons/ButtonLeave";

  // Refused: the message shows and the player may leave (or revive) again.
  server_.SetJson("adventure2.php", R"({"rc": 0, "msg": "Error.Refused"})");
  driver_.Tap(leave);
  EXPECT_TRUE(DungeonDiePanel::Instance);
  EXPECT_FALSE(ButtonOf(leave)->interactable);
  EXPECT_FALSE(ButtonOf(regen)->interactable);
  // A late blow on the dead hero leaves the panel locked.
  Kill();
  driver_.Step();
  EXPECT_FALSE(ButtonOf(leave)->interactable);
  ASSERT_TRUE(SentAdventure(1));
  EXPECT_EQ(FromBase64(FieldOf(Adventure().at(0), "log")),
            R"({"res":"0", "cks":")" + std::to_string(run_log::CheckValue(1234, 900, 44)) +
                R"(", "bag":[  ], "heroLife":"0", "potion":"1"})");
  // The buttons are checked a frame after the answer, once the panel has had a chance to follow
  // the end of the pending exit.
  driver_.Step();
  EXPECT_EQ(platform::SceneName(), "Dungeon");
  EXPECT_TRUE(ButtonOf(leave)->interactable);
  EXPECT_TRUE(ButtonOf(regen)->interactable);

  ASSERT_TRUE(MessagePanel::IsOpen());
  MessagePanel::Instance->CloseButtonOnClick();
  driver_.Step();

  // Lost: the retries run out without an answer, and the buttons come back all the same.
  Server::SetHost(server_.RefusedBaseUrl());
  driver_.Tap(leave);
  EXPECT_FALSE(ButtonOf(leave)->interactable);
  ASSERT_TRUE(Settle([&] { return !Scene()->ExitPending(); }));
  driver_.Step();
  EXPECT_EQ(platform::SceneName(), "Dungeon");
  EXPECT_TRUE(ButtonOf(leave)->interactable);

  // Accepted: off to the main scene.
  Server::SetHost(server_.BaseUrl());
  server_.SetJson("adventure2.php", R"({"rc": 1})");
  driver_.Tap(leave);
  ASSERT_TRUE(Settle([] { return platform::SceneName() == "Main"; }));
}
