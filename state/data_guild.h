#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "state/data_player.h"
#include "state/data_record.h"

// The player's own guild. No reset: the guild parser sets only the keys an answer carries.
class DataGuild {
 public:
  int64_t m_Id = 0;
  std::string m_Name;
  std::string m_Icon;  // emblem code
  std::string m_Info;
  int32_t m_Level = 0;
  int32_t m_Exp = 1;
  int32_t m_Tax = 0;   // percent of the members' sales
  int32_t m_Mode = 0;  // 0 open, 1 by application, 2 closed
  int32_t m_Gold = 0;
  int32_t m_Summon = 0;
  platform::WallTime m_SummonTimestamp = platform::clock::Now();
  int64_t m_RaidId = 0;
  int64_t m_RaidAttack = 0;
  platform::WallTime m_ShopTimestamp = platform::clock::Now();  // last shop refresh
  int32_t m_BuffPoints = 0;
  int32_t m_MembersMax = 0;

  // New shop offers may be drawn once this has passed since the last shop refresh.
  static constexpr std::chrono::hours kShopRefreshEvery{4};
  bool IsShopRefreshDue() const;
};

class DataGuildMember {
 public:
  int64_t m_Id = 0;
  std::string m_Name;
  std::string m_Icon;  // avatar code
  int32_t m_Level = 0;
  int32_t m_Rank = 0;
  int32_t m_Donation = 0;
  int32_t m_Status = 0;
};

// The public profile of any guild.
class DataGuildInfo {
 public:
  int32_t m_Id = 0;
  std::string m_Name;
  std::string m_Icon;
  int32_t m_Level = 0;
  int32_t m_Tax = 0;
  int32_t m_Mode = 0;
  std::string m_Info;
  int32_t m_MembersMax = 0;
  RecordList<DataGuildMember> m_Members;

  // Defaults again; the member list is emptied in place.
  void Reset() { *this = DataGuildInfo(); }
};

class DataGuildSearch {
 public:
  int64_t m_Id = 0;
  int32_t m_Mode = 0;
  int32_t m_Level = 0;
  int32_t m_Members = 0;
  int32_t m_MembersMax = 0;
  std::string m_Name;
  std::string m_Icon;
};

// An application (type 1) or invitation (type 2); name, picture and level are the other side's.
class DataGuildRequest {
 public:
  int64_t m_Id = 0;
  int64_t m_UserId = 0;
  int64_t m_GuildId = 0;
  int32_t m_Type = 0;
  int32_t m_Members = 0;
  int32_t m_MembersMax = 0;
  std::string m_Name;
  std::string m_Icon;
  int32_t m_Level = 0;
};

class DataGuildShop {
 public:
  int32_t m_OfferId = 0;  // position in the server's list, from 1
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
  int32_t m_Price = 0;  // guild coins
  int32_t m_Sold = 0;
};

class DataGuildLog {
 public:
  int32_t m_Type = 0;
  platform::WallTime m_Timestamp = platform::clock::Now();
  std::string m_UserName;
  std::string m_ApprovalUserName;
};

class DataGuildExchange {
 public:
  int32_t m_Id = 0;
  int32_t m_Mode = 0;  // 1 offer, 2 request
  int32_t m_Price = 0;
  int32_t m_UserId = 0;
  int32_t m_GuildId = 0;
  std::string m_UserName;
  std::shared_ptr<DataItem> m_Item = std::make_shared<DataItem>();
};

class DataGuildNews {
 public:
  int64_t m_Id = 0;
  std::string m_Text;
  int32_t m_UserId = 0;  // author; 0 after an update removes the entry
  std::string m_Name;
  platform::WallTime m_Timestamp = platform::clock::Now();
};

// One entry of the weekly raid schedule; the schedule screen edits a clone and compares.
class DataGuildRaidPlan {
 public:
  explicit DataGuildRaidPlan(int32_t entry) : m_Entry(entry) {}

  int32_t m_Entry;
  bool m_Active = false;
  int32_t m_BaseId = 1;  // the raid to summon
  bool m_Day0 = true, m_Day1 = true, m_Day2 = true, m_Day3 = true, m_Day4 = true, m_Day5 = true, m_Day6 = true;
  int32_t m_TimeStart = 1080;  // minutes after midnight

  void Reset() { *this = DataGuildRaidPlan(0); }
  std::shared_ptr<DataGuildRaidPlan> Clone() const { return std::make_shared<DataGuildRaidPlan>(*this); }
  bool IsEqual(const DataGuildRaidPlan& other) const;
};

class DataGuildTaskElement {
 public:
  int32_t m_Id = 0;    // text "GuildTask:{0}"
  int32_t m_Type = 0;  // 1 to 11
  std::string m_BaseId;
  int32_t m_Target = 0;
  int32_t m_Amount = 0;  // done when at least m_Target
};

class DataGuildTaskReward {
 public:
  int32_t m_Id = 0;
  int32_t m_BaseId = 0;
  int32_t m_Amount = 0;
  int32_t m_Sent = 0;
};

class DataGuildTask {
 public:
  int32_t m_Week = 0;  // 0: no tasks
  platform::WallTime m_Timestamp = platform::clock::Now();  // end of the task week
  RecordList<DataGuildTaskElement> m_Tasks;
  RecordList<DataGuildTaskReward> m_Rewards;

  void Reset() { *this = DataGuildTask(); }
};

class DataRaidLog {
 public:
  std::string m_Name;
  int32_t m_Attack = 0;
  int32_t m_Damage = 0;
};

class DataRaid {
 public:
  int64_t m_Id = 0;
  int32_t m_BaseId = 0;
  platform::WallTime m_Timestamp = platform::clock::Now();  // when the raid ends
  int32_t m_Life = 0;
  int32_t m_LifeMax = 0;
  int32_t m_Attack = 0;  // attacks made; three are allowed
  RecordList<DataRaidLog> m_Logs;  // damage ranking

  void Reset() { *this = DataRaid(); }
};
