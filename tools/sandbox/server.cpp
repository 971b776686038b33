// The sandbox game server for development: serves the sample world on loopback. Not part of the
// client. Usage: varnhold_sandbox --world DIR [--port N] [--socket-port N] [--faults SEED:RATE] (N 0: any free port;
// the chat and duel socket listens at the HTTP port + 1 unless told otherwise)
// DIR holds what varnhold_sandbox_world wrote: "assets/<name>" bundles; the accounts it creates
// are kept in DIR/accounts.json between runs.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/device/md5.h"
#include "platform/json/json.h"
#include "tools/sandbox/adventure_pages.h"
#include "tools/sandbox/chat_socket.h"
#include "tools/sandbox/exchange_pages.h"
#include "tools/sandbox/faults.h"
#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/raid_pages.h"
#include "tools/sandbox/tavern_pages.h"
#include "tools/sandbox/world.h"

namespace {

using platform::JsonNode;

struct Account {
  int32_t id = 0;
  std::string sid;
  std::string name;
  std::string passDigest;  // MD5 of the id, ":" and the password; empty without a password
  std::string device;
  int32_t lang = 2;
};

std::string RandomHex(size_t digits) {
  static std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < digits; ++i) out.push_back(hex[device() % 16]);
  return out;
}

std::string PassDigest(int32_t id, const std::string& pass) {
  return platform::md5::OfBytes(std::to_string(id) + ":" + pass);
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The accounts, kept in a JSON file so that a client's stored login still works after a restart.
class Accounts {
 public:
  explicit Accounts(std::filesystem::path file) : file_(std::move(file)) {
    if (auto text = ReadFile(file_)) {
      platform::JsonDocument doc;
      if (!doc.Parse(*text) || !doc.Root().IsArray()) {
        std::fprintf(stderr, "sandbox: %s is no account list, starting empty\n", file_.c_str());
      }
      for (const auto& row : doc.Root().Items()) {
        Account a;
        a.id = static_cast<int32_t>(row["id"].GetInt64().value_or(0));
        a.sid = std::string(row["sid"].GetString().value_or(""));
        a.name = std::string(row["name"].GetString().value_or(""));
        a.passDigest = std::string(row["pass"].GetString().value_or(""));
        a.device = std::string(row["did"].GetString().value_or(""));
        a.lang = static_cast<int32_t>(row["lang"].GetInt64().value_or(2));
        if (a.id > 0) accounts_[a.id] = a;
      }
    }
    if (accounts_.empty()) {
      // A registered sample player for the login panel's name and password.
      Account demo{1000, "", "demo", "", "", 2};
      demo.passDigest = PassDigest(demo.id, "demo");
      accounts_[demo.id] = demo;
      Save();
    }
  }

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

  void Save() const {
    JsonNode list = JsonNode::Array();
    for (const auto& [id, a] : accounts_) {
      JsonNode row = JsonNode::Object();
      row.Set("id", a.id).Set("sid", a.sid).Set("name", a.name).Set("pass", a.passDigest).Set("did", a.device);
      row.Set("lang", a.lang);
      list.Add(row);
    }
    const std::filesystem::path temp = file_.string() + ".new";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << platform::WriteJson(list);
      if (!out) {
        std::fprintf(stderr, "sandbox: cannot write %s\n", temp.c_str());
        return;
      }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (ec) std::fprintf(stderr, "sandbox: cannot replace %s: %s\n", file_.c_str(), ec.message().c_str());
  }

 private:
  std::filesystem::path file_;
  std::map<int32_t, Account> accounts_;
  std::mutex mutex_;
};

std::string Refusal(const char* key) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 0).Set("msg", key);
  return platform::WriteJson(answer);
}

// What a player holds and his craftsmen. Kept in memory only: after a restart of the sandbox
// every known player starts again from the start world.
struct Craftsman {
  int id = 0, base = 0, level = 1, exp = 0, skillMax = 10;
  int skill[4] = {0, 0, 0, 0};  // precision, masterpiece, speed, reputation
  int task = 0, taskAmount = 0;
  std::chrono::steady_clock::time_point end;
};

Craftsman MakeCraftsman(int id, int base) {
  Craftsman c;
  c.id = id;
  c.base = base;
  return c;
}

struct World {
  // Enough gold for the stable master's activation and then his cheapest mount for a day.
  int gold = 1000, cash = 25;
  int level = 1;      // as the user record's "level"
  int heroSlots = 2;  // as the user record's "hero_slot"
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

  // The start of every player: two craftsmen, a few materials, tickets and skill shards.
  World() {
    for (int base = 1; base <= 2; ++base) craftsmen.push_back(MakeCraftsman(base, base));
    for (auto [base, amount] :
         {std::pair{101, 6}, {102, 6}, {11, 3}, {18, 4}, {51, 2}, {52, 2}, {53, 2}, {54, 2}, {21, 3}, {22, 1}, {19, 6}})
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

int SecondsLeft(const Craftsman& c) {
  const auto left = c.end - std::chrono::steady_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  return ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
}

int32_t SecondsToMidnight() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<int32_t>(86400 - std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400);
}

// The sample daily tasks: three of five done, so the first box opens and the second does not.
struct SampleTask {
  int type, value, target;
};
constexpr SampleTask kSampleTasks[5] = {{1, 5, 5}, {10, 2, 2}, {20, 4, 3}, {31, 4, 10}, {51, 0, 2}};

void AddDailyTasks(JsonNode& user, const World& w) {
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    user.Set("task_type" + n, kSampleTasks[i].type).Set("task_value" + n, kSampleTasks[i].value);
    user.Set("task_target" + n, kSampleTasks[i].target);
  }
  user.Set("task_ts", SecondsToMidnight()).Set("task_box1", w.taskBox1).Set("task_box2", w.taskBox2);
}

int SampleTasksDone() {
  int done = 0;
  for (const SampleTask& t : kSampleTasks) done += t.value >= t.target ? 1 : 0;
  return done;
}

constexpr int kSellSlots = 4;

JsonNode UserRecord(const Account& a, const World& w) {
  JsonNode user = JsonNode::Object();
  user.Set("sid", a.sid).Set("latest", VARNHOLD_SANDBOX_VERSION).Set("outdated", 0);
  user.Set("support", "SBX" + std::to_string(a.id)).Set("notify", w.notify).Set("id", a.id);
  user.Set("register", a.name.empty() ? 0 : 1).Set("lang_id", a.lang).Set("exp", 0);
  user.Set("name", a.name.empty() ? "Player" + std::to_string(a.id) : a.name).Set("mail", w.mail);
  user.Set("mail_request", w.mailRequest);
  user.Set("level", w.level).Set("gold", w.gold).Set("cash", w.cash).Set("hp", 100);
  user.Set("item_slot", 40).Set("hero_slot", w.heroSlots).Set("sell_slot", kSellSlots).Set("copper_ts", 600);
  // One free duel held, the next in an hour of a four-hour period.
  user.Set("duel_points", w.duelPoints).Set("duel_free", 1).Set("duel_free_max", 3).Set("duel_free_dur", 14400);
  static const auto duelsCounted = std::chrono::system_clock::now() - std::chrono::hours(3);
  user.Set("duel_ts", -static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                               std::chrono::system_clock::now() - duelsCounted)
                                               .count()));
  sandbox::AddGuildUserFields(a.id, user);
  sandbox::AddExchangeUserFields(a.id, user);
  sandbox::AddTavernUserFields(a.id, user);
  sandbox::AddAdventureUserFields(a.id, user);
  // The hired mount is the personal buff of kind 5: seconds left and the mount's number.
  if (w.mount > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(w.mountEnd - std::chrono::steady_clock::now()).count();
    user.Set("b5_ts", static_cast<int64_t>(std::max<int64_t>(left, 0))).Set("b5_value", w.mount);
  }
  const auto mercLeft = std::chrono::duration_cast<std::chrono::seconds>(w.mercEnd - std::chrono::steady_clock::now()).count();
  user.Set("merc_ts", static_cast<int64_t>(std::max<int64_t>(mercLeft, 0)));
  AddDailyTasks(user, w);
  user.Set("icon", w.icon);
  return user;
}

// The player's items and craftsmen as the client merges them: an item used up goes with base id 0.
// `worn`: the hero wearing an item, by item id.
void AddWorldRecords(JsonNode& answer, World& w, const std::map<int64_t, int64_t>& worn) {
  JsonNode items = JsonNode::Array();
  for (const auto& [base, amount] : w.items) {
    if (amount <= 0 && !w.touched.count(base)) continue;
    JsonNode item = JsonNode::Object();
    item.Set("id", base).Set("base_id", amount > 0 ? base : 0).Set("amount", amount);
    if (const auto on = worn.find(base); on != worn.end()) item.Set("hero_id", on->second);
    items.Add(item);
  }
  std::erase_if(w.items, [](const auto& entry) { return entry.second <= 0; });
  w.touched.clear();
  JsonNode craftsmen = JsonNode::Array();
  for (const Craftsman& c : w.craftsmen) {
    JsonNode row = JsonNode::Object();
    row.Set("id", c.id).Set("base_id", c.base).Set("level", c.level).Set("exp", c.exp).Set("skill_max", c.skillMax);
    row.Set("precision", c.skill[0]).Set("masterpiece", c.skill[1]).Set("speed", c.skill[2]).Set("reputation", c.skill[3]);
    row.Set("task_base_id", c.task).Set("task_amount", c.taskAmount).Set("task_ts", c.task ? SecondsLeft(c) : 0);
    craftsmen.Add(row);
  }
  answer.Set("aItem", items).Set("aCraftsman", craftsmen);
  if (w.sales.empty() && w.salesGone.empty()) return;
  JsonNode sales = JsonNode::Array();
  for (const World::Sale& sale : w.sales) {
    JsonNode row = JsonNode::Object();
    row.Set("id", sale.id).Set("base_id", sale.base).Set("amount", sale.amount).Set("ts", sale.SecondsLeft());
    row.Set("price_gold", sale.gift ? 0 : sale.gold);
    sales.Add(row);
  }
  for (int64_t id : w.salesGone) sales.Add(JsonNode::Object().Set("id", id).Set("base_id", 0));
  w.salesGone.clear();
  answer.Set("aSell", sales);
}

const sandbox::SampleRecipe* FindRecipe(int id) {
  for (const auto& r : sandbox::Recipes())
    if (r.id == id) return &r;
  return nullptr;
}

// What the trading scene reads of an item's definition: its value and its selling time.
struct ItemDefinition {
  int gold = 0, cash = 0, selling = 0;
};
const ItemDefinition* FindItemDefinition(int base) {
  static const std::map<int, ItemDefinition> items = [] {
    std::map<int, ItemDefinition> table;
    platform::JsonDocument doc;
    const std::string text = sandbox::BaseDefinitions();
    if (!doc.Parse(text)) return table;
    const auto number = [](const platform::JsonValue& v) { return static_cast<int>(v.GetInt64().value_or(0)); };
    for (const auto& row : doc.Root()["aBaseItem"].Items())
      table[number(row["id"])] = {number(row["gold"]), number(row["cash"]), number(row["selling"])};
    return table;
  }();
  const auto it = items.find(base);
  return it == items.end() ? nullptr : &it->second;
}

// How long a sale lasts, as the sell dialog shows it: the selling time of the pieces, shortened
// for crafted ones by their craftsman's reputation, stretched for a higher price.
int SellSeconds(const World& w, int base, const ItemDefinition& item, int perc, int amount) {
  int selling = item.selling;
  if (const sandbox::SampleRecipe* recipe = FindRecipe(base)) {
    int reputation = 0;
    for (const Craftsman& c : w.craftsmen)
      if (c.base == recipe->craftsman) reputation = c.skill[3];
    const double cut = reputation <= 20 ? 1.0 - 0.01 * reputation : reputation <= 40 ? 0.8 - 0.005 * (reputation - 20)
                       : reputation <= 80 ? 0.7 - 0.0025 * (reputation - 40) : 0.6 - 0.001 * (reputation - 80);
    selling = static_cast<int>(std::ceil(static_cast<float>(std::max(cut, 0.2)) * static_cast<float>(selling)));
  }
  const float factor = perc <= 50 ? 0.5f : perc <= 100 ? static_cast<float>((perc + 9) / 10) / 10.0f
                                                        : static_cast<float>((perc - 91) / 10 + 1);
  return static_cast<int>(std::ceil(factor * static_cast<float>(amount) * static_cast<float>(selling)));
}

// The crafting pages; each returns a refusal key, or none after changing the world.
const char* TaskStart(World& w, int recipeId, int amount) {
  const sandbox::SampleRecipe* r = FindRecipe(recipeId);
  Craftsman* c = r ? w.FindKind(r->craftsman) : nullptr;
  if (!c || amount < 1 || amount > 50) return "Invalid";
  if (r->amount == 0) amount = 1;
  if (c->task != 0) return "Response.Craftsman.Busy";
  if (w.Held(r->material) < r->need * amount) return "Response.Craftsman.Materials";
  w.Change(r->material, -r->need * amount);
  const int perCraft = static_cast<int>(std::ceil((1.0f - 0.002f * static_cast<float>(c->skill[2])) * static_cast<float>(r->duration)));
  c->task = r->id;
  c->taskAmount = amount * std::max(1, r->amount);
  c->end = std::chrono::steady_clock::now() + std::chrono::seconds(perCraft * amount);
  return nullptr;
}

const char* TaskDone(World& w, int id, int tickets, std::optional<JsonNode>& resultTask) {
  Craftsman* c = w.Find(id);
  if (!c || c->task == 0) return "Invalid";
  const int left = SecondsLeft(*c);
  if (left > 0) {
    if (tickets != 1) return "Response.Craftsman.NotReady";
    const int cost = (left + 239) / 240;
    if (w.Held(11) < cost) return "Response.Craftsman.Price";
    w.Change(11, -cost);
  }
  const int crafts = std::max(1, c->taskAmount);
  const int gain = 20 * crafts;
  int levels = 0;
  c->exp += gain;
  while (c->exp >= sandbox::CraftsmanExp(c->level)) {
    c->exp -= sandbox::CraftsmanExp(c->level);
    ++c->level;
    ++levels;
  }
  w.Change(c->task, c->taskAmount);
  JsonNode item = JsonNode::Object();
  item.Set("id", c->task).Set("base_id", c->task).Set("amount", c->taskAmount);
  JsonNode result = JsonNode::Object();
  result.Set("id", c->id).Set("gain_exp", gain).Set("gain_lvl", levels).Set("mailbox", 0).Set("item", item);
  resultTask = result;
  c->task = 0;
  c->taskAmount = 0;
  return nullptr;
}

const char* Activate(World& w, int base) {
  for (const auto& a : sandbox::Activations()) {
    if (a.craftsman != base) continue;
    if (w.FindKind(base) || a.level > w.level) return "Invalid";
    if (a.cash > 0) {
      if (w.cash < a.cash) return "Response.Craftsman.Price";
      w.cash -= a.cash;
    } else {
      if (w.gold < a.gold) return "Response.Craftsman.Price";
      w.gold -= a.gold;
    }
    int id = 0;
    for (const Craftsman& c : w.craftsmen) id = std::max(id, c.id);
    w.craftsmen.push_back(MakeCraftsman(id + 1, base));
    return nullptr;
  }
  return "Invalid";
}

const char* RaiseSkill(World& w, int id, int skill) {
  Craftsman* c = w.Find(id);
  if (!c || skill < 1 || skill > 4 || (c->base == 5 && skill <= 2) || c->base == 6) return "Invalid";
  int& value = c->skill[skill - 1];
  if (value >= c->skillMax) return "Invalid";
  const int shard = 50 + skill, gold = value * 100 + 100;
  if (w.Held(shard) < 1 || w.gold < gold) return "Response.Craftsman.Price";
  w.Change(shard, -1);
  w.gold -= gold;
  ++value;
  return nullptr;
}

// Hires a mount from the stable master at the client's prices: gold for mounts 1 to 3, cash for
// 4 and 5, the base price times 1, 2.5 or 5.5 for 1, 3 or 7 days; the stable master's level must
// reach the mount's number, and no mount may be hired already.
const char* HireMount(World& w, int id, int mount, int days) {
  Craftsman* c = w.Find(id);
  if (!c || c->base != 6 || mount < 1 || mount > 5 || (days != 1 && days != 3 && days != 7)) return "Invalid";
  if (w.mount > 0 && w.mountEnd > std::chrono::steady_clock::now()) return "Invalid";
  if (c->level < mount) return "Invalid";
  static constexpr int kBase[5] = {400, 2000, 10000, 20, 40};
  const int price = kBase[mount - 1] * (days == 1 ? 2 : days == 3 ? 5 : 11) / 2;
  int& purse = mount < 4 ? w.gold : w.cash;
  if (purse < price) return "Response.Craftsman.Price";
  purse -= price;
  w.mount = mount;
  w.mountEnd = std::chrono::steady_clock::now() + std::chrono::hours(24 * days);
  return nullptr;
}

const char* RaiseCap(World& w, int id) {
  Craftsman* c = w.Find(id);
  if (!c || c->base == 6) return "Invalid";
  if (w.cash < c->skillMax) return "Response.Craftsman.Price";
  w.cash -= c->skillMax;
  ++c->skillMax;
  return nullptr;
}

struct SampleNews {
  const char* id;
  const char* title;
  const char* date;
  const char* text;
};
const SampleNews kSampleNews[] = {
    {"n2", "Winter market", "2026-12-20", "The traders of Varnhold pay more for furs until the new year."},
    {"n1", "Welcome to the sandbox", "2026-12-01", "This server answers for development only."}};

struct SampleMail {
  int32_t id, sender, baseId, amount, age;  // age: seconds relative to now, negative for the past
};
const SampleMail kSampleMails[] = {{1, 1001, 101, 3, -86400}, {2, 1301, 102, 1, -3600}};
// The login calendar of a player on the second day: days 1 and 2 claimed, the prime reward of
// day 1 taken, that of day 2 offered for a video (and taken once `primeDay2`).
JsonNode CalendarRecords(bool primeDay2) {
  JsonNode list = JsonNode::Array();
  for (int32_t day : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 21, 22, 23}) {
    const bool milestone = day > 14;
    int32_t status2 = day == 1 ? 1 : 0;
    if (day == 2 && primeDay2) status2 = 2;
    JsonNode row = JsonNode::Object();
    row.Set("day", day).Set("button", day <= 2 ? 1 : 0);
    row.Set("base_id1", milestone ? 2 : 1).Set("amount1", milestone ? 5 * (day - 20) : 50 * day);
    row.Set("status1", day <= 2 ? (day == 2 && !primeDay2 ? 2 : 1) : 0);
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
  event.Set("id", 1).Set("prefix", "Event.Harvest").Set("icon", "harvest").Set("ts_start", -3600).Set("ts_end", 86400);
  event.Set("points_base_id", 2).Set("points_amount", points).Set("global_type", 1).Set("global_progress", 0.4);
  event.Set("global_step1", 1).Set("global_step2", 0).Set("global_step3", 0).Set("global_step4", 0);
  JsonNode tasks = JsonNode::Array();
  JsonNode task = JsonNode::Object();
  task.Set("task_id", 1).Set("mode", 1).Set("limit", 5).Set("chance", 50).Set("min", 5).Set("max", 10).Set("count", 0);
  tasks.Add(task);
  JsonNode buy = JsonNode::Array();
  JsonNode ore = JsonNode::Object();
  ore.Set("base_id", 101).Set("stack", 3).Set("value", 20).Set("limit", 0).Set("mode", 0).Set("count", 0);
  buy.Add(ore);
  JsonNode sell = JsonNode::Array();
  JsonNode sword = JsonNode::Object();
  sword.Set("base_id", 201).Set("stack", 1).Set("value", 100).Set("limit", 2).Set("mode", 2).Set("count", 0);
  sell.Add(sword);
  JsonNode rewards = JsonNode::Array();
  for (int32_t step = 1; step <= 4; ++step) {
    JsonNode reward = JsonNode::Object();
    reward.Set("step", step).Set("base_id", 1).Set("amount", 500 * step * step);
    rewards.Add(reward);
  }
  event.Set("aTask", tasks).Set("aBuy", buy).Set("aSell", sell).Set("aReward", rewards);
  JsonNode list = JsonNode::Array();
  list.Add(event);
  return list;
}

// The main screen's banner: the harvest event, the winter market's news entry and the competition,
// pictures from the app's resources and from the downloaded "icon" bundle.
JsonNode BannerShows() {
  const auto show = [](const char* type, const char* target, const char* source, std::initializer_list<const char*> paths,
                       const char* en, const char* de) {
    JsonNode row = JsonNode::Object();
    row.Set("type", type).Set("target_android", target).Set("target_ios", target).Set("img_source", source);
    JsonNode list = JsonNode::Array();
    for (const char* path : paths) list.Add(JsonNode(path));
    row.Set("img_path", list).Set("text_en", en).Set("text_de", de);
    return row;
  };
  JsonNode shows = JsonNode::Array();
  JsonNode harvest = show("event", "", "Resources", {"bg1", "bg2"}, "The harvest festival is on", "Das Erntefest hat begonnen");
  harvest.Set("text_anchor", "LowerCenter").Set("font_size", 40).Set("font_style", "Bold");
  shows.Add(harvest);
  shows.Add(show("news", "n2", "Resources", {"bg3"}, "Winter market", "Wintermarkt"));
  JsonNode ranking = show("competition", "", "icon", {"emblem01", "emblem02"}, "Who crafts the most this week?",
                          "Wer stellt diese Woche am meisten her?");
  ranking.Set("text_anchor", "UpperLeft").Set("font_color", "#FFF");
  shows.Add(ranking);
  // The dungeon is opened from here too: the menu's own button waits for level 3.
  shows.Add(show("adventure", "", "Resources", {"bg2"}, "The dungeon awaits", "Der Kerker wartet"));
  return shows;
}

// The sample promotion code and what it grants (base id, amount): gold, ore and copper keys.
constexpr const char* kPromotionCode = "VARNHOLD";
constexpr std::pair<int, int> kPromotionItems[] = {{1, 1500}, {101, 5}, {21, 2}};

// A ranking of sample players with the player among them at `ownPos`.
JsonNode CompetitionUsers(const Account& a, int32_t ownPos) {
  JsonNode users = JsonNode::Array();
  const char* names[] = {"Asta", "Bren", "Corvin", "Dagny", "Eldric"};
  for (int32_t pos : {1, 2, 3, 4, 5, ownPos}) {
    const bool own = pos == ownPos;
    JsonNode user = JsonNode::Object();
    user.Set("pos", pos).Set("id", own ? a.id : 900 + pos);
    user.Set("name", own ? (a.name.empty() ? "Player" + std::to_string(a.id) : a.name) : names[pos - 1]);
    user.Set("points", own ? 40 : 1000 - 150 * pos);
    users.Add(user);
  }
  return users;
}

int32_t IntParam(const httplib::Request& req, const char* name) {
  const std::string text = req.get_param_value(name);
  try {
    return text.empty() ? 0 : std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// ---- The heroes of each account, kept while the sandbox runs ----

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

int32_t LifeMax(const SandboxHero& h) {
  const sandbox::SampleHeroClass* c = sandbox::FindHeroClass(h.baseId);
  return c ? c->LifeAt(h.level) : std::max(h.life, 1);
}

int64_t SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t).count();
}

// The life as the client counts it from the record: one more every 6 seconds, up to the maximum.
int32_t LifeNow(const SandboxHero& h) {
  const int64_t grown = std::max<int64_t>(SecondsSince(h.lifeSince), 0) / 6;
  return static_cast<int32_t>(std::min<int64_t>(LifeMax(h), h.life + grown));
}

void SetLife(SandboxHero& h, int32_t life) {
  h.life = std::clamp(life, 0, LifeMax(h));
  h.lifeSince = std::chrono::steady_clock::now();
}

// A new hero of a class at a level, whole.
SandboxHero MakeHero(int64_t id, int32_t baseId, int32_t level, std::string name) {
  SandboxHero h;
  h.id = id;
  h.baseId = baseId;
  h.level = level;
  h.name = std::move(name);
  h.life = LifeMax(h);
  return h;
}

// The index of a skill slot in SandboxHero::skills, -1 for no slot.
int SkillSlotIndex(int32_t slot) { return slot == 1 ? 0 : slot == 2 ? 1 : slot == 11 ? 2 : slot == 12 ? 3 : -1; }

// A team on its way, until its loot is taken.
struct SandboxMission {
  int64_t id = 0;
  int32_t baseId = 0;
  int64_t heroIds[3] = {0, 0, 0};
  std::chrono::steady_clock::time_point end;
};

const sandbox::SampleWearable* FindWearable(int32_t id) {
  for (const sandbox::SampleWearable& w : sandbox::Wearables())
    if (w.id == id) return &w;
  return nullptr;
}

// The slot an item kind goes into: the weapons share one, heavy and light armour the same six.
int32_t SlotOf(int32_t type) {
  if (type >= 111 && type <= 114) return 0;
  if (type >= 121 && type <= 136) return 10 + type % 10;
  return type;
}

using sandbox::FindHeroClass;

// By the class's equip flags: one-handed, two-handed, ranged, magic, light and heavy armour, shield;
// jewellery fits every hero.
bool CanWear(int32_t heroClass, int32_t type) {
  const sandbox::SampleHeroClass* c = FindHeroClass(heroClass);
  if (!c) return false;
  if (type == 151 || type == 152) return true;
  const int flag = type == 111 ? 0 : type == 112 ? 1 : type == 114 ? 2 : type == 113 ? 3 : type >= 121 && type <= 126 ? 4
                   : type >= 131 && type <= 136 ? 5 : type == 141 ? 6 : -1;
  return flag >= 0 && static_cast<size_t>(flag) < std::strlen(c->equip) && c->equip[flag] == '1';
}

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

JsonNode HeroRecord(const SandboxHero& h) {
  JsonNode hero = JsonNode::Object();
  const sandbox::SampleHeroClass* c = FindHeroClass(h.baseId);
  hero.Set("id", h.id).Set("base_id", h.baseId).Set("name", h.name.empty() ? "Hero " + std::to_string(h.id) : h.name);
  // The life of now, and the part of a 6-second step already grown towards the next point.
  const int32_t life = LifeNow(h), max = LifeMax(h);
  const int64_t step = life < max ? std::max<int64_t>(SecondsSince(h.lifeSince), 0) % 6 : 0;
  hero.Set("level", h.level).Set("exp", h.exp).Set("life", life).Set("life_max", max).Set("life_ts", -step);
  hero.Set("damage", c ? c->DamageAt(h.level) : 10).Set("armor", c ? c->ArmorAt(h.level) : 5);
  hero.Set("icon_id", h.iconId != 0 ? h.iconId : h.baseId);
  const char* slots[] = {"1", "2", "11", "12"};
  for (int i = 0; i < 4; ++i) {
    const auto level = h.skillLevels.find(h.skills[i]);
    hero.Set(std::string("skill_id") + slots[i], h.skills[i]);
    hero.Set(std::string("skill_level") + slots[i], h.skills[i] != 0 && level != h.skillLevels.end() ? level->second : 0);
  }
  return hero;
}

std::string HeroAnswer(JsonNode records) {
  records.Set("rc", 1);
  return platform::WriteJson(records);
}

using RosterPage = std::function<std::string(const httplib::Request&, HeroRoster&)>;

// Posts `page` for the caller's roster, with his world's purse and level, under the accounts'
// lock; a stranger is refused.
std::function<void(const char*, RosterPage)> RosterPages(httplib::Server& server, Accounts& accounts,
                                                         std::map<int32_t, HeroRoster>& rosters,
                                                         std::map<int32_t, World>& worlds) {
  return [&server, &accounts, &rosters, &worlds](const char* path, RosterPage page) {
    server.Post(path, [&accounts, &rosters, &worlds, path, page](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(accounts.Mutex());
      Account* a = accounts.FindBySession(req.get_param_value("sid"));
      std::printf("sandbox: %s\n", path + 1);
      std::fflush(stdout);
      if (!a) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
      HeroRoster& roster = rosters[a->id];
      roster.world = &worlds[a->id];
      res.set_content(page(req, roster), "application/json");
    });
  };
}

constexpr int kHealingPoints = 4, kMissionTicket = 12, kSkillTicket = 14, kUpgradeTicket = 16, kPortraitTicket = 18, kMercenaryStone = 41;
constexpr int kMercenaryMinutes = 180;
constexpr int32_t kTopSkillLevel = 40;

// The records of items whose amount changed, as the client merges them: one used up goes.
JsonNode ItemRows(const World& w, const std::vector<int>& bases) {
  JsonNode rows = JsonNode::Array();
  for (int base : bases) {
    const int amount = w.Held(base);
    rows.Add(JsonNode::Object().Set("id", base).Set("base_id", amount > 0 ? base : 0).Set("amount", amount));
  }
  return rows;
}
JsonNode ItemRows(const World& w, std::initializer_list<int> bases) { return ItemRows(w, std::vector<int>(bases)); }

// What one more level of a skill costs at its level: skill tickets and diamonds for a duel
// slot, skill tickets and gold for a dungeon slot; the second slot of a kind twice as much.
struct SkillPrice {
  int tickets = 0, cash = 0, gold = 0;
};
SkillPrice SkillImprovement(int32_t slot, int32_t level) {
  const int twice = slot == 2 || slot == 12 ? 2 : 1;
  SkillPrice price;
  price.tickets = twice * (level < 10 ? 1 : level < 20 ? 2 : level < 30 ? 3 : 4);
  if (slot == 1 || slot == 2) price.cash = twice * (level + 1);
  else price.gold = twice * (level <= 9 ? 500 : level < 20 ? 1000 : level < 30 ? 2000 : 4000) * (level + 1);
  return price;
}

// An upgrade by the quality of the hero's class: the level it needs, upgrade tickets and diamonds,
// the two higher steps dearer with every hero of the third (or the fourth) quality held.
struct UpgradePrice {
  int level = 0, tickets = 0, cash = 0;
};
UpgradePrice HeroUpgradePrice(const HeroRoster& r, int quality) {
  const auto count = [&r](int from) {
    return static_cast<int>(std::count_if(r.heroes.begin(), r.heroes.end(), [from](const SandboxHero& h) {
      return (h.baseId >= from && h.baseId <= 23) || (h.baseId >= 31 && h.baseId <= 33);
    }));
  };
  if (quality == 0) return {21, 5, 100};
  if (quality == 1) return {31, 25 * (count(21) + 1), 250 * (count(21) + 1)};
  return {41, 50 * (count(31) + 1), 500 * (count(31) + 1)};
}

// The client's own portrait table (the world ships none): the id, the attack it is drawn for,
// the gender and the price in portrait tickets.
struct Portrait {
  int32_t id, attack, gender, costs;
};
constexpr Portrait kPortraits[] = {{1, 1, 1, 20},  {2, 2, 1, 20},   {3, 3, 2, 20},   {11, 1, 2, 50},  {12, 2, 2, 50},
                                   {13, 3, 1, 50}, {31, 1, 1, 150}, {32, 2, 2, 150}, {33, 3, 2, 150}};
const Portrait* FindPortrait(int32_t id) {
  for (const Portrait& p : kPortraits)
    if (p.id == id) return &p;
  return nullptr;
}

void AddHeroPages(const std::function<void(const char*, RosterPage)>& handle) {
  handle("/hero_hire.php", [](const httplib::Request& req, HeroRoster& r) {
    const int32_t baseId = IntParam(req, "id");
    const sandbox::SampleHeroClass* found = FindHeroClass(baseId);
    if (!found) return Refusal("Invalid");
    if (static_cast<int32_t>(r.heroes.size()) >= r.world->heroSlots) return Refusal("HeroMarketPanel.NoSlot");
    // The market offers a class at its diamond price, or else at its gold price.
    if (found->quality > 1) return Refusal("Invalid");
    int& purse = found->cash > 0 ? r.world->cash : r.world->gold;
    const int price = found->cash > 0 ? found->cash : found->gold;
    if (purse < price) return Refusal("Invalid");
    purse -= price;
    r.heroes.push_back(MakeHero(r.nextId++, found->id, 1, ""));
    JsonNode answer = JsonNode::Object();
    JsonNode list = JsonNode::Array();
    list.Add(HeroRecord(r.heroes.back()));
    JsonNode user = JsonNode::Object();
    user.Set("gold", r.world->gold).Set("cash", r.world->cash);
    answer.Set("aHero", list).Set("User", user);
    return HeroAnswer(std::move(answer));
  });
  handle("/hero_dismiss.php", [](const httplib::Request& req, HeroRoster& r) {
    const int64_t id = IntParam(req, "id");
    auto it = std::find_if(r.heroes.begin(), r.heroes.end(), [id](const SandboxHero& h) { return h.id == id; });
    if (it == r.heroes.end()) return Refusal("Invalid");
    r.heroes.erase(it);
    JsonNode answer = JsonNode::Object();
    JsonNode list = JsonNode::Array();
    JsonNode gone = JsonNode::Object();
    gone.Set("id", id).Set("base_id", 0);
    list.Add(gone);
    JsonNode items = JsonNode::Array();
    bool freed = false;
    for (auto w = r.worn.begin(); w != r.worn.end();) {
      if (w->second != id) {
        ++w;
        continue;
      }
      JsonNode item = JsonNode::Object();
      item.Set("id", w->first).Set("hero_id", 0);
      items.Add(item);
      freed = true;
      w = r.worn.erase(w);
    }
    answer.Set("aHero", list);
    if (freed) answer.Set("aItem", items);
    return HeroAnswer(std::move(answer));
  });
  // The next slot at the price of the definitions, once the player's level reaches its row.
  handle("/hero_slot.php", [](const httplib::Request& req, HeroRoster& r) {
    World& w = *r.world;
    const int32_t slot = IntParam(req, "id");
    const sandbox::SampleHeroSlot* row = sandbox::FindHeroSlot(slot);
    if (!row || slot != w.heroSlots + 1 || w.level < row->level) return Refusal("Invalid");
    int& purse = row->gold > 0 ? w.gold : w.cash;
    const int price = row->gold > 0 ? row->gold : row->cash;
    if (purse < price) return Refusal("Response.Hero.Price");
    purse -= price;
    w.heroSlots = slot;
    JsonNode user = JsonNode::Object();
    user.Set("hero_slot", w.heroSlots).Set("gold", w.gold).Set("cash", w.cash);
    JsonNode answer = JsonNode::Object();
    answer.Set("User", user);
    return HeroAnswer(std::move(answer));
  });
  // One mercenary stone hires him for three hours, while he is not hired already.
  handle("/merc_hire.php", [](const httplib::Request&, HeroRoster& r) {
    World& w = *r.world;
    if (w.mercEnd > std::chrono::steady_clock::now()) return Refusal("Invalid");
    if (w.Held(kMercenaryStone) < 1) return Refusal("Response.Hero.Mercenary");
    w.Change(kMercenaryStone, -1);
    w.mercEnd = std::chrono::steady_clock::now() + std::chrono::minutes(kMercenaryMinutes);
    JsonNode answer = JsonNode::Object();
    answer.Set("User", JsonNode::Object().Set("merc_ts", kMercenaryMinutes * 60));
    answer.Set("aItem", ItemRows(w, {kMercenaryStone}));
    return HeroAnswer(std::move(answer));
  });
  // The skills: the list of the hero's levels, a choice for a slot (free) and the improvement of
  // the slot's skill for skill tickets and diamonds (duels) or gold (the dungeon).
  handle("/hero_skill.php", [](const httplib::Request& req, HeroRoster& r) {
    SandboxHero* hero = r.Find(IntParam(req, "id"));
    const sandbox::SampleHeroClass* c = hero ? FindHeroClass(hero->baseId) : nullptr;
    if (!c) return Refusal("Invalid");
    const std::string command = req.get_param_value("do");
    World& w = *r.world;
    std::vector<int> changed;
    if (command != "list") {
      const bool change = command.starts_with("change"), upgrade = command.starts_with("upgrade");
      const std::string number = command.substr(change ? 6 : upgrade ? 7 : 0);
      const int32_t slot = (change || upgrade) && !number.empty() && number.size() <= 2 &&
                                   std::all_of(number.begin(), number.end(), [](char d) { return d >= '0' && d <= '9'; })
                               ? std::stoi(number)
                               : 0;
      const int index = SkillSlotIndex(slot);
      const sandbox::SampleSkill* skill = sandbox::FindSkill(IntParam(req, "skill_id"));
      // The second slot of each kind is open from the class's second quality on.
      if (index < 0 || ((slot == 2 || slot == 12) && c->quality < 2) || !skill || skill->slot != slot || !skill->Learns(c->id))
        return Refusal("Invalid");
      int32_t& chosen = hero->skills[index];
      if (change) {
        // A hero of the lowest quality keeps the first skill he chose.
        if (skill->id == chosen || (chosen != 0 && c->quality == 0)) return Refusal("Invalid");
        chosen = skill->id;
        hero->skillLevels.emplace(skill->id, 0);
      } else {
        if (chosen != skill->id || hero->skillLevels[skill->id] >= kTopSkillLevel) return Refusal("Invalid");
        int32_t& level = hero->skillLevels[skill->id];
        const SkillPrice price = SkillImprovement(slot, level);
        int& purse = price.gold > 0 ? w.gold : w.cash;
        if (w.Held(kSkillTicket) < price.tickets || purse < std::max(price.gold, price.cash)) return Refusal("Response.Hero.Skill");
        w.Change(kSkillTicket, -price.tickets);
        purse -= std::max(price.gold, price.cash);
        ++level;
        changed.push_back(kSkillTicket);
      }
    }
    JsonNode skills = JsonNode::Array();
    for (const auto& [id, level] : hero->skillLevels) skills.Add(JsonNode::Object().Set("id", id).Set("level", level));
    JsonNode answer = JsonNode::Object();
    answer.Set("aHeroSkill", skills).Set("aHero", JsonNode::Array().Add(HeroRecord(*hero)));
    if (!changed.empty()) {
      answer.Set("User", JsonNode::Object().Set("gold", w.gold).Set("cash", w.cash));
      answer.Set("aItem", ItemRows(w, changed));
    }
    return HeroAnswer(std::move(answer));
  });
  // The upgrade to the class of the next quality, for upgrade tickets and diamonds, once the hero
  // has the step's level and wears nothing; he starts ten levels lower, whole.
  handle("/hero_upgrade.php", [](const httplib::Request& req, HeroRoster& r) {
    SandboxHero* hero = r.Find(IntParam(req, "id"));
    const sandbox::SampleHeroClass* c = hero ? FindHeroClass(hero->baseId) : nullptr;
    const sandbox::SampleHeroClass* next = c ? FindHeroClass(c->id + 10) : nullptr;
    if (!next || c->quality > 2) return Refusal("Invalid");
    World& w = *r.world;
    const UpgradePrice price = HeroUpgradePrice(r, c->quality);
    if (hero->level < price.level) return Refusal("Response.Hero.Level");
    if (std::any_of(r.worn.begin(), r.worn.end(), [hero](const auto& item) { return item.second == hero->id; }))
      return Refusal("Response.Hero.Equipment");
    if (w.Held(kUpgradeTicket) < price.tickets || w.cash < price.cash) return Refusal("Response.Hero.Upgrade");
    w.Change(kUpgradeTicket, -price.tickets);
    w.cash -= price.cash;
    hero->baseId = next->id;
    hero->level = std::max(1, hero->level - 10);
    hero->exp = 0;
    SetLife(*hero, LifeMax(*hero));
    JsonNode answer = JsonNode::Object();
    answer.Set("aHero", JsonNode::Array().Add(HeroRecord(*hero))).Set("User", JsonNode::Object().Set("cash", w.cash));
    answer.Set("aItem", ItemRows(w, {kUpgradeTicket}));
    return HeroAnswer(std::move(answer));
  });
  // Another of the three portraits of the hero's attack, for its price in portrait tickets.
  handle("/hero_optic.php", [](const httplib::Request& req, HeroRoster& r) {
    SandboxHero* hero = r.Find(IntParam(req, "id"));
    const int32_t icon = IntParam(req, "icon_id");
    const Portrait* portrait = FindPortrait(icon);
    if (!hero || !portrait || portrait->attack != hero->baseId % 10) return Refusal("Invalid");
    if (icon == (hero->iconId != 0 ? hero->iconId : hero->baseId)) return Refusal("Invalid");
    World& w = *r.world;
    if (w.Held(kPortraitTicket) < portrait->costs) return Refusal("Response.Hero.Portrait");
    w.Change(kPortraitTicket, -portrait->costs);
    hero->iconId = icon;
    JsonNode answer = JsonNode::Object();
    answer.Set("aHero", JsonNode::Array().Add(HeroRecord(*hero))).Set("aItem", ItemRows(w, {kPortraitTicket}));
    return HeroAnswer(std::move(answer));
  });
  // A wounded hero is made whole for one diamond, or healed by the healing points held, as far
  // as they go.
  handle("/hero_heal.php", [](const httplib::Request& req, HeroRoster& r) {
    SandboxHero* hero = r.Find(IntParam(req, "id"));
    const int32_t mode = IntParam(req, "mode");
    if (!hero || (mode != 1 && mode != 2)) return Refusal("Invalid");
    World& w = *r.world;
    const int32_t missing = LifeMax(*hero) - LifeNow(*hero);
    if (missing <= 0) return Refusal("Invalid");
    if ((mode == 1 && w.cash < 1) || (mode == 2 && w.Held(kHealingPoints) < 1)) return Refusal("Response.Hero.Heal");
    const int32_t healed = mode == 1 ? missing : std::min(missing, w.Held(kHealingPoints));
    if (mode == 1) w.cash -= 1;
    else w.Change(kHealingPoints, -healed);
    SetLife(*hero, LifeNow(*hero) + healed);
    JsonNode answer = JsonNode::Object();
    answer.Set("aHero", JsonNode::Array().Add(HeroRecord(*hero))).Set("User", JsonNode::Object().Set("cash", w.cash));
    if (mode == 2) answer.Set("aItem", ItemRows(w, {kHealingPoints}));
    return HeroAnswer(std::move(answer));
  });
  // Puts a held item on the hero, taking off what he wore in its slot, or takes it off when he
  // wears it. Only what his class may wear goes on.
  handle("/hero_equip.php", [](const httplib::Request& req, HeroRoster& r) {
    const int64_t heroId = IntParam(req, "id");
    const int64_t itemId = IntParam(req, "item_id");
    auto hero = std::find_if(r.heroes.begin(), r.heroes.end(), [heroId](const SandboxHero& h) { return h.id == heroId; });
    const sandbox::SampleWearable* wearable = FindWearable(static_cast<int32_t>(itemId));
    if (hero == r.heroes.end() || !wearable || r.world->Held(wearable->id) < 1 || !CanWear(hero->baseId, wearable->type))
      return Refusal("Invalid");
    JsonNode items = JsonNode::Array();
    const auto put = [&items, &r](int64_t item, int64_t on) {
      if (on == 0) r.worn.erase(item);
      else r.worn[item] = on;
      JsonNode row = JsonNode::Object();
      row.Set("id", item).Set("hero_id", on);
      items.Add(row);
    };
    auto worn = r.worn.find(itemId);
    if (worn != r.worn.end() && worn->second == heroId) {
      put(itemId, 0);
    } else {
      std::vector<int64_t> off;
      for (const auto& [item, on] : r.worn) {
        const sandbox::SampleWearable* other = FindWearable(static_cast<int32_t>(item));
        if (on == heroId && other && SlotOf(other->type) == SlotOf(wearable->type)) off.push_back(item);
      }
      for (int64_t item : off) put(item, 0);
      put(itemId, heroId);
    }
    JsonNode answer = JsonNode::Object();
    answer.Set("aItem", items);
    return HeroAnswer(std::move(answer));
  });
}

// The sample world's missions (its "aBaseMission" rows): id, level, duration in seconds, reward.
struct SampleMission {
  int32_t id, level, duration, rewardId, rewardAmount;
};
constexpr SampleMission kSampleMissions[] = {{1, 1, 120, 1, 50}, {2, 2, 300, 1, 90}};

JsonNode MissionRecord(const SandboxMission& m, int32_t secondsLeft) {
  JsonNode row = JsonNode::Object();
  row.Set("id", m.id).Set("base_id", m.baseId).Set("ts", secondsLeft);
  row.Set("hero_id1", m.heroIds[0]).Set("hero_id2", m.heroIds[1]).Set("hero_id3", m.heroIds[2]);
  return row;
}

int32_t MissionSecondsLeft(const SandboxMission& m) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m.end - std::chrono::steady_clock::now()).count();
  return ms <= 0 ? 0 : static_cast<int32_t>((ms + 999) / 1000);
}

void AddMissionPages(const std::function<void(const char*, RosterPage)>& handle) {
  // The sample missions are all normal ones: no boss or event enemy stands on the map.
  handle("/mission.php", [](const httplib::Request&, HeroRoster& r) {
    JsonNode answer = JsonNode::Object();
    JsonNode running = JsonNode::Array();
    for (const SandboxMission& m : r.missions) running.Add(MissionRecord(m, MissionSecondsLeft(m)));
    answer.Set("aEnemy", JsonNode::Array()).Set("aMission", running);
    return HeroAnswer(std::move(answer));
  });
  handle("/mission_start.php", [](const httplib::Request& req, HeroRoster& r) {
    const int32_t baseId = IntParam(req, "id");
    const SampleMission* mission = nullptr;
    for (const SampleMission& m : kSampleMissions) {
      if (m.id == baseId) mission = &m;
    }
    if (!mission || mission->level > r.world->level) return Refusal("Invalid");
    SandboxMission started;
    started.baseId = baseId;
    int taken = 0;
    const char* fields[] = {"hero_id1", "hero_id2", "hero_id3"};
    for (int i = 0; i < 3; ++i) {
      const int64_t id = IntParam(req, fields[i]);
      if (id == 0) continue;
      // A hero must be the player's (or the hired mercenary, -1), free, and named once.
      const bool own = id == -1 ? r.world->mercEnd > std::chrono::steady_clock::now() : r.Find(id) != nullptr;
      const bool busy = std::any_of(r.missions.begin(), r.missions.end(), [id](const SandboxMission& m) {
        return std::find(std::begin(m.heroIds), std::end(m.heroIds), id) != std::end(m.heroIds);
      });
      const bool twice = std::find(started.heroIds, started.heroIds + taken, id) != started.heroIds + taken;
      if (!own || busy || twice) return Refusal("Invalid");
      started.heroIds[taken++] = id;
    }
    if (taken == 0) return Refusal("Invalid");
    started.id = r.nextMissionId++;
    started.end = std::chrono::steady_clock::now() + std::chrono::seconds(mission->duration);
    r.missions.push_back(started);
    JsonNode list = JsonNode::Array();
    list.Add(MissionRecord(started, mission->duration));
    JsonNode answer = JsonNode::Object();
    answer.Set("aMission", list);
    return HeroAnswer(std::move(answer));
  });
  // Every sample mission is won: each hero gains 10 experience and the mission's reward is paid.
  handle("/mission_done.php", [](const httplib::Request& req, HeroRoster& r) {
    const int64_t id = IntParam(req, "id");
    auto it = std::find_if(r.missions.begin(), r.missions.end(), [id](const SandboxMission& m) { return m.id == id; });
    if (it == r.missions.end()) return Refusal("Invalid");
    // Speeding up costs a mission ticket for every 240 seconds begun.
    const int32_t left = MissionSecondsLeft(*it);
    const int32_t tickets = (left + 239) / 240;
    if (left > 0 && IntParam(req, "tickets") != 1) return Refusal("Invalid");
    if (r.world->Held(kMissionTicket) < tickets) return Refusal("Response.Mission.Tickets");
    if (tickets > 0) r.world->Change(kMissionTicket, -tickets);
    const SandboxMission done = *it;
    r.missions.erase(it);
    const SampleMission* mission = nullptr;
    for (const SampleMission& m : kSampleMissions) {
      if (m.id == done.baseId) mission = &m;
    }
    JsonNode result = JsonNode::Object();
    JsonNode resultHeroes = JsonNode::Array();
    JsonNode heroes = JsonNode::Array();
    std::string log;
    int32_t number = 1;
    for (int64_t heroId : done.heroIds) {
      auto hero = std::find_if(r.heroes.begin(), r.heroes.end(), [heroId](const SandboxHero& h) { return h.id == heroId; });
      if (heroId == 0 || hero == r.heroes.end()) continue;
      hero->exp += 10;
      heroes.Add(HeroRecord(*hero));
      JsonNode row = JsonNode::Object();
      row.Set("id", heroId).Set("gain_lvl", 0).Set("gain_exp", 10).Set("hp_diff", 0);
      resultHeroes.Add(row);
      log += "p," + std::to_string(number++) + ",0,Hero " + std::to_string(heroId) + ";";
    }
    log += "p,9,1,BattleLog.Wolf;w,1;a,1,9,14;k,1,9,20";
    r.world->gold += mission ? mission->rewardAmount : 0;
    JsonNode rewards = JsonNode::Array();
    if (mission) {
      JsonNode reward = JsonNode::Object();
      reward.Set("base_id", mission->rewardId).Set("amount", mission->rewardAmount);
      rewards.Add(reward);
    }
    result.Set("base_id", done.baseId).Set("victory", 1).Set("log", log).Set("enemy_id", 0);
    result.Set("aHero", resultHeroes).Set("aReward", rewards);
    JsonNode gone = JsonNode::Array();
    JsonNode record = JsonNode::Object();
    record.Set("id", done.id).Set("base_id", 0);
    gone.Add(record);
    JsonNode user = JsonNode::Object();
    user.Set("gold", r.world->gold);
    JsonNode answer = JsonNode::Object();
    answer.Set("aMission", gone).Set("aHero", heroes).Set("User", user).Set("ResultMission", result);
    if (tickets > 0) answer.Set("aItem", ItemRows(*r.world, {kMissionTicket}));
    return HeroAnswer(std::move(answer));
  });
}

// The heroes and running missions of the player, for every whole answer.
void AddRosterRecords(JsonNode& answer, const HeroRoster& r) {
  JsonNode heroes = JsonNode::Array();
  for (const SandboxHero& h : r.heroes) heroes.Add(HeroRecord(h));
  JsonNode missions = JsonNode::Array();
  for (const SandboxMission& m : r.missions) missions.Add(MissionRecord(m, MissionSecondsLeft(m)));
  if (!r.heroes.empty()) answer.Set("aHero", heroes);
  if (!r.missions.empty()) answer.Set("aMission", missions);
}

// A duel that ended: the heroes keep the life they had left, the duel points move by the result
// and the duel joins the history with its reward box (and a few diamonds for a win).
constexpr int kDuelWon = 12, kDuelLost = -9, kDuelWonCash = 5;
void RecordDuel(Accounts& accounts, std::map<int32_t, World>& worlds, std::map<int32_t, HeroRoster>& rosters,
                const sandbox::DuelOutcome& outcome) {
  std::lock_guard lock(accounts.Mutex());
  World& w = worlds[outcome.player];
  HeroRoster& r = rosters[outcome.player];
  for (const auto& [id, life] : outcome.heroes)
    if (SandboxHero* hero = r.Find(id)) SetLife(*hero, life);
  w.duelPoints = std::max(0, w.duelPoints + (outcome.won ? kDuelWon : kDuelLost));
  World::Duel duel;
  duel.id = outcome.duel;
  duel.points = w.duelPoints;
  duel.result = outcome.won ? kDuelWon : kDuelLost;
  duel.presentId = w.nextDuelBox++;
  duel.cash = outcome.won ? kDuelWonCash : 0;
  w.duels.push_back(duel);
  std::printf("sandbox: duel %lld recorded for account %d: %s, %d points\n", static_cast<long long>(outcome.duel),
              outcome.player, outcome.won ? "won" : "lost", w.duelPoints);
  std::fflush(stdout);
}

// ---- The sample player "demo", who opens every screen ----

constexpr const char* kSamplePlayer = "demo";
constexpr int kSamplePlayerLevel = 15;  // above every level the client locks a feature below

// His holdings, craftsmen with a task running, heroes of every class (one of them on a mission and
// the others wearing what their class wears), sales on the trading scene, a guild he leads and
// finished dungeon runs. The past duels are every player's.
void SeedSamplePlayer(const Account& a, World& w, HeroRoster& r) {
  w = World();
  w.level = kSamplePlayerLevel;
  w.gold = 25000;
  w.cash = 400;
  w.heroSlots = 5;
  for (auto [base, amount] : {std::pair{101, 40}, {102, 40}, {11, 10}, {12, 20}, {13, 5}, {17, 3}, {18, 120}, {19, 12},
                              {14, 20}, {16, 6}, {41, 3}, {42, 2}, {21, 5}, {22, 3}, {23, 2}, {24, 1}, {51, 6}, {52, 6}, {53, 6}, {54, 6},
                              {451, 8}})
    w.items[base] = amount;
  for (const sandbox::SampleWearable& wearable : sandbox::Wearables()) w.items[wearable.id] = 1;
  w.craftsmen.clear();
  for (int kind = 1; kind <= 6; ++kind) {
    Craftsman c = MakeCraftsman(kind, kind);
    c.level = kind == 6 ? 3 : 2 + kind;
    c.skill[0] = c.skill[2] = kind == 5 || kind == 6 ? 0 : 3;
    w.craftsmen.push_back(c);
  }
  // The smith's swords are ready in ten minutes.
  Craftsman& smith = w.craftsmen.front();
  smith.task = 201;
  smith.taskAmount = 2;
  smith.end = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  // Ten ore at their value for another hour, and five wood sold at a discount.
  w.sales = {World::MakeSale(1, 101, 10, 50, 3600), World::MakeSale(2, 102, 5, 15, 0)};

  r = HeroRoster();
  const struct {
    const char* name;
    int32_t baseId, level;
  } heroes[] = {{"Astrid", 1, 12}, {"Caelin", 2, 10}, {"Dara", 3, 8}, {"Brann", 1, 22}, {"Eskil", 12, 3}};
  for (const auto& h : heroes) {
    r.heroes.push_back(MakeHero(r.nextId++, h.baseId, h.level, h.name));
  }
  // Skills chosen and raised by the first two; Brann, who wears nothing, is ready for his upgrade.
  const auto learn = [&r](size_t hero, int32_t slot, int32_t skill, int32_t level) {
    r.heroes[hero].skills[SkillSlotIndex(slot)] = skill;
    r.heroes[hero].skillLevels[skill] = level;
  };
  learn(0, 1, 101, 3);
  learn(0, 11, 1111, 2);
  learn(1, 1, 201, 2);
  const auto wear = [&r](size_t hero, std::initializer_list<int64_t> items) {
    for (int64_t item : items) r.worn[item] = r.heroes[hero].id;
  };
  wear(0, {201, 202, 211, 212, 213, 214, 215, 216, 231});
  wear(1, {203, 221, 222, 223, 224, 225, 226, 232});
  wear(2, {204});
  SandboxMission mission;
  mission.id = r.nextMissionId++;
  mission.baseId = 2;
  mission.heroIds[0] = r.heroes.back().id;
  mission.end = std::chrono::steady_clock::now() + std::chrono::hours(1);
  r.missions.push_back(mission);

  sandbox::FoundSampleGuild(a.id, a.name);
  sandbox::AddSampleRuns(a.id);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path world;
  int port = 8080;
  int socketPort = -1;  // beside the HTTP port
  std::optional<sandbox::faults::Plan> faults;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--world") {
      world = argv[i + 1];
    } else if (arg == "--port") {
      port = std::atoi(argv[i + 1]);
    } else if (arg == "--socket-port") {
      socketPort = std::atoi(argv[i + 1]);
    } else if (arg == "--faults") {
      faults = sandbox::faults::ParseSpec(argv[i + 1]);
      if (!faults) {
        std::fprintf(stderr, "sandbox: --faults takes SEED:RATE (a share or a percentage), not %s\n", argv[i + 1]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "sandbox: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (world.empty() || port < 0) {
    std::fprintf(stderr, "usage: varnhold_sandbox --world DIR [--port N] [--socket-port N]\n");
    return 2;
  }

  std::vector<sandbox::AssetFile> assets;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(world / "assets", ec)) {
    if (auto bytes = ReadFile(entry.path()); bytes && entry.is_regular_file())
      assets.push_back({entry.path().filename().string(), std::move(*bytes)});
  }
  if (ec || assets.empty()) {
    std::fprintf(stderr, "sandbox: no bundles in %s/assets (run varnhold_sandbox_world first)\n", world.c_str());
    return 1;
  }
  std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  platform::JsonDocument assetList;
  const std::string assetListText = sandbox::AssetListJson(assets);
  assetList.Parse(assetListText);

  Accounts accounts(world / "accounts.json");
  httplib::Server server;

  // Every answer carries the asset list, as the login's does.
  std::map<int32_t, World> worlds;  // by account id, guarded by the accounts' mutex
  std::map<int32_t, HeroRoster> rosters;
  std::set<int32_t> samplesMade;  // the sample players made in this run
  const auto answerNode = [&](Account& a, bool records, const std::optional<JsonNode>& resultTask = std::nullopt) {
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1);
    JsonNode list = JsonNode::Array();
    for (const auto& row : assetList.Root().Items()) {
      JsonNode file = JsonNode::Object();
      for (const auto& m : row.Members()) {
        if (auto s = m.value.GetString()) file.Set(m.key, *s);
        else file.Set(m.key, m.value.GetInt64().value_or(0));
      }
      list.Add(file);
    }
    answer.Set("aServerAsset", list);
    JsonNode security = JsonNode::Object();
    security.Set("arc", static_cast<int32_t>(std::random_device()() % 100000));
    World& world = worlds[a.id];
    answer.Set("Security", security).Set("User", UserRecord(a, world));
    // The main menu draws the guild's emblem from it.
    sandbox::AddGuildRecord(a.id, answer);
    if (records) {
      const HeroRoster& roster = rosters[a.id];
      AddWorldRecords(answer, world, roster.worn);
      AddRosterRecords(answer, roster);
    }
    if (resultTask) answer.Set("ResultTask", *resultTask);
    return answer;
  };
  const auto answerFor = [&](Account& a, const std::optional<JsonNode>& resultTask = std::nullopt) {
    return platform::WriteJson(answerNode(a, true, resultTask));
  };

  server.Post("/login.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(accounts.Mutex());
    const std::string device = req.get_param_value("did");
    const int32_t mode = IntParam(req, "mode");
    Account* a = nullptr;
    const char* refusal = "Response.Login.Session";
    bool created = false;
    if (IntParam(req, "init") == 1 || (mode == 1 && !req.has_param("uid"))) {
      a = &accounts.Create(device, IntParam(req, "lang"));
      created = true;
    } else if (mode == 1) {
      a = accounts.Find(IntParam(req, "uid"));
      if (a && (a->sid.empty() || a->sid != req.get_param_value("sid"))) a = nullptr;
    } else if (mode == 2) {
      a = accounts.FindByName(req.get_param_value("name"), req.get_param_value("pass"));
      refusal = "Response.Login.Password";
    } else if (mode == 3) {
      a = accounts.FindByDevice(device);
      refusal = "Response.Login.Recovery";
    }
    if (!a) {
      std::printf("sandbox: login mode %d refused\n", mode);
      res.set_content(Refusal(refusal), "application/json");
      return;
    }
    a->sid = std::to_string(a->id) + "-" + RandomHex(32);
    accounts.Save();
    std::printf("sandbox: login mode %d: %s account %d, language %d\n", created ? 1 : mode,
                created ? "new" : "known", a->id, a->lang);
    std::fflush(stdout);
    if (created) worlds.erase(a->id);
    // Once per run of the sandbox: whatever he did in the last one, he starts from his sample.
    if (a->name == kSamplePlayer && samplesMade.insert(a->id).second) SeedSamplePlayer(*a, worlds[a->id], rosters[a->id]);
    res.set_content(answerFor(*a), "application/json");
  });

  // A page of a logged-in player: the accounts locked while it runs, an unknown session refused.
  const auto onSession = [&accounts](auto page) {
    return [&accounts, page](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(accounts.Mutex());
      Account* a = accounts.FindBySession(req.get_param_value("sid"));
      if (!a) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
      page(a, req, res);
    };
  };

  server.Post("/main.php", onSession([&](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode answer = answerNode(*a, true);
    answer.Set("aShow", BannerShows());
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // The sample code, once per player; compared as sent, so blanks or another case do not match.
  std::map<int32_t, bool> promotionTaken;  // by account
  server.Post("/promotion.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    const char* refusal = nullptr;
    if (req.get_param_value("code") != kPromotionCode) refusal = "Response.Promotion.Invalid";
    else if (promotionTaken[a->id]) refusal = "Response.Promotion.Used";
    std::printf("sandbox: promotion.php %s\n", refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    promotionTaken[a->id] = true;
    World& w = worlds[a->id];
    JsonNode results = JsonNode::Array();
    for (auto [base, amount] : kPromotionItems) {
      if (base == 1) w.gold += amount;
      else w.Change(base, amount);
      JsonNode result = JsonNode::Object();
      result.Set("base_id", base).Set("amount", amount).Set("mailbox", 0);
      results.Add(result);
    }
    JsonNode answer = answerNode(*a, true);
    answer.Set("ResultListChest", results);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // The crafting pages: the player's world changes and comes back whole, or a refusal.
  const auto crafting = [&](const char* page, auto action) {
    server.Post(std::string("/") + page, onSession([&, page, action](Account* a, const httplib::Request& req, httplib::Response& res) {
      std::optional<JsonNode> extra;
      const char* refusal = action(worlds[a->id], req, extra);
      std::printf("sandbox: %s %s\n", page, refusal ? refusal : "done");
      std::fflush(stdout);
      res.set_content(refusal ? Refusal(refusal) : answerFor(*a, extra), "application/json");
    }));
  };
  crafting("task_start.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    return TaskStart(w, IntParam(req, "id"), IntParam(req, "amount"));
  });
  crafting("task_done.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>& extra) {
    return TaskDone(w, IntParam(req, "id"), IntParam(req, "tickets"), extra);
  });
  crafting("craftsman_activate.php",
           [](World& w, const httplib::Request& req, std::optional<JsonNode>&) { return Activate(w, IntParam(req, "id")); });
  crafting("craftsman_skill.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    return RaiseSkill(w, IntParam(req, "id"), IntParam(req, "skill"));
  });
  crafting("craftsman_max.php",
           [](World& w, const httplib::Request& req, std::optional<JsonNode>&) { return RaiseCap(w, IntParam(req, "id")); });
  crafting("stablemaster.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    return HireMount(w, IntParam(req, "id"), IntParam(req, "mount"), IntParam(req, "days"));
  });

  // The game's announcements and its mails: every player gets the same sample mails, each
  // taken once (remembered while the server runs).
  server.Post("/news.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    JsonNode answer = answerNode(*a, false);
    JsonNode news = JsonNode::Array();
    for (const SampleNews& n : kSampleNews) {
      JsonNode row = JsonNode::Object();
      row.Set("id", n.id).Set("title", n.title).Set("date", n.date).Set("text", n.text);
      news.Add(row);
    }
    answer.Set("aNews", news);
    std::printf("sandbox: news for account %d, language %s\n", a->id, req.get_param_value("lang").c_str());
    std::fflush(stdout);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  std::map<int32_t, std::set<int32_t>> takenMails;  // by account
  const auto mailList = [&](const Account& a) {
    JsonNode list = JsonNode::Array();
    for (const SampleMail& m : kSampleMails) {
      if (takenMails[a.id].count(m.id)) continue;
      JsonNode item = JsonNode::Object();
      item.Set("base_id", m.baseId).Set("amount", m.amount);
      JsonNode row = JsonNode::Object();
      row.Set("id", m.id).Set("sender", m.sender).Set("ts", m.age).Set("item", item);
      list.Add(row);
    }
    return list;
  };
  server.Post("/mail_load.php", onSession([&](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode answer = answerNode(*a, false);
    answer.Set("aMail", mailList(*a));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/mail_get.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    const int32_t id = IntParam(req, "id");
    const SampleMail* mail = nullptr;
    for (const SampleMail& m : kSampleMails)
      if (m.id == id && !takenMails[a->id].count(id)) mail = &m;
    if (!mail) return res.set_content(Refusal("Response.Mail.Invalid"), "application/json");
    takenMails[a->id].insert(id);
    JsonNode answer = answerNode(*a, false);
    JsonNode item = JsonNode::Object();
    item.Set("id", 1000 + mail->id).Set("base_id", mail->baseId).Set("amount", mail->amount);
    JsonNode items = JsonNode::Array();
    items.Add(item);
    answer.Set("aItem", items).Set("aMail", mailList(*a));
    std::printf("sandbox: account %d took mail %d\n", a->id, id);
    std::fflush(stdout);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  const auto rosterPages = RosterPages(server, accounts, rosters, worlds);
  AddHeroPages(rosterPages);
  AddMissionPages(rosterPages);
  std::map<int32_t, bool> calendarPrime;  // by account: the prime reward of day 2 was taken
  server.Post("/calendar.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("do") == "special") {
      if (IntParam(req, "day") != 2 || calendarPrime[a->id]) {
        res.set_content(Refusal("Response.Calendar.Special"), "application/json");
        return;
      }
      calendarPrime[a->id] = true;
    }
    JsonNode answer = JsonNode::Object();
    JsonNode user = JsonNode::Object();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int32_t toMidnight = static_cast<int32_t>(86400 - std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400);
    user.Set("cal_ts", toMidnight).Set("cal_special1", 7).Set("cal_special2", 14);
    answer.Set("rc", 1).Set("User", user).Set("aCalendar", CalendarRecords(calendarPrime[a->id]));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  std::map<int32_t, int32_t> eventPoints;  // by account
  server.Post("/event.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    auto [points, fresh] = eventPoints.try_emplace(a->id, 40);
    const std::string action = req.get_param_value("do");
    const int32_t amount = IntParam(req, "amount");
    if (action == "buy" || action == "sell") {
      // Only the sample rows trade; the server holds no items of the player, so the points move alone.
      const bool buy = action == "buy" && IntParam(req, "base_id") == 101;
      const bool sell = action == "sell" && IntParam(req, "base_id") == 201 && amount <= 2;
      if (IntParam(req, "event_id") != 1 || amount < 1 || (!buy && !sell) || (sell && points->second < 100 * amount)) {
        res.set_content(Refusal("Response.Event.Trade"), "application/json");
        return;
      }
      points->second += buy ? 20 * amount : -100 * amount;
    }
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1).Set("aEvent", EventRecords(points->second));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // Competition 2 runs for another two days; competition 1 has its results.
  server.Post("/competition.php", onSession([&](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode competition = JsonNode::Object();
    competition.Set("id", 2).Set("ts", 2 * 86400).Set("count", 40).Set("base_id1", 201).Set("attempts", 1).Set("max", 3);
    competition.Set("aUser", CompetitionUsers(*a, 17));
    JsonNode rewards = JsonNode::Array();
    for (int32_t rank = 1; rank <= 6; ++rank) {
      JsonNode reward = JsonNode::Object();
      reward.Set("rank", rank).Set("item_id1", 1).Set("item_amount1", 1200 / rank);
      reward.Set("item_id2", rank <= 3 ? 2 : 0).Set("item_amount2", rank <= 3 ? 20 / rank : 0).Set("item_id3", 0);
      rewards.Add(reward);
    }
    competition.Set("aReward", rewards);
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1).Set("Competition", competition);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/competition_results.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    JsonNode results = JsonNode::Object();
    if (IntParam(req, "id") == 1) {
      results.Set("id", 1).Set("count", 25).Set("base_id1", 202).Set("aUser", CompetitionUsers(*a, 9));
    } else {
      results.Set("id", 0);
    }
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1).Set("CompetitionResults", results);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // Chests: with keys, by video (copper), gold (silver) or cash (golden); the loot is drawn from
  // the sample definitions in turn. Player level 1 means region 1 and the lowest prices.
  std::map<int32_t, int> chestDraws;  // by account: the loot rows handed out so far
  server.Post("/treasure_open.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    World& w = worlds[a->id];
    const int32_t id = IntParam(req, "id"), mode = IntParam(req, "mode"), open = IntParam(req, "open");
    struct Loot {
      int item, min, max, minLevel;
    };
    const std::map<int, std::vector<Loot>> loot = {{1, {{101, 1, 3, 0}, {102, 1, 3, 0}}},
                                                   {2, {{101, 3, 6, 0}, {201, 1, 1, 1}}},
                                                   {3, {{202, 1, 1, 1}, {1, 200, 500, 0}}},
                                                   {4, {{2, 10, 10, 0}}}};
    const char* refusal = nullptr;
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
      const Loot& row = rows[static_cast<size_t>(chestDraws[a->id]++) % rows.size()];
      const int amount = row.min + (row.max - row.min) / 2;
      if (row.item == 1) w.gold += amount;
      else if (row.item == 2) w.cash += amount;
      else w.Change(row.item, amount);
      JsonNode result = JsonNode::Object();
      result.Set("base_id", row.item).Set("amount", amount).Set("mailbox", 0);
      results.Add(result);
    }
    JsonNode answer = answerNode(*a, true);
    answer.Set("ResultListChest", results);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // A past duel as the client merges it; "ts" counts seconds from now.
  const auto duelRecord = [](const World::Duel& d) {
    JsonNode row = JsonNode::Object();
    row.Set("id", d.id).Set("ts", -3600 * d.hoursAgo - 60).Set("points", d.points).Set("result", d.result);
    row.Set("present_id", d.presentId).Set("present_open", d.presentOpen).Set("cash_amount", d.cash);
    row.Set("cash_open", d.cashOpen);
    return row;
  };
  // The reward boxes of the daily tasks, the past duels, the tavern's bags and the finished
  // dungeon runs.
  const std::vector<std::pair<int, int>> boxItems = {{101, 3}, {102, 3}, {1, 100}, {11, 1}, {201, 1}, {202, 1}};
  const auto presentRecord = [&](const World::Box& box) {
    JsonNode items = JsonNode::Array();
    for (auto [base, amount] : boxItems) {
      JsonNode item = JsonNode::Object();
      item.Set("base_id", base).Set("amount", amount);
      items.Add(item);
    }
    JsonNode present = JsonNode::Object();
    present.Set("id", box.id).Set("type", box.type).Set("open", box.open).Set("aItem", items);
    return present;
  };
  server.Post("/present_start.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    const int32_t type = IntParam(req, "type");
    std::printf("sandbox: present_start.php type %d\n", type);
    std::fflush(stdout);
    World& w = worlds[a->id];
    if (type == 3) {
      World::Duel* duel = w.FindDuelBox(IntParam(req, "id"));
      if (!duel) return res.set_content(Refusal("Invalid"), "application/json");
      JsonNode answer = answerNode(*a, false);
      answer.Set("Present", presentRecord({duel->presentId, 3, duel->presentOpen}));
      return res.set_content(platform::WriteJson(answer), "application/json");
    }
    if (type == 4) {
      const int64_t id = IntParam(req, "id");
      const std::optional<int32_t> open = sandbox::AdventureBoxOpen(a->id, id);
      if (!open) return res.set_content(Refusal("Invalid"), "application/json");
      JsonNode answer = answerNode(*a, false);
      answer.Set("Present", presentRecord({id, 4, *open}));
      return res.set_content(platform::WriteJson(answer), "application/json");
    }
    if (type != 1 && type != 2) return res.set_content(Refusal("Invalid"), "application/json");
    World::Box& box = w.boxes[type];
    if (box.id == 0) box = {500 + type, type, 0};
    JsonNode answer = answerNode(*a, false);
    answer.Set("Present", presentRecord(box));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/present_open.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    World& w = worlds[a->id];
    const int64_t id = IntParam(req, "id");
    const int32_t mode = IntParam(req, "mode");
    World::Box* box = nullptr;
    for (auto& [type, b] : w.boxes)
      if (b.id == id) box = &b;
    World::Duel* duel = box ? nullptr : w.FindDuelBox(id);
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
    if (!box || box->open >= 2 || mode != box->open) refusal = "Invalid";
    else if (!duel && box->type <= 2 && SampleTasksDone() < (box->type == 1 ? 3 : 5)) refusal = "Response.Present.Tasks";
    std::printf("sandbox: present_open.php box %lld mode %d %s\n", static_cast<long long>(id), mode, refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    const auto [base, amount] = boxItems[static_cast<size_t>(box->open * 3 + 1) % boxItems.size()];
    if (base == 1) w.gold += amount;
    else w.Change(base, amount);
    ++box->open;
    JsonNode adventures;
    if (duel) duel->presentOpen = box->open;
    else if (adventureOpen) adventures = sandbox::OpenAdventureBox(a->id, id);
    else if (box->type <= 2) (box->type == 1 ? w.taskBox1 : w.taskBox2) = 1;
    JsonNode item = JsonNode::Object();
    item.Set("base_id", base).Set("amount", amount);
    JsonNode result = JsonNode::Object();
    result.Set("present_id", box->id).Set("mailbox", 0).Set("item", item);
    JsonNode answer = answerNode(*a, true);
    answer.Set("Present", presentRecord(*box)).Set("ResultPresent", result);
    if (duel) answer.Set("aDuelResult", JsonNode::Array().Add(duelRecord(*duel)));
    if (adventureOpen) answer.Set("aAdventure", adventures);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  // The next day of the daily tasks: the same sample tasks, the reset at the next midnight.
  server.Post("/task_update.php", onSession([&](Account* a, const httplib::Request&, httplib::Response& res) {
    res.set_content(platform::WriteJson(answerNode(*a, false)), "application/json");
  }));

  // The storage pages answer the change the request asks for, without checking holdings.
  const auto action = [&](const char* page, std::function<void(const httplib::Request&, JsonNode&)> change) {
    server.Post(page, onSession([&, page, change](Account*, const httplib::Request& req, httplib::Response& res) {
      JsonNode answer = JsonNode::Object();
      answer.Set("rc", 1);
      change(req, answer);
      std::printf("sandbox: %s id %d\n", page + 1, IntParam(req, "id"));
      std::fflush(stdout);
      res.set_content(platform::WriteJson(answer), "application/json");
    }));
  };
  const auto gone = [](const char* key, int32_t id) {
    JsonNode list = JsonNode::Array();
    JsonNode row = JsonNode::Object();
    row.Set("id", id).Set("base_id", 0);
    list.Add(row);
    return std::pair<std::string, JsonNode>{key, list};
  };
  action("/item_slot.php", [](const httplib::Request& req, JsonNode& answer) {
    JsonNode user = JsonNode::Object();
    user.Set("item_slot", IntParam(req, "id"));
    answer.Set("User", user);
  });
  action("/sell_slot.php", [](const httplib::Request& req, JsonNode& answer) {
    JsonNode user = JsonNode::Object();
    user.Set("sell_slot", IntParam(req, "id"));
    answer.Set("User", user);
  });
  action("/potion_start.php", [&](const httplib::Request& req, JsonNode& answer) {
    auto [key, list] = gone("aItem", IntParam(req, "id"));
    answer.Set(key, list);
  });
  action("/item_reset.php", [](const httplib::Request&, JsonNode&) {});
  // The trading scene: a sale takes the items out of storage at the chosen share of their value
  // and lasts by their selling time; a running sale is cancelled with the items back, an ended
  // one pays the price less the guild's tax, and a gift its share to the guild.
  const auto trading = [&](const char* page, auto change) {
    server.Post(page, onSession([&, page, change](Account* a, const httplib::Request& req, httplib::Response& res) {
      const char* refusal = change(*a, worlds[a->id], req);
      std::printf("sandbox: %s id %d %s\n", page + 1, IntParam(req, "id"), refusal ? refusal : "done");
      std::fflush(stdout);
      res.set_content(refusal ? Refusal(refusal) : answerFor(*a), "application/json");
    }));
  };
  trading("/sell_start.php", [&](Account& a, World& w, const httplib::Request& req) -> const char* {
    const int32_t base = IntParam(req, "id"), perc = IntParam(req, "perc");
    const bool gift = req.get_param_value("do") == "gift";
    // A piece that is no stack comes as amount 0.
    const int32_t amount = std::max(IntParam(req, "amount"), 1);
    const ItemDefinition* item = FindItemDefinition(base);
    if ((!gift && req.get_param_value("do") != "sell") || !item || base <= 100 || perc < 50 || perc > 150 || (gift && perc != 100))
      return "Invalid";
    if (w.Held(base) < amount || rosters[a.id].worn.count(base)) return "Response.Sell.Item";
    if (static_cast<int>(w.sales.size()) >= kSellSlots) return "Response.Sell.Slot";
    const int value = item->cash > 0 ? item->cash : item->gold;
    const int price = static_cast<int>(std::ceil(static_cast<float>(value) * static_cast<float>(perc) * 0.01f)) * amount;
    const int seconds = gift ? 180 : SellSeconds(w, base, *item, perc, amount);
    World::Sale sale = World::MakeSale(w.nextSaleId++, base, amount, gift ? (value + 3) / 4 * amount : price, seconds);
    sale.gift = gift ? 1 : 0;
    w.sales.push_back(sale);
    w.Change(base, -amount);
    return nullptr;
  });
  const auto findSale = [](World& w, int64_t id) {
    return std::find_if(w.sales.begin(), w.sales.end(), [id](const World::Sale& s) { return s.id == id; });
  };
  trading("/sell_cancel.php", [&](Account&, World& w, const httplib::Request& req) -> const char* {
    auto sale = findSale(w, IntParam(req, "id"));
    if (sale == w.sales.end()) return "Invalid";
    if (sale->SecondsLeft() == 0) return "Response.Sell.Ended";
    w.Change(sale->base, sale->amount);
    w.salesGone.push_back(sale->id);
    w.sales.erase(sale);
    return nullptr;
  });
  trading("/sell_done.php", [&](Account& a, World& w, const httplib::Request& req) -> const char* {
    auto sale = findSale(w, IntParam(req, "id"));
    if (sale == w.sales.end()) return "Invalid";
    if (sale->SecondsLeft() > 0) return "Response.Sell.Running";
    const int32_t guild = sandbox::GuildOf(a.id);
    if (sale->gift) {
      if (guild != 0) sandbox::PayGuild(guild, sale->gold);
    } else {
      const int tax = guild != 0 ? static_cast<int>(std::ceil(static_cast<float>(sale->gold) * 0.01f *
                                                              static_cast<float>(sandbox::GuildTaxOf(guild))))
                                 : 0;
      w.gold += sale->gold - tax;
      if (tax > 0) sandbox::PayGuild(guild, tax);
    }
    w.salesGone.push_back(sale->id);
    w.sales.erase(sale);
    return nullptr;
  });

  // What the page families ask of the accounts and worlds: the account of a session, a player's
  // name, and the held amount of a base id (1 being gold) and its change.
  const auto accountOf = [&](const std::string& sid) {
    Account* a = accounts.FindBySession(sid);
    return a ? a->id : 0;
  };
  const auto nameOf = [&](int32_t id) {
    Account* a = accounts.Find(id);
    return a && !a->name.empty() ? a->name : "Player" + std::to_string(id);
  };
  const auto heldWithGold = [&](int32_t id, int32_t base) { return base == 1 ? worlds[id].gold : worlds[id].Held(base); };
  const auto changeWithGold = [&](int32_t id, int32_t base, int32_t by) {
    if (base == 1) worlds[id].gold += by;
    else worlds[id].Change(base, by);
  };
  const auto answerOf = [&](int32_t id) { return answerNode(*accounts.Find(id), true); };
  sandbox::AddGuildPages(server, accounts.Mutex(), {accountOf, nameOf, [&](int32_t id) { return &worlds[id].gold; }});
  // A hero attacks a raid or enters the dungeon when he is the player's and on no mission.
  const auto ownFreeHero = [&rosters](int32_t account, int64_t heroId) {
    const HeroRoster& r = rosters[account];
    const bool own = std::any_of(r.heroes.begin(), r.heroes.end(), [heroId](const SandboxHero& h) { return h.id == heroId; });
    const bool busy = std::any_of(r.missions.begin(), r.missions.end(), [heroId](const SandboxMission& m) {
      return std::find(std::begin(m.heroIds), std::end(m.heroIds), heroId) != std::end(m.heroIds);
    });
    return own && !busy;
  };
  // The guild raids.
  sandbox::AddRaidPages(server, accounts.Mutex(),
                        {accountOf, nameOf, sandbox::GuildOf, sandbox::GuildRankOf, sandbox::GuildLevelOf, ownFreeHero});
  // The tavern; its bags are reward boxes of kinds 11 to 13, a new box for every purchase.
  int64_t nextBagBox = 600;
  sandbox::AddTavernPages(
      server, accounts.Mutex(),
      {accountOf, heldWithGold, changeWithGold, [](int32_t) { return 1; }, answerOf,
       [&](int32_t id, int32_t type) {
         World::Box& box = worlds[id].boxes[type];
         box = {nextBagBox++, type, 0};
         return presentRecord(box);
       }});
  // The dungeon: free runs and tickets, a small level of its own for every run (two rooms joined by
  // a corridor, a barrel with a potion and two rats), and the finished runs with their bags and
  // reward boxes of kind 4 (answered by the box pages above).
  sandbox::AddAdventurePages(
      server, accounts.Mutex(),
      {accountOf, heldWithGold, changeWithGold, ownFreeHero, answerOf, [&rosters](int32_t account, int64_t heroId) {
         for (const auto& [item, on] : rosters[account].worn)
           if (const sandbox::SampleWearable* w = FindWearable(static_cast<int32_t>(item)); on == heroId && w && SlotOf(w->type) == 0)
             return w->id;
         return 0;
       }});
  // The guild exchange: its items are the players' own, its coins the guild coins.
  sandbox::AddExchangePages(server, accounts.Mutex(),
                            {accountOf, nameOf, [&](int32_t id, int32_t base) { return worlds[id].Held(base); },
                             [&](int32_t id, int32_t base, int32_t by) { worlds[id].Change(base, by); }, answerOf});
  // The duel lobby: the past duels with their cash and reward boxes (kind 3, answered by the box
  // pages above), and a fixed top list with the player in it.
  server.Post("/duel_result.php", onSession([&](Account* a, const httplib::Request& req, httplib::Response& res) {
    World& w = worlds[a->id];
    const std::string action = req.get_param_value("do");
    JsonNode list = JsonNode::Array();
    const char* refusal = nullptr;
    if (action == "list") {
      for (const World::Duel& d : w.duels) list.Add(duelRecord(d));
    } else if (action == "cash") {
      World::Duel* duel = nullptr;
      for (World::Duel& d : w.duels)
        if (d.id == IntParam(req, "id")) duel = &d;
      if (!duel || duel->cash <= 0 || duel->cashOpen != 0 || duel->presentId == 0) {
        refusal = "Invalid";
      } else {
        duel->cashOpen = 1;
        w.cash += duel->cash;
        list.Add(duelRecord(*duel));
      }
    } else {
      refusal = "Invalid";
    }
    std::printf("sandbox: duel_result.php do=%s %s\n", action.c_str(), refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    JsonNode answer = answerNode(*a, false);
    answer.Set("aDuelResult", list);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/duel_top.php", onSession([&](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode list = JsonNode::Array();
    const auto add = [&list](int pos, int64_t id, const std::string& name, int points) {
      JsonNode row = JsonNode::Object();
      row.Set("pos", pos).Set("id", id).Set("name", name).Set("points", points);
      list.Add(row);
    };
    add(1, 9021, "Ragna", 3720);
    add(2, 9001, "Hilda", 1480);
    add(3, 9011, "Sigrun", 640);
    add(4, a->id, a->name.empty() ? "Player" + std::to_string(a->id) : a->name, worlds[a->id].duelPoints);
    JsonNode answer = answerNode(*a, false);
    answer.Set("aDuelTop", list);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  // The advertising server of development builds: the order of providers of a placement (the
  // app's cross-promotion, then the test ads) and the validations, which are only logged.
  server.Post("/ads.php", [](const httplib::Request& req, httplib::Response& res) {
    static int64_t nextId = 1;
    const std::string action = req.has_param("do") ? req.get_param_value("do") : "";
    std::printf("sandbox: POST ads.php do=%s pid=%s\n", action.c_str(),
                req.has_param("pid") ? req.get_param_value("pid").c_str() : "");
    std::fflush(stdout);
    if (action != "get") {
      res.set_content(R"({"rc":1})", "application/json");
      return;
    }
    const int64_t id = nextId++;
    res.set_content("{\"rc\":1,\"id\":" + std::to_string(id) + ",\"arc\":" + std::to_string(1000 + id) +
                        ",\"seq\":\"1-0\"}",
                    "application/json");
  });
  // The cross-promotion of the app's sister game: its pictures come from this server.
  server.Post("/crossads.php", [](const httplib::Request& req, httplib::Response& res) {
    const std::string placement = req.has_param("placement") ? req.get_param_value("placement") : "";
    std::printf("sandbox: POST crossads.php appId=%s placement=%s\n",
                req.has_param("appId") ? req.get_param_value("appId").c_str() : "", placement.c_str());
    std::fflush(stdout);
    const std::string base = "http://" + req.get_header_value("Host") + "/crossads/";
    JsonNode answer = JsonNode::Object();
    answer.Set("link", JsonNode("https://www.varnhold.example/tactics"));
    if (placement == "1" || placement == "2") {
      answer.Set("name", JsonNode("Varnhold Tactics"));
      answer.Set("icon", JsonNode(base + "icon.png"));
      answer.Set("badge", JsonNode(base + "badge.png"));
    }
    if (placement == "1")
      for (const char* key : {"img1", "img2", "img3", "img4"}) answer.Set(key, JsonNode(base + key + ".png"));
    if (placement == "2") answer.Set("img", JsonNode(base + "img.png"));
    if (placement == "3") answer.Set("banner", JsonNode(base + "banner.png"));
    res.set_content(platform::WriteJson(answer), "application/json");
  });
  for (const char* name : {"icon", "badge", "img1", "img2", "img3", "img4", "img", "banner"}) {
    const bool wide = std::string(name) == "banner" || std::string(name) == "badge";
    server.Get(std::string("/crossads/") + name + ".png",
               [png = sandbox::MakePng(wide ? 64 : 36, wide ? 16 : 64, 150)](const httplib::Request&,
                                                                             httplib::Response& res) {
                 res.set_content(png, "image/png");
               });
  }
  // The social pages: profiles of the players and of the chat's sample players, reports, the
  // avatar editor (the sample world sells no parts, so saving is all there is).
  const auto social = [&](const char* page, auto action) {
    server.Post(std::string("/") + page, onSession([&, page, action](Account* a, const httplib::Request& req, httplib::Response& res) {
      JsonNode answer = answerNode(*a, false);
      const char* refusal = action(*a, worlds[a->id], req, answer);
      std::printf("sandbox: %s %s\n", page, refusal ? refusal : "done");
      std::fflush(stdout);
      if (refusal) return res.set_content(Refusal(refusal), "application/json");
      answer.Set("User", UserRecord(*a, worlds[a->id]));
      res.set_content(platform::WriteJson(answer), "application/json");
    }));
  };
  social("user_info.php", [&](Account&, World&, const httplib::Request& req, JsonNode& answer) -> const char* {
    const int32_t id = IntParam(req, "id");
    static const std::map<int32_t, const char*> kSamplePlayers = {{901, "Astrid"}, {902, "Borin"}, {903, "Cyra"}, {904, "Dagny"}};
    JsonNode info = JsonNode::Object();
    if (const auto sample = kSamplePlayers.find(id); sample != kSamplePlayers.end()) {
      info.Set("id", id).Set("name", sample->second).Set("icon", "0101010101010101010101010" + std::to_string(id % 10) + "00");
      info.Set("level", 10 + id % 10).Set("duel_points", 100 * (id % 10));
    } else if (Account* other = accounts.Find(id)) {
      info.Set("id", id).Set("name", other->name.empty() ? "Player" + std::to_string(id) : other->name);
      info.Set("icon", worlds[id].icon).Set("level", 1).Set("duel_points", 0);
    } else {
      return "Response.User.Unknown";
    }
    info.Set("guild_id", 0).Set("aHero", JsonNode::Array());
    answer.Set("UserInfo", info);
    return nullptr;
  });
  social("report.php", [](Account& a, World&, const httplib::Request& req, JsonNode&) -> const char* {
    std::printf("sandbox: report of %s by account %d: %zu bytes\n", req.get_param_value("type").c_str(), a.id,
                req.get_param_value("data").size());
    return nullptr;
  });
  // The part ids an avatar code names, and what those not owned cost in portrait tickets.
  const auto iconPrice = [](const World& w, const std::string& code, std::vector<std::string>& missing) {
    static const std::pair<size_t, const char*> kFields[] = {
        {0, "user_head"}, {2, "user_hair1"}, {2, "user_hair2"}, {4, "user_eyes"}, {6, "user_lashes"},
        {8, "user_nose"}, {10, "user_mouth"}, {12, "user_ears"}, {14, "user_chin"}, {16, "user_collar"},
        {18, "user_accessory"}, {20, "user_wrinkle"}, {22, "user_tattoo"}, {26, "user_background"}};
    int price = 0;
    for (const auto& [offset, prefix] : kFields) {
      const std::string id = std::string(prefix) + "_" + code.substr(offset, 2);
      for (const sandbox::SampleAvatarPart& part : sandbox::AvatarParts())
        if (part.id == id && part.price > 0 && !w.ownedIcons.count(id)) {
          price += part.price;
          missing.push_back(id);
        }
    }
    return price;
  };
  social("user_icon.php", [&](Account& a, World& w, const httplib::Request& req, JsonNode& answer) -> const char* {
    const std::string action = req.get_param_value("do");
    const std::string icon = req.get_param_value("icon");
    std::vector<std::string> missing;
    if (action == "save" || action == "buy") {
      if (icon.size() != 28) return "Response.UserIcon.Invalid";
      const int price = iconPrice(w, icon, missing);
      if (action == "save") {
        if (price > 0) return "Response.UserIcon.NotOwned";
        w.icon = icon;
      } else {
        if (w.items[18] < price) return "Response.UserIcon.Tickets";
        w.items[18] -= price;
        w.touched[18] = true;
        w.ownedIcons.insert(missing.begin(), missing.end());
        AddWorldRecords(answer, w, rosters[a.id].worn);
      }
    } else if (action != "data") {
      return "Response.UserIcon.Unavailable";  // no ticket videos without an ad network
    }
    JsonNode owned = JsonNode::Array();
    for (const std::string& id : w.ownedIcons) owned.Add(id);
    answer.Set("aUserIcon", owned);
    return nullptr;
  });

  // The settings and the account: language, notification mode, a name and password for the
  // account, the password, and an e-mail address confirmed by a code (printed here, as no mail goes out).
  social("settings.php", [&](Account& a, World& w, const httplib::Request& req, JsonNode&) -> const char* {
    const std::string action = req.get_param_value("do");
    if (action == "lang") {
      const int32_t lang = IntParam(req, "lang");
      if (lang < 1 || lang > 12) return "Response.Settings.Lang";
      a.lang = lang;
    } else if (action == "notify") {
      const int32_t notify = IntParam(req, "notify");
      if (notify < 0 || notify > 2) return "Response.Settings.Notify";
      w.notify = notify;
    } else if (action == "name") {
      const std::string name = req.get_param_value("name"), pass = req.get_param_value("pass");
      if (!a.name.empty()) return "Response.Settings.Name.Registered";
      if (name.size() < 4) return "Response.Settings.Name.NameMinLen";
      if (name.size() > 12) return "Response.Settings.Name.NameMaxLen";
      if (pass.size() < 6) return "Response.Settings.Name.PassMinLen";
      if (accounts.NameTaken(name)) return "Response.Settings.Name.Taken";
      a.name = name;
      a.passDigest = PassDigest(a.id, pass);
    } else {
      return "Response.Settings.Invalid";
    }
    accounts.Save();
    return nullptr;
  });
  social("password.php", [&](Account& a, World&, const httplib::Request& req, JsonNode&) -> const char* {
    if (accounts.FindByName(req.get_param_value("name"), req.get_param_value("old")) != &a) return "Response.Password.Old";
    if (req.get_param_value("new").size() < 6) return "Response.Settings.Name.PassMinLen";
    a.passDigest = PassDigest(a.id, req.get_param_value("new"));
    accounts.Save();
    return nullptr;
  });
  social("email.php", [&](Account& a, World& w, const httplib::Request& req, JsonNode&) -> const char* {
    const std::string action = req.get_param_value("do");
    if (action == "status" || action == "resend") return nullptr;
    if (action == "cancel") {
      w.mailRequest.clear();
      return nullptr;
    }
    if (action == "request") {
      const std::string mail = req.get_param_value("value");
      if (mail.find('@') == std::string::npos) return "Response.Email.Invalid";
      if (a.passDigest != PassDigest(a.id, req.get_param_value("pass"))) return "Response.Password.Old";
      w.mailRequest = mail;
      w.mailCode = std::to_string(100000 + std::random_device()() % 900000);
      std::printf("sandbox: e-mail code for account %d: %s\n", a.id, w.mailCode.c_str());
      return nullptr;
    }
    if (action == "verify") {
      if (w.mailRequest.empty()) return "Respose.Email.VerifyCancel";
      if (req.get_param_value("value") != w.mailCode) return "Response.Email.Code";
      w.mail = w.mailRequest;
      w.mailRequest.clear();
      return nullptr;
    }
    return "Response.Email.Invalid";
  });
  // Before any login: nothing is checked and no mail goes out.
  server.Post("/password_reset.php", [](const httplib::Request& req, httplib::Response& res) {
    const bool address = req.get_param_value("mail").find('@') != std::string::npos;
    std::printf("sandbox: password reset asked for %s\n", address ? "an address" : "no address");
    std::fflush(stdout);
    res.set_content(address ? std::string(R"({"rc":1})") : Refusal("Response.Email.Invalid"), "application/json");
  });

  for (const auto& asset : assets) {
    server.Get("/" + std::string(sandbox::kAssetPath) + asset.name,
               [bytes = asset.bytes, name = asset.name](const httplib::Request&, httplib::Response& res) {
                 std::printf("sandbox: GET asset %s (%zu bytes)\n", name.c_str(), bytes.size());
                 std::fflush(stdout);
                 res.set_content(bytes, "application/octet-stream");
               });
  }

  if (faults) sandbox::faults::Install(server, *faults);

  // Port 0: any free one, which the line below names.
  const int requested = port;
  if (port == 0) port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
  if (port <= 0) {
    std::fprintf(stderr, "sandbox: cannot listen on 127.0.0.1:%d\n", requested);
    return 1;
  }
  std::printf("sandbox: serving %zu bundles on http://127.0.0.1:%d/\n", assets.size(), port);
  std::fflush(stdout);
  const int chatPort = sandbox::StartChatSocket(socketPort < 0 ? port + 1 : socketPort, [&](const std::string& sid) {
    std::lock_guard lock(accounts.Mutex());
    std::optional<sandbox::ChatPlayer> player;
    if (const Account* a = accounts.FindBySession(sid)) {
      JsonNode heroes = JsonNode::Array();
      for (const SandboxHero& h : rosters[a->id].heroes) heroes.Add(HeroRecord(h));
      player = sandbox::ChatPlayer{a->id, a->name.empty() ? "Player" + std::to_string(a->id) : a->name,
                                   sandbox::GuildOf(a->id), platform::WriteJson(heroes)};
    }
    return player;
  }, 20, 1, [&](const sandbox::DuelOutcome& outcome) { RecordDuel(accounts, worlds, rosters, outcome); });
  if (chatPort < 0) {
    std::fprintf(stderr, "sandbox: cannot listen for the chat socket\n");
    return 1;
  }
  std::printf("sandbox: chat socket on 127.0.0.1:%d\n", chatPort);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
