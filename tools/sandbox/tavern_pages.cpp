/*
 * Serves a tavern where a player runs sample tasks, buys bags with tokens and plays a dice game
 * against an opponent. Each account has one in-memory record, made at its first access, and the
 * pages and the user field reach it through the same lookup. A request locks the shared mutex,
 * resolves the session and then runs one action, which either names a refusal and changes nothing
 * or makes its whole change. The answer is built last, so it shows the state after the action.
 */
#include "tools/sandbox/tavern_pages.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace sandbox {
namespace {

using platform::JsonNode;
using Clock = std::chrono::steady_clock;

constexpr int32_t kTokens = 19;
constexpr int32_t kRolls = 8;  // marks per side in a game

// `active` is 0 for idle, 1 for running and 5 for rewarded; `start` has a meaning only while it is
// 1. `kind` picks the rule by which task-complete judges the task.
struct Task {
  int64_t id;
  int32_t kind, quality, duration, region, mission, item, amount, name, text1, done;
  int32_t reward, rewardAmount;
  int32_t active = 0;
  Clock::time_point start;
};

// `no` is the field the roll was spent on, 0 until one is chosen.
struct Move {
  int32_t d1, d2, no;
};

// Id 0 means no game. `result` is 0 while the game runs, 1 when the opponent won and 2 when the
// player did.
struct Game {
  int64_t id = 0;
  int32_t result = 0;
  std::vector<Move> opponent, player;
  std::set<int32_t> playerMarks;
  int32_t opponentPoints = 0;
};

// The dice have a fixed seed, so a player who makes the same moves meets the same rolls after a
// restart.
struct Tavern {
  std::vector<Task> tasks;
  Clock::time_point refreshAt;  // the video refresh is allowed from here on
  int32_t draws = 0;
  Game game;
  std::mt19937 dice{7};
};

std::map<int32_t, Tavern>& Taverns() {
  static std::map<int32_t, Tavern> taverns;
  return taverns;
}

// Shared by all players and starting at 1, since id 0 stands for no game.
int64_t& NextGameId() {
  static int64_t id = 1;
  return id;
}

// Reads a leading number, so "12x" gives 12. A missing, wordy or out-of-range value gives 0, which
// names no task, bag or field.
int32_t Param(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) return 0;
  try {
    return static_cast<int32_t>(std::stol(req.get_param_value(key)));
  } catch (...) {
    return 0;
  }
}

// The key is not escaped; the callers here pass fixed text keys.
std::string Refusal(const char* key) { return std::string("{\"rc\":0,\"msg\":\"") + key + "\"}"; }

// Negative once the moment has passed. Fractions are cut towards zero, so 0.9 s left counts as 0.
int32_t SecondsUntil(Clock::time_point at) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(at - Clock::now()).count());
}

// A fresh draw of the four sample tasks: a count in a region (met already), a count on a
// mission, an ore delivery and holding oak wood.
std::vector<Task> DrawTasks(int32_t draw) {
  // Draw 0 has the ids 101 to 104 and draw 1 has 111 to 114, so an id from a replaced list finds
  // no task.
  const int64_t base = 100 + 10 * draw;
  const Clock::time_point never{};
  // The columns follow the order of Task. The first row has 3 of 3 done and can be completed once
  // started; the second has 0 of 2 and is refused.
  return {{base + 1, 1100, 1, 1800, 1, 0, 0, 3, 1, 1, 3, kTokens, 2, 0, never},
          {base + 2, 1200, 2, 3600, 1, 101, 0, 2, 2, 2, 0, kTokens, 3, 0, never},
          {base + 3, 2100, 2, 3600, 1, 0, 101, 1, 3, 3, 0, kTokens, 2, 0, never},
          {base + 4, 2200, 3, 7200, 1, 0, 102, 4, 4, 4, 0, 1, 150, 0, never}};
}

// The first access fills the record and allows a refresh from that moment on.
Tavern& TavernOf(int32_t account) {
  auto [it, fresh] = Taverns().try_emplace(account);
  if (fresh) {
    it->second.tasks = DrawTasks(0);
    it->second.refreshAt = Clock::now();
  }
  return it->second;
}

JsonNode TaskList(const Tavern& t) {
  JsonNode list = JsonNode::Array();
  for (const Task& task : t.tasks) {
    JsonNode row = JsonNode::Object();
    row.Set("id", task.id).Set("base_id", task.kind).Set("quality", task.quality).Set("duration", task.duration);
    // The time is sent as a negative age: a task begun 90 s ago gives -90, an idle one 0.
    row.Set("active", task.active).Set("ts", task.active == 1 ? -std::max(0, -SecondsUntil(task.start)) : 0);
    row.Set("region_id", task.region).Set("mission_id", task.mission).Set("item_id", task.item);
    row.Set("amount", task.amount).Set("name", task.name).Set("text1", task.text1).Set("done", task.done);
    row.Set("reward_id1", task.reward).Set("reward_amount1", task.rewardAmount);
    list.Add(row);
  }
  return list;
}

// Points of a board: the unmarked numbers, none when every even field is marked.
int32_t Points(const std::set<int32_t>& marks) {
  bool bone = true;
  for (int32_t n = 2; n <= 12; n += 2) bone = bone && marks.count(n);
  if (bone) return 0;
  // 78 is the sum of 1 to 12, so the marks 4 and 7 leave 67.
  int32_t points = 78;
  for (int32_t n : marks) points -= n;
  return points;
}

// A roll that offers at least one free field.
Move Roll(std::mt19937& dice, const std::set<int32_t>& marks) {
  // The loop can end as long as one field is free, since a die reaches 1 to 6 and a sum goes up to
  // 12. The callers here ask with at most seven marks.
  std::uniform_int_distribution<int32_t> die(1, 6);
  for (;;) {
    Move m{die(dice), die(dice), 0};
    if (!marks.count(m.d1) || !marks.count(m.d2) || !marks.count(m.d1 + m.d2)) return m;
  }
}

// The opponent takes the sum when it can, else the larger die.
std::vector<Move> OpponentGame(std::mt19937& dice, int32_t& points) {
  std::set<int32_t> marks;
  std::vector<Move> moves;
  for (int32_t i = 0; i < kRolls; ++i) {
    Move m = Roll(dice, marks);
    // A 3 and a 5 try 8, then 5, then 3; Roll has made sure that one of them is free.
    for (int32_t n : {m.d1 + m.d2, std::max(m.d1, m.d2), std::min(m.d1, m.d2)})
      if (!marks.count(n)) {
        m.no = n;
        break;
      }
    marks.insert(m.no);
    moves.push_back(m);
  }
  points = Points(marks);
  return moves;
}

JsonNode MoveList(const std::vector<Move>& moves) {
  JsonNode list = JsonNode::Array();
  for (const Move& m : moves) {
    JsonNode row = JsonNode::Object();
    row.Set("d1", m.d1).Set("d2", m.d2).Set("no", m.no);
    list.Add(row);
  }
  return list;
}

JsonNode GameRecord(const Game& g) {
  JsonNode record = JsonNode::Object();
  // Without the check on the id, the empty board of no game would count as 78 points.
  record.Set("id", g.id).Set("result", g.result).Set("points1", g.id ? g.opponentPoints : 0);
  record.Set("points2", g.id ? Points(g.playerMarks) : 0);
  record.Set("aMove1", MoveList(g.id ? g.opponent : std::vector<Move>{})).Set("aMove2", MoveList(g.player));
  return record;
}

// The upper bounds are included: level 20 pays 10, level 21 pays 50.
int32_t Price(int32_t level) {
  if (level <= 20) return 10;
  if (level <= 40) return 50;
  if (level <= 60) return 150;
  if (level <= 80) return 300;
  if (level <= 100) return 500;
  return 600;
}

}  // namespace

// Takes no lock of its own, while the pages change the same records under their mutex.
void AddTavernUserFields(int32_t account, JsonNode& user) {
  user.Set("tavern_ts", std::max(0, SecondsUntil(TavernOf(account).refreshAt)));
}

// The handlers keep a reference to the mutex, which must outlive the server, and a copy of the
// callers.
void AddTavernPages(httplib::Server& server, std::mutex& mutex, TavernCallers callers) {
  server.Post("/tavern.php", [&mutex, callers](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    const int32_t account = callers.account(req.get_param_value("sid"));
    if (!account) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
    Tavern& t = TavernOf(account);
    const std::string action = req.get_param_value("do");
    const int64_t id = Param(req, "id");
    auto task = std::find_if(t.tasks.begin(), t.tasks.end(), [id](const Task& x) { return x.id == id; });
    const bool running = std::any_of(t.tasks.begin(), t.tasks.end(), [](const Task& x) { return x.active == 1; });
    const char* refusal = nullptr;
    std::optional<JsonNode> box;
    if (action == "info") {
    } else if (action == "task-refresh") {
      if (SecondsUntil(t.refreshAt) > 0) refusal = "Response.Tavern.Refresh";
      else {
        // All four tasks are replaced, a running or finished one included.
        t.tasks = DrawTasks(++t.draws);
        t.refreshAt = Clock::now() + std::chrono::hours(4);
      }
    } else if (action == "task-start") {
      if (task == t.tasks.end() || task->active != 0 || running) refusal = "Response.Tavern.Task";
      else {
        task->active = 1;
        task->start = Clock::now();
      }
    } else if (action == "task-pause") {
      if (task == t.tasks.end() || task->active != 1) refusal = "Response.Tavern.Task";
      else task->active = 0;
    } else if (action == "task-complete") {
      const int32_t item = Param(req, "item_id");  // a sandbox item's id is its base id
      bool done = false;
      if (task != t.tasks.end() && task->active == 1) {
        // A delivery needs the named item and one of it in stock, a holding task the full amount;
        // the other kinds compare their own counter.
        if (task->kind == 2100) done = item == task->item && callers.held(account, item) >= 1;
        else if (task->kind == 2200) done = callers.held(account, task->item) >= task->amount;
        else done = task->done >= task->amount;
      }
      if (!done) refusal = "Response.Tavern.Task";
      else {
        if (task->kind == 2100) callers.change(account, item, -1);
        if (task->kind == 2200) callers.change(account, task->item, -task->amount);
        callers.change(account, task->reward, task->rewardAmount);
        // The value 5 keeps the task listed but bars it from task-start, which asks for 0.
        task->active = 5;
      }
    } else if (action == "reward") {
      // An id outside 1 to 3 also gets 10 here, but the next line refuses it.
      const int32_t price = id == 1 ? 3 : id == 2 ? 5 : 10;
      if (id < 1 || id > 3) refusal = "Invalid";
      else if (callers.held(account, kTokens) < price) refusal = "Response.Tavern.Tokens";
      else {
        callers.change(account, kTokens, -price);
        box = callers.box(account, 10 + static_cast<int32_t>(id));
      }
    } else {
      refusal = "Invalid";
    }
    std::printf("sandbox: tavern.php do=%s id %lld %s\n", action.c_str(), static_cast<long long>(id),
                refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    JsonNode answer = callers.answer(account);
    answer.Set("aTavernTask", TaskList(t));
    if (box) answer.Set("Present", *box);
    res.set_content(platform::WriteJson(answer), "application/json");
  });

  server.Post("/tavern_raradoved.php", [&mutex, callers](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    const int32_t account = callers.account(req.get_param_value("sid"));
    if (!account) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
    Tavern& t = TavernOf(account);
    Game& g = t.game;
    const std::string action = req.has_param("do") ? req.get_param_value("do") : "";
    const char* refusal = nullptr;
    if (action == "start") {
      const int32_t price = Price(callers.level(account));
      if (g.id != 0 && g.result == 0) refusal = "Response.Tavern.Raradoved.Running";
      else if (callers.held(account, 1) < price) refusal = "Response.Tavern.Raradoved.Price";
      else {
        callers.change(account, 1, -price);
        g = Game{};
        g.id = NextGameId()++;
        // The opponent's eight moves are drawn before the player's first roll and from the same
        // dice, so swapping the two steps would change the games.
        g.opponent = OpponentGame(t.dice, g.opponentPoints);
        g.player.push_back(Roll(t.dice, g.playerMarks));
      }
    } else if (action == "move") {
      const int32_t no = Param(req, "no");
      // The id must match, so that a move sent for an earlier game is refused.
      const bool open = g.id != 0 && g.id == Param(req, "id") && g.result == 0 && !g.player.empty();
      Move* roll = open ? &g.player.back() : nullptr;
      if (!roll || (no != roll->d1 && no != roll->d2 && no != roll->d1 + roll->d2) || g.playerMarks.count(no))
        refusal = "Response.Tavern.Raradoved.Move";
      else {
        roll->no = no;
        g.playerMarks.insert(no);
        // Eight marks end the game, and a tie goes to the player: 20 points against 20 give result
        // 2.
        if (static_cast<int32_t>(g.playerMarks.size()) >= kRolls) {
          // Fewer points win; the winner takes two tokens.
          g.result = Points(g.playerMarks) <= g.opponentPoints ? 2 : 1;
          if (g.result == 2) callers.change(account, kTokens, 2);
        } else {
          // This may move the vector's storage, so `roll` must not be used after it.
          g.player.push_back(Roll(t.dice, g.playerMarks));
        }
      }
    } else if (!action.empty()) {
      refusal = "Invalid";
    }
    std::printf("sandbox: tavern_raradoved.php do=%s %s\n", action.c_str(), refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    JsonNode answer = callers.answer(account);
    // A finished game is no longer the current one.
    answer.Set("TavernRaradoved", GameRecord(action.empty() && g.result != 0 ? Game{} : g));
    res.set_content(platform::WriteJson(answer), "application/json");
  });
}

}  // namespace sandbox
