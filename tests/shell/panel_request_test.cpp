#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "shell/default_panel.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Answer;

int g_Calls = 0;

// A panel that asks the server when it starts, as the panels with server data do. Its answer
// handler writes the panel's own state: called on a freed panel, the address sanitizer stops.
class InFlightTestPanel : public DefaultPanel<InFlightTestPanel> {
 public:
  std::vector<bool> m_Answers;
  void OnAnswer(bool ok) {
    m_Answers.push_back(ok);
    ++g_Calls;
  }

 protected:
  void Awake() override { PreparePanel(this, true); }
  void Start() override { RequestFactory::Main(platform::Bind(this, &InFlightTestPanel::OnAnswer)); }
};
VARNHOLD_COMPONENT(InFlightTestPanel);

class PanelRequestTest : public test_support::GameFixture {};

TEST_F(PanelRequestTest, ALateAnswerToAClosedPanelIsMergedAndCallsNothingOfIt) {
  server.SetAnswer("main.php", Answer(R"({"rc":1,"Security":{"arc":4711}})").Delay(std::chrono::milliseconds(300)));
  for (const bool close : {false, true}) {
    SCOPED_TRACE(close ? "closed while in flight" : "open");
    Data::m_AdsRequestCode = 0;
    g_Calls = 0;
    const size_t sent = server.Requests().size();
    InFlightTestPanel* panel =
        platform::GameObject::Create("InFlightTestPanel", platform::FindObject("Canvas"))->AddComponent<InFlightTestPanel>();
    driver.Step();  // its start step makes the request
    ASSERT_TRUE(RunUntil([&] { return server.Requests().size() == sent + 1; }));
    if (close) {
      panel->ClosePanel();
      driver.Step();  // the panel is freed at the end of this frame
      EXPECT_FALSE(InFlightTestPanel::Instance);
      EXPECT_EQ(platform::FindObject("Canvas/InFlightTestPanel"), nullptr);
      EXPECT_EQ(Data::m_AdsRequestCode, 0);  // still in flight
    }
    ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
    EXPECT_EQ(Data::m_AdsRequestCode, 4711);
    EXPECT_EQ(g_Calls, close ? 0 : 1);
    if (!close) {
      EXPECT_EQ(panel->m_Answers, std::vector<bool>{true});
      panel->ClosePanel();
      driver.Step();
    }
  }
}

}  // namespace
