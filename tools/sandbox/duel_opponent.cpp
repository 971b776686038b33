/*
 * Runs duels between a player and a made-up opponent as a simulation driven by the times its
 * caller passes in. Search checks the player's heroes and queues him, Advance turns a due search
 * into a fight, and Run plays the fight's events in time order up to the given moment. Target,
 * Skill and LoggedIn first bring the fight up to date through Run, which may end and erase it.
 * Messages and results pile up until TakeOutgoing and TakeFinished collect them, and NextDue tells
 * when Advance next has work. No lock is taken, so calls must not overlap.
 */
#include "tools/sandbox/duel_opponent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace sandbox {
namespace {

using platform::JsonNode;
using platform::JsonValue;
using Time = DuelClock::time_point;

// The sample opponents, the chat's sample players.
struct Rival {
  int32_t id;
  const char* name;
};
constexpr Rival kRivals[] = {{901, "Astrid"}, {902, "Borin"}, {903, "Cyra"}, {904, "Dagny"}};
// Start takes three neighbours from duelId * 3 on, so duel 1 gets Ilse, Keld and Runa, and duel 2
// gets Grim, Sela and Torv.
constexpr const char* kRivalHeroes[] = {"Grim", "Sela", "Torv", "Ilse", "Keld", "Runa"};

constexpr int32_t kReduceDamage = 1;   // the effect kinds the client draws
constexpr int32_t kPreventSkills = 7;

// A target type outside 1 to 6 is neither friendly nor hostile, and Fire finds no targets for it.
bool Friendly(int32_t targetType) { return targetType == 1 || targetType == 3 || targetType == 5; }
bool Hostile(int32_t targetType) { return targetType == 2 || targetType == 4 || targetType == 6; }

// A moment already past counts as 0, so the client is not sent a negative timer.
int64_t Milliseconds(DuelClock::duration d) {
  return std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

// Accepts a number or its text; other values and unreadable text give 0. The text is copied into a
// string because atof needs a terminating zero.
double Fraction(const JsonValue& v) {
  if (auto d = v.GetDouble()) return *d;
  if (auto s = v.GetString()) return std::atof(std::string(*s).c_str());
  return 0;
}

void Log(const std::string& line) {
  std::printf("sandbox: duel: %s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

// Ids and counts may come as numbers or as text. Anything else reads as 0, which the duel code
// uses for "no hero", "no skill" and "no target".
int64_t MessageNumber(const JsonValue& value) {
  if (auto i = value.GetInt64()) return *i;
  if (auto s = value.GetString()) return std::atoll(std::string(*s).c_str());
  return 0;
}

// Unreadable definitions give empty rules instead of an error; Search then refuses with message
// 43.
DuelRules DuelRules::FromDefinitions(std::string_view json) {
  DuelRules rules;
  platform::JsonDocument doc;
  if (!doc.Parse(json)) {
    Log("the definitions cannot be read, no hero can fight");
    return rules;
  }
  for (const JsonValue& row : doc.Root()["aBaseHero"].Items()) {
    Class c;
    c.id = static_cast<int32_t>(MessageNumber(row["id"]));
    c.life = static_cast<int32_t>(MessageNumber(row["life"]));
    c.damage = static_cast<int32_t>(MessageNumber(row["damage"]));
    c.armor = static_cast<int32_t>(MessageNumber(row["armor"]));
    c.lifeLevel = static_cast<int32_t>(MessageNumber(row["life_level"]));
    c.damageLevel = static_cast<int32_t>(MessageNumber(row["damage_level"]));
    c.armorLevel = static_cast<int32_t>(MessageNumber(row["armor_level"]));
    if (c.id > 0 && c.life > 0) rules.classes.push_back(c);
  }
  for (const JsonValue& row : doc.Root()["aBaseSkill"].Items()) {
    Skill s;
    s.id = static_cast<int32_t>(MessageNumber(row["id"]));
    s.slot = static_cast<int32_t>(MessageNumber(row["slot"]));
    s.targetType = static_cast<int32_t>(MessageNumber(row["target_type"]));
    s.heroes[0] = static_cast<int32_t>(MessageNumber(row["hero_base_id1"]));
    s.heroes[1] = static_cast<int32_t>(MessageNumber(row["hero_base_id2"]));
    s.heroes[2] = static_cast<int32_t>(MessageNumber(row["hero_base_id3"]));
    s.cooldown = Fraction(row["cooldown"]);
    s.duration = Fraction(row["duration"]);
    s.value = Fraction(row["value"]);
    s.valueGain = Fraction(row["value_gain"]);
    // Keeping id 0 out matters: an empty skill slot holds 0, and FindSkill must find nothing for
    // it.
    if (s.id > 0) rules.skills.push_back(s);
  }
  return rules;
}

// The pointer leads into the vector, so it holds only while the list stays unchanged.
const DuelRules::Class* DuelRules::FindClass(int32_t id) const {
  for (const Class& c : classes)
    if (c.id == id) return &c;
  return nullptr;
}

const DuelRules::Skill* DuelRules::FindSkill(int32_t id) const {
  for (const Skill& s : skills)
    if (s.id == id) return &s;
  return nullptr;
}

// A scale of 0 would stall the fight on one moment.
DuelOpponent::DuelOpponent(DuelRules rules, double timeScale)
    : rules_(std::move(rules)), scale_(timeScale > 0 ? timeScale : 1) {}

// Turns seconds of play into clock time: at a scale of 0.01, 2 seconds become 20 milliseconds.
DuelClock::duration DuelOpponent::Scaled(double seconds) const {
  return std::chrono::duration_cast<DuelClock::duration>(std::chrono::duration<double>(seconds * scale_));
}

// Messages in a row for one player share an array; one for another player opens a new entry, which
// keeps the overall order. Use the returned reference only while messages go to that same player.
JsonNode& DuelOpponent::Out(int32_t player) {
  if (out_.empty() || out_.back().first != player) out_.emplace_back(player, JsonNode::Array());
  return out_.back().second;
}

std::vector<std::pair<int32_t, JsonNode>> DuelOpponent::TakeOutgoing() { return std::exchange(out_, {}); }

// The pointer dies when the fight is erased, so look it up again after a Run that may have ended
// it.
DuelOpponent::Fight* DuelOpponent::FightOf(int32_t player) {
  auto it = fights_.find(player);
  return it == fights_.end() ? nullptr : &it->second;
}

DuelOpponent::Fighter* DuelOpponent::FindFighter(Fight& fight, int side, int64_t id) {
  for (Fighter& f : fight.sides[side])
    if (f.id == id && id != 0) return &f;
  return nullptr;
}

// The three heroes of a search, each the player's own, alive, of a class the world knows and
// named once; the reason when the search cannot be taken.
std::optional<std::string> DuelOpponent::TakeHeroes(const DuelEntrant& player, const JsonValue& message,
                                                    Waiting& waiting) const {
  // On a refusal the waiting record may be half filled, so Search stores it only when no reason
  // comes back.
  if (MessageNumber(message["id"]) != player.id) return "it names another player";
  platform::JsonDocument records;
  if (!records.Parse(player.heroes)) return "the player's heroes cannot be read";
  Fighter* heroes = waiting.heroes;
  // The highest id among all the player's heroes, not just the chosen three. Start numbers the
  // opponent's heroes above it, because messages name a hero by id alone: with 12 as the highest,
  // they become 13, 14 and 15.
  for (const JsonValue& row : records.Root().Items()) waiting.lastHeroId = std::max(waiting.lastHeroId, MessageNumber(row["id"]));
  const char* keys[] = {"h1", "h2", "h3"};
  for (int i = 0; i < 3; ++i) {
    const int64_t id = MessageNumber(message[keys[i]]);
    for (int j = 0; j < i; ++j)
      if (heroes[j].id == id) return "it names hero " + std::to_string(id) + " twice";
    // A missing or unreadable choice reads as id 0, matches no record and is refused below.
    std::optional<JsonValue> record;
    for (const JsonValue& row : records.Root().Items())
      if (id != 0 && MessageNumber(row["id"]) == id) record = row;
    if (!record) return "hero " + std::to_string(id) + " is not the player's";
    Fighter& f = heroes[i];
    f.id = id;
    f.name = std::string((*record)["name"].GetString().value_or(""));
    f.baseId = static_cast<int32_t>(MessageNumber((*record)["base_id"]));
    const DuelRules::Class* c = rules_.FindClass(f.baseId);
    if (!c) return "hero " + std::to_string(id) + " is of no known class";
    f.level = std::max<int32_t>(1, static_cast<int32_t>(MessageNumber((*record)["level"])));
    // The record's own value wins when it is positive; otherwise the class's value at the hero's
    // level stands in.
    const auto stat = [&](const char* key, int32_t fallback) {
      const int64_t v = MessageNumber((*record)[key]);
      return v > 0 ? static_cast<int32_t>(v) : fallback;
    };
    f.lifeMax = stat("life_max", c->LifeAt(f.level));
    // Life is capped at the maximum, and a record without life reads as 0 and is refused.
    f.life = std::min(f.lifeMax, static_cast<int32_t>(MessageNumber((*record)["life"])));
    if (f.life <= 0) return "hero " + std::to_string(id) + " has no life left";
    f.damage = stat("damage", c->DamageAt(f.level));
    f.armor = stat("armor", c->ArmorAt(f.level));
    const char* skillKeys[][2] = {{"skill_id1", "skill_level1"}, {"skill_id2", "skill_level2"}, {"skill_id3", "skill_level3"}};
    for (int s = 0; s < 3; ++s) {
      const int32_t skill = static_cast<int32_t>(MessageNumber((*record)[skillKeys[s][0]]));
      if (!rules_.FindSkill(skill)) continue;  // an empty slot, or a skill the world does not define
      f.skills[s] = skill;
      f.skillLevels[s] = static_cast<int32_t>(MessageNumber((*record)[skillKeys[s][1]]));
    }
  }
  return std::nullopt;
}

void DuelOpponent::Search(const DuelEntrant& player, const JsonValue& message, Time now) {
  // A player already fighting gets the state of his fight again instead of a second one.
  if (fights_.count(player.id)) return LoggedIn(player.id, now);
  Waiting waiting{player, {}, 0, now + Scaled(kSearchWait)};
  // This also protects Start, which takes a remainder by the number of classes and would divide by
  // zero on an empty list.
  if (rules_.classes.empty()) {
    Log("search of " + player.name + " refused: the world has no hero classes");
    Out(player.id).Add(JsonNode::Object().Set("msg", 43));
    return;
  }
  if (auto refused = TakeHeroes(player, message, waiting)) {
    Log("search of " + player.name + " refused: " + *refused);
    Out(player.id).Add(JsonNode::Object().Set("msg", 43));
    return;
  }
  Log("search of " + player.name);
  // A repeated search replaces the waiting one, so its wait begins anew.
  waiting_[player.id] = std::move(waiting);
  Out(player.id).Add(JsonNode::Object().Set("msg", 41));
}

// The answer is 43 even when no search was waiting.
void DuelOpponent::Cancel(int32_t player) {
  if (fights_.count(player)) return;  // too late: the opponent has been found
  waiting_.erase(player);
  Out(player).Add(JsonNode::Object().Set("msg", 43));
}

void DuelOpponent::Start(Waiting& waiting, Time now) {
  const int64_t duelId = nextDuel_++;
  Fight& fight = fights_[waiting.player.id];
  fight = Fight{};
  fight.id = duelId;
  fight.player = waiting.player.id;
  fight.playerName = waiting.player.name;
  const Rival& rival = kRivals[static_cast<size_t>(duelId) % std::size(kRivals)];
  fight.rival = rival.id;
  fight.rivalName = rival.name;
  // Seeding with the duel's id makes its dice repeatable for the same course of events.
  fight.random.seed(static_cast<uint32_t>(duelId));
  // The client is told the countdown in whole seconds, so it is rounded up and the fight starts by
  // the rounded value. A scaled countdown of 0.05 seconds still lasts 1 second.
  const int64_t wait = static_cast<int64_t>(std::ceil(kCountdown * scale_));
  fight.start = now + std::chrono::seconds(wait);
  fight.end = fight.start + Scaled(kLongest);
  fight.rivalThinks = fight.start + Scaled(1);

  for (int i = 0; i < 3; ++i) {
    fight.sides[0][i] = waiting.heroes[i];
    // The fight's level is the highest among the player's three heroes, and both users are shown
    // with it.
    fight.level = std::max(fight.level, waiting.heroes[i].level);
  }
  // The opponent's heroes: the world's classes in turn, each at the level of the player's hero
  // it faces, with the first duel skills its class may learn.
  for (int i = 0; i < 3; ++i) {
    // With four classes, duel 5 takes the classes at 1, 2 and 3; with fewer than three classes
    // some repeat.
    const DuelRules::Class& c = rules_.classes[static_cast<size_t>(duelId + i) % rules_.classes.size()];
    Fighter& f = fight.sides[1][i];
    f.id = waiting.lastHeroId + 1 + i;
    f.name = kRivalHeroes[static_cast<size_t>(duelId * 3 + i) % std::size(kRivalHeroes)];
    f.baseId = c.id;
    f.level = fight.sides[0][i].level;
    f.lifeMax = f.life = c.LifeAt(f.level);
    // Two thirds of the class's damage: a fight of some rounds, in which the player's choices of
    // targets and skills decide, not the first blows.
    f.damage = std::max(1, c.DamageAt(f.level) * 2 / 3);
    f.armor = c.ArmorAt(f.level);
    // For slots 1 and 2 the first fitting skill in definition order is taken, and the third stays
    // empty. Three zero hero ids mean any class may learn the skill.
    for (int slot = 1; slot <= 2; ++slot) {
      for (const DuelRules::Skill& s : rules_.skills) {
        const bool every = s.heroes[0] == 0 && s.heroes[1] == 0 && s.heroes[2] == 0;
        if (s.slot != slot || !(every || std::find(std::begin(s.heroes), std::end(s.heroes), c.id) != std::end(s.heroes)))
          continue;
        f.skills[slot - 1] = s.id;
        // One skill level for five hero levels, at least 1: level 4 gives 1, level 12 gives 2. The
        // first use comes after half a cooldown.
        f.skillLevels[slot - 1] = std::max(1, f.level / 5);
        f.skillReady[slot - 1] = fight.start + Scaled(s.cooldown / 2);
        break;
      }
    }
  }
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 3; ++i) {
      // The blows are staggered: the player's heroes begin at 0.4, 0.5 and 0.6 of a cycle, the
      // opponent's at 1.0, 1.1 and 1.2.
      Fighter& f = fight.sides[side][i];
      // The player's heroes strike first; the opponent's first blows come a cycle later.
      f.nextAttack = fight.start + Scaled(kAttackCycle * (0.4 + 0.1 * i + 0.6 * side));
      if (side == 0) std::fill(std::begin(f.skillReady), std::end(f.skillReady), fight.start);
    }
  }
  Log(fight.playerName + " meets " + fight.rivalName + " in duel " + std::to_string(duelId));
  JsonNode start = JsonNode::Object();
  start.Set("msg", 42).Set("id", duelId).Set("wait", wait);
  start.Set("user1", UserJson(fight, 0, now)).Set("user2", UserJson(fight, 1, now));
  Out(fight.player).Add(std::move(start));
}

// Timers are sent as the time left from now, not as moments, so the same record serves both the
// start and a return in mid-fight.
JsonNode DuelOpponent::UserJson(const Fight& fight, int side, Time now) const {
  JsonNode user = JsonNode::Object();
  user.Set("id", side == 0 ? fight.player : fight.rival).Set("name", side == 0 ? fight.playerName : fight.rivalName);
  user.Set("level", fight.level).Set("rank", side == 0 ? 0 : 3).Set("points", side == 0 ? 0 : 120);
  const char* keys[] = {"hero1", "hero2", "hero3"};
  for (int i = 0; i < 3; ++i) {
    const Fighter& f = fight.sides[side][i];
    JsonNode hero = JsonNode::Object();
    hero.Set("id", f.id).Set("name", f.name).Set("level", f.level).Set("base_id", f.baseId).Set("icon_id", f.baseId);
    hero.Set("life", f.life).Set("life_max", f.lifeMax).Set("weapon", 0);
    hero.Set("timer0", Milliseconds(f.nextAttack - now));
    hero.Set("timer1", Milliseconds(f.skillReady[0] - now)).Set("timer2", Milliseconds(f.skillReady[1] - now));
    hero.Set("timer3", Milliseconds(f.skillReady[2] - now));
    user.Set(keys[i], std::move(hero));
  }
  return user;
}

void DuelOpponent::LoggedIn(int32_t player, Time now) {
  Fight* fight = FightOf(player);
  if (!fight) return;
  // Run may end and erase the fight, which leaves the pointer dangling, hence the second lookup.
  // In that case the end message is already queued and nothing more is sent.
  Run(*fight, now);
  if (!FightOf(player)) return;
  JsonNode back = JsonNode::Object();
  back.Set("msg", 52).Set("id", fight->id).Set("user1", UserJson(*fight, 0, now)).Set("user2", UserJson(*fight, 1, now));
  Out(player).Add(std::move(back));
}

// While the other side has a living melee hero, melee and magic heroes may only attack melee heroes.
bool DuelOpponent::MayAttack(const Fight& fight, int side, const Fighter& attacker, const Fighter& enemy) const {
  // Attack() 1 marks melee, and an attacker with 2 is exempt from the rule. The attacker's own
  // life is not tested here, so callers must see to it.
  const Fighter* enemies = fight.sides[1 - side];
  const bool melee = std::any_of(enemies, enemies + 3, [](const Fighter& e) { return e.life > 0 && e.Attack() == 1; });
  return enemy.life > 0 && (!melee || attacker.Attack() == 2 || enemy.Attack() == 1);
}

// A hero keeps his target while he may attack it; then the player's heroes take the first in
// line and the opponent's go for the weakest.
void DuelOpponent::Aim(Fight& fight, int side, Fighter& attacker) {
  // A target of 0 finds no fighter, and a fallen one fails MayAttack; both lead to a new pick.
  if (Fighter* kept = FindFighter(fight, 1 - side, attacker.target); kept && MayAttack(fight, side, attacker, *kept)) return;
  Fighter* pick = nullptr;
  for (Fighter& enemy : fight.sides[1 - side]) {
    if (!MayAttack(fight, side, attacker, enemy)) continue;
    // The opponent compares plain life, not the share of the maximum, and on a tie keeps the hero
    // earlier in line.
    if (!pick || (side == 1 && enemy.life < pick->life)) pick = &enemy;
    if (side == 0) break;
  }
  attacker.target = pick ? pick->id : 0;
  if (side == 0 && pick)
    Out(fight.player).Add(JsonNode::Object().Set("msg", 46).Set("source_id", attacker.id).Set("target_id", pick->id));
}

void DuelOpponent::Target(int32_t player, const JsonValue& message, Time now) {
  Fight* fight = FightOf(player);
  // When Run returns true the fight has been erased, so the pointer must not be touched again.
  if (!fight || Run(*fight, now)) return;
  Fighter* source = FindFighter(*fight, 0, MessageNumber(message["source_id"]));
  Fighter* target = FindFighter(*fight, 1, MessageNumber(message["target_id"]));
  if (!source || !target || source->life <= 0 || !MayAttack(*fight, 0, *source, *target)) {
    Log("a target of " + fight->playerName + " is no hero it may attack, ignored");
    return;
  }
  // A choice made during the countdown holds, because the Aim at the fight's beginning keeps a
  // permitted target.
  source->target = target->id;
  Out(player).Add(JsonNode::Object().Set("msg", 46).Set("source_id", source->id).Set("target_id", target->id));
}

void DuelOpponent::Skill(int32_t player, const JsonValue& message, Time now) {
  Fight* fight = FightOf(player);
  if (!fight || Run(*fight, now)) return;
  Fighter* caster = FindFighter(*fight, 0, MessageNumber(message["source_id"]));
  const int64_t number = MessageNumber(message["skill"]);
  const auto refuse = [&](const char* why) { Log("a skill of " + fight->playerName + " " + why + ", ignored"); };
  if (!fight->begun) return refuse("comes before the fight");
  if (!caster || caster->life <= 0) return refuse("names no living hero of the player");
  // The range check must come before the slot is used as an index. The skill lookup below relies
  // on TakeHeroes having filled slots only with skills the rules know.
  if (number < 1 || number > 3 || caster->skills[number - 1] == 0) return refuse("names an empty slot");
  const int32_t slot = static_cast<int32_t>(number - 1);
  if (now < caster->skillReady[slot]) return refuse("is not ready");
  if (now < caster->preventedUntil) return refuse("is prevented");
  const DuelRules::Skill* skill = rules_.FindSkill(caster->skills[slot]);
  Fighter* chosen = nullptr;
  if (skill->targetType == 5 || skill->targetType == 6) {
    chosen = FindFighter(*fight, skill->targetType == 5 ? 0 : 1, MessageNumber(message["target_id"]));
    if (!chosen || chosen->life <= 0) return refuse("names no living hero it may reach");
  }
  Fire(*fight, 0, *caster, slot, chosen, now);
  // The skill may have felled the last enemy. Finish only reports the end, so the fight is erased
  // here, and its pointer is dead afterwards.
  if (Finish(*fight, false)) fights_.erase(player);
}

void DuelOpponent::Hit(Fight& fight, int side, Fighter& attacker, Time at) {
  // Aiming anew before the blow replaces a target that has fallen since the last one.
  Aim(fight, side, attacker);
  Fighter* defender = FindFighter(fight, 1 - side, attacker.target);
  if (!defender) return;
  JsonNode& out = Out(fight.player);
  out.Add(JsonNode::Object().Set("msg", 44).Set("att_id", attacker.id).Set("def_id", defender->id));
  std::uniform_int_distribution<int> percent(1, 100);
  // The roll runs from 1 to 100, so a defender with Attack() 2 evades 12 % of blows and others 5
  // %. An evaded blow ends here without damage.
  if (percent(fight.random) <= (defender->Attack() == 2 ? 12 : 5)) {
    out.Add(JsonNode::Object().Set("msg", 62).Set("def_id", defender->id));
    return;
  }
  const double spread = std::uniform_real_distribution<double>(0.85, 1.15)(fight.random);
  // Three times the damage less the armor, spread by 15 % either way: damage 20 against armor 20
  // gives 40, so 34 to 46. Heavy armor can push this below zero, so at least 1 is dealt.
  int32_t damage = std::max(1, static_cast<int32_t>(std::lround((3 * attacker.damage - defender->armor) * spread)));
  if (at < defender->reducedUntil) damage = std::max(1, damage / 2);
  defender->life = std::max(0, defender->life - damage);
  out.Add(JsonNode::Object().Set("msg", 45).Set("def_id", defender->id).Set("dmg", damage).Set("life", defender->life));
}

// Friendly skills heal and, while they last, halve the damage taken; hostile skills strike and,
// while they last, keep the struck from using skills.
void DuelOpponent::Fire(Fight& fight, int side, Fighter& caster, int32_t slot, Fighter* chosen, Time at) {
  const DuelRules::Skill* skill = rules_.FindSkill(caster.skills[slot]);
  if (!skill) return;
  // The cooldown counts from the moment of the event and runs even if no target is affected.
  caster.skillReady[slot] = at + Scaled(skill->cooldown);
  JsonNode& out = Out(fight.player);
  // Only the player's own cooldowns are reported. Messages number the slots from 1, the arrays
  // from 0.
  if (side == 0)
    out.Add(JsonNode::Object().Set("msg", 47).Set("hero_id", caster.id).Set("skill", slot + 1).Set(
        "timer", Milliseconds(Scaled(skill->cooldown))));
  std::vector<Fighter*> targets;
  Fighter* own = fight.sides[side];
  Fighter* other = fight.sides[1 - side];
  // Types 2 and 4 both strike the whole other side; only 5 and 6 use the chosen hero.
  switch (skill->targetType) {
    case 1: targets = {&caster}; break;
    case 3: for (int i = 0; i < 3; ++i) targets.push_back(&own[i]); break;
    case 2:
    case 4: for (int i = 0; i < 3; ++i) targets.push_back(&other[i]); break;
    case 5:
    case 6: if (chosen) targets = {chosen}; break;
    default: break;
  }
  // The gain counts once for each skill level: 10 with a gain of 2.5 at level 3 is 17.5, rounded
  // to 18.
  const int32_t value = std::max(1, static_cast<int32_t>(std::lround(skill->value + skill->valueGain * caster.skillLevels[slot])));
  const auto duration = Scaled(skill->duration);
  for (Fighter* t : targets) {
    // The fallen are passed over, so a heal cannot bring a hero back.
    if (t->life <= 0) continue;
    out.Add(JsonNode::Object().Set("msg", 48).Set("hero_id", t->id).Set("skill_id", skill->id));
    if (Friendly(skill->targetType)) {
      // Healing stops at the maximum, so the reported heal may be 0.
      const int32_t heal = std::min(value, t->lifeMax - t->life);
      t->life += heal;
      out.Add(JsonNode::Object().Set("msg", 61).Set("def_id", t->id).Set("heal", heal).Set("life", t->life));
    } else if (Hostile(skill->targetType)) {
      const int32_t damage = at < t->reducedUntil ? std::max(1, value / 2) : value;
      t->life = std::max(0, t->life - damage);
      out.Add(JsonNode::Object().Set("msg", 45).Set("def_id", t->id).Set("dmg", damage).Set("life", t->life));
    }
    if (skill->duration <= 0 || t->life <= 0) continue;
    const bool friendly = Friendly(skill->targetType);
    (friendly ? t->reducedUntil : t->preventedUntil) = at + duration;
    // The effect entry only serves to tell the client when it ends; halved damage and prevented
    // skills are judged by the two times stored in the fighter.
    const int32_t id = fight.nextEffect++;
    fight.effects.push_back({id, at + duration});
    out.Add(JsonNode::Object().Set("msg", 49).Set("hero_id", t->id).Set("type", friendly ? kReduceDamage : kPreventSkills).Set(
        "id", id).Set("duration", Milliseconds(duration)));
  }
}

// The opponent's rule: a hostile skill goes at the player's weakest hero as soon as it is ready;
// a friendly one waits until one of its own heroes is below 70 % of his life.
void DuelOpponent::RivalSkills(Fight& fight, Time at) {
  for (Fighter& caster : fight.sides[1]) {
    if (caster.life <= 0 || at < caster.preventedUntil) continue;
    for (int32_t slot = 0; slot < 3; ++slot) {
      const DuelRules::Skill* skill = rules_.FindSkill(caster.skills[slot]);
      if (!skill || at < caster.skillReady[slot]) continue;
      const int side = Hostile(skill->targetType) ? 0 : 1;
      Fighter* weakest = nullptr;
      for (Fighter& f : fight.sides[side]) {
        if (f.life <= 0 || (skill->targetType == 1 && &f != &caster)) continue;
        // Compares shares of life without dividing: 30 of 100 against 20 of 40 is 1200 < 2000, so
        // the first is weaker although it has more life.
        if (!weakest || f.life * weakest->lifeMax < weakest->life * f.lifeMax) weakest = &f;
      }
      // A friendly skill is used at 69 of 100, since 690 < 700, but not at 70. A skill neither
      // friendly nor hostile is passed over.
      if (!weakest || !(Hostile(skill->targetType) || (Friendly(skill->targetType) && weakest->life * 10 < weakest->lifeMax * 7)))
        continue;
      // The weakest hero is handed over as the choice, but Fire heeds it only for single targets;
      // other types reach their whole group or the caster.
      Fire(fight, 1, caster, slot, weakest, at);
      break;  // one skill a hero at a time
    }
  }
}

// Reports the end and returns true once a side has fallen or time is up. It does not erase the
// fight: the caller must, or the same duel would be reported again.
bool DuelOpponent::Finish(Fight& fight, bool timeUp) {
  double share[2] = {0, 0};
  bool alive[2] = {false, false};
  for (int side = 0; side < 2; ++side)
    for (const Fighter& f : fight.sides[side]) {
      alive[side] = alive[side] || f.life > 0;
      share[side] += static_cast<double>(f.life) / f.lifeMax;
    }
  if (alive[0] && alive[1] && !timeUp) return false;
  // At the time limit the larger sum of life shares wins, each side having at most 3. Equal sums
  // count as a loss for the player.
  const bool won = !alive[1] || (alive[0] && share[0] > share[1]);
  JsonNode end = JsonNode::Object();
  end.Set("msg", 51).Set("result", won ? 1 : 0).Set("id", fight.id);
  const char* keys[] = {"hero1", "hero2", "hero3"};
  for (int i = 0; i < 3; ++i)
    end.Set(keys[i], JsonNode::Object().Set("id", fight.sides[0][i].id).Set("life", fight.sides[0][i].life));
  Out(fight.player).Add(std::move(end));
  DuelOutcome outcome{fight.player, fight.id, won, {}};
  for (int i = 0; i < 3; ++i) outcome.heroes[i] = {fight.sides[0][i].id, fight.sides[0][i].life};
  finished_.push_back(outcome);
  Log(fight.playerName + (won ? " won" : " lost") + " duel " + std::to_string(fight.id));
  return true;
}

std::vector<DuelOutcome> DuelOpponent::TakeFinished() { return std::exchange(finished_, {}); }

// Run compares event times with ==, which works because this returns one of the stored times
// unchanged. Fallen heroes are left out, since their next attack would stay due forever.
Time DuelOpponent::NextEvent(const Fight& fight) const {
  if (!fight.begun) return fight.start;
  Time next = std::min(fight.end, fight.rivalThinks);
  for (const auto& side : fight.sides)
    for (const Fighter& f : side)
      if (f.life > 0) next = std::min(next, f.nextAttack);
  for (const Effect& e : fight.effects) next = std::min(next, e.until);
  return next;
}

// Plays one event a pass, at its own time rather than now, so a late call still yields the blows
// and endings in order. Returns true when the fight has ended and been erased; the reference is
// then dead.
bool DuelOpponent::Run(Fight& fight, Time now) {
  for (Time at = NextEvent(fight); at <= now; at = NextEvent(fight)) {
    if (!fight.begun) {
      fight.begun = true;
      // The player's heroes aim at once, so the client learns their targets before the first blow;
      // the opponent's aim when they strike.
      for (Fighter& f : fight.sides[0]) Aim(fight, 0, f);
      continue;
    }
    // At equal times effects end first, then comes the time limit, then the opponent's skills,
    // then blows. Each pass handles one of them, and the loop returns to the same moment for the
    // rest.
    if (auto e = std::find_if(fight.effects.begin(), fight.effects.end(), [at](const Effect& e) { return e.until == at; });
        e != fight.effects.end()) {
      Out(fight.player).Add(JsonNode::Object().Set("msg", 50).Set("id", e->id));
      fight.effects.erase(e);
      continue;
    }
    if (at == fight.end) {
      Finish(fight, true);
      fights_.erase(fight.player);
      return true;
    }
    if (at == fight.rivalThinks) {
      RivalSkills(fight, at);
      // Counted from the planned time, not from now, so late calls do not shift the rhythm; the
      // attack cycle below does the same.
      fight.rivalThinks += Scaled(1);
    } else {
      int side = 0;
      Fighter* due = nullptr;
      // When two blows fall due together the player's side goes first, and a hero felled by it no
      // longer strikes.
      for (int s = 0; s < 2 && !due; ++s)
        for (Fighter& f : fight.sides[s])
          if (f.life > 0 && f.nextAttack == at) {
            due = &f;
            side = s;
            break;
          }
      if (due) {
        due->nextAttack += Scaled(kAttackCycle);
        Hit(fight, side, *due, at);
      }
    }
    // Checked after each skill round or blow, so nothing more is played once a side has fallen.
    if (Finish(fight, false)) {
      fights_.erase(fight.player);
      return true;
    }
  }
  return false;
}

void DuelOpponent::Advance(Time now) {
  for (auto it = waiting_.begin(); it != waiting_.end();) {
    if (it->second.match > now) {
      ++it;
      continue;
    }
    Start(it->second, now);
    it = waiting_.erase(it);
  }
  // The ids are copied first because Run may erase a fight, which would break a loop over the map
  // itself.
  std::vector<int32_t> players;
  for (const auto& [player, fight] : fights_) players.push_back(player);
  for (int32_t player : players)
    if (Fight* fight = FightOf(player)) Run(*fight, now);
}

// The earliest moment at which a search or fight needs Advance; none when nothing is under way.
// Ask again after a call that changes a search or fight, as the moment may have moved.
std::optional<Time> DuelOpponent::NextDue() const {
  std::optional<Time> next;
  const auto take = [&next](Time t) { next = next ? std::min(*next, t) : t; };
  for (const auto& [player, waiting] : waiting_) take(waiting.match);
  for (const auto& [player, fight] : fights_) take(NextEvent(fight));
  return next;
}

}  // namespace sandbox
