#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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
    Data::m_SessionId = "sid-anna";
    Data::m_GuildId = 4;  // the guild channel is listened to by guild members only
    port_ = sandbox::StartChatSocket(
        0,
        [](const std::string& sid) -> std::optional<sandbox::ChatPlayer> {
          if (sid == "sid-anna") return sandbox::ChatPlayer{77, "Anna"};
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

TEST_F(SandboxChatTest, ALoggedInPlayerGetsTheChannelsSamplePlayersAndTheirOwnLinesBack) {
  ASSERT_TRUE(PumpUntil([] { return UserTexts(*Data::m_ChatGlobal).size() >= 2; }));
  EXPECT_TRUE(Has(SystemTexts(*Data::m_ChatGlobal), Language::Get("ChatServer.ChatReady")));
  EXPECT_TRUE(std::any_of(Data::m_ChatGlobal->m_Messages.begin(), Data::m_ChatGlobal->m_Messages.end(),
                          [](const auto& line) { return line->m_MessageType == DataChatMessage::TYPE_NOTIFICATION; }));
  // The sample players keep talking, in both channels.
  const size_t heard = UserTexts(*Data::m_ChatGlobal).size();
  ASSERT_TRUE(PumpUntil([&] {
    return UserTexts(*Data::m_ChatGlobal).size() > heard && !UserTexts(*Data::m_ChatGuild).empty();
  }));

  ChatServer::RequestChatGlobal("hello \"sandbox\"");
  ChatServer::RequestChatGuild("guild hello");
  ASSERT_TRUE(PumpUntil([] {
    return Has(UserTexts(*Data::m_ChatGlobal), "hello \"sandbox\"") && Has(UserTexts(*Data::m_ChatGuild), "guild hello");
  }));
  const auto own = std::find_if(Data::m_ChatGlobal->m_Messages.begin(), Data::m_ChatGlobal->m_Messages.end(),
                                [](const auto& line) { return line->m_Text == "hello \"sandbox\""; });
  EXPECT_EQ((*own)->m_Name, "Anna");
  EXPECT_EQ((*own)->m_RefId, 77);
}

TEST_F(SandboxChatTest, AnUnknownSessionIsTurnedAway) {
  Data::m_SessionId = "sid-nobody";
  // The sandbox may close the connection in the very pump that opens it, so what shows that the
  // client got through is its login on the wire, not a connected state caught in between.
  ServerLogging logging;
  platform::LogCapture log;
  ASSERT_TRUE(PumpUntil([&] { return log.Contains("Socket.send(): "); }));
  ChatServer::RequestChatGlobal("nobody hears this");
  ASSERT_TRUE(PumpUntil([] { return !ChatServer::IsConnected(); }));
  PumpUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_TRUE(UserTexts(*Data::m_ChatGlobal).empty());
}

}  // namespace
