/*
 * Plays one evening in the tavern from the client's panels down to real HTTP answers on a loopback
 * port. The server object keeps the player's items in a map that the sandbox pages read and change
 * through callbacks, and the test sees the result only as the client does, in its panels and its
 * Data fields. The steps build on each other: the tokens earned by the task pay for the bag, and
 * the balances checked at the end carry every earlier change.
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
#include "chests/present_panel.h"
#include "tavern/tavern_panel.h"
#include "tavern/tavern_raradoved_panel.h"
#include "tavern/tavern_task_element.h"
#include "state/data.h"
#include "tests/tavern/tavern_fixture.h"
#include "tests/support/loopback_pages.h"
#include "tools/sandbox/tavern_pages.h"

namespace {

using platform::JsonNode;

// The sandbox's tavern pages on a loopback port of their own, for player 77 holding a few
// tokens, gold, ore and wood.
class SandboxTavern {
 public:
  SandboxTavern() {
    // The callbacks capture this, so the object must stay where it was built for as long as the
    // pages can answer.
    sandbox::TavernCallers callers{
        [](const std::string&) { return 77; },
        [this](int32_t, int32_t base) { return held_[base]; },
        [this](int32_t, int32_t base, int32_t by) { held_[base] += by; },
        [](int32_t) { return 1; },
        [this](int32_t account) {
          JsonNode user = JsonNode::Object();
          user.Set("task_ts", 3600);
          sandbox::AddTavernUserFields(account, user);
          return held_.Answer(user);
        },
        [](int32_t, int32_t type) {
          JsonNode box = JsonNode::Object();
          // The id follows from the type, so a box of type 12 gets id 612.
          box.Set("id", 600 + type).Set("type", type).Set("open", 0).Set("aItem", JsonNode::Array());
          return box;
        }};
    sandbox::AddTavernPages(pages_.Server(), pages_.Mutex(), callers);
    pages_.Start();
  }
  std::string BaseUrl() const { return pages_.BaseUrl(); }

 private:
  // Declared before pages_, so it is destroyed after it: the callbacks still have their items
  // while the pages go down.
  test_support::HeldItems held_{{{1, 500}, {19, 4}, {101, 1}, {102, 4}}};
  test_support::LoopbackPages pages_;
};

class TavernSandboxTest : public tavern_test::TavernFixture {
 protected:
  SandboxTavern sandbox_;
  std::vector<platform::GameObject*> Rows() const {
    return LiveChildren(Node("Canvas/TavernPanel/Panel/ListControl/List/Scrollable/Rect/Content"));
  }
};

TEST_F(TavernSandboxTest, TasksBagsAndTheDiceGameWorkAgainstTheSandbox) {
  // The host is set before the panel is shown, so that the panel's first request already goes to
  // the loopback port.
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
  EXPECT_FALSE(Rows()[1]->Find<platform::Button>("Button")->interactable);
  ASSERT_TRUE(TapObject(Rows()[0]->TryFind("Button")));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_TavernTask[0]->m_Active, 5);
  // Four tokens held at the start plus the task's two.
  EXPECT_EQ(driver.TextOf("Canvas/TavernPanel/Panel/Token/Amount"), "6");

  // Six tokens buy the second bag, whose box opens.
  panel->ClickView(TavernPanel::VIEW_REWARDS);
  ASSERT_TRUE(TapObject(Rows()[1]->TryFind("Button")));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 12);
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
  int selectable = 0;
  for (const auto& field : game->m_Elements)
    if (field->m_IsSelectable && !selectable) selectable = field->m_Points;
  // Zero means that no field was selectable; going on would turn 0 - 1 into a huge index below.
  ASSERT_NE(selectable, 0);
  // Points count from one and m_Elements from zero: a field of 3 points is element 2.
  ASSERT_TRUE(TapObject(game->m_Elements[static_cast<size_t>(selectable - 1)]->Object()));
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(game->m_Elements[static_cast<size_t>(selectable - 1)]->m_IsMarked);
  EXPECT_EQ(Data::m_TavernRaradoved->m_PlayerMoves.size(), 2u);
  // The 500 gold held at the start less 10.
  EXPECT_EQ(Data::m_Gold, 490);
}

}  // namespace
