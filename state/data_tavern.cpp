/*
 * Builds the tavern's tasks and dice games from JSON objects. Each constructor starts from default
 * values and hands its fields to JsonRead::Get key by key. A dice game also walks two arrays and
 * lets the move constructor read each object in them, so the game and its moves are filled in one
 * pass.
 */
#include "state/data_tavern.h"

#include <string>
#include <string_view>
#include <utility>

#include "state/client_log.h"
#include "state/json_read.h"

// Replaces the member's default of now, so a task without "ts" doesn't look freshly started.
DataTavernTask::DataTavernTask(const platform::JsonValue& json) : m_Timestamp(kMinTime) {
  struct Field {
    std::string_view key;
    int32_t DataTavernTask::*field;
  };
  // The table takes only int32_t members; the 64-bit id and the time are read separately below.
  static constexpr Field kFields[] = {
      {"quality", &DataTavernTask::m_Quality},         {"duration", &DataTavernTask::m_Duration},
      {"active", &DataTavernTask::m_Active},           {"base_id", &DataTavernTask::m_BaseId},
      {"region_id", &DataTavernTask::m_RegionId},      {"mission_id", &DataTavernTask::m_MissionId},
      {"monster_id", &DataTavernTask::m_MonsterId},    {"item_id", &DataTavernTask::m_ItemId},
      {"artisan_id", &DataTavernTask::m_ArtisanId},    {"amount", &DataTavernTask::m_Amount},
      {"name", &DataTavernTask::m_Name},               {"text1", &DataTavernTask::m_Text1},
      {"text2", &DataTavernTask::m_Text2},             {"done", &DataTavernTask::m_Done},
      {"reward_id1", &DataTavernTask::m_RewardId1},    {"reward_amount1", &DataTavernTask::m_RewardAmount1},
      {"reward_id2", &DataTavernTask::m_RewardId2},    {"reward_amount2", &DataTavernTask::m_RewardAmount2},
      {"reward_id3", &DataTavernTask::m_RewardId3},    {"reward_amount3", &DataTavernTask::m_RewardAmount3},
  };
  JsonRead::Get(json, "id", m_Id);
  JsonRead::Get(json, "ts", m_Timestamp);
  for (const Field& f : kFields) JsonRead::Get(json, f.key, this->*f.field);
}

DataTavernRaradovedMove::DataTavernRaradovedMove(const platform::JsonValue& json) {
  JsonRead::Get(json, "d1", m_Dice1);
  JsonRead::Get(json, "d2", m_Dice2);
  JsonRead::Get(json, "no", m_Number);
}

// m_Result stays as it was, so a finished game's outcome outlives the clearing of its board.
void DataTavernRaradoved::Clear() {
  m_Id = 0;
  m_OpponentPoints = m_PlayerPoints = 0;
  m_OpponentMoves = {};
  m_PlayerMoves = {};
}

DataTavernRaradoved::DataTavernRaradoved(const platform::JsonValue& json) {
  Clear();
  JsonRead::Get(json, "id", m_Id);
  JsonRead::Get(json, "result", m_Result);
  JsonRead::Get(json, "points1", m_OpponentPoints);
  JsonRead::Get(json, "points2", m_PlayerPoints);
  // Suffix 1 is the opponent and 2 the player, as with the points keys above.
  const std::pair<const char*, RecordList<DataTavernRaradovedMove>*> moves[] = {{"aMove1", &m_OpponentMoves},
                                                                               {"aMove2", &m_PlayerMoves}};
  for (const auto& [key, target] : moves) {
    for (const auto& move : json[key].Items()) {
      // A skipped element leaves no gap: three elements with a bad second one give two moves, the
      // third at index 1.
      if (move.IsObject()) {
        target->push_back(std::make_shared<DataTavernRaradovedMove>(move));
      } else {
        ClientLog::LogWarning(std::string("TavernRaradoved: an element of \"") + key + "\" is no object; skipped");
      }
    }
  }
}
