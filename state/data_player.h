#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "state/base_image.h"
#include "state/data_record.h"

// One item: in storage, on sale, in a mail, a reward box, a result or a guild exchange entry.
class DataItem {
 public:
  int64_t m_Id = 0;  // 0 for items in mails, boxes and results
  platform::WallTime m_Timestamp = platform::clock::Now();  // on sale: when the sale ends
  int32_t m_BaseId = 0;  // 0: the item is gone
  int32_t m_Amount = 0;
  int32_t m_HeroId = 0;  // the hero wearing it, 0 when nobody
  int32_t m_Quality = 0;
  int32_t m_Masterpiece = 0;
  int32_t m_PriceGold = 0;
  int32_t m_PriceCash = 0;
  std::array<int32_t, 4> m_AttributeId{};
  std::array<int32_t, 4> m_AttributeValue{};
};

class DataHero {
 public:
  int64_t m_Id = 0;
  int32_t m_BaseId = 0;
  int32_t m_IconId = 0;
  std::string m_Name = "Hero";
  int32_t m_Level = 1;
  int32_t m_Exp = 0;
  int32_t m_Life = 0;  // measured at m_LifeTimestamp
  int32_t m_LifeMax = 0;
  platform::WallTime m_LifeTimestamp = platform::clock::Now();
  int32_t m_Damage = 0, m_Armor = 0;
  // Percentages of base damage and armour, by attribute code (11-19, 31-39, 61-66).
  int32_t m_BonusDmg1 = 0, m_BonusDmg2 = 0, m_BonusDmg3 = 0, m_BonusDmg4 = 0, m_BonusDmg5 = 0, m_BonusDmg6 = 0,
          m_BonusDmg7 = 0, m_BonusDmg8 = 0, m_BonusDmg9 = 0;
  int32_t m_BonusArm1 = 0, m_BonusArm2 = 0, m_BonusArm3 = 0, m_BonusArm4 = 0, m_BonusArm5 = 0, m_BonusArm6 = 0,
          m_BonusArm7 = 0, m_BonusArm8 = 0, m_BonusArm9 = 0;
  int32_t m_BonusDmgMelee = 0, m_BonusDmgRanged = 0, m_BonusDmgMagic = 0;
  int32_t m_BonusArmMelee = 0, m_BonusArmRanged = 0, m_BonusArmMagic = 0;
  int32_t m_BonusInit = 0, m_BonusExp = 0, m_BonusGold = 0, m_BonusJewel = 0, m_BonusPlant = 0, m_BonusDuration = 0;
  int32_t m_AdventureSkill = 0, m_AdventureCooldown = 0, m_AdventureLoot = 0;
  int32_t m_SkillId1 = 0, m_SkillLevel1 = 0;
  int32_t m_SkillId2 = 0, m_SkillLevel2 = 0;
  int32_t m_SkillId3 = 0, m_SkillLevel3 = 0;
  int32_t m_SkillId11 = 0, m_SkillLevel11 = 0;
  int32_t m_SkillId12 = 0, m_SkillLevel12 = 0;

  // Replaces all 33 bonuses from the comma-separated attribute list of the "stats" key: entry N
  // is the value of attribute code N; missing entries give 0.
  void SetStats(std::string_view s);
  // Life now: an idle hero regains one point per full 6 s since m_LifeTimestamp, up to m_LifeMax.
  int32_t GetLife() const;
  // On a running mission.
  bool IsBusy() const;
  // The portrait of m_IconId, full size and small.
  Image GetImage() const;
  Image GetIcon() const;
};

// Keyed in Data by m_Id widened to 64 bits.
class DataCraftsman {
 public:
  int32_t m_Id = 0;
  int32_t m_BaseId = 0;  // kind 1 to 6; 6 is the stable master
  int32_t m_Level = 1;
  int32_t m_SkillMax = 0;
  int32_t m_Exp = 0;
  int32_t m_Precision = 0, m_Masterpiece = 0, m_Speed = 0, m_Reputation = 0;
  int32_t m_TaskBaseId = 0;  // 0 when idle
  int32_t m_TaskAmount = 0;
  platform::WallTime m_TaskTimestamp = platform::clock::Now();
};

class DataMission {
 public:
  static constexpr int64_t MERCENARY = -1;

  int64_t m_Id = 0;
  int32_t m_BaseId = 0;
  platform::WallTime m_Timestamp = platform::clock::Now();  // when the heroes return
  int64_t m_HeroId1 = 0, m_HeroId2 = 0, m_HeroId3 = 0;      // 0 empty place, -1 the mercenary

  bool IsHeroBusy(int64_t heroId) const { return m_HeroId1 == heroId || m_HeroId2 == heroId || m_HeroId3 == heroId; }
  bool IsMercBusy() const { return IsHeroBusy(MERCENARY); }
};

class DataEnemy {
 public:
  int64_t m_Id = 0;
  int32_t m_BaseId = 0;  // the mission where it stands
  platform::WallTime m_Timestamp = platform::clock::Now();  // when it leaves
};

class DataMail {
 public:
  int64_t m_Id = 0;
  int32_t m_Sender = 0;
  std::shared_ptr<DataItem> m_Item = std::make_shared<DataItem>();
  platform::WallTime m_Timestamp = platform::clock::Now();
};

// Keyed in Data by m_Id widened to 64 bits.
class DataBuff {
 public:
  int32_t m_Id = 0;
  int32_t m_BaseId = 0;  // personal kinds 1-7, guild kinds 101-107
  int32_t m_Level = 0;
  int32_t m_Extend = 0;  // 1: renews itself at its end
  platform::WallTime m_TimestampEnd = platform::clock::Now();
};

class DataCalendar {
 public:
  int32_t m_Day = 0;
  int32_t m_Button = 0;  // not 0: a second reward for a watched video
  int32_t m_BaseId1 = 0, m_Amount1 = 0, m_Status1 = 0;
  int32_t m_BaseId2 = 0, m_Amount2 = 0, m_Status2 = 0;
};

class DataNews {
 public:
  int32_t m_Id = 0;  // position in the list, from 1
  std::string m_NewsId;
  std::string m_Title;
  std::string m_Date;
  std::string m_Text;
};

class DataDuelResult {
 public:
  int64_t m_Id = 0;
  platform::WallTime m_Timestamp = platform::clock::Now();
  int32_t m_Points = 0;
  int32_t m_Result = 0;  // points won; above 0 is a win
  int64_t m_PresentId = 0;
  int32_t m_PresentOpen = 0;  // as DataPresent::m_Open
  int32_t m_CashAmount = 0;
  int32_t m_CashOpen = 0;
};

class DataDuelTop {
 public:
  int32_t m_Pos = 0;
  int32_t m_Id = 0;
  std::string m_Name;
  int32_t m_Points = 0;
};

class DataPresent {
 public:
  int64_t m_Id = 0;
  int32_t m_Type = 0;  // picture "misc/present{0}"
  int32_t m_Open = 0;  // 0 closed, 1 opened once (a second opening after a video), 2 fully opened
  RecordList<DataItem> m_Items;
};
