/*
 * Runs the game against a sandbox server process. The constructor sets resources, chat endpoint
 * and config, SetUp points the game at the server or skips the test without one, and the helpers
 * run frames until requests are done.
 */
#include "tests/support/sandbox_fixture.h"

#include <filesystem>
#include <optional>

#include "ads/ads_config.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "net/server_asset.h"
#include "platform/engine/callback.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "state/config.h"
#include "tools/sandbox/world.h"

namespace test_support {
namespace {
#ifdef VARNHOLD_SANDBOX_SERVER
constexpr const char* kSandboxServer = VARNHOLD_SANDBOX_SERVER;
#else
constexpr const char* kSandboxServer = "";
#endif
}  // namespace

SandboxGameFixture::SandboxGameFixture() : sandbox_(kSandboxServer) {
  platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  AdsConfigVarnhold::Reset();
  ChatServer::Reset();
  // Chat connections go to a port that refuses them, so they fail locally.
  ChatServer::SetEndpoint("127.0.0.1", refusedSocket_.Port());
  Server::m_ServerAssets.clear();
  Config::m_TutorialDone = 1;
  Config::m_Eula = sandbox::kEulaDate;
}

SandboxGameFixture::~SandboxGameFixture() {
  platform::ResetWorld();
  ChatServer::Reset();
  AdsConfigVarnhold::Reset();
  platform::resources::SetRoot("resources");
}

void SandboxGameFixture::SetUp() {
  if (sandbox_.BaseUrl().empty()) GTEST_SKIP() << sandbox_.Reason();
  Server::SetHost(sandbox_.BaseUrl());
}

bool SandboxGameFixture::StartAsNewPlayer() {
  if (!platform::LoadScene("Welcome")) return false;
  const bool started = RunUntil([] { return platform::SceneName() == "Craftsmen"; }, 60);
  EXPECT_TRUE(started) << sandbox_.Output();
  return started && Settle();
}

bool SandboxGameFixture::Idle() const {
  return !platform::FindObject("ServerRequest") && !platform::FindObject("Canvas/LoadingPanel");
}

bool SandboxGameFixture::Settle() {
  const bool done = RunUntil([this] { return Idle(); }, 30);
  RunFor(1);
  // Waits again, because the answers may have started further requests during the second just run.
  return done && RunUntil([this] { return Idle(); }, 30);
}

bool SandboxGameFixture::Send(const std::function<void(RequestFactory::Callback)>& page) {
  std::optional<bool> result;
  page(platform::Unowned([&result](bool granted) { result = granted; }));
  const bool answered = RunUntil([&result] { return result.has_value(); }, 30);
  Settle();
  // False means either a refusal or no answer within 30 seconds. Testing `answered` first keeps an
  // empty optional from being read.
  return answered && *result;
}

}  // namespace test_support
