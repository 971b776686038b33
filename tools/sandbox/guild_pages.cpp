/*
 * Serves the guild pages from tables in memory. A request takes the shared mutex, turns its
 * session into an account and runs one action, which returns null when done or the text key of its
 * refusal; the page then builds the answer from the tables as they now stand. A guild's members,
 * treasury and economy lie in separate tables tied by the guild id, and a player's rank is kept
 * both in the member list and in the membership table. The functions offered to other pages take
 * no lock, so their callers must hold the same mutex.
 */
#include "tools/sandbox/guild_pages.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/sandbox/raid_pages.h"
#include "tools/sandbox/world.h"

namespace sandbox {
namespace {

using platform::JsonNode;

// AddGuildProfile takes a member with an id from here on for a sample one and fills in the name
// and level itself, so real account ids have to stay below.
constexpr int32_t kFirstSampleMember = 9001;

// The name and level are copies made on entry and do not follow the player's later changes. The
// rank is also in Membership; SetRank writes both.
struct Member {
  int32_t id = 0;  // account id; sample members count from kFirstSampleMember
  std::string name;
  int32_t level = 1, rank = 1;
};

// `name` is the author's name at the time of writing; `author` decides who may edit the text.
struct News {
  int64_t id = 0;
  int32_t author = 0;
  std::string name, text;
  std::chrono::system_clock::time_point time;
};

// Types written here: 1 entered, 2 entered with an approval, 4 left, 5 removed, 6 rank changed.
// `approval` names the one who let the member in, removed him or changed his rank.
struct LogEntry {
  int32_t type = 0;
  std::string user, approval;
  std::chrono::system_clock::time_point time;
};

// The field order matters, as guilds are written as brace lists below. A `mode` of 0 lets players
// join at once, 1 takes applications, and 2 matches neither request and so is closed.
struct Guild {
  int32_t id = 0;
  std::string name, icon, info;
  int32_t level = 1, tax = 0, mode = 0, membersMax = 20;
  std::vector<Member> members;
  std::vector<News> news;
  std::vector<LogEntry> log;
};

struct Application {
  int64_t id = 0;
  int32_t account = 0, guild = 0, type = 1;  // 1 application, 2 invitation
};

// Everything below is guarded by the pages' mutex.
std::map<int32_t, Guild>& Guilds() {
  // Built on the first call, so the ages of the news count from then. Each key equals its guild's
  // id. Map nodes do not move, so a Guild pointer stays good until that guild is erased. Night
  // Watch starts full, with 2 members of 2.
  static std::map<int32_t, Guild> guilds = [] {
    const auto ago = [](int hours) { return std::chrono::system_clock::now() - std::chrono::hours(hours); };
    std::map<int32_t, Guild> g;
    g[1] = {1, "Ironwood Traders", "b2d3g1c1h20000", "Crafters and traders of the north road.", 3, 5, 0, 20,
            {{9001, "Hilda", 12, 9}, {9002, "Bram", 9, 8}, {9003, "Oda", 4, 1}},
            {{1, 9001, "Hilda", "Welcome to the guild! Donate gold for the next buff.", ago(50)},
             {2, 9002, "Bram", "Raid on Saturday at eight.", ago(5)}},
            {{1, "Oda", "", ago(30)}, {2, "Oda", "Hilda", ago(29)}}};
    g[2] = {2, "Silver Oaks", "a1b1b1a1d10000", "We take applications from steady players.", 5, 10, 1, 20,
            {{9011, "Sigrun", 20, 9}, {9012, "Tove", 15, 5}}, {}, {}};
    g[3] = {3, "Night Watch", "b1a3a2c1b20000", "Closed to new members.", 8, 15, 2, 2,
            {{9021, "Ragna", 30, 9}, {9022, "Ulf", 28, 8}}, {}, {}};
    return g;
  }();
  return guilds;
}

// Filled by Enter alone. The members written straight into the starting lists are not in it, so
// OwnGuild finds nothing for them.
std::map<int32_t, std::pair<int32_t, int32_t>>& Membership() {  // account -> guild, rank
  static std::map<int32_t, std::pair<int32_t, int32_t>> membership;
  return membership;
}

std::vector<Application>& Applications() {
  static std::vector<Application> applications;
  return applications;
}

// One counter for applications, news and buffs. It starts above the news ids 1 and 2 written by
// hand, and never gives 0, which the pages read as "no id". Guild ids are counted separately.
int64_t& NextId() {
  static int64_t next = 1000;
  return next;
}

// Every player is invited by the guild that takes applications, once.
void EnsureInvitation(int32_t account) {
  static std::map<int32_t, bool> invited;
  // The flag outlives the invitation: a player who declines it or joins a guild gets no second
  // one. The lookup itself adds a false entry for a new account.
  if (invited[account]) return;
  invited[account] = true;
  Applications().push_back({NextId()++, account, 2, 2});
}

// A missing, unreadable or too large number gives 0, which the pages treat as not given. stoi
// reads leading digits, so "12abc" gives 12.
int32_t IntParam(const httplib::Request& req, const char* name) {
  try {
    return req.has_param(name) ? std::stoi(req.get_param_value(name)) : 0;
  } catch (...) {
    return 0;
  }
}

std::string Lower(std::string s) {
  // tolower is undefined for a negative char, which bytes of non-ASCII names can be; hence the
  // cast to unsigned.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Negative for the past and positive for the future: news written 5 hours ago gives -18000.
int32_t SecondsFromNow(std::chrono::system_clock::time_point t) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::seconds>(t - std::chrono::system_clock::now()).count());
}

std::string Answer(JsonNode answer) {
  answer.Set("rc", 1);
  return platform::WriteJson(answer);
}

// The counterpart of Answer: rc 0 and a text key in place of the data.
std::string Refusal(const char* key) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 0).Set("msg", key);
  return platform::WriteJson(answer);
}

// The guild's gold, buff points and last shop draw, kept with its buffs and shop below.
int32_t GuildBuffPoints(const Guild& g);
int32_t ShopSeconds(const Guild& g);
int32_t CoinsOf(int32_t account);

JsonNode UserFields(int32_t account) {
  JsonNode user = JsonNode::Object();
  AddGuildUserFields(account, user);
  return user;
}

int32_t GuildGold(int32_t guild);

// Reading a guild can also create data: its first use here sets up the treasury with the starting
// gold, and the economy with the first shop draw.
JsonNode GuildRecord(const Guild& g) {
  JsonNode guild = JsonNode::Object();
  guild.Set("id", g.id).Set("name", g.name).Set("icon", g.icon).Set("info", g.info).Set("level", g.level);
  // The experience is worked out from the level and stored nowhere: level 3 gives 3600.
  guild.Set("exp", g.level * g.level * 400).Set("tax", g.tax).Set("mode", g.mode).Set("gold", GuildGold(g.id));
  guild.Set("summon", 3).Set("summon_ts", 0).Set("raid_id", 0).Set("raid_attack", 0);
  guild.Set("shop_ts", ShopSeconds(g));
  guild.Set("buff_points", GuildBuffPoints(g)).Set("members_max", g.membersMax);
  AddRaidGuildFields(g.id, guild);
  return guild;
}

JsonNode SearchList(const std::string& search) {
  JsonNode list = JsonNode::Array();
  for (const auto& [id, g] : Guilds()) {
    // An empty search keeps all guilds; otherwise any part of the name matches in either case, so
    // "oak" finds Silver Oaks.
    if (!search.empty() && Lower(g.name).find(Lower(search)) == std::string::npos) continue;
    JsonNode row = JsonNode::Object();
    row.Set("id", g.id).Set("mode", g.mode).Set("members", static_cast<int32_t>(g.members.size()));
    row.Set("members_max", g.membersMax).Set("level", g.level).Set("name", g.name).Set("icon", g.icon);
    list.Add(row);
  }
  return list;
}

// The player's side of the requests: the rows describe the guild. GuildSideRequests lists the same
// records with the other player in them.
JsonNode RequestList(int32_t account) {
  JsonNode list = JsonNode::Array();
  for (const Application& a : Applications()) {
    auto g = Guilds().find(a.guild);
    if (a.account != account || g == Guilds().end()) continue;
    JsonNode row = JsonNode::Object();
    row.Set("id", a.id).Set("type", a.type).Set("guild_id", a.guild).Set("user_id", account);
    row.Set("members", static_cast<int32_t>(g->second.members.size())).Set("members_max", g->second.membersMax);
    row.Set("level", g->second.level).Set("name", g->second.name).Set("icon", g->second.icon);
    list.Add(row);
  }
  return list;
}

JsonNode NewsList(const Guild& g) {
  JsonNode list = JsonNode::Array();
  for (const News& n : g.news) {
    JsonNode row = JsonNode::Object();
    row.Set("id", n.id).Set("user_id", n.author).Set("name", n.name).Set("text", n.text).Set("ts", SecondsFromNow(n.time));
    list.Add(row);
  }
  return list;
}

JsonNode LogList(const Guild& g) {
  JsonNode list = JsonNode::Array();
  // Entries are appended as they happen, so walking backwards puts the newest first.
  for (auto it = g.log.rbegin(); it != g.log.rend(); ++it) {
    JsonNode row = JsonNode::Object();
    row.Set("type", it->type).Set("ts", SecondsFromNow(it->time)).Set("user_name", it->user);
    if (!it->approval.empty()) row.Set("approval_user_name", it->approval);
    list.Add(row);
  }
  return list;
}

// Null for a player without a guild. The pointer is into the map and ends with Dissolve.
Guild* OwnGuild(int32_t account) {
  auto m = Membership().find(account);
  if (m == Membership().end()) return nullptr;
  auto g = Guilds().find(m->second.first);
  return g == Guilds().end() ? nullptr : &g->second;
}

// Makes a player a member. The caller checks beforehand that he has no guild and that there is
// room; a new member starts at level 1.
void Enter(int32_t account, const std::string& name, Guild& g, int32_t rank, const std::string& approval) {
  Membership()[account] = {g.id, rank};
  g.members.push_back({account, name, 1, rank});
  // Without an approval the entry is of type 1, with one of type 2.
  g.log.push_back({approval.empty() ? 1 : 2, name, approval, std::chrono::system_clock::now()});
  // All requests of the account go, those for other guilds too. This breaks iterators into
  // Applications, so a caller must not use its own afterwards.
  std::erase_if(Applications(), [account](const Application& a) { return a.account == account; });
}

// A membership change: the user record, the start lists and, inside a guild, its record.
std::string MembershipAnswer(int32_t account) {
  JsonNode answer = JsonNode::Object();
  answer.Set("User", UserFields(account));
  if (Guild* g = OwnGuild(account)) answer.Set("Guild", GuildRecord(*g));
  answer.Set("aGuildSearch", SearchList("")).Set("aGuildRequest", RequestList(account));
  return Answer(std::move(answer));
}

// The player's side: 10 joins an open guild, 11 applies, 12 withdraws an application, 13 accepts
// an invitation and 14 declines it. For 10 and 11 `id` is a guild, for the others a request.
const char* Request(int32_t account, const std::string& name, int32_t mode, int64_t id) {
  if (OwnGuild(account)) return "Response.Guild.Member";
  // The account is compared as well, so the id of another player's request finds nothing.
  auto application = std::find_if(Applications().begin(), Applications().end(),
                                   [&](const Application& a) { return a.id == id && a.account == account; });
  switch (mode) {
    case 10:
    case 11: {
      auto g = Guilds().find(static_cast<int32_t>(id));
      // Mode 10 needs a guild of mode 0 and mode 11 one of mode 1; a guild of mode 2 fits neither.
      if (g == Guilds().end() || g->second.mode != mode - 10) return "Response.Guild.Mode";
      if (static_cast<int32_t>(g->second.members.size()) >= g->second.membersMax) return "Response.Guild.Full";
      if (mode == 10) {
        Enter(account, name, g->second, 1, "");
      } else if (std::none_of(Applications().begin(), Applications().end(),
                              [&](const Application& a) { return a.account == account && a.guild == g->first; })) {
        // Applying where an application or invitation is already open adds nothing and still
        // counts as done.
        Applications().push_back({NextId()++, account, g->first, 1});
      }
      return nullptr;
    }
    case 12:
    case 14:
      // Withdrawing takes the player's own application, type 1; declining takes an invitation,
      // type 2.
      if (application == Applications().end() || application->type != (mode == 12 ? 1 : 2)) return "Response.Guild.Request";
      Applications().erase(application);
      return nullptr;
    case 13: {
      if (application == Applications().end() || application->type != 2) return "Response.Guild.Request";
      Guild& g = Guilds()[application->guild];
      if (static_cast<int32_t>(g.members.size()) >= g.membersMax) return "Response.Guild.Full";
      // The first member stands as the one who approved. The conditional makes a new string, so
      // the name stays good when Enter grows the member list.
      Enter(account, name, g, 1, g.members.empty() ? "" : g.members.front().name);
      return nullptr;
    }
    default:
      return "Response.Guild.Request";
  }
}

// Id 0 with a text adds news, another id edits it, and `remove` deletes it. On success one row
// goes into `changed`, the page's whole list.
const char* EditNews(int32_t account, const std::string& name, int64_t id, bool remove, const std::string& text,
                     JsonNode& changed) {
  Guild* g = OwnGuild(account);
  if (!g) return "Response.Guild.NoGuild";
  if (Membership()[account].second <= 5) return "Response.Guild.Rank";
  auto news = std::find_if(g->news.begin(), g->news.end(), [id](const News& n) { return n.id == id; });
  // Id 0 is allowed to find nothing when adding. Past this line an edit or a deletion has a valid
  // iterator.
  if ((id != 0 || remove) && news == g->news.end()) return "Response.Guild.News";
  JsonNode row = JsonNode::Object();
  if (remove) {
    // Any member ranked above 5 may delete an entry, while changing its text is left to its
    // author. The row with user 0 stands for the deletion.
    g->news.erase(news);
    row.Set("id", id).Set("user_id", 0);
  } else {
    if (text.empty()) return "Response.Guild.News";
    if (id == 0) {
      g->news.push_back({NextId()++, account, name, text, std::chrono::system_clock::now()});
      // push_back may have moved the vector, so the iterator is taken anew for the row below.
      news = g->news.end() - 1;
    } else if (news->author != account) {
      return "Response.Guild.News";
    } else {
      news->text = text;
    }
    row.Set("id", news->id).Set("user_id", news->author).Set("name", news->name).Set("text", news->text);
    row.Set("ts", SecondsFromNow(news->time));
  }
  changed.Add(row);
  return nullptr;
}

// ---- Buffs, shop and tasks: kept per guild beside the guild itself ----

struct GuildBuff {
  // `kind` runs from 101 to 107, `level` counts the upgrades, and `extend` 1 renews the buff when
  // it ends. A buff whose `end` has passed stays in the list and is not running.
  int32_t id = 0, kind = 0, level = 0, extend = 0;
  std::chrono::system_clock::time_point end;
};

// `sold` is shared by the guild: once one member buys the offer, it is gone for the others until
// the next draw.
struct ShopOffer {
  int32_t baseId = 0, amount = 0, price = 0, sold = 0;
};

struct Economy {
  int32_t guild = 0;  // its gold is the guild's treasury
  // An upgrade to level n costs n points, so 12 take one buff to level 4 (1 + 2 + 3 + 4) with 2
  // left over.
  int32_t buffPoints = 12;
  std::vector<GuildBuff> buffs;
  std::vector<ShopOffer> offers;
  // Starts 5 hours back, past the 4 hours between draws, so a new guild can draw again at once.
  std::chrono::system_clock::time_point shopTime = std::chrono::system_clock::now() - std::chrono::hours(5);
  int32_t draws = 0;
};

std::map<int32_t, Economy>& Economies() {
  static std::map<int32_t, Economy> economies;
  return economies;
}


// ---- the administration: ranks, member slots, settings, emblem parts and the bank ----

// What the administration keeps of a guild beside its record.
struct GuildTreasury {
  // What a guild starts with, the moment its treasury is first looked up.
  int32_t gold = 60000;
  std::vector<std::string> icons;     // the priced emblem parts bought
  std::map<int32_t, int32_t> donated; // by account
  bool seeded = false;                // its sample application and invitation made
};

// Looking up an id creates its treasury, so check that the guild exists before coming here with an
// id from elsewhere.
std::map<int32_t, GuildTreasury>& Treasury() {
  static std::map<int32_t, GuildTreasury> treasury;
  return treasury;
}

// An account's entry has to be made by CoinsOf, which starts it at 400; a plain lookup of a new
// account would start it at 0.
std::map<int32_t, int32_t>& GuildCoins() {  // by account
  static std::map<int32_t, int32_t> coins;
  return coins;
}

// The players who apply to and are invited by every guild a player administers.
const std::map<int32_t, std::pair<std::string, int32_t>> kSamplePlayers = {{9031, {"Edda", 6}}, {9032, {"Finn", 11}}};

int32_t GuildGold(int32_t guild) { return Treasury()[guild].gold; }

// The pointer is into the vector and is lost when a member is added or removed.
Member* FindMember(Guild& g, int32_t account) {
  auto m = std::find_if(g.members.begin(), g.members.end(), [account](const Member& x) { return x.id == account; });
  return m == g.members.end() ? nullptr : &*m;
}

void SetRank(Member& m, int32_t rank) {
  m.rank = rank;
  // Members from the starting lists have no entry here; for them the member list alone counts.
  if (auto own = Membership().find(m.id); own != Membership().end()) own->second.second = rank;
}

void Remove(Guild& g, int32_t account) {
  std::erase_if(g.members, [account](const Member& m) { return m.id == account; });
  Membership().erase(account);
}

// The id comes by value because callers pass it from the guild that is erased here. Any Guild
// pointer to it is dead afterwards.
void Dissolve(int32_t guild) {
  std::erase_if(Membership(), [guild](const auto& m) { return m.second.first == guild; });
  std::erase_if(Applications(), [guild](const Application& a) { return a.guild == guild; });
  Treasury().erase(guild);
  Guilds().erase(guild);
}

// The sample players come from the table above; for the others the caller's own lookup is asked.
std::string PlayerName(const GuildCallers& callers, int32_t account) {
  auto sample = kSamplePlayers.find(account);
  return sample != kSamplePlayers.end() ? sample->second.first : callers.name(account);
}

std::string IconOf(const GuildCallers& callers, int32_t account) { return callers.icon ? callers.icon(account) : std::string(); }

// Looking up a donation adds a zero for a member who has given nothing yet.
JsonNode MemberList(const Guild& g, int32_t viewer, const GuildCallers& callers) {
  JsonNode list = JsonNode::Array();
  for (const Member& m : g.members) {
    JsonNode row = JsonNode::Object();
    row.Set("id", m.id).Set("name", m.name).Set("icon", IconOf(callers, m.id)).Set("level", m.level).Set("rank", m.rank);
    // The viewer is online; the sample members by turns away, busy and offline.
    row.Set("donation", Treasury()[g.id].donated[m.id]).Set("status", m.id == viewer ? 1 : m.id % 4);
    list.Add(row);
  }
  return list;
}

// The applications to the guild and its invitations, each with the other player.
JsonNode GuildSideRequests(const Guild& g, const GuildCallers& callers) {
  JsonNode list = JsonNode::Array();
  for (const Application& a : Applications()) {
    if (a.guild != g.id) continue;
    auto sample = kSamplePlayers.find(a.account);
    JsonNode row = JsonNode::Object();
    row.Set("id", a.id).Set("type", a.type).Set("guild_id", a.guild).Set("user_id", a.account);
    row.Set("members", static_cast<int32_t>(g.members.size())).Set("members_max", g.membersMax);
    // Level 1 is shown for a real player, as the callbacks used here give just a name and an icon.
    row.Set("level", sample != kSamplePlayers.end() ? sample->second.second : 1).Set("name", PlayerName(callers, a.account));
    row.Set("icon", IconOf(callers, a.account));
    list.Add(row);
  }
  return list;
}

// Runs once per guild. The flag lies in the treasury, so answering both requests does not bring
// them back.
void SeedRequests(const Guild& g) {
  GuildTreasury& t = Treasury()[g.id];
  if (t.seeded) return;
  t.seeded = true;
  Applications().push_back({NextId()++, 9031, g.id, 1});
  Applications().push_back({NextId()++, 9032, g.id, 2});
}

// The user record with the player's gold, the guild record while there is one, the members.
std::string AdminAnswer(int32_t account, const GuildCallers& callers, bool requests = false) {
  JsonNode answer = JsonNode::Object();
  JsonNode user = UserFields(account);
  // Both the callback and the gold it points to may be absent; the field is then left out.
  if (callers.gold)
    if (const int32_t* gold = callers.gold(account)) user.Set("gold", *gold);
  answer.Set("User", user);
  // After leaving or dissolving there is no guild, and the answer holds the user record alone.
  if (Guild* g = OwnGuild(account)) {
    answer.Set("Guild", GuildRecord(*g)).Set("aGuildMember", MemberList(*g, account, callers));
    if (requests) answer.Set("aGuildRequest", GuildSideRequests(*g, callers));
  }
  return Answer(std::move(answer));
}

// The guild's side of a request: 22 takes back an invitation, 23 accepts an application and the
// remaining mode, 24, turns one down. It needs a rank above 5.
const char* AnswerRequest(int32_t account, const std::string& name, int32_t mode, int64_t id) {
  Guild* g = OwnGuild(account);
  if (!g) return "Response.Guild.NoGuild";
  if (Membership()[account].second <= 5) return "Response.Guild.Rank";
  // The guild is compared too, so an officer cannot answer a request made to another guild.
  auto a = std::find_if(Applications().begin(), Applications().end(),
                        [&](const Application& x) { return x.id == id && x.guild == g->id; });
  if (a == Applications().end() || a->type != (mode == 22 ? 2 : 1)) return "Response.Guild.Request";
  if (mode == 23) {
    if (static_cast<int32_t>(g->members.size()) >= g->membersMax) return "Response.Guild.Full";
    // Copied because Enter erases the applicant's requests, and `a` with them.
    const int32_t applicant = a->account;
    auto sample = kSamplePlayers.find(applicant);
    // This function has no callbacks to ask, so a real applicant is entered under a made-up name:
    // account 12 becomes "Player12".
    Enter(applicant, sample != kSamplePlayers.end() ? sample->second.first : "Player" + std::to_string(applicant), *g, 1,
          name);
    // Enter sets level 1; the member it has just appended gets the sample player's own level.
    if (sample != kSamplePlayers.end()) g->members.back().level = sample->second.second;
  } else {
    Applications().erase(a);
  }
  return nullptr;
}

// One number covers three actions: -1 dissolves the guild, 0 takes member `id` out, and 1, 5, 8 or
// 9 becomes his rank. The player acting is `account`.
const char* Administer(int32_t account, const std::string& name, int32_t rank, int32_t id) {
  Guild* g = OwnGuild(account);
  if (!g) return "Response.Guild.NoGuild";
  const int32_t own = Membership()[account].second;
  const auto now = std::chrono::system_clock::now();
  if (rank == -1) {
    // Dissolving takes the leader, and the request has to name his own id.
    if (id != account || own != 9) return "Response.Guild.Rank";
    Dissolve(g->id);
    return nullptr;
  }
  Member* member = FindMember(*g, id);
  if (!member) return "Response.Guild.Unknown";
  if (rank == 0) {
    if (id == account) {
      // A leader may leave only when nobody else is in the guild, so the others are never left
      // without one.
      if (own == 9 && g->members.size() > 1) return "Response.Guild.Leader";
      const int32_t guild = g->id;
      Remove(*g, account);
      // The last member out ends the guild; the log entry is written just when there still is one.
      if (g->members.empty()) Dissolve(guild);
      else g->log.push_back({4, name, "", now});
      return nullptr;
    }
    // Removing takes a rank above 5 and above the other's: an 8 can remove a 5 but not another 8.
    if (own <= 5 || own <= member->rank) return "Response.Guild.Rank";
    // Remove shifts the vector that `member` points into, so the name is copied for the log.
    const std::string removed = member->name;
    Remove(*g, id);
    g->log.push_back({5, removed, name, now});
    return nullptr;
  }
  if (rank != 9 && rank != 8 && rank != 5 && rank != 1) return "Response.Guild.Rank";
  // Ranks 8 and 9 are the leader's to give. Others change members below them, so an 8 may turn a 5
  // into a 1; he may also lower his own rank.
  if ((rank >= 8 && own != 9) || own <= 5 || (id != account && own <= member->rank)) return "Response.Guild.Rank";
  // One leader: handing the lead on makes the leader an officer; he cannot step down alone.
  if (id == account && own == 9 && rank != 9) return "Response.Guild.Leader";
  // The old leader becomes an 8 first. SetRank leaves the vector's size alone, so `member` is
  // still valid on the next line.
  if (rank == 9 && id != account) SetRank(*FindMember(*g, account), 8);
  SetRank(*member, rank);
  g->log.push_back({6, member->name, name, now});
  return nullptr;
}

// The parameter "do" picks the action. Without it the request is for the tax and the mode. What it
// costs is paid from the guild's treasury, not by the player.
const char* Settings(int32_t account, const httplib::Request& req) {
  Guild* g = OwnGuild(account);
  if (!g) return "Response.Guild.NoGuild";
  const int32_t own = Membership()[account].second;
  const std::string command = req.get_param_value("do");
  GuildTreasury& t = Treasury()[g->id];
  if (command == "slot") {
    // Looks up the slot to be added: with 20 places that is number 21. Null means that there is no
    // further slot to buy.
    const SampleGuildSlot* slot = FindGuildSlot(g->membersMax + 1);
    if (own <= 7) return "Response.Guild.Rank";
    if (!slot || g->level < slot->level) return "Response.Guild.Level";
    if (t.gold < slot->gold) return "Response.Guild.Gold";
    t.gold -= slot->gold;
    ++g->membersMax;
    return nullptr;
  }
  if (command == "slot-decrease") {
    if (own < 8) return "Response.Guild.Rank";
    // A place can go only while it is empty, and never below 10. No gold comes back.
    if (static_cast<int32_t>(g->members.size()) >= g->membersMax || g->membersMax <= 10) return "Response.Guild.Full";
    --g->membersMax;
    return nullptr;
  }
  if (own <= 7) return "Response.Guild.Rank";
  if (command == "info") {
    const std::string info = req.get_param_value("info");
    // The limit counts bytes, so letters outside ASCII use up more than one.
    if (info.size() > 500) return "Response.Guild.Info";
    g->info = info;
    return nullptr;
  }
  if (command.empty() && (req.has_param("tax") || req.has_param("mode"))) {
    // A value that was not sent keeps its present setting. Both are checked before either is
    // written, so a refusal changes nothing.
    const int32_t tax = req.has_param("tax") ? IntParam(req, "tax") : g->tax;
    const int32_t mode = req.has_param("mode") ? IntParam(req, "mode") : g->mode;
    if (tax < 0 || tax > 30 || mode < 0 || mode > 2) return "Response.Guild.Settings";
    g->tax = tax;
    g->mode = mode;
    return nullptr;
  }
  return "Response.Guild.Settings";
}

// The priced parts of an emblem code that the guild lacks, with their price; false when the code
// names a part that does not exist.
bool LackingParts(const Guild& g, const std::string& icon, std::vector<std::string>& lacking, int32_t& price) {
  // "b2d3g1c1h20000" names guild_border_b2, guild_inside_b2 and guild_symbol_c1. `lacking` and
  // `price` are added to, so the caller starts them empty and at 0.
  if (icon.size() != 14) return false;
  const GuildTreasury& t = Treasury()[g.id];
  for (const std::string& id : {"guild_border_" + icon.substr(0, 2), "guild_inside_" + icon.substr(0, 2),
                                "guild_symbol_" + icon.substr(6, 2)}) {
    // Below 0 the part does not exist, 0 is free, and above 0 it must have been bought.
    const int32_t cost = GuildIconPartPrice(id);
    if (cost < 0) return false;
    if (cost > 0 && std::find(t.icons.begin(), t.icons.end(), id) == t.icons.end()) {
      lacking.push_back(id);
      price += cost;
    }
  }
  return true;
}

// "data" is open to any member and just lets the page list the parts owned. "buy" pays for the
// parts of a code but leaves the emblem as it is; "save" then puts it on.
const char* Emblem(int32_t account, const httplib::Request& req) {
  Guild* g = OwnGuild(account);
  if (!g) return "Response.Guild.NoGuild";
  const std::string command = req.get_param_value("do");
  if (command == "data") return nullptr;
  if (Membership()[account].second <= 7) return "Response.Guild.Rank";
  const std::string icon = req.get_param_value("icon");
  std::vector<std::string> lacking;
  int32_t price = 0;
  if (!LackingParts(*g, icon, lacking, price)) return "Response.Guild.Icon";
  GuildTreasury& t = Treasury()[g->id];
  if (command == "save") {
    if (!lacking.empty()) return "Response.Guild.Icon";
    g->icon = icon;
    return nullptr;
  }
  // Buying parts that the guild already has is refused, so it cannot pay for them twice.
  if (command != "buy" || lacking.empty()) return "Response.Guild.Icon";
  if (t.gold < price) return "Response.Guild.Gold";
  // One price for all the lacking parts: either they are all bought or none is.
  t.gold -= price;
  t.icons.insert(t.icons.end(), lacking.begin(), lacking.end());
  return nullptr;
}

const char* Donate(int32_t account, const GuildCallers& callers, int32_t donation) {
  Guild* g = OwnGuild(account);
  if (!g) return "Response.Guild.NoGuild";
  // A donation of 0 is a plain look at the bank and is answered as a success.
  if (donation == 0) return nullptr;
  // Points at the player's own gold, which the donation lowers in place.
  int32_t* gold = callers.gold ? callers.gold(account) : nullptr;
  // The check for a negative number keeps a donation from drawing gold out of the treasury.
  if (donation < 0 || !gold || *gold < donation) return "Response.Guild.Gold";
  *gold -= donation;
  GuildTreasury& t = Treasury()[g->id];
  t.gold += donation;
  t.donated[account] += donation;
  // One coin per 50 gold, rounded down: a first donation of 1000 gives 400 + 20 = 420, and 49
  // gives none. The right side is evaluated first, so a new account gets its 400 before the lookup
  // on the left.
  GuildCoins()[account] = CoinsOf(account) + donation / 50;
  return nullptr;
}

int32_t CoinsOf(int32_t account) {
  // try_emplace leaves an existing balance alone and gives a new account 400.
  return GuildCoins().try_emplace(account, 400).first->second;
}

// Seven offers of the sample items; each draw moves them along the list.
void DrawOffers(Economy& e) {
  static const ShopOffer kPool[] = {{101, 20, 30, 0}, {102, 25, 30, 0}, {1111, 0, 120, 0}, {2711, 0, 110, 0},
                                    {51, 2, 80, 0},   {52, 1, 150, 0},  {11, 3, 60, 0},   {54, 2, 90, 0}};
  e.offers.clear();
  // A window of 7 over a pool of 8: the first draw takes entries 0 to 6, the second 1 to 7, the
  // third 2 to 7 and then 0. The copies come unsold, so a draw opens all offers again.
  for (int i = 0; i < 7; ++i) e.offers.push_back(kPool[(i + e.draws) % std::size(kPool)]);
  ++e.draws;
}

// The way in to a guild's economy: the first call creates it and draws its offers. BuffList relies
// on `guild` being set here to find the treasury.
Economy& EconomyOf(const Guild& g) {
  Economy& e = Economies()[g.id];
  e.guild = g.id;
  if (e.offers.empty()) DrawOffers(e);
  return e;
}

int32_t GuildBuffPoints(const Guild& g) { return EconomyOf(g).buffPoints; }
int32_t ShopSeconds(const Guild& g) { return SecondsFromNow(EconomyOf(g).shopTime); }

// Start costs and the table of the guild's buff kinds 101 to 107.
int32_t BuffCost(int32_t kind) {
  static const int32_t kCost[] = {20000, 20000, 30000, 15000, 30000, 25000, 15000};
  // Kind 103 costs 30000. An unknown kind costs 0, so ChangeBuff refuses those before it asks for
  // a price.
  return kind >= 101 && kind <= 107 ? kCost[kind - 101] : 0;
}

// One buff at a time up to level 14, two from 15, three from 25 and four from 35.
int32_t ConcurrentBuffs(int32_t level) { return level < 15 ? 1 : level < 25 ? 2 : level < 35 ? 3 : 4; }

// Building the list also settles the renewals, as no timer runs: they are paid here and nowhere
// else.
JsonNode BuffList(Economy& e) {
  const auto now = std::chrono::system_clock::now();
  JsonNode list = JsonNode::Array();
  for (GuildBuff& b : e.buffs) {
    // A renewing buff that ended runs on, paid from the gold while it lasts.
    while (b.extend == 1 && b.end <= now && Treasury()[e.guild].gold >= BuffCost(b.kind)) {
      // Each pass buys one day. A buff that ended 50 hours ago takes three, ending 26 hours ago, 2
      // hours ago and then 22 hours ahead. When the gold runs out first, it stays ended.
      Treasury()[e.guild].gold -= BuffCost(b.kind);
      b.end += std::chrono::hours(24);
    }
    JsonNode row = JsonNode::Object();
    row.Set("id", b.id).Set("base_id", b.kind).Set("level", b.level).Set("extend", b.extend).Set("ts_end", SecondsFromNow(b.end));
    list.Add(row);
  }
  return list;
}

// "list" is open to any member; the other commands need a rank above 5. A buff is named by its id
// or, without one, by its kind in "base_id".
const char* ChangeBuff(Guild& g, int32_t rank, const httplib::Request& req) {
  Economy& e = EconomyOf(g);
  const std::string command = req.get_param_value("do");
  if (command == "list") return nullptr;
  if (rank <= 5) return "Response.Guild.Rank";
  const int32_t id = IntParam(req, "id");
  auto buff = std::find_if(e.buffs.begin(), e.buffs.end(), [&](const GuildBuff& b) {
    return id != 0 ? b.id == id : b.kind == IntParam(req, "base_id");
  });
  const int32_t kind = buff != e.buffs.end() ? buff->kind : IntParam(req, "base_id");
  if (kind < 101 || kind > 107) return "Response.Guild.Buff";
  const auto now = std::chrono::system_clock::now();
  if (command == "auto-on" || command == "auto-off") {
    // Renewal can be switched only while the buff is still running.
    if (buff == e.buffs.end() || buff->end <= now) return "Response.Guild.Buff";
    buff->extend = command == "auto-on" ? 1 : 0;
    return nullptr;
  }
  if (buff == e.buffs.end()) {
    // A kind used for the first time gets a record at level 0. It ends at `now`, so the count of
    // running buffs below passes it over.
    e.buffs.push_back({static_cast<int32_t>(NextId()++), kind, 0, 0, now});
    buff = e.buffs.end() - 1;
  }
  if (command == "start") {
    const auto running = std::count_if(e.buffs.begin(), e.buffs.end(), [&](const GuildBuff& b) { return b.end > now; });
    // A running buff cannot be started again, and the guild's level limits how many run side by
    // side.
    if (buff->end > now || running >= ConcurrentBuffs(g.level)) return "Response.Guild.Buff";
    if (Treasury()[e.guild].gold < BuffCost(kind)) return "Response.Guild.Gold";
    Treasury()[e.guild].gold -= BuffCost(kind);
    buff->end = now + std::chrono::hours(24);
    return nullptr;
  }
  if (command == "upgrade") {
    // The price is the level to be reached: from 0 to 1 costs 1 point, from 1 to 2 costs 2. The
    // buff need not be running.
    if (e.buffPoints < buff->level + 1) return "Response.Guild.BuffPoints";
    e.buffPoints -= buff->level + 1;
    ++buff->level;
    return nullptr;
  }
  return "Response.Guild.Buff";
}

int32_t ShopOfferLevel(size_t position) {
  static const int32_t kLevel[] = {1, 1, 10, 20, 30, 40};
  // Positions count from 1: the third offer needs guild level 10, and the seventh, past the table,
  // needs 50.
  return position >= 1 && position <= 6 ? kLevel[position - 1] : 50;
}

// "ads" 1 draws new offers, an id from 1 buys that offer, and a request with neither changes
// nothing and just shows the shop.
const char* ChangeShop(int32_t account, Guild& g, const httplib::Request& req) {
  Economy& e = EconomyOf(g);
  const auto now = std::chrono::system_clock::now();
  if (IntParam(req, "ads") == 1) {
    // More than 4 hours must have passed since the last draw.
    if (e.shopTime + std::chrono::hours(4) >= now) return "Response.Guild.Shop";
    DrawOffers(e);
    e.shopTime = now;
    return nullptr;
  }
  const int32_t id = IntParam(req, "id");
  if (id == 0) return nullptr;
  if (id < 1 || id > static_cast<int32_t>(e.offers.size())) return "Response.Guild.Shop";
  ShopOffer& offer = e.offers[id - 1];
  if (offer.sold != 0 || g.level < ShopOfferLevel(static_cast<size_t>(id))) return "Response.Guild.Shop";
  // This call also creates a new account's balance of 400, so the subtraction below never starts
  // from a missing entry.
  if (CoinsOf(account) < offer.price) return "Response.Guild.Coins";
  GuildCoins()[account] -= offer.price;
  offer.sold = 1;
  return nullptr;
}

JsonNode ShopList(const Economy& e) {
  JsonNode list = JsonNode::Array();
  for (const ShopOffer& o : e.offers) {
    JsonNode row = JsonNode::Object();
    row.Set("base_id", o.baseId).Set("amount", o.amount).Set("price", o.price).Set("sold", o.sold);
    list.Add(row);
  }
  return list;
}

// The week's tasks: five, counted from how far the week has gone, and a reward per task done.
JsonNode TaskWeek(const Guild& g) {
  const auto now = std::chrono::system_clock::now();
  // Whole blocks of 168 hours since the system clock's epoch. That was a Thursday, so the task
  // week changes on Thursdays at midnight UTC.
  const auto week = std::chrono::duration_cast<std::chrono::hours>(now.time_since_epoch()).count() / (24 * 7);
  const auto end = std::chrono::system_clock::time_point(std::chrono::hours((week + 1) * 24 * 7));
  const int32_t hoursLeft = static_cast<int32_t>(std::chrono::duration_cast<std::chrono::hours>(end - now).count());
  // One step per 12 hours gone plus one per member: with 100 hours left and 3 members, 68 / 12 + 3
  // = 8.
  const int32_t progress = (168 - hoursLeft) / 12 + static_cast<int32_t>(g.members.size());
  static const struct { int32_t type, target; } kTasks[] = {{1, 5}, {2, 10}, {4, 8}, {8, 3}, {11, 12}};
  static const struct { int32_t baseId, amount; } kRewards[] = {{1, 500}, {11, 2}, {51, 1}, {21, 1}, {22, 1}};
  JsonNode tasks = JsonNode::Array(), rewards = JsonNode::Array();
  int32_t done = 0;
  for (int32_t i = 0; i < 5; ++i) {
    // Later tasks move more slowly, and an amount stops one past its target. A progress of 8 gives
    // 6, 6, 4, 3 and 1 against targets of 5, 10, 8, 3 and 12, so the first and the fourth are
    // done.
    const int32_t amount = std::min(kTasks[i].target + 1, progress * (5 - i) / 5);
    if (amount >= kTasks[i].target) ++done;
    JsonNode row = JsonNode::Object();
    row.Set("id", i + 1).Set("type", kTasks[i].type).Set("base_id", "").Set("target", kTasks[i].target).Set("amount", amount);
    tasks.Add(row);
  }
  for (int32_t i = 0; i < 5; ++i) {
    JsonNode row = JsonNode::Object();
    // Rewards go by the number of tasks done, not by which ones: with the first and fourth task
    // done, rewards 1 and 2 are sent.
    row.Set("id", i + 1).Set("base_id", kRewards[i].baseId).Set("amount", kRewards[i].amount).Set("sent", i < done ? 1 : 0);
    rewards.Add(row);
  }
  JsonNode record = JsonNode::Object();
  // Runs from 1 to 52 and starts over; it is not the calendar's week number.
  record.Set("week", static_cast<int32_t>(week % 52 + 1)).Set("ts", SecondsFromNow(end)).Set("aTask", tasks).Set("aReward", rewards);
  return record;
}

}  // namespace

// A player without a guild gets 0 for guild and rank. Coins belong to the account, so they stay
// when he leaves a guild.
void AddGuildUserFields(int32_t account, platform::JsonNode& user) {
  auto m = Membership().find(account);
  user.Set("guild_id", m == Membership().end() ? 0 : m->second.first);
  user.Set("guild_rank", m == Membership().end() ? 0 : m->second.second);
  user.Set("guild_coins", CoinsOf(account));
}

// Returns true when the id is a sample player's, whose name, level and points are then filled in.
// For false, the guild fields alone are set and the rest is up to the caller.
bool AddGuildProfile(int32_t id, platform::JsonNode& info) {
  bool sample = false;
  info.Set("guild_id", 0);
  for (auto& [guildId, g] : Guilds())
    if (const Member* m = FindMember(g, id)) {
      info.Set("guild_id", g.id).Set("guild_name", g.name).Set("guild_level", g.level).Set("guild_rank", m->rank);
      info.Set("guild_icon", g.icon);
      if (id >= kFirstSampleMember) {
        info.Set("id", id).Set("name", m->name).Set("level", m->level).Set("duel_points", 40 * m->level);
        sample = true;
      }
      break;
    }
  // Reached by the sample players who have not been taken into a guild; once they are, the loop
  // above finds them.
  if (const auto applicant = kSamplePlayers.find(id); !sample && applicant != kSamplePlayers.end()) {
    info.Set("id", id).Set("name", applicant->second.first).Set("level", applicant->second.second);
    info.Set("duel_points", 40 * applicant->second.second);
    sample = true;
  }
  return sample;
}

void AddGuildRecord(int32_t account, platform::JsonNode& answer) {
  if (Guild* g = OwnGuild(account)) answer.Set("Guild", GuildRecord(*g));
}

void AddGuildPages(httplib::Server& server, std::mutex& mutex, GuildCallers callers) {
  // Wraps a page in the steps common to all: lock, session, invitation, log line, answer. The
  // handlers keep a reference to the mutex, so it must outlive the server.
  const auto page = [&server, &mutex, callers](const char* path, std::function<std::string(int32_t, const std::string&, const httplib::Request&)> answer) {
    server.Post(path, [&mutex, callers, path, answer](const httplib::Request& req, httplib::Response& res) {
      // Held until the answer is written as text. The callbacks run under it as well and must not
      // lock the same mutex again.
      std::lock_guard lock(mutex);
      const int32_t account = callers.account(req.get_param_value("sid"));
      if (account == 0) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
      // Done ahead of the page itself, so that the first list a player asks for already shows the
      // invitation.
      EnsureInvitation(account);
      std::printf("sandbox: %s for account %d\n", path + 1, account);
      std::fflush(stdout);
      res.set_content(answer(account, callers.name(account), req), "application/json");
    });
  };
  page("/guild.php", [](int32_t account, const std::string&, const httplib::Request& req) {
    Guild* g = OwnGuild(account);
    if (!g) return Refusal("Response.Guild.NoGuild");
    JsonNode answer = JsonNode::Object();
    answer.Set("User", UserFields(account));
    // The client asks for the parts it wants with flags; without any it gets the user record
    // alone.
    if (IntParam(req, "data") == 1) answer.Set("Guild", GuildRecord(*g));
    if (IntParam(req, "news") == 1) answer.Set("aGuildNews", NewsList(*g));
    if (IntParam(req, "logs") == 1) answer.Set("aGuildLog", LogList(*g));
    return Answer(std::move(answer));
  });
  page("/guild_start.php", [](int32_t account, const std::string&, const httplib::Request& req) {
    JsonNode answer = JsonNode::Object();
    answer.Set("aGuildSearch", SearchList(req.get_param_value("search"))).Set("aGuildRequest", RequestList(account));
    return Answer(std::move(answer));
  });
  page("/guild_search.php", [](int32_t, const std::string&, const httplib::Request& req) {
    JsonNode answer = JsonNode::Object();
    answer.Set("aGuildSearch", SearchList(req.get_param_value("search")));
    return Answer(std::move(answer));
  });
  page("/guild_create.php", [](int32_t account, const std::string& player, const httplib::Request& req) {
    const std::string name = req.get_param_value("name");
    if (OwnGuild(account)) return Refusal("Response.Guild.Member");
    // all_of is true for an empty range, so an empty name counts as blank.
    const bool blank = std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); });
    const bool taken = std::any_of(Guilds().begin(), Guilds().end(),
                                   [&](const auto& g) { return Lower(g.second.name) == Lower(name); });
    if (blank || name.size() > 32 || taken) return Refusal("Response.Guild.Name");
    // One above the highest id in use; this needs at least one guild in the map.
    const int32_t id = Guilds().rbegin()->first + 1;
    Guild& g = Guilds()[id];
    g = {id, name, "a1a1a1a1a10000", "", 1, 0, 0, 20, {}, {}, {}};
    // The founder enters as leader, rank 9, which also clears his open requests.
    Enter(account, player, g, 9, "");
    return MembershipAnswer(account);
  });
  page("/guild_request.php", [callers](int32_t account, const std::string& player, const httplib::Request& req) {
    const int32_t mode = IntParam(req, "mode");
    // Modes 22 to 24 come from the guild's officers and are answered with the member and request
    // lists; the rest come from the applying player.
    if (mode >= 22 && mode <= 24) {  // the guild's side
      const char* refusal = AnswerRequest(account, player, mode, IntParam(req, "id"));
      return refusal ? Refusal(refusal) : AdminAnswer(account, callers, true);
    }
    const char* refusal = Request(account, player, mode, IntParam(req, "id"));
    return refusal ? Refusal(refusal) : MembershipAnswer(account);
  });
  page("/guild_info.php", [callers](int32_t, const std::string&, const httplib::Request& req) {
    // Any player may look at any guild. A missing id reads as 0, which no guild has.
    auto g = Guilds().find(IntParam(req, "id"));
    if (g == Guilds().end()) return Refusal("Response.Guild.Unknown");
    JsonNode info = JsonNode::Object();
    info.Set("id", g->second.id).Set("name", g->second.name).Set("icon", g->second.icon).Set("level", g->second.level);
    info.Set("tax", g->second.tax).Set("mode", g->second.mode).Set("info", g->second.info);
    info.Set("members_max", g->second.membersMax);
    JsonNode members = JsonNode::Array();
    for (const Member& m : g->second.members) {
      JsonNode row = JsonNode::Object();
      row.Set("id", m.id).Set("name", m.name).Set("icon", IconOf(callers, m.id)).Set("level", m.level).Set("rank", m.rank);
      members.Add(row);
    }
    info.Set("aMember", members);
    JsonNode answer = JsonNode::Object();
    answer.Set("GuildInfo", info);
    return Answer(std::move(answer));
  });
  page("/guild_news.php", [](int32_t account, const std::string& player, const httplib::Request& req) {
    JsonNode changed = JsonNode::Array();
    const char* refusal = EditNews(account, player, IntParam(req, "id"), IntParam(req, "delete") == 1,
                                   req.get_param_value("text"), changed);
    if (refusal) return Refusal(refusal);
    JsonNode answer = JsonNode::Object();
    answer.Set("aGuildNews", changed);
    return Answer(std::move(answer));
  });
  page("/guild_members.php", [callers](int32_t account, const std::string&, const httplib::Request&) {
    Guild* g = OwnGuild(account);
    if (!g) return Refusal("Response.Guild.NoGuild");
    // Before the answer is built, so the sample requests are there on the first visit.
    SeedRequests(*g);
    return AdminAnswer(account, callers, true);
  });
  page("/guild_admin.php", [callers](int32_t account, const std::string& player, const httplib::Request& req) {
    const char* refusal = Administer(account, player, IntParam(req, "rank"), IntParam(req, "id"));
    return refusal ? Refusal(refusal) : AdminAnswer(account, callers);
  });
  page("/guild_settings.php", [callers](int32_t account, const std::string&, const httplib::Request& req) {
    const char* refusal = Settings(account, req);
    return refusal ? Refusal(refusal) : AdminAnswer(account, callers);
  });
  page("/guild_icon.php", [callers](int32_t account, const std::string&, const httplib::Request& req) {
    const char* refusal = Emblem(account, req);
    if (refusal) return Refusal(refusal);
    JsonNode answer = JsonNode::Object();
    JsonNode owned = JsonNode::Array();
    // OwnGuild cannot be null here: Emblem refuses a player without a guild and leaves the
    // membership alone.
    for (const std::string& id : Treasury()[OwnGuild(account)->id].icons) owned.Add(JsonNode(id));
    answer.Set("Guild", GuildRecord(*OwnGuild(account))).Set("aGuildIcon", owned);
    return Answer(std::move(answer));
  });
  page("/guild_bank.php", [callers](int32_t account, const std::string&, const httplib::Request& req) {
    const char* refusal = Donate(account, callers, IntParam(req, "donation"));
    return refusal ? Refusal(refusal) : AdminAnswer(account, callers);
  });
  page("/guild_buff.php", [](int32_t account, const std::string&, const httplib::Request& req) {
    Guild* g = OwnGuild(account);
    if (!g) return Refusal("Response.Guild.NoGuild");
    if (const char* refusal = ChangeBuff(*g, Membership()[account].second, req)) return Refusal(refusal);
    JsonNode answer = JsonNode::Object();
    // The buffs come first because listing them may pay for renewals; the guild record after them
    // then shows the gold that is left.
    answer.Set("aBuff", BuffList(EconomyOf(*g))).Set("Guild", GuildRecord(*g));
    return Answer(std::move(answer));
  });
  page("/guild_shop.php", [](int32_t account, const std::string&, const httplib::Request& req) {
    Guild* g = OwnGuild(account);
    if (!g) return Refusal("Response.Guild.NoGuild");
    if (const char* refusal = ChangeShop(account, *g, req)) return Refusal(refusal);
    JsonNode answer = JsonNode::Object();
    answer.Set("User", UserFields(account)).Set("Guild", GuildRecord(*g)).Set("aGuildShop", ShopList(EconomyOf(*g)));
    return Answer(std::move(answer));
  });
  page("/guild_task.php", [](int32_t account, const std::string&, const httplib::Request&) {
    Guild* g = OwnGuild(account);
    if (!g) return Refusal("Response.Guild.NoGuild");
    JsonNode answer = JsonNode::Object();
    answer.Set("GuildTask", TaskWeek(*g));
    return Answer(std::move(answer));
  });
}

int32_t GuildOf(int32_t account) {
  auto m = Membership().find(account);
  return m == Membership().end() ? 0 : m->second.first;
}

int32_t GuildRankOf(int32_t account) {
  auto m = Membership().find(account);
  return m == Membership().end() ? 0 : m->second.second;
}

int32_t& GuildCoinsOf(int32_t account) {
  // Makes the entry with its starting coins before the lookup. Entries are never erased, so the
  // reference stays good, but it may be used only under the pages' mutex.
  CoinsOf(account);
  return GuildCoins()[account];
}

int32_t GuildLevelOf(int32_t guild) {
  auto g = Guilds().find(guild);
  return g == Guilds().end() ? 0 : g->second.level;
}

int32_t GuildTaxOf(int32_t guild) {
  auto g = Guilds().find(guild);
  // An unknown guild, 0 for none included, takes no tax.
  return g == Guilds().end() ? 0 : g->second.tax;
}

void PayGuild(int32_t guild, int32_t gold) {
  // The guild is looked up first because the treasury would create an entry for any id. Zero and
  // negative amounts are ignored.
  if (Guilds().count(guild) && gold > 0) Treasury()[guild].gold += gold;
}

// ---- the sample player's own guild ----

void FoundSampleGuild(int32_t account, const std::string& name) {
  // Makes a second call harmless while the player is still in a guild.
  if (OwnGuild(account)) return;
  const auto ago = [](int hours) { return std::chrono::system_clock::now() - std::chrono::hours(hours); };
  const int32_t id = Guilds().rbegin()->first + 1;
  Guild& g = Guilds()[id];
  // None of the four listed members holds rank 9; Enter below adds the player as leader and fifth
  // member of 22. The guild takes applications, mode 1.
  g = {id, "Wardens of Varnhold", "b2a3g1c1h20000", "The sample player's guild: raids on the weekend.", 6, 5, 1, 22,
       {{9041, "Ingrid", 14, 8}, {9042, "Joren", 11, 5}, {9043, "Katla", 7, 1}, {9044, "Leif", 5, 1}},
       {{NextId()++, 9041, "Ingrid", "The raid starts on Saturday at eight.", ago(20)}},
       {{1, "Katla", "", ago(70)}, {2, "Leif", "Ingrid", ago(40)}}};
  Enter(account, name, g, 9, "");
  // Seeds the two sample requests now, before the members page is first opened.
  SeedRequests(g);
}

}  // namespace sandbox
