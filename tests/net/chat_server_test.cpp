/*
 * Runs the static ChatServer client against a real socket server on the loopback address and
 * checks the bytes on the wire, the lines reaching the chat channels, the calls to the duel
 * handlers and the timing of reconnects. Tests advance a clock of their own and call Pump, so
 * waits of seconds pass as frames. Wire tests normally call Connect first, then push server bytes
 * with Deliver, or queue requests and pump until Sending() is empty. Tests without a server feed
 * HandleReceived or inspect the queue. Channels, queue, failure count and duel state are all
 * static and shared with the client.
 */
#include "net/chat_server.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "duel/duel.h"
#include "net/core_msg_type.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "state/config.h"
#include "state/data.h"
#include "tests/net/chat_test_support.h"
#include "tests/support/server_logging.h"
#include "tests/support/socket_server.h"
#include "tests/support/test_support.h"

using platform::LogLevel;

namespace {

// The exact login text for the test account. Numbers go out as quoted text with a blank after each
// comma, and whole wire texts are compared with it byte by byte.
const std::string kLogin = R"({"msg":"10", "sid":"s3cr3t-sid", "lid":"6"})";

class ChatServerTest : public ChatTest {
 protected:
  void SetUp() override {
    ChatTest::SetUp();
    // The server is a member and so already listening when SetUp runs, which is why its port is
    // known here.
    ChatServer::SetEndpoint("127.0.0.1", server_.Port());
  }

  // Activates the client and pumps until the server holds the connection and the login.
  void Connect() {
    ChatServer::SetActive(true);
    // The login is searched for, not compared, since queued lines may precede it. Received() keeps
    // the bytes of earlier connections too, so this cannot wait for a second login.
    ASSERT_TRUE(PumpUntil([&] { return server_.Received().find(kLogin) != std::string::npos; }));
  }

  // The server answers and the client pumps until `done` (or the bound runs out).
  bool Deliver(std::string_view bytes, const std::function<bool()>& done) {
    // The write ends before the first pump. Bytes beyond what the socket buffers hold need a
    // writer thread instead, as nobody would be reading them here.
    return server_.Write(bytes) && PumpUntil(done);
  }

  test_support::SocketServer server_;
};

}  // namespace

TEST_F(ChatServerTest, LoginIsTheFirstThingOnTheWireAndItsSessionIdIsNotLogged) {
  ServerLogging logging;
  // With a guild set, the guild channel gets the connection line as well as the global one.
  Data::m_GuildId = 5;
  platform::LogCapture log;
  Connect();
  EXPECT_EQ(server_.Received(), kLogin);
  EXPECT_TRUE(ChatServer::IsConnected());
  EXPECT_EQ(ChatServer::m_FailedConnect, 0);
  EXPECT_EQ(SystemTexts(*Data::m_ChatGlobal), std::vector<std::string>{"ChatServer.ConnectionEstablished"});
  EXPECT_EQ(SystemTexts(*Data::m_ChatGuild), std::vector<std::string>{"ChatServer.ConnectionEstablished"});
  EXPECT_TRUE(log.Contains(LogLevel::Debug, R"(Socket.send(): {"msg":"10", "sid":"***", "lid":"6"})"));
  // Looks for a part of the session id in any line, so a log line of another form would be caught
  // too.
  EXPECT_FALSE(log.Contains("s3cr3t"));
}

TEST_F(ChatServerTest, InactiveClientNeitherConnectsNorSends) {
  ChatServer::RequestChatGlobal("queued");
  // Fifty steps of 0.1 s are five seconds, well past the wait of about one second before an active
  // client's first attempt.
  for (int i = 0; i < 50; ++i) {
    platform::clock::Advance(0.1);
    ChatServer::Pump();
  }
  EXPECT_EQ(server_.Connections(), 0);
  EXPECT_EQ(ChatServer::Sending().size(), 1u);
}

TEST_F(ChatServerTest, QueuedLinesGoOutInOrderBehindTheLogin) {
  Connect();
  ChatServer::RequestChatGlobal("one");
  ChatServer::RequestChatGuild("two");
  ASSERT_TRUE(PumpUntil([&] { return ChatServer::Sending().empty(); }));
  // An empty queue only means that the socket took the bytes; the server may still be reading
  // them.
  ASSERT_TRUE(server_.WaitForReceived("two"));
  // Messages follow each other without a separator, so their braces alone mark where one ends.
  EXPECT_EQ(server_.Received(), kLogin + R"({"msg":"11", "text":"one"}{"msg":"12", "text":"two"})");
}

TEST_F(ChatServerTest, TwoMessagesInOneWriteAreDispatchedInOrder) {
  Connect();
  ServerLogging logging;
  platform::LogCapture log;
  // The last id shows that the whole write was handled. The braces inside "a}{b" must not be taken
  // for the end of one message and the start of another.
  ASSERT_TRUE(Deliver(ChatLineJson(21, 1, "first") + R"({"r":[{"msg":"44","att_id":"7","def_id":"8"}]})" +
                          ChatLineJson(21, 2, "a}{b"),
                      [&] { return Data::m_ChatGlobal->m_LastMsgId == 2; }));
  EXPECT_EQ(UserTexts(*Data::m_ChatGlobal), (std::vector<std::string>{"first", "a}{b"}));
  EXPECT_TRUE(log.Contains(LogLevel::Debug, R"(Duel.ResposeDuelAttack({"msg":"44","att_id":"7","def_id":"8"}))"));
}

TEST_F(ChatServerTest, AMessageSplitAcrossWritesIsJoined) {
  Connect();
  const std::string first = ChatLineJson(22, 1, "split {here}");
  const std::string both = first + ChatLineJson(22, 2, "next");
  Data::m_GuildId = 3;
  // The cuts fall after the opening brace, in the middle, before the closing brace and three bytes
  // into the second message.
  for (size_t cut : {size_t{1}, first.size() / 2, first.size() - 1, first.size() + 3}) {
    // Each round sends ids 1 and 2 again, which would be dropped as repeats if the channel still
    // remembered them.
    Data::m_ChatGuild->Clear();
    ASSERT_TRUE(server_.WriteSplit(both, {cut}, std::chrono::milliseconds(5)));
    ASSERT_TRUE(PumpUntil([&] { return Data::m_ChatGuild->m_LastMsgId == 2; })) << "cut at " << cut;
    EXPECT_EQ(UserTexts(*Data::m_ChatGuild), (std::vector<std::string>{"split {here}", "next"})) << "cut at " << cut;
  }
  // A read that ends inside a message must not be taken for a broken connection.
  EXPECT_EQ(server_.Connections(), 1);
}

TEST_F(ChatServerTest, AReadThatFillsTheBufferIsNotAFailure) {
  Connect();
  std::string stream;
  int id = 0;
  while (stream.size() < 3 * ChatServer::kReadSize) stream += ChatLineJson(21, ++id, std::string(200, 'x'));
  // The channel's limit is raised to the number of lines sent, so that the count below can find
  // every one.
  Data::m_ChatGlobal->m_MaxMessages = id;
  ASSERT_TRUE(Deliver(stream, [&] { return Data::m_ChatGlobal->m_LastMsgId == id; }));
  EXPECT_EQ(static_cast<int>(UserTexts(*Data::m_ChatGlobal).size()), id);
  EXPECT_EQ(server_.Connections(), 1);
  EXPECT_TRUE(ChatServer::IsConnected());
}

TEST_F(ChatServerTest, BadMessagesAreSkippedAndTheRestOfTheReadIsDispatched) {
  Connect();
  platform::LogCapture log;
  // Between the two good lines stand an object without a list, a list whose entries have no code
  // or an unknown one, and balanced braces that are not JSON.
  ASSERT_TRUE(Deliver(ChatLineJson(21, 1, "before") + R"({"x":1}{"r":[{"text":"no code"},{"msg":"99"}]}{broken})" +
                          ChatLineJson(21, 2, "after"),
                      [&] { return Data::m_ChatGlobal->m_LastMsgId == 2; }));
  EXPECT_EQ(UserTexts(*Data::m_ChatGlobal), (std::vector<std::string>{"before", "after"}));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, R"(skipped a message without "r")"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "skipped a message that is not JSON"));
  EXPECT_TRUE(ChatServer::IsConnected());
}

// A peer sending rubbish without end writes a few lines, not one per read or message.
TEST_F(ChatServerTest, RepeatedRubbishGivesItsFirstWarningAndThenOneCount) {
  Connect();
  platform::LogCapture log;
  const std::string stray(3 << 20, 'x');
  std::string messages;
  for (int i = 0; i < 1000; ++i) messages += R"({"x":1})";
  for (int i = 0; i < 500; ++i) messages += "{broken}";
  // Three megabytes do not fit the socket buffers, so the writing has to go on while this thread
  // pumps.
  std::thread writer([&] { server_.Write(stray + messages + ChatLineJson(21, 1, "after")); });
  const bool read = PumpUntil([&] { return Data::m_ChatGlobal->m_LastMsgId == 1; });
  // The result is kept and checked only after the join: an ASSERT that returned earlier would
  // destroy a running thread, which ends the program.
  writer.join();
  ASSERT_TRUE(read);
  std::vector<std::string> warnings;
  for (const auto& line : log.Lines())
    if (line.level == LogLevel::Warning) warnings.push_back(line.text);
  // Three kinds of rubbish, each with one first warning and one later count.
  ASSERT_EQ(warnings.size(), 6u) << ::testing::PrintToString(warnings);
  const auto has = [&](const std::string& text) {
    return std::find(warnings.begin(), warnings.end(), text) != warnings.end();
  };
  EXPECT_TRUE(has(R"(Socket: skipped a message without "r")"));
  // Of 1000 such messages the first has its own line, which leaves 999 for the count; likewise 499
  // of the 500 broken ones.
  EXPECT_TRUE(has(R"(Socket: skipped a message without "r" 999 more times)"));
  EXPECT_TRUE(has("Socket: skipped a message that is not JSON 499 more times"));
  // The stray bytes: the first read's, then the rest of them in one count.
  size_t first = 0, rest = 0, notJson = 0;
  for (const std::string& w : warnings) {
    size_t n = 0;
    if (std::sscanf(w.c_str(), "Socket: skipped %zu bytes outside any message", &n) == 1) first += n;
    // The starred field is read but not stored, so n gets the byte count in brackets and a match
    // still returns 1.
    if (std::sscanf(w.c_str(), "Socket: skipped bytes outside any message %*u more times (%zu bytes)", &n) == 1) rest += n;
    // The first warning of this kind goes on with a reason in brackets, so only its beginning is
    // compared; the bool adds 0 or 1.
    notJson += w.starts_with("Socket: skipped a message that is not JSON (");
  }
  EXPECT_GT(first, 0u);
  // How many bytes the first read takes is not fixed, but the two warnings together must account
  // for every stray byte.
  EXPECT_EQ(first + rest, stray.size());
  EXPECT_EQ(notJson, 1u);
  EXPECT_EQ(server_.Connections(), 1);
}

// Skipping a message over the bound would mean reading all of it, at the pumps' pace: the
// connection goes instead, and the next one works at once.
TEST_F(ChatServerTest, AnOversizedMessageClosesTheConnectionAndTheNextOneWorks) {
  Connect();
  platform::LogCapture log;
  // The text alone is 67108864 bytes, 64 times the bound.
  const std::string huge = R"({"r":[{"msg":"21","text":")" + std::string(64 << 20, 'y') + R"("}]})";
  // Written by the other thread and read only after the join, so it needs no lock.
  bool written = true;
  std::thread writer([&] { written = server_.Write(huge); });
  // This is the clock that the pumps advance, so the limit below counts frames and not the speed
  // of the machine.
  const double start = platform::clock::Time();
  // Only the client is asked while the server writes: the server's state waits for the write.
  const bool closed = PumpUntil(
      [&] { return log.Contains(LogLevel::Warning, "a message is longer than 1048576 bytes, the connection is closed"); });
  writer.join();
  ASSERT_TRUE(closed);
  EXPECT_LT(platform::clock::Time() - start, 5.0) << "reading 64 MB takes 32 s of pumps";
  // The write has to fail part way, because the client closes its end while most of the message is
  // still unsent.
  EXPECT_FALSE(written) << "the client read it all";
  ASSERT_TRUE(PumpUntil([&] { return server_.Connections() == 2; }));
  // The received text runs on across connections, so the second login stands directly behind the
  // first.
  ASSERT_TRUE(server_.WaitForReceived(kLogin + kLogin));
  ASSERT_TRUE(Deliver(ChatLineJson(21, 1, "next"), [&] { return Data::m_ChatGlobal->m_LastMsgId == 1; }));
  EXPECT_EQ(UserTexts(*Data::m_ChatGlobal), std::vector<std::string>{"next"});
  // Giving up a connection over its contents is not a failed connect, so it must not lengthen the
  // next wait.
  EXPECT_EQ(ChatServer::m_FailedConnect, 0);
}

TEST_F(ChatServerTest, LoginAnswerClearsAndReadiesTheChannelsAndRepeatsAreDropped) {
  Data::m_GuildId = 9;
  Connect();
  // Leaves id 4 in both channels. The lines from id 1 on can be accepted later only if the login
  // answer also resets the last id.
  ASSERT_TRUE(Deliver(ChatLineJson(21, 4, "old") + ChatLineJson(22, 4, "old guild"),
                      [&] { return Data::m_ChatGuild->m_LastMsgId == 4; }));
  // Only an id above the last one is taken: 1 is, the second 1 and the 0 are not, 3 is, and 2 then
  // comes too late. That leaves "a" and "c".
  ASSERT_TRUE(Deliver(R"({"r":[{"msg":"20"}]})" + ChatLineJson(21, 1, "a") + ChatLineJson(21, 1, "repeat") +
                          ChatLineJson(21, 0, "no id") + ChatLineJson(21, 3, "c") + ChatLineJson(21, 2, "late"),
                      [&] { return Data::m_ChatGlobal->m_LastMsgId == 3; }));
  // The connection line is gone too, so the channel was emptied before the ready line was added.
  EXPECT_EQ(SystemTexts(*Data::m_ChatGlobal), std::vector<std::string>{"ChatServer.ChatReady"});
  EXPECT_EQ(UserTexts(*Data::m_ChatGlobal), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(SystemTexts(*Data::m_ChatGuild), std::vector<std::string>{"ChatServer.ChatReady"});
  EXPECT_TRUE(UserTexts(*Data::m_ChatGuild).empty());
  EXPECT_TRUE(Data::m_ChatGlobal->m_Notify);
  EXPECT_TRUE(Data::m_ChatGuild->m_Notify);
}

TEST_F(ChatServerTest, ChatFieldsAreReadWithTheirDefaults) {
  Connect();
  // The first entry gives its numbers as text, the second gives bare numbers and leaves out the
  // other fields, and the third is a notification.
  ASSERT_TRUE(Deliver(R"({"r":[{"msg":"21","uid":"-2","id":"1","name":"Anna","text":"hi","ts":"-60000"},)"
                      R"({"msg":21,"id":2},)"
                      R"({"msg":"23","uid":4,"id":"3","name":"Bo","info":"101","p1":"x","p2":"y","ts":"0"}]})",
                      [&] { return Data::m_ChatGlobal->m_LastMsgId == 3; }));
  const auto& lines = Data::m_ChatGlobal->m_Messages;
  ASSERT_EQ(lines.size(), 4u);  // the connection line and three from the server
  EXPECT_EQ(lines[1]->m_RefId, -2);
  EXPECT_EQ(lines[1]->m_Name, "Anna");
  EXPECT_EQ(lines[1]->m_Text, "hi");
  // The timestamp is an offset from now in milliseconds: -60000 gives one minute ago.
  EXPECT_EQ(lines[1]->m_Ts, platform::clock::Now() - std::chrono::minutes(1));
  EXPECT_EQ(lines[2]->m_Name, "");
  EXPECT_EQ(lines[2]->m_Text, "");
  EXPECT_EQ(lines[3]->m_MessageType, DataChatMessage::TYPE_NOTIFICATION);
  EXPECT_EQ(lines[3]->m_Info, 101);
  EXPECT_EQ(lines[3]->m_Param1, "x");
  EXPECT_EQ(lines[3]->m_Param2, "y");
  // Code 23 is a notification for the global channel, so the guild channel must stay without user
  // lines.
  EXPECT_TRUE(UserTexts(*Data::m_ChatGuild).empty());
}

TEST_F(ChatServerTest, EveryDuelCodeReachesItsHandler) {
  Connect();
  // The search and the start change the duel state; every other handler writes its debug line.
  const std::vector<std::pair<int, std::string>> routes = {
      {41, ""},                             {42, ""},
      {43, "ResponseDuelCancel"},           {44, "ResposeDuelAttack"},
      {45, "ResposeDuelDefend"},            {46, "ResposeDuelTarget"},
      {47, "ResposeDuelSkillActivate"},     {48, "ResposeDuelSkillTarget"},
      {49, "ResposeDuelSkillEffectInsert"}, {50, "ResposeDuelSkillEffectRemove"},
      {51, "ResposeDuelEnd"},               {52, "ResponseDuelReconnect"},
      {61, "ResposeDuelHeal"},              {62, "ResposeDuelEvade"}};
  std::string entries;
  // All codes go into one message as separate entries; the comma is left out before the first.
  for (const auto& [code, name] : routes) entries += std::string(entries.empty() ? "" : ",") + R"({"msg":")" + std::to_string(code) + "\"}";
  ServerLogging logging;
  platform::LogCapture log;
  // Code 62 is the last entry, so its line shows that every entry before it was dispatched.
  ASSERT_TRUE(Deliver(R"({"r":[)" + entries + "]}", [&] { return log.Contains("Duel.ResposeDuelEvade"); }));
  // Each timestamp is compared with the value it has before a duel: the default one for the
  // search, the minimum for the start.
  EXPECT_NE(Duel::m_SearchTimestamp, platform::WallTime{}) << "41";
  EXPECT_NE(Duel::m_StartTimestamp, platform::WallTime::min()) << "42";
  EXPECT_TRUE(Duel::m_Start);
  std::vector<std::string> seen;
  for (const auto& line : log.Lines()) {
    if (line.text.starts_with("Duel.")) seen.push_back(line.text);
  }
  std::vector<std::string> expected;
  for (const auto& [code, name] : routes) {
    if (!name.empty()) expected.push_back("Duel." + name + R"(({"msg":")" + std::to_string(code) + "\"})");
  }
  // Compares the whole list, so a swapped route, a repeated call or a wrong order fails as well as
  // a missing one.
  EXPECT_EQ(seen, expected);
}

TEST_F(ChatTest, ARouteForACodeAlreadyHandledIsRefusedAndTheFirstHandlerStays) {
  platform::LogCapture log;
  // Fails the test if it is ever called, which covers both refused codes in the message below.
  const ChatServer::MessageHandler stray = [](const platform::JsonValue&) { ADD_FAILURE() << "a refused route was called"; };
  ChatServer::AddRoute(CoreMsgType::RESPONSE_LOGIN, stray);
  ChatServer::AddRoute(CoreMsgType::RESPONSE_DUEL_SEARCH, stray);
  ChatServer::AddRoute(99, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Socket: message type 20 already has a handler; refused"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Socket: message type 41 already has a handler; refused"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Socket: message type 99 without a handler; refused"));

  // Codes 20 and 41 must still reach their first handlers, and 99, whose empty handler was
  // refused, must do no harm.
  ChatServer::HandleReceived(R"({"r":[{"msg":"20"},{"msg":"41"},{"msg":"99"}]})");
  EXPECT_EQ(SystemTexts(*Data::m_ChatGlobal), std::vector<std::string>{"ChatServer.ChatReady"});
  EXPECT_NE(Duel::m_SearchTimestamp, platform::WallTime{});
}

TEST_F(ChatServerTest, TheLoginAnswerTellsTheListenersWhoseOwnersLive) {
  // An empty component is enough: a listener needs an owner only so that its life can be checked.
  struct Owner : platform::Component {};
  Owner* open = platform::GameObject::Create("Open")->AddComponent<Owner>();
  Owner* closed = platform::GameObject::Create("Closed")->AddComponent<Owner>();
  int toldOpen = 0, toldClosed = 0;
  ChatServer::OnLoggedIn.AddListener(open, [&toldOpen] { ++toldOpen; });
  ChatServer::OnLoggedIn.AddListener(closed, [&toldClosed] { ++toldClosed; });
  // Destroyed after it was registered and before the event is raised, so the event itself has to
  // leave this listener out.
  platform::Destroy(closed->Object());
  Connect();
  ASSERT_TRUE(Deliver(R"({"r":[{"msg":"20"}]})", [&] { return toldOpen > 0; }));
  // Here the login answer is the second entry of a message, behind a chat line; the open owner
  // must be told once more.
  ASSERT_TRUE(Deliver(R"({"r":[{"msg":"21","id":"1"},{"msg":"20"}]})", [&] { return toldOpen > 1; }));
  EXPECT_EQ(toldOpen, 2);
  EXPECT_EQ(toldClosed, 0);
  platform::Destroy(open->Object());
  // Both owners are gone by now, yet one listener is counted: it is dropped when the event is
  // raised, not when its owner is destroyed.
  EXPECT_EQ(ChatServer::OnLoggedIn.ListenerCount(), 1u) << "the closed owner's listener is dropped";
}

TEST_F(ChatServerTest, ADroppedConnectionIsFoundAndReopenedWithTheQueueFirst) {
  Connect();
  server_.Drop();
  ASSERT_TRUE(PumpUntil([] { return !ChatServer::IsConnected(); }));
  // Queued while there is no connection, so it waits in front of the login that the next
  // connection adds.
  ChatServer::RequestChatGlobal("kept");
  // The kept line comes before the second login, since the login joins the end of the queue.
  const std::string expected = kLogin + R"({"msg":"11", "text":"kept"})" + kLogin;
  ASSERT_TRUE(PumpUntil([&] { return server_.Received() == expected; }));
  EXPECT_EQ(server_.Connections(), 2);
  EXPECT_EQ(ChatServer::m_FailedConnect, 0);
  EXPECT_TRUE(ChatServer::IsConnected());
}

TEST_F(ChatServerTest, AMessageTheSocketTakesInPartIsCompletedOnLaterPumps) {
  Connect();
  // Sixteen megabytes are more than the socket takes in one send, which forces the message out in
  // parts.
  const std::string big(16 << 20, 'z');
  ChatServer::RequestChatGlobal(big);
  ChatServer::RequestChatGlobal("after");
  bool sawPartial = false;
  ASSERT_TRUE(PumpUntil([&] {
    // The big message stays in the queue until its last byte is taken, so both entries are still
    // there meanwhile.
    sawPartial = sawPartial || ChatServer::Sending().size() == 2;
    return ChatServer::Sending().empty();
  }));
  ASSERT_TRUE(server_.WaitForReceived("after"));
  EXPECT_TRUE(sawPartial);
  // The exact comparison would show a part that was sent twice or left out where a send was
  // resumed.
  EXPECT_EQ(server_.Received(), kLogin + R"({"msg":"11", "text":")" + big + R"("}{"msg":"11", "text":"after"})");
}

TEST_F(ChatServerTest, LogoutDropsTheQueueAndReconnectKeepsIt) {
  Connect();
  server_.Drop();
  ASSERT_TRUE(PumpUntil([] { return !ChatServer::IsConnected(); }));
  ChatServer::RequestChatGlobal("old account");
  // Without this the old account's line would go out under the next account's connection.
  ChatServer::Logout();
  EXPECT_TRUE(ChatServer::Sending().empty());

  // Set before the reconnect, because the login text takes the session id of the moment.
  Data::m_SessionId = "next-sid";
  ChatServer::RequestChatGlobal("new account");
  platform::clock::Advance(2);
  ChatServer::Reconnect();  // connects within this call
  EXPECT_TRUE(ChatServer::IsConnected());
  EXPECT_TRUE(server_.WaitForConnections(2));
  ASSERT_TRUE(server_.WaitForReceived(R"({"msg":"10", "sid":"next-sid", "lid":"6"})"));
  // The line queued after the logout survives the reconnect and goes ahead of the login, and the
  // old account's line is nowhere.
  EXPECT_EQ(server_.Received(),
            kLogin + R"({"msg":"11", "text":"new account"}{"msg":"10", "sid":"next-sid", "lid":"6"})");
}

TEST_F(ChatServerTest, ReturnFromPauseResetsTheFailuresAndAsksForMissedLines) {
  Data::m_GuildId = 2;
  Connect();
  ASSERT_TRUE(Deliver(ChatLineJson(21, 12, "g") + ChatLineJson(22, 7, "u"),
                      [&] { return Data::m_ChatGuild->m_LastMsgId == 7; }));
  // Set by hand, to show that going into the pause leaves the count alone and only the return
  // resets it.
  ChatServer::m_FailedConnect = 3;
  ChatServer::OnAppPause(true);
  EXPECT_EQ(ChatServer::m_FailedConnect, 3);
  ChatServer::OnAppPause(false);
  EXPECT_EQ(ChatServer::m_FailedConnect, 0);
  ASSERT_TRUE(PumpUntil([&] { return ChatServer::Sending().empty(); }));
  // The request names the last id seen in each channel, 12 and 7, from which the server can tell
  // what was missed.
  EXPECT_TRUE(server_.WaitForReceived(R"({"msg":"13", "global":"12", "guild":"7"})"));

  ChatServer::Logout();
  // After a logout the client is inactive, so a return from pause must queue nothing.
  ChatServer::OnAppPause(false);
  EXPECT_TRUE(ChatServer::Sending().empty());
}

TEST_F(ChatTest, ClientMessagesHaveTheirExactTextForm) {
  // Fixes the id that the refresh request reports, so that its text is known.
  Data::m_ChatGlobal->m_LastMsgId = 0;
  ChatServer::RequestRefresh();
  ChatServer::RequestLogin();
  // Quotes, backslashes and control characters are escaped, while ü goes out as it is in UTF-8.
  ChatServer::RequestChatGlobal("say \"hi\"\\\n\r\t\b\f ok ü");
  ChatServer::RequestChatGuild("}{");
  // The code, the 64-bit id and the plain ints all come out as quoted text, in the order in which
  // they were set.
  ChatServer::AddSending(platform::JsonNode::Object()
                             .Set("msg", CoreMsgType::REQUEST_DUEL_SKILL)
                             .Set("source_id", int64_t{12})
                             .Set("skill", 2)
                             .Set("target_id", 0));
  ChatServer::AddSending(platform::JsonNode::Object().Set("msg", CoreMsgType::REQUEST_DUEL_CANCEL));
  const std::vector<std::string> expected = {
      R"({"msg":"13", "global":"0", "guild":"0"})",
      R"({"msg":"10", "sid":"s3cr3t-sid", "lid":"6"})",
      R"({"msg":"11", "text":"say \"hi\"\\\n\r\t\b\f ok ü"})",
      R"({"msg":"12", "text":"}{"})",
      R"({"msg":"34", "source_id":"12", "skill":"2", "target_id":"0"})",
      R"({"msg":"32"})",
  };
  EXPECT_EQ(std::vector<std::string>(ChatServer::Sending().begin(), ChatServer::Sending().end()), expected);
}

TEST_F(ChatTest, LogTextMasksOnlyTheSessionId) {
  // The id contains an escaped quote, so the mask must run on to the real closing quote or the
  // rest of the id would be logged.
  EXPECT_EQ(ChatServer::LogText(R"({"msg":"10", "sid":"a\"b", "lid":"1"})"), R"({"msg":"10", "sid":"***", "lid":"1"})");
  // Here "sid" is a value and not a key, so nothing is masked.
  EXPECT_EQ(ChatServer::LogText(R"({"msg":"11", "text":"sid"})"), R"({"msg":"11", "text":"sid"})");
}

TEST_F(ChatTest, FailedConnectsBackOffByOneTwoThenFiveSeconds) {
  int port;
  {
    // Opened only to get a port number and closed at once, so that connects to it find nobody
    // listening.
    test_support::SocketServer gone;
    port = gone.Port();
  }
  ChatServer::SetEndpoint("127.0.0.1", port);
  Data::m_GuildId = 4;
  // Turned on first, so that the check at the end shows the failures turning them off.
  Data::m_ChatGlobal->m_Notify = Data::m_ChatGuild->m_Notify = true;
  ChatServer::SetActive(true);

  std::vector<double> attempts;
  // Thirteen attempts need about 30 s: 1 for the first, then four waits of 1, five of 2 and three
  // of 5. The 2000 frames allow 100 s.
  for (int frame = 0; frame < 2000 && attempts.size() < 13; ++frame) {
    platform::clock::Advance(0.05);
    const int before = ChatServer::m_FailedConnect;
    ChatServer::Pump();
    if (ChatServer::m_FailedConnect != before) attempts.push_back(platform::clock::Time());
  }
  ASSERT_EQ(attempts.size(), 13u);
  EXPECT_GT(attempts[0], 1.0);
  for (size_t n = 1; n < attempts.size(); ++n) {
    // The fifth failure brings the first wait of 2 s and the tenth the first of 5 s.
    const double wait = n < 5 ? 1 : n < 10 ? 2 : 5;  // n failures so far
    EXPECT_GT(attempts[n] - attempts[n - 1], wait) << "after failure " << n;
    // An attempt may come up to two frames of 0.05 s late; the last term covers rounding.
    EXPECT_LE(attempts[n] - attempts[n - 1], wait + 0.1 + 1e-9) << "after failure " << n;
  }
  EXPECT_FALSE(ChatServer::IsConnected());
  for (const DataChat* channel : {Data::m_ChatGlobal.get(), Data::m_ChatGuild.get()}) {
    EXPECT_EQ(SystemTexts(*channel), std::vector<std::string>(13, "ChatServer.ServerUnavailable"));
    EXPECT_FALSE(channel->m_Notify);
  }
}

TEST_F(ChatServerTest, ASuccessfulConnectResetsTheFailureCount) {
  // Seven failures fall in the range that waits 2 s, so the 1.5 s below are too short for an
  // attempt.
  ChatServer::m_FailedConnect = 7;
  ChatServer::SetActive(true);
  platform::clock::Advance(1.5);
  ChatServer::Pump();
  EXPECT_EQ(server_.Connections(), 0) << "seven failures wait 2 s";
  Connect();
  EXPECT_GT(platform::clock::Time(), 2.0);
  EXPECT_EQ(ChatServer::m_FailedConnect, 0);
}

TEST_F(ChatServerTest, AFailedSendKeepsItsMessageFirstForTheNextConnection) {
  Connect();
  server_.Drop();
  ASSERT_TRUE(server_.WaitForClientGone());
  // Frames too short for a liveness check: the sends are what finds the connection gone.
  ChatServer::RequestChatGlobal("lost with the old connection");
  for (int frame = 0; frame < 20 && ChatServer::IsConnected(); ++frame) {
    // A send into a dropped connection can still succeed once, and that line is lost. The next one
    // is queued only when the queue is empty, so a single "kept" meets the failing send.
    if (ChatServer::Sending().empty()) ChatServer::RequestChatGlobal("kept");
    platform::clock::Advance(0.001);
    ChatServer::Pump();
    // The real pause lets the peer's reset arrive, while the test clock moves only 1 ms a frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(ChatServer::IsConnected());
  ASSERT_EQ(ChatServer::Sending().size(), 1u);
  EXPECT_EQ(ChatServer::Sending().front(), R"({"msg":"11", "text":"kept"})");
  // The line lost with the old connection does not appear, and the kept one arrives once, ahead of
  // the new login.
  const std::string expected = kLogin + R"({"msg":"11", "text":"kept"})" + kLogin;
  ASSERT_TRUE(PumpUntil([&] { return server_.Received() == expected; }));
}

namespace {

// A listener whose accept queue is full and never served: the handshakes of further connects
// are not answered, so they stay under way as with a server that has gone silent.
class SilentListener {
 public:
  SilentListener() {
    fd_ = test_support::BindLoopback(port_);
    // A backlog of 0 keeps the accept queue as short as the system allows.
    if (fd_ < 0 || ::listen(fd_, 0) != 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Three connects are more than that queue holds, so it is full before the client tries.
    for (int i = 0; i < 3; ++i) {
      // Nonblocking, because a filler that finds the queue full would otherwise hang in connect
      // itself. The result is ignored for the same reason.
      const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      ::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address);
      // Kept open until the destructor, since the queue has to stay full for the whole test.
      fillers_.push_back(filler);
    }
  }
  ~SilentListener() {
    for (int fd : fillers_) ::close(fd);
    if (fd_ >= 0) ::close(fd_);
  }
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

}  // namespace

TEST_F(ChatTest, AConnectThatIsNotAnsweredNeverHoldsUpAFrameAndFailsAfterFiveSeconds) {
  SilentListener silent;
  ChatServer::SetEndpoint("127.0.0.1", silent.Port());
  ChatServer::SetActive(true);
  platform::clock::Advance(1.5);
  // Real time is measured here: a connect that blocks would not move the test clock.
  const auto before = std::chrono::steady_clock::now();
  ChatServer::Pump();
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "the pump waited for the connect";
  EXPECT_EQ(ChatServer::m_FailedConnect, 0) << "given up before any frame passed";
  EXPECT_FALSE(ChatServer::IsConnected());

  // Still under way for five seconds of frames, then unavailable.
  double failedAt = 0;
  // The limit of 200 frames is 10 s, twice the time the connect is given, so a client that never
  // gives up still ends the loop.
  for (int frame = 0; frame < 200 && failedAt == 0; ++frame) {
    platform::clock::Advance(0.05);
    ChatServer::Pump();
    if (ChatServer::m_FailedConnect == 1) failedAt = platform::clock::Time();
  }
  // The attempt began at 1.5 s, so the failure is due at about 6.5 s, give or take two frames.
  EXPECT_NEAR(failedAt - 1.5, 5.0, 0.1);
  EXPECT_EQ(SystemTexts(*Data::m_ChatGlobal), std::vector<std::string>{"ChatServer.ServerUnavailable"});
}

TEST_F(ChatServerTest, AHostNameIsLookedUpBesideTheFrameLoop) {
  // A name in place of a numeric address makes the client look it up first, and the pumps have to
  // go on until the answer is there.
  ChatServer::SetEndpoint("localhost", server_.Port());
  Connect();
  EXPECT_TRUE(ChatServer::IsConnected());
  // Waiting for the lookup must not be counted as a failed connect.
  EXPECT_EQ(ChatServer::m_FailedConnect, 0);
}
