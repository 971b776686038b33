#pragma once
#include <string>

#include "dungeon/enemy_controller.h"

// The six kinds of monster: how their moves, hits, attacks and deaths look, and the specials of
// three of them. The base decides when each happens and deals the damage.

class EnemyBatController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0;
  std::string m_TemplateAttack;

 protected:
  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
};

// Every attack also poisons the hero.
class EnemyCentaurController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0, m_AnimatorHashMove = 0;
  std::string m_TemplateAttack;

 protected:
  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
};

class EnemyCreatureController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0, m_AnimatorHashMove = 0;

 protected:
  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
};

// Now and then (at most every 20 s) an attack dispels the hero's buffs and debuffs.
class EnemyDemonController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0, m_AnimatorHashMove = 0;
  double m_TimeAttackSpecial = 0;  // no special attack up to this time
  std::string m_TemplateAttackDispel;

 protected:
  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
};

// Now and then (at most every 20 s) an attack slows the hero.
class EnemySkeletonController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0, m_AnimatorHashMove = 0;
  std::string m_TemplateAttack;
  std::string m_TemplateAttack2;
  double m_TimeAttackSpecial = 0;  // no special attack up to this time

 protected:
  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
};

class EnemySpiderController : public EnemyController {
 public:
  int m_AnimatorHashAttack = 0, m_AnimatorHashHit = 0, m_AnimatorHashDie = 0, m_AnimatorHashMove = 0;
  std::string m_TemplateAttack;

 protected:
  void Prepare() override;
  void SetMoving(bool isMoving) override;
  platform::Task ExecuteHit() override;
  platform::Task ExecuteDie() override;
  platform::Task ExecuteAttack() override;
};
