#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "duel/duel.h"
#include "duel/duel_controller.h"
#include "duel/duel_hero_control.h"
#include "duel/duel_start_panel.h"
#include "net/chat_server.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "shell/message_panel.h"
#include "tests/duel/duel_fixture.h"
#include "tests/support/server_logging.h"
#include "tools/sandbox/chat_socket.h"
#include "tools/sandbox/duel_opponent.h"
#include "tools/sandbox/world.h"

namespace {

using sandbox::DuelClock;
using sandbox::DuelOpponent;
using namespace std::chrono_literals;

// A hero record as the sandbox's hero pages answer it.
std::string Record(int64_t id, int32_t baseId, int32_t life, int32_t lifeMax, const std::string& extra = "") {
  return R"({"id":)" + std::to_string(id) + R"(,"base_id":)" + std::to_string(baseId) + R"(,"name":"Hero )" +
         std::to_string(id) + R"(","level":20,"life":)" + std::to_string(life) + R"(,"life_max":)" +
         std::to_string(lifeMax) + extra + "}";
}

// The duel against the sandbox's own socket on real TCP, its waits shrunk twenty times, for the
// fixture's player (7, "Me") with the heroes 11 (a warrior), 12 and 13 (rangers) at the life the
// sample world gives them at level 20.
class DuelSandboxTest : public DuelPeerTest {
 protected:
  DuelSandboxTest() {
    Data::m_SessionId = "duel-sid";
    Data::m_Hero[13]->m_BaseId = 2;  // the sample world has warriors (1) and rangers (2)
    for (const auto& [id, hero] : Data::m_Hero) {
      const sandbox::DuelRules::Class* c = rules_.FindClass(hero->m_BaseId);
      hero->m_Life = hero->m_LifeMax = c ? c->LifeAt(hero->m_Level) : 0;
    }
  }

  // The sandbox's view of the player's heroes: the client's, with `extra` fields; at `life` when given.
  void StartSandbox(const std::string& extra = "", int32_t life = 0) {
    std::string heroes;
    for (int64_t id : {11, 12, 13}) {
      const DataHero& h = *Data::m_Hero[id];
      heroes += (heroes.empty() ? "[" : ",") + Record(id, h.m_BaseId, life ? life : h.m_Life, h.m_LifeMax, extra);
    }
    heroes += "]";
    const int port = sandbox::StartChatSocket(
        0,
        [heroes](const std::string& sid) -> std::optional<sandbox::ChatPlayer> {
          if (sid != "duel-sid") return std::nullopt;
          return sandbox::ChatPlayer{7, "Me", 0, heroes};
        },
        60, 0.05,
        // The socket outlives the test: what it records goes to a place of its own.
        [ended = ended_](const sandbox::DuelOutcome& outcome) {
          std::lock_guard lock(ended->mutex);
          ended->outcomes.push_back(outcome);
        });
    ASSERT_GT(port, 0);
    ChatServer::SetEndpoint("127.0.0.1", port);
    Enter(MySceneManager::SCENE_MAIN);
    ChatServer::SetActive(true);
  }

  // Searches with the three heroes and waits for the search panel, then the fight scene with both
  // sides.
  bool Search() {
    Duel::RequestDuelSearch(11, 12, 13);
    return RunUntil([] { return DuelSearchPanel::Instance.Get() || Scene(); }) &&
           RunUntil([] { return Scene() && Scene()->m_EnemyControl.size() == 3; });
  }
  std::string Headline() { return driver_.TextOf("Canvas/MessagePanel/Panel/Headline/Text"); }

  // The duels the socket told of as they ended.
  struct Ended {
    std::mutex mutex;
    std::vector<sandbox::DuelOutcome> outcomes;
  };
  std::vector<sandbox::DuelOutcome> Outcomes() {
    std::lock_guard lock(ended_->mutex);
    return ended_->outcomes;
  }
  std::shared_ptr<Ended> ended_ = std::make_shared<Ended>();

  const sandbox::DuelRules rules_ = sandbox::DuelRules::FromDefinitions(sandbox::BaseDefinitions());
  ServerLogging logging_;
  platform::LogCapture log_;
};

TEST_F(DuelSandboxTest, AWholeDuelAgainstTheSandboxOpponentEndsInTheMainScene) {
  StartSandbox();
  ASSERT_TRUE(Search());
  EXPECT_EQ(platform::SceneName(), "Duel");

  // The opponent's heroes are of the world's classes, at the levels of the heroes they face.
  ASSERT_FALSE(rules_.classes.empty());
  std::vector<int64_t> enemies;
  for (const auto& tile : Scene()->m_EnemyControl) {
    const DuelHero& hero = *tile.Get()->m_Hero;
    const sandbox::DuelRules::Class* c = rules_.FindClass(hero.m_BaseId);
    ASSERT_TRUE(c) << hero.m_BaseId;
    EXPECT_EQ(hero.m_Level, 20);
    EXPECT_EQ(hero.m_LifeMax, c->LifeAt(20));
    EXPECT_EQ(hero.m_Life, hero.m_LifeMax);
    enemies.push_back(hero.m_Id);
  }
  EXPECT_FALSE(Duel::m_User2->m_Name.empty());

  // While the countdown runs the player sends his ranger at the last of them; the sandbox
  // confirms it.
  ASSERT_TRUE(TapHero(12));
  ASSERT_TRUE(TapHero(enemies[2]));
  const std::string chosen = R"("msg":"46","source_id":"12","target_id":")" + std::to_string(enemies[2]) + R"(")";
  ASSERT_TRUE(RunUntil([&] { return log_.Contains(chosen); }));

  // The fight runs to its end; the end writes the heroes' life and shows the result.
  ASSERT_TRUE(RunUntil([] { return MessagePanel::IsOpen(); }, 30s));
  EXPECT_TRUE(log_.Contains(R"("msg":"44")")) << "attacks were shown";
  driver_.Step();
  const bool won = Headline() == "DuelController.MessageBox.Winner.Headline";
  if (!won) {
    EXPECT_EQ(Headline(), "DuelController.MessageBox.Looser.Headline");
  }
  int32_t alive = 0;
  for (int64_t id : {11, 12, 13}) alive += Data::m_Hero[id]->m_Life > 0;
  if (won) {
    EXPECT_GT(alive, 0);
  }
  // The server is told the same end, to keep in the player's history and his heroes' life.
  const std::vector<sandbox::DuelOutcome> outcomes = Outcomes();
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].player, 7);
  EXPECT_EQ(outcomes[0].won, won);
  for (const auto& [id, life] : outcomes[0].heroes) EXPECT_EQ(life, Data::m_Hero[id]->m_Life) << id;

  ASSERT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  EXPECT_EQ(platform::SceneName(), "Main");
  EXPECT_FALSE(Scene());
}

TEST_F(DuelSandboxTest, TheStrongerSideWins) {
  struct Case {
    const char* name;
    std::string extra;
    int32_t life;
    const char* headline;
  };
  const Case cases[] = {
      {"heroes that strike hard", R"(,"damage":900)", 0, "DuelController.MessageBox.Winner.Headline"},
      {"heroes at their last breath", "", 1, "DuelController.MessageBox.Looser.Headline"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (&c != cases) ChatServer::Reset();
    StartSandbox(c.extra, c.life);
    ASSERT_TRUE(Search());
    ASSERT_TRUE(RunUntil([] { return MessagePanel::IsOpen(); }, 30s));
    driver_.Step();
    EXPECT_EQ(Headline(), c.headline);
    if (c.life == 1) {
      for (int64_t id : {11, 12, 13}) EXPECT_EQ(Data::m_Hero[id]->m_Life, 0);
    }
    ASSERT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
    EXPECT_EQ(platform::SceneName(), "Main");
  }
}

TEST_F(DuelSandboxTest, ALostConnectionBringsThePlayerBackIntoHisDuel) {
  StartSandbox();
  ASSERT_TRUE(Search());
  const int64_t duel = Duel::m_Id;
  ChatServer::Reconnect();
  ASSERT_TRUE(RunUntil([&] { return log_.Contains("Duel.ResponseDuelReconnect("); }));
  EXPECT_EQ(Duel::m_Id, duel);
  EXPECT_EQ(platform::SceneName(), "Duel");
  EXPECT_EQ(Scene()->m_EnemyControl.size(), 3u);
  ASSERT_TRUE(RunUntil([] { return MessagePanel::IsOpen(); }, 30s));
}

// ---- the opponent's rules on a clock of its own ----

// Warriors (1) and rangers (2) that barely scratch, a skill that strikes one enemy and keeps him
// from his skills, and one that heals a friend and shields him.
constexpr const char* kRules = R"({
  "aBaseHero":[{"id":1,"life":100,"damage":1,"armor":0},{"id":2,"life":80,"damage":1,"armor":0}],
  "aBaseSkill":[
    {"id":101,"slot":1,"target_type":6,"cooldown":10,"duration":4,"value":30,"value_gain":0},
    {"id":102,"slot":2,"target_type":5,"cooldown":8,"duration":3,"value":25,"value_gain":0}]})";

class DuelOpponentTest : public ::testing::Test {
 protected:
  DuelOpponentTest() : duels_(sandbox::DuelRules::FromDefinitions(kRules)) {}

  static sandbox::DuelEntrant Player() {
    return {7, "Me",
            "[" + Record(11, 1, 100, 100, R"(,"damage":1,"skill_id1":101,"skill_level1":1,"skill_id2":102)") + "," +
                Record(12, 2, 80, 80, R"(,"damage":1)") + "," + Record(13, 2, 10, 80, R"(,"damage":1)") + "," +
                Record(14, 1, 0, 100) + "," + Record(15, 9, 50, 50) + "]"};
  }
  void Send(std::string_view json, DuelClock::time_point at) {
    platform::JsonDocument doc;
    ASSERT_TRUE(doc.Parse(json)) << json;
    const int64_t code = sandbox::MessageNumber(doc.Root()["msg"]);
    if (code == 31) duels_.Search(Player(), doc.Root(), at);
    if (code == 33) duels_.Target(7, doc.Root(), at);
    if (code == 34) duels_.Skill(7, doc.Root(), at);
  }
  // What player 7's clients got since the last call, as JSON text.
  std::string Take() {
    std::string text;
    for (auto& [player, entries] : duels_.TakeOutgoing()) {
      EXPECT_EQ(player, 7);
      text += platform::WriteJson(entries);
    }
    return text;
  }
  std::string AdvanceTo(DuelClock::duration after) {
    duels_.Advance(t0_ + after);
    return Take();
  }

  const DuelClock::time_point t0_ = DuelClock::time_point{} + 1h;
  DuelOpponent duels_;
};

TEST_F(DuelOpponentTest, SearchesItCannotTakeAreCancelled) {
  const struct {
    const char* why;
    const char* message;
  } cases[] = {
      {"another player's id", R"({"msg":"31","id":"8","h1":"11","h2":"12","h3":"13"})"},
      {"a hero twice", R"({"msg":"31","id":"7","h1":"11","h2":"11","h3":"13"})"},
      {"a hero of someone else", R"({"msg":"31","id":"7","h1":"11","h2":"12","h3":"99"})"},
      {"a hero without life", R"({"msg":"31","id":"7","h1":"11","h2":"12","h3":"14"})"},
      {"a hero of no class the world knows", R"({"msg":"31","id":"7","h1":"11","h2":"12","h3":"15"})"},
      {"no heroes at all", R"({"msg":"31","id":"7"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Send(c.message, t0_);
    EXPECT_EQ(Take(), R"([{"msg":43}])");
    EXPECT_FALSE(duels_.NextDue());
  }
}

TEST_F(DuelOpponentTest, AFightWithSkillsEffectsAndTheOpponentsRule) {
  Send(R"({"msg":"31","id":"7","h1":"11","h2":"12","h3":"13"})", t0_);
  EXPECT_EQ(Take(), R"([{"msg":41}])");
  EXPECT_EQ(AdvanceTo(2900ms), "") << "the opponent comes after a short wait";
  const std::string start = AdvanceTo(3s);
  EXPECT_NE(start.find(R"({"msg":42,"id":5001,"wait":5,"user1":{"id":7)"), std::string::npos) << start;
  // Duel 5001 brings a ranger (16), a warrior (17) and a ranger (18), numbered after the
  // player's heroes, at the levels they face.
  EXPECT_NE(start.find(R"("hero1":{"id":16,"name":)"), std::string::npos) << start;
  EXPECT_NE(start.find(R"("level":20,"base_id":1,"icon_id":1,"life":100,"life_max":100)"), std::string::npos) << start;
  const auto begin = 8s;

  // At the start each own hero is given a target: the warrior may only go for the warrior.
  const std::string targets = AdvanceTo(begin);
  EXPECT_NE(targets.find(R"({"msg":46,"source_id":11,"target_id":17})"), std::string::npos) << targets;
  EXPECT_NE(targets.find(R"({"msg":46,"source_id":12,"target_id":16})"), std::string::npos) << targets;
  Send(R"({"msg":"33","source_id":"11","target_id":"18"})", t0_ + begin);
  EXPECT_EQ(Take(), "") << "a ranger shielded by a living warrior";
  Send(R"({"msg":"33","source_id":"12","target_id":"18"})", t0_ + begin);
  EXPECT_EQ(Take(), R"([{"msg":46,"source_id":12,"target_id":18}])");

  // A strike that keeps the warrior from his skills for 4 s, then a heal that shields a friend.
  Send(R"({"msg":"34","source_id":"11","skill":"1","target_id":"17"})", t0_ + begin + 500ms);
  EXPECT_EQ(Take(), R"([{"msg":47,"hero_id":11,"skill":1,"timer":10000},{"msg":48,"hero_id":17,"skill_id":101},)"
                    R"({"msg":45,"def_id":17,"dmg":30,"life":70},{"msg":49,"hero_id":17,"type":7,"id":1,"duration":4000}])");
  Send(R"({"msg":"34","source_id":"11","skill":"1","target_id":"17"})", t0_ + begin + 600ms);
  EXPECT_EQ(Take(), "") << "not ready again";
  Send(R"({"msg":"34","source_id":"11","skill":"2","target_id":"18"})", t0_ + begin + 700ms);
  EXPECT_EQ(Take(), "") << "a friendly skill on an enemy";
  Send(R"({"msg":"34","source_id":"11","skill":"2","target_id":"13"})", t0_ + begin + 700ms);
  EXPECT_EQ(Take(), R"([{"msg":47,"hero_id":11,"skill":2,"timer":8000},{"msg":48,"hero_id":13,"skill_id":102},)"
                    R"({"msg":61,"def_id":13,"heal":25,"life":35},{"msg":49,"hero_id":13,"type":1,"id":2,"duration":3000}])");

  // Attacks, the effects' ends and the opponent's strike at the player's weakest hero (13).
  const std::string fight = AdvanceTo(begin + 5500ms);
  EXPECT_NE(fight.find(R"({"msg":44,"att_id":11,"def_id":17})"), std::string::npos) << fight;
  EXPECT_NE(fight.find(R"({"msg":50,"id":2})"), std::string::npos) << fight;
  EXPECT_NE(fight.find(R"({"msg":50,"id":1})"), std::string::npos) << fight;
  EXPECT_NE(fight.find(R"({"msg":48,"hero_id":13,"skill_id":101})"), std::string::npos) << fight;
  EXPECT_EQ(fight.find(R"("msg":47)"), std::string::npos) << "the opponent's cooldowns are his own";

  // A new login in the middle brings the duel back.
  AdvanceTo(begin + 6s);
  duels_.LoggedIn(7, t0_ + begin + 6s);
  EXPECT_EQ(Take().rfind(R"([{"msg":52,"id":5001,"user1":{"id":7)", 0), 0u);

  // The fight ends at the latest after three minutes, with the player's heroes' life.
  std::string end;
  for (auto at = begin + 6s; end.find(R"("msg":51)") == std::string::npos && at < begin + 200s; at += 1s)
    end = AdvanceTo(at);
  EXPECT_NE(end.find(R"("hero1":{"id":11,"life":)"), std::string::npos) << end;
  EXPECT_FALSE(duels_.NextDue()) << "nothing left to run";
  duels_.LoggedIn(7, t0_ + begin + 201s);
  EXPECT_EQ(Take(), "") << "an ended duel is not restored";
}

// The sample world's own opponent against a player who only lets his heroes fight, at full life:
// the first blows fall on the opponent, the fight lasts rounds enough to answer, and it can be won.
TEST(DuelSampleOpponentTest, AFullStrengthPlayerHasTimeToActAndCanWin) {
  const sandbox::DuelRules rules = sandbox::DuelRules::FromDefinitions(sandbox::BaseDefinitions());
  const int32_t classes[] = {1, 2, 2};
  std::string heroes;
  for (int i = 0; i < 3; ++i) {
    const sandbox::DuelRules::Class* c = rules.FindClass(classes[i]);
    ASSERT_TRUE(c);
    heroes += (i ? "," : "[") + Record(11 + i, classes[i], c->LifeAt(20), c->LifeAt(20));
  }
  const sandbox::DuelEntrant player{7, "Me", heroes + "]"};
  const auto t0 = DuelClock::time_point{} + 1h;
  platform::JsonDocument search;
  ASSERT_TRUE(search.Parse(R"({"msg":"31","id":"7","h1":"11","h2":"12","h3":"13"})"));
  // Every duel number the opponent gives brings other classes: a few of them in turn.
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    DuelOpponent duels(rules);
    for (int skip = 0; skip < round; ++skip) {  // earlier duels, fought to their end, move its choice on
      duels.Search(player, search.Root(), t0 + skip * 250s);
      duels.Advance(t0 + skip * 250s + 5s);
      duels.Advance(t0 + skip * 250s + 240s);
      duels.TakeOutgoing();
    }
    const auto start = t0 + 1000s;
    duels.Search(player, search.Root(), start);
    std::string all;
    std::optional<DuelClock::duration> firstHurt, end;
    for (auto at = 0ms; !end && at < 200s; at += 100ms) {
      duels.Advance(start + at);
      for (auto& [who, entries] : duels.TakeOutgoing()) {
        const std::string text = platform::WriteJson(entries);
        all += text;
        for (const char* own : {R"("def_id":11,"dmg")", R"("def_id":12,"dmg")", R"("def_id":13,"dmg")"})
          if (!firstHurt && text.find(own) != std::string::npos) firstHurt = at;
        if (text.find(R"("msg":51)") != std::string::npos) end = at;
      }
    }
    ASSERT_TRUE(end) << all;
    const auto begin = 8s;  // the search wait and the countdown
    ASSERT_TRUE(firstHurt);
    EXPECT_GE(*firstHurt - begin, 5s) << "the player's heroes were hurt before they could act";
    // The player's skills are ready from the start; two rounds of blows leave time to use them.
    EXPECT_GE(*end - begin, std::chrono::duration<double>(2 * DuelOpponent::kAttackCycle)) << "over before the player could answer";
    EXPECT_NE(all.find(R"("msg":51,"result":1)"), std::string::npos) << "a full-strength player lost";
  }
}

}  // namespace
