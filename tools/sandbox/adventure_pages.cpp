/*
 * Keeps dungeon runs per account in a map that lives as long as the process. A "start" puts a run
 * into `running`, "exit" or "cancel" moves it to `finished` with its bag and a box id, "loot" pays
 * the bag out, and the box functions count openings. The page handler holds the mutex while it
 * works and while it calls the callbacks, so these must not lock it again. The other functions
 * here take no lock themselves.
 */
#include "tools/sandbox/adventure_pages.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "tools/sandbox/world.h"

namespace sandbox {
namespace {

using platform::JsonNode;
using platform::JsonValue;
using Clock = std::chrono::system_clock;

constexpr int32_t kTicket = 17;
constexpr int32_t kPotion = 451;
constexpr int32_t kFreeMax = 3;
constexpr int32_t kFreePeriod = 4 * 3600;  // seconds per free run
constexpr int32_t kLevels = 3;             // the levels a sample player may choose

struct Run {
  int64_t id = 0;
  int32_t level = 0;
  Clock::time_point playedAt;
  int64_t presentId = 0;
  int32_t presentOpen = 0;
  std::vector<std::pair<int32_t, int32_t>> bag;  // base id, amount
  int32_t bagOpen = 0;
};

// One account's state. At most one run is being played; finished runs are only ever appended.
struct Adventures {
  int32_t free = 2;
  // A new account has 2 of 3 free runs and one hour already counted, so the third comes back after
  // three hours.
  Clock::time_point counted = Clock::now() - std::chrono::hours(1);  // the next free run counts from here
  std::optional<Run> running;
  std::vector<Run> finished;

  // Free runs that came back since the last look; at the most the timer stands still.
  void CatchUp() {
    const auto period = std::chrono::seconds(kFreePeriod);
    // The start of counting moves on by whole periods, not to the present, so a remainder isn't
    // lost: with 0 free runs and 9 hours counted, 2 come back and 1 hour stays counted.
    while (free < kFreeMax && Clock::now() - counted >= period) {
      ++free;
      counted += period;
    }
    if (free >= kFreeMax) counted = Clock::now();
  }
  Run* Find(int64_t id) {
    for (Run& r : finished)
      if (r.id == id) return &r;
    return nullptr;
  }
  // The result points into the vector, so it holds only until the next run is appended. Box id 0
  // is the default of a run without a box and never matches.
  Run* FindBox(int64_t presentId) {
    for (Run& r : finished)
      if (presentId != 0 && r.presentId == presentId) return &r;
    return nullptr;
  }
};

// Looking up an account with [] creates its starting state, so no separate set-up is needed.
std::map<int32_t, Adventures>& AllAdventures() {
  static std::map<int32_t, Adventures> adventures;
  return adventures;
}

// One counter serves all accounts, so run ids, and the box ids derived from them, don't repeat
// between players.
int64_t& NextRunId() {
  static int64_t id = 7001;
  return id;
}

// Gives 0 for a missing, unreadable or too large number, so callers treat 0 as "not given".
int64_t Param(const httplib::Request& req, const char* key) {
  if (!req.has_param(key)) return 0;
  try {
    return std::stoll(req.get_param_value(key));
  } catch (...) {
    return 0;
  }
}

std::string Refusal(const char* key) { return std::string("{\"rc\":0,\"msg\":\"") + key + "\"}"; }

// The records send this negated, as an offset from now: a run played three hours ago has "ts"
// -10800.
int64_t SecondsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - t).count();
}

// The run log's values are numbers written as texts.
int64_t Number(const JsonValue& v) {
  if (const auto n = v.GetInt64()) return *n;
  if (const auto text = v.GetString()) {
    try {
      return std::stoll(std::string(*text));
    } catch (...) {
    }
  }
  return 0;
}

// Standard Base64 with "=" filling; none for anything else.
std::optional<std::string> DecodeBase64(const std::string& text) {
  // An empty text is refused too, so a request without a log ends up as a log refusal.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  size_t size = static_cast<size_t>(n);
  // EVP_DecodeBlock counts the filling as zero bytes and gives three bytes for every four
  // characters. "QQ==" comes back as 3 bytes, and taking one off for each "=" leaves the single
  // byte "A".
  for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i) --size;
  out.resize(size);
  return out;
}

JsonNode RunRecord(const Run& r) {
  JsonNode bag = JsonNode::Array();
  for (const auto& [base, amount] : r.bag) {
    JsonNode item = JsonNode::Object();
    item.Set("base_id", base).Set("amount", amount);
    bag.Add(item);
  }
  JsonNode row = JsonNode::Object();
  row.Set("id", r.id).Set("ts", -SecondsSince(r.playedAt)).Set("level", r.level).Set("present_id", r.presentId);
  row.Set("present_open", r.presentOpen).Set("bag", bag).Set("bag_open", r.bagOpen);
  return row;
}

JsonNode LootShares() {
  JsonNode list = JsonNode::Array();
  for (int32_t level = 1; level <= kLevels; ++level) {
    JsonNode row = JsonNode::Object();
    row.Set("level", level).Set("reward", 0.25 * level);
    list.Add(row);
  }
  return list;
}

// The first list: what the dungeon itself drops; the second: what its reward box holds.
JsonNode Drops() {
  JsonNode list = JsonNode::Array();
  for (auto [type, base] : {std::pair{1, 451}, {1, 101}, {1, 102}, {2, 1111}, {2, 2711}, {2, 17}}) {
    JsonNode row = JsonNode::Object();
    row.Set("type", type).Set("base_id", base);
    list.Add(row);
  }
  return list;
}

}  // namespace

void AddAdventureUserFields(int32_t account, JsonNode& user) {
  Adventures& a = AllAdventures()[account];
  // Must come before the fields are read, or free runs that are already due would be missing from
  // the record.
  a.CatchUp();
  user.Set("adventure_level", kLevels).Set("adventure_free", a.free).Set("adventure_ts", -SecondsSince(a.counted));
  user.Set("adventure_free_max", kFreeMax).Set("adventure_free_dur", kFreePeriod);
}

std::optional<int32_t> AdventureBoxOpen(int32_t account, int64_t boxId) {
  const Run* run = AllAdventures()[account].FindBox(boxId);
  return run ? std::optional<int32_t>(run->presentOpen) : std::nullopt;
}

// An unknown box changes nothing and gives an empty list.
JsonNode OpenAdventureBox(int32_t account, int64_t boxId) {
  JsonNode list = JsonNode::Array();
  if (Run* run = AllAdventures()[account].FindBox(boxId)) {
    ++run->presentOpen;
    list.Add(RunRecord(*run));
  }
  return list;
}

// The mutex is captured by reference and must outlive the server's handlers; the callbacks are
// copied into the handler.
void AddAdventurePages(httplib::Server& server, std::mutex& mutex, AdventureCallers callers) {
  server.Post("/adventure2.php", [&mutex, callers](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    const int32_t account = callers.account(req.get_param_value("sid"));
    if (!account) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
    Adventures& a = AllAdventures()[account];
    a.CatchUp();
    const std::string action = req.has_param("do") ? req.get_param_value("do") : "";
    const int64_t id = Param(req, "id");
    // Stays null while the action succeeds. The branches only fill in `refusal`, `runs` and
    // `extra`; the end of the handler turns them into the answer, except for a successful "start",
    // which answers by itself.
    const char* refusal = nullptr;
    JsonNode runs = JsonNode::Array();
    bool sendRuns = false;
    JsonNode extra;  // a further record of the answer, by key
    std::string extraKey;

    if (action == "list") {
      for (const Run& r : a.finished) runs.Add(RunRecord(r));
      sendRuns = true;
      extraKey = "aAdventureLoot";
      extra = LootShares();
    } else if (action == "start") {
      const int64_t hero = Param(req, "hero_id");
      const int64_t level = Param(req, "level");
      const bool potion = Param(req, "potion") == 1;
      // Everything is checked before anything is taken, so a refused start costs neither free run,
      // ticket nor potion. A ticket is needed only when no free run is left.
      if (level < 1 || level > kLevels || !callers.heroFree(account, hero)) refusal = "Invalid";
      else if (potion && callers.held(account, kPotion) < 1) refusal = "Invalid";
      else if (a.free < 1 && callers.held(account, kTicket) < 1) refusal = "Response.Adventure.Start";
      if (!refusal) {
        if (a.free > 0) {
          // Leaving the maximum starts the timer, so the next free run is due a full 14400 seconds
          // from here.
          if (a.free == kFreeMax) a.counted = Clock::now();
          --a.free;
        } else {
          callers.change(account, kTicket, -1);
        }
        if (potion) callers.change(account, kPotion, -1);
        Run run;
        run.id = NextRunId()++;
        run.level = static_cast<int32_t>(level);
        run.playedAt = Clock::now();
        // Replaces a run still being played; its id is then refused at "exit", and what it cost
        // isn't given back.
        a.running = run;
        std::printf("sandbox: dungeon start for account %d, hero %lld, level %lld, run %lld\n", account,
                    static_cast<long long>(hero), static_cast<long long>(level), static_cast<long long>(a.running->id));
        std::fflush(stdout);
        // The weapon callback may be left empty, and calling an empty std::function would throw.
        const int32_t weapon = callers.weapon ? callers.weapon(account, hero) : 0;
        return res.set_content(
            DungeonStartJson(static_cast<int32_t>(a.running->id), static_cast<int32_t>(hero), weapon, potion), "application/json");
      }
    } else if (action == "loot") {
      Run* run = a.Find(id);
      // A bag is paid out once: `bagOpen` is set below, and a second "loot" of the same run is
      // refused.
      if (!run || run->bag.empty() || run->bagOpen != 0) {
        refusal = "Invalid";
      } else {
        for (const auto& [base, amount] : run->bag) callers.change(account, base, amount);
        run->bagOpen = 1;
        runs.Add(RunRecord(*run));
        sendRuns = true;
      }
    } else if (action == "drop") {
      extraKey = "aAdventureDrop";
      extra = Drops();
    } else if (action == "exit" || action == "cancel") {
      std::optional<std::string> log = DecodeBase64(req.has_param("log") ? req.get_param_value("log") : "");
      platform::JsonDocument doc;
      // A refusal leaves `running` as it is, so the client can send the exit again with a readable
      // log. "cancel" needs a readable log as well.
      if (!a.running || a.running->id != id) refusal = "Invalid";
      else if (!log || !doc.Parse(*log) || !doc.Root().IsObject()) refusal = "Response.Adventure.Log";
      if (!refusal) {
        Run run = *a.running;
        a.running.reset();
        // A hero who dies carries nothing out; a cancelled run has no bag.
        const JsonValue root = doc.Root();
        if (action == "exit" && Number(root["res"]) == 1) {
          for (const JsonValue& item : root["bag"].Items()) {
            const int32_t base = static_cast<int32_t>(Number(item["base_id"]));
            const int32_t amount = static_cast<int32_t>(Number(item["amount"]));
            // Missing or unreadable numbers arrive as 0 and are left out; a negative amount would
            // make "loot" take goods away.
            if (base > 0 && amount > 0) run.bag.emplace_back(base, amount);
          }
        }
        // Every ended run gets a box, also a lost or cancelled one: run 7003 has box 107003.
        run.presentId = 100000 + run.id;
        a.finished.push_back(run);
        runs.Add(RunRecord(run));
        sendRuns = true;
      }
    } else if (action == "revive") {
      // Changes nothing here; the running run only has to match, and the common answer follows.
      if (!a.running || a.running->id != id) refusal = "Invalid";
    } else {
      refusal = "Invalid";
    }
    std::printf("sandbox: adventure2.php do=%s id %lld %s\n", action.c_str(), static_cast<long long>(id),
                refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    // Asked for after the branch has done its work, so goods just paid out can already show in it.
    JsonNode answer = callers.answer(account);
    if (sendRuns) answer.Set("aAdventure", runs);
    if (!extraKey.empty()) answer.Set(extraKey, extra);
    res.set_content(platform::WriteJson(answer), "application/json");
  });
}

// ---- the sample player's past runs ----

void AddSampleRuns(int32_t account) {
  Adventures& a = AllAdventures()[account];
  // Makes a repeated call harmless: the samples aren't added a second time.
  if (!a.finished.empty()) return;
  const struct {
    int32_t level, hoursAgo;
    std::vector<std::pair<int32_t, int32_t>> bag;
  } samples[] = {{2, 3, {{451, 1}, {101, 4}}}, {1, 26, {{102, 2}}}};
  for (const auto& sample : samples) {
    Run run;
    run.id = NextRunId()++;
    run.level = sample.level;
    run.playedAt = Clock::now() - std::chrono::hours(sample.hoursAgo);
    run.bag = sample.bag;
    // `bagOpen` and `presentOpen` stay 0, so the sample bags can still be looted and the boxes are
    // unopened.
    run.presentId = 100000 + run.id;
    a.finished.push_back(run);
  }
}

}  // namespace sandbox
