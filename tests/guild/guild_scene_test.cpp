/*
 * Drives the guild scene from end to end: each test puts canned JSON answers on a test server,
 * loads the scene at a chosen rank, then checks the canvas, the open panels or the fields that
 * were sent. State lives in the statics of Data and in the Instance pointers of the controller and
 * panels, so the rank and the first answer have to be in place before the scene loads. After a
 * request the tests call Settle before they look at the result; for frame work such as badges a
 * single Step is enough.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "guild/guild_controller.h"
#include "guild/guild_exchange_panel.h"
#include "guild/guild_icon.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_search_panel.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/ui/input.h"
#include "shell/ui.h"
#include "state/my_scene_manager.h"
#include "state/notification.h"
#include "tests/guild/guild_fixture.h"

namespace {

using ::testing::ElementsAre;
using test_support::Fields;

constexpr const char* kNews = "Canvas/Panel/NewsControl/Scrollable/Rect/Content";
constexpr const char* kLog = "Canvas/Panel/LogControl/Scrollable/Rect/Content";

// Three news entries (the newest in the middle of the list), a log of three kinds of entry.
constexpr const char* kGuildAnswer = R"({"rc":1,
  "Guild":{"level":3,"icon":"a1a1a1a1a10000","members_max":20},
  "aGuildNews":[
    {"id":11,"user_id":5,"name":"Ana","text":"Old news","ts":-259200},
    {"id":12,"user_id":6,"name":"<b>Bo</b>","text":"Raid at <color=red>eight</color>","ts":-86400},
    {"id":13,"user_id":5,"name":"Ana","text":"Middle","ts":-172800}],
  "aGuildLog":[
    {"type":1,"ts":-86400,"user_name":"Cy"},
    {"type":2,"ts":-86400,"user_name":"","approval_user_name":"Bo"},
    {"type":3,"ts":-172800}]})";

class GuildSceneTest : public GuildTest {
 protected:
  // Rank and answer go in before LoadScene because loading the scene sends the guild.php request
  // by itself. The ts values in that answer count back in seconds from the test's present: -86400
  // is one day ago and shows as 04.03.2024, -259200 is three days ago and shows as 02.03.2024.
  void Enter(int32_t rank) {
    Data::m_GuildId = 4;
    Data::m_GuildRank = rank;
    server.SetJson("guild.php", kGuildAnswer);
    MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
    Settle();
  }
  GuildController* Scene() const { return GuildController::Instance.Get(); }
  // The rows' texts as shown, or with their markup.
  static std::vector<std::string> Texts(const char* list, bool markup = false) {
    std::vector<std::string> texts;
    const platform::GameObject* content = platform::FindObject(list);
    for (size_t i = 0; content && i < content->ChildCount(); ++i) {
      const platform::GameObject* row = content->Child(i);
      // A redraw can leave removed rows among the children until a frame has passed, so they are
      // skipped; otherwise a count taken right after UpdateGuildNews would include old rows.
      if (row->IsDestroyed()) continue;
      texts.push_back(markup ? row->Find<platform::Text>("Text")->GetText() : TextAt(row, "Text"));
    }
    return texts;
  }
  // A badge counts as lit only when both the New object and its Icon are active. The entry must
  // have both, since the lookups are used unchecked.
  static bool BadgeOn(const platform::GameObject* entry) {
    return entry->TryFind("New")->ActiveSelf() && entry->TryFind("New/Icon")->ActiveSelf();
  }
};

TEST_F(GuildSceneTest, TheSceneLoadsTheGuildAndShowsItsNewsNewestFirstAndItsLog) {
  Enter(9);
  ASSERT_NE(Scene(), nullptr);
  ASSERT_EQ(Sent("guild.php").size(), 1u);
  EXPECT_EQ(Own(Sent("guild.php")[0]), (Fields{{"data", "1"}, {"news", "1"}, {"logs", "1"}}));
  // Names and texts as their authors wrote them: their markup colours nothing.
  const auto escaped = [](const char* s) { return platform::EscapeMarkup(s); };
  // The answer lists the entries as 11, 12, 13; sorted by ts they become 12, 13, 11. Only the blue
  // around name and date is real markup.
  EXPECT_THAT(Texts(kNews, true),
              ElementsAre("<color=#0000bf>" + escaped("<b>Bo</b>") + " (04.03.2024)</color> " +
                              escaped("Raid at <color=red>eight</color>"),
                          "<color=#0000bf>" + escaped("Ana") + " (03.03.2024)</color> " + escaped("Middle"),
                          "<color=#0000bf>" + escaped("Ana") + " (02.03.2024)</color> " + escaped("Old news")));
  EXPECT_EQ(Texts(kNews)[0], "<b>Bo</b> (04.03.2024) Raid at <color=red>eight</color>");
  // Entry type 2 has an empty user_name here, so its line keeps a gap of four spaces: three after
  // the date and one before "was".
  EXPECT_THAT(Texts(kLog), ElementsAre("04.03.2024   Cy joined", "04.03.2024    was accepted by Bo",
                                       "03.03.2024   The guild rose a level"));
  EXPECT_TRUE(platform::FindObject("Canvas/Panel/PanelPlus")->ActiveSelf());
  EXPECT_EQ(Scene()->GetScene(), 0);
  EXPECT_FALSE(Scene()->m_BottomMenuActive);

  // The menus: five bottom entries with their captions, five side entries; the search entry's
  // emblem is the neutral one.
  const platform::GameObject* bottom = platform::FindObject("Canvas/BottomMenu");
  ASSERT_EQ(bottom->ChildCount(), 5u);
  std::vector<std::string> labels;
  for (size_t i = 0; i < 5; ++i) labels.push_back(TextAt(bottom->Child(i), "Label"));
  EXPECT_THAT(labels, ElementsAre("Menu.Home", "Menu.GuildRaids", "Menu.GuildBank", "Menu.GuildShop", "Menu.GuildExchange"));
  EXPECT_EQ(TextAt(platform::FindObject("Canvas"), "MenuMembers/Label"), "Menu.GuildMembers");
  EXPECT_EQ(platform::FindObject("Canvas/MenuSearch/GuildIcon/Border")->GetComponent<platform::Image>()->color,
            (platform::Color{218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1}));

  // A news row opens the editor for its entry, the add button for a new one.
  platform::FindObject(kNews)->Child(0)->GetComponent<platform::Button>()->onClick.Invoke();
  ASSERT_TRUE(GuildNewsPanel::Instance);
  EXPECT_EQ(GuildNewsPanel::Instance->m_NewsId, 12);
  GuildNewsPanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/Panel/PanelPlus/Button"));
  ASSERT_TRUE(GuildNewsPanel::Instance);
  EXPECT_EQ(GuildNewsPanel::Instance->m_NewsId, 0);
}

TEST_F(GuildSceneTest, RankFiveReadsTheNewsButCannotOpenThemAndARankChangeShowsOnlyInTheRows) {
  Enter(5);
  EXPECT_FALSE(platform::FindObject("Canvas/Panel/PanelPlus")->ActiveSelf());
  ASSERT_EQ(platform::FindObject(kNews)->ChildCount(), 3u);
  EXPECT_FALSE(platform::FindObject(kNews)->Child(0)->GetComponent<platform::Button>()->interactable);
  // The result of the tap is left unchecked because the row's button is disabled; what counts is
  // that no editor appears.
  driver.Tap(std::string(kNews) + "/GuildNewsElement");
  EXPECT_FALSE(GuildNewsPanel::Instance);

  Data::m_GuildRank = 8;
  // The redraw reads the rank again for the rows only. The add button keeps the state it got when
  // the scene was loaded at rank 5.
  Scene()->UpdateGuildNews();
  // Child(0) does not skip destroyed rows as Texts does, so a frame passes before the new first
  // row is read.
  driver.Step();
  EXPECT_TRUE(platform::FindObject(kNews)->Child(0)->GetComponent<platform::Button>()->interactable);
  EXPECT_FALSE(platform::FindObject("Canvas/Panel/PanelPlus")->ActiveSelf());
}

TEST_F(GuildSceneTest, TheBottomBadgesFollowTheMarksEveryFrame) {
  Enter(1);
  const platform::GameObject* bottom = platform::FindObject("Canvas/BottomMenu");
  for (size_t i = 0; i < 5; ++i) EXPECT_FALSE(BadgeOn(bottom->Child(i))) << i;
  // Home follows m_NewHeroes, the raids m_NewRaid and the shop m_NewGuildShop; bank and exchange
  // have no mark set here and stay dark.
  Data::m_NewHeroes = true;
  Data::m_NewRaid = true;
  Data::m_NewGuildShop = true;
  driver.Step();
  EXPECT_TRUE(BadgeOn(bottom->Child(0)));
  EXPECT_TRUE(BadgeOn(bottom->Child(1)));
  EXPECT_FALSE(BadgeOn(bottom->Child(2)));
  EXPECT_TRUE(BadgeOn(bottom->Child(3)));
  EXPECT_FALSE(BadgeOn(bottom->Child(4)));
  // With the heroes' mark cleared, home is dark again, so the craftsman's notification below is
  // the only thing that can light it.
  Data::m_NewHeroes = false;
  Data::m_NewRaid = false;
  driver.Step();
  EXPECT_FALSE(BadgeOn(bottom->Child(0)));
  EXPECT_FALSE(BadgeOn(bottom->Child(1)));

  // A craft finished meanwhile: the guild scene is none of the craftsmen's, so home lights up.
  Notification::Insert(NOTIFICATION_CRAFTSMAN, 1, platform::clock::Now());
  driver.Step();
  EXPECT_TRUE(Data::m_NewCraftsmen);
  EXPECT_TRUE(BadgeOn(bottom->Child(0)));
}

TEST_F(GuildSceneTest, TheLogAloneIsFetchedAgainAndReplacedWhileTheNewsAreMerged) {
  Enter(9);
  // The request asks for the log alone, yet the answer also carries news: id 11 with user_id 0
  // removes that entry from the stored news, which takes the list from three to two once it is
  // redrawn. The log shrinks from three lines to the one sent.
  server.SetJson("guild.php", R"({"rc":1,"aGuildLog":[{"type":1,"ts":-86400,"user_name":"Di"}],
                                  "aGuildNews":[{"id":11,"user_id":0}]})");
  Scene()->RefreshGuildLog();
  Settle();
  ASSERT_EQ(Sent("guild.php").size(), 2u);
  EXPECT_EQ(Own(Sent("guild.php")[1]), (Fields{{"data", "0"}, {"news", "0"}, {"logs", "1"}}));
  EXPECT_THAT(Texts(kLog), ElementsAre("04.03.2024   Di joined"));
  EXPECT_EQ(Texts(kNews).size(), 3u);  // the news list is redrawn only when asked
  Scene()->UpdateGuildNews();
  EXPECT_EQ(Texts(kNews).size(), 2u);

  // A refused log keeps what is shown.
  server.SetJson("guild.php", R"({"rc":0,"msg":"Response.Invalid"})");
  Scene()->RefreshGuildLog();
  Settle();
  EXPECT_THAT(Texts(kLog), ElementsAre("04.03.2024   Di joined"));
}

TEST_F(GuildSceneTest, TheMenusOpenTheirPanelsAndHomeLeavesTheScene) {
  // Each panel's answer is set before the panel is opened, as opening the exchange already sends
  // its request.
  server.SetJson("guild_search.php", R"({"rc":1,"aGuildSearch":[]})");
  Enter(9);
  ASSERT_TRUE(driver.Tap("Canvas/MenuSearch"));
  EXPECT_TRUE(GuildSearchPanel::Instance);
  GuildSearchPanel::Instance->ClosePanel();
  driver.Step();
  server.SetJson("guild_exchange.php", R"({"rc":1,"aGuildExchange":[]})");
  platform::FindObject("Canvas/BottomMenu")->Child(4)->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_TRUE(GuildExchangePanel::Instance);
  Settle();
  EXPECT_EQ(Sent("guild_exchange.php").size(), 1u);
  GuildExchangePanel::Instance->ClosePanel();
  driver.Step();
  platform::FindObject("Canvas/BottomMenu")->Child(0)->GetComponent<platform::Button>()->onClick.Invoke();
  driver.Step();
  EXPECT_FALSE(GuildController::Instance);
}

TEST_F(GuildSceneTest, TheBackKeyClosesTheTopPanelThenLeavesForTheMainSceneWithoutAQuitQuestion) {
  // Set before the scene loads, so that the whole run takes place on the platform with the back
  // key.
  platform::device::SetPlatformId(platform::device::PlatformId::Android);
  Enter(9);
  Scene()->ClickNewsAdd();
  RunFor(0.6);  // the back key counts once per half second, from the start
  ASSERT_TRUE(GuildNewsPanel::Instance);
  // One press: the key is down for a single frame, then 0.6 s pass so that the next press falls
  // outside the half-second limit.
  const auto back = [this] {
    platform::input::SetBackKey(true);
    driver.Step();
    platform::input::SetBackKey(false);
    RunFor(0.6);
  };
  back();
  EXPECT_FALSE(GuildNewsPanel::Instance);
  EXPECT_EQ(platform::SceneName(), "Guild");
  back();
  EXPECT_EQ(platform::SceneName(), "Main");
}

}  // namespace
