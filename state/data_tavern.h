#pragma once
#include <cstdint>

#include "platform/json/json.h"
#include "state/data_record.h"

// The tavern's records read their own JSON objects.
class DataTavernTask {
 public:
  DataTavernTask() = default;
  // Reads the keys the object has; an absent key leaves 0, and an absent "ts" the smallest time.
  explicit DataTavernTask(const platform::JsonValue& json);

  int64_t m_Id = 0;
  int32_t m_Quality = 0;
  int32_t m_Duration = 0;  // seconds allowed
  int32_t m_Active = 0;    // 0 not started, 1 running, 5 finished
  platform::WallTime m_Timestamp = platform::clock::Now();  // start; runs out m_Duration later
  int32_t m_BaseId = 0;
  int32_t m_RegionId = 0;
  int32_t m_MissionId = 0;
  int32_t m_MonsterId = 0;
  int32_t m_ItemId = 0;
  int32_t m_ArtisanId = 0;
  int32_t m_Amount = 0;
  int32_t m_Name = 0;   // "TavernTask.Name:{0}"
  int32_t m_Text1 = 0;  // "TavernTask.Text1:{0}", 0 for none
  int32_t m_Text2 = 0;
  int32_t m_Done = 0;
  int32_t m_RewardId1 = 0, m_RewardAmount1 = 0;
  int32_t m_RewardId2 = 0, m_RewardAmount2 = 0;
  int32_t m_RewardId3 = 0, m_RewardAmount3 = 0;
};

class DataTavernRaradovedMove {
 public:
  DataTavernRaradovedMove() = default;
  explicit DataTavernRaradovedMove(const platform::JsonValue& json);

  int32_t m_Dice1 = 0;
  int32_t m_Dice2 = 0;
  int32_t m_Number = 0;  // board field from 1; 0 none chosen yet; 123 fields 1 to 3 cleared
};

// One dice game.
class DataTavernRaradoved {
 public:
  DataTavernRaradoved() { Clear(); }
  explicit DataTavernRaradoved(const platform::JsonValue& json);

  int64_t m_Id = 0;
  int32_t m_Result = 0;  // 0 running, 1 lost, anything else won
  RecordList<DataTavernRaradovedMove> m_OpponentMoves;
  RecordList<DataTavernRaradovedMove> m_PlayerMoves;
  int32_t m_OpponentPoints = 0;
  int32_t m_PlayerPoints = 0;

  // Everything but the result.
  void Clear();
};
