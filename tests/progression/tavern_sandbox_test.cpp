/*
 * Plays the tavern's panels against the sandbox's own pages over real HTTP on the loopback
 * address. The helper class keeps a small stock of goods in a map, hands the pages callbacks that
 * read and change it, and serves them from a second thread. The test points the client at that
 * server, then goes through tasks, bags and the dice game in turn. Each part builds on the amounts
 * the one before it left, so their order matters.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "net/server.h"
#include "platform/json/json.h"
#include "progression/present_panel.h"
#include "progression/tavern_panel.h"
#include "progression/tavern_raradoved_panel.h"
#include "progression/tavern_task_element.h"
#include "state/data.h"
#include "tests/progression/tavern_fixture.h"
#include "tools/sandbox/tavern_pages.h"

namespace {

using platform::JsonNode;

// The sandbox's tavern pages on a loopback port of their own, for player 77 holding a few
// tokens, gold, ore and wood.
class SandboxTavern {
 public:
  SandboxTavern() {
    sandbox::TavernCallers callers{
        [](const std::string&) { return 77; },
        [this](int32_t, int32_t base) { return held_[base]; },
        [this](int32_t, int32_t base, int32_t by) { held_[base] += by; },
        [](int32_t) { return 1; },
        [this](int32_t account) {
          JsonNode user = JsonNode::Object();
          user.Set("task_ts", 3600).Set("gold", held_[1]);
          sandbox::AddTavernUserFields(account, user);
          JsonNode items = JsonNode::Array();
          for (const auto& [base, amount] : held_) {
            // Base 1 is the gold, which already went out as the user's own field, so it is not
            // repeated as an item.
            if (base == 1) continue;
            JsonNode item = JsonNode::Object();
            // A stack that has run down to zero is still sent, but with base_id 0. The same goes
            // for a base that was merely asked for, since held_[base] creates an entry of 0.
            item.Set("id", base).Set("base_id", amount > 0 ? base : 0).Set("amount", amount);
            items.Add(item);
          }
          JsonNode answer = JsonNode::Object();
          answer.Set("rc", 1).Set("User", user).Set("aItem", items);
          return answer;
        },
        [](int32_t, int32_t type) {
          JsonNode box = JsonNode::Object();
          box.Set("id", 600 + type).Set("type", type).Set("open", 0).Set("aItem", JsonNode::Array());
          return box;
        }};
    sandbox::AddTavernPages(server_, mutex_, callers);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Waits for the listening thread to come up, for about five seconds at least, and then goes on
    // either way.
    for (int i = 0; i < 5000 && !server_.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SandboxTavern() {
    // The order matters: listen_after_bind returns only once the server is stopped, so joining
    // first would wait forever. Without the join, destroying a running std::thread would end the
    // program.
    server_.stop();
    thread_.join();
  }
  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  std::map<int32_t, int32_t> held_{{1, 500}, {19, 4}, {101, 1}, {102, 4}};
  httplib::Server server_;
  std::mutex mutex_;
  int port_ = 0;
  std::thread thread_;
};

class TavernSandboxTest : public tavern_test::TavernFixture {
 protected:
  SandboxTavern sandbox_;
  std::vector<platform::GameObject*> Rows() const {
    return LiveChildren(Node("Canvas/TavernPanel/Panel/ListControl/List/Scrollable/Rect/Content"));
  }
};

TEST_F(TavernSandboxTest, TasksBagsAndTheDiceGameWorkAgainstTheSandbox) {
  Server::SetHost(sandbox_.BaseUrl());
  TavernPanel* panel = TavernPanel::Show();
  driver.Step();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(panel->IsVisible());
  ASSERT_EQ(Rows().size(), 4u);
  // The region count is met already: start it, then complete it for two tokens.
  auto* first = Rows()[0]->GetComponent<TavernTaskElement>();
  ASSERT_TRUE(TapObject(first->Object()->TryFind("Button")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_TavernTask[0]->m_Active, 1);
  // While one task is active, the others can't be started.
  EXPECT_FALSE(Rows()[1]->Find<platform::Button>("Button")->interactable);
  ASSERT_TRUE(TapObject(Rows()[0]->TryFind("Button")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_TavernTask[0]->m_Active, 5);
  // The four tokens held at the start and the two from the task make six.
  EXPECT_EQ(driver.TextOf("Canvas/TavernPanel/Panel/Token/Amount"), "6");

  // Six tokens buy the second bag, whose box opens.
  panel->ClickView(TavernPanel::VIEW_REWARDS);
  ASSERT_TRUE(TapObject(Rows()[1]->TryFind("Button")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 12);
  // The second bag costs five: 6 - 5 = 1.
  EXPECT_EQ(driver.TextOf("Canvas/TavernPanel/Panel/Token/Amount"), "1");
  PresentPanel::Instance->ClosePanel();

  // A game: the replay skipped, a roll answered.
  TavernRaradovedPanel* game = TavernRaradovedPanel::Show();
  driver.Step();
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(game->IsVisible());
  game->OnClickStart();
  ASSERT_TRUE(Settle());
  ASSERT_EQ(Data::m_TavernRaradoved->m_OpponentMoves.size(), 8u);
  game->OnClickSkip();
  RunFor(3);
  // Takes the points of the first selectable field; 0 stands for none found.
  int selectable = 0;
  for (const auto& field : game->m_Elements)
    if (field->m_IsSelectable && !selectable) selectable = field->m_Points;
  ASSERT_NE(selectable, 0);
  // Points count from 1 and the elements from 0, so the field for 3 is element 2.
  ASSERT_TRUE(TapObject(game->m_Elements[static_cast<size_t>(selectable - 1)]->Object()));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(game->m_Elements[static_cast<size_t>(selectable - 1)]->m_IsMarked);
  EXPECT_EQ(Data::m_TavernRaradoved->m_PlayerMoves.size(), 2u);
  // The stock began with 500 gold, so ten have been spent on the way.
  EXPECT_EQ(Data::m_Gold, 490);
}

}  // namespace
