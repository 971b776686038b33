#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "ads/ads_config.h"
#include "dungeon/adventure_panel.h"
#include "dungeon/dungeon_controller.h"
#include "heroes/hero_selection_element.h"
#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "net/server_asset.h"
#include "platform/callback.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "progression/present_panel.h"
#include "shell/main_controller.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sandbox_process.h"
#include "tools/sandbox/world.h"

namespace {

#ifdef VARNHOLD_SANDBOX_SERVER
constexpr const char* kSandboxServer = VARNHOLD_SANDBOX_SERVER;
#else
constexpr const char* kSandboxServer = "";
#endif

constexpr const char* kInfo = "Canvas/AdventurePanel/Panel/InfoControl";
constexpr const char* kRows = "Canvas/AdventurePanel/Panel/ResultControl/List/Scrollable/Rect/Content";

std::string Base64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

// A new player on the sandbox server itself, started through the start scene as on a phone.
class AdventureSandboxServerTest : public test_support::GameFixture {
 protected:
  AdventureSandboxServerTest() : sandbox_(kSandboxServer) {
    platform::resources::SetRoot(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
    AdsConfigVarnhold::Reset();
    ChatServer::Reset();
    ChatServer::SetEndpoint("127.0.0.1", refusedSocket_.Port());
    Server::m_ServerAssets.clear();
    Config::m_TutorialDone = 1;
    Config::m_Eula = sandbox::kEulaDate;
  }
  ~AdventureSandboxServerTest() override {
    platform::ResetWorld();
    ChatServer::Reset();
    AdsConfigVarnhold::Reset();
    platform::resources::SetRoot("resources");
  }

  bool Idle() const { return !platform::FindObject("ServerRequest") && !platform::FindObject("Canvas/LoadingPanel"); }
  bool Settle() {
    const bool done = RunUntil([this] { return Idle(); }, 30);
    RunFor(1);
    return done && RunUntil([this] { return Idle(); }, 30);
  }
  bool Call(const std::function<void(platform::Callback<bool>)>& send) {
    std::optional<bool> result;
    send(platform::Unowned([&](bool ok) { result = ok; }));
    return RunUntil([&] { return result.has_value(); }, 30) && *result;
  }
  AdventurePanel* OpenLobby() {
    AdventurePanel* lobby = AdventurePanel::Show();
    EXPECT_TRUE(Settle());
    return lobby;
  }

  test_support::RefusedPort refusedSocket_;
  test_support::SandboxProcess sandbox_;
};

TEST_F(AdventureSandboxServerTest, ARunStartedFromTheLobbyAndLeftIsListedWithItsBagAndBox) {
  if (sandbox_.BaseUrl().empty()) GTEST_SKIP() << sandbox_.Reason();
  Server::SetHost(sandbox_.BaseUrl());
  ASSERT_TRUE(platform::LoadScene("Welcome"));
  ASSERT_TRUE(RunUntil([] { return platform::SceneName() == "Craftsmen"; }, 60)) << sandbox_.Output();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(Call([](auto cb) { RequestFactory::HeroHire(std::move(cb), 1); }));
  ASSERT_EQ(Data::m_Hero.size(), 1u);

  // The level-1 player's menu button is locked, so the lobby is opened directly.
  AdventurePanel* lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  EXPECT_EQ(Data::m_AdventureLevel, 3);
  EXPECT_EQ(lobby->m_Free, 2);
  ASSERT_EQ(lobby->m_Heroes.size(), 1u);
  lobby->m_Heroes[0]->OnClick();
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/ButtonStart"));
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }, 30));
  driver.Step();
  const int64_t run = Data::m_Dungeon->m_Id;
  EXPECT_EQ(platform::FindObject("Enemy")->ChildCount(), 2u);

  const std::string runLog = R"({"res": "1", "cks": "0", "bag": [ {"base_id": "101", "amount": "4"} ], "heroLife": "80", "potion": "0"})";
  ASSERT_TRUE(Call([&](auto cb) { RequestFactory::AdventureExit(std::move(cb), run, Base64(runLog)); }));
  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
  ASSERT_TRUE(RunUntil([] { return MainController::Instance.Get() != nullptr; }, 10));
  ASSERT_TRUE(Settle());

  lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  EXPECT_EQ(lobby->m_Free, 1);
  const platform::GameObject* rows = platform::FindObject(kRows);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->ChildCount(), 1u);
  const int32_t ore = Helper::GetItemAmount(101);
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "/AdventureElement/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Helper::GetItemAmount(101), ore + 4);
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 4);
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_Adventure.at(run)->m_PresentOpen, 1);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

}  // namespace
