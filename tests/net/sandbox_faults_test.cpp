/*
 * Checks the sandbox's planned faults twice: first by calling the functions that parse a spec,
 * choose a fault and damage an answer, then by asking a real server process. The seed joins the
 * two halves, since the test works out from it which fault each numbered request should meet.
 * Requests must therefore be sent in the expected order and without extra ones in between. The
 * last test needs no faults and checks how the server picks its chat port.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/device/http.h"
#include "platform/json/json.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sandbox_process.h"
#include "tools/sandbox/faults.h"

namespace {

using sandbox::faults::FaultOf;
using sandbox::faults::Kind;
using sandbox::faults::Plan;

#ifdef VARNHOLD_SANDBOX_SERVER
constexpr const char* kSandboxServer = VARNHOLD_SANDBOX_SERVER;
#else
constexpr const char* kSandboxServer = "";
#endif

// The number of login requests sent to the process. They take indexes 0 to 11, so the bundle asked
// for next is request 12.
constexpr size_t kPages = 12;

// The first seed whose first pages are faulty in every way but slow, and whose next request, a
// bundle's, is cut: a test of what the client sees that does not wait for slow answers.
uint64_t SeedForEveryQuickFault() {
  // The search has no upper end and relies on some seed meeting the conditions.
  for (uint64_t seed = 1;; ++seed) {
    // A rate of 1 makes every request faulty.
    const Plan plan{seed, 1};
    std::set<Kind> kinds;
    bool slow = false;
    for (size_t i = 0; i < kPages; ++i) {
      kinds.insert(FaultOf(plan, i, false));
      slow = slow || FaultOf(plan, i, false) == Kind::Slow;
    }
    // Without Slow, five different kinds means Dropped, Empty, Refused, CutShort and Garbled have
    // each come up at least once within the twelve pages.
    if (!slow && kinds.size() == 5 && FaultOf(plan, kPages, true) == Kind::CutShort) return seed;
  }
}

}  // namespace

TEST(SandboxFaults, TheSpecIsASeedAndAShareOrAPercentage) {
  // A good spec is an unsigned seed, a colon and a rate from 0 to 1, also accepted as a
  // percentage: 7:0.1 and 7:10% give the same plan. A missing half, a sign, trailing text, a rate
  // above 1 and nan are all turned down.
  const struct {
    const char* spec;
    bool good;
    uint64_t seed;
    double rate;
  } cases[] = {
      {"7:0.1", true, 7, 0.1}, {"7:10%", true, 7, 0.1}, {"0:0", true, 0, 0}, {"123:1", true, 123, 1},
      {"7", false, 0, 0},      {":0.1", false, 0, 0},   {"7:", false, 0, 0}, {"7:%", false, 0, 0},
      {"x:0.1", false, 0, 0},  {"7:1.5", false, 0, 0},  {"7:-1", false, 0, 0}, {"7:0.1x", false, 0, 0},
      {"-3:0.1", false, 0, 0}, {"7:nan", false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.spec);
    const auto plan = sandbox::faults::ParseSpec(c.spec);
    ASSERT_EQ(plan.has_value(), c.good);
    // A rejected spec has no plan to compare, so the loop goes on to the next case.
    if (!plan) continue;
    EXPECT_EQ(plan->seed, c.seed);
    EXPECT_DOUBLE_EQ(plan->rate, c.rate);
  }
}

TEST(SandboxFaults, TheSameSeedGivesTheSameFaultsAtAboutTheirRateAndBundlesAreOnlySlowOrCut) {
  const Plan plan{42, 0.1}, other{43, 0.1};
  size_t faulty = 0, differing = 0;
  std::set<Kind> kinds;
  for (uint64_t i = 0; i < 10000; ++i) {
    const Kind kind = FaultOf(plan, i, false);
    // A newly built plan must agree, so the choice depends on the seed, the rate and the index and
    // not on earlier calls.
    EXPECT_EQ(kind, FaultOf(Plan{42, 0.1}, i, false));
    faulty += kind != Kind::None;
    differing += kind != FaultOf(other, i, false);
    kinds.insert(kind);
    const Kind bundle = FaultOf(plan, i, true);
    EXPECT_TRUE(bundle == Kind::None || bundle == Kind::Slow || bundle == Kind::CutShort);
  }
  // 10000 requests at a rate of 0.1 should give about 1000 faults, and the bounds allow 15 percent
  // either way. The seed is fixed, so the count is the same on every run.
  EXPECT_GT(faulty, 850u);
  EXPECT_LT(faulty, 1150u);
  EXPECT_EQ(kinds.size(), 7u) << "no fault and every kind";
  // Unrelated plans differ wherever just one of them is faulty, or both are in different ways.
  // That is close to 1 - 0.9 * 0.9 = 0.19, or some 1900 of 10000, so 500 is a loose lower bound.
  EXPECT_GT(differing, 500u) << "another seed, other faults";
  for (uint64_t i = 0; i < 1000; ++i) EXPECT_EQ(FaultOf(Plan{42, 0}, i, false), Kind::None);
}

TEST(SandboxFaults, DamagedAnswersAreNoLongerTheAnswerButKeepTheirKind) {
  const std::string answer = R"({"rc":1,"User":{"id":"5","name":"Kestrel","gold":"120"},"aItem":[]})";
  for (uint64_t i = 0; i < 50; ++i) {
    SCOPED_TRACE(i);
    // The last argument is the request's index, which may change where the damage falls but must
    // give the same damage each time.
    const std::string cut = sandbox::faults::Damage(Kind::CutShort, answer, i);
    EXPECT_LT(cut.size(), answer.size());
    // The cut answer is a true prefix: bytes are missing from the end and none are altered.
    EXPECT_EQ(answer.substr(0, cut.size()), cut);
    const std::string garbled = sandbox::faults::Damage(Kind::Garbled, answer, i);
    // Garbling replaces characters in place, so the length stays the same.
    EXPECT_EQ(garbled.size(), answer.size());
    EXPECT_EQ(sandbox::faults::Damage(Kind::Garbled, answer, i), garbled) << "the same for the same request";
  }
  EXPECT_EQ(sandbox::faults::Damage(Kind::Empty, answer, 3), "");
  // A refusal ignores the real answer and puts a fixed one in its place.
  EXPECT_EQ(sandbox::faults::Damage(Kind::Refused, answer, 3), R"({"rc":0,"msg":"Error.Refused"})");
  EXPECT_EQ(sandbox::faults::Damage(Kind::None, answer, 3), answer);
}

// The faulty sandbox in its own process, asked through the client's own HTTP service and a
// plain socket for the chat.
class SandboxFaultsProcessTest : public test_support::GameFixture {
 protected:
  // With a seed of 5, for example, the server gets "--faults" "5:1", the same plan the tests build
  // as Plan{seed_, 1}.
  SandboxFaultsProcessTest()
      : seed_(SeedForEveryQuickFault()), sandbox_(kSandboxServer, {"--faults", std::to_string(seed_) + ":1"}) {}
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running without a server.
    if (sandbox_.BaseUrl().empty()) GTEST_SKIP() << sandbox_.Reason();
  }

  // Members are initialised in the order they are declared, and the server's arguments are built
  // from the seed, so seed_ has to stay above sandbox_.
  uint64_t seed_;
  test_support::SandboxProcess sandbox_;
};

TEST_F(SandboxFaultsProcessTest, EachFaultReachesTheClientAsItsKindAndTheLogNamesIt) {
  // The loop index doubles as the server's request number, so these logins have to be the first
  // requests the process gets.
  for (size_t i = 0; i < kPages; ++i) {
    const Kind kind = FaultOf(Plan{seed_, 1}, i, false);
    SCOPED_TRACE(std::to_string(i) + " " + sandbox::faults::KindName(kind));
    platform::HttpForm form;
    form.Add("mode", "1");
    form.Add("init", "1");
    form.Add("did", "device-" + std::to_string(i));
    auto transfer = platform::http::Post(sandbox_.BaseUrl() + "login.php", form);
    ASSERT_TRUE(driver.WaitFor([&] { return transfer->IsDone(); }, std::chrono::seconds(20)));
    const std::string& body = transfer->Body();
    platform::JsonDocument doc;
    switch (kind) {
      case Kind::Dropped:
        EXPECT_FALSE(transfer->Succeeded());
        break;
      // An empty body is still a complete HTTP answer, so the transfer counts as a success.
      case Kind::Empty:
        EXPECT_TRUE(transfer->Succeeded());
        EXPECT_EQ(body, "");
        break;
      case Kind::Refused:
        EXPECT_EQ(body, R"({"rc":0,"msg":"Error.Refused"})");
        break;
      // A page cut short also arrives as a complete transfer, and only parsing shows the damage.
      // The bundle further down differs, as its transfer itself fails.
      case Kind::CutShort:
        EXPECT_TRUE(transfer->Succeeded());
        EXPECT_FALSE(doc.Parse(body) && doc.Root().IsObject()) << body;
        break;
      // A garbled answer may or may not still parse, so only its size is checked.
      case Kind::Garbled:
        EXPECT_TRUE(transfer->Succeeded());
        EXPECT_GT(body.size(), 100u) << "a whole answer, changed here and there";
        break;
      // None and Slow end up here; the seed search has ruled both out for these pages.
      default:
        ADD_FAILURE() << "the seed has no such fault here";
    }
    EXPECT_NE(sandbox_.Output().find("sandbox: fault " + std::to_string(i) + ": " + sandbox::faults::KindName(kind) +
                                     " /login.php"),
              std::string::npos)
        << sandbox_.Output();
  }

  // A bundle cut half-way fails as an incomplete transfer.
  auto bundle = platform::http::Get(sandbox_.BaseUrl() + "assets/base");
  // This is request 12, which the seed search made sure is cut.
  ASSERT_TRUE(driver.WaitFor([&] { return bundle->IsDone(); }, std::chrono::seconds(20)));
  EXPECT_FALSE(bundle->Succeeded());
  EXPECT_NE(sandbox_.Output().find(": cut short /assets/"), std::string::npos);
}

TEST_F(SandboxFaultsProcessTest, TheChatSocketIsCutAtSomeRead) {
  const std::string output = sandbox_.Output();
  const size_t at = output.find("chat socket on 127.0.0.1:");
  ASSERT_NE(at, std::string::npos) << output;
  // Skipping the label puts atoi at the first digit of the port, and it stops at the first
  // character that is not one.
  const int port = std::atoi(output.c_str() + at + std::string("chat socket on 127.0.0.1:").size());
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The 200000 microseconds make recv give up after 0.2 seconds, so a read without a reply does
  // not block the loop.
  timeval wait{0, 200000};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  bool cut = false;
  // Up to 200 messages give the server many reads at which to cut. If no reply ever came, the
  // timeouts would add up to about 40 seconds.
  for (int i = 0; i < 200 && !cut; ++i) {
    const std::string line = R"({"msg":"99"})";
    if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) cut = true;
    char buffer[256];
    // Only 0 means the other side closed. A timeout returns -1 and is no cut, while after a reset
    // the next send fails and ends the loop.
    if (::recv(fd, buffer, sizeof buffer, 0) == 0) cut = true;
  }
  ::close(fd);
  EXPECT_TRUE(cut);
  EXPECT_NE(sandbox_.Output().find("sandbox: fault: socket cut"), std::string::npos);
}

// Side by side with other tests the port after the server's may be held by another program: the
// socket then takes any free port and the log names it, where the server used to end at once.
TEST(SandboxPorts, TheChatSocketTakesAnyFreePortWhenTheNextOneIsHeld) {
  if (std::string(kSandboxServer).empty()) GTEST_SKIP() << "no sandbox server in this build";
  // Returns a listening socket and its port, or -1 and 0 on failure. Asked for port 0, the system
  // chooses one, which getsockname then reads back. The caller has to close the socket.
  const auto bound = [](int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 1) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ::close(fd);
      return std::pair{-1, 0};
    }
    return std::pair{fd, static_cast<int>(ntohs(address.sin_port))};
  };
  // A free port whose next one this test can hold; another program may take the free one between
  // the look and the server's start, so a few tries.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const auto [probe, port] = bound(0);
    ASSERT_GE(probe, 0);
    // The highest port has no next one to hold.
    if (port >= 65535) {
      ::close(probe);
      continue;
    }
    // The probe stays open until its neighbour is taken, then is closed so that the server can
    // bind that port. The neighbour stays held while the server starts.
    const auto [held, next] = bound(port + 1);
    ::close(probe);
    if (held < 0) continue;
    test_support::SandboxProcess sandbox(kSandboxServer, {"--port", std::to_string(port)});
    const std::string output = sandbox.Output();
    ::close(held);
    // Only a lost race for the port is worth another try; any other failed start goes on to the
    // assertion, which prints the reason.
    if (sandbox.BaseUrl().empty() && output.find("cannot listen on") != std::string::npos) continue;
    ASSERT_FALSE(sandbox.BaseUrl().empty()) << sandbox.Reason();
    EXPECT_EQ(sandbox.BaseUrl(), "http://127.0.0.1:" + std::to_string(port) + "/");
    const size_t at = output.find("sandbox: chat socket on 127.0.0.1:");
    ASSERT_NE(at, std::string::npos) << output;
    const int socket = std::atoi(output.c_str() + at + std::string("sandbox: chat socket on 127.0.0.1:").size());
    EXPECT_GT(socket, 0);
    // The chat socket must have moved away from the port this test was holding.
    EXPECT_NE(socket, next);
    return;
  }
  // Five tries without a usable pair say nothing about the server, so the test is skipped and not
  // failed.
  GTEST_SKIP() << "no free port with a free neighbour";
}
