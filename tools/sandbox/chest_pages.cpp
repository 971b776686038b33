/*
 * Answers the requests that open chests and reward boxes, against the sample world kept for the
 * account. An opening settles on a refusal or none first, logs it, and only then changes gold,
 * cash or held items and builds the answer. Nothing is random: chest loot follows a counter kept
 * for the account, and box loot follows how often that box has been opened. Task boxes are stored
 * in the world itself, while duel and dungeon boxes belong to other records, so opening one of
 * those works on a temporary copy and passes the new state back to its owner.
 */
#include "tools/sandbox/chest_pages.h"

#include <httplib.h>

#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tools/sandbox/adventure_pages.h"
#include "tools/sandbox/duel_pages.h"

namespace sandbox {

using platform::JsonNode;

namespace {

// The reward boxes of the daily tasks, the past duels, the tavern's bags and the finished
// dungeon runs.
const std::vector<std::pair<int, int>> kBoxItems = {{101, 3}, {102, 3}, {1, 100}, {11, 1}, {1111, 1}, {2711, 1}};

// One counter serves all chest kinds of an account, so opening one kind also moves the turn of the
// others. It lasts as long as the process, and operator[] starts a new account at 0.
std::map<int32_t, int>& ChestDraws() {
  static std::map<int32_t, int> draws;  // by account: the loot rows handed out so far
  return draws;
}

}  // namespace

// The record lists the whole table whatever the box's type or state; what an opening really gives
// is picked in present_open.php and sent apart as "ResultPresent".
JsonNode PresentRecord(const World::Box& box) {
  JsonNode items = JsonNode::Array();
  for (auto [base, amount] : kBoxItems) {
    JsonNode item = JsonNode::Object();
    item.Set("base_id", base).Set("amount", amount);
    items.Add(item);
  }
  JsonNode present = JsonNode::Object();
  present.Set("id", box.id).Set("type", box.type).Set("open", box.open).Set("aItem", items);
  return present;
}

// The handlers keep a reference to players, so it must outlive the server.
void AddChestPages(httplib::Server& server, Players& players) {
  // Chests: with keys, by video (copper), gold (silver) or cash (golden); the loot is drawn from
  // the sample definitions in turn. Player level 1 means region 1 and the lowest prices.
  server.Post("/treasure_open.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    World& w = players.worlds[a->id];
    const int32_t id = IntParam(req, "id"), mode = IntParam(req, "mode"), open = IntParam(req, "open");
    struct Loot {
      int item, min, max, minLevel;
    };
    const std::map<int, std::vector<Loot>> loot = {{1, {{101, 1, 3, 0}, {102, 1, 3, 0}}},
                                                   {2, {{101, 3, 6, 0}, {1111, 1, 1, 1}}},
                                                   {3, {{2711, 1, 1, 1}, {1, 200, 500, 0}}},
                                                   {4, {{2, 10, 10, 0}}}};
    const char* refusal = nullptr;
    // The range check comes first because the later tests and loot.at(id) rely on an id from 1 to
    // 4. Mode 0 pays with the key item 20 + id, one a chest, so chest 3 uses up item 23. In mode 1
    // chest 1 costs nothing but opens singly, ten of chest 2 cost 1500 gold, ten of chest 3 cost
    // 50 cash, and chest 4 is refused.
    if (id < 1 || id > 4 || (open != 1 && open != 10) || (mode != 0 && mode != 1)) refusal = "Invalid";
    else if (mode == 0 && w.Held(20 + id) < open) refusal = "Response.Chest.Keys";
    else if (mode == 1 && (id == 4 || (id == 1 && open != 1))) refusal = "Invalid";
    else if (mode == 1 && id == 2 && w.gold < 150 * open) refusal = "Response.Chest.Price";
    else if (mode == 1 && id == 3 && w.cash < 5 * open) refusal = "Response.Chest.Price";
    std::printf("sandbox: treasure_open.php chest %d mode %d open %d %s\n", id, mode, open, refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    if (mode == 0) w.Change(20 + id, -open);
    if (mode == 1 && id == 2) w.gold -= 150 * open;
    if (mode == 1 && id == 3) w.cash -= 5 * open;
    JsonNode results = JsonNode::Array();
    for (int k = 0; k < open; ++k) {
      const std::vector<Loot>& rows = loot.at(id);
      // The counter moves on after the pick: at 3, a chest with two rows gives row 3 % 2 = 1, and
      // the next pick gives row 0.
      const Loot& row = rows[static_cast<size_t>(ChestDraws()[a->id]++) % rows.size()];
      // The middle of the range, rounded down: 3 to 6 gives 4, and 200 to 500 gives 350.
      const int amount = row.min + (row.max - row.min) / 2;
      if (row.item == 1) w.gold += amount;
      else if (row.item == 2) w.cash += amount;
      else w.Change(row.item, amount);
      JsonNode result = JsonNode::Object();
      result.Set("base_id", row.item).Set("amount", amount).Set("mailbox", 0);
      results.Add(result);
    }
    JsonNode answer = players.Answer(*a, true);
    answer.Set("ResultListChest", results);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/present_start.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    const int32_t type = IntParam(req, "type");
    std::printf("sandbox: present_start.php type %d\n", type);
    std::fflush(stdout);
    World& w = players.worlds[a->id];
    if (type == 3) {
      // The id names the box, and the duel that owns it holds how far it has been opened.
      World::Duel* duel = w.FindDuelBox(IntParam(req, "id"));
      if (!duel) return res.set_content(Refusal("Invalid"), "application/json");
      JsonNode answer = players.Answer(*a, false);
      answer.Set("Present", PresentRecord({duel->presentId, 3, duel->presentOpen}));
      return res.set_content(platform::WriteJson(answer), "application/json");
    }
    if (type == 4) {
      const int64_t id = IntParam(req, "id");
      const std::optional<int32_t> open = sandbox::AdventureBoxOpen(a->id, id);
      if (!open) return res.set_content(Refusal("Invalid"), "application/json");
      JsonNode answer = players.Answer(*a, false);
      answer.Set("Present", PresentRecord({id, 4, *open}));
      return res.set_content(platform::WriteJson(answer), "application/json");
    }
    if (type != 1 && type != 2) return res.set_content(Refusal("Invalid"), "application/json");
    // operator[] makes an empty box at the first request, and id 0 marks it as not yet set up.
    // Type 1 then gets id 501 and type 2 id 502, the ids by which present_open.php finds them.
    World::Box& box = w.boxes[type];
    if (box.id == 0) box = {500 + type, type, 0};
    JsonNode answer = players.Answer(*a, false);
    answer.Set("Present", PresentRecord(box));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/present_open.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    World& w = players.worlds[a->id];
    const int64_t id = IntParam(req, "id");
    const int32_t mode = IntParam(req, "mode");
    World::Box* box = nullptr;
    // The reference in the loop matters: box must point at the stored box, so that raising its
    // count below is kept.
    for (auto& [type, b] : w.boxes)
      if (b.id == id) box = &b;
    World::Duel* duel = box ? nullptr : w.FindDuelBox(id);
    // Declared outside the if because box points at it until the answer is written.
    World::Box duelBox;
    if (duel) {
      duelBox = {duel->presentId, 3, duel->presentOpen};
      box = &duelBox;
    }
    World::Box adventureBox;
    const std::optional<int32_t> adventureOpen = box ? std::nullopt : sandbox::AdventureBoxOpen(a->id, id);
    if (adventureOpen) {
      adventureBox = {id, 4, *adventureOpen};
      box = &adventureBox;
    }
    const char* refusal = nullptr;
    // A box opens twice, its count going from 0 to 1 to 2. The mode must equal the present count,
    // so repeating a request that has already succeeded is refused. Task boxes also need finished
    // tasks, 3 for type 1 and 5 for type 2.
    if (!box || box->open >= 2 || mode != box->open) refusal = "Invalid";
    else if (!duel && box->type <= 2 && SampleTasksDone() < (box->type == 1 ? 3 : 5)) refusal = "Response.Present.Tasks";
    std::printf("sandbox: present_open.php box %lld mode %d %s\n", static_cast<long long>(id), mode, refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    // The count before this opening picks the item: 0 gives index 1, three of item 102, and 1
    // gives index 4, one of item 1111.
    const auto [base, amount] = kBoxItems[static_cast<size_t>(box->open * 3 + 1) % kBoxItems.size()];
    if (base == 1) w.gold += amount;
    else w.Change(base, amount);
    // For a duel or dungeon box this raises only the copy, and the branches below carry the step
    // to its owner. The copy still serves the answer, which shows the new count.
    ++box->open;
    JsonNode adventures;
    if (duel) duel->presentOpen = box->open;
    else if (adventureOpen) adventures = sandbox::OpenAdventureBox(a->id, id);
    else if (box->type <= 2) (box->type == 1 ? w.taskBox1 : w.taskBox2) = 1;
    JsonNode item = JsonNode::Object();
    item.Set("base_id", base).Set("amount", amount);
    JsonNode result = JsonNode::Object();
    result.Set("present_id", box->id).Set("mailbox", 0).Set("item", item);
    JsonNode answer = players.Answer(*a, true);
    answer.Set("Present", PresentRecord(*box)).Set("ResultPresent", result);
    if (duel) answer.Set("aDuelResult", JsonNode::Array().Add(DuelRecord(*duel)));
    if (adventureOpen) answer.Set("aAdventure", adventures);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  // The next day of the daily tasks: the same sample tasks, the reset at the next midnight.
  server.Post("/task_update.php", players.OnSession([&players](Account* a, const httplib::Request&, httplib::Response& res) {
    res.set_content(platform::WriteJson(players.Answer(*a, false)), "application/json");
  }));
}

}  // namespace sandbox
