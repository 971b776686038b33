#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "net/chat_server.h"
#include "platform/log.h"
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
