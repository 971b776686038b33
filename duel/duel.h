#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/clock.h"
#include "platform/json/json.h"

// One hero of a duel side. The fight scene's tiles hold the record and read it every frame, so
// later user objects of the same duel update it in place.
class DuelHero {
 public:
  int64_t m_Id = 0;
  std::string m_Name;
  int32_t m_BaseId = 0;
  int32_t m_IconId = 0;
  int32_t m_Attack = 0;  // m_BaseId modulo 10: 1 melee, 2 ranged, 3 magic
  int32_t m_Level = 1;
  int32_t m_Life = 1;  // 0: out of the fight
  int32_t m_LifeMax = 1;
  int32_t m_WeaponBaseId = 0;
  // Filled for the player's own heroes only.
  int32_t m_SkillId1 = 0, m_SkillLevel1 = 0;
  int32_t m_SkillId2 = 0, m_SkillLevel2 = 0;
  int32_t m_SkillId3 = 0, m_SkillLevel3 = 0;
  platform::WallTime m_Timer0 = platform::clock::Now();  // next attack
  platform::WallTime m_Timer1 = platform::clock::Now();  // skills ready again
  platform::WallTime m_Timer2 = platform::clock::Now();
  platform::WallTime m_Timer3 = platform::clock::Now();
  float m_SkillCooldown1 = 0, m_SkillCooldown2 = 0, m_SkillCooldown3 = 0;  // seconds

  // Every key is read, present or not: absent numbers give 0, an absent timer now.
  void Set(const platform::JsonValue& node);
  // The player's own hero from its record, when the player has it.
  void Enrich();
  // The first weapon (types 111 to 114) that the hero holds; 0 for none.
  static int32_t GetWeaponBaseId(int64_t heroId);
};

// One side of a duel.
class DuelUser {
 public:
  int64_t m_Id = 0;
  std::string m_Name;
  int32_t m_Level = 0;
  int32_t m_Points = 0;
  int32_t m_Rank = 0;
  std::shared_ptr<DuelHero> m_Hero1, m_Hero2, m_Hero3;
};

// The live duel: the client's messages on the socket and one handler per duel message code.
// Each handler takes the whole entry of the socket frame's "r" list. Fight events go to the fight
// scene while it is open and are dropped otherwise.
class Duel {
 public:
  static inline int64_t m_Id = 0;
  static inline platform::WallTime m_SearchTimestamp{};
  static inline bool m_Search = false;
  static inline platform::WallTime m_StartTimestamp = platform::WallTime::min();
  static inline bool m_Start = false;
  static inline std::shared_ptr<DuelUser> m_User1;  // the player
  static inline std::shared_ptr<DuelUser> m_User2;  // the opponent

  static void RequestDuelSearch(int64_t hero1, int64_t hero2, int64_t hero3);  // 31
  static void RequestDuelCancel();                                             // 32
  static void RequestDuelTarget(int64_t sourceId, int64_t targetId);           // 33
  // 34; target 0 for a skill without a chosen target.
  static void RequestDuelSkill(int64_t sourceId, int32_t skill, int64_t targetId);

  static void ResponseDuelSearch(const platform::JsonValue& entry);            // 41
  static void ResponseDuelStart(const platform::JsonValue& entry);             // 42
  static void ResponseDuelCancel(const platform::JsonValue& entry);            // 43
  static void ResponseDuelAttack(const platform::JsonValue& entry);            // 44
  static void ResponseDuelDefend(const platform::JsonValue& entry);            // 45
  static void ResponseDuelTarget(const platform::JsonValue& entry);            // 46
  static void ResponseDuelSkillActivate(const platform::JsonValue& entry);     // 47
  static void ResponseDuelSkillTarget(const platform::JsonValue& entry);       // 48
  static void ResponseDuelSkillEffectInsert(const platform::JsonValue& entry); // 49
  static void ResponseDuelSkillEffectRemove(const platform::JsonValue& entry); // 50
  static void ResponseDuelEnd(const platform::JsonValue& entry);               // 51
  static void ResponseDuelReconnect(const platform::JsonValue& entry);         // 52
  static void ResponseDuelHeal(const platform::JsonValue& entry);              // 61
  static void ResponseDuelEvade(const platform::JsonValue& entry);             // 62

  // Merges a user object into the side whose id it carries (a new side while one is missing).
  static void ParseDuelUser(const platform::JsonValue& node);
  // The own side shows the player's own records rather than what the server sent.
  static void EnrichUser1();

  // Back to the state of a fresh process (the test fixtures call it).
  static void Reset();
};
