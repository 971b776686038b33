/*
 * Runs real transfers against servers on the local machine and checks their results, bodies,
 * limits and timing. Get and Post return at once with a shared handle; the transfer moves on as
 * the test polls, and its result is read once IsDone holds. Dropping the last handle abandons the
 * transfer, so tests keep handles for as long as they need the answer. The settings are
 * process-wide and are taken over when a transfer starts, so a test changes them, starts its
 * transfers and restores them straight away.
 */
#include "platform/device/http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <thread>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/ui/driver.h"
#include "tests/support/game_server.h"
#include "tests/support/png.h"
#include "tests/support/test_support.h"

using platform::HttpForm;
using platform::HttpResult;
using platform::HttpTransfer;
using test_support::Answer;
using test_support::GameServer;
using test_support::PollUntil;
namespace http = platform::http;

namespace {
// A failed ASSERT leaves this helper, not the test that called it, so the checks after a Finish
// still run. The URL in the message tells which transfer hung.
void Finish(const std::shared_ptr<HttpTransfer>& t) {
  ASSERT_TRUE(PollUntil([&] { return t->IsDone(); })) << t->Url();
}
}  // namespace

TEST(Http, PostSendsItsFieldsInOrderUrlEncodedByteExact) {
  GameServer server;
  server.SetJson("sell_start.php", "{\"rc\":1}");
  HttpForm form;
  form.Add("do", "sell");
  form.Add("name", "A&B=1 ");
  // The literal is split after \x9f because a hex escape takes in every hex digit that follows,
  // and the "e" would become part of it.
  form.Add("text", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x98\x83 +%");
  form.Add("empty", "");
  form.Add("sid", "s-1_2.3~");
  form.Add("do", "again");

  auto t = http::Post(server.BaseUrl() + "sell_start.php", form);
  Finish(t);
  EXPECT_EQ(t->Result(), HttpResult::Success);
  EXPECT_EQ(t->StatusCode(), 200);
  EXPECT_EQ(t->Body(), "{\"rc\":1}");
  EXPECT_EQ(t->Progress(), 1.0);

  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].page, "sell_start.php");
  // A space becomes "+", so a real plus has to become %2B. Text is escaped byte by byte, which
  // turns the two bytes of the u umlaut into %C3%BC, while "-", "_", "." and "~" stay as they are.
  // The empty field and the second "do" are both kept, in the order they were added.
  EXPECT_EQ(requests[0].body,
            "do=sell&name=A%26B%3D1+&text=Gr%C3%BC%C3%9Fe+%E2%98%83+%2B%25&empty=&sid=s-1_2.3~&do=again");
  EXPECT_EQ(requests[0].fields, form.Fields());
  auto type = requests[0].headers.find("Content-Type");
  ASSERT_NE(type, requests[0].headers.end());
  EXPECT_EQ(type->second, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].headers.count("User-Agent"), 0u);
}

TEST(Http, EachFailureOfTheServerGivesItsResultKind) {
  GameServer server;
  const std::string json = "{\"rc\":1,\"aItem\":[1,2,3]}";
  server.SetAnswer("error.php", Answer("{\"rc\":0}", 500));
  // The status line arrives before the cut, so these two cases expect status 200 together with a
  // failed result, even when not one byte of the body came.
  server.SetAnswer("cut.php", Answer(json).CutAfter(10));
  server.SetAnswer("empty_cut.php", Answer(json).CutAfter(0));
  server.SetAnswer("redirect.php", Answer("", 302));
  struct Case {
    std::string url;
    HttpResult result;
    long status;
  };
  // The status is 0 when no connection was made. A redirect is not followed: the 302 itself is the
  // answer and counts as a success.
  const std::vector<Case> cases = {
      {server.RefusedBaseUrl() + "login.php", HttpResult::ConnectionError, 0},
      {server.BaseUrl() + "error.php", HttpResult::ProtocolError, 500},
      {server.BaseUrl() + "unknown.php", HttpResult::ProtocolError, 404},
      {server.BaseUrl() + "cut.php", HttpResult::DataProcessingError, 200},
      {server.BaseUrl() + "empty_cut.php", HttpResult::DataProcessingError, 200},
      {server.BaseUrl() + "redirect.php", HttpResult::Success, 302},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    auto t = http::Post(c.url, HttpForm());
    Finish(t);
    EXPECT_EQ(t->Result(), c.result) << c.url << ": " << t->Error();
    EXPECT_EQ(t->StatusCode(), c.status) << c.url;
    if (c.result != HttpResult::Success) {
      EXPECT_FALSE(t->Error().empty()) << c.url;
      // The warning has to name the kind of result, so each case gets its own capture, and a line
      // from an earlier case cannot satisfy it.
      EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, platform::HttpResultName(c.result))) << c.url;
    }
  }
}

TEST(Http, ErrorStatusKeepsTheAnswerBody) {
  GameServer server;
  server.SetAnswer("error.php", Answer("maintenance", 503));
  auto t = http::Post(server.BaseUrl() + "error.php", HttpForm());
  Finish(t);
  EXPECT_EQ(t->Result(), HttpResult::ProtocolError);
  // The body stays readable after a ProtocolError, so a caller can still show what the server
  // said.
  EXPECT_EQ(t->Body(), "maintenance");
}

TEST(Http, GetReportsRisingProgressAndTheExactBytes) {
  GameServer server;
  std::string bytes(256 * 1024, '\0');
  // The second term shifts the pattern by one every 512 bytes, and so by 32 from one 16 KiB chunk
  // to the next. Neighbouring chunks therefore differ, and swapping or repeating one would show.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + (i >> 9));
  // The file goes out as 16 chunks with 5 ms between them, which leaves time for polls that see it
  // partly loaded.
  server.ServeFile("assets/lang", bytes, 16 * 1024, std::chrono::milliseconds(5));

  auto t = http::Get(server.BaseUrl() + "assets/lang");
  std::vector<double> seen;
  ASSERT_TRUE(PollUntil([&] {
    seen.push_back(t->Progress());
    return t->IsDone();
  }));
  EXPECT_EQ(t->Result(), HttpResult::Success);
  // Compared inside EXPECT_TRUE so that a mismatch does not print 256 KiB of binary data.
  EXPECT_TRUE(t->Body() == bytes);
  // Equal neighbours are allowed, since several polls may pass between two chunks.
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](double p) { return p > 0 && p < 1; }));
  EXPECT_EQ(t->Progress(), 1.0);
  EXPECT_EQ(server.Requests().at(0).method, "GET");
}

TEST(Http, ImageDownloadGivesThePixelSizeAndRefusesWhatIsNoImage) {
  GameServer server;
  server.ServeFile("avatar.png", test_support::MakePng(12, 7));
  server.ServeFile("avatar.txt", "<html>not found</html>");

  auto image = http::GetImage(server.BaseUrl() + "avatar.png");
  auto text = http::GetImage(server.BaseUrl() + "avatar.txt");
  Finish(image);
  Finish(text);
  EXPECT_EQ(image->Result(), HttpResult::Success);
  ASSERT_TRUE(image->Image());
  EXPECT_EQ(image->Image()->width, 12);
  EXPECT_EQ(image->Image()->height, 7);
  EXPECT_EQ(image->Image()->bytes, test_support::MakePng(12, 7));
  // The download itself works, but its bytes are no image, so the fault counts as one of the data
  // and Image stays empty.
  EXPECT_EQ(text->Result(), HttpResult::DataProcessingError);
  EXPECT_FALSE(text->Image());
}

TEST(Http, OnlyHttpAndHttpsAreSpoken) {
  for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
    auto t = http::Get(url);
    Finish(t);
    // An address with another scheme still gives a handle, which ends as a failed connection, so
    // callers need no special case for it.
    EXPECT_EQ(t->Result(), HttpResult::ConnectionError) << url;
    EXPECT_TRUE(t->Body().empty()) << url;
  }
}

TEST(Http, TransfersRunSideBySideAndEndInTheirOwnTime) {
  GameServer server;
  server.SetAnswer("slow.php", Answer("slow").Delay(std::chrono::milliseconds(300)));
  server.SetJson("fast.php", "fast");
  auto slow = http::Post(server.BaseUrl() + "slow.php", HttpForm());
  auto fast = http::Post(server.BaseUrl() + "fast.php", HttpForm());
  // The fast transfer was started second and still ends first, well within the 300 ms the other
  // one waits.
  ASSERT_TRUE(PollUntil([&] { return fast->IsDone(); }));
  EXPECT_FALSE(slow->IsDone());
  Finish(slow);
  EXPECT_EQ(slow->Body(), "slow");
  EXPECT_EQ(fast->Body(), "fast");
}

TEST(Http, ATransferNobodyHoldsIsDroppedWithoutAWord) {
  GameServer server;
  server.SetAnswer("slow.php", Answer("slow").Delay(std::chrono::milliseconds(300)));
  platform::LogCapture log;
  auto kept = http::Post(server.BaseUrl() + "slow.php", HttpForm());
  http::Post(server.BaseUrl() + "slow.php", HttpForm());  // let go at once
  // The count falls to one while the kept transfer is still waiting for its answer, so the one
  // given up goes early and not when its answer would have come.
  ASSERT_TRUE(PollUntil([&] { return http::RunningTransfers() == 1; }));
  Finish(kept);
  EXPECT_EQ(kept->Body(), "slow");
  EXPECT_EQ(http::RunningTransfers(), 0u);
  // An abandoned transfer is not a failure, so it must not log the warning that a failed one does.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(Http, AStalledAnswerIsGivenUpAfterTheLowSpeedTime) {
  GameServer server;
  server.SetAnswer("stall.php", Answer("late").Delay(std::chrono::seconds(8)));
  const platform::HttpSettings saved = http::Settings();
  http::SetSettings({5, 1, 1});
  auto t = http::Post(server.BaseUrl() + "stall.php", HttpForm());
  // The running transfer keeps the limits it was started with. Otherwise the default of 30 seconds
  // would apply and the wait of 5 seconds below would run out.
  http::SetSettings(saved);
  // The wait is shorter than the server's delay of 8 seconds, so a late answer cannot be what ends
  // the transfer.
  ASSERT_TRUE(PollUntil([&] { return t->IsDone(); }, std::chrono::seconds(5)));
  EXPECT_EQ(t->Result(), HttpResult::ConnectionError);
}

TEST(Http, DefaultTimeLimitsAreSound) {
  const platform::HttpSettings& s = http::Settings();
  EXPECT_EQ(s.connectTimeoutSeconds, 15);
  EXPECT_EQ(s.lowSpeedBytesPerSecond, 1);
  EXPECT_EQ(s.lowSpeedSeconds, 30);
  EXPECT_EQ(s.deadlineSeconds, 30);
  // By the rule tested below, a file of 1 MiB gets 32 seconds for its bytes on top of the 30
  // seconds every transfer has.
  EXPECT_EQ(s.deadlineBytesPerSecond, 32 * 1024);
}

// A server that drips its answer passes the low-speed rule for ever; the deadline ends it, and a
// GET of a known length gets the time its bytes take on top (the deadline made short here).
TEST(Http, EveryTransferEndsByItsDeadlineEvenWhenTheServerDrips) {
  GameServer server;
  const std::string body(200, 'd');
  // 200 bytes in pieces of 4 make 50 pieces, and at 10 ms each they take about 0.5 s.
  server.SetAnswer("drip.php", Answer(body).Drip(4, std::chrono::milliseconds(10)));
  server.ServeFile("files/drip", body, 4, std::chrono::milliseconds(10));
  const platform::HttpSettings previous = http::Settings();
  platform::HttpSettings quick = previous;
  // Too short for the 0.5 s of the drip, so a transfer without a known length has to fail. The
  // sized one gets 0.3 + 2 = 2.3 s and the listed one, with half the length, 0.3 + 1 = 1.3 s,
  // which is enough for both.
  quick.deadlineSeconds = 0.3;
  quick.deadlineBytesPerSecond = 100;  // 200 bytes: 2 s more
  http::SetSettings(quick);
  auto post = http::Post(server.BaseUrl() + "drip.php", HttpForm());
  auto get = http::Get(server.BaseUrl() + "files/drip");
  auto sized = http::Get(server.BaseUrl() + "files/drip", body.size());
  // A listed file gets the time of its listed length, and more bytes than listed still come.
  auto listed = http::GetListed(server.BaseUrl() + "files/drip", body.size() / 2);
  http::SetSettings(previous);

  Finish(post);
  Finish(get);
  // Given up before the 0.5 s the drip takes.
  for (const auto& t : {post, get}) {
    // Running out of time in the middle of an answer is a data error, unlike the stalled answer
    // above, which never began and ends as a connection error.
    EXPECT_EQ(t->Result(), HttpResult::DataProcessingError) << t->Url();
    EXPECT_NE(t->Error().find("timed out"), std::string::npos) << t->Error();
    EXPECT_LT(t->Body().size(), body.size());
  }
  for (const auto& t : {sized, listed}) {
    Finish(t);
    EXPECT_EQ(t->Result(), HttpResult::Success) << t->Error();
    EXPECT_EQ(t->Body(), body);
  }
}

// A server whose certificate nobody vouches for is not talked to.
TEST(Http, TlsPeersAreVerified) {
  test_support::TempDir dir;
  const auto cert = dir.Path() / "cert.pem", key = dir.Path() / "key.pem";
  // The certificate is self-signed, so no authority the client knows stands behind it. The key
  // gets no passphrase, because the server has to load it unattended.
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                           key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no openssl command to make a certificate";
  httplib::SSLServer server(cert.c_str(), key.c_str());
  ASSERT_TRUE(server.is_valid());
  // Written on the server's thread and read here after the join, so a plain bool is enough.
  bool reached = false;
  server.Get("/secret", [&](const httplib::Request&, httplib::Response& res) {
    reached = true;
    res.set_content("secret", "text/plain");
  });
  // Binding before the thread starts makes the port known here, and the system picks a free one,
  // so parallel runs do not collide.
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  // The server must be running before stop is called, or the stop could come too early and the
  // join would wait for ever.
  ASSERT_TRUE(test_support::WaitUntil([&] { return server.is_running(); }));

  auto t = http::Get("https://127.0.0.1:" + std::to_string(port) + "/secret");
  Finish(t);
  server.stop();
  thread.join();
  EXPECT_EQ(t->Result(), HttpResult::ConnectionError);
  EXPECT_TRUE(t->Body().empty());
  EXPECT_NE(t->Error().find("certificate"), std::string::npos) << t->Error();
  // The handshake fails before a request is sent, so the handler must not have run.
  EXPECT_FALSE(reached);
}

// What a test sees of game time does not depend on how long a transfer takes on the machine.
TEST(Http, TheDriverWaitsForATransferWithoutMovingTheClock) {
  platform::HeadlessDriver driver;
  EXPECT_EQ(platform::clock::Now(), platform::HeadlessDriver::kDefaultStart);
  GameServer server;
  server.SetAnswer("slow.php", Answer("{}").Delay(std::chrono::milliseconds(50)));
  // Moves game time off its starting value, so the checks below compare against a clock that has
  // already run.
  driver.RunFor(0.5);
  const double before = platform::clock::Time();
  const platform::WallTime wallBefore = platform::clock::Now();

  auto t = http::Post(server.BaseUrl() + "slow.php", HttpForm());
  // WaitFor polls in real time and runs no frames, so the 50 ms of the answer must not appear in
  // either clock. That is why the times below are compared for exact equality.
  ASSERT_TRUE(driver.WaitFor([&] { return t->IsDone(); }));
  EXPECT_EQ(t->Result(), HttpResult::Success);
  EXPECT_EQ(platform::clock::Time(), before);
  EXPECT_EQ(platform::clock::Now(), wallBefore);

  // A condition that never holds gives up after the real limit, still without game time.
  EXPECT_FALSE(driver.WaitFor([] { return false; }, std::chrono::milliseconds(20)));
  EXPECT_EQ(platform::clock::Time(), before);

  // A test may still pick its own start.
  const platform::WallTime other = platform::HeadlessDriver::kDefaultStart + std::chrono::hours(24 * 400);
  // Building a driver sets the clock, even while the earlier driver still exists.
  platform::HeadlessDriver later(1.0 / 30, other);
  EXPECT_EQ(platform::clock::Now(), other);
}

TEST(Http, AnAnswerOverTheCapIsGivenUpAsADataError) {
  GameServer server;
  const std::string big(200000, 'z');
  server.SetAnswer("big.php", Answer(big));
  server.ServeFile("files/big", big, 16 * 1024);
  const platform::HttpSettings previous = http::Settings();
  platform::HttpSettings capped = previous;
  capped.maxBodyBytes = 100000;
  http::SetSettings(capped);
  struct Case {
    std::shared_ptr<HttpTransfer> transfer;
    size_t limit;
  };
  // The vector holds the handles, which keeps all four transfers alive until they are checked. The
  // smaller of the cap and the transfer's own limit applies: 5000 beats the cap of 100000, and
  // 150000 gives way to it.
  const std::vector<Case> cases = {
      {http::Post(server.BaseUrl() + "big.php", HttpForm()), 100000},
      {http::Get(server.BaseUrl() + "files/big"), 100000},
      {http::Get(server.BaseUrl() + "files/big", 5000), 5000},
      // A transfer's own limit never lifts the cap.
      {http::Get(server.BaseUrl() + "files/big", 150000), 100000},
  };
  http::SetSettings(previous);
  for (const Case& c : cases) {
    Finish(c.transfer);
    EXPECT_EQ(c.transfer->Result(), HttpResult::DataProcessingError) << c.limit;
    // The message names the limit that took effect, which shows which of the two ended the
    // transfer.
    EXPECT_EQ(c.transfer->Error(), "the answer is longer than " + std::to_string(c.limit) + " bytes");
    // Part of the answer may be kept, but never more than the limit.
    EXPECT_LE(c.transfer->Body().size(), c.limit);
  }
  // Exactly at the limit is whole.
  auto exact = http::Get(server.BaseUrl() + "files/big", big.size());
  // The lowered cap is gone by now, so the transfer's own limit of 200000 decides, and a body of
  // just that length passes.
  Finish(exact);
  EXPECT_EQ(exact->Result(), HttpResult::Success);
  EXPECT_TRUE(exact->Body() == big);
}
