/*
 * Turns the guild, user profile and raid parts of a server answer into the shared records held by
 * Data. GuildRows pairs each answer key with its parser, and the parsers use the key tables to
 * fill the fields. Most lists go through parse::Replace, while guild news is merged by id and raid
 * plans are rebuilt by entry. Single records are reset before they are read, except the guild
 * itself, which is merged so that a partial answer keeps the other fields. Nested lists are read
 * apart from the key tables, after the record's own fields.
 */
#include <memory>
#include <string>

#include "net/parse_rows.h"
#include "net/parse_dispatch.h"
#include "net/server.h"
#include "state/data.h"

using parse::Field;
using platform::JsonValue;

namespace {

// As in the tables below, the type of the member decides how its value is read, so changing a
// field's type in the record also changes the parsing. A type that Field's variant does not list
// will not compile.
constexpr Field<DataGuildSearch> kSearchFields[] = {
    {"id", &DataGuildSearch::m_Id},       {"mode", &DataGuildSearch::m_Mode},
    {"members", &DataGuildSearch::m_Members}, {"members_max", &DataGuildSearch::m_MembersMax},
    {"level", &DataGuildSearch::m_Level}, {"name", &DataGuildSearch::m_Name},
    {"icon", &DataGuildSearch::m_Icon},
};

constexpr Field<DataGuildRequest> kRequestFields[] = {
    {"id", &DataGuildRequest::m_Id},           {"type", &DataGuildRequest::m_Type},
    {"guild_id", &DataGuildRequest::m_GuildId}, {"user_id", &DataGuildRequest::m_UserId},
    {"members", &DataGuildRequest::m_Members}, {"members_max", &DataGuildRequest::m_MembersMax},
    {"level", &DataGuildRequest::m_Level},     {"name", &DataGuildRequest::m_Name},
    {"icon", &DataGuildRequest::m_Icon},
};

// A guild profile's members carry no donation and no status.
constexpr Field<DataGuildMember> kProfileMemberFields[] = {
    {"id", &DataGuildMember::m_Id},       {"name", &DataGuildMember::m_Name}, {"icon", &DataGuildMember::m_Icon},
    {"level", &DataGuildMember::m_Level}, {"rank", &DataGuildMember::m_Rank},
};
// The profile table's keys plus donation and status, for the same record type. A key common to
// both has to be changed in both.
constexpr Field<DataGuildMember> kMemberFields[] = {
    {"id", &DataGuildMember::m_Id},          {"name", &DataGuildMember::m_Name},
    {"icon", &DataGuildMember::m_Icon},      {"level", &DataGuildMember::m_Level},
    {"rank", &DataGuildMember::m_Rank},      {"donation", &DataGuildMember::m_Donation},
    {"status", &DataGuildMember::m_Status},
};

constexpr Field<DataGuildLog> kLogFields[] = {
    {"type", &DataGuildLog::m_Type},
    {"ts", &DataGuildLog::m_Timestamp},
    {"user_name", &DataGuildLog::m_UserName},
    {"approval_user_name", &DataGuildLog::m_ApprovalUserName},
};

// The offer number has no key of its own; ParseGuildShopArray derives it from the position.
constexpr Field<DataGuildShop> kShopFields[] = {
    {"base_id", &DataGuildShop::m_BaseId},
    {"amount", &DataGuildShop::m_Amount},
    {"price", &DataGuildShop::m_Price},
    {"sold", &DataGuildShop::m_Sold},
};

// "entry" becomes the map key in ParseGuildRaidPlanArray, so a plan is read before it is entered.
constexpr Field<DataGuildRaidPlan> kRaidPlanFields[] = {
    {"entry", &DataGuildRaidPlan::m_Entry}, {"active", &DataGuildRaidPlan::m_Active},
    {"base_id", &DataGuildRaidPlan::m_BaseId}, {"day0", &DataGuildRaidPlan::m_Day0},
    {"day1", &DataGuildRaidPlan::m_Day1},   {"day2", &DataGuildRaidPlan::m_Day2},
    {"day3", &DataGuildRaidPlan::m_Day3},   {"day4", &DataGuildRaidPlan::m_Day4},
    {"day5", &DataGuildRaidPlan::m_Day5},   {"day6", &DataGuildRaidPlan::m_Day6},
    {"start", &DataGuildRaidPlan::m_TimeStart},
};

// The traded item's keys lie in the same object but are left out here, because
// ParseGuildExchangeArray passes that object on to ReadItem.
constexpr Field<DataGuildExchange> kExchangeFields[] = {
    {"id", &DataGuildExchange::m_Id},           {"mode", &DataGuildExchange::m_Mode},
    {"guild_id", &DataGuildExchange::m_GuildId}, {"user_id", &DataGuildExchange::m_UserId},
    {"user_name", &DataGuildExchange::m_UserName}, {"price", &DataGuildExchange::m_Price},
};

// "id" is missing on purpose: ParseGuildNewsArray needs it to find the entry before this table is
// applied, and sets it when it makes a new one.
constexpr Field<DataGuildNews> kNewsFields[] = {
    {"user_id", &DataGuildNews::m_UserId},
    {"name", &DataGuildNews::m_Name},
    {"text", &DataGuildNews::m_Text},
    {"ts", &DataGuildNews::m_Timestamp},
};

// The lists "aTask" and "aReward" are no fields of this table; ParseGuildTask reads them with the
// two tables that follow.
constexpr Field<DataGuildTask> kTaskFields[] = {{"week", &DataGuildTask::m_Week}, {"ts", &DataGuildTask::m_Timestamp}};
constexpr Field<DataGuildTaskElement> kTaskElementFields[] = {
    {"id", &DataGuildTaskElement::m_Id},         {"type", &DataGuildTaskElement::m_Type},
    {"base_id", &DataGuildTaskElement::m_BaseId}, {"target", &DataGuildTaskElement::m_Target},
    {"amount", &DataGuildTaskElement::m_Amount},
};
constexpr Field<DataGuildTaskReward> kTaskRewardFields[] = {
    {"id", &DataGuildTaskReward::m_Id},
    {"base_id", &DataGuildTaskReward::m_BaseId},
    {"amount", &DataGuildTaskReward::m_Amount},
    {"sent", &DataGuildTaskReward::m_Sent},
};

// Read without a reset beforehand, so a key that is absent from the answer leaves the guild's
// present value standing.
constexpr Field<DataGuild> kGuildFields[] = {
    {"id", &DataGuild::m_Id},
    {"level", &DataGuild::m_Level},
    {"exp", &DataGuild::m_Exp},
    {"name", &DataGuild::m_Name},
    {"icon", &DataGuild::m_Icon},
    {"info", &DataGuild::m_Info},
    {"gold", &DataGuild::m_Gold},
    {"mode", &DataGuild::m_Mode},
    {"tax", &DataGuild::m_Tax},
    {"summon", &DataGuild::m_Summon},
    {"summon_ts", &DataGuild::m_SummonTimestamp},
    {"raid_id", &DataGuild::m_RaidId},
    {"raid_attack", &DataGuild::m_RaidAttack},
    {"shop_ts", &DataGuild::m_ShopTimestamp},
    {"buff_points", &DataGuild::m_BuffPoints},
    {"members_max", &DataGuild::m_MembersMax},
};

constexpr Field<DataUserInfo> kUserInfoFields[] = {
    {"id", &DataUserInfo::m_Id},
    {"name", &DataUserInfo::m_Name},
    {"icon", &DataUserInfo::m_Icon},
    {"level", &DataUserInfo::m_Level},
    {"duel_points", &DataUserInfo::m_DuelPoints},
    {"guild_id", &DataUserInfo::m_GuildId},
    {"guild_name", &DataUserInfo::m_GuildName},
    {"guild_level", &DataUserInfo::m_GuildLevel},
    {"guild_rank", &DataUserInfo::m_GuildRank},
    {"guild_icon", &DataUserInfo::m_GuildIcon},
};
constexpr Field<DataUserInfoHero> kUserInfoHeroFields[] = {
    {"base_id", &DataUserInfoHero::m_BaseId},
    {"icon_id", &DataUserInfoHero::m_IconId},
    {"name", &DataUserInfoHero::m_Name},
    {"level", &DataUserInfoHero::m_Level},
};

constexpr Field<DataGuildInfo> kGuildInfoFields[] = {
    {"id", &DataGuildInfo::m_Id},     {"name", &DataGuildInfo::m_Name}, {"icon", &DataGuildInfo::m_Icon},
    {"info", &DataGuildInfo::m_Info}, {"level", &DataGuildInfo::m_Level}, {"tax", &DataGuildInfo::m_Tax},
    {"mode", &DataGuildInfo::m_Mode}, {"members_max", &DataGuildInfo::m_MembersMax},
};

constexpr Field<DataRaid> kRaidFields[] = {
    {"id", &DataRaid::m_Id},           {"base_id", &DataRaid::m_BaseId}, {"life", &DataRaid::m_Life},
    {"life_max", &DataRaid::m_LifeMax}, {"attack", &DataRaid::m_Attack},  {"ts", &DataRaid::m_Timestamp},
};
constexpr Field<DataRaidLog> kRaidLogFields[] = {
    {"name", &DataRaidLog::m_Name}, {"att", &DataRaidLog::m_Attack}, {"dmg", &DataRaidLog::m_Damage}};

// Attacks a member may make in one raid.
constexpr int64_t kRaidAttacks = 3;


void ParseGuildSearchArray(const JsonValue& list) {
  parse::Replace<DataGuildSearch>("aGuildSearch", list, Data::m_GuildSearch, kSearchFields);
}

void ParseGuildRequestArray(const JsonValue& list) {
  parse::Replace<DataGuildRequest>("aGuildRequest", list, Data::m_GuildRequest, kRequestFields);
}

void ParseGuildMemberArray(const JsonValue& list) {
  parse::Replace<DataGuildMember>("aGuildMember", list, Data::m_GuildMember, kMemberFields);
}

void ParseGuildLogArray(const JsonValue& list) {
  parse::Replace<DataGuildLog>("aGuildLog", list, Data::m_GuildLog, kLogFields);
}

void ParseGuildShopArray(const JsonValue& list) {
  // The offer number is the position in the server's list, which the buy action names.
  parse::Replace<DataGuildShop>("aGuildShop", list, Data::m_GuildShop, kShopFields,
                                [](const JsonValue&, DataGuildShop& offer, size_t position) {
                                  // Positions count from 0 and offer numbers from 1, so the first
                                  // offer gets 1 and the third gets 3.
                                  offer.m_OfferId = static_cast<int32_t>(position + 1);
                                });
}

void ParseGuildRaidPlanArray(const JsonValue& list) {
  // Checked before the clear, so that a value of the wrong kind leaves the held plans in place. An
  // empty list passes the check and empties the map.
  if (!parse::IsList("aGuildRaidPlan", list)) return;
  Data::m_GuildRaidPlan.clear();
  parse::ForEachObject("aGuildRaidPlan", list, [](const JsonValue& e, size_t) {
    // Each element gets a new plan, so keys it lacks keep the constructor's values and take
    // nothing from the plan held before. Elements without "entry" all fall on the same map key and
    // count as duplicates of each other.
    auto plan = std::make_shared<DataGuildRaidPlan>(0);
    parse::Read(e, *plan, kRaidPlanFields);
    // `plan` is passed as an lvalue and therefore copied, which leaves it usable for the
    // replacement below. With entries 2, 5, 2 the third element finds the first one's place, logs
    // the warning and puts its own plan there.
    auto [at, added] = Data::m_GuildRaidPlan.try_emplace(plan->m_Entry, plan);
    if (added) return;
    // The server's last word on an entry counts.
    Server::LogWarning("Server.Parse: \"aGuildRaidPlan\" names entry " + std::to_string(plan->m_Entry) +
               " twice; the later one is kept");
    at->second = std::move(plan);
  });
}

void ParseGuildExchangeArray(const JsonValue& list) {
  // Each object is read twice: the table fills the offer, then ReadItem fills the item from the
  // same members. ReadItem's table has no "id", so the offer's id does not end up in the item.
  // `m_Item` is dereferenced unchecked and must exist as soon as the entry is constructed.
  parse::Replace<DataGuildExchange>("aGuildExchange", list, Data::m_GuildExchange, kExchangeFields,
                                    [](const JsonValue& e, DataGuildExchange& entry, size_t) {
                                      parse::ReadItem(e, *entry.m_Item);
                                    });
}

// Merges instead of replacing: nothing is cleared, so entries the list does not name stay, and an
// empty list changes nothing.
void ParseGuildNewsArray(const JsonValue& list) {
  parse::ForEachObject("aGuildNews", list, [](const JsonValue& e, size_t) {
    const int64_t id = JsonRead::Int64(e["id"]);
    // The lookup enters a null pointer for an unknown id, which is filled at once. For a known id
    // the record is updated in place, so whoever shares it sees the change. `news` refers into the
    // map and must not be used after the erase at the end.
    std::shared_ptr<DataGuildNews>& news = Data::m_GuildNews[id];
    if (!news) {
      news = std::make_shared<DataGuildNews>();
      news->m_Id = id;
    }
    // Keys that are absent keep their values: for a held entry 7, an element with only "id" and
    // "text" changes the text and keeps the author, while one with "user_id" 0 makes the check
    // below remove the entry.
    parse::Read(e, *news, kNewsFields);
    // An entry without an author is gone, and so is one that arrives without one.
    if (news->m_UserId == 0) Data::m_GuildNews.erase(id);
  });
}

// The shape check comes before the reset, so a malformed record leaves the held tasks untouched.
// `Data::m_GuildTask` must already point to a record, as it is dereferenced without a check; the
// other single-record parsers rely on the same for theirs.
void ParseGuildTask(const JsonValue& record) {
  if (!parse::IsObject("GuildTask", record)) return;
  DataGuildTask& task = *Data::m_GuildTask;
  // Without the reset, fields whose keys are missing would carry over from the previous task
  // record. The object itself stays the same one and only its contents change.
  task.Reset();
  parse::Read(record, task, kTaskFields);
  // Follows the reset, which would otherwise be free to undo it; both nested lists are assigned
  // whole, not merged with earlier rows.
  task.m_Tasks = parse::NestedRows<DataGuildTaskElement>(record, "aTask", kTaskElementFields);
  task.m_Rewards = parse::NestedRows<DataGuildTaskReward>(record, "aReward", kTaskRewardFields);
}

// An answer that carries only "gold" changes the gold and nothing else, yet both marks are judged
// again. With a raid id of 12, 2 attacks made set the raid mark; 3 do not, but a mark already set
// stays.
void ParseGuild(const JsonValue& record) {
  if (!parse::IsObject("Guild", record)) return;
  DataGuild& guild = *Data::m_Guild;
  parse::Read(record, guild, kGuildFields);
  // Both marks are judged on the merged record and only ever set here; the raid and shop
  // screens clear them.
  if (guild.m_RaidId != 0 && guild.m_RaidAttack < kRaidAttacks) Data::m_NewRaid = true;
  // Has to come after the read, so that the question is put to the guild's new values and not to
  // those of the previous answer.
  if (guild.IsShopRefreshDue()) Data::m_NewGuildShop = true;
}

// The record describes one user at a time: the reset keeps a field the new answer leaves out, such
// as a guild name, from showing the value of the user looked at before.
void ParseUserInfo(const JsonValue& record) {
  if (!parse::IsObject("UserInfo", record)) return;
  DataUserInfo& info = *Data::m_UserInfo;
  info.Reset();
  parse::Read(record, info, kUserInfoFields);
  info.m_Heroes = parse::NestedRows<DataUserInfoHero>(record, "aHero", kUserInfoHeroFields);
}

// Fills a record separate from the player's own `Data::m_Guild`, so looking at a guild's profile
// changes neither that guild nor its marks. The members use the shorter table and leave donation
// and status as a new DataGuildMember has them.
void ParseGuildInfo(const JsonValue& record) {
  if (!parse::IsObject("GuildInfo", record)) return;
  DataGuildInfo& info = *Data::m_GuildInfo;
  info.Reset();
  parse::Read(record, info, kGuildInfoFields);
  info.m_Members = parse::NestedRows<DataGuildMember>(record, "aMember", kProfileMemberFields);
}

// Replaces the raid's state and its log together. The mark for a new raid is not touched here;
// ParseGuild sets it from the guild's own raid fields.
void ParseRaid(const JsonValue& record) {
  if (!parse::IsObject("Raid", record)) return;
  DataRaid& raid = *Data::m_Raid;
  raid.Reset();
  parse::Read(record, raid, kRaidFields);
  raid.m_Logs = parse::NestedRows<DataRaidLog>(record, "aLog", kRaidLogFields);
}

}  // namespace

// The parsers above have internal linkage, so this table is the way to reach them from outside: a
// new parser needs a row here. Keys that start with "a" lead to parsers that expect a list, the
// others to parsers that expect an object. The table is static because the returned span only
// refers to it and must stay valid after the call.
std::span<const Server::Dispatch> parse::GuildRows() {
  static constexpr Server::Dispatch kRows[] = {
      {"aGuildSearch", &ParseGuildSearchArray},
      {"aGuildRequest", &ParseGuildRequestArray},
      {"aGuildMember", &ParseGuildMemberArray},
      {"aGuildLog", &ParseGuildLogArray},
      {"aGuildShop", &ParseGuildShopArray},
      {"aGuildRaidPlan", &ParseGuildRaidPlanArray},
      {"aGuildExchange", &ParseGuildExchangeArray},
      {"aGuildNews", &ParseGuildNewsArray},
      {"GuildTask", &ParseGuildTask},
      {"Guild", &ParseGuild},
      {"UserInfo", &ParseUserInfo},
      {"GuildInfo", &ParseGuildInfo},
      {"Raid", &ParseRaid},
  };
  return kRows;
}
