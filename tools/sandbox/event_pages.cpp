/*
 * Answers the calendar, event and competition pages from fixed sample data, with two pieces of
 * state per account: whether the prime reward of day 2 was taken, and the event points. A handler
 * first checks and applies the requested action, then builds its whole list anew from that state,
 * so an answer already shows the effect of its own request. The competitions keep no state; they
 * place the calling player among invented rivals, whose names CompetitionPlayer gives out by id.
 */
#include "tools/sandbox/event_pages.h"

#include <httplib.h>

#include <chrono>
#include <map>

#include "tools/sandbox/players.h"
#include "tools/sandbox/world.h"

namespace sandbox {

using platform::JsonNode;

namespace {

// The login calendar of a player on the second day: days 1 and 2 claimed, the prime reward of
// day 1 taken, that of day 2 offered for a video (and taken once `primeDay2`).
JsonNode CalendarRecords(bool primeDay2) {
  // Days 15 to 20 are left out; the three entries after the gap are the milestones, counted from
  // day 20. Day 21 gives amounts 5 and 10, day 23 gives 15 and 30.
  JsonNode list = JsonNode::Array();
  for (int32_t day : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 23}) {
    const bool milestone = day > 14;
    int32_t status2 = day == 1 ? 1 : 0;
    if (day == 2 && primeDay2) status2 = 2;
    JsonNode row = JsonNode::Object();
    row.Set("day", day).Set("button", day <= 2 ? 1 : 0);
    row.Set("base_id1", milestone ? 2 : 1).Set("amount1", milestone ? 5 * (day - 20) : 50 * day);
    // The two states of day 2 change together: before the prime reward is taken they are 2 and 0,
    // afterwards 1 and 2. Day 1 stays at 1 and 1, later days at 0 and 0.
    row.Set("status1", day <= 2 ? (day == 2 && !primeDay2 ? 2 : 1) : 0);
    // The division drops the remainder, so the second amount grows by one every third day: 2 on
    // day 1, 3 on day 3, 6 on day 14.
    row.Set("base_id2", milestone ? 2 : 101).Set("amount2", milestone ? 10 * (day - 20) : 2 + day / 3);
    row.Set("status2", status2);
    list.Add(row);
  }
  return list;
}

// The sample event, running for another day: tasks, both shops and a global goal. `points` is
// the player's points.
JsonNode EventRecords(int32_t points) {
  JsonNode event = JsonNode::Object();
  // Both times are offsets in seconds from now, so the event began an hour ago and has a day left
  // at every request, however long the server runs.
  event.Set("id", 1).Set("prefix", "Event.Harvest").Set("icon", sandbox::kEventIcon).Set("ts_start", -3600).Set("ts_end", 86400);
  event.Set("points_base_id", 2).Set("points_amount", points).Set("global_type", 1).Set("global_progress", 0.4);
  event.Set("global_step1", 1).Set("global_step2", 0).Set("global_step3", 0).Set("global_step4", 0);
  JsonNode tasks = JsonNode::Array();
  JsonNode task = JsonNode::Object();
  task.Set("task_id", 1).Set("mode", 1).Set("limit", 5).Set("chance", 50).Set("min", 5).Set("max", 10).Set("count", 0);
  tasks.Add(task);
  JsonNode buy = JsonNode::Array();
  JsonNode ore = JsonNode::Object();
  // The event handler repeats this row's item and value, and those of the sword below, as plain
  // numbers. Change them in both places, or the page shows one price and the trade applies
  // another.
  ore.Set("base_id", 101).Set("stack", 3).Set("value", 20).Set("limit", 0).Set("mode", 0).Set("count", 0);
  buy.Add(ore);
  JsonNode sell = JsonNode::Array();
  JsonNode sword = JsonNode::Object();
  sword.Set("base_id", 1111).Set("stack", 1).Set("value", 100).Set("limit", 2).Set("mode", 2).Set("count", 0);
  sell.Add(sword);
  JsonNode rewards = JsonNode::Array();
  for (int32_t step = 1; step <= 4; ++step) {
    JsonNode reward = JsonNode::Object();
    // The reward grows with the square of the step: 500, 2000, 4500 and 8000.
    reward.Set("step", step).Set("base_id", 1).Set("amount", 500 * step * step);
    rewards.Add(reward);
  }
  event.Set("aTask", tasks).Set("aBuy", buy).Set("aSell", sell).Set("aReward", rewards);
  JsonNode list = JsonNode::Array();
  list.Add(event);
  return list;
}

constexpr int32_t kFirstCompetitor = 9051;
constexpr const char* kCompetitors[] = {"Asta", "Bren", "Corvin", "Dagny", "Eldric"};

// A ranking of sample players with the player among them at `ownPos`.
JsonNode CompetitionUsers(const Account& a, int32_t ownPos) {
  JsonNode users = JsonNode::Array();
  // The own position must lie beyond 5. A smaller one would list the player twice and drop a
  // rival, and only positions 1 to 5 have a name to read from the array.
  for (int32_t pos : {1, 2, 3, 4, 5, ownPos}) {
    const bool own = pos == ownPos;
    JsonNode user = JsonNode::Object();
    user.Set("pos", pos).Set("id", own ? a.id : kFirstCompetitor + pos - 1);
    user.Set("name", own ? (a.name.empty() ? "Player" + std::to_string(a.id) : a.name) : kCompetitors[pos - 1]);
    // The rivals fall from 850 points at position 1 to 250 at position 5, which keeps the player's
    // 40 below them.
    user.Set("points", own ? 40 : 1000 - 150 * pos);
    users.Add(user);
  }
  return users;
}

// Kept while the server runs, by account.
std::map<int32_t, bool>& CalendarPrime() {
  static std::map<int32_t, bool> taken;  // the prime reward of day 2 was taken
  return taken;
}

// An account has no entry until its first visit to the event page, which puts in the starting
// points.
std::map<int32_t, int32_t>& EventPoints() {
  static std::map<int32_t, int32_t> points;
  return points;
}

}  // namespace

void AddEventPages(httplib::Server& server, Players& players) {
  server.Post("/calendar.php", players.OnSession([](Account* a, const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("do") == "special") {
      // Only day 2 can be claimed, and once per account. Looking up an account that is not in the
      // map yet adds it as not taken.
      if (IntParam(req, "day") != 2 || CalendarPrime()[a->id]) {
        res.set_content(Refusal("Response.Calendar.Special"), "application/json");
        return;
      }
      CalendarPrime()[a->id] = true;
    }
    JsonNode answer = JsonNode::Object();
    JsonNode user = JsonNode::Object();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Seconds until the next midnight in UTC, not in local time. The result runs from 86400 at
    // midnight itself down to 1, never 0.
    const int32_t toMidnight = static_cast<int32_t>(86400 - std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400);
    user.Set("cal_ts", toMidnight).Set("cal_special1", 7).Set("cal_special2", 14);
    answer.Set("rc", 1).Set("User", user).Set("aCalendar", CalendarRecords(CalendarPrime()[a->id]));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  server.Post("/event.php", players.OnSession([](Account* a, const httplib::Request& req, httplib::Response& res) {
    // The first visit starts the account with 40 points; on later visits the stored points are
    // kept and the 40 is ignored.
    auto [points, fresh] = EventPoints().try_emplace(a->id, 40);
    const std::string action = req.get_param_value("do");
    const int32_t amount = IntParam(req, "amount");
    if (action == "buy" || action == "sell") {
      // Only the sample rows trade; the server holds no items of the player, so the points move alone.
      const bool buy = action == "buy" && IntParam(req, "base_id") == 101;
      // The limit of two applies to a single request. It also keeps the cost product below small,
      // as that is worked out only for a valid sale.
      const bool sell = action == "sell" && IntParam(req, "base_id") == 1111 && amount <= 2;
      // A missing or negative amount is refused here; a negative one would otherwise turn a sale
      // into a gain of points.
      if (IntParam(req, "event_id") != 1 || amount < 1 || (!buy && !sell) || (sell && points->second < 100 * amount)) {
        res.set_content(Refusal("Response.Event.Trade"), "application/json");
        return;
      }
      // The names take the shop's side: a buy pays the player points, a sell costs him points.
      // From 40 points, a buy of 3 leads to 100, and a sell of 1 then leads to 0.
      points->second += buy ? 20 * amount : -100 * amount;
    }
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1).Set("aEvent", EventRecords(points->second));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // Competition 2 runs for another two days; competition 1 has its results.
  server.Post("/competition.php", players.OnSession([](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode competition = JsonNode::Object();
    competition.Set("id", 2).Set("ts", 2 * 86400).Set("count", 40).Set("base_id1", 1111).Set("attempts", 1).Set("max", 3);
    competition.Set("aUser", CompetitionUsers(*a, 17));
    JsonNode rewards = JsonNode::Array();
    for (int32_t rank = 1; rank <= 6; ++rank) {
      JsonNode reward = JsonNode::Object();
      // Whole-number division: the first amount goes 1200, 600, 400, 300, 240, 200. The second
      // goes 20, 10, 6 and ends after rank 3, where its item id becomes 0 as well.
      reward.Set("rank", rank).Set("item_id1", 1).Set("item_amount1", 1200 / rank);
      reward.Set("item_id2", rank <= 3 ? 2 : 0).Set("item_amount2", rank <= 3 ? 20 / rank : 0).Set("item_id3", 0);
      rewards.Add(reward);
    }
    competition.Set("aReward", rewards);
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1).Set("Competition", competition);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/competition_results.php", players.OnSession([](Account* a, const httplib::Request& req, httplib::Response& res) {
    JsonNode results = JsonNode::Object();
    if (IntParam(req, "id") == 1) {
      results.Set("id", 1).Set("count", 25).Set("base_id1", 2711).Set("aUser", CompetitionUsers(*a, 9));
    } else {
      // An id without results is still answered with success; the id of 0 and the absent user list
      // mark it as empty.
      results.Set("id", 0);
    }
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1).Set("CompetitionResults", results);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
}

const char* CompetitionPlayer(int32_t id) {
  // An id below the first rival gives a negative offset, so both ends are checked before the array
  // is read: 9055 is the last name, 9056 gives none.
  const int32_t at = id - kFirstCompetitor;
  return at >= 0 && at < static_cast<int32_t>(std::size(kCompetitors)) ? kCompetitors[at] : nullptr;
}

}  // namespace sandbox
