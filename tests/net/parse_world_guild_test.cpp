/*
 * Merges guild, profile and raid records and checks what they leave in Data. The merge rules
 * differ by key: view lists, shop offers and the raid plan are replaced whole, news are merged by
 * id, the guild itself is merged key by key, and guild tasks, profiles and the raid are reset and
 * then filled. After a guild record the parser may raise m_NewRaid or m_NewGuildShop, but it does
 * not lower them. The last test sends an answer through a ServerRequest instead of calling the
 * parser directly.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "guild/guild_shop_panel.h"
#include "net/server_request.h"
#include "platform/engine/scene.h"
#include "state/data.h"
#include "tests/net/parse_world_fixture.h"

namespace {

using platform::LogLevel;

class ParseGuildTest : public test_support::ParseWorldTest {};

TEST_F(ParseGuildTest, ViewListsAreReplacedWholeAndKeptWhenTheValueIsNoList) {
  Merge(R"({"aGuildMember":[{"id":-1,"name":"Ada","icon":"x","level":"7","rank":9,"donation":30,"status":2},
                            {"id":8}],
            "aGuildSearch":[{"id":3,"mode":1,"members":4,"members_max":20,"level":2,"name":"Elm","icon":"e"}],
            "aGuildRequest":[{"id":5,"type":2,"guild_id":6,"user_id":-7,"members":1,"members_max":9,"level":3,
                              "name":"Oak","icon":"o"}],
            "aGuildLog":[{"type":4,"ts":-60,"user_name":"Ada"}]})");
  ASSERT_EQ(Data::m_GuildMember.size(), 2u);
  const DataGuildMember& ada = *Data::m_GuildMember[0];
  EXPECT_EQ(ada.m_Id, -1);  // widened with its sign
  EXPECT_EQ(ada.m_Name, "Ada");
  // Sent as the text "7" and still read as a number.
  EXPECT_EQ(ada.m_Level, 7);
  EXPECT_EQ(ada.m_Rank, 9);
  EXPECT_EQ(ada.m_Donation, 30);
  EXPECT_EQ(ada.m_Status, 2);
  EXPECT_EQ(Data::m_GuildMember[1]->m_Id, 8);
  EXPECT_EQ(Data::m_GuildMember[1]->m_Name, "");

  ASSERT_EQ(Data::m_GuildSearch.size(), 1u);
  EXPECT_EQ(Data::m_GuildSearch[0]->m_Mode, 1);
  EXPECT_EQ(Data::m_GuildSearch[0]->m_MembersMax, 20);
  ASSERT_EQ(Data::m_GuildRequest.size(), 1u);
  EXPECT_EQ(Data::m_GuildRequest[0]->m_Type, 2);
  EXPECT_EQ(Data::m_GuildRequest[0]->m_GuildId, 6);
  EXPECT_EQ(Data::m_GuildRequest[0]->m_UserId, -7);
  ASSERT_EQ(Data::m_GuildLog.size(), 1u);
  EXPECT_EQ(Data::m_GuildLog[0]->m_Timestamp, In(-60));
  // The log entry sent no approving user, and an unsent text is empty.
  EXPECT_EQ(Data::m_GuildLog[0]->m_ApprovalUserName, "");

  // A single object is not accepted as a list of one, so the two members held stay. The empty list
  // beside it is valid and clears the search results, which shows that each key is judged on its
  // own.
  Merge(R"({"aGuildMember":{"id":1},"aGuildSearch":[]})");
  EXPECT_EQ(Data::m_GuildMember.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"aGuildMember\" is no list"));
  EXPECT_TRUE(Data::m_GuildSearch.empty());

  Merge(R"({"aGuildMember":[]})");
  EXPECT_TRUE(Data::m_GuildMember.empty());
}

TEST_F(ParseGuildTest, ShopOffersAreNumberedFromOneInTheOrderSent) {
  // No offer number is sent: it comes from the place in the list. The base ids are out of order to
  // show that the offers are not sorted before they are numbered.
  Merge(R"({"aGuildShop":[{"base_id":30,"amount":2,"price":50},{"base_id":10,"sold":1},{"base_id":20}]})");
  ASSERT_EQ(Data::m_GuildShop.size(), 3u);
  const int32_t kinds[] = {30, 10, 20};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Data::m_GuildShop[i]->m_OfferId, static_cast<int32_t>(i + 1));
    EXPECT_EQ(Data::m_GuildShop[i]->m_BaseId, kinds[i]);
  }
  EXPECT_EQ(Data::m_GuildShop[0]->m_Price, 50);
  EXPECT_EQ(Data::m_GuildShop[1]->m_Sold, 1);

  // A malformed offer is skipped, and the rest keep the numbers of their places.
  Merge(R"({"aGuildShop":[{"base_id":1},7,{"base_id":3}]})");
  ASSERT_EQ(Data::m_GuildShop.size(), 2u);
  EXPECT_EQ(Data::m_GuildShop[0]->m_OfferId, 1);
  // After a skip the index and the offer id no longer match: index 1 holds offer 3. Code that
  // needs an offer's number must read m_OfferId and not derive it from the position.
  EXPECT_EQ(Data::m_GuildShop[1]->m_OfferId, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "an element of \"aGuildShop\" is no object"));
}

TEST_F(ParseGuildTest, RaidPlanEntriesStartFromTheScheduleDefaults) {
  // Planted by hand so that the size check below proves the plan is cleared before the new entries
  // go in.
  Data::m_GuildRaidPlan[9] = std::make_shared<DataGuildRaidPlan>(9);
  Merge(R"({"aGuildRaidPlan":[{"entry":1,"active":2,"base_id":4,"day3":0},
                              {"entry":2,"active":1,"start":"600","day0":"1","day6":true}]})");
  ASSERT_EQ(Data::m_GuildRaidPlan.size(), 2u);  // entry 9 was not sent again
  const DataGuildRaidPlan& first = *Data::m_GuildRaidPlan.at(1);
  EXPECT_EQ(first.m_Entry, 1);
  EXPECT_FALSE(first.m_Active);  // only 1 switches an entry on
  EXPECT_EQ(first.m_BaseId, 4);
  // The first entry sent no "start" and falls back on 1080; the second sends "600" and overrides
  // it.
  EXPECT_EQ(first.m_TimeStart, 1080);
  // Days are on unless the record says otherwise, and only "day3" was sent as 0. Treating a
  // missing day as off would empty the schedule of a sparse entry.
  EXPECT_TRUE(first.m_Day0 && first.m_Day1 && first.m_Day2 && first.m_Day4 && first.m_Day5 && first.m_Day6);
  EXPECT_FALSE(first.m_Day3);
  const DataGuildRaidPlan& second = *Data::m_GuildRaidPlan.at(2);
  EXPECT_TRUE(second.m_Active);
  EXPECT_EQ(second.m_BaseId, 1);
  EXPECT_EQ(second.m_TimeStart, 600);
  // The text "1" counts as 1, so this day is on through its value and not just through its
  // default.
  EXPECT_TRUE(second.m_Day0);
  EXPECT_FALSE(second.m_Day6);  // a JSON true is no 1

  // Two elements naming the same entry leave one behind: the later one wins, with a warning.
  Merge(R"({"aGuildRaidPlan":[{"entry":5,"base_id":2},{"entry":5,"base_id":3}]})");
  ASSERT_EQ(Data::m_GuildRaidPlan.size(), 1u);
  EXPECT_EQ(Data::m_GuildRaidPlan.at(5)->m_BaseId, 3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "names entry 5 twice"));
}

TEST_F(ParseGuildTest, ExchangeEntriesCarryTheirItem) {
  // The item's keys lie flat in the entry, beside the user and the price, and the parser gathers
  // them into m_Item. A task result, by contrast, nests its item in an object of its own.
  Merge(R"({"aGuildExchange":[{"id":3,"mode":2,"guild_id":4,"user_id":5,"user_name":"Bo","price":70,
                               "base_id":12,"amount":6,"quality":2,"mp":1,"attr_id2":8,"attr_value2":15}]})");
  ASSERT_EQ(Data::m_GuildExchange.size(), 1u);
  const DataGuildExchange& entry = *Data::m_GuildExchange[0];
  EXPECT_EQ(entry.m_Id, 3);
  EXPECT_EQ(entry.m_Mode, 2);
  EXPECT_EQ(entry.m_GuildId, 4);
  EXPECT_EQ(entry.m_UserId, 5);
  EXPECT_EQ(entry.m_UserName, "Bo");
  EXPECT_EQ(entry.m_Price, 70);
  EXPECT_EQ(entry.m_Item->m_BaseId, 12);
  EXPECT_EQ(entry.m_Item->m_Amount, 6);
  EXPECT_EQ(entry.m_Item->m_Quality, 2);
  EXPECT_EQ(entry.m_Item->m_Masterpiece, 1);
  EXPECT_EQ(entry.m_Item->m_AttributeId[1], 8);
  EXPECT_EQ(entry.m_Item->m_AttributeValue[1], 15);
  // "attr_id2" fills index 1 and leaves index 0 at its default; attributes are not moved up to
  // close the gap.
  EXPECT_EQ(entry.m_Item->m_AttributeId[0], 0);
}

TEST_F(ParseGuildTest, NewsMergeByIdAndAnEntryWithoutAuthorIsRemoved) {
  Merge(R"({"aGuildNews":[{"id":1,"user_id":7,"name":"Ada","text":"Hello","ts":-30},
                          {"id":2,"user_id":8,"text":"Raid tonight"}]})");
  ASSERT_EQ(Data::m_GuildNews.size(), 2u);
  // Kept to show below that the merge changes this very object, so that anything holding the entry
  // sees the new text.
  const std::shared_ptr<DataGuildNews> first = Data::m_GuildNews.at(1);
  EXPECT_EQ(first->m_Id, 1);
  EXPECT_EQ(first->m_Timestamp, In(-30));

  // Entry 1 updated in place by the keys sent, entry 2 deleted by its author id 0, entry 3 never
  // held and without author leaves nothing behind.
  Merge(R"({"aGuildNews":[{"id":1,"text":"Hello all"},{"id":2,"user_id":0},{"id":3,"text":"orphan"}]})");
  ASSERT_EQ(Data::m_GuildNews.size(), 1u);
  EXPECT_EQ(Data::m_GuildNews.at(1), first);
  EXPECT_EQ(first->m_Text, "Hello all");
  EXPECT_EQ(first->m_Name, "Ada");
  // Whether an entry has an author is judged after merging. The second record sends no "user_id"
  // for entry 1, which survives because author 7 is still held.
  EXPECT_EQ(first->m_UserId, 7);

  // Entries not named stay.
  Merge(R"({"aGuildNews":[{"id":4,"user_id":1}]})");
  EXPECT_EQ(Data::m_GuildNews.size(), 2u);
  // An empty list deletes nothing here, unlike in the view lists: news go away one at a time,
  // through an entry with author 0.
  Merge(R"({"aGuildNews":[]})");
  EXPECT_EQ(Data::m_GuildNews.size(), 2u);
}

TEST_F(ParseGuildTest, GuildTaskIsResetThenFilled) {
  Merge(R"({"GuildTask":{"week":12,"ts":3600,
                         "aTask":[{"id":1,"type":3,"base_id":"1200","target":50,"amount":20}],
                         "aReward":[{"id":1,"base_id":44,"amount":2,"sent":1},{"id":2}]}})");
  const DataGuildTask& task = *Data::m_GuildTask;
  EXPECT_EQ(task.m_Week, 12);
  EXPECT_EQ(task.m_Timestamp, In(3600));
  ASSERT_EQ(task.m_Tasks.size(), 1u);
  // The base id of a guild task is kept as text, unlike the numeric base ids of the rewards.
  EXPECT_EQ(task.m_Tasks[0]->m_BaseId, "1200");
  EXPECT_EQ(task.m_Tasks[0]->m_Target, 50);
  EXPECT_EQ(task.m_Tasks[0]->m_Amount, 20);
  ASSERT_EQ(task.m_Rewards.size(), 2u);
  EXPECT_EQ(task.m_Rewards[0]->m_Sent, 1);

  Merge(R"({"GuildTask":{"aTask":[]}})");
  EXPECT_EQ(Data::m_GuildTask->m_Week, 0);  // a guild without tasks
  // A missing "ts" acts as an offset of 0, so the reset time is now and not the minimum time.
  EXPECT_EQ(Data::m_GuildTask->m_Timestamp, In(0));
  EXPECT_TRUE(Data::m_GuildTask->m_Tasks.empty());
  EXPECT_TRUE(Data::m_GuildTask->m_Rewards.empty());
}

TEST_F(ParseGuildTest, GuildMergesKeyByKeyAndJudgesTheRaidMarkOnTheMergedRecord) {
  Merge(R"({"Guild":{"id":-2,"level":3,"exp":900,"name":"Elm","icon":"i","info":"hi","gold":100,"mode":1,"tax":5,
                     "summon":2,"summon_ts":-100,"raid_attack":3,"buff_points":6,"members_max":25}})");
  // Taken once and read again after the next merge, which works only because the guild record is
  // updated in place.
  const DataGuild& guild = *Data::m_Guild;
  EXPECT_EQ(guild.m_Id, -2);
  EXPECT_EQ(guild.m_Exp, 900);
  EXPECT_EQ(guild.m_SummonTimestamp, In(-100));
  EXPECT_EQ(guild.m_MembersMax, 25);
  // "raid_attack" was sent as 3, but without a raid id nothing can be marked.
  EXPECT_FALSE(Data::m_NewRaid);  // no raid running

  // Only the gold changes; resetting the guild as the profiles are reset would lose its name,
  // level and raid count.
  Merge(R"({"Guild":{"gold":"140"}})");
  EXPECT_EQ(guild.m_Gold, 140);
  EXPECT_EQ(guild.m_Name, "Elm");
  EXPECT_EQ(guild.m_Level, 3);
  EXPECT_EQ(guild.m_RaidAttack, 3);

  struct Case {
    const char* guild;
    bool mark;
  };
  // The rows build on one another, so their order matters. Row 2 inherits raid 5 from row 1, and
  // row 3 ends the raid while "raid_attack" is still 2, so the missing raid alone keeps the mark
  // down. Together they pin the rule: a raid id other than 0 and a "raid_attack" below 3.
  const Case cases[] = {
      {R"({"raid_id":5,"raid_attack":3})", false},
      {R"({"raid_attack":2})", true},  // raid 5 from the record held
      {R"({"raid_id":0})", false},
      {R"({"raid_id":5,"raid_attack":0})", true},
      {R"({"raid_attack":4})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guild);
    // Lowered by hand before each row, since a mark raised by row 2 would otherwise still stand in
    // row 3.
    Data::m_NewRaid = false;
    Merge(std::string(R"({"Guild":)") + c.guild + "}");
    EXPECT_EQ(Data::m_NewRaid, c.mark);
  }
  // Never cleared by the parser.
  Merge(R"({"Guild":{"raid_id":5,"raid_attack":1}})");
  // This record alone would not raise the mark, so finding it still up shows that the parser
  // leaves an earlier one standing.
  Merge(R"({"Guild":{"raid_attack":3}})");
  EXPECT_TRUE(Data::m_NewRaid);
}

TEST_F(ParseGuildTest, TheShopIsDueMoreThanFourHoursAfterItsLastRefresh) {
  constexpr int kFourHours = 4 * 3600;
  EXPECT_FALSE(GuildShopPanel::IsRefreshActive());  // a new guild's shop time is now
  struct Case {
    int shopTs;
    bool due;
  };
  // The limit is strict: 14401 seconds after the refresh the shop is due, at exactly 14400 it is
  // not. A refresh time in the future is never due.
  const Case cases[] = {{-kFourHours - 1, true}, {-kFourHours, false}, {-60, false}, {600, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shopTs);
    Data::m_NewGuildShop = false;
    Merge(R"({"Guild":{"shop_ts":)" + std::to_string(c.shopTs) + "}}");
    EXPECT_EQ(GuildShopPanel::IsRefreshActive(), c.due);
    EXPECT_EQ(Data::m_NewGuildShop, c.due);
  }

  // The same record falls due as time passes, and the next guild record sets the mark.
  Merge(R"({"Guild":{"shop_ts":-60}})");
  // The refresh is already 60 seconds old, so 14400 - 60 + 1 = 14341 more seconds make it 14401,
  // one past the limit.
  platform::clock::Advance(kFourHours - 60 + 1);
  EXPECT_TRUE(GuildShopPanel::IsRefreshActive());
  // The panel judges the clock at each call, but the mark is set only while a guild record is
  // merged, so the two may disagree in between.
  EXPECT_FALSE(Data::m_NewGuildShop);
  // The record names only gold; the shop time it is judged by is the one already held.
  Merge(R"({"Guild":{"gold":1}})");
  EXPECT_TRUE(Data::m_NewGuildShop);
  Merge(R"({"Guild":{"shop_ts":0}})");
  EXPECT_TRUE(Data::m_NewGuildShop);  // only the shop screen clears it
}

TEST_F(ParseGuildTest, ProfilesAndTheRaidAreResetThenFilled) {
  Merge(R"({"UserInfo":{"id":4,"name":"Ada","icon":"c","level":20,"duel_points":300,"guild_id":9,"guild_name":"Elm",
                        "guild_level":3,"guild_rank":8,"guild_icon":"g",
                        "aHero":[{"base_id":2,"icon_id":5,"name":"Rolf","level":11}]},
            "GuildInfo":{"id":9,"name":"Elm","icon":"g","info":"hi","level":3,"tax":4,"mode":2,"members_max":30,
                         "aMember":[{"id":4,"name":"Ada","icon":"c","level":20,"rank":8,"donation":5,"status":3}]},
            "Raid":{"id":-3,"base_id":2,"life":50,"life_max":80,"attack":1,"ts":900,
                    "aLog":[{"name":"Ada","att":1,"dmg":30},{"name":"Bo"}]}})");
  // This reference and the two below stay in use after the next merge, so the parser must refill
  // these objects and not replace them.
  const DataUserInfo& user = *Data::m_UserInfo;
  EXPECT_EQ(user.m_DuelPoints, 300);
  EXPECT_EQ(user.m_GuildRank, 8);
  EXPECT_EQ(user.m_GuildIcon, "g");
  ASSERT_EQ(user.m_Heroes.size(), 1u);
  EXPECT_EQ(user.m_Heroes[0]->m_IconId, 5);
  EXPECT_EQ(user.m_Heroes[0]->m_Level, 11);

  const DataGuildInfo& info = *Data::m_GuildInfo;
  EXPECT_EQ(info.m_Mode, 2);
  EXPECT_EQ(info.m_MembersMax, 30);
  ASSERT_EQ(info.m_Members.size(), 1u);
  EXPECT_EQ(info.m_Members[0]->m_Rank, 8);
  // The record does send donation 5 and status 3. Members of a guild profile leave both unread,
  // while the rows of "aGuildMember" take them.
  EXPECT_EQ(info.m_Members[0]->m_Donation, 0);  // a profile shows neither
  EXPECT_EQ(info.m_Members[0]->m_Status, 0);

  const DataRaid& raid = *Data::m_Raid;
  EXPECT_EQ(raid.m_Id, -3);
  EXPECT_EQ(raid.m_LifeMax, 80);
  EXPECT_EQ(raid.m_Timestamp, In(900));
  ASSERT_EQ(raid.m_Logs.size(), 2u);
  EXPECT_EQ(raid.m_Logs[0]->m_Damage, 30);
  EXPECT_EQ(raid.m_Logs[1]->m_Attack, 0);

  // Each record sends a single key, so everything else checked below must come from the reset,
  // including the emptied lists.
  Merge(R"({"UserInfo":{"id":5},"GuildInfo":{"name":"Oak"},"Raid":{"life":10}})");
  EXPECT_EQ(user.m_Name, "");
  EXPECT_EQ(user.m_GuildId, 0);
  EXPECT_TRUE(user.m_Heroes.empty());
  EXPECT_EQ(info.m_Id, 0);
  EXPECT_TRUE(info.m_Members.empty());
  EXPECT_EQ(raid.m_Id, 0);
  EXPECT_EQ(raid.m_Life, 10);
  EXPECT_TRUE(raid.m_Logs.empty());  // no ranking sent

  // A record that is no object changes nothing.
  Merge(R"({"Raid":[1],"UserInfo":"x"})");
  EXPECT_EQ(raid.m_Life, 10);
  EXPECT_EQ(user.m_Id, 5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Raid\" is no object"));
}

TEST_F(ParseGuildTest, AnAcceptedAnswerMergesTheGuildRecordsInOrder) {
  const std::string page = "guild.php";
  server.SetJson(page, R"({"rc":1,"Guild":{"id":3,"shop_ts":-20000},
                           "aGuildShop":[{"base_id":9}],"aGuildNews":[{"id":1,"user_id":2,"text":"t"}]})");
  // Optional, so that a listener that was never called can be told from one called with false.
  std::optional<bool> result;
  ServerRequest* request = ServerRequest::Instantiate();
  request->OnComplete.AddListener([&result](bool ok) { result = ok; });
  request->SetPath(page);
  // The request can be found by name until it is done, so its absence marks the end of the
  // exchange. The listener writes to a local by reference, so the test must not go on before that;
  // the request pointer is not used again afterwards.
  ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
  EXPECT_EQ(result, true);
  EXPECT_EQ(Data::m_Guild->m_Id, 3);
  // The refresh was 20000 seconds ago, more than the 14400 allowed, so the guild record raises the
  // mark on this path too.
  EXPECT_TRUE(Data::m_NewGuildShop);
  ASSERT_EQ(Data::m_GuildShop.size(), 1u);
  EXPECT_EQ(Data::m_GuildShop[0]->m_OfferId, 1);
  EXPECT_EQ(Data::m_GuildNews.size(), 1u);
}

}  // namespace
