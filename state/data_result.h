#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "state/data_player.h"

// One item won by a chest opening or a promotion code.
class DataResultChest {
 public:
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
  int32_t m_Mailbox = 0;  // 1: delivered to the mailbox

  void Reset() { *this = DataResultChest(); }
};

class DataResultTask {
 public:
  int64_t m_Id = 0;  // the craftsman
  int32_t m_GainExp = 0;
  int32_t m_GainLevel = 0;
  int32_t m_Mailbox = 0;
  std::shared_ptr<DataItem> m_Item = std::make_shared<DataItem>();

  // A new item object: a screen that kept the old one keeps showing it.
  void Reset() { *this = DataResultTask(); }
};

class DataResultMissionHero {
 public:
  int64_t m_Id = 0;  // 0 or negative: the mercenary
  int32_t m_GainLevel = 0;
  int32_t m_GainExp = 0;
  int32_t m_LifeDiff = 0;
};

class DataResultMissionReward {
 public:
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
};

class DataResultMission {
 public:
  int32_t m_BaseId = 0;
  bool m_Victory = false;
  std::string m_Log;  // coded battle log
  int32_t m_EnemyId = 0;  // key of Data::m_Enemy, 0 when none
  RecordList<DataResultMissionHero> m_Hero;
  RecordList<DataResultMissionReward> m_Reward;

  // Empties the same two lists rather than making new ones.
  void Reset() { *this = DataResultMission(); }
};

class DataResultPresent {
 public:
  int32_t m_PresentId = 0;
  int32_t m_Mailbox = 0;
  std::shared_ptr<DataItem> m_Item = std::make_shared<DataItem>();

  void Reset() { *this = DataResultPresent(); }
};

class DataResultRaid {
 public:
  std::array<int64_t, 3> m_HeroId{};  // 0 for an empty place
  int32_t m_DamageAttack1 = 0, m_DamageAttack2 = 0, m_DamageAttack3 = 0;  // 0: no such attack
  int32_t m_DamageSum = 0;
  std::string m_Log;

  void Reset() { *this = DataResultRaid(); }
};
