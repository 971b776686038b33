#pragma once
#include <string>

#include "dungeon/enemy_controller.h"

// The six kinds of monster: how their moves, hits, attacks and deaths look, and the specials of
// three of them. The base decides when each happens and deals the damage.

// What the kinds share: the keys of their animation flags, the look of a hit and of a death, and
// a plain attack (its effect, if the kind has one, and its sound), as each kind's `Look` sets them.
class EnemyKindController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0, m_AnimatorHashMove = 0;
  std::string m_TemplateAttack;

 protected:
  struct Look {
    bool moves = true;                // false: the kind has no "Move" flag
    const char* attack = nullptr;     // the plain attack's effect; none: sound only
    platform::Vec3 turn{0, 90, 270};  // the effect's rotation
    double hitDelay = 0.15;           // before "Hit"
    double dieLead = 0.15;            // before the death's flags
    bool dieHit = true;               // "Hit" comes with "Die"
    double dieHold = 0.5;             // from the flags to the end of the object
  };

  explicit EnemyKindController(const Look& look) : m_Look(look) {}

  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
  // What an attack does before its "Attack" flag: the plain attack unless a kind adds to it.
  virtual void Strike();
  // A special attack is due: later than `nextTime` and a draw from 1 to 99 of `lowestDraw` or
  // more (drawn only when the time has come). Then the next one waits 20 s.
  bool SpecialDue(double& nextTime, int lowestDraw);

 private:
  Look m_Look;
};

class EnemyBatController : public EnemyKindController {
 public:
  EnemyBatController();
};

// Every attack also poisons the hero.
class EnemyCentaurController : public EnemyKindController {
 public:
  EnemyCentaurController();

 protected:
  void Strike() override;
};

class EnemyCreatureController : public EnemyKindController {
 public:
  EnemyCreatureController();
};

// Now and then (at most every 20 s) an attack dispels the hero's buffs and debuffs.
class EnemyDemonController : public EnemyKindController {
 public:
  double m_TimeAttackSpecial = 0;  // no special attack up to this time
  std::string m_TemplateAttackDispel;

  EnemyDemonController();

 protected:
  void Prepare() override;
  void Strike() override;
};

// Now and then (at most every 20 s) an attack slows the hero.
class EnemySkeletonController : public EnemyKindController {
 public:
  std::string m_TemplateAttack2;
  double m_TimeAttackSpecial = 0;  // no special attack up to this time

  EnemySkeletonController();

 protected:
  void Prepare() override;
  void Strike() override;
};

class EnemySpiderController : public EnemyKindController {
 public:
  EnemySpiderController();
};
