#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/sprite.h"
#include "state/data_record.h"

class DataCompetitionUser {
 public:
  int32_t m_Pos = 0;  // from 1; rows need not be consecutive
  int32_t m_Id = 0;
  std::string m_Name;
  int32_t m_Points = 0;
};

class DataCompetitionReward {
 public:
  int32_t m_Rank = 0;
  int32_t m_ItemId1 = 0, m_ItemAmount1 = 0;
  int32_t m_ItemId2 = 0, m_ItemAmount2 = 0;
  int32_t m_ItemId3 = 0, m_ItemAmount3 = 0;
};

class DataCompetition {
 public:
  platform::WallTime m_Timestamp = kMinTime;  // end; a new record has already ended
  int32_t m_Id = 0;
  int32_t m_Count = 0;  // participants
  std::vector<int32_t> m_Items;  // item definitions; the first names the task
  RecordList<DataCompetitionUser> m_Users;
  RecordList<DataCompetitionReward> m_Rewards;
  int32_t m_Attempts = 0;
  int32_t m_Max = 0;

  void Reset() { *this = DataCompetition(); }
};

class DataCompetitionResults {
 public:
  int32_t m_Id = 0;
  int32_t m_Count = 0;
  std::vector<int32_t> m_Items;
  RecordList<DataCompetitionUser> m_Users;

  void Reset() { *this = DataCompetitionResults(); }
};

class DataEventTask {
 public:
  DataEventTask(int32_t taskId, int32_t mode, int32_t limit, int32_t chance, int32_t min, int32_t max, int32_t count)
      : m_TaskId(taskId), m_Mode(mode), m_Limit(limit), m_Chance(chance), m_Min(min), m_Max(max), m_Count(count) {}

  int32_t m_TaskId;
  int32_t m_Mode;  // 0 no limit, 1 daily, 2 total
  int32_t m_Limit;
  int32_t m_Chance;  // percent
  int32_t m_Min;
  int32_t m_Max;
  int32_t m_Count;
};

class DataEventShop {
 public:
  // The stack comes before the value here, unlike the fields.
  DataEventShop(int32_t baseId, int32_t stack, int32_t value, int32_t limit, int32_t mode, int32_t count)
      : m_BaseId(baseId), m_Value(value), m_Stack(stack), m_Limit(limit), m_Mode(mode), m_Count(count) {}

  int32_t m_BaseId;
  int32_t m_Value;  // points per trade
  int32_t m_Stack;  // items per trade
  int32_t m_Limit;
  int32_t m_Mode;  // as DataEventTask::m_Mode
  int32_t m_Count;
};

class DataEventReward {
 public:
  DataEventReward(int32_t step, int32_t baseId, int32_t amount) : m_Step(step), m_BaseId(baseId), m_Amount(amount) {}

  int32_t m_Step;
  int32_t m_BaseId;
  int32_t m_Amount;
};

class DataEvent {
 public:
  int32_t m_Id = 0;
  std::string m_Prefix;  // of the language keys "{0}.Name", "{0}.Desc", "{0}.Task:{1}"
  std::string m_Icon;    // image name in the event bundle
  platform::WallTime m_TimestampStart = platform::clock::Now();
  platform::WallTime m_TimestampEnd = m_TimestampStart;
  RecordList<DataEventTask> m_TaskList;
  RecordList<DataEventShop> m_SellList;
  RecordList<DataEventShop> m_BuyList;
  std::vector<std::string> m_LabelList;
  int32_t m_PointsBaseId = 0;
  int32_t m_PointsAmount = 0;
  int32_t m_GlobalType = 0;
  bool m_GlobalStep1 = false, m_GlobalStep2 = false, m_GlobalStep3 = false, m_GlobalStep4 = false;
  float m_GlobalProgress = 0;
  RecordList<DataEventReward> m_RewardList;
  bool m_AssetLoaded = false;
  std::shared_ptr<platform::Sprite> m_AssetIcon;

  // Looks the image up once in the event bundle; a missing bundle is tried again next time.
  void LoadAssets();
};

// One banner of the main screen.
class DataShow {
 public:
  std::string m_Type = "none";
  std::string m_TargetAndroid;
  std::string m_TargetIos;
  std::string m_ImgSource = "Resource";  // names a bundle file; only "Resources" means the app's own
  std::string m_ImgColor = "#FFF";
  std::vector<std::string> m_ImgPath;
  std::string m_TextDe;
  std::string m_TextEn;
  std::string m_TextAnchor = "MiddleCenter";
  int32_t m_FontSize = 48;
  std::string m_FontStyle = "normal";
  std::string m_FontColor = "#DACFBA";
  int32_t m_ImgPathPosition = -1;  // index last handed out

  const std::string& GetTarget() const;
  const std::string& GetText() const;
  // The image names in turn, starting with the first; empty when there are none.
  std::string GetPath();
};

class DataUserInfoHero {
 public:
  std::string m_Name;
  int32_t m_Level = 0;
  int32_t m_BaseId = 0;
  int32_t m_IconId = 0;
};

// The profile of a player the user looks at.
class DataUserInfo {
 public:
  int32_t m_Id = 0;
  std::string m_Name;
  std::string m_Icon;
  int32_t m_Level = 0;
  int32_t m_DuelPoints = 0;
  int32_t m_GuildId = 0;
  std::string m_GuildName;
  std::string m_GuildIcon;
  int32_t m_GuildRank = 0;
  int32_t m_GuildLevel = 0;
  RecordList<DataUserInfoHero> m_Heroes;

  void Reset() { *this = DataUserInfo(); }
};
