/*
 * Serves the duel history and the duels' top list, and writes a finished duel into the player's
 * world. RecordDuel appends to the same list that the result page later reads and pays from, so a
 * duel's cash is fixed when it is recorded and reaches the player only on request. Both pages get
 * their account from the session wrapper and add one list to the common answer of Players.
 */
#include "tools/sandbox/duel_pages.h"

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/sandbox/duel_opponent.h"

namespace sandbox {

using platform::JsonNode;

namespace {

// The loss is negative because it is added to the points as it stands.
constexpr int kDuelWon = 12, kDuelLost = -9, kDuelWonCash = 5;

}  // namespace

JsonNode DuelRecord(const World::Duel& d) {
  JsonNode row = JsonNode::Object();
  // The time is an offset back from now; the extra minute keeps a duel of zero hours ago in the
  // past. Two hours give -7260.
  row.Set("id", d.id).Set("ts", -3600 * d.hoursAgo - 60).Set("points", d.points).Set("result", d.result);
  row.Set("present_id", d.presentId).Set("present_open", d.presentOpen).Set("cash_amount", d.cash);
  row.Set("cash_open", d.cashOpen);
  return row;
}

void RecordDuel(Players& players, const DuelOutcome& outcome) {
  std::lock_guard lock(players.accounts.Mutex());
  World& w = players.worlds[outcome.player];
  HeroRoster& r = players.rosters[outcome.player];
  // A hero the roster no longer holds is skipped, and the rest of the outcome still counts.
  for (const auto& [id, life] : outcome.heroes)
    if (SandboxHero* hero = r.Find(id)) SetLife(*hero, life);
  // The total stops at zero, while the duel's own result keeps its full value: from 5 points a
  // loss stores 0 points and a result of -9.
  w.duelPoints = std::max(0, w.duelPoints + (outcome.won ? kDuelWon : kDuelLost));
  World::Duel duel;
  duel.id = outcome.duel;
  duel.points = w.duelPoints;
  duel.result = outcome.won ? kDuelWon : kDuelLost;
  // The cash action refuses a duel whose box number is 0, so this counter must not hand out 0.
  duel.presentId = w.nextDuelBox++;
  duel.cash = outcome.won ? kDuelWonCash : 0;
  w.duels.push_back(duel);
  std::printf("sandbox: duel %lld recorded for account %d: %s, %d points\n", static_cast<long long>(outcome.duel),
              outcome.player, outcome.won ? "won" : "lost", w.duelPoints);
  std::fflush(stdout);
}

// The sample players above everyone of the duels' top list.
struct TopListPlayer {
  int64_t id;
  const char* name;
  int32_t points;
};
constexpr TopListPlayer kTopList[] = {{9021, "Ragna", 3720}, {9001, "Hilda", 1480}, {9011, "Sigrun", 640}};

int32_t TopListDuelPoints(int64_t id) {
  for (const TopListPlayer& p : kTopList)
    if (p.id == id) return p.points;
  // Not 0, which is a total a player can really have.
  return -1;
}

void AddDuelPages(httplib::Server& server, Players& players) {
  server.Post("/duel_result.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    World& w = players.worlds[a->id];
    const std::string action = req.get_param_value("do");
    JsonNode list = JsonNode::Array();
    const char* refusal = nullptr;
    if (action == "list") {
      for (const World::Duel& d : w.duels) list.Add(DuelRecord(d));
    } else if (action == "cash") {
      World::Duel* duel = nullptr;
      for (World::Duel& d : w.duels)
        if (d.id == IntParam(req, "id")) duel = &d;
      // An unknown duel, a loss without cash, cash already taken and a duel without a box get the
      // same refusal, before anything has changed.
      if (!duel || duel->cash <= 0 || duel->cashOpen != 0 || duel->presentId == 0) {
        refusal = "Invalid";
      } else {
        // Set before the row is built, so the answer shows the cash as taken and a repeated
        // request is refused.
        duel->cashOpen = 1;
        w.cash += duel->cash;
        list.Add(DuelRecord(*duel));
      }
    } else {
      refusal = "Invalid";
    }
    std::printf("sandbox: duel_result.php do=%s %s\n", action.c_str(), refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    JsonNode answer = players.Answer(*a, false);
    answer.Set("aDuelResult", list);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/duel_top.php", players.OnSession([&players](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode list = JsonNode::Array();
    const auto add = [&list](int pos, int64_t id, const std::string& name, int points) {
      JsonNode row = JsonNode::Object();
      row.Set("pos", pos).Set("id", id).Set("name", name).Set("points", points);
      list.Add(row);
    };
    int pos = 0;
    for (const TopListPlayer& p : kTopList) add(++pos, p.id, p.name, p.points);
    // The samples take positions 1 to 3 and the player follows at 4; his points are not compared
    // with theirs.
    add(pos + 1, a->id, a->name.empty() ? "Player" + std::to_string(a->id) : a->name, players.worlds[a->id].duelPoints);
    JsonNode answer = players.Answer(*a, false);
    answer.Set("aDuelTop", list);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
}

}  // namespace sandbox
