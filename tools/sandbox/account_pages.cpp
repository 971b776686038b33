#include "tools/sandbox/account_pages.h"

#include <httplib.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tools/sandbox/adventure_pages.h"
#include "tools/sandbox/duel_pages.h"
#include "tools/sandbox/event_pages.h"
#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/players.h"

namespace sandbox {

using platform::JsonNode;

namespace {

std::string RandomHex(size_t digits) {
  static std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < digits; ++i) out.push_back(hex[device() % 16]);
  return out;
}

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
  smith.task = 1111;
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
  wear(0, {1111, 2711, 2211, 2511, 2111, 2611, 2311, 2411, 3211});
  wear(1, {1411, 1611, 1911, 1511, 2011, 1711, 1811, 4111});
  wear(2, {1311});
  SandboxMission mission;
  mission.id = r.nextMissionId++;
  mission.baseId = 102;
  mission.heroIds[0] = r.heroes.back().id;
  mission.end = std::chrono::steady_clock::now() + std::chrono::hours(1);
  r.missions.push_back(mission);

  sandbox::FoundSampleGuild(a.id, a.name);
  sandbox::AddSampleRuns(a.id);
}

std::set<int32_t>& SamplesMade() {
  static std::set<int32_t> made;  // the sample players made in this run
  return made;
}

}  // namespace

void AddAccountPages(httplib::Server& server, Players& players) {
  server.Post("/login.php", [&players](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(players.accounts.Mutex());
    const std::string device = req.get_param_value("did");
    const int32_t mode = IntParam(req, "mode");
    Account* a = nullptr;
    const char* refusal = "Response.Login.Session";
    bool created = false;
    if (IntParam(req, "init") == 1 || (mode == 1 && !req.has_param("uid"))) {
      a = &players.accounts.Create(device, IntParam(req, "lang"));
      created = true;
    } else if (mode == 1) {
      a = players.accounts.Find(IntParam(req, "uid"));
      if (a && (a->sid.empty() || a->sid != req.get_param_value("sid"))) a = nullptr;
    } else if (mode == 2) {
      a = players.accounts.FindByName(req.get_param_value("name"), req.get_param_value("pass"));
      refusal = "Response.Login.Password";
    } else if (mode == 3) {
      a = players.accounts.FindByDevice(device);
      refusal = "Response.Login.Recovery";
    }
    if (!a) {
      std::printf("sandbox: login mode %d refused\n", mode);
      res.set_content(Refusal(refusal), "application/json");
      return;
    }
    a->sid = std::to_string(a->id) + "-" + RandomHex(32);
    players.accounts.Save();
    std::printf("sandbox: login mode %d: %s account %d, language %d\n", created ? 1 : mode,
                created ? "new" : "known", a->id, a->lang);
    std::fflush(stdout);
    if (created) players.worlds.erase(a->id);
    // A player first seen in this run starts with his first hero, a warrior, as the start world.
    if (!players.rosters.contains(a->id)) {
      HeroRoster& roster = players.rosters[a->id];
      roster.heroes.push_back(MakeHero(roster.nextId++, 1, 1, ""));
    }
    // Once per run of the sandbox: whatever he did in the last one, he starts from his sample.
    if (a->name == kSamplePlayer && SamplesMade().insert(a->id).second)
      SeedSamplePlayer(*a, players.worlds[a->id], players.rosters[a->id]);
    res.set_content(players.AnswerText(*a), "application/json");
  });

  // The social pages: profiles of the players and of the chat's sample players, reports, the
  // avatar editor (the sample world sells no parts, so saving is all there is).
  const auto social = [&server, &players](const char* page, auto action) {
    server.Post(std::string("/") + page, players.OnSession([&players, page, action](Account* a, const httplib::Request& req, httplib::Response& res) {
      JsonNode answer = players.Answer(*a, false);
      const char* refusal = action(*a, players.worlds[a->id], req, answer);
      std::printf("sandbox: %s %s\n", page, refusal ? refusal : "done");
      std::fflush(stdout);
      if (refusal) return res.set_content(Refusal(refusal), "application/json");
      answer.Set("User", UserRecord(*a, players.worlds[a->id]));
      res.set_content(platform::WriteJson(answer), "application/json");
    }));
  };
  social("user_info.php", [&players](Account&, World&, const httplib::Request& req, JsonNode& answer) -> const char* {
    const int32_t id = IntParam(req, "id");
    static const std::map<int32_t, const char*> kSamplePlayers = {{901, "Astrid"}, {902, "Borin"}, {903, "Cyra"}, {904, "Dagny"}};
    JsonNode info = JsonNode::Object();
    // Every player a page names: the chat's and the rankings' sample players, the accounts, and
    // the guilds' sample members and applicants.
    const bool inGuilds = sandbox::AddGuildProfile(id, info);
    const std::string sampleIcon = SampleAvatar(id);
    if (const auto sample = kSamplePlayers.find(id); sample != kSamplePlayers.end()) {
      info.Set("id", id).Set("name", sample->second).Set("icon", sampleIcon);
      info.Set("level", 10 + id % 10).Set("duel_points", 100 * (id % 10));
    } else if (const char* competitor = sandbox::CompetitionPlayer(id)) {
      info.Set("id", id).Set("name", competitor).Set("icon", sampleIcon).Set("level", 12 + id % 10).Set("duel_points", 60 * (id % 10));
    } else if (Account* other = players.accounts.Find(id)) {
      const World& w = players.worlds[id];
      info.Set("id", id).Set("name", other->name.empty() ? "Player" + std::to_string(id) : other->name);
      info.Set("icon", w.icon).Set("level", w.level).Set("duel_points", w.duelPoints);
    } else if (inGuilds) {
      info.Set("icon", sampleIcon);
      if (const int32_t points = sandbox::TopListDuelPoints(id); points >= 0) info.Set("duel_points", points);
    } else {
      return "Response.User.Unknown";
    }
    info.Set("aHero", JsonNode::Array());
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
  social("user_icon.php", [&players, iconPrice](Account& a, World& w, const httplib::Request& req, JsonNode& answer) -> const char* {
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
        AddWorldRecords(answer, w, players.rosters[a.id].worn);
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
  social("settings.php", [&players](Account& a, World& w, const httplib::Request& req, JsonNode&) -> const char* {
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
      if (players.accounts.NameTaken(name)) return "Response.Settings.Name.Taken";
      a.name = name;
      a.passDigest = PassDigest(a.id, pass);
    } else {
      return "Response.Settings.Invalid";
    }
    players.accounts.Save();
    return nullptr;
  });
  social("password.php", [&players](Account& a, World&, const httplib::Request& req, JsonNode&) -> const char* {
    if (players.accounts.FindByName(req.get_param_value("name"), req.get_param_value("old")) != &a) return "Response.Password.Old";
    if (req.get_param_value("new").size() < 6) return "Response.Settings.Name.PassMinLen";
    a.passDigest = PassDigest(a.id, req.get_param_value("new"));
    players.accounts.Save();
    return nullptr;
  });
  social("email.php", [](Account& a, World& w, const httplib::Request& req, JsonNode&) -> const char* {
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
}

}  // namespace sandbox
