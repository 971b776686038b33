#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/json.h"

// The sandbox's duels: a search finds a sample opponent after a short wait, and the fight is run
// here by the duel messages the client speaks. Pure logic on a clock its caller advances; the
// chat socket feeds it the players' messages and sends out what it answers.
namespace sandbox {

// A message's number, sent as a JSON number or as a text of digits; 0 for anything else.
int64_t MessageNumber(const platform::JsonValue& value);

using DuelClock = std::chrono::steady_clock;

// What a duel needs of the world's definitions: the hero classes and the skills.
struct DuelRules {
  struct Class {
    int32_t id = 0, life = 0, damage = 0, armor = 0, lifeLevel = 0, damageLevel = 0, armorLevel = 0;
    int32_t LifeAt(int32_t level) const { return life + lifeLevel * (level - 1); }
    int32_t DamageAt(int32_t level) const { return damage + damageLevel * (level - 1); }
    int32_t ArmorAt(int32_t level) const { return armor + armorLevel * (level - 1); }
  };
  struct Skill {
    int32_t id = 0, slot = 0, targetType = 0;
    int32_t heroes[3] = {0, 0, 0};  // the classes that may learn it; all zero for every class
    double cooldown = 0, duration = 0, value = 0, valueGain = 0;
  };
  std::vector<Class> classes;  // in the definitions' order
  std::vector<Skill> skills;

  // From the "base" definitions text ("aBaseHero", "aBaseSkill"); empty lists when it holds none.
  static DuelRules FromDefinitions(std::string_view json);
  const Class* FindClass(int32_t id) const;
  const Skill* FindSkill(int32_t id) const;
};

// A player who searches: his id, name and his hero records as the hero pages answer them.
struct DuelEntrant {
  int32_t id = 0;
  std::string name;
  std::string heroes;  // JSON list of hero records ("id", "base_id", "level", "life", ...)
};

// How a duel ended for the player: won or lost, and the life his three heroes have left.
struct DuelOutcome {
  int32_t player = 0;
  int64_t duel = 0;
  bool won = false;
  std::pair<int64_t, int32_t> heroes[3];  // hero id, life
};

class DuelOpponent {
 public:
  // `timeScale` shrinks every wait of a duel (tests run a whole fight in a moment).
  explicit DuelOpponent(DuelRules rules, double timeScale = 1);

  // 31: answered at once with 41 (or 43 when refused); the opponent comes after a short wait.
  // A search while the player's duel runs brings him back into it (52).
  void Search(const DuelEntrant& player, const platform::JsonValue& message, DuelClock::time_point now);
  void Cancel(int32_t player);                                                                 // 32
  void Target(int32_t player, const platform::JsonValue& message, DuelClock::time_point now);  // 33
  void Skill(int32_t player, const platform::JsonValue& message, DuelClock::time_point now);   // 34
  // A login of the player: his running duel is restored (52). A search or a duel goes on while
  // he has no client, so that a player whose socket dropped comes back into his fight.
  void LoggedIn(int32_t player, DuelClock::time_point now);

  // Runs the searches and fights up to `now`.
  void Advance(DuelClock::time_point now);
  // When Advance next has work; none while nothing waits.
  std::optional<DuelClock::time_point> NextDue() const;
  // The entries ("r" lists) each player's clients are to get, oldest first, since the last call.
  std::vector<std::pair<int32_t, platform::JsonNode>> TakeOutgoing();
  // The duels that ended since the last call, oldest first.
  std::vector<DuelOutcome> TakeFinished();

  // The rhythm of a fight before scaling, in seconds.
  static constexpr double kSearchWait = 3;
  static constexpr double kCountdown = 5;
  static constexpr double kAttackCycle = 6;  // the client draws the same cycle
  static constexpr double kLongest = 180;    // then the side with more life left wins

 private:
  struct Fighter {
    int64_t id = 0;
    std::string name;
    int32_t baseId = 0, level = 1, life = 0, lifeMax = 1, damage = 0, armor = 0;
    int32_t skills[3] = {0, 0, 0}, skillLevels[3] = {0, 0, 0};
    DuelClock::time_point skillReady[3];
    DuelClock::time_point nextAttack;
    int64_t target = 0;
    DuelClock::time_point reducedUntil, preventedUntil;  // effects 1 and 7
    int32_t Attack() const { return baseId % 10; }
  };
  struct Effect {
    int32_t id;
    DuelClock::time_point until;
  };
  struct Fight {
    int64_t id = 0;
    int32_t player = 0;
    std::string playerName;
    int32_t rival = 0;
    std::string rivalName;
    int32_t level = 1;
    Fighter sides[2][3];  // 0 the player's, 1 the opponent's
    DuelClock::time_point start, end, rivalThinks;
    bool begun = false;  // the countdown has run out and the targets are confirmed
    std::vector<Effect> effects;
    int32_t nextEffect = 1;
    std::mt19937 random;
  };
  struct Waiting {
    DuelEntrant player;
    Fighter heroes[3];
    int64_t lastHeroId = 0;  // the opponent's heroes are numbered after all of the player's
    DuelClock::time_point match;
  };

  DuelClock::duration Scaled(double seconds) const;
  platform::JsonNode& Out(int32_t player);
  std::optional<std::string> TakeHeroes(const DuelEntrant& player, const platform::JsonValue& message,
                                        Waiting& waiting) const;
  void Start(Waiting& waiting, DuelClock::time_point now);
  platform::JsonNode UserJson(const Fight& fight, int side, DuelClock::time_point now) const;
  DuelClock::time_point NextEvent(const Fight& fight) const;
  // Plays the fight up to `now`; true once it has ended.
  bool Run(Fight& fight, DuelClock::time_point now);
  bool MayAttack(const Fight& fight, int side, const Fighter& attacker, const Fighter& enemy) const;
  void Aim(Fight& fight, int side, Fighter& attacker);
  void Hit(Fight& fight, int side, Fighter& attacker, DuelClock::time_point at);
  void Fire(Fight& fight, int side, Fighter& caster, int32_t slot, Fighter* chosen, DuelClock::time_point at);
  void RivalSkills(Fight& fight, DuelClock::time_point at);
  bool Finish(Fight& fight, bool timeUp);
  Fighter* FindFighter(Fight& fight, int side, int64_t id);
  Fight* FightOf(int32_t player);

  DuelRules rules_;
  double scale_;
  std::map<int32_t, Waiting> waiting_;  // by player id
  std::map<int32_t, Fight> fights_;     // by player id
  std::vector<std::pair<int32_t, platform::JsonNode>> out_;
  std::vector<DuelOutcome> finished_;
  int64_t nextDuel_ = 5001;
};

}  // namespace sandbox
