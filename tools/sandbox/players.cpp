/*
 * Keeps the sandbox's accounts on disk and turns a player's in-memory state into the JSON records
 * his pages answer with. A request enters through OnSession, which locks the accounts' mutex,
 * finds the account by its session id and runs the page. Answer and AnswerText build the reply
 * from the asset list, the user and guild records and, when asked, the world and roster records.
 * Worlds and rosters come into being at the first lookup by account id. Building the world records
 * uses up the notes of changed items and ended sales, so a reply built with them has to reach the
 * client.
 */
#include "tools/sandbox/players.h"

#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/device/md5.h"
#include "tools/sandbox/adventure_pages.h"
#include "tools/sandbox/exchange_pages.h"
#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/tavern_pages.h"

namespace sandbox {

using platform::JsonNode;

namespace {

// Days are counted from the Unix epoch, so this is midnight in UTC and not local time. The result
// runs from 86400 at midnight itself down to 1 in the day's last second, and is never 0.
int32_t SecondsToMidnight() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<int32_t>(86400 - std::chrono::duration_cast<std::chrono::seconds>(now).count() % 86400);
}

// The sample daily tasks: three of five done, so the first box opens and the second does not.
struct SampleTask {
  // A task is done once `value` reaches `target`; {20, 4, 3} is past its target and still counts.
  int type, value, target;
};
constexpr SampleTask kSampleTasks[5] = {{1, 5, 5}, {10, 2, 2}, {20, 4, 3}, {31, 4, 10}, {51, 0, 2}};

void AddDailyTasks(JsonNode& user, const World& w) {
  for (int i = 0; i < 5; ++i) {
    // The record's keys count from 1 and the array from 0: the first task becomes task_type1,
    // task_value1 and task_target1.
    const std::string n = std::to_string(i + 1);
    user.Set("task_type" + n, kSampleTasks[i].type).Set("task_value" + n, kSampleTasks[i].value);
    user.Set("task_target" + n, kSampleTasks[i].target);
  }
  user.Set("task_ts", SecondsToMidnight()).Set("task_box1", w.taskBox1).Set("task_box2", w.taskBox2);
}

int64_t SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

// The id works as a salt: two accounts with the same password get different digests, and a stored
// digest stops matching if its account's id changes. The demo account digests "1000:demo".
std::string PassDigest(int32_t id, const std::string& pass) {
  return platform::md5::OfBytes(std::to_string(id) + ":" + pass);
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives nullopt, an empty
// one an empty string.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Leaves at least one account in the map, which Create relies on: it takes the last id without
// asking whether there is one. With just the demo account present, the next player gets 1001.
Accounts::Accounts(std::filesystem::path file) : file_(std::move(file)) {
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
      // Rows without a positive id are dropped, and of two rows with the same id the later one
      // wins.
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

// Writes the list to a second file and renames that over the real one, so a write seen to fail
// leaves the previous accounts in place. Failures are printed, not returned, and the accounts in
// memory stay as they are.
void Accounts::Save() const {
  JsonNode list = JsonNode::Array();
  for (const auto& [id, a] : accounts_) {
    JsonNode row = JsonNode::Object();
    row.Set("id", a.id).Set("sid", a.sid).Set("name", a.name).Set("pass", a.passDigest).Set("did", a.device);
    row.Set("lang", a.lang);
    list.Add(row);
  }
  const std::filesystem::path temp = file_.string() + ".new";
  {
    // The stream has a block of its own so that it is flushed and closed before the rename.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << platform::WriteJson(list);
    if (!out) {
      std::fprintf(stderr, "sandbox: cannot write %s\n", temp.c_str());
      return;
    }
  }
  // Given an error code, the rename reports a failure there instead of throwing.
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
  if (ec) std::fprintf(stderr, "sandbox: cannot replace %s: %s\n", file_.c_str(), ec.message().c_str());
}

std::string Refusal(const char* key) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 0).Set("msg", key);
  return platform::WriteJson(answer);
}

Craftsman MakeCraftsman(int id, int base) {
  Craftsman c;
  c.id = id;
  c.base = base;
  return c;
}

// Rounding up keeps the answer above 0 until the end is really reached: 1 ms left gives 1, 1000 ms
// gives 1 and 1001 ms gives 2. A craftsman who never had a task has the clock's epoch as his end.
int SecondsLeft(const Craftsman& c) {
  const auto left = c.end - std::chrono::steady_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
  return ms <= 0 ? 0 : static_cast<int>((ms + 999) / 1000);
}

std::string SampleAvatar(int32_t id) { return "0101010101010101010101010" + std::to_string(id % 10) + "00"; }

// Counts 5 of 5, 2 of 2 and 4 of 3 as done, but not 4 of 10 or 0 of 2, so the result is 3.
int SampleTasksDone() {
  int done = 0;
  for (const SampleTask& t : kSampleTasks) done += t.value >= t.target ? 1 : 0;
  return done;
}

JsonNode UserRecord(const Account& a, const World& w) {
  JsonNode user = JsonNode::Object();
  user.Set("sid", a.sid).Set("latest", VARNHOLD_SANDBOX_VERSION).Set("outdated", 0);
  user.Set("support", "SBX" + std::to_string(a.id)).Set("notify", w.notify).Set("id", a.id);
  // An account without a name is an unregistered guest; he is shown as "Player" and his id.
  user.Set("register", a.name.empty() ? 0 : 1).Set("lang_id", a.lang).Set("exp", 0);
  user.Set("name", a.name.empty() ? "Player" + std::to_string(a.id) : a.name).Set("mail", w.mail);
  user.Set("mail_request", w.mailRequest);
  user.Set("level", w.level).Set("gold", w.gold).Set("cash", w.cash).Set("hp", 100);
  user.Set("item_slot", w.itemSlots).Set("hero_slot", w.heroSlots).Set("sell_slot", w.sellSlots).Set("copper_ts", 600);
  // One free duel held, the next in an hour of a four-hour period.
  user.Set("duel_points", w.duelPoints).Set("duel_free", 1).Set("duel_free_max", 3).Set("duel_free_dur", 14400);
  // Set once, at the first record built, and shared by all players. That first record says -10800,
  // which leaves 3600 of the 14400 seconds; later ones count further down by one a second.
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
    // A hire that has run out stays in the record with 0 seconds for as long as `mount` is set;
    // the clamp keeps the time from going negative.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(w.mountEnd - std::chrono::steady_clock::now()).count();
    user.Set("b5_ts", static_cast<int64_t>(std::max<int64_t>(left, 0))).Set("b5_value", w.mount);
  }
  // Without a hire `mercEnd` is the clock's epoch, which the clamp below turns into 0 seconds.
  const auto mercLeft = std::chrono::duration_cast<std::chrono::seconds>(w.mercEnd - std::chrono::steady_clock::now()).count();
  user.Set("merc_ts", static_cast<int64_t>(std::max<int64_t>(mercLeft, 0)));
  AddDailyTasks(user, w);
  user.Set("icon", w.icon);
  return user;
}

// Reports the world and then forgets what it has reported, which is why `w` is not const. A second
// call for the same reply would lack the used-up items and the ended sales, so call it once for
// each reply.
void AddWorldRecords(JsonNode& answer, World& w, const std::map<int64_t, int64_t>& worn) {
  JsonNode items = JsonNode::Array();
  for (const auto& [base, amount] : w.items) {
    // An amount of 0 goes out just when it changed since the last answer. After Change(101, -6) on
    // the six held at the start, item 101 is sent once with base_id 0 and amount 0.
    if (amount <= 0 && !w.touched.count(base)) continue;
    JsonNode item = JsonNode::Object();
    item.Set("id", base).Set("base_id", amount > 0 ? base : 0).Set("amount", amount);
    if (const auto on = worn.find(base); on != worn.end()) item.Set("hero_id", on->second);
    items.Add(item);
  }
  // Used-up items go after the loop that reports them; removed earlier, the client would not hear
  // that they are gone.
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
  // Without sales or ended ones the key is left out. When the last sale has just ended, the list
  // still goes out, holding that sale's id with base_id 0.
  if (w.sales.empty() && w.salesGone.empty()) return;
  JsonNode sales = JsonNode::Array();
  for (const World::Sale& sale : w.sales) {
    JsonNode row = JsonNode::Object();
    row.Set("id", sale.id).Set("base_id", sale.base).Set("amount", sale.amount).Set("ts", sale.SecondsLeft());
    // For a gift `gold` holds the guild's share, which is not a price, so 0 is sent.
    row.Set("price_gold", sale.gift ? 0 : sale.gold);
    sales.Add(row);
  }
  for (int64_t id : w.salesGone) sales.Add(JsonNode::Object().Set("id", id).Set("base_id", 0));
  w.salesGone.clear();
  answer.Set("aSell", sales);
}

// Text that starts with digits gives those digits, "12abc" being 12. A number too large for an int
// throws inside and gives 0, so callers cannot tell it from a missing one.
int32_t IntParam(const httplib::Request& req, const char* name) {
  const std::string text = req.get_param_value(name);
  try {
    return text.empty() ? 0 : std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

// A hero of an unknown class has no life table: his stored life, but at least 1, serves as his
// maximum, so he does not grow past it.
int32_t LifeMax(const SandboxHero& h) {
  const sandbox::SampleHeroClass* c = sandbox::FindHeroClass(h.baseId);
  return c ? c->LifeAt(h.level) : std::max(h.life, 1);
}

// Works out the growth from the time passed and stores nothing. With 40 life stored 20 seconds
// ago, 20 / 6 = 3 points have grown and the result is 43, if the maximum allows it.
int32_t LifeNow(const SandboxHero& h) {
  const int64_t grown = std::max<int64_t>(SecondsSince(h.lifeSince), 0) / 6;
  return static_cast<int32_t>(std::min<int64_t>(LifeMax(h), h.life + grown));
}

// Life and time are set together, since LifeNow would otherwise add the old growth to the new
// value. A part of a step already grown is dropped.
void SetLife(SandboxHero& h, int32_t life) {
  h.life = std::clamp(life, 0, LifeMax(h));
  h.lifeSince = std::chrono::steady_clock::now();
}

SandboxHero MakeHero(int64_t id, int32_t baseId, int32_t level, std::string name) {
  SandboxHero h;
  h.id = id;
  h.baseId = baseId;
  h.level = level;
  h.name = std::move(name);
  // LifeMax reads the class and the level, so both have to be set before this.
  h.life = LifeMax(h);
  return h;
}

// The order matches the `slots` names in HeroRecord; change both together.
int SkillSlotIndex(int32_t slot) { return slot == 1 ? 0 : slot == 2 ? 1 : slot == 11 ? 2 : slot == 12 ? 3 : -1; }

const sandbox::SampleWearable* FindWearable(int32_t id) {
  for (const sandbox::SampleWearable& w : sandbox::Wearables())
    if (w.id == id) return &w;
  return nullptr;
}

// The last digit picks the armour slot, so 124 and 134 both give 14. Kinds outside the two ranges
// are their own slot.
int32_t SlotOf(int32_t type) {
  if (type >= 111 && type <= 114) return 0;
  if (type >= 121 && type <= 136) return 10 + type % 10;
  return type;
}

std::string HeroName(const SandboxHero& h) { return h.name.empty() ? "Hero " + std::to_string(h.id) : h.name; }

JsonNode HeroRecord(const SandboxHero& h) {
  JsonNode hero = JsonNode::Object();
  const sandbox::SampleHeroClass* c = FindHeroClass(h.baseId);
  hero.Set("id", h.id).Set("base_id", h.baseId).Set("name", HeroName(h));
  // The life of now, and the part of a 6-second step already grown towards the next point.
  const int32_t life = LifeNow(h), max = LifeMax(h);
  // Negative seconds say how long the current step has been running: 20 seconds after the last
  // change three points have grown and life_ts is -2. At full life nothing grows and it is 0.
  const int64_t step = life < max ? std::max<int64_t>(SecondsSince(h.lifeSince), 0) % 6 : 0;
  hero.Set("level", h.level).Set("exp", h.exp).Set("life", life).Set("life_max", max).Set("life_ts", -step);
  hero.Set("damage", c ? c->DamageAt(h.level) : 10).Set("armor", c ? c->ArmorAt(h.level) : 5);
  hero.Set("icon_id", h.iconId != 0 ? h.iconId : h.baseId);
  const char* slots[] = {"1", "2", "11", "12"};
  for (int i = 0; i < 4; ++i) {
    const auto level = h.skillLevels.find(h.skills[i]);
    hero.Set(std::string("skill_id") + slots[i], h.skills[i]);
    // An empty slot, or a skill without a stored level, is sent as level 0.
    hero.Set(std::string("skill_level") + slots[i], h.skills[i] != 0 && level != h.skillLevels.end() ? level->second : 0);
  }
  return hero;
}

JsonNode MissionRecord(const SandboxMission& m, int32_t secondsLeft) {
  JsonNode row = JsonNode::Object();
  row.Set("id", m.id).Set("base_id", m.baseId).Set("ts", secondsLeft);
  row.Set("hero_id1", m.heroIds[0]).Set("hero_id2", m.heroIds[1]).Set("hero_id3", m.heroIds[2]);
  return row;
}

// Rounded up like the craftsmen's tasks, so 0 means that the team has arrived.
int32_t MissionSecondsLeft(const SandboxMission& m) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m.end - std::chrono::steady_clock::now()).count();
  return ms <= 0 ? 0 : static_cast<int32_t>((ms + 999) / 1000);
}

// Empty lists are left out of the answer, not sent as empty arrays.
void AddRosterRecords(JsonNode& answer, const HeroRoster& r) {
  JsonNode heroes = JsonNode::Array();
  for (const SandboxHero& h : r.heroes) heroes.Add(HeroRecord(h));
  JsonNode missions = JsonNode::Array();
  for (const SandboxMission& m : r.missions) missions.Add(MissionRecord(m, MissionSecondsLeft(m)));
  if (!r.heroes.empty()) answer.Set("aHero", heroes);
  if (!r.missions.empty()) answer.Set("aMission", missions);
}

Players::Players(std::filesystem::path accountsFile, std::string assetList)
    : accounts(std::move(accountsFile)), assetListText_(std::move(assetList)) {
  // The argument has been moved from by now, so the member is what gets parsed.
  assetList_.Parse(assetListText_);
}

// With `records` this clears the world's change notes through AddWorldRecords; a caller that
// passes false leaves them for a later answer.
JsonNode Players::Answer(Account& a, bool records, const std::optional<JsonNode>& resultTask) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 1);
  JsonNode list = JsonNode::Array();
  for (const auto& row : assetList_.Root().Items()) {
    JsonNode file = JsonNode::Object();
    for (const auto& m : row.Members()) {
      // Text is copied as text; any other value goes as a whole number, or as 0 when it is none.
      if (auto s = m.value.GetString()) file.Set(m.key, *s);
      else file.Set(m.key, m.value.GetInt64().value_or(0));
    }
    list.Add(file);
  }
  answer.Set("aServerAsset", list);
  JsonNode security = JsonNode::Object();
  security.Set("arc", static_cast<int32_t>(std::random_device()() % 100000));
  // The first answer for an account creates its start world here.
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
}

std::string Players::AnswerText(Account& a, const std::optional<JsonNode>& resultTask) {
  return platform::WriteJson(Answer(a, true, resultTask));
}

// The lock is held for the page's whole run, so a page must not lock the accounts' mutex again,
// and its account pointer is used under the lock. The returned handler keeps `this`, so the
// Players object has to outlive the server's use of it.
std::function<void(const httplib::Request&, httplib::Response&)> Players::OnSession(Page page) {
  return [this, page = std::move(page)](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(accounts.Mutex());
    Account* a = accounts.FindBySession(req.get_param_value("sid"));
    if (!a) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
    page(a, req, res);
  };
}

}  // namespace sandbox
