/*
 * Runs server requests from their creation to their end against the fixture's test server, on the
 * game's own frames and clock. A test typically scripts an answer, makes a request through Build
 * and steps the driver until a flag arrives in the shared results vector or the request object has
 * gone. It then compares what the server received, what the callback reported, what the log says
 * and how much game time passed. Answers, host and network state have to be set before the frame
 * in which the request starts, because the form is fixed in that frame and the first attempt
 * leaves with it.
 */
#include "net/server_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/server.h"
#include "net/transport_screen.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Answer;
using test_support::Fields;

constexpr const char* kButton = "MessagePanel/Panel/Content/Button";
constexpr const char* kContent = "MessagePanel/Panel/Content/Text";
constexpr const char* kHeadline = "MessagePanel/Panel/Headline/Text";

// Each test starts with a known session id and an empty results vector. Build's listener appends
// one entry per call, so comparing the whole vector checks how often a request called back as well
// as with which flag.
class ServerRequestTest : public test_support::GameFixture {
 protected:
  ServerRequestTest() { Data::m_SessionId = "s3ss10n-abc"; }

  // A request as a builder makes it: callback, page, fields, all in one frame.
  ServerRequest* Build(const std::string& page) {
    ServerRequest* request = ServerRequest::Instantiate();
    request->OnComplete.AddListener([this](bool ok) { results.push_back(ok); });
    request->SetPath(page);
    request->AddField("do", "sell");
    return request;
  }
  // Looks the object up by name instead of using the pointer from Build, which cannot tell whether
  // the request has already ended.
  static bool RequestGone() { return platform::FindObject("ServerRequest") == nullptr; }
  size_t LinesStartingWith(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& line : log.Lines()) n += line.text.starts_with(prefix);
    return n;
  }
  // Reads the validation code at the moment of the call. An answer that parses as a JSON object
  // draws a new code, so a test has to call this before its request is answered, or it would
  // expect a code that was not sent.
  Fields DefaultFields() const { return {{"sid", "s3ss10n-abc"}, {"rvc", std::to_string(Data::m_RequestValidationCode)}}; }

  std::vector<bool> results;
};

TEST_F(ServerRequestTest, PostsTheFieldsOfItsFirstFrameWithSidAndRvcLast) {
  server.SetJson("sell_start.php", R"({"rc":1})");
  const Fields defaults = DefaultFields();
  ServerRequest* request = Build("sell.php");
  // The later path replaces the one given in Build, and the fields added before the change stay in
  // the form.
  request->SetPath("sell_start.php");
  // The value needs more than 32 bits, so any narrowing on the way to the form would change its
  // digits.
  request->AddField("id", int64_t{-5000000000});
  request->AddField("amount", 3);
  request->AddField("perc", 0.5);
  driver.Step();  // starts here: what comes later stays home
  request->AddField("late", "1");

  ASSERT_TRUE(RunUntil([&] { return !results.empty() && RequestGone(); }));
  ASSERT_EQ(server.Requests().size(), 1u);
  const auto sent = server.Requests()[0];
  EXPECT_EQ(sent.page, "sell_start.php");
  Fields expected{{"do", "sell"}, {"id", "-5000000000"}, {"amount", "3"}, {"perc", "0.5"}};
  expected.insert(expected.end(), defaults.begin(), defaults.end());
  EXPECT_EQ(sent.fields, expected);
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ServerRequestTest, LoginFormsCarryNoDefaultFieldsAndShowNoSpinner) {
  // The delay keeps the request pending for a while, so the loop below has time to notice a
  // spinner if one appears.
  server.SetAnswer("login.php", Answer(R"({"rc":1})").Delay(std::chrono::milliseconds(100)));
  ServerRequest* request = Build("login.php");
  request->m_UseDefaultParams = false;
  request->m_ShowLoading = false;
  bool spinner = false;
  ASSERT_TRUE(RunUntil([&] {
    spinner = spinner || LoadingPanel::IsVisible();
    return !results.empty();
  }));
  EXPECT_FALSE(spinner);
  EXPECT_EQ(server.Requests().at(0).fields, (Fields{{"do", "sell"}}));
}

TEST_F(ServerRequestTest, ThreeConnectionFailuresThenSuccessCallBackOnceWithTheSameDefaults) {
  // Three dropped connections and one answered make the four forms counted below.
  test_support::DroppingServer dropping(3, R"({"rc":1})");
  Server::SetHost(dropping.BaseUrl());
  const Fields defaults = DefaultFields();
  ServerRequest* request = Build("sell_start.php");
  driver.Step();  // the first attempt leaves
  const double start = platform::clock::Time();
  request->AddField("late", "1");  // not even on a retry

  ASSERT_TRUE(RunUntil([&] { return RequestGone(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
  const auto forms = dropping.Forms();
  ASSERT_EQ(forms.size(), 4u);
  // A retry repeats the form of the first attempt, with the same validation code and without the
  // field added in between.
  for (const Fields& form : forms) EXPECT_EQ(form, (Fields{{"do", "sell"}, defaults[0], defaults[1]}));
  // Three pauses of a second between the attempts; the attempts themselves take no game time.
  EXPECT_NEAR(platform::clock::Time() - start, 3.0, 1e-6);
  EXPECT_EQ(LinesStartingWith("[ConnectionError] " + dropping.BaseUrl() + "sell_start.php"), 3u);
}

TEST_F(ServerRequestTest, FourFailuresEndSilentlyWithTheSpinnerClosed) {
  // One way for an attempt to fail: script prepares the answer for p.php, refused selects an
  // address that takes no connection, and line is the log prefix expected for that kind of
  // failure.
  struct Case {
    const char* name;
    std::function<void(test_support::GameServer&)> script;
    bool refused;
    const char* line;
  };
  const std::vector<Case> cases{
      {"refused", [](test_support::GameServer&) {}, true, "[ConnectionError] "},
      {"status 500", [](test_support::GameServer& s) { s.SetAnswer("p.php", Answer(R"({"rc":1})", 500)); }, false,
       "[ProtocolError] "},
      {"cut off", [](test_support::GameServer& s) { s.SetAnswer("p.php", Answer(R"({"rc":1,"User":{}})").CutAfter(4)); },
       false, "[DataProcessingError] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so results and log lines of an earlier case must not count for
    // the next.
    results.clear();
    log.Clear();
    c.script(server);
    Server::SetHost(c.refused ? server.RefusedBaseUrl() : server.BaseUrl());
    const std::string url = Server::HOST + "p.php";
    Build("p.php");
    // One step starts the first attempt. The spinner is then up, and the clock is read before the
    // first pause begins.
    driver.Step();
    EXPECT_TRUE(LoadingPanel::IsVisible());
    const double start = platform::clock::Time();

    ASSERT_TRUE(RunUntil([&] { return RequestGone(); }));
    // Four attempts have three pauses of one second between them and none after the last, which
    // gives 3 s of game time.
    EXPECT_NEAR(platform::clock::Time() - start, 3.0, 1e-6);
    // Giving up calls no listener, not even with false, so code that waits for OnComplete hears
    // nothing after the last failure.
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(LoadingPanel::IsVisible());
    EXPECT_EQ(LinesStartingWith(c.line + url), 4u);
  }
}

// The deadline is made short for the test: the dripping answer would take 4 s.
TEST_F(ServerRequestTest, AnAnswerDrippedPastTheDeadlineEndsInTheUsualRetry) {
  const std::string answer = R"({"rc":1,"Security":{"arc":1234},"pad":")" + std::string(300, 'x') + R"("})";
  // At one character every 10 ms the 300 filler characters alone need 3 s, ten times the 0.3 s
  // deadline. The second attempt gets the same text without the drip, and its arc of 1234 shows
  // that this answer was merged.
  server.Script("p.php", {Answer(answer).Drip(1, std::chrono::milliseconds(10)), Answer(answer)});
  const platform::HttpSettings previous = platform::http::Settings();
  platform::HttpSettings quick = previous;
  quick.deadlineSeconds = 0.3;
  platform::http::SetSettings(quick);
  Build("p.php");
  const bool gone = RunUntil([&] { return RequestGone(); });
  // The HTTP settings are global and outlive the test. They are put back before the assertion,
  // because a failing ASSERT returns from the function at once.
  platform::http::SetSettings(previous);
  ASSERT_TRUE(gone);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(Data::m_AdsRequestCode, 1234);
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_EQ(LinesStartingWith("[DataProcessingError] " + server.BaseUrl() + "p.php"), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "timed out"));
}

TEST_F(ServerRequestTest, WithoutNetworkTheMessageComesBackUntilTheNetworkDoes) {
  Language::Add("Notification", "Note");
  Language::Add("Error.NetworkUnavailable", "No network");
  server.SetJson("p.php", R"({"rc":1})");
  platform::device::SetNetworkReachability(platform::device::Reachability::None);
  ServerRequest* request = Build("p.php");

  // Each round closes the message and finds it open again, so closing it leads to a new look at
  // the network and not to the end of the request.
  for (int round = 0; round < 2; ++round) {
    driver.RunFrames(2);
    ASSERT_TRUE(MessagePanel::IsOpen());
    EXPECT_EQ(driver.TextOf(kHeadline), "Note");
    EXPECT_EQ(driver.TextOf(kContent), "No network");
    EXPECT_FALSE(LoadingPanel::IsVisible());
    EXPECT_TRUE(driver.Tap(kButton));
  }
  // Waiting for the network uses up no retry, so the request still has all its attempts when a
  // connection exists.
  EXPECT_EQ(request->m_Retry, 0);
  EXPECT_TRUE(server.Requests().empty());

  platform::device::SetNetworkReachability(platform::device::Reachability::LocalNetwork);
  driver.RunFrames(2);
  // The network is back, but the message that is already open still holds the request until it is
  // tapped away.
  ASSERT_TRUE(MessagePanel::IsOpen());
  driver.Tap(kButton);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(ServerRequestTest, ANetworkMessageReplacedByAnotherStillLeadsToANewAttempt) {
  server.SetJson("p.php", R"({"rc":1})");
  platform::device::SetNetworkReachability(platform::device::Reachability::None);
  Build("p.php");
  driver.RunFrames(2);
  ASSERT_TRUE(MessagePanel::IsOpen());

  // The request's own message is no longer the one on screen, so its wait must not depend on that
  // particular message being closed.
  MessagePanel::Show("Something else");
  platform::device::SetNetworkReachability(platform::device::Reachability::LocalNetwork);
  driver.RunFrames(3);
  EXPECT_TRUE(server.Requests().empty());  // waits for the player to close the replacing message
  driver.Tap(kButton);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ServerRequestTest, ANetworkWaitWithoutAMessageStillGivesTheFrameBack) {
  server.SetJson("p.php", R"({"rc":1})");
  // With no message to wait for, the request has to give control back between its checks of the
  // network. A loop inside one frame would never let RunFrames return.
  platform::Destroy(platform::FindObject("Canvas"));  // no dialog can be shown
  driver.Step();
  platform::device::SetNetworkReachability(platform::device::Reachability::None);
  Build("p.php");
  driver.RunFrames(3);
  EXPECT_TRUE(server.Requests().empty());
  platform::device::SetNetworkReachability(platform::device::Reachability::MobileData);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ServerRequestTest, WithoutAScreenTheTransportLogsItsMessagesAndGoesOn) {
  // A program that links no shell registers no screen.
  struct NoScreen {
    // SetTransportScreen returns the screen it replaces. Keeping it here and putting it back in
    // the destructor restores the shell's dialogs even when an ASSERT leaves the test early.
    TransportScreen shell = SetTransportScreen({});
    ~NoScreen() { SetTransportScreen(shell); }
  } noScreen;
  ASSERT_NE(noScreen.shell.showMessage, nullptr) << "the shell registers its dialogs in every program";
  Language::Add("Error.Gold", "Not enough gold");
  Language::Add("Error.NetworkUnavailable", "No network");
  const std::string scene = platform::SceneName();

  server.SetJson("refused.php", R"({"rc":0,"msg":"Error.Gold"})");
  server.SetJson("async.php", R"({"rc":0,"msg":"Response.Server.Async"})");
  Build("refused.php");
  Build("async.php");
  bool spinner = false;
  ASSERT_TRUE(RunUntil([&] {
    spinner = spinner || LoadingPanel::IsVisible();
    return results.size() == 2;
  }));
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_FALSE(spinner);
  EXPECT_FALSE(MessagePanel::IsOpen());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, R"(Transport: no screen for the message "Not enough gold")"));
  EXPECT_EQ(platform::SceneName(), scene) << "no message, so no button to continue from";

  results.clear();
  server.SetJson("p.php", R"({"rc":1})");
  platform::device::SetNetworkReachability(platform::device::Reachability::None);
  Build("p.php");
  driver.RunFrames(3);
  // These are still the two requests of the first half; p.php has not been sent while the network
  // is away.
  EXPECT_EQ(server.Requests().size(), 2u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, R"(Transport: no screen for the message "No network")"));
  platform::device::SetNetworkReachability(platform::device::Reachability::LocalNetwork);
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<bool>{true});
}

TEST_F(ServerRequestTest, ARequestWithoutCallbackStillMergesItsAnswer) {
  server.SetJson("adventure2.php", R"({"rc":1,"Security":{"arc":77}})");
  ServerRequest::Instantiate()->SetPath("adventure2.php");
  ASSERT_TRUE(RunUntil([&] { return RequestGone(); }));
  EXPECT_EQ(Data::m_AdsRequestCode, 77);
}

TEST_F(ServerRequestTest, ARequestEndsWithItsSceneWithoutCallback) {
  Server::SetHost(server.RefusedBaseUrl());
  Build("p.php");
  // Waiting for the first failure places the scene change in the pause before the second attempt.
  ASSERT_TRUE(RunUntil([&] { return log.Contains("[ConnectionError] "); }));
  MySceneManager::LoadScene(MySceneManager::SCENE_HEROES);
  EXPECT_TRUE(RequestGone());
  // Five seconds are more than the three pauses of a full series, so a request that outlived its
  // scene would have logged another failure by then.
  RunFor(5);
  EXPECT_TRUE(results.empty());
  EXPECT_EQ(LinesStartingWith("[ConnectionError] "), 1u);
}

TEST_F(ServerRequestTest, ACallbackMayEndTheRequestAtOnce) {
  server.SetJson("p.php", R"({"rc":1})");
  ServerRequest* request = Build("p.php");
  // This listener replaces the scene, and the request with it, while the request is still inside
  // its own callback. Nothing after the callback may rely on the request still existing.
  request->OnComplete.AddListener([](bool) { MySceneManager::LoadScene(MySceneManager::SCENE_MAIN); });
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  // The extra frames give a second callback the chance to show itself before the count is checked.
  driver.RunFrames(2);
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
