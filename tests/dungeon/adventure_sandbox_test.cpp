/*
 * Runs the game client's lobby, dungeon and box requests against the sandbox's own dungeon pages
 * over loopback HTTP. A small server object answers for one player with held items and a hero, and
 * the fixture points the client at it, gives the client the same hero and loads the sandbox's
 * dungeon definitions. The first test walks one run through the screens: lobby, start, exit,
 * listing, bag, box. The second sends run logs straight through the request layer, then uses up
 * the free runs and the ticket. Both check the client's Data as well as what the server still
 * holds.
 */
#include <httplib.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "dungeon/adventure_panel.h"
#include "dungeon/dungeon_controller.h"
#include "heroes/hero_selection_element.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/scene.h"
#include "platform/json/json.h"
#include "chests/present_panel.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "tests/duel/lobby_fixture.h"
#include "tests/support/loopback_pages.h"
#include "tools/sandbox/adventure_pages.h"
#include "tools/sandbox/world.h"

namespace {

using platform::JsonNode;

// The server's ownership check and the hero the fixture puts into Data both use this id, so they
// must stay equal for a start to be accepted.
constexpr int64_t kHero = 44;
constexpr int32_t kSword = 1111;  // what the hero wears

// The sandbox's dungeon pages on a loopback port of their own, for a new player (the pages keep
// their players for the whole process) who owns the free hero 44 and holds one dungeon ticket;
// the box pages answer the runs' boxes as the sandbox does.
class SandboxAdventure {
 public:
  // Each instance takes the next number, 77, then 78, so a test never sees the runs or spent
  // tickets of one before it in the same process.
  SandboxAdventure() {
    static int32_t players = 77;
    player_ = players++;
    // The lambdas capture this, so the object has to stay where it was built while the server
    // runs. There is one player, so the account passed in is ignored except by Answer.
    sandbox::AdventureCallers callers{
        [this](const std::string&) { return player_; },
        [this](int32_t, int32_t base) { return held_[base]; },
        [this](int32_t, int32_t base, int32_t by) { held_[base] += by; },
        [](int32_t, int64_t hero) { return hero == kHero; },
        [this](int32_t account) { return Answer(account); },
        [](int32_t, int64_t hero) { return hero == kHero ? kSword : 0; }};
    sandbox::AddAdventurePages(pages_.Server(), pages_.Mutex(), callers);
    // Shows a box without changing it: the open count goes back as it was read. An id with no box
    // for this player, or a type other than 4, is refused with rc 0.
    pages_.Server().Post("/present_start.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(pages_.Mutex());
      const int64_t id = std::stoll(req.get_param_value("id"));
      const std::optional<int32_t> open = sandbox::AdventureBoxOpen(player_, id);
      if (req.get_param_value("type") != "4" || !open) return res.set_content(R"({"rc":0,"msg":"Invalid"})", "application/json");
      JsonNode answer = Answer(player_);
      answer.Set("Present", Box(id, *open));
      res.set_content(platform::WriteJson(answer), "application/json");
    });
    // Opens a box one step. The count is read before OpenAdventureBox changes the state, so the
    // answer reports it plus one: 0 gives 1, 1 gives 2, and at 2 the request is refused.
    pages_.Server().Post("/present_open.php", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(pages_.Mutex());
      const int64_t id = std::stoll(req.get_param_value("id"));
      const std::optional<int32_t> open = sandbox::AdventureBoxOpen(player_, id);
      if (!open || *open >= 2) return res.set_content(R"({"rc":0,"msg":"Invalid"})", "application/json");
      JsonNode runs = sandbox::OpenAdventureBox(player_, id);
      JsonNode item = JsonNode::Object();
      item.Set("base_id", 101).Set("amount", 2);
      JsonNode result = JsonNode::Object();
      result.Set("present_id", id).Set("mailbox", 0).Set("item", item);
      JsonNode answer = Answer(player_);
      answer.Set("Present", Box(id, *open + 1)).Set("ResultPresent", result).Set("aAdventure", runs);
      res.set_content(platform::WriteJson(answer), "application/json");
    });
    // Started last, so that no request can arrive before its page is registered.
    pages_.Start();
  }
  std::string BaseUrl() const { return pages_.BaseUrl(); }
  // The test thread calls this while the handlers run on the server's threads, hence the same
  // mutex the box pages take.
  int32_t Held(int32_t base) {
    std::lock_guard lock(pages_.Mutex());
    return held_[base];
  }

 private:
  JsonNode Answer(int32_t account) {
    JsonNode user = JsonNode::Object();
    sandbox::AddAdventureUserFields(account, user);
    return held_.Answer(user);
  }
  static JsonNode Box(int64_t id, int32_t open) {
    JsonNode box = JsonNode::Object();
    JsonNode item = JsonNode::Object();
    item.Set("base_id", 101).Set("amount", 2);
    box.Set("id", id).Set("type", 4).Set("open", open).Set("aItem", JsonNode::Array().Add(item));
    return box;
  }

  int32_t player_ = 0;
  // Item 17 is the ticket. Item 101 is absent at the start, so the amount of it checked later
  // comes from the run's bag alone. Members are destroyed in reverse order, so the server declared
  // below goes before the items its handlers use.
  test_support::HeldItems held_{{{1, 500}, {17, 1}}};
  test_support::LoopbackPages pages_;
};

// EVP_EncodeBlock writes four characters for each started group of three bytes, plus a terminating
// NUL that its result doesn't count. For "res=1", 5 bytes make 2 groups, so the buffer is 9 long
// and is cut back to 8.
std::string Base64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

constexpr const char* kLobbyInfo = "Canvas/AdventurePanel/Panel/InfoControl";
constexpr const char* kRows = "Canvas/AdventurePanel/Panel/ResultControl/List/Scrollable/Rect/Content";

class AdventureSandboxTest : public LobbyTest {
 protected:
  // The sandbox_ member is built before this body runs, so its server is already listening when
  // its address becomes the host.
  AdventureSandboxTest() {
    Server::SetHost(sandbox_.BaseUrl());
    Config::m_AdventureScreenMode = DungeonController::SCREEN_MODE_LANDSCAPE;
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = kHero;
    hero->m_BaseId = 1;
    hero->m_Life = hero->m_LifeMax = 100;
    Data::m_Hero[kHero] = hero;
    platform::JsonDocument definitions;
    const std::string text = sandbox::DungeonDefinitions();
    EXPECT_TRUE(definitions.Parse(text));
    Server::ParseAsset(definitions.Root());
  }
  AdventurePanel* OpenLobby() {
    AdventurePanel* lobby = AdventurePanel::Show();
    driver.Step();
    EXPECT_TRUE(Settle());
    return lobby;
  }
  // A page called the way the dungeon calls it; true when the server accepted it.
  bool Call(const std::function<void(platform::Callback<bool>)>& send) {
    // Empty means no answer yet, so a refusal ends the wait just as an acceptance does. If the
    // wait runs out, the && stops before the empty value is read, and the result is false.
    std::optional<bool> result;
    send(platform::Unowned([&](bool ok) { result = ok; }));
    return RunUntil([&] { return result.has_value(); }) && *result;
  }

  SandboxAdventure sandbox_;
};

TEST_F(AdventureSandboxTest, TheLobbyListsStartsShowsDropsAndCollectsAFinishedRun) {
  AdventurePanel* lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  EXPECT_EQ(Data::m_AdventureLevel, 3);
  EXPECT_EQ(Data::m_AdventureFreeMax, 3);
  EXPECT_EQ(lobby->m_Free, 2);
  EXPECT_EQ(lobby->m_Tickets, 1);
  EXPECT_FLOAT_EQ(Data::m_AdventureLoot[2], 0.5f);
  EXPECT_TRUE(Rows(kRows).empty());

  // The drops: what the dungeon drops, and what its box holds.
  ASSERT_TRUE(driver.Tap(std::string(kLobbyInfo) + "/ButtonRewards"));
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(AdventureDropPanel::Instance && AdventureDropPanel::Instance->IsVisible());
  EXPECT_EQ(Rows("Canvas/AdventureDropPanel/Panel/LootControl1/List").size(), 3u);
  EXPECT_EQ(Rows("Canvas/AdventureDropPanel/Panel/LootControl2/List").size(), 3u);
  AdventureDropPanel::Instance->ClosePanel();
  driver.Step();

  // A run on level 2 with the hero: the sandbox's own level opens.
  ASSERT_TRUE(driver.Tap(std::string(kLobbyInfo) + "/LevelPlus"));
  HeroSelectionElement* row = lobby->m_Heroes.at(0).Get();
  ASSERT_TRUE(row);
  row->OnClick();
  ASSERT_TRUE(driver.Tap(std::string(kLobbyInfo) + "/ButtonStart"));
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }));
  driver.Step();
  // Kept for the rest of the test: it names the run to the server, keys its record in Data, and
  // plus one serves as an id with no run.
  const int64_t run = Data::m_Dungeon->m_Id;
  EXPECT_GT(run, 0);
  // The weapon comes from the server's last callback and reaches the client's dungeon hero through
  // the start answer.
  EXPECT_EQ(Data::m_Dungeon->m_Hero->m_WeaponBaseId, kSword);
  EXPECT_EQ(platform::FindObject("Enemy")->ChildCount(), 2u);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);

  // Revive and leave, as the dungeon sends them: the log is read, the bag kept.
  RequestFactory::AdventureRevive(run);
  ASSERT_TRUE(Settle());
  // AdventureRevive is given no callback, so a refusal would show itself through the message
  // panel.
  EXPECT_EQ(platform::FindObject("Canvas/MessagePanel"), nullptr) << "the revive was accepted";
  // A "res" of "1" keeps the bag; the second test sends the same bag with "0" and gets none. The 4
  // of item 101 here are followed into the record and then into the held items.
  const std::string runLog = R"({"res": "1", "cks": "0", "bag": [ {"base_id": "101", "amount": "4"} ], "heroLife": "80", "potion": "0"})";
  EXPECT_FALSE(Call([&](auto cb) { RequestFactory::AdventureExit(std::move(cb), run + 1, Base64(runLog)); }))
      << "no such run";
  EXPECT_TRUE(Call([&](auto cb) { RequestFactory::AdventureExit(std::move(cb), run, Base64(runLog)); }));
  EXPECT_FALSE(Call([&](auto cb) { RequestFactory::AdventureCancel(std::move(cb), run, Base64(R"({"cks": "0"})")); }))
      << "the run is over";

  // Back in a scene with a canvas, the lobby lists the run with its bag and box.
  platform::ResetWorld();
  // The paths used for taps and rows begin at an object named Canvas, so one has to exist before
  // the lobby opens again.
  platform::GameObject::Create("Canvas")->AddComponent<platform::Canvas>();
  lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  // Free runs are spent before tickets: 2 becomes 1 while the ticket count stays at 1.
  EXPECT_EQ(lobby->m_Free, 1) << "the run took a free one";
  EXPECT_EQ(lobby->m_Tickets, 1);
  auto rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0]->GetComponent<AdventureElement>()->m_Adventure, run);
  const std::shared_ptr<DataAdventure> record = Data::m_Adventure.at(run);
  EXPECT_EQ(record->m_Level, 2);
  EXPECT_EQ(record->m_Bag, (std::map<int32_t, int32_t>{{101, 4}}));
  EXPECT_NE(record->m_PresentId, 0);

  // Collect: the bag first, then the box of kind 4 opens.
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "/AdventureElement/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(sandbox_.Held(101), 4);
  EXPECT_EQ(record->m_BagOpen, 1);
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 4);
  ASSERT_TRUE(Settle());
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Button"));
  ASSERT_TRUE(Settle());
  // Looked up afresh instead of through record, so the check holds whether the box's answer
  // updates that object or puts a new one in its place.
  EXPECT_EQ(Data::m_Adventure.at(run)->m_PresentOpen, 1);
  rows = Rows(kRows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0]->TryFind("Present/Check")->ActiveSelf());
  EXPECT_TRUE(rows[0]->TryFind("Bag/Check")->ActiveSelf());
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(AdventureSandboxTest, ADeadHerosRunAndACancelledRunBringNoBagAndABadLogIsRefused) {
  AdventurePanel* lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  // Returns the new run's id, or 0 when refused. Clearing the id first keeps an earlier run's id
  // from passing for a new one.
  const auto start = [&] {
    Data::m_Dungeon->m_Id = 0;
    return Call([](auto cb) { RequestFactory::AdventureStart(std::move(cb), kHero, 1, false); }) ? Data::m_Dungeon->m_Id : 0;
  };
  // The order matters. Both refused logs go to the first run, which the dead hero's log then ends;
  // the cancelled case starts a second. "not JSON" is valid Base64, so it tests the parsing after
  // the decoding. The dead hero's log does name a bag, so an empty one shows that the server
  // dropped it.
  const struct {
    const char* name;
    bool exit;
    std::string log;
    bool accepted;
  } cases[] = {
      {"not Base64", true, "not*base64", false},
      {"not JSON", true, Base64("res=1"), false},
      {"dead", true, Base64(R"({"res": "0", "cks": "0", "bag": [ {"base_id": "101", "amount": "4"} ], "heroLife": "0", "potion": "0"})"), true},
      {"cancelled", false, Base64(R"({"cks": "0", "heroLife": "50", "potion": "0"})"), true},
  };
  int64_t run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (run == 0) run = start();  // a refused log leaves the run open
    ASSERT_NE(run, 0);
    const bool accepted = Call([&](auto cb) {
      if (c.exit) RequestFactory::AdventureExit(std::move(cb), run, c.log);
      else RequestFactory::AdventureCancel(std::move(cb), run, c.log);
    });
    EXPECT_EQ(accepted, c.accepted);
    if (accepted) {
      ASSERT_TRUE(Data::m_Adventure.count(run));
      EXPECT_TRUE(Data::m_Adventure.at(run)->m_Bag.empty());
      // Losing the bag doesn't cost the box: a dead hero's run and a cancelled one still get one.
      EXPECT_NE(Data::m_Adventure.at(run)->m_PresentId, 0);
      run = 0;
    } else {
      EXPECT_FALSE(Data::m_Adventure.count(run));
      ASSERT_NE(platform::FindObject("Canvas/MessagePanel"), nullptr);
      // Removed so that the next panel found, in the following case or after the loop, belongs to
      // a new refusal.
      platform::Destroy(platform::FindObject("Canvas/MessagePanel"));
      driver.Step();
    }
  }
  // Two free runs were taken; then the ticket, then nothing is left.
  EXPECT_NE(start(), 0);
  // The third start is the one paid for with the ticket, taking item 17 from 1 to 0.
  EXPECT_EQ(sandbox_.Held(17), 0);
  EXPECT_EQ(start(), 0);
  EXPECT_NE(platform::FindObject("Canvas/MessagePanel"), nullptr);
}

}  // namespace
