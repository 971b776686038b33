#pragma once
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "tools/sandbox/world.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

// The players of the sandbox as every page family of theirs sees them: the accounts, each
// player's world (purse, items, craftsmen, sales, boxes, past duels) and his heroes with their
// missions. The worlds and heroes are kept in memory only: after a restart of the sandbox every
// known player starts again from the start world.
namespace sandbox {

struct Account {
  int32_t id = 0;
  std::string sid;
  std::string name;
  std::string passDigest;  // MD5 of the id, ":" and the password; empty without a password
  std::string device;
  int32_t lang = 2;
};

// MD5 of the id, ":" and the password.
std::string PassDigest(int32_t id, const std::string& pass);
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// The accounts, kept in a JSON file so that a client's stored login still works after a restart.
class Accounts {
 public:
  explicit Accounts(std::filesystem::path file);

  std::mutex& Mutex() { return mutex_; }

  Account& Create(const std::string& device, int32_t lang) {
    const int32_t id = accounts_.rbegin()->first + 1;
    Account& a = accounts_[id];
    a.id = id;
    a.device = device;
    a.lang = lang >= 1 && lang <= 12 ? lang : 2;
    return a;
  }
  Account* Find(int32_t id) {
    auto it = accounts_.find(id);
    return it == accounts_.end() ? nullptr : &it->second;
  }
  Account* FindByName(const std::string& name, const std::string& pass) {
    for (auto& [id, a] : accounts_)
      if (!a.name.empty() && a.name == name && a.passDigest == PassDigest(id, pass)) return &a;
    return nullptr;
  }
  bool NameTaken(const std::string& name) const {
    for (const auto& [id, a] : accounts_)
      if (a.name == name) return true;
    return false;
  }
  Account* FindByDevice(const std::string& device) {
    Account* last = nullptr;
    for (auto& [id, a] : accounts_)
      if (!device.empty() && a.device == device) last = &a;
    return last;
  }
  Account* FindBySession(const std::string& sid) {
    for (auto& [id, a] : accounts_)
      if (!sid.empty() && a.sid == sid) return &a;
    return nullptr;
  }

  void Save() const;

 private:
  std::filesystem::path file_;
  std::map<int32_t, Account> accounts_;
  std::mutex mutex_;
};

// {"rc":0,"msg":key}
std::string Refusal(const char* key);
// The request's number, 0 when it is missing or none.
int32_t IntParam(const httplib::Request& req, const char* name);

struct Craftsman {
  int id = 0, base = 0, level = 1, exp = 0, skillMax = 10;
  int skill[4] = {0, 0, 0, 0};  // precision, masterpiece, speed, reputation
  int task = 0, taskAmount = 0;
  std::chrono::steady_clock::time_point end;
};

Craftsman MakeCraftsman(int id, int base);
// The seconds left of the craftsman's task, rounded up.
int SecondsLeft(const Craftsman& c);

// What a player holds and his craftsmen.
struct World {
  // Enough gold for the stable master's activation and then his cheapest mount for a day.
  int gold = 1000, cash = 25;
  int level = 1;      // as the user record's "level"
  int heroSlots = 2;  // as the user record's "hero_slot"
  int itemSlots = kStartStorageSlots;  // as the user record's "item_slot"
  int sellSlots = kStartSellSlots;     // as the user record's "sell_slot"
  // A sale or gift on the trading scene: what is on offer, its price (0 for a gift) and the gold
  // it pays out or, for a gift, the guild's share, and its end.
  struct Sale {
    int64_t id = 0;
    int base = 0, amount = 0, gold = 0, gift = 0;
    std::chrono::steady_clock::time_point end;
    int SecondsLeft() const {
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
      return ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
    }
  };
  static Sale MakeSale(int64_t id, int base, int amount, int gold, int seconds) {
    return {id, base, amount, gold, 0, std::chrono::steady_clock::now() + std::chrono::seconds(seconds)};
  }
  std::vector<Sale> sales;         // shown on the trading scene
  std::vector<int64_t> salesGone;  // ended or cancelled since the last answer
  int64_t nextSaleId = 100;
  int duelPoints = 120;
  std::chrono::steady_clock::time_point mercEnd;  // the mercenary's hire
  std::map<int, int> items;  // base id -> amount; an item's record id is its base id
  std::vector<Craftsman> craftsmen;
  std::map<int, bool> touched;  // items whose amount changed since the last answer
  int mount = 0;                // the hired mount, 0 for none
  std::chrono::steady_clock::time_point mountEnd;
  int taskBox1 = 0, taskBox2 = 0;  // the daily-task boxes taken
  struct Box {
    int64_t id = 0;
    int type = 0, open = 0;
  };
  std::map<int, Box> boxes;  // the daily-task boxes by kind, made when first asked for
  // Past duels with their rewards: one whose cash is not claimed yet, one whose box opened once,
  // one still being calculated.
  struct Duel {
    int64_t id = 0;
    int hoursAgo = 0, points = 0, result = 0;
    int64_t presentId = 0;
    int presentOpen = 0, cash = 0, cashOpen = 0;
  };
  std::vector<Duel> duels = {{31, 2, 120, 12, 731, 0, 5, 0}, {32, 30, 108, -9, 732, 1, 0, 0}, {33, 0, 120, 0, 0, 0, 0, 0}};
  int64_t nextDuelBox = 740;  // the reward boxes of the duels fought here
  Duel* FindDuelBox(int64_t presentId) {
    for (Duel& d : duels)
      if (presentId != 0 && d.presentId == presentId) return &d;
    return nullptr;
  }
  std::string icon = "0101010101010101010101010100";  // the avatar code
  int notify = 1;
  std::set<std::string> ownedIcons;  // avatar parts bought
  std::string mail, mailRequest, mailCode;  // the confirmed address, the one waiting, its code

  // The start of every player: two craftsmen, a few materials, tickets and skill shards, and the
  // sword the tutorial has him put on his first hero.
  World() {
    for (int base = 1; base <= 2; ++base) craftsmen.push_back(MakeCraftsman(base, base));
    for (auto [base, amount] : {std::pair{101, 6}, {102, 6}, {11, 3}, {12, 3}, {18, 4}, {51, 2}, {52, 2}, {53, 2}, {54, 2}, {21, 3},
                                {22, 1}, {19, 6}, {1111, 1}})
      items[base] = amount;
  }
  Craftsman* Find(int id) {
    for (Craftsman& c : craftsmen)
      if (c.id == id) return &c;
    return nullptr;
  }
  Craftsman* FindKind(int base) {
    for (Craftsman& c : craftsmen)
      if (c.base == base) return &c;
    return nullptr;
  }
  int Held(int base) const {
    auto it = items.find(base);
    return it == items.end() ? 0 : it->second;
  }
  void Change(int base, int by) {
    items[base] += by;
    touched[base] = true;
  }
};

// How many of the sample daily tasks are done.
int SampleTasksDone();

// The avatar code of a player the sandbox makes up (the chat's, the rankings' and the guilds'
// sample players): the first parts, the skin by the id's last digit.
std::string SampleAvatar(int32_t id);

// The player's "User" record.
platform::JsonNode UserRecord(const Account& a, const World& w);
// The player's items and craftsmen as the client merges them: an item used up goes with base id 0.
// `worn`: the hero wearing an item, by item id.
void AddWorldRecords(platform::JsonNode& answer, World& w, const std::map<int64_t, int64_t>& worn);

// ---- The heroes of each account ----

struct SandboxHero {
  int64_t id = 0;
  int32_t baseId = 0;
  int32_t life = 0;  // as of `lifeSince`; it grows back by one every 6 seconds
  int32_t exp = 0;
  int32_t level = 1;
  std::string name;    // none: "Hero <id>"
  int32_t iconId = 0;  // the portrait; 0 for the class's own
  int32_t skills[4] = {0, 0, 0, 0};       // the skills of the slots 1, 2, 11 and 12
  std::map<int32_t, int32_t> skillLevels;  // every skill he has had, by id
  std::chrono::steady_clock::time_point lifeSince = std::chrono::steady_clock::now();
};

int32_t LifeMax(const SandboxHero& h);
// The life as the client counts it from the record: one more every 6 seconds, up to the maximum.
int32_t LifeNow(const SandboxHero& h);
void SetLife(SandboxHero& h, int32_t life);
// A new hero of a class at a level, whole.
SandboxHero MakeHero(int64_t id, int32_t baseId, int32_t level, std::string name);
// The index of a skill slot in SandboxHero::skills, -1 for no slot.
int SkillSlotIndex(int32_t slot);

// A team on its way, until its loot is taken.
struct SandboxMission {
  int64_t id = 0;
  int32_t baseId = 0;
  int64_t heroIds[3] = {0, 0, 0};
  std::chrono::steady_clock::time_point end;
};

const SampleWearable* FindWearable(int32_t id);
// The slot an item kind goes into: the weapons share one, heavy and light armour the same six.
int32_t SlotOf(int32_t type);

struct HeroRoster {
  std::vector<SandboxHero> heroes;
  SandboxHero* Find(int64_t id) {
    auto it = std::find_if(heroes.begin(), heroes.end(), [id](const SandboxHero& h) { return h.id == id; });
    return it == heroes.end() ? nullptr : &*it;
  }
  std::map<int64_t, int64_t> worn;  // item id -> hero id
  World* world = nullptr;           // the player's purse and level, set for each page
  int64_t nextId = 1001;
  std::vector<SandboxMission> missions;
  int64_t nextMissionId = 1;
};

// The name his records and fights give him.
std::string HeroName(const SandboxHero& h);
platform::JsonNode HeroRecord(const SandboxHero& h);
platform::JsonNode MissionRecord(const SandboxMission& m, int32_t secondsLeft);
int32_t MissionSecondsLeft(const SandboxMission& m);
// The heroes and running missions of the player, for every whole answer.
void AddRosterRecords(platform::JsonNode& answer, const HeroRoster& r);

// The accounts, worlds and rosters, guarded by the accounts' mutex, and the answers the pages of
// a logged-in player share.
class Players {
 public:
  // `assetList`: the asset list's JSON, which every answer carries, as the login's does.
  Players(std::filesystem::path accountsFile, std::string assetList);

  Accounts accounts;
  std::map<int32_t, World> worlds;  // by account id
  std::map<int32_t, HeroRoster> rosters;

  // "rc", the asset list, "Security", "User" and the guild's record, with `records` the player's
  // items, craftsmen, sales, heroes and missions, and the crafting's result when there is one.
  platform::JsonNode Answer(Account& a, bool records, const std::optional<platform::JsonNode>& resultTask = std::nullopt);
  // The whole answer as text.
  std::string AnswerText(Account& a, const std::optional<platform::JsonNode>& resultTask = std::nullopt);

  // A page of a logged-in player: the accounts locked while it runs, an unknown session refused.
  using Page = std::function<void(Account* a, const httplib::Request& req, httplib::Response& res)>;
  std::function<void(const httplib::Request&, httplib::Response&)> OnSession(Page page);

 private:
  std::string assetListText_;
  platform::JsonDocument assetList_;
};

}  // namespace sandbox
