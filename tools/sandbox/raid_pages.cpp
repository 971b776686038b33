/*
 * Runs the guilds' raids in memory: summoning a boss, attacking it, showing its state and keeping
 * a plan of raids, through four POST pages. Each request passes the `page` wrapper, which takes
 * the mutex and turns the session into an account and a guild before the handler runs. Handlers
 * reach the state through RaidsOf, which first drops a finished raid. Summon and Attack return
 * null on success or the key of a refusal, which the handler sends with rc 0. AddRaidGuildFields
 * uses the same state without locking, so its caller must hold the mutex.
 */
#include "tools/sandbox/raid_pages.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/sandbox/world.h"

namespace sandbox {
namespace {

using platform::JsonNode;
using Clock = std::chrono::system_clock;

constexpr int32_t kAttacks = 3;
constexpr int32_t kMaxSummons = 7;
constexpr auto kRaidLength = std::chrono::hours(48);
// Three heroes who land every hit do 3 * (400 + 250 + 100) = 2250 damage in one attack.
constexpr int32_t kHitBoss = 400, kHitAdds = 250, kHitLast = 100;  // per hero, the fight's three attacks

// One account's share in a raid. The name is taken at his first attack and not refreshed; `damage`
// adds up over his attacks.
struct Attacker {
  int32_t account = 0;
  std::string name;
  int32_t attacks = 0;
  int32_t damage = 0;
};

struct RunningRaid {
  int64_t id = 0;
  int32_t baseId = 0;
  Clock::time_point end;
  int32_t life = 0, lifeMax = 0;
  std::vector<Attacker> attackers;  // in the order of their first attack
};

// One planned raid. The save page lets through the entries 1 and 2, flags of 0 or 1 and a `start`
// from 0 to 1439.
struct PlanEntry {
  int32_t entry = 0, active = 0, baseId = 1, start = 1080;
  int32_t days[7] = {1, 1, 1, 1, 1, 1, 1};
};

struct GuildRaids {
  // `summon` alone is not the current number of charges; Charges adds the days.
  int32_t summon = 3;  // charges at `summonTime`; one more for each whole day since
  Clock::time_point summonTime = Clock::now();
  std::optional<RunningRaid> raid;
  std::map<int32_t, PlanEntry> plan;
};

// Guarded by the pages' mutex.
std::map<int32_t, GuildRaids>& Raids() {
  // Guilds are added on first use and not removed, and a map keeps its elements in place, so
  // references to a guild's state stay valid.
  static std::map<int32_t, GuildRaids> raids;
  return raids;
}

// One counter serves all guilds, so the id of a finished raid does not match a later one and a
// page still showing the old raid is refused.
int64_t& NextRaidId() {
  static int64_t next = 5001;
  return next;
}

const SampleRaid* Definition(int32_t id) {
  // The qualifier matters: plain Raids() in here is the guilds' state, sandbox::Raids() the list
  // of raid definitions.
  for (const SampleRaid& r : sandbox::Raids())
    if (r.id == id) return &r;
  return nullptr;
}

// Missing, unreadable and overflowing numbers all give 0, which the pages treat as no raid or an
// empty hero slot.
int64_t Int(const httplib::Request& req, const char* name) {
  try {
    return req.has_param(name) ? std::stoll(req.get_param_value(name)) : 0;
  } catch (...) {
    return 0;
  }
}

// Negative for a time that has passed: a summon time one day back gives -86400.
int32_t SecondsFromNow(Clock::time_point t) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(t - Clock::now()).count());
}

std::string Answer(JsonNode answer) {
  answer.Set("rc", 1);
  return platform::WriteJson(answer);
}

std::string Refusal(const char* key) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 0).Set("msg", key);
  return platform::WriteJson(answer);
}

// A raid whose boss fell or whose time ran out is over.
GuildRaids& RaidsOf(int32_t guild) {
  GuildRaids& g = Raids()[guild];
  // No timer ends a raid; it is dropped at the next access. A boss felled in Attack therefore
  // stays readable until RaidsOf is called again.
  if (g.raid && (g.raid->life <= 0 || g.raid->end <= Clock::now())) g.raid.reset();
  return g;
}

// With 3 charges stored 50 hours ago, 50 / 24 = 2 whole days make it 5; the total stops at 7. A
// clock set back counts as no days instead of taking charges away.
int32_t Charges(const GuildRaids& g) {
  const auto days = std::chrono::duration_cast<std::chrono::hours>(Clock::now() - g.summonTime).count() / 24;
  return static_cast<int32_t>(std::min<int64_t>(kMaxSummons, g.summon + std::max<int64_t>(0, days)));
}

int32_t AttacksOf(const GuildRaids& g, int32_t account) {
  if (!g.raid) return 0;
  for (const Attacker& a : g.raid->attackers)
    if (a.account == account) return a.attacks;
  return 0;
}

JsonNode GuildFields(int32_t guild, int32_t account) {
  JsonNode record = JsonNode::Object();
  AddRaidGuildFields(guild, record);
  record.Set("raid_attack", AttacksOf(RaidsOf(guild), account));
  return record;
}

// Ranks a copy of the attackers, so the stored order of first attacks is kept. The sort is stable:
// with equal damage, whoever attacked first stands higher.
JsonNode RaidRecord(const RunningRaid& r, int32_t account) {
  JsonNode raid = JsonNode::Object();
  raid.Set("id", r.id).Set("base_id", r.baseId).Set("ts", SecondsFromNow(r.end)).Set("life", r.life);
  raid.Set("life_max", r.lifeMax);
  int32_t own = 0;
  std::vector<Attacker> ranking = r.attackers;
  std::stable_sort(ranking.begin(), ranking.end(), [](const Attacker& a, const Attacker& b) { return a.damage > b.damage; });
  JsonNode log = JsonNode::Array();
  for (const Attacker& a : ranking) {
    if (a.account == account) own = a.attacks;
    JsonNode row = JsonNode::Object();
    row.Set("name", a.name).Set("att", a.attacks).Set("dmg", a.damage);
    log.Add(row);
  }
  raid.Set("attack", own).Set("aLog", log);
  return raid;
}

// The map is ordered by entry number, so the list is too.
JsonNode PlanList(const GuildRaids& g) {
  JsonNode list = JsonNode::Array();
  for (const auto& [number, e] : g.plan) {
    JsonNode row = JsonNode::Object();
    row.Set("entry", e.entry).Set("active", e.active).Set("base_id", e.baseId);
    for (int day = 0; day < 7; ++day) row.Set("day" + std::to_string(day), e.days[day]);
    row.Set("start", e.start);
    list.Add(row);
  }
  return list;
}

// Nothing changes until all the checks have passed, so a refusal costs no charge. The rank has to
// be at least 6, and an unknown raid is turned away before its definition is read.
const char* Summon(GuildRaids& g, int32_t rank, int32_t level, int32_t baseId) {
  const SampleRaid* def = Definition(baseId);
  if (g.raid) return "Response.Raid.Running";
  if (!def) return "Invalid";
  if (rank <= 5) return "Response.Raid.Rank";
  if (def->level > level) return "Response.Raid.Level";
  // The sample guilds keep 2500 gold (their record's "gold"), which the sandbox does not spend.
  if (def->gold > 2500) return "Response.Raid.Gold";
  const int32_t charges = Charges(g);
  if (charges <= 0) return "Response.Raid.Summon";
  // The days gained are folded into the count and the time restarts with it; moving just one of
  // the two would count those days twice or lose them. From 5 charges 4 are stored, and the next
  // one comes 24 hours from now.
  g.summon = charges - 1;
  g.summonTime = Clock::now();
  g.raid = RunningRaid{NextRaidId()++, baseId, Clock::now() + kRaidLength, def->life, def->life, {}};
  return nullptr;
}

// The fight of one attack: every hero hits the boss, then his guards, then the boss once more.
const char* Attack(GuildRaids& g, int32_t account, const int64_t (&heroes)[3], const RaidCallers& callers,
                   JsonNode& result) {
  if (!g.raid) return "Response.Raid.Over";
  RunningRaid& raid = *g.raid;
  auto attacker = std::find_if(raid.attackers.begin(), raid.attackers.end(), [account](const Attacker& a) { return a.account == account; });
  if (attacker != raid.attackers.end() && attacker->attacks >= kAttacks) return "Response.Raid.Attacks";
  int32_t count = 0;
  for (int i = 0; i < 3; ++i) {
    if (heroes[i] == 0) continue;
    // Searches the slots before this one: for {7, 0, 7} the third finds the first and the attack
    // is refused. For the first slot the range is empty.
    const bool twice = std::find(heroes, heroes + i, heroes[i]) != heroes + i;
    // The sample world hires no mercenary.
    if (heroes[i] < 0 || twice || !callers.heroFree(account, heroes[i])) return "Response.Raid.Heroes";
    ++count;
  }
  if (count == 0) return "Response.Raid.Heroes";
  // A new attacker is entered after the checks, so a refused attack leaves no row in the ranking.
  // The iterator is taken afresh because push_back may move the elements.
  if (attacker == raid.attackers.end()) {
    raid.attackers.push_back({account, callers.name(account), 0, 0});
    attacker = raid.attackers.end() - 1;
  }
  std::string log;
  // Numbers skip empty slots: {0, 1001, 1002} become participants 1 and 2, the same numbers the
  // hits below use.
  int32_t participant = 1;
  for (int i = 0; i < 3; ++i)
    if (heroes[i] != 0) log += "p," + std::to_string(participant++) + ",0," + callers.heroName(account, heroes[i]) + ";";
  log += "p,9,1,BaseRaid:" + std::to_string(raid.baseId);
  int32_t damage[3] = {0, 0, 0};
  const int32_t hits[3] = {kHitBoss, kHitAdds, kHitLast};
  const char* phases[3] = {";pb", ";pa", ";pb"};
  for (int round = 0; round < 3 && raid.life > 0; ++round) {
    log += phases[round];
    for (int32_t hero = 1; hero <= count && raid.life > 0; ++hero) {
      // The last hit is cut to the life left, so life ends at exactly 0 and the damage adds up to
      // what was taken. With 1000 life and two heroes, the first round does 800, then the first
      // hero's 250 becomes 200 and is logged as ";k,"; both loops stop there and the damage is
      // 800, 200 and 0.
      const int32_t hit = std::min(hits[round], raid.life);
      raid.life -= hit;
      damage[round] += hit;
      log += std::string(raid.life == 0 ? ";k," : ";a,") + std::to_string(hero) + ",9," + std::to_string(hit);
    }
  }
  const int32_t sum = damage[0] + damage[1] + damage[2];
  attacker->attacks += 1;
  attacker->damage += sum;
  result.Set("hero_id1", heroes[0]).Set("hero_id2", heroes[1]).Set("hero_id3", heroes[2]);
  result.Set("victory", raid.life == 0 ? 1 : 0).Set("dmg_att1", damage[0]).Set("dmg_att2", damage[1]);
  result.Set("dmg_att3", damage[2]).Set("dmg_sum", sum).Set("log", log);
  return nullptr;
}

}  // namespace

void AddRaidGuildFields(int32_t guild, JsonNode& record) {
  GuildRaids& g = RaidsOf(guild);
  // Sends the stored count and its age, so the days gained since are not in `summon` but follow
  // from the negative `summon_ts`.
  record.Set("summon", g.summon).Set("summon_ts", SecondsFromNow(g.summonTime));
  record.Set("raid_id", g.raid ? g.raid->id : 0);
}

// The handlers outlive this call: they hold copies of `callers` but a reference to the mutex,
// which has to last as long as the server serves them.
void AddRaidPages(httplib::Server& server, std::mutex& mutex, RaidCallers callers) {
  using Page = std::function<std::string(int32_t account, int32_t guild, const httplib::Request&)>;
  const auto page = [&server, &mutex, callers](const char* path, Page answer) {
    // `path` is kept as a bare pointer, so it has to be a literal or live as long as the handler.
    server.Post(path, [&mutex, callers, path, answer](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex);
      const int32_t account = callers.account(req.get_param_value("sid"));
      if (account == 0) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
      std::printf("sandbox: %s for account %d\n", path + 1, account);
      std::fflush(stdout);
      const int32_t guild = callers.guild(account);
      // Without a guild the handler does not run, so no raid state is created for guild 0.
      res.set_content(guild == 0 ? Refusal("Response.Guild.NoGuild") : answer(account, guild, req), "application/json");
    });
  };
  page("/guild_raid.php", [callers](int32_t account, int32_t guild, const httplib::Request& req) {
    const int32_t id = static_cast<int32_t>(Int(req, "id"));
    // Without an id the page just reports the guild's fields; with one it summons that raid first.
    if (id != 0) {
      if (const char* refusal = Summon(RaidsOf(guild), callers.rank(account), callers.level(guild), id)) return Refusal(refusal);
    }
    JsonNode answer = JsonNode::Object();
    answer.Set("Guild", GuildFields(guild, account));
    return Answer(std::move(answer));
  });
  page("/raid.php", [](int32_t account, int32_t guild, const httplib::Request& req) {
    GuildRaids& g = RaidsOf(guild);
    // A missing id reads as 0, which no raid has, since ids start at 5001.
    if (!g.raid || g.raid->id != Int(req, "id")) return Refusal("Response.Raid.Over");
    JsonNode answer = JsonNode::Object();
    answer.Set("Raid", RaidRecord(*g.raid, account));
    return Answer(std::move(answer));
  });
  page("/raid_attack.php", [callers](int32_t account, int32_t guild, const httplib::Request& req) {
    GuildRaids& g = RaidsOf(guild);
    if (!g.raid || g.raid->id != Int(req, "id")) return Refusal("Response.Raid.Over");
    const int64_t heroes[3] = {Int(req, "hero1"), Int(req, "hero2"), Int(req, "hero3")};
    JsonNode result = JsonNode::Object();
    if (const char* refusal = Attack(g, account, heroes, callers, result)) return Refusal(refusal);
    JsonNode answer = JsonNode::Object();
    // The raid as it stands after the fight; a fallen boss is shown once more at 0 life.
    answer.Set("ResultRaid", result).Set("Raid", RaidRecord(*g.raid, account));
    // This must come after the raid's record: GuildFields goes through RaidsOf, which drops a
    // fallen boss, and `*g.raid` would then be empty. For the same reason raid_id is already 0
    // here after a victory.
    answer.Set("Guild", GuildFields(guild, account));
    return Answer(std::move(answer));
  });
  page("/guild_raid_plan.php", [callers](int32_t account, int32_t guild, const httplib::Request& req) {
    GuildRaids& g = RaidsOf(guild);
    const std::string what = req.get_param_value("do");
    if (what == "save") {
      const int32_t rank = callers.rank(account);
      // Saving takes rank 8 or 9, while showing the plan is open to every member.
      if (rank != 8 && rank != 9) return Refusal("Response.Raid.Plan");
      PlanEntry e;
      e.entry = static_cast<int32_t>(Int(req, "entry"));
      e.active = Int(req, "active") == 1 ? 1 : 0;
      e.baseId = static_cast<int32_t>(Int(req, "base_id"));
      e.start = static_cast<int32_t>(Int(req, "start"));
      for (int day = 0; day < 7; ++day) e.days[day] = Int(req, ("day" + std::to_string(day)).c_str()) == 1 ? 1 : 0;
      // Checked before anything is stored, so a bad entry leaves the plan as it was.
      if ((e.entry != 1 && e.entry != 2) || !Definition(e.baseId) || e.start < 0 || e.start >= 1440) return Refusal("Invalid");
      // Replaces an earlier entry of the same number, so a guild has two at most.
      g.plan[e.entry] = e;
    } else if (what != "show") {
      return Refusal("Invalid");
    }
    JsonNode answer = JsonNode::Object();
    // Saving and showing both answer with the whole plan.
    answer.Set("aGuildRaidPlan", PlanList(g));
    return Answer(std::move(answer));
  });
}

}  // namespace sandbox
