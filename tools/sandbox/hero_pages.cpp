#include "tools/sandbox/hero_pages.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "tools/sandbox/players.h"

namespace sandbox {

using platform::JsonNode;

namespace {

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

std::string HeroAnswer(JsonNode records) {
  records.Set("rc", 1);
  return platform::WriteJson(records);
}

using RosterPage = std::function<std::string(const httplib::Request&, HeroRoster&)>;

// Posts `page` for the caller's roster, with his world's purse and level, under the accounts'
// lock; a stranger is refused.
std::function<void(const char*, RosterPage)> RosterPages(httplib::Server& server, Players& players) {
  return [&server, &players](const char* path, RosterPage page) {
    server.Post(path, [&players, path, page](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(players.accounts.Mutex());
      Account* a = players.accounts.FindBySession(req.get_param_value("sid"));
      std::printf("sandbox: %s\n", path + 1);
      std::fflush(stdout);
      if (!a) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
      HeroRoster& roster = players.rosters[a->id];
      roster.world = &players.worlds[a->id];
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

void HeroPages(const std::function<void(const char*, RosterPage)>& handle) {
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
constexpr SampleMission kSampleMissions[] = {{101, 1, 120, 1, 50}, {102, 2, 300, 1, 90}};

void MissionPages(const std::function<void(const char*, RosterPage)>& handle) {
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

}  // namespace

void AddHeroPages(httplib::Server& server, Players& players) {
  const auto handle = RosterPages(server, players);
  HeroPages(handle);
  MissionPages(handle);
}

}  // namespace sandbox
