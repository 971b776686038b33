/*
 * Merges JSON answers into the static Data records through Server::Parse and checks the records,
 * the "new" marks and the queued events. Many cases merge twice, because the rules show in what a
 * second answer keeps, changes or removes. Lists keyed by id are updated record by record, and in
 * several of them base id 0 removes the record, while view lists are replaced as a whole. Times
 * arrive as seconds from now and are compared exactly, as the clock is virtual. DrainQueue empties
 * the queue while reading it, so a later check sees only events queued since.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "net/server_request.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/net/parse_fixture.h"

namespace {

using OwnTest = ParseTest;

TEST_F(OwnTest, ItemsAreMergedByIdAndGoWithTheirBaseId) {
  Merge(R"({"aItem":[
    {"id":1,"base_id":101,"hero_id":4,"amount":3,"quality":70,"mp":1,
     "attr_id1":11,"attr_id4":14,"attr_value1":5,"attr_value4":8},
    {"id":2,"base_id":102,"amount":1}]})");
  ASSERT_EQ(Data::m_Item.size(), 2u);
  // Held as a shared pointer so that the check after the second merge can tell an updated record
  // from a new one with the same values.
  const std::shared_ptr<DataItem> first = Data::m_Item.at(1);
  EXPECT_EQ(first->m_Id, 1);
  EXPECT_EQ(first->m_BaseId, 101);
  EXPECT_EQ(first->m_HeroId, 4);
  EXPECT_EQ(first->m_Quality, 70);
  EXPECT_EQ(first->m_Masterpiece, 1);
  // The numbered keys count from 1 and the arrays from 0, so attr_id4 lands in slot 3. Slots whose
  // key is left out read 0.
  EXPECT_EQ(first->m_AttributeId, (std::array<int32_t, 4>{11, 0, 0, 14}));
  EXPECT_EQ(first->m_AttributeValue, (std::array<int32_t, 4>{5, 0, 0, 8}));

  // A known id with only "amount" changes the amount; an unknown one without a base id is no
  // item; base id 0 removes one, while a screen holding it still reads it.
  const std::shared_ptr<DataItem> second = Data::m_Item.at(2);
  Merge(R"({"aItem":[{"id":1,"amount":9},{"id":3,"amount":5},{"id":2,"base_id":0}]})");
  ASSERT_EQ(Data::m_Item.size(), 1u);
  // The same object is still in the map: a merge writes into the record, so a pointer taken
  // earlier sees the new amount.
  EXPECT_EQ(Data::m_Item.at(1), first);
  EXPECT_EQ(first->m_Amount, 9);
  EXPECT_EQ(first->m_BaseId, 101);
  EXPECT_EQ(first->m_HeroId, 4);
  EXPECT_EQ(first->m_AttributeValue[3], 8);
  // The zero is written to the record as it leaves the map, so a holder can tell that the item is
  // gone. The amount was not in the answer and stays 1.
  EXPECT_EQ(second->m_BaseId, 0);
  EXPECT_EQ(second->m_Amount, 1);
}

TEST_F(OwnTest, CraftsmenQueueTheirTaskMarkAFinishedOneAndAreNeverRemoved) {
  // Craftsman 1 finishes in 120 seconds and gets a queued event. Craftsman 2 finished a second
  // ago, so it sets the mark and queues nothing.
  Merge(R"({"aCraftsman":[
    {"id":1,"base_id":1,"level":3,"exp":40,"skill_max":50,"precision":5,"masterpiece":6,"speed":7,"reputation":8,
     "task_base_id":101,"task_amount":2,"task_ts":120},
    {"id":2,"base_id":2,"task_base_id":102,"task_ts":-1}]})");
  const DataCraftsman& one = *Data::m_Craftsman.at(1);
  EXPECT_EQ(one.m_Id, 1);
  EXPECT_EQ(one.m_Level, 3);
  EXPECT_EQ(one.m_Exp, 40);
  EXPECT_EQ(one.m_SkillMax, 50);
  // The four values are 5, 6, 7 and 8.
  EXPECT_EQ(one.m_Precision + one.m_Masterpiece + one.m_Speed + one.m_Reputation, 26);
  EXPECT_EQ(one.m_TaskAmount, 2);
  EXPECT_TRUE(Data::m_NewCraftsmen);  // craftsman 2 is done already

  // Cleared by hand, so that the next check shows whether a task still running sets it.
  Data::m_NewCraftsmen = false;
  Merge(R"({"aCraftsman":[{"id":1,"task_ts":300}]})");
  EXPECT_FALSE(Data::m_NewCraftsmen);
  // Base id 0 does not work as a removal here: craftsman 3 is even created by it, which makes
  // three.
  Merge(R"({"aCraftsman":[{"id":2,"task_base_id":0},{"id":3,"base_id":0}]})");
  EXPECT_EQ(Data::m_Craftsman.size(), 3u);
  const auto queued = DrainQueue();
  // One event, not two: the time of 300 seconds took the place of the 120 queued by the first
  // answer, under the same type and id.
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].m_EventType, NOTIFICATION_CRAFTSMAN);
  EXPECT_EQ(queued[0].m_EventId, 1);
  EXPECT_EQ(queued[0].m_Timestamp, In(300));

  // No task any more: its queued event goes, the craftsman stays.
  Merge(R"({"aCraftsman":[{"id":1,"task_ts":300}]})");
  Merge(R"({"aCraftsman":[{"id":1,"task_base_id":0}]})");
  // The merge of 300 seconds just above put an event back after the last drain, so the empty queue
  // is the work of task_base_id 0.
  EXPECT_TRUE(DrainQueue().empty());
  EXPECT_EQ(Data::m_Craftsman.at(1)->m_Level, 3);
}

TEST_F(OwnTest, SalesQueueTheirEndOrMarkTradingAndTakeTheirEventAlongWhenGone) {
  // A sale that ended 10 seconds ago is still stored, with its end time in the past. It sets the
  // trading mark instead of queueing an event.
  Merge(R"({"aSell":[{"id":7,"ts":-10,"base_id":101,"amount":2,"quality":3,"mp":1,"price_gold":250,"attr_id2":12}]})");
  EXPECT_TRUE(Data::m_NewTrading);
  EXPECT_TRUE(DrainQueue().empty());
  const DataItem& sale = *Data::m_Sell.at(7);
  EXPECT_EQ(sale.m_Timestamp, In(-10));
  EXPECT_EQ(sale.m_PriceGold, 250);
  EXPECT_EQ(sale.m_Masterpiece, 1);
  EXPECT_EQ(sale.m_AttributeId[1], 12);

  Data::m_NewTrading = false;
  Merge(R"({"aSell":[{"id":8,"ts":300,"base_id":102}]})");
  EXPECT_FALSE(Data::m_NewTrading);
  // Sale 8 queued its end one merge earlier. The removal must take that event along, or the player
  // would be told of a sale that no longer exists.
  Merge(R"({"aSell":[{"id":8,"base_id":0}]})");
  EXPECT_EQ(Data::m_Sell.count(8), 0u);
  EXPECT_TRUE(DrainQueue().empty());

  // The same id may come back after a removal and queues its event afresh.
  Merge(R"({"aSell":[{"id":8,"ts":300,"base_id":102}]})");
  const auto queued = DrainQueue();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].m_EventType, NOTIFICATION_SELL);
  EXPECT_EQ(queued[0].m_EventId, 8);
  EXPECT_EQ(queued[0].m_Timestamp, In(300));
}

TEST_F(OwnTest, MissionsQueueTheirReturnOrMarkTheHeroes) {
  // A time of 0 counts as already over: mission 6 marks the heroes at once, and only mission 5,
  // due in 60 seconds, queues its return.
  Merge(R"({"aMission":[{"id":5,"ts":60,"base_id":3,"hero_id1":10,"hero_id2":-1},{"id":6,"ts":0,"base_id":4}]})");
  const DataMission& mission = *Data::m_Mission.at(5);
  EXPECT_EQ(mission.m_BaseId, 3);
  EXPECT_EQ(mission.m_HeroId1, 10);
  EXPECT_TRUE(mission.IsMercBusy());
  EXPECT_EQ(mission.m_HeroId3, 0);
  EXPECT_TRUE(Data::m_NewHeroes);  // mission 6 is back already

  Merge(R"({"aMission":[{"id":6,"base_id":0}]})");
  EXPECT_EQ(Data::m_Mission.count(6), 0u);
  auto queued = DrainQueue();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].m_EventType, NOTIFICATION_MISSION);
  EXPECT_EQ(queued[0].m_EventId, 5);

  // The drain above took the event of mission 5, so it is put back by hand under the same type and
  // id. Without it the empty queue at the end would prove nothing.
  Notification::Insert(NOTIFICATION_MISSION, 5, In(60));
  Merge(R"({"aMission":[{"id":5,"base_id":0}]})");
  EXPECT_TRUE(Data::m_Mission.empty());
  EXPECT_TRUE(DrainQueue().empty());
}

TEST_F(OwnTest, HeroesEnemiesAndBuffsMergeByIdAndGoWithTheirBaseId) {
  // The values in "stats" are told apart by position alone: the last one, 5, is read back as
  // m_BonusDmg1.
  Merge(
      R"({"aHero":[{"id":3,"name":"Bors","base_id":2,"icon_id":4,"level":5,"exp":6,"life":7,"life_max":90,"life_ts":-12,
              "damage":11,"armor":12,"stats":"0,0,0,0,0,0,0,0,0,0,0,5","skill_id1":21,"skill_level1":2,
              "skill_id12":31,"skill_level12":3}],
            "aEnemy":[{"id":4,"ts":600,"base_id":9}],
            "aBuff":[{"id":2,"level":3,"base_id":101,"extend":1,"ts_end":60}]})");
  // This refers to the record the map owns. Later merges change that record in place, so the
  // reference shows the new level, but it must not be read after the merge that empties m_Hero.
  const DataHero& hero = *Data::m_Hero.at(3);
  EXPECT_EQ(hero.m_Name, "Bors");
  EXPECT_EQ(hero.m_IconId, 4);
  EXPECT_EQ(hero.m_LifeMax, 90);
  EXPECT_EQ(hero.m_LifeTimestamp, In(-12));
  EXPECT_EQ(hero.m_Armor, 12);
  EXPECT_EQ(hero.m_BonusDmg1, 5);
  EXPECT_EQ(hero.m_SkillId12, 31);
  EXPECT_EQ(hero.m_SkillLevel12, 3);
  EXPECT_EQ(Data::m_Enemy.at(4)->m_BaseId, 9);
  EXPECT_EQ(Data::m_Buff.at(2)->m_Extend, 1);
  EXPECT_EQ(Data::m_Buff.at(2)->m_TimestampEnd, In(60));

  // A later answer with only some keys keeps the rest; "stats" again replaces every bonus.
  Merge(R"({"aHero":[{"id":3,"level":6,"stats":""}],"aEnemy":[{"id":4,"ts":30}],"aBuff":[{"id":2,"level":4}]})");
  EXPECT_EQ(hero.m_Level, 6);
  EXPECT_EQ(hero.m_Name, "Bors");
  EXPECT_EQ(hero.m_BonusDmg1, 0);
  EXPECT_EQ(Data::m_Enemy.at(4)->m_BaseId, 9);
  // The 30 seconds count from the merge that brought them, not from the earlier time of 600.
  EXPECT_EQ(Data::m_Enemy.at(4)->m_Timestamp, In(30));
  EXPECT_EQ(Data::m_Buff.at(2)->m_BaseId, 101);

  Merge(R"({"aHero":[{"id":3,"base_id":0}],"aEnemy":[{"id":4,"base_id":0}],"aBuff":[{"id":2,"base_id":0}]})");
  EXPECT_TRUE(Data::m_Hero.empty());
  EXPECT_TRUE(Data::m_Enemy.empty());
  EXPECT_TRUE(Data::m_Buff.empty());
}

TEST_F(OwnTest, DuelResultsAreMergedAndNeverRemoved) {
  Merge(R"({"aDuelResult":[{"id":9,"ts":-3600,"points":1200,"result":-15,"present_id":44,"present_open":1,
                            "cash_amount":5,"cash_open":0}]})");
  // The base id of 0 would remove an item or a sale. Here it has no such effect, and only
  // cash_open changes.
  Merge(R"({"aDuelResult":[{"id":9,"cash_open":1,"base_id":0}]})");
  ASSERT_EQ(Data::m_DuelResult.size(), 1u);
  const DataDuelResult& result = *Data::m_DuelResult.at(9);
  EXPECT_EQ(result.m_Timestamp, In(-3600));
  EXPECT_EQ(result.m_Points, 1200);
  EXPECT_EQ(result.m_Result, -15);
  EXPECT_EQ(result.m_PresentId, 44);
  EXPECT_EQ(result.m_PresentOpen, 1);
  EXPECT_EQ(result.m_CashAmount, 5);
  EXPECT_EQ(result.m_CashOpen, 1);
}

TEST_F(OwnTest, ViewListsHoldExactlyTheLastListReceived) {
  // Skill 1 comes twice and the later level, 4, wins; skill 3 has no level and is stored with 0.
  Merge(R"({"aHeroSkill":[{"id":1,"level":2},{"id":3},{"id":1,"level":4}],
            "aMail":[{"id":5,"sender":2,"ts":-60,"item":{"base_id":101,"amount":3,"quality":9,"mp":1,"attr_value2":7}},
                     {"id":6}],
            "aNews":[{"id":"n-a","title":"A","date":"1.1.","text":"x"},{"id":"n-b"},{"id":"n-c"}],
            "aDuelTop":[{"id":8,"points":900,"pos":1,"name":"Ana"},{"id":3,"points":800,"pos":2}],
            "aCalendar":[{"day":2,"button":1,"base_id1":1,"amount1":100,"status1":1,
                          "base_id2":2,"amount2":5,"status2":0},
                         {"day":1,"base_id1":1}]})");
  EXPECT_EQ(Data::m_HeroSkill, (std::map<int32_t, int32_t>{{1, 4}, {3, 0}}));
  ASSERT_EQ(Data::m_Mail.size(), 2u);
  const DataMail& mail = *Data::m_Mail.at(5);
  EXPECT_EQ(mail.m_Sender, 2);
  EXPECT_EQ(mail.m_Timestamp, In(-60));
  EXPECT_EQ(mail.m_Item->m_BaseId, 101);
  EXPECT_EQ(mail.m_Item->m_Masterpiece, 1);
  EXPECT_EQ(mail.m_Item->m_AttributeValue[1], 7);
  // A mail without an item still has an item record, with base id 0, so m_Item can be read without
  // a null check and the base id tells whether there is anything in it.
  EXPECT_EQ(Data::m_Mail.at(6)->m_Item->m_BaseId, 0);
  ASSERT_EQ(Data::m_News.size(), 3u);
  // The server's id is text and goes to m_NewsId. m_Id is the place in the list, counted from 1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Data::m_News[i]->m_Id, i + 1);
  EXPECT_EQ(Data::m_News[0]->m_NewsId, "n-a");
  EXPECT_EQ(Data::m_News[0]->m_Date, "1.1.");
  EXPECT_EQ(Data::m_News[2]->m_NewsId, "n-c");
  ASSERT_EQ(Data::m_DuelTops.size(), 2u);
  // The order is that of the answer, so id 8 stays ahead of id 3.
  EXPECT_EQ(Data::m_DuelTops[0]->m_Name, "Ana");
  EXPECT_EQ(Data::m_DuelTops[1]->m_Pos, 2);
  // Calendar records are keyed by "day", not by their place in the list.
  ASSERT_EQ(Data::m_Calendar.size(), 2u);
  EXPECT_EQ(Data::m_Calendar.at(2)->m_Amount1, 100);
  EXPECT_EQ(Data::m_Calendar.at(2)->m_Amount2, 5);
  EXPECT_EQ(Data::m_Calendar.at(1)->m_Button, 0);

  // Keeps one old news record alive past the next merge, to show that it is replaced and not
  // overwritten.
  const std::shared_ptr<DataNews> kept = Data::m_News[0];
  // An empty list clears what was held, and a shorter one leaves nothing of the old. News
  // numbering starts at 1 again.
  Merge(R"({"aHeroSkill":[],"aMail":[],"aNews":[{"id":"n-z"}],"aDuelTop":[],"aCalendar":[{"day":3}]})");
  EXPECT_TRUE(Data::m_HeroSkill.empty());
  EXPECT_TRUE(Data::m_Mail.empty());
  ASSERT_EQ(Data::m_News.size(), 1u);
  EXPECT_EQ(Data::m_News[0]->m_Id, 1);
  EXPECT_EQ(kept->m_NewsId, "n-a");
  EXPECT_TRUE(Data::m_DuelTops.empty());
  EXPECT_EQ(Data::m_Calendar.count(3), 1u);
  EXPECT_EQ(Data::m_Calendar.size(), 1u);
}

TEST_F(OwnTest, ThePresentIsSetKeyByKeyWithItsItemsRefilled) {
  Merge(R"({"Present":{"id":12,"type":3,"open":1,"aItem":[{"base_id":1,"amount":500},{"base_id":21}]}})");
  // Held to check that the next answer changes this record and does not put another in its place.
  const std::shared_ptr<DataPresent> shown = Data::m_Present;
  EXPECT_EQ(shown->m_Id, 12);
  EXPECT_EQ(shown->m_Type, 3);
  ASSERT_EQ(shown->m_Items.size(), 2u);
  EXPECT_EQ(shown->m_Items[0]->m_Amount, 500);
  EXPECT_EQ(shown->m_Items[1]->m_Amount, 0);

  // The panel showing the box reads its new state from the record it holds.
  Merge(R"({"Present":{"open":2}})");
  EXPECT_EQ(Data::m_Present, shown);
  EXPECT_EQ(shown->m_Id, 12);
  EXPECT_EQ(shown->m_Type, 3);
  EXPECT_EQ(shown->m_Open, 2);
  // The items do not follow the rule of the other keys: an answer without "aItem" empties them,
  // while the id and type stay.
  EXPECT_TRUE(shown->m_Items.empty());
}

TEST_F(OwnTest, PhoneNotificationsAreScheduledThroughTheConsole) {
  // The answer carries language keys as name and description; the scheduled notification must show
  // the texts added here.
  Language::Add("Notify.Mission", "Your heroes are back");
  Language::Add("Notify.MissionText", "Collect the loot");
  // The debug lines checked at the end depend on this switch.
  Server::LOGGING = true;

  // Before the start scene made the console nothing is scheduled.
  Merge(R"({"aNotify":[{"name":"Notify.Mission","desc":"Notify.MissionText","ts":600}]})");
  EXPECT_TRUE(platform::notifications::Pending().empty());

  platform::GameObject::Create("NotificationsConsole")->AddComponent<NotificationsConsole>();
  driver.Step();
  Merge(R"({"aNotify":[{"name":"Notify.Mission","desc":"Notify.MissionText","ts":600},{}]})");
  const auto& pending = platform::notifications::Pending();
  // Both come from the last answer. The one merged before the console existed was dropped, not
  // kept for later, or there would be three.
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].notification.title, "Your heroes are back");
  EXPECT_EQ(pending[0].notification.text, "Collect the loot");
  EXPECT_EQ(pending[0].notification.group, "game_channel0");
  EXPECT_EQ(pending[0].notification.deliveryTime, In(600));
  EXPECT_TRUE(pending[0].notification.reschedule);
  // The empty record is scheduled too, with XX for both texts and a delivery time of now.
  EXPECT_EQ(pending[1].notification.title, "XX");
  EXPECT_EQ(pending[1].notification.text, "XX");
  EXPECT_EQ(pending[1].notification.deliveryTime, In(0));
  // The log line names the keys as received, not the texts looked up for them.
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "New Notification: Notify.Mission, Notify.MissionText, "));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, "New Notification: XX, XX, "));
}

TEST_F(OwnTest, MalformedListsKeepWhatIsHeld) {
  Merge(R"({"aItem":[{"id":1,"base_id":101,"amount":2}],"aMail":[{"id":5}],"aNews":[{"id":"n"}]})");
  // Leaves only warnings of the malformed answer for the checks below.
  log.Clear();
  // The value of "aItem" would remove item 1 if it were taken as a record, so the item surviving
  // shows that a lone object is not read as a list of one.
  Merge(R"({"aItem":{"id":1,"base_id":0},"aMail":"none","aNews":null,"aSell":[3,{"id":4,"ts":60,"base_id":2},"x"],
            "Present":"box"})");
  EXPECT_EQ(Data::m_Item.size(), 1u);
  EXPECT_EQ(Data::m_Mail.size(), 1u);
  EXPECT_EQ(Data::m_News.size(), 1u);
  EXPECT_EQ(Data::m_Sell.size(), 1u);  // the one element that is a record
  EXPECT_EQ(Data::m_Sell.count(4), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"aItem\" is no list"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"aMail\" is no list"));
  // A bad element is passed over by itself: the number before the record and the string after it
  // do not stop sale 4 from being merged.
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "an element of \"aSell\" is no object"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "\"Present\" is no object"));
}

// The whole road: a real request whose answer carries the user record, lists and a result.
TEST_F(OwnTest, AnAcceptedAnswerMergesEveryRecordItCarries) {
  server.SetJson("main.php", R"({"rc":1,"ResultListChest":[{"base_id":21,"amount":1}],
      "aItem":[{"id":1,"base_id":101,"amount":1}],"aSell":[{"id":2,"ts":60,"base_id":5}],"User":{"gold":77}})");
  ServerRequest* request = ServerRequest::Instantiate();
  request->SetPath("main.php");
  // The request's object leaves the scene once it is done, which is the sign to wait for. The
  // request pointer must not be used after this.
  ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
  EXPECT_EQ(Data::m_Gold, 77);
  EXPECT_EQ(Data::m_Item.size(), 1u);
  EXPECT_EQ(Data::m_Sell.size(), 1u);
  ASSERT_EQ(Data::m_ResultChest.size(), 1u);
  // Results have a list of their own: the chest item does not show up in m_Item, which holds just
  // the one from "aItem".
  EXPECT_EQ(Data::m_ResultChest[0]->m_BaseId, 21);
}

}  // namespace
