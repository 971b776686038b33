/*
 * Merges "User" records and checks the player values in Data's static members. Keys that are sent
 * overwrite their fields and the others keep what they held; afterwards the parser judges markers
 * such as m_NewSettings and m_NewChests on the values now held, so even a record without the
 * related keys can raise one. Times arrive as offsets in seconds and are compared with In(), which
 * only matches exactly while the clock stands still between merge and check. A copper time still
 * ahead also puts an event in the notification queue, which the tests empty with DrainQueue().
 */
#include <gtest/gtest.h>

#include <array>

#include "state/data.h"
#include "tests/net/parse_fixture.h"

namespace {

using UserTest = ParseTest;

TEST_F(UserTest, EveryKeyLandsInItsField) {
  Merge(R"({"User":{
    "sid":"s-1","latest":"1.9.0","outdated":1,"support":"SUP","notify":"1","id":77,"register":1,"lang_id":3,
    "exp":1200,"name":"Ana","mail":"ana@example.org","mail_request":"new@example.org","icon":"0102",
    "icon_ts":50,"tavern_ts":60,"level":12,"gold":"1,500","cash":30,"hp":9,"cal_ts":100,
    "cal_special1":7,"cal_special2":14,"cal_show":1,"guild_id":5,"guild_rank":2,"guild_coins":40,
    "guild_exchange":3,"item_slot":80,"hero_slot":6,"sell_slot":4,"copper_ts":-1,"merc_ts":3600,
    "task_ts":7200,"task_box1":1,"task_box2":0,
    "task_type1":1,"task_type5":5,"task_value2":20,"task_target4":40,
    "b1_ts":10,"b7_ts":70,"b2_value":2,"b7_value":7,
    "duel_points":900,"duel_free":2,"duel_ts":-30,"duel_free_max":5,"duel_free_dur":1800,
    "adventure_level":4,"adventure_free":1,"adventure_ts":-60,"adventure_free_max":3,"adventure_free_dur":900,
    "mailbox_new":1,"guild_invite_new":1}})");

  EXPECT_EQ(Data::m_SessionId, "s-1");
  EXPECT_EQ(Data::m_Latest, "1.9.0");
  EXPECT_EQ(Data::m_Outdated, 1);
  EXPECT_EQ(Data::m_Support, "SUP");
  // Sent as the text "1"; number fields accept digits in a string.
  EXPECT_EQ(Data::m_Notify, 1);
  EXPECT_EQ(Data::m_Id, 77);
  EXPECT_EQ(Data::m_Register, 1);
  EXPECT_EQ(Data::m_LangId, 3);
  EXPECT_EQ(Data::m_Exp, 1200);
  EXPECT_EQ(Data::m_Name, "Ana");
  EXPECT_EQ(Data::m_Email, "ana@example.org");
  EXPECT_EQ(Data::m_EmailRequest, "new@example.org");
  EXPECT_EQ(Data::m_Icon, "0102");
  // The calendar's time is read after the avatar's and replaces it.
  EXPECT_EQ(Data::m_IconTimestamp, In(100));
  EXPECT_EQ(Data::m_CalendarTimestamp, In(100));
  EXPECT_EQ(Data::m_TavernTimestamp, In(60));
  EXPECT_EQ(Data::m_Level, 12);
  // The text "1,500" gives 1500, so the comma is skipped as a thousands separator and does not end
  // the number.
  EXPECT_EQ(Data::m_Gold, 1500);
  EXPECT_EQ(Data::m_Cash, 30);
  EXPECT_EQ(Data::m_Hp, 9);
  EXPECT_EQ(Data::m_CalendarDaysSpecial1, 7);
  EXPECT_EQ(Data::m_CalendarDaysSpecial2, 14);
  EXPECT_TRUE(Data::m_CalendarShow);
  EXPECT_EQ(Data::m_GuildId, 5);
  EXPECT_EQ(Data::m_GuildRank, 2);
  EXPECT_EQ(Data::m_GuildCoins, 40);
  EXPECT_EQ(Data::m_GuildExchanges, 3);
  EXPECT_EQ(Data::m_ItemSlot, 80);
  EXPECT_EQ(Data::m_HeroSlot, 6);
  EXPECT_EQ(Data::m_SellSlot, 4);
  // A negative offset is a time already past: -1 means one second ago.
  EXPECT_EQ(Data::m_CopperTimestamp, In(-1));
  EXPECT_EQ(Data::m_MercTimestamp, In(3600));
  EXPECT_EQ(Data::m_TaskTimestamp, In(7200));
  EXPECT_EQ(Data::m_TaskBox1, 1);
  EXPECT_EQ(Data::m_TaskBox2, 0);
  // Only the first and last slots were sent. The gaps show that each numbered key finds its own
  // index, one below its number, and that unsent slots stay 0.
  EXPECT_EQ(Data::m_TaskType, (std::array<int32_t, 5>{1, 0, 0, 0, 5}));
  EXPECT_EQ(Data::m_TaskValue, (std::array<int32_t, 5>{0, 20, 0, 0, 0}));
  EXPECT_EQ(Data::m_TaskTarget, (std::array<int32_t, 5>{0, 0, 0, 40, 0}));
  EXPECT_EQ(Data::m_BuffTimestamp[0], In(10));
  EXPECT_EQ(Data::m_BuffTimestamp[6], In(70));
  // Only "b1_ts" and "b7_ts" were sent, so the five slots between them must still hold the minimum
  // time.
  for (int i = 1; i < 6; ++i) EXPECT_EQ(Data::m_BuffTimestamp[i], kMinTime) << i;
  EXPECT_EQ(Data::m_BuffValue, (std::array<int32_t, 7>{0, 2, 0, 0, 0, 0, 7}));
  EXPECT_EQ(Data::m_DuelPoints, 900);
  EXPECT_EQ(Data::m_DuelFree, 2);
  EXPECT_EQ(Data::m_DuelTimestamp, In(-30));
  EXPECT_EQ(Data::m_DuelFreeMax, 5);
  EXPECT_EQ(Data::m_DuelFreeDur, 1800);
  EXPECT_EQ(Data::m_AdventureLevel, 4);
  EXPECT_EQ(Data::m_AdventureFree, 1);
  EXPECT_EQ(Data::m_AdventureTimestamp, In(-60));
  EXPECT_EQ(Data::m_AdventureFreeMax, 3);
  EXPECT_EQ(Data::m_AdventureFreeDur, 900);
  EXPECT_TRUE(Data::m_NewMailbox);
  EXPECT_TRUE(Data::m_NewGuild);
  // Not marked because the record leaves register at 1 and the mail filled; either one missing
  // would raise it.
  EXPECT_FALSE(Data::m_NewSettings);
}

TEST_F(UserTest, ARecordChangesOnlyItsKeysAndElements) {
  Data::m_Gold = 10;
  Data::m_Name = "Ana";
  Data::m_TaskType = {1, 2, 3, 4, 5};
  Data::m_CalendarShow = true;
  // Copied before the merge to prove at the end that the avatar time really moved.
  const platform::WallTime icon = Data::m_IconTimestamp;
  Merge(R"({"User":{"cash":"abc","task_type3":9,"b3_ts":60,"cal_show":0,"icon_ts":5}})");
  EXPECT_EQ(Data::m_Gold, 10);
  EXPECT_EQ(Data::m_Name, "Ana");
  EXPECT_EQ(Data::m_Cash, 0);  // no number
  // "task_type3" replaces index 2 alone; the array is not cleared before its elements are merged.
  EXPECT_EQ(Data::m_TaskType, (std::array<int32_t, 5>{1, 2, 9, 4, 5}));
  EXPECT_EQ(Data::m_BuffTimestamp[2], In(60));
  EXPECT_EQ(Data::m_BuffTimestamp[1], kMinTime);
  EXPECT_EQ(Data::m_BuffTimestamp[3], kMinTime);
  // Only raised by the record; the main menu lowers it.
  EXPECT_TRUE(Data::m_CalendarShow);
  // Without "cal_ts" the avatar time is its own.
  EXPECT_EQ(Data::m_IconTimestamp, In(5));
  EXPECT_NE(Data::m_IconTimestamp, icon);
}

TEST_F(UserTest, MarkersFollowTheValuesNowHeld) {
  struct Case {
    const char* user;
    bool settings;
    bool mailbox;
  };
  // Held before each: register 1, a confirmed mail, the mailbox marked.
  const Case cases[] = {
      {R"({"gold":1})", false, true},
      {R"({"register":0})", true, true},
      {R"({"mail":""})", true, true},
      {R"({"register":1,"mail":"a@b.c","mailbox_new":1})", false, true},
      {R"({"mailbox_new":2})", false, false},
      {R"({"mailbox_new":0})", false, false},
      {R"({"mailbox_new":"1"})", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    Data::m_Register = 1;
    Data::m_Email = "a@b.c";
    // The mailbox starts marked, so the first three cases, which lack its key, show that a missing
    // key leaves the mark alone. With the key sent, 1 or "1" means marked, while 0 and 2 both
    // clear it.
    Data::m_NewMailbox = true;
    // Set to the opposite of the expected value, so a parser that left the flag untouched would
    // fail every case. The settings mark is therefore written both ways, unlike m_CalendarShow.
    Data::m_NewSettings = !c.settings;
    Merge(std::string(R"({"User":)") + c.user + "}");
    EXPECT_EQ(Data::m_NewSettings, c.settings);
    EXPECT_EQ(Data::m_NewMailbox, c.mailbox);
  }
  // The guild invitation follows the mailbox rule: a value of 3 is not 1 and takes the mark away.
  Data::m_NewGuild = true;
  Merge(R"({"User":{"guild_invite_new":3}})");
  EXPECT_FALSE(Data::m_NewGuild);
}

TEST_F(UserTest, ACopperChestAheadIsQueuedAndOneAlreadyFreeIsMarkedAtOnce) {
  Merge(R"({"User":{"copper_ts":3600}})");
  Merge(R"({"User":{"copper_ts":1800}})");
  EXPECT_FALSE(Data::m_NewChests);
  // Reading the queue also empties it, so the check at the end sees only what the third record
  // adds.
  auto queued = DrainQueue();
  ASSERT_EQ(queued.size(), 1u);  // the second time replaced the first
  EXPECT_EQ(queued[0].m_EventType, NOTIFICATION_COPPERCHEST);
  EXPECT_EQ(queued[0].m_EventId, 1);
  EXPECT_EQ(queued[0].m_Timestamp, In(1800));

  // Five seconds in the past leaves nothing to wait for, so the chest is marked directly and no
  // event is queued.
  Merge(R"({"User":{"copper_ts":-5}})");
  EXPECT_EQ(Data::m_CopperTimestamp, In(-5));
  EXPECT_TRUE(Data::m_NewChests);
  EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(UserTest, EveryRecordChecksTheCopperTimeAlreadyHeld) {
  Merge(R"({"User":{"copper_ts":600}})");
  // Throws away the event of the first record, so the one counted below can only come from the
  // merge after Clear().
  DrainQueue();
  // Clearing keeps the copper time: a record without it queues the event again.
  Data::Clear();
  Merge(R"({"User":{"gold":5}})");
  ASSERT_EQ(DrainQueue().size(), 1u);
  EXPECT_FALSE(Data::m_NewChests);

  // The copper time was 600 seconds ahead, so after 601 it lies one second in the past. The next
  // record then raises the mark instead of queueing, though it names only gold.
  platform::clock::Advance(601);
  Data::Clear();
  Merge(R"({"User":{"gold":5}})");
  EXPECT_TRUE(Data::m_NewChests);
  EXPECT_TRUE(DrainQueue().empty());
}

// "Validation" stands first in the JSON text and still wins, so the order of merging is the
// parser's own and not that of the keys in the answer.
TEST_F(UserTest, TheValidationRecordComesAfterTheUserRecord) {
  // Both carry the address waiting for verification; "Validation" is merged later and decides.
  Merge(R"({"Validation":{},"User":{"mail_request":"new@example.org"}})");
  // An empty validation record clears the address; it does not fall back on the one the user
  // record has just set.
  EXPECT_EQ(Data::m_EmailRequest, "");
  Merge(R"({"Validation":{"mail_request":"b@example.org"},"User":{"mail_request":"a@example.org"}})");
  EXPECT_EQ(Data::m_EmailRequest, "b@example.org");
}

TEST_F(UserTest, ARecordThatIsNoObjectChangesNothing) {
  Data::m_Gold = 10;
  Merge(R"({"User":[{"gold":5}]})");
  EXPECT_EQ(Data::m_Gold, 10);
  // Markers are checked along with the gold because a valid record can raise them without naming
  // their keys.
  EXPECT_FALSE(Data::m_NewChests);
  EXPECT_FALSE(Data::m_NewSettings);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"User\" is no object"));
}

}  // namespace
