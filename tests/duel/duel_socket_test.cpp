/*
 * Plays one duel from search to result over a real loopback socket. The client's requests are
 * awaited as text that the server received, and the server's frames are written by hand and
 * awaited through their effect on the client. The steps form one chain, since the search flag, the
 * fight scene and the heroes' life carry over from step to step, so most of them use ASSERT and
 * stop the test when they fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "duel/duel.h"
#include "duel/duel_controller.h"
#include "duel/duel_hero_control.h"
#include "net/chat_server.h"
#include "platform/engine/scene.h"
#include "shell/message_panel.h"
#include "tests/duel/duel_fixture.h"
#include "tests/support/socket_server.h"

namespace {

// A whole duel against the loopback socket server: the test plays the server's side.
class DuelSocketTest : public DuelPeerTest {
 protected:
  // The server member is already built when this body runs, so its port is known. The session id
  // is set here because the first message the test waits for carries it.
  DuelSocketTest() {
    Data::m_SessionId = "duel-sid";
    ChatServer::SetEndpoint("127.0.0.1", server_.Port());
  }

  // Runs frames until the fragment turns up. It matches a part of the text, so a caller may leave
  // out the tail of a message, as the check for message 10 does after the sid.
  bool Received(const std::string& fragment) {
    return RunUntil([&] { return server_.Received().find(fragment) != std::string::npos; });
  }
  // One server frame holding the entries.
  bool Send(const std::string& entries, const std::function<bool()>& done) {
    // A successful write only hands over the bytes; the client reacts in a later frame, so the
    // caller names the effect to wait for. A failed write returns false without waiting.
    return server_.Write(R"({"r":[)" + entries + "]}") && RunUntil(done);
  }

  test_support::SocketServer server_;
};

}  // namespace

TEST_F(DuelSocketTest, AWholeDuelFromSearchToTheMainScene) {
  Enter(MySceneManager::SCENE_MAIN);
  ChatServer::SetActive(true);
  ASSERT_TRUE(Received(R"({"msg":"10", "sid":"duel-sid")"));

  // Search.
  Duel::RequestDuelSearch(11, 12, 13);
  ASSERT_TRUE(Received(R"({"msg":"31", "id":"7", "h1":"11", "h2":"12", "h3":"13"})"));
  ASSERT_TRUE(Send(R"({"msg":"41"})", [] { return Duel::m_Search; }));

  // Start: the fight scene opens with both sides.
  ASSERT_TRUE(Send(StartJson(1, 2, 2, R"("wait":"3",)"), [] { return Scene() && Scene()->m_EnemyControl.size() == 3; }));
  EXPECT_EQ(platform::SceneName(), "Duel");
  EXPECT_FALSE(Duel::m_Search);
  ASSERT_TRUE(RunUntil([&] { return !Scene()->m_ConnectionLost->ActiveSelf(); })) << "the socket stays up";

  // The player sends his melee hero at the opponent's melee hero.
  ASSERT_TRUE(TapHero(11));
  // The first tap picks the own hero and the second names the target, which gives source 11 and
  // target 21 in the request.
  ASSERT_TRUE(TapHero(21));
  ASSERT_TRUE(Received(R"({"msg":"33", "source_id":"11", "target_id":"21"})"));

  // One attack each way.
  ASSERT_TRUE(Send(R"({"msg":"46","source_id":"11","target_id":"21"},{"msg":"44","att_id":"11","def_id":"21"},)"
                   R"({"msg":"45","def_id":"21","dmg":"40","life":"60"})",
                   [] { return Tile(21)->m_Hero->m_Life == 60; }));
  // Damage and remaining life are separate fields: life 75 goes into m_Life, while dmg 25 becomes
  // the "-25" over the hero.
  ASSERT_TRUE(Send(R"({"msg":"44","att_id":"22","def_id":"12"},{"msg":"45","def_id":"12","dmg":"25","life":"75"})",
                   [] { return Tile(12)->m_Hero->m_Life == 75; }));
  EXPECT_EQ(Tile(12)->m_HeroElement->Find<platform::Text>("Value")->GetText(), "-25");
  EXPECT_EQ(Tile(21)->m_HeroElement->Find<platform::Text>("Value")->GetText(), "-40");

  // The end writes the heroes' life and shows the result.
  const auto before = Data::m_Hero[13]->m_LifeTimestamp;
  // hero3 comes without a life field, so hero 13 has to keep both his life of 80 and his old
  // timestamp.
  ASSERT_TRUE(Send(R"({"msg":"51","result":"1","id":"500","hero1":{"id":"11","life":"100"},)"
                   R"("hero2":{"id":"12","life":"75"},"hero3":{"id":"13"}})",
                   [] { return MessagePanel::IsOpen(); }));
  EXPECT_EQ(Data::m_Hero[11]->m_Life, 100);
  EXPECT_EQ(Data::m_Hero[12]->m_Life, 75);
  EXPECT_GT(Data::m_Hero[12]->m_LifeTimestamp, before) << "its life regenerates from the end on";
  EXPECT_EQ(Data::m_Hero[13]->m_Life, 80);
  EXPECT_EQ(Data::m_Hero[13]->m_LifeTimestamp, before);
  driver_.Step();
  EXPECT_EQ(driver_.TextOf("Canvas/MessagePanel/Panel/Headline/Text"), "DuelController.MessageBox.Winner.Headline");

  // This tap on the result leaves the fight scene; the count of one connection then shows that the
  // scene change did not reconnect.
  ASSERT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  EXPECT_EQ(platform::SceneName(), "Main");
  EXPECT_FALSE(Scene());
  EXPECT_TRUE(ChatServer::IsConnected()) << "one connection throughout";
  EXPECT_EQ(server_.Connections(), 1);
}
