/*
 * Runs the game's ChatServer client against the sandbox's chat socket on the loopback address,
 * with plain-socket peers standing in for other players. The fixture starts the socket first, then
 * gives its port to the client and activates it. Tests pump the client until expected lines show
 * up in the global and guild channels held by Data. Peers connect to the same port, so delivery
 * can be checked from both ends.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "net/chat_server.h"
#include "platform/engine/log.h"
#include "tests/net/chat_test_support.h"
#include "tests/support/server_logging.h"
#include "tools/sandbox/chat_socket.h"

namespace {

// The sandbox's chat and duel socket, through the real socket client.
class SandboxChatTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // The session id is what the socket hands to the lookup below, so this client logs in as Anna,
    // id 77, of guild 4.
    Data::m_SessionId = "sid-anna";
    Data::m_GuildId = 4;  // the guild channel is listened to by guild members only
    // Port 0 lets the system choose a free port, and the call returns the one it got.
    port_ = sandbox::StartChatSocket(
        0,
        [](const std::string& sid) -> std::optional<sandbox::ChatPlayer> {
          // Anna and Bo share guild 4, Cai is in guild 9, and Dee's 0 means no guild. The guild
          // test depends on this split.
          if (sid == "sid-anna") return sandbox::ChatPlayer{77, "Anna", 4, "[]"};
          if (sid == "sid-bo") return sandbox::ChatPlayer{78, "Bo", 4, "[]"};
          if (sid == "sid-cai") return sandbox::ChatPlayer{79, "Cai", 9, "[]"};
          if (sid == "sid-dee") return sandbox::ChatPlayer{80, "Dee", 0, "[]"};
          // A session id without a player makes the socket turn the client away.
          return std::nullopt;
        },
        0.3);
    ASSERT_GT(port_, 0);
    ChatServer::SetEndpoint("127.0.0.1", port_);
    ChatServer::SetActive(true);
  }
  static bool Has(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  int port_ = 0;
};

// Another player's client on a plain socket: logs in and keeps what arrives.
class Peer {
 public:
  // A fatal ASSERT cannot be used in a constructor, so a failed connect is recorded as a failure
  // and the test runs on.
  Peer(int port, const std::string& sid) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    EXPECT_EQ(::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    Write(R"({"msg":"10", "sid":")" + sid + R"(", "lid":"2"})");
  }
  ~Peer() { ::close(fd_); }
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
  // could end the whole test program.
  void Write(const std::string& text) { ::send(fd_, text.data(), text.size(), MSG_NOSIGNAL); }
  // Whether `fragment` has arrived, waiting for it up to `limit`.
  bool Heard(const std::string& fragment, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (received_.find(fragment) == std::string::npos && std::chrono::steady_clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      // Polling in slices of 20 ms lets the loop check the deadline again while nothing arrives.
      if (::poll(&p, 1, 20) <= 0) continue;
      char buffer[4096];
      const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
      // Zero means the server closed the connection and a negative value is an error; neither can
      // bring more text, so the wait ends early.
      if (got <= 0) break;
      // Appending lets a fragment be found even when it was split over two reads.
      received_.append(buffer, static_cast<size_t>(got));
    }
    return received_.find(fragment) != std::string::npos;
  }

 private:
  int fd_;
  std::string received_;
};

TEST_F(SandboxChatTest, ALoggedInPlayerGetsTheChannelsSamplePlayersAndTheirOwnLinesBack) {
  // This test has sent nothing yet, so these first two lines come from the sample players.
  ASSERT_TRUE(PumpUntil([] { return UserTexts(*Data::m_ChatGlobal).size() >= 2; }));
  EXPECT_TRUE(Has(SystemTexts(*Data::m_ChatGlobal), Language::Get("ChatServer.ChatReady")));
  EXPECT_TRUE(std::any_of(Data::m_ChatGlobal->m_Messages.begin(), Data::m_ChatGlobal->m_Messages.end(),
                          [](const auto& line) { return line->m_MessageType == DataChatMessage::TYPE_NOTIFICATION; }));
  // The sample players keep talking, in both channels.
  const size_t heard = UserTexts(*Data::m_ChatGlobal).size();
  ASSERT_TRUE(PumpUntil([&] {
    return UserTexts(*Data::m_ChatGlobal).size() > heard && !UserTexts(*Data::m_ChatGuild).empty();
  }));

  // The quotes check that the text is escaped on the way out and restored on the way back.
  ChatServer::RequestChatGlobal("hello \"sandbox\"");
  ChatServer::RequestChatGuild("guild hello");
  ASSERT_TRUE(PumpUntil([] {
    return Has(UserTexts(*Data::m_ChatGlobal), "hello \"sandbox\"") && Has(UserTexts(*Data::m_ChatGuild), "guild hello");
  }));
  // The wait above has already found this text in the channel, so the search has a match to
  // dereference.
  const auto own = std::find_if(Data::m_ChatGlobal->m_Messages.begin(), Data::m_ChatGlobal->m_Messages.end(),
                                [](const auto& line) { return line->m_Text == "hello \"sandbox\""; });
  EXPECT_EQ((*own)->m_Name, "Anna");
  EXPECT_EQ((*own)->m_RefId, 77);
}

TEST_F(SandboxChatTest, AnUnknownSessionIsTurnedAway) {
  // This replaces Anna's id after SetUp but before the first pump, so the login goes out with an
  // id the lookup does not know.
  Data::m_SessionId = "sid-nobody";
  // The sandbox may close the connection in the very pump that opens it, so what shows that the
  // client got through is its login on the wire, not a connected state caught in between.
  ServerLogging logging;
  platform::LogCapture log;
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("Socket.send(): "); }));
  ChatServer::RequestChatGlobal("nobody hears this");
  ASSERT_TRUE(PumpUntil([] { return !ChatServer::IsConnected(); }));
  // The condition never holds, so this pumps for the full 300 ms and gives a late line the chance
  // to show up before the channel is checked.
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(UserTexts(*Data::m_ChatGlobal).empty());
}

TEST_F(SandboxChatTest, AGuildsLinesReachItsMembersOnly) {
  // Anna has to be logged in before the peers speak, so that their lines reach her as they are
  // sent.
  ASSERT_TRUE(PumpUntil([] { return Has(SystemTexts(*Data::m_ChatGlobal), Language::Get("ChatServer.ChatReady")); }));
  Peer bo(port_, "sid-bo"), cai(port_, "sid-cai"), dee(port_, "sid-dee");
  // Nothing is written until each peer has received this message after its login.
  for (Peer* peer : {&bo, &cai, &dee}) ASSERT_TRUE(peer->Heard(R"({"msg":"20"})"));

  bo.Write(R"({"msg":"12", "text":"guild four only"})");
  cai.Write(R"({"msg":"12", "text":"guild nine only"})");
  dee.Write(R"({"msg":"12", "text":"no guild to hear"})");
  // The peers use separate connections, so nothing orders their lines. The pause lets the guild
  // lines be handled before the global one, whose arrival then marks that they had their turn.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  cai.Write(R"({"msg":"11", "text":"for everybody"})");

  ASSERT_TRUE(PumpUntil([] {
    return Has(UserTexts(*Data::m_ChatGuild), "guild four only") && Has(UserTexts(*Data::m_ChatGlobal), "for everybody");
  }));
  EXPECT_FALSE(Has(UserTexts(*Data::m_ChatGuild), "guild nine only"));
  EXPECT_FALSE(Has(UserTexts(*Data::m_ChatGuild), "no guild to hear"));
  // Cai hears the line, so its absence from Anna's channel is due to routing and not to a lost
  // message.
  EXPECT_TRUE(cai.Heard("guild nine only"));
  // Waiting for the global line makes Dee's peer read what came before it, so the check with limit
  // 0 has those bytes to search.
  ASSERT_TRUE(dee.Heard("for everybody"));
  EXPECT_FALSE(dee.Heard("guild four only", std::chrono::milliseconds(0)));
  EXPECT_FALSE(cai.Heard("guild four only", std::chrono::milliseconds(0)));
  EXPECT_FALSE(bo.Heard("no guild to hear", std::chrono::milliseconds(0)));

  // A second client of a member of guild four gets its lines at the login, and none of guild nine.
  Peer second(port_, "sid-bo");
  // The line was sent before this connection existed, so it can only come from lines the socket
  // has kept.
  EXPECT_TRUE(second.Heard("guild four only"));
  EXPECT_FALSE(second.Heard("guild nine only", std::chrono::milliseconds(0)));
}

}  // namespace
