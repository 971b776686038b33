#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/chat_server.h"
#include "platform/engine/log.h"
#include "tests/net/chat_test_support.h"
#include "tests/support/server_logging.h"

namespace {

// Balanced objects that are not valid messages, and stray bytes (anything but an opening brace).
const std::vector<std::string> kJunkObjects = {
    "{broken}", R"({"no":"r"})", R"({"r":"not a list"})", R"({"r":[{"nomsg":1}]})", R"({"r":[{"msg":"999"}]})",
    R"({"r":[{"msg":"21","id":"x"}]})", "{}", R"({"r":[]})", R"({"a":"}{\"}"})",
};

std::string StrayBytes(std::mt19937& rng) {
  static const std::string kAlphabet = std::string("}\"\\ \n\t:,[]xyz09\xff\xc3") + '\0';
  std::string out(std::uniform_int_distribution<int>(1, 12)(rng), ' ');
  for (char& c : out) c = kAlphabet[std::uniform_int_distribution<size_t>(0, kAlphabet.size() - 1)(rng)];
  return out;
}

}  // namespace

TEST_F(ChatTest, RandomCutsAndGarbageNeverLoseOrRepeatAValidMessage) {
  ServerLogging logging;  // the duel handlers' debug lines are the duel events seen here
  std::vector<std::string> events;
  DataChat::SetTicker([&](const DataChat::Line& line) { events.push_back("chat " + line->m_Text); });
  platform::log::SetReceiver([&](platform::LogLevel, std::string_view text) {
    if (text.starts_with("Duel.ResposeDuelEvade(")) events.emplace_back(text);
  });

  for (unsigned seed = 1; seed <= 8; ++seed) {
    std::mt19937 rng(seed);
    Data::m_ChatGlobal->Clear();
    Data::m_ChatGlobal->m_Notify = true;
    events.clear();

    std::string stream;
    std::vector<std::string> expected;
    int chatId = 0;
    for (int i = 0; i < 300; ++i) {
      switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: stream += StrayBytes(rng); break;
        case 1: stream += kJunkObjects[std::uniform_int_distribution<size_t>(0, kJunkObjects.size() - 1)(rng)]; break;
        default: break;
      }
      if (i % 2 == 0) {
        const std::string text = "line " + std::to_string(i) + R"( }{ \"q\" {)";
        stream += ChatLineJson(21, ++chatId, text);
        expected.push_back("chat line " + std::to_string(i) + R"( }{ "q" {)");
      } else {
        const std::string entry = R"({"msg":"62","def_id":")" + std::to_string(i) + "\"}";
        stream += R"({"r":[)" + entry + "]}";
        expected.push_back("Duel.ResposeDuelEvade(" + entry + ")");
      }
    }
    for (size_t at = 0; at < stream.size();) {
      const size_t size = std::uniform_int_distribution<size_t>(1, 300)(rng);
      ChatServer::HandleReceived(std::string_view(stream).substr(at, size));
      at += size;
    }
    EXPECT_EQ(events, expected) << "seed " << seed;
  }
  platform::log::SetReceiver(nullptr);
}

// Lines read straight from the bytes and lines left to the general parser (a fraction, a
// surrogate pair, a key given twice, a number with separators) come out the same way; bytes that
// are no JSON are still refused with the parser's reason, whole or cut anywhere.
TEST_F(ChatTest, EveryFormOfALineIsReadByTheSameRules) {
  using namespace std::string_literals;
  struct Case {
    std::string json;
    int64_t uid;
    std::string text;  // empty: the line is refused
  };
  const std::vector<Case> cases = {
      {R"({"r":[{"msg":"21","id":1,"uid":"7","text":"plain"}]})", 7, "plain"},
      {R"({ "r" : [ { "msg" : 21 , "id" : 1 , "uid" : -7 , "text" : "blanks" } ] , "x" : "y" })", -7, "blanks"},
      {R"({"r":[{"msg":"21","id":1,"text":"a\"b\\c\/d\n\u00e9\u20ac\u0041"}]})", 0, "a\"b\\c/d\n\xC3\xA9\xE2\x82\xAC" "A"},
      {"{\"r\":[{\"msg\":\"21\",\"id\":1,\"text\":\"Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\"}]}", 0, "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"},
      {R"({"r":[{"msg":"21","id":1,"uid":1.0,"text":"fraction"}]})", 1, "fraction"},
      {R"({"r":[{"msg":"21","id":1,"uid":-0,"text":"minus zero"}]})", 0, "minus zero"},
      {R"({"r":[{"msg":"21","id":1,"text":"\ud83d\ude00"}]})", 0, "\xF0\x9F\x98\x80"},
      {R"({"r":[{"msg":"21","id":1,"uid":"1,000","text":"first","text":"second"}]})", 1000, "first"},
      {R"({"r":[{"msg":"21","id":1,"uid":99999999999,"text":"too big"}]})", 0, "too big"},
      {R"({"r":[{"msg":"21","id":1,"uid":"12345678901","text":"too big text"}]})", 0, "too big text"},
      {R"({"r":[{"msg":"21","id":1,"uid":true,"text":"flag"}]})", 0, "flag"},
      // Digit texts about the width of one load: eight, nine and ten digits, a sign, leading zeros.
      {R"({"r":[{"msg":"21","id":1,"uid":"12345678","text":"eight"}]})", 12345678, "eight"},
      {R"({"r":[{"msg":"21","id":1,"uid":"123456789","text":"nine"}]})", 123456789, "nine"},
      {R"({"r":[{"msg":"21","id":1,"uid":"1234567890","text":"ten"}]})", 1234567890, "ten"},
      {R"({"r":[{"msg":"21","id":1,"uid":"-87654321","text":"minus eight"}]})", -87654321, "minus eight"},
      {R"({"r":[{"msg":"21","id":1,"uid":"00000042","text":"zeros"}]})", 42, "zeros"},
      {"{\"r\":[{\"msg\":\"21\",\"id\":1,\"text\":\"bad \xC3\x28\"}]}", 0, ""},
      {"{\"r\":[{\"msg\":\"21\",\"id\":1,\"text\":\"overlong \xC0\xAF\"}]}", 0, ""},
      {"{\"r\":[{\"msg\":\"21\",\"id\":1,\"text\":\"tab\tinside\"}]}", 0, ""},
      {R"({"r":[{"msg":"21","id":1,"text":"bad \q escape"}]})", 0, ""},
      {R"({"r":[{"msg":"21","id":1,"uid":012,"text":"leading zero"}]})", 0, ""},
      // Zero bytes in a key, which must not pass for a shorter key.
      {"{\"r\0\0\0\":[{\"msg\":\"21\",\"id\":1,\"text\":\"key\"}]}"s, 0, ""},
      {"{\"r\":[{\"msg\":\"21\",\"id\0\":1,\"text\":\"field\"}]}"s, 0, ""},
  };
  for (const Case& c : cases) {
    for (size_t cut = 0; cut < c.json.size(); ++cut) {
      ChatServer::Reset();
      Data::m_ChatGlobal->Clear();
      platform::LogCapture log;
      ChatServer::HandleReceived(std::string_view(c.json).substr(0, cut));
      ChatServer::HandleReceived(std::string_view(c.json).substr(cut));
      const auto& lines = Data::m_ChatGlobal->m_Messages;
      if (c.text.empty()) {
        EXPECT_TRUE(lines.empty()) << c.json;
        EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "skipped a message that is not JSON")) << c.json << " cut " << cut;
        continue;
      }
      ASSERT_EQ(lines.size(), 1u) << c.json << " cut " << cut;
      EXPECT_EQ(lines[0]->m_RefId, c.uid) << c.json;
      EXPECT_EQ(lines[0]->m_Text, c.text) << c.json;
    }
  }
}

// The lines of one message need not share their keys' order, and every undone text keeps its own
// bytes: a key guessed from the line before that is not there, keys that begin like known ones,
// escapes in several texts of one read.
TEST_F(ChatTest, LinesOfOneMessageAreReadWhateverTheirKeys) {
  const std::string message = R"({"r":[)"
                              R"({"msg":"21","uid":"1","id":"7","name":"A\"n","text":"one \\ two","ts":"0"},)"
                              R"({"text":"x\u00e9y","id":"8","msg":21,"uid":"123456789","name":"Bo"},)"
                              R"({"msg":"21","ids":"99","id":"9","i":"5","texts":"no","uid":"-12345678",)"
                              R"("text":"three \"q\"","name":"C\\\\"}]})";
  for (size_t cut : {size_t{0}, message.size() / 2, message.size() - 3}) {
    ChatServer::Reset();
    Data::m_ChatGlobal->Clear();
    ChatServer::HandleReceived(std::string_view(message).substr(0, cut));
    ChatServer::HandleReceived(std::string_view(message).substr(cut));
    const auto& lines = Data::m_ChatGlobal->m_Messages;
    ASSERT_EQ(lines.size(), 3u) << "cut " << cut;
    EXPECT_EQ(lines[0]->m_RefId, 1);
    EXPECT_EQ(lines[0]->m_Name, "A\"n");
    EXPECT_EQ(lines[0]->m_Text, "one \\ two");
    EXPECT_EQ(lines[1]->m_RefId, 123456789);
    EXPECT_EQ(lines[1]->m_Name, "Bo");
    EXPECT_EQ(lines[1]->m_Text, "x\xC3\xA9y");
    EXPECT_EQ(lines[2]->m_RefId, -12345678);
    EXPECT_EQ(lines[2]->m_Name, "C\\\\");
    EXPECT_EQ(lines[2]->m_Text, "three \"q\"");
    EXPECT_EQ(Data::m_ChatGlobal->m_LastMsgId, 9);
  }
}
