/*
 * Turns the outcome records of a server answer into the result objects held by Data, with one
 * parser per answer key, handed out as a dispatch table by ResultRows. The single-record parsers
 * check that the value is an object, reset the held result and then fill it from tables that pair
 * JSON keys with members. That order matters: a value of the wrong kind returns before the reset
 * and leaves the previous outcome in place. The chest list instead gathers its rows in a local
 * list, which takes the place of the held one once it has been read.
 */
#include <memory>

#include "net/parse_fields.h"
#include "net/parse_dispatch.h"
#include "net/server.h"
#include "state/data.h"

using parse::Field;
using platform::JsonValue;

// Each result describes only the last answer that carried it: its record is reset and refilled in
// place, so a screen holding it reads the new outcome (a reset item is a new object, though).

namespace {

constexpr Field<DataResultChest> kChestFields[] = {{"base_id", &DataResultChest::m_BaseId},
                                                   {"amount", &DataResultChest::m_Amount},
                                                   {"mailbox", &DataResultChest::m_Mailbox}};

constexpr Field<DataResultTask> kTaskFields[] = {
    {"id", &DataResultTask::m_Id},
    {"mailbox", &DataResultTask::m_Mailbox},
    {"gain_exp", &DataResultTask::m_GainExp},
    {"gain_lvl", &DataResultTask::m_GainLevel},
};

// Holds the plain values only; "aHero" and "aReward" are lists with tables of their own and are
// read separately by ParseResultMission.
constexpr Field<DataResultMission> kMissionFields[] = {
    {"base_id", &DataResultMission::m_BaseId},
    {"victory", &DataResultMission::m_Victory},
    {"log", &DataResultMission::m_Log},
    {"enemy_id", &DataResultMission::m_EnemyId},
};
constexpr Field<DataResultMissionHero> kMissionHeroFields[] = {
    {"id", &DataResultMissionHero::m_Id},
    {"gain_lvl", &DataResultMissionHero::m_GainLevel},
    {"gain_exp", &DataResultMissionHero::m_GainExp},
    {"hp_diff", &DataResultMissionHero::m_LifeDiff},
};
constexpr Field<DataResultMissionReward> kMissionRewardFields[] = {{"base_id", &DataResultMissionReward::m_BaseId},
                                                                   {"amount", &DataResultMissionReward::m_Amount}};

constexpr Field<DataResultPresent> kPresentFields[] = {{"present_id", &DataResultPresent::m_PresentId},
                                                       {"mailbox", &DataResultPresent::m_Mailbox}};

constexpr Field<DataResultRaid> kRaidFields[] = {
    {"log", &DataResultRaid::m_Log},
    {"dmg_att1", &DataResultRaid::m_DamageAttack1},
    {"dmg_att2", &DataResultRaid::m_DamageAttack2},
    {"dmg_att3", &DataResultRaid::m_DamageAttack3},
    {"dmg_sum", &DataResultRaid::m_DamageSum},
};

// The rows of a list in order, each a new record read by `fields`; false when it is no list.
template <class R>
bool AppendRows(std::string_view key, const JsonValue& list, RecordList<R>& rows,
                std::span<const Field<std::type_identity_t<R>>> fields) {
  // Starts false and is set by Elements, which runs once before the first pass, so the result is
  // settled even when there are no rows.
  bool ok = false;
  for (const JsonValue& e : parse::Elements(key, list, &ok)) {
    auto row = std::make_shared<R>();
    parse::Read(e, *row, fields);
    rows.push_back(std::move(row));
  }
  return ok;
}


void ParseResultListChest(const JsonValue& list) {
  // Filled aside so that the early return below leaves the chests already held untouched.
  RecordList<DataResultChest> rows;
  // A single row may come as one object instead of a list of one.
  if (list.IsObject()) {
    // Pushed first and then read in place through rows.back(), using the same table as the list
    // form.
    rows.push_back(std::make_shared<DataResultChest>());
    parse::Read(list, *rows.back(), kChestFields);
  } else if (!AppendRows<DataResultChest>("ResultListChest", list, rows, kChestFields)) {
    return;
  }
  // Replaces the held rows whole, so a list without rows empties them.
  Data::m_ResultChest = std::move(rows);
}

void ParseResultTask(const JsonValue& record) {
  if (!parse::IsObject("ResultTask", record)) return;
  DataResultTask& result = *Data::m_ResultTask;
  result.Reset();
  parse::Read(record, result, kTaskFields);
  // Has to follow Reset, which makes a new item object. An absent "item", or one that is no
  // object, leaves that fresh item as it is.
  if (const JsonValue item = record["item"]; item.IsObject()) parse::ReadItem(item, *result.m_Item);
}

void ParseResultMission(const JsonValue& record) {
  if (!parse::IsObject("ResultMission", record)) return;
  DataResultMission& result = *Data::m_ResultMission;
  result.Reset();
  parse::Read(record, result, kMissionFields);
  // AppendRows adds to what the list holds, so it relies on the Reset above. An absent key is
  // skipped before AppendRows is called, and its return value is ignored because a bad hero list
  // should not stop the rewards from being read.
  if (const JsonValue heroes = record["aHero"]; !heroes.IsMissing())
    AppendRows<DataResultMissionHero>("ResultMission.aHero", heroes, result.m_Hero, kMissionHeroFields);
  if (const JsonValue rewards = record["aReward"]; !rewards.IsMissing())
    AppendRows<DataResultMissionReward>("ResultMission.aReward", rewards, result.m_Reward, kMissionRewardFields);
}

void ParseResultPresent(const JsonValue& record) {
  if (!parse::IsObject("ResultPresent", record)) return;
  DataResultPresent& result = *Data::m_ResultPresent;
  result.Reset();
  parse::Read(record, result, kPresentFields);
  if (const JsonValue item = record["item"]; item.IsObject()) parse::ReadBoxItem(item, *result.m_Item);
}

void ParseResultRaid(const JsonValue& record) {
  if (!parse::IsObject("ResultRaid", record)) return;
  DataResultRaid& result = *Data::m_ResultRaid;
  result.Reset();
  // The hero ids come under numbered keys, which a table of fixed key names cannot cover, so they
  // are read apart from kRaidFields.
  parse::ReadNumbered(record, "hero_id", "", result.m_HeroId);
  parse::Read(record, result, kRaidFields);
}

}  // namespace

std::span<const Server::Dispatch> parse::ResultRows() {
  // Static storage keeps the rows alive after the return; the span only points at them.
  static constexpr Server::Dispatch kRows[] = {
      {"ResultListChest", &ParseResultListChest},
      {"ResultTask", &ParseResultTask},
      {"ResultMission", &ParseResultMission},
      {"ResultPresent", &ParseResultPresent},
      {"ResultRaid", &ParseResultRaid},
  };
  return kRows;
}
