/*
 * Checks what a panel does when the request behind it is given up and no callback ever runs. Each
 * test opens a panel, lets the request run out through GivenUp, then looks at the panel's instance
 * and taps a button lying beneath it. The tap count tells whether the screen is still covered. The
 * last test first needs a working server to get a shown panel, and only then switches to the
 * refusing one.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "events/competition_panels.h"
#include "home/user_icon_panel.h"
#include "home/user_panel.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"

namespace {

// Panels hidden until their answer, against a server that refuses every connection: the
// transport gives the request up after its retries and calls no callback.
class WaitingPanelsTest : public test_support::GameFixture {
 protected:
  WaitingPanelsTest() {
    Data::m_Id = 1;
    // A button under the whole screen, beneath every panel.
    platform::GameObject* beneath = platform::GameObject::Create("Beneath", platform::FindObject("Canvas"));
    beneath->AddComponent<platform::Image>();
    beneath->AddComponent<platform::Button>()->onClick.AddListener([this] { ++taps_; });
    Server::SetHost(server.RefusedBaseUrl());
  }
  // A request counts as over once no object named ServerRequest is found, whether it was answered
  // or given up. The step after the wait lets the panel react before the caller checks it. False
  // means the object was still there at the limit.
  bool GivenUp() {
    driver.Step();
    const bool done = RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }, 30);
    driver.Step();
    return done;
  }

  int taps_ = 0;
};

}  // namespace

TEST_F(WaitingPanelsTest, AHiddenPanelWhoseAnswerIsGivenUpClosesAndLeavesTheScreenFree) {
  const struct {
    const char* name;
    bool (*open)();
    bool (*isOpen)();
  } cases[] = {
      {"CompetitionPanel", [] { return CompetitionPanel::Show() != nullptr; },
       [] { return static_cast<bool>(CompetitionPanel::Instance); }},
      {"UserIconPanel", [] { return UserIconPanel::Show() != nullptr; },
       [] { return static_cast<bool>(UserIconPanel::Instance); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    // Both cases share one fixture, so without this the second would count 2 taps.
    taps_ = 0;
    ASSERT_TRUE(c.open());
    driver.Step();
    ASSERT_TRUE(GivenUp());
    EXPECT_FALSE(c.isOpen());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, std::string(c.name) + ": its answer was given up"));
    EXPECT_TRUE(driver.Tap("Canvas/Beneath"));
    EXPECT_EQ(taps_, 1);
  }
}

TEST_F(WaitingPanelsTest, ACoveringPanelWhoseAnswerIsGivenUpClosesAndStopsCoveringTheScreen) {
  ASSERT_TRUE(UserPanel::Show(42, false));
  driver.Step();
  driver.Tap("Canvas/Beneath");
  EXPECT_EQ(taps_, 0) << "covered while the profile loads";
  ASSERT_TRUE(GivenUp());
  EXPECT_FALSE(UserPanel::Instance);
  driver.Tap("Canvas/Beneath");
  EXPECT_EQ(taps_, 1);
}

TEST_F(WaitingPanelsTest, AShownPanelStaysWhenAnActionsAnswerIsGivenUpAndAGonePanelHearsNothing) {
  Server::SetHost(server.BaseUrl());
  server.SetJson("user_info.php", R"({"rc":1,"UserInfo":{"id":"42","name":"Rex"}})");
  UserPanel* panel = UserPanel::Show(42, false);
  ASSERT_TRUE(panel);
  ASSERT_TRUE(GivenUp());
  ASSERT_TRUE(panel->IsVisible());

  Server::SetHost(server.RefusedBaseUrl());
  // The callback does nothing, so the panel's state afterwards comes from its being the bound
  // owner alone.
  RequestFactory::UserInfo(platform::Bind(panel, [](bool) {}), 42);
  ASSERT_TRUE(GivenUp());
  EXPECT_EQ(UserPanel::Instance.Get(), panel);
  EXPECT_TRUE(panel->IsVisible());

  // Closed before its request is given up: the owner is gone and nothing is told.
  panel->ClosePanel();
  RequestFactory::UserInfo(platform::Bind(panel, [](bool) {}), 42);
  ASSERT_TRUE(GivenUp());
  EXPECT_FALSE(UserPanel::Instance);
}
