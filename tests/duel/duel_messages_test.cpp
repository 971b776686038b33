/*
 * Checks the duel's messages in both directions. Requests are compared with the exact text they
 * send, and server messages are handed straight to their handlers, after which the tests read the
 * static state of Duel, the player's records in Data and the tiles of the duel scene. The own side
 * with id 7 is m_User1 and the opponent is m_User2. Handlers act differently depending on whether
 * the duel scene is open, so tests enter or leave it on purpose. Because the state is static, the
 * loops reset or restart the duel in each round.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "duel/duel.h"
#include "items/item_type.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "shell/message_panel.h"
#include "tests/duel/duel_fixture.h"

using platform::LogLevel;
using std::chrono::seconds;

TEST_F(DuelTest, TheClientsMessagesGoOutInTheirTextForm) {
  struct Case {
    std::function<void()> send;
    std::string text;
  };
  // Numbers go out as quoted texts, and key order and spacing are part of the comparison. The
  // target 4294967301 is 2^32 + 5, so a cut to 32 bits would show up as 5. A target of 0 is sent
  // and not left out.
  const Case cases[] = {
      {[] { Duel::RequestDuelSearch(11, 12, 13); }, R"({"msg":"31", "id":"7", "h1":"11", "h2":"12", "h3":"13"})"},
      {[] { Duel::RequestDuelCancel(); }, R"({"msg":"32"})"},
      {[] { Duel::RequestDuelTarget(11, 4294967301); }, R"({"msg":"33", "source_id":"11", "target_id":"4294967301"})"},
      {[] { Duel::RequestDuelSkill(12, 3, 0); }, R"({"msg":"34", "source_id":"12", "skill":"3", "target_id":"0"})"},
  };
  for (const Case& c : cases) {
    c.send();
    // Comparing with a list of exactly one text also catches a request that sends twice, and
    // taking the messages out leaves nothing behind for the next case.
    EXPECT_EQ(TakeSent(), std::vector<std::string>{c.text});
  }
}

TEST_F(DuelTest, ASearchRequestMakesAFreshOwnSideWithoutHeroesAndNoOpponent) {
  // A running duel supplies the heroes and the opponent that the request must drop. Without it the
  // two checks for empty values would pass on a fresh state and prove nothing.
  StartDuel();
  const auto oldOwn = Duel::m_User1;
  Duel::RequestDuelSearch(11, 12, 13);
  ASSERT_TRUE(Duel::m_User1);
  EXPECT_NE(Duel::m_User1, oldOwn);
  EXPECT_EQ(Duel::m_User1->m_Id, 7);
  EXPECT_EQ(Duel::m_User1->m_Name, "Me");
  EXPECT_EQ(Duel::m_User1->m_Level, 30);
  EXPECT_EQ(Duel::m_User1->m_Points, 120);
  EXPECT_FALSE(Duel::m_User1->m_Hero1);
  EXPECT_FALSE(Duel::m_User2);
}

TEST_F(DuelTest, SearchAndCancelAcknowledgementsSetTheFlags) {
  StartDuel();
  // The acknowledgement clears both sides and ends the running duel's start flag, so between it
  // and the start message no user record may be relied on.
  Handle(&Duel::ResponseDuelSearch, R"({"msg":"41"})");
  EXPECT_TRUE(Duel::m_Search);
  EXPECT_FALSE(Duel::m_Start);
  // Exact equality works here because the test clock doesn't move between the handler and this
  // line.
  EXPECT_EQ(Duel::m_SearchTimestamp, platform::clock::Now());
  EXPECT_FALSE(Duel::m_User1);
  EXPECT_FALSE(Duel::m_User2);
  Handle(&Duel::ResponseDuelCancel, R"({"msg":"43"})");
  EXPECT_TRUE(Duel::m_Search) << "the cancel leaves the flag to the next acknowledgement";
}

TEST_F(DuelTest, TheStartSetsTheCountdownEndFromWait) {
  struct Case {
    std::string extra;
    platform::WallTime::duration left;
  };
  // A missing wait means 20 seconds, and a whole number counts the same as text or as a JSON
  // number. Text that isn't a whole number gives 0, so "2.5" isn't cut to 2. A negative wait is
  // kept and puts the end in the past.
  const Case cases[] = {
      {"", seconds(20)},
      {R"("wait":"5",)", seconds(5)},
      {R"("wait":7,)", seconds(7)},
      {R"("wait":"0",)", seconds(0)},
      {R"("wait":"-3",)", seconds(-3)},
      {R"("wait":"2.5",)", seconds(0)},
  };
  for (const Case& c : cases) {
    Duel::Reset();
    Handle(&Duel::ResponseDuelStart, StartJson(1, 2, 2, c.extra));
    EXPECT_EQ(Duel::m_StartTimestamp - platform::clock::Now(), c.left) << c.extra;
    EXPECT_TRUE(Duel::m_Start);
    EXPECT_FALSE(Duel::m_Search);
    EXPECT_EQ(Duel::m_Id, 500);
    EXPECT_EQ(platform::SceneName(), "Duel") << c.extra;
  }
}

TEST_F(DuelTest, IdsAndNumbersReadAlikeAsJsonNumbersOrTexts) {
  // The duel id 9000000000 doesn't fit into 32 bits, so both forms have to be read as a 64-bit
  // value. The timer arrives as milliseconds left and is stored as a point in time, hence 1500
  // becomes now plus 1.5 s.
  const std::string asText = R"({"msg":"42","id":"9000000000","user1":{"id":"7","hero1":{"id":"11","life":"40",)"
                             R"("life_max":"90","base_id":"12","timer1":"1500"}},"user2":{"id":"8","level":"4",)"
                             R"("hero2":{"id":"22","base_id":"33","level":"6"}}})";
  const std::string asNumber = R"({"msg":42,"id":9000000000,"user1":{"id":7,"hero1":{"id":11,"life":40,)"
                               R"("life_max":90,"base_id":12,"timer1":1500}},"user2":{"id":8,"level":4,)"
                               R"("hero2":{"id":22,"base_id":33,"level":6}}})";
  for (const std::string& json : {asText, asNumber}) {
    Duel::Reset();
    Handle(&Duel::ResponseDuelStart, json);
    EXPECT_EQ(Duel::m_Id, 9000000000);
    ASSERT_TRUE(Duel::m_User1 && Duel::m_User2);
    const DuelHero& own = *Duel::m_User1->m_Hero1;
    EXPECT_EQ(own.m_Id, 11);
    EXPECT_EQ(own.m_Life, 40);
    EXPECT_EQ(own.m_Timer1, platform::clock::Now() + std::chrono::milliseconds(1500));
    EXPECT_EQ(Duel::m_User2->m_Id, 8);
    EXPECT_EQ(Duel::m_User2->m_Level, 4);
    const DuelHero& enemy = *Duel::m_User2->m_Hero2;
    EXPECT_EQ(enemy.m_Id, 22);
    EXPECT_EQ(enemy.m_BaseId, 33);
    // The message has no attack field, so this value can't have been read from the JSON.
    EXPECT_EQ(enemy.m_Attack, 3);
    EXPECT_EQ(enemy.m_Level, 6);
    EXPECT_EQ(enemy.m_Name, "");
    EXPECT_EQ(enemy.m_Life, 0) << "hero keys are read whether present or not";
    EXPECT_TRUE(Duel::m_User2->m_Hero1) << "missing hero objects still give a record";
  }
}

TEST_F(DuelTest, UserObjectsGoToTheSideOfTheirIdAndAThirdIdIsLoggedAndIgnored) {
  StartDuel();
  // These handles are kept to show later that an update changes the existing records and doesn't
  // replace them. Whoever holds a hero record sees the new life without fetching it again.
  const auto own = Duel::m_User1;
  const auto enemy = Duel::m_User2;
  const auto enemyHero = enemy->m_Hero1;
  ASSERT_EQ(own->m_Id, 7);
  ASSERT_EQ(enemy->m_Id, 8);
  EXPECT_EQ(enemy->m_Name, "Rival");
  EXPECT_EQ(enemy->m_Rank, 3);
  EXPECT_EQ(enemy->m_Points, 77);

  // The capture has to exist before the handler runs, or the error would already have been logged.
  platform::LogCapture log;
  Handle(&Duel::ParseDuelUser, UserJson(9, "Stranger", HeroJson(31, 1), HeroJson(32, 1), HeroJson(33, 1)));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ParseDuelUser() user is null"));
  EXPECT_EQ(Duel::m_User1, own);
  EXPECT_EQ(Duel::m_User2, enemy);
  EXPECT_EQ(enemy->m_Name, "Rival");
  EXPECT_EQ(enemyHero->m_Id, 21);

  // The opponent's object under the key of the own side still updates the opponent, in place.
  Handle(&Duel::ParseDuelUser, R"({"id":"8","name":"Rival2","hero1":)" + HeroJson(21, 1, 55) + "}");
  EXPECT_EQ(enemy->m_Name, "Rival2");
  EXPECT_EQ(enemy->m_Hero1, enemyHero);
  EXPECT_EQ(enemyHero->m_Life, 55);
}

TEST_F(DuelTest, TheOwnSideShowsThePlayersRecords) {
  AddSkill(501, 1, 12.5f);
  // The player's own records are changed before the duel starts, because the start is what carries
  // them over to the own side.
  DataHero& brom = *Data::m_Hero[11];
  brom.m_SkillId1 = 501;
  brom.m_SkillLevel1 = 4;
  brom.m_SkillId3 = 999;  // no definition
  brom.m_LifeMax = 140;
  brom.m_Level = 33;
  struct Held {
    int64_t id;
    int32_t baseId, type;
    int32_t heroId;
  };
  // One item fails each condition before the match: item 1 is no weapon, item 2 is a weapon but
  // belongs to hero 12, item 3 fits hero 11. Item 4 fits as well but comes later by id, so the
  // answer is 3003 and not 3004.
  const Held held[] = {{1, 3001, 201, 11},
                       {2, 3002, ItemType::MAGIC_2H, 12},
                       {3, 3003, ItemType::MELEE_1H, 11},
                       {4, 3004, ItemType::RANGED_2H, 11}};
  // An item knows just its base id, and the weapon type stands in the base record, so both have to
  // be registered.
  for (const auto& [id, baseId, type, heroId] : held) {
    auto base = std::make_shared<BaseItem>();
    base->m_Id = baseId;
    base->m_Type = type;
    Base::m_Item.Set(baseId, base);
    auto item = std::make_shared<DataItem>();
    item->m_Id = id;
    item->m_BaseId = baseId;
    item->m_HeroId = heroId;
    Data::m_Item[id] = item;
  }
  StartDuel();
  const DuelUser& own = *Duel::m_User1;
  EXPECT_EQ(own.m_Name, "Me");
  EXPECT_EQ(own.m_Level, 30);
  EXPECT_EQ(own.m_Points, 120);
  const DuelHero& hero = *own.m_Hero1;
  EXPECT_EQ(hero.m_Name, "Brom");
  EXPECT_EQ(hero.m_Level, 33);
  EXPECT_EQ(hero.m_LifeMax, 140);
  EXPECT_EQ(hero.m_Life, 100) << "life stays as the server sent it";
  EXPECT_EQ(hero.m_WeaponBaseId, 3003) << "the first weapon the hero holds";
  EXPECT_EQ(hero.m_SkillId1, 501);
  EXPECT_EQ(hero.m_SkillLevel1, 4);
  EXPECT_EQ(hero.m_SkillCooldown1, 12.5f);
  // Skill 999 has no definition to take a cooldown from, so it stays at 0 and the missing entry
  // does no harm.
  EXPECT_EQ(hero.m_SkillCooldown3, 0.0f);
  EXPECT_EQ(hero.m_Attack, 1);
  EXPECT_EQ(DuelHero::GetWeaponBaseId(12), 3002);
  EXPECT_EQ(DuelHero::GetWeaponBaseId(13), 0);
  EXPECT_EQ(Duel::m_User2->m_Hero1->m_SkillId1, 0) << "the opponent's heroes get no skills";
}

TEST_F(DuelTest, AReconnectWithTheSceneOpenRebuildsItKeepingTheCountdown) {
  StartDuel(1, 2, 2, R"("wait":"10",)");
  const auto end = Duel::m_StartTimestamp;
  DuelHeroControl* oldTile = Tile(21);
  ASSERT_TRUE(oldTile);
  // A pending selection is set up first, so that the cleared values after the reconnect show a
  // real reset.
  Scene()->OnClickHero(*Duel::m_User1->m_Hero1, 1);
  ASSERT_EQ(Scene()->m_SelectionAction, 1);
  driver_.RunFor(2);

  // The message brings no wait. The end set at the start must stay and not fall back to 20 seconds
  // from now: of the 10 seconds 2 have passed, so the countdown reads 8.
  Handle(&Duel::ResponseDuelReconnect,
         R"({"msg":"52","id":"501","user2":)" + UserJson(8, "Rival", HeroJson(21, 1, 30), HeroJson(22, 2), HeroJson(23, 2)) + "}");
  EXPECT_EQ(Duel::m_StartTimestamp, end);
  EXPECT_EQ(Duel::m_Id, 501);
  EXPECT_EQ(Scene()->m_SelectionAction, 0);
  EXPECT_EQ(Scene()->m_SelectionHeroId, 0);
  EXPECT_TRUE(Scene()->m_SelectTargets.empty());
  ASSERT_TRUE(Tile(21));
  EXPECT_NE(Tile(21), oldTile) << "the grids are built again";
  EXPECT_EQ(Tile(21)->m_Hero->m_Life, 30);
  EXPECT_EQ(Scene()->m_UserControl.size(), 3u);
  EXPECT_EQ(Scene()->m_EnemyControl.size(), 3u);
  driver_.Step();
  EXPECT_EQ(driver_.TextOf("Canvas/Countdown"), "8");
}

TEST_F(DuelTest, AReconnectWithoutTheSceneLoadsIt) {
  Enter(MySceneManager::SCENE_MAIN);
  // In {"msg":"42" the number begins at index 8, so the replacement turns the start message into a
  // reconnect with otherwise equal content.
  Handle(&Duel::ResponseDuelReconnect, StartJson(1, 2, 2).replace(8, 2, "52"));
  EXPECT_EQ(platform::SceneName(), "Duel");
  EXPECT_TRUE(Duel::m_Start);
  driver_.Step();
  EXPECT_EQ(Scene()->m_UserControl.size(), 3u);
}

TEST_F(DuelTest, FightEventsWithoutTheSceneAreDroppedButTheEndWritesTheLife) {
  Handle(&Duel::ResponseDuelSearch, R"({"msg":"41"})");
  Handle(&Duel::ResponseDuelStart, StartJson(1, 2, 2));
  Enter(MySceneManager::SCENE_MAIN);
  ASSERT_FALSE(Scene());
  // The event would set the life to 1. Without the scene it is dropped whole, so the record keeps
  // its 100.
  Handle(&Duel::ResponseDuelDefend, R"({"msg":"45","def_id":"21","dmg":"5","life":"1"})");
  EXPECT_EQ(Duel::m_User2->m_Hero1->m_Life, 100);
  // The end finds the hero by the id inside the entry and not by its key: "hero1" carries id 12,
  // and hero 12 gets the life. No dialog opens, since there is no duel scene to leave.
  Handle(&Duel::ResponseDuelEnd, R"({"msg":"51","result":"1","hero1":{"id":"12","life":"7"}})");
  EXPECT_EQ(Data::m_Hero[12]->m_Life, 7);
  EXPECT_FALSE(MessagePanel::IsOpen());
}

TEST_F(DuelTest, TheEndShowsTheResultAndItsDialogLeadsToTheMainScene) {
  struct Case {
    std::string result;
    std::string headline, content;
  };
  // A result of 1 is a win, and both other values tested show the loser's texts.
  const Case cases[] = {
      {"1", "DuelController.MessageBox.Winner.Headline", "DuelController.MessageBox.Winner.Content"},
      {"0", "DuelController.MessageBox.Looser.Headline", "DuelController.MessageBox.Looser.Content"},
      {"2", "DuelController.MessageBox.Looser.Headline", "DuelController.MessageBox.Looser.Content"},
  };
  for (const Case& c : cases) {
    // The previous round ended in the main scene, so each round starts a new duel to get the scene
    // and full life back.
    StartDuel();
    Handle(&Duel::ResponseDuelEnd, R"({"msg":"51","result":")" + c.result +
                                       R"(","id":"500","hero1":{"id":"11","life":"9"},"hero2":{"id":"12"}})");
    EXPECT_EQ(Duel::m_User1->m_Hero1->m_Life, 9) << "the own tile takes the life left";
    EXPECT_EQ(Duel::m_User1->m_Hero2->m_Life, 100) << "an entry without life changes nothing";
    EXPECT_EQ(Data::m_Hero[12]->m_Life, 80);
    driver_.Step();
    EXPECT_EQ(driver_.TextOf("Canvas/MessagePanel/Panel/Headline/Text"), c.headline);
    EXPECT_EQ(driver_.TextOf("Canvas/MessagePanel/Panel/Content/Text"), c.content);
    // A second end replaces the dialog; closing it still leads home once.
    Handle(&Duel::ResponseDuelEnd, R"({"msg":"51","result":")" + c.result + R"("})");
    driver_.Step();
    EXPECT_EQ(platform::FindObjectsOfType<MessagePanel>().size(), 1u);
    ASSERT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
    EXPECT_EQ(platform::SceneName(), "Main") << c.result;
  }
}
