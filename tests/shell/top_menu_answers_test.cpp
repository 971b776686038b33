#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/effects.h"
#include "shell/top_menu.h"
#include "state/config.h"
#include "state/data.h"
#include "tests/support/game_fixture.h"

namespace {

// A screen that asked and is gone before its answer comes.
class Asker : public platform::Component {
 public:
  void OnAnswer(bool) { ++answers; }
  int answers = 0;
};

// The top bar follows every answer that brings the user record, whichever screen asked: it is
// the bar that listens, not the screens that call it.
class TopMenuAnswersTest : public test_support::GameFixture {
 protected:
  TopMenuAnswersTest() {
    Config::m_TutorialDone = 1;
    Data::m_Level = 2;
    Data::m_Exp = 100;  // no level table: 1000 needed
    Data::m_Gold = 1000;
    Data::m_Cash = 5;
    Data::m_GuildCoins = 0;
    platform::Instantiate("prefab/TopMenu", platform::FindObject("Canvas"));
    driver.Step();
  }
  ~TopMenuAnswersTest() override { platform::ResetWorld(); }

  std::string Shown(const std::string& part) const { return driver.TextOf("Canvas/TopMenu/" + part); }
  // Sends through the client and lets the amounts count to their end.
  void Answer(const std::function<void()>& send) {
    const size_t before = server.Requests().size();
    send();
    ASSERT_TRUE(RunUntil([&] { return server.Requests().size() > before && !platform::FindObject("ServerRequest"); }));
    RunFor(1.2);
  }
};

TEST_F(TopMenuAnswersTest, EveryKindOfAnswerThatChangesTheAmountsShowsOnTheBar) {
  const auto ignore = [](bool) {};
  struct Case {
    const char* what;
    const char* page;
    const char* answer;
    std::function<void()> send;
    const char* gold;
    const char* cash;
    const char* level;
    const char* percent;
  };
  const Case cases[] = {
      {"a sale collected", "sell_done.php", R"({"rc":1,"aSell":[{"id":7,"base_id":0}],"User":{"gold":1650,"cash":5}})",
       [&] { RequestFactory::SellDone(platform::Unowned(ignore), 7); }, "1.650", "5", "2", "10%"},
      {"a craft collected", "task_done.php",
       R"({"rc":1,"aCraftsman":[{"id":20,"base_id":1,"level":1}],"aItem":[{"id":31,"base_id":1101,"amount":1}],
           "User":{"gold":1650,"cash":4,"exp":250},"ResultTask":{"base_id":1101,"amount":1}})",
       [&] { RequestFactory::TaskDone(platform::Unowned(ignore), 20, true); }, "1.650", "4", "2", "25%"},
      {"a hero slot bought", "hero_slot.php", R"({"rc":1,"User":{"hero_slot":3,"gold":1150,"cash":4,"level":3,"exp":0}})",
       [&] { RequestFactory::HeroSlot(platform::Unowned(ignore), 3); }, "1.150", "4", "3", "0%"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.SetJson(c.page, c.answer);
    Answer(c.send);
    EXPECT_EQ(Shown("Gold/Text"), c.gold);
    EXPECT_EQ(Shown("Cash/Text"), c.cash);
    EXPECT_EQ(Shown("Rank/Icon/Level"), c.level);
    EXPECT_EQ(Shown("Rank/Text"), c.percent);
  }
}

TEST_F(TopMenuAnswersTest, TheBarCountsEvenWhenTheScreenThatAskedIsGoneButNotForOtherRecords) {
  platform::GameObject* screen = platform::GameObject::Create("Screen");
  Asker* asker = screen->AddComponent<Asker>();
  server.SetJson("sell_done.php", R"({"rc":1,"User":{"gold":400}})");
  Answer([&] {
    RequestFactory::SellDone(platform::Bind(asker, &Asker::OnAnswer), 7);
    platform::Destroy(screen);
  });
  EXPECT_EQ(Data::m_Gold, 400);
  EXPECT_EQ(Shown("Gold/Text"), "400");

  // Without a user record the bar has nothing new to show and starts no count.
  Data::m_Gold = 999;
  server.SetJson("sell_cancel.php", R"({"rc":1,"aSell":[{"id":7,"base_id":0}]})");
  Answer([] { RequestFactory::SellCancel(platform::Unowned([](bool) {}), 7); });
  EXPECT_EQ(Shown("Gold/Text"), "400");
}

}  // namespace
