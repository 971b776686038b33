/*
 * Checks how the end of a duel writes life into the player's heroes in Data, and that a duel
 * handler logs its message only under debug logging. Heroes start with a life timestamp one hour
 * old and the JSON goes straight to the handler, so a hero the message must not touch is known by
 * his old timestamp.
 */
#include "duel/duel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "platform/engine/log.h"
#include "platform/json/json.h"
#include "state/data.h"
#include "tests/state/state_fixture.h"
#include "tests/support/server_logging.h"

namespace {

class DuelEndTest : public StateTest {
 protected:
  // The reference points into the hero held by Data::m_Hero and is good as long as that entry
  // stays.
  static DataHero& AddHero(int64_t id, int32_t life) {
    auto hero = std::make_shared<DataHero>();
    hero->m_Id = id;
    hero->m_Life = life;
    hero->m_LifeMax = 100;
    hero->m_LifeTimestamp = kStart - std::chrono::hours(1);
    Data::m_Hero[id] = hero;
    return *hero;
  }

  static void End(std::string_view json) {
    platform::JsonDocument document;
    ASSERT_TRUE(document.Parse(json));
    Duel::ResponseDuelEnd(document.Root());
  }
};

}  // namespace

TEST_F(DuelEndTest, DuelEndWritesTheLifeLeftIntoTheListedOwnHeroes) {
  DataHero& fought = AddHero(7, 90);
  DataHero& noLife = AddHero(9, 50);
  DataHero& notListed = AddHero(11, 60);
  // Moves the clock off the start time, so the expected timestamp can only come from the moment
  // the message is handled.
  platform::clock::Advance(10);
  End(R"({"msg":"51","result":"1","id":"99","hero1":{"id":"7","life":"35"},)"
      R"("hero2":{"id":8,"life":"1"},"hero3":{"id":"9"}})");

  EXPECT_EQ(fought.m_Life, 35);
  EXPECT_EQ(fought.m_LifeTimestamp, platform::clock::Now());
  EXPECT_EQ(Data::m_Hero.count(8), 0u) << "a hero the player does not own is not made";
  for (const DataHero* untouched : {&noLife, &notListed}) {
    EXPECT_EQ(untouched->m_LifeTimestamp, kStart - std::chrono::hours(1)) << untouched->m_Id;
  }
  EXPECT_EQ(noLife.m_Life, 50);
  EXPECT_EQ(notListed.m_Life, 60);
}

TEST_F(DuelEndTest, DuelEventsAreLoggedOnlyWhileDebugLoggingIsOn) {
  platform::JsonDocument document;
  ASSERT_TRUE(document.Parse(R"({"msg":"62","def_id":"4"})"));
  {
    platform::LogCapture log;
    Duel::ResponseDuelEvade(document.Root());
    EXPECT_FALSE(log.Contains("Duel."));
  }
  // Debug logging goes on only now, after the first capture has ended, so the two halves run the
  // same call and differ in nothing but the setting.
  ServerLogging logging;
  platform::LogCapture log;
  Duel::ResponseDuelEvade(document.Root());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Debug, R"(Duel.ResposeDuelEvade({"msg":"62","def_id":"4"}))"));
}
