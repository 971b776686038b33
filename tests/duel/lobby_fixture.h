/*
 * Shared base of the duel and adventure lobby tests: it sets up the player, puts records into Data
 * and reads panels by node path. A test fills Data, opens a panel, lets Settle run the requests
 * out and then looks at rows and texts. The lookups answer a missing node with null, false or an
 * empty result, so absence can be tested as well.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

// The duel lobby's panels against the loopback game server: a player of level 30 with duel
// records made relative to the virtual clock.
class LobbyTest : public test_support::GameFixture {
 protected:
  LobbyTest() {
    Config::m_TutorialDone = 1;
    Data::m_Id = 7;
    Data::m_Level = 30;
  }

  // Counted from the clock at the time of the call, so a record grows older as the test runs
  // frames.
  static platform::WallTime Ago(std::chrono::seconds s) { return platform::clock::Now() - s; }

  // Data owns the record and the returned reference points into it. Adding the same id again
  // replaces the record, so an earlier reference should not be used after that.
  static DataDuelResult& AddResult(int64_t id, platform::WallTime when, int64_t presentId, int32_t presentOpen = 0,
                                   int32_t cash = 0, int32_t cashOpen = 0) {
    auto result = std::make_shared<DataDuelResult>();
    result->m_Id = id;
    result->m_Timestamp = when;
    result->m_Points = 120;
    result->m_Result = 12;
    result->m_PresentId = presentId;
    result->m_PresentOpen = presentOpen;
    result->m_CashAmount = cash;
    result->m_CashOpen = cashOpen;
    Data::m_DuelResult[id] = result;
    return *result;
  }
  // The item id is fixed, so a second call replaces the amount instead of adding another stack.
  static void SetTickets(int32_t amount) {
    auto item = std::make_shared<DataItem>();
    item->m_Id = 900;
    item->m_BaseId = 13;
    item->m_Amount = amount;
    Data::m_Item[item->m_Id] = item;
  }

  // Frames until no request is in flight, then one more so its callback's work is drawn.
  bool Settle() {
    // An object named ServerRequest marks a request in flight. With none there the wait ends at
    // once, and a request that the callback starts may need a further Settle.
    const bool done = RunUntil([] { return !platform::FindObject("ServerRequest"); });
    driver.Step();
    return done;
  }
  // Returns copies in the order the server recorded them; a list taken earlier does not grow, so
  // tests fetch it again after each action.
  std::vector<test_support::RecordedRequest> RequestsOf(const std::string& page) const {
    std::vector<test_support::RecordedRequest> out;
    for (const auto& r : server.Requests())
      if (r.page == page) out.push_back(r);
    return out;
  }
  static platform::GameObject* Node(const std::string& path) { return platform::FindObject(path); }
  static platform::CanvasGroup* Group(const std::string& path) {
    platform::GameObject* go = Node(path);
    return go ? go->GetComponent<platform::CanvasGroup>() : nullptr;
  }
  // A missing node, a node without a button and a disabled button all give false, so false alone
  // does not prove that the button exists.
  static bool Interactable(const std::string& path) {
    platform::GameObject* go = Node(path);
    auto* button = go ? go->GetComponent<platform::Button>() : nullptr;
    return button && button->interactable;
  }
  // The direct children of `path` that are not on their way out, in sibling order.
  static std::vector<platform::GameObject*> Rows(const std::string& path) {
    // A destroyed object can stay in the tree for a while, so it is skipped to keep counts right
    // straight after a redraw.
    std::vector<platform::GameObject*> rows;
    if (platform::GameObject* list = Node(path)) {
      for (size_t i = 0; i < list->ChildCount(); ++i)
        if (!list->Child(i)->IsDestroyed()) rows.push_back(list->Child(i));
    }
    return rows;
  }
  static std::string TextIn(const platform::GameObject* root, const std::string& path) {
    auto* text = root ? root->Find<platform::Text>(path) : nullptr;
    return text ? text->GetText() : "";
  }
};
