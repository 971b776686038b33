/*
 * Checks what happens to an answer after it has arrived: whether its envelope is accepted, which
 * records are merged and in what order, and what reaches the log. Most tests pass a body through
 * Send, which runs a real request against the test server, and then read the static state of
 * Server and Data. That state carries over from one Send to the next, so several tables depend on
 * the order of their rows, and tests that change the logging switch or the parsers put them back.
 * The last test follows a challenge from the answer that brings it to the request that replies to
 * it.
 */
#include "net/server.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "net/server_request.h"
#include "platform/engine/scene.h"
#include "shell/message_panel.h"
#include "state/ads_helper.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Answer;

// Send uses EXPECT for its wait because ASSERT only works in functions returning void. Comparing
// its optional with true or false also fails when no callback came, so a silent end is not
// mistaken for a refusal.
class ServerTest : public test_support::GameFixture {
 protected:
  // Sends one request to `page` answered with `body`; the callback's flag, or none when the
  // request ended without calling back.
  std::optional<bool> Send(const std::string& body, const std::string& page = "p.php") {
    server.SetAnswer(page, Answer(body));
    std::optional<bool> result;
    ServerRequest* request = ServerRequest::Instantiate();
    request->OnComplete.AddListener([&result](bool ok) { result = ok; });
    request->SetPath(page);
    EXPECT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
    return result;
  }
};

TEST_F(ServerTest, EnvelopeDecidesAcceptanceAndDrawsANewCodeForEveryJsonAnswer) {
  Language::Add("Error.Gold", "Not enough gold");
  struct Case {
    const char* body;
    bool accepted;
    // Tells whether the answer replaced the validation code. Accepted and refused objects both do
    // so; a body that is empty, broken or an array leaves the code as it was.
    bool newCode;
    int rc;
    const char* error;
    const char* shown;  // the message's text; none when no message shows
  };
  // Only an rc of 1 is accepted, as a number or as text with blanks around it. The text "1.5" is
  // no whole number and counts as 0, and with no msg the error becomes "Invalid". Quotes around a
  // msg are removed before it is looked up, so "Error.Gold" in quotes shows "Not enough gold",
  // while a key without a translation is shown as it stands.
  const Case cases[] = {
      {R"({"rc":1})", true, true, 1, "", nullptr},
      {R"({"rc":"1"})", true, true, 1, "", nullptr},
      {R"({"rc":" 1 ","msg":"ignored"})", true, true, 1, "", nullptr},
      {R"({"rc":0,"msg":"\"Error.Gold\""})", false, true, 0, "Error.Gold", "Not enough gold"},
      {R"({"rc":2,"msg":"Error.Gold"})", false, true, 2, "Error.Gold", "Not enough gold"},
      {R"({"rc":"1.5"})", false, true, 0, "Invalid", "Invalid"},
      {R"({"rc":0,"msg":"Error.Unknown"})", false, true, 0, "Error.Unknown", "Error.Unknown"},
      {R"({"msg":null})", false, true, 0, "null", "null"},
      {R"({})", false, true, 0, "Invalid", "Invalid"},
      {"", false, false, 0, "", nullptr},
      {"<html>Bad gateway</html>", false, false, 0, "", nullptr},
      {R"({"rc":1)", false, false, 0, "", nullptr},
      {R"([{"rc":1}])", false, false, 0, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // Values that no case expects, so each answer, even an unreadable one, has to reset both
    // fields itself.
    Server::m_ErrorMessage = "stale";
    Server::m_RC = 7;
    const int32_t code = Data::m_RequestValidationCode;
    EXPECT_EQ(Send(c.body), c.accepted);
    EXPECT_EQ(Data::m_RequestValidationCode != code, c.newCode);
    EXPECT_EQ(Server::m_RC, c.rc);
    EXPECT_EQ(Server::m_ErrorMessage, c.error);
    ASSERT_EQ(MessagePanel::IsOpen(), c.shown != nullptr);
    if (c.shown) {
      EXPECT_EQ(driver.TextOf("MessagePanel/Panel/Content/Text"), c.shown);
      // Closes the panel, so that an open one in the next case can only come from that case.
      EXPECT_TRUE(driver.Tap("MessagePanel/Panel/Content/Button"));
    }
  }
}

TEST_F(ServerTest, OutOfStepAnswerReturnsToTheStartSceneWhenItsMessageCloses) {
  EXPECT_EQ(Send(R"({"rc":0,"msg":"Response.Server.Async","User":{}})"), false);
  ASSERT_TRUE(MessagePanel::IsOpen());
  // Taken after the answer has drawn its own code, so the difference checked at the end comes from
  // the return to the start scene.
  const int32_t code = Data::m_RequestValidationCode;
  EXPECT_NE(platform::SceneName(), "Welcome");
  EXPECT_TRUE(driver.Tap("MessagePanel/Panel/Content/Button"));
  EXPECT_EQ(platform::SceneName(), "Welcome");
  EXPECT_NE(Data::m_RequestValidationCode, code);
}

// Each body fails for a different reason, yet the callback gets false and exactly one warning is
// written. In the UTF-8 case, the byte c3 opens a two-byte sequence and 28 cannot continue it.
TEST_F(ServerTest, AnAnswerThatIsNoJsonObjectIsLoggedWithTheParsersReason) {
  const struct {
    const char* what;
    std::string body;
    const char* reason;  // a word of the reason, in lower case
  } cases[] = {
      {"too deep", R"({"rc":1,"a":)" + std::string(2000, '[') + std::string(2000, ']') + "}", "deep"},
      {"a number out of range", R"({"rc":123456789012345678901234567890})", "number"},
      {"a broken number", R"({"rc":1.e})", "number"},
      {"invalid UTF-8", "{\"rc\":1,\"msg\":\"\xc3\x28\"}", "utf-8"},
      {"another value", "[1]", "another json value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    log.Clear();
    EXPECT_EQ(Send(c.body), false);
    ASSERT_EQ(log.Count(platform::LogLevel::Warning), 1u);
    std::string line = log.Lines().back().text;
    EXPECT_NE(line.find("p.php is no JSON object ("), std::string::npos) << line;
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 7f have where char is signed.
    for (char& ch : line) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
}

TEST_F(ServerTest, ARefusalMergesNothingOfItsAnswer) {
  Data::m_AdsRequestCode = 11;
  Data::m_EmailRequest = "old@example.org";
  // Both records would change something if they were merged: arc would become 5, and an empty
  // Validation would clear the mail address.
  EXPECT_EQ(Send(R"({"rc":2,"msg":"X","Security":{"arc":5},"Validation":{}})"), false);
  EXPECT_EQ(Data::m_AdsRequestCode, 11);
  EXPECT_EQ(Data::m_EmailRequest, "old@example.org");
}

TEST_F(ServerTest, SecurityAndValidationRecords) {
  struct Case {
    const char* body;
    int32_t arc;
    const char* email;
  };
  // Each answer follows the state of the one before.
  const Case cases[] = {
      {R"({"rc":1,"Security":{"arc":"4321"},"Validation":{"mail_request":"a@example.org"}})", 4321, "a@example.org"},
      {R"({"rc":1,"Security":{},"Validation":{"mail_request":12}})", 4321, "12"},
      {R"({"rc":1,"Security":{"arc":-7}})", -7, "12"},
      {R"({"rc":1,"Validation":{}})", -7, ""},
      {R"({"rc":1,"Security":null,"Validation":null})", -7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Send(c.body), true);
    EXPECT_EQ(Data::m_AdsRequestCode, c.arc);
    EXPECT_EQ(Data::m_EmailRequest, c.email);
  }
}

// Shared by the recorders, which get nothing but the record's value and so have no other place to
// note their key.
std::vector<std::string> g_Merged;
// One function per table slot: the index is part of the type, so each recorder finds the key it
// stands for in the dispatch table.
template <size_t I>
void Record(const platform::JsonValue&) {
  g_Merged.emplace_back(Server::DispatchTable()[I].key);
}

// Every slot gets a recorder for the length of a test.
class RecordingParsers {
 public:
  RecordingParsers() { Install(std::make_index_sequence<Server::kDispatchCount>()); }
  ~RecordingParsers() {
    // Puts every parser back by its key, since the table belongs to Server and later tests need
    // the real ones.
    for (size_t i = 0; i < Server::kDispatchCount; ++i) Server::ReplaceParser(Server::DispatchTable()[i].key, saved_[i]);
    g_Merged.clear();
  }

 private:
  // The fold over the comma operator runs from the first slot to the last. Each step installs a
  // recorder and keeps the parser it displaced under the same index.
  template <size_t... I>
  void Install(std::index_sequence<I...>) {
    ((saved_[I] = Server::ReplaceParser(Server::DispatchTable()[I].key, &Record<I>)), ...);
  }
  Server::RecordParser saved_[Server::kDispatchCount]{};
};

TEST_F(ServerTest, DispatcherMergesInItsFixedOrderWhateverTheJsonOrder) {
  const std::vector<std::string> order{
      "aServerAsset", "Security", "User", "Validation", "aItem", "aCraftsman", "aHero", "aHeroSkill", "aMail",
      "aSell", "aMission", "aEnemy", "Present", "aNews", "aNotify", "aDuelResult", "aBuff", "aDuelTop",
      "aCalendar", "ResultListChest", "ResultTask", "ResultMission", "ResultPresent", "ResultRaid",
      "aGuildSearch", "aGuildRequest", "aGuildMember", "aGuildLog", "aGuildShop", "aGuildRaidPlan",
      "aGuildExchange", "aGuildNews", "GuildTask", "Guild", "UserInfo", "GuildInfo", "Raid", "Competition",
      "CompetitionResults", "aAdventure", "aAdventureLoot", "aAdventureDrop", "Dungeon", "aEvent", "aShow",
      "aUserIcon", "aGuildIcon", "aTavernTask", "TavernRaradoved"};
  // Every parse_*.cpp handed its rows in: no key of the order is left without its parser.
  ASSERT_EQ(Server::DispatchTable().size(), order.size());
  // Has to come before the recorders are installed, as they would fill an empty slot and hide it.
  for (const Server::Dispatch& entry : Server::DispatchTable()) EXPECT_NE(entry.parse, nullptr) << entry.key;
  RecordingParsers recording;

  // User follows aItem in the text but is merged first, and the unknown key is passed over without
  // refusing the answer.
  EXPECT_EQ(Send(R"({"aItem":[],"unknown":1,"User":{},"rc":1})"), true);
  EXPECT_EQ(g_Merged, (std::vector<std::string>{"User", "aItem"}));

  std::string reversed = R"({"rc":1)";
  // Puts all the keys in exactly the opposite order, so a dispatcher that followed the text would
  // produce the list backwards.
  for (auto key = order.rbegin(); key != order.rend(); ++key) reversed += ",\"" + *key + "\":{}";
  g_Merged.clear();
  EXPECT_EQ(Send(reversed + "}"), true);
  EXPECT_EQ(g_Merged, order);
}

TEST_F(ServerTest, EveryLogLineHidesTheSessionId) {
  Data::m_SessionId = "0123-secret-session";
  Server::LOGGING = true;
  // The id appears in two ways: a new one under the key sid, and the current one as plain text in
  // an unrelated field. The first is recognised by its key, the second by its value.
  EXPECT_EQ(Send(R"({"rc":1,"User":{"id":5,"sid" : "fresh-secret-id"},"note":"0123-secret-session"})"), true);
  Server::LogWarning("login as 0123-secret-session");
  Server::LogError(R"({"sid":12345,"x":1})");
  Server::LogWarning("posted do=sell&sid=form-secret&rvc=5");

  for (const char* secret : {"0123-secret-session", "fresh-secret-id", "12345", "form-secret"}) EXPECT_FALSE(log.Contains(secret)) << secret;
  // Only the secret itself is replaced. The blank before the colon and the quotes stay, and a
  // numeric id turns into *** without quotes.
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, R"([200] {"rc":1,"User":{"id":5,"sid" : "***"},"note":"***"})"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "login as ***"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, R"({"sid":***,"x":1})"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "posted do=sell&sid=***&rvc=5"));

  Server::LOGGING = false;
  log.Clear();
  Server::Log("quiet");
  EXPECT_EQ(log.Count(platform::LogLevel::Debug), 0u);
}

TEST_F(ServerTest, TheMaskReadsEscapedKeysAndKeepsOnlyTheIdsOfThisLogin) {
  // Clears ids remembered from earlier logins, so that only those of this test can be masked by
  // value.
  Server::ForgetSessions();
  Data::m_SessionId = "0-NONE";
  Server::LOGGING = true;
  EXPECT_EQ(Send(R"({"rc":1,"User":{"id":5,"s\u0069d":"esc-secret-1"}})"), true);
  Server::LogError(R"(answer {"a":[{"\u0073id":98765432},{"x":{"si\u0064":"deep-\u0073ecret"}}]} ends)");
  for (const char* secret : {"esc-secret-1", "98765432", "deep-secret", "deep-\\u0073ecret"})
    EXPECT_FALSE(log.Contains(secret)) << secret;
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, R"(answer {"a":[{"\u0073id":***},{"x":{"si\u0064":"***"}}]} ends)"));

  // A new login: the ids of the one before are not carried along for ever.
  Server::ForgetSessions();
  Data::m_SessionId = "next-login-sid";
  log.Clear();
  // The old id was masked only because it was remembered. After ForgetSessions it is ordinary
  // text, while the id now in Data is still hidden.
  Server::LogWarning("was esc-secret-1, is next-login-sid");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "was esc-secret-1, is ***"));
  Server::LOGGING = false;
}

TEST_F(ServerTest, AdsValidationCodeFollowsTheStoredChallenge) {
  // With a stored challenge of 0 the code is drawn at random from 1000 to 9998. An even spread
  // over these 8999 values would give about 1790 different codes in 2000 draws, so more than 1000
  // is a loose bound.
  Data::m_AdsRequestCode = 0;
  std::set<int32_t> seen;
  for (int i = 0; i < 2000; ++i) {
    const int32_t code = AdsHelper::GetAdsValidationCode();
    ASSERT_GE(code, 1000);
    ASSERT_LE(code, 9998);
    seen.insert(code);
  }
  EXPECT_GT(seen.size(), 1000u);

  // The extremes matter because negating INT_MIN does not fit an int; the answer still has to lie
  // between 0 and 9999.
  for (int32_t challenge : {1, 4321, -1, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(challenge);
    const int32_t answer = AdsHelper::AnswerChallenge(challenge);
    EXPECT_GE(answer, 0);
    EXPECT_LE(answer, 9999);
  }

  // The server sends a challenge; the next request answers it the way the server checks it.
  EXPECT_EQ(Send(R"({"rc":1,"Security":{"arc":4321}})"), true);
  server.SetJson("treasure.php", R"({"rc":1})");
  // Built by hand because Send adds no fields. The avc comes first in the form, as the default
  // fields are appended after the caller's own.
  ServerRequest* request = ServerRequest::Instantiate();
  request->SetPath("treasure.php");
  request->AddField("avc", AdsHelper::GetAdsValidationCode());
  ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
  const auto sent = server.Requests().back();
  ASSERT_EQ(sent.page, "treasure.php");
  EXPECT_EQ(sent.fields.at(0), (std::pair<std::string, std::string>{"avc", std::to_string(AdsHelper::AnswerChallenge(4321))}));
  // With a challenge stored, the code is computed from it and not drawn, so two calls agree. The
  // answer from treasure.php carried no Security record and left 4321 in place.
  EXPECT_EQ(AdsHelper::GetAdsValidationCode(), AdsHelper::GetAdsValidationCode());
}

}  // namespace
