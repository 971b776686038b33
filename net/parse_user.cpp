/*
 * Applies the "User" record of a server answer to the player state in Data. Most keys go through a
 * table that pairs a key with the address of a static member, while flags, numbered groups and
 * derived values are handled one by one afterwards. The table has to be read first, because the
 * later steps work on the values it leaves behind.
 */
#include <variant>

#include "net/parse_fields.h"
#include "net/parse_dispatch.h"
#include "net/server.h"
#include "state/data.h"
#include "state/notification.h"

namespace {

// One row of the key table. The pointer type held by the variant selects the JsonRead::Get
// overload, so a member of a fourth type needs a new alternative in the variant before it can be
// listed.
struct UserKey {
  std::string_view key;
  std::variant<int32_t*, std::string*, platform::WallTime*> field;
};

// The keys that map straight onto one field of Data, in the order the record is read.
constexpr UserKey kUserKeys[] = {
    {"sid", &Data::m_SessionId},
    {"latest", &Data::m_Latest},
    {"outdated", &Data::m_Outdated},
    {"support", &Data::m_Support},
    {"notify", &Data::m_Notify},
    {"id", &Data::m_Id},
    {"register", &Data::m_Register},
    {"lang_id", &Data::m_LangId},
    {"exp", &Data::m_Exp},
    {"name", &Data::m_Name},
    {"mail", &Data::m_Email},
    {"mail_request", &Data::m_EmailRequest},
    {"icon", &Data::m_Icon},
    {"icon_ts", &Data::m_IconTimestamp},
    {"tavern_ts", &Data::m_TavernTimestamp},
    {"level", &Data::m_Level},
    {"gold", &Data::m_Gold},
    {"cash", &Data::m_Cash},
    {"hp", &Data::m_Hp},
    {"cal_ts", &Data::m_CalendarTimestamp},
    {"cal_special1", &Data::m_CalendarDaysSpecial1},
    {"cal_special2", &Data::m_CalendarDaysSpecial2},
    {"guild_id", &Data::m_GuildId},
    {"guild_rank", &Data::m_GuildRank},
    {"guild_coins", &Data::m_GuildCoins},
    {"guild_exchange", &Data::m_GuildExchanges},
    {"item_slot", &Data::m_ItemSlot},
    {"hero_slot", &Data::m_HeroSlot},
    {"sell_slot", &Data::m_SellSlot},
    {"copper_ts", &Data::m_CopperTimestamp},
    {"merc_ts", &Data::m_MercTimestamp},
    {"task_ts", &Data::m_TaskTimestamp},
    {"task_box1", &Data::m_TaskBox1},
    {"task_box2", &Data::m_TaskBox2},
    {"duel_points", &Data::m_DuelPoints},
    {"duel_free", &Data::m_DuelFree},
    {"duel_ts", &Data::m_DuelTimestamp},
    {"duel_free_max", &Data::m_DuelFreeMax},
    {"duel_free_dur", &Data::m_DuelFreeDur},
    {"adventure_level", &Data::m_AdventureLevel},
    {"adventure_free", &Data::m_AdventureFree},
    {"adventure_ts", &Data::m_AdventureTimestamp},
    {"adventure_free_max", &Data::m_AdventureFreeMax},
    {"adventure_free_dur", &Data::m_AdventureFreeDur},
};


// Updates the state without resetting it, so a partial record is enough. m_NewSettings is worked
// out again on each accepted record: it turns false only when m_Register is nonzero and m_Email is
// not empty, so a registered player with an empty m_Email still gets true.
void ParseUser(const platform::JsonValue& record) {
  if (!parse::IsObject("User", record)) return;
  for (const UserKey& k : kUserKeys) std::visit([&](auto* field) { JsonRead::Get(record, k.key, *field); }, k.field);
  // The calendar's next day also opens the avatar ticket video again, whatever "icon_ts" said.
  if (record.Has("cal_ts")) Data::m_IconTimestamp = Data::m_CalendarTimestamp;
  // Only ever raised here; the main menu lowers it once it has opened the calendar.
  if (int32_t show = 0; JsonRead::Get(record, "cal_show", show) && show != 0) Data::m_CalendarShow = true;
  parse::ReadNumbered(record, "task_type", "", Data::m_TaskType);
  parse::ReadNumbered(record, "task_value", "", Data::m_TaskValue);
  parse::ReadNumbered(record, "task_target", "", Data::m_TaskTarget);
  // Both buff groups share the prefix "b"; only the suffix tells the timestamps from the values.
  parse::ReadNumbered(record, "b", "_ts", Data::m_BuffTimestamp);
  parse::ReadNumbered(record, "b", "_value", Data::m_BuffValue);

  // On the values now held, whichever keys this record carried.
  Data::m_NewSettings = Data::m_Register == 0 || Data::m_Email.empty();
  // Read straight into the held fields, so the record can lower these as well as raise them,
  // unlike "cal_show".
  JsonRead::Get(record, "mailbox_new", Data::m_NewMailbox);
  JsonRead::Get(record, "guild_invite_new", Data::m_NewGuild);
  // Must come after the table loop, which may just have stored a new "copper_ts"; without that key
  // the timestamp already held is passed on.
  parse::Track(NOTIFICATION_COPPERCHEST, 1, true, Data::m_CopperTimestamp, Data::m_NewChests);
}

}  // namespace

std::span<const Server::Dispatch> parse::UserRows() {
  // Static, since the caller receives a view of this array and not a copy.
  static constexpr Server::Dispatch kRows[] = {
      {"User", &ParseUser},
  };
  return kRows;
}
