/*
 * Loads the main scene against a scripted server and checks what the menu shows and does, from
 * locked buttons and badges to the version notice and the tutorial. A test first writes the static
 * Data, Config or Language and the server's answers, because the menu takes them up as the scene
 * loads. Enter then loads the scene and waits, after which the test finds objects by path, taps
 * through the driver and looks at Data, the log and the sent requests. For a further case the
 * state is changed and Enter runs again, or RefreshMenuNew redraws the menu in place.
 */
#include <gtest/gtest.h>

#include <string>

#include "dungeon/adventure_panel.h"
#include "guild/guild_icon.h"
#include "platform/device/device.h"
#include "platform/engine/scene.h"
#include "home/show_control.h"
#include "home/main_controller.h"
#include "shell/message_panel.h"
#include "home/settings_panel.h"
#include "shell/tutorial_panel.h"
#include "shell/user_icon.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/game_fixture.h"

namespace {

// A success with nothing in it: the values a test put into Data beforehand stay as they are, so
// the menu shows the test's state and not the server's.
constexpr const char* kAnswer = R"({"rc":1})";
constexpr const char* kButtons = "Canvas/TopMenuButtons/";

class MainMenuTest : public test_support::GameFixture {
 protected:
  // With the tutorial done, its panel does not lie in front of the buttons. The settings step test
  // sets the flag back to 0 before it enters.
  MainMenuTest() {
    Config::m_TutorialDone = 1;
    server.SetJson("main.php", kAnswer);
  }

  // Loads the main scene and waits for its "main.php" answer.
  void Enter() {
    // Counted before the load, since a test may enter several times and the requests of earlier
    // visits stay in the list.
    const size_t sent = server.Requests().size();
    MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
    driver.Step();
    // Both halves are needed: without the count, the wait could end before the request has
    // started, when no ServerRequest object exists yet. An ASSERT that fails here leaves Enter
    // alone, and the calling test runs on.
    ASSERT_TRUE(RunUntil([&] {
      return server.Requests().size() > sent && platform::FindObject("ServerRequest") == nullptr;
    }));
  }
  // Asked anew on each call, because the controller goes away with its scene and a kept pointer
  // would outlive it.
  MainController* Menu() const { return MainController::Instance.Get(); }
  platform::GameObject* Button(const std::string& path) const { return platform::FindObject(kButtons + path); }
  // Takes the whole path, unlike Button, since the settings button is not under kButtons. A
  // missing button counts as no badge, but a button that is found must have the children New and
  // New/Icon. Both have to be active.
  bool BadgeOn(const std::string& path) const {
    platform::GameObject* button = platform::FindObject(path);
    return button && button->TryFind("New")->ActiveSelf() && button->TryFind("New/Icon")->ActiveSelf();
  }
  // The comparison adds 0 or 1 to the count, which runs over the whole test and not just the last
  // visit.
  int Sent(const std::string& page) const {
    int n = 0;
    for (const auto& r : server.Requests()) n += r.page == page;
    return n;
  }
};

TEST_F(MainMenuTest, TheMainSceneHoldsEveryPartTheMenuReads) {
  Enter();
  // Looks at the log first, so a part that failed to load shows up with its own text before the
  // pointers below are tested.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  MainController* menu = Menu();
  ASSERT_NE(menu, nullptr);
  for (const auto* button : {&menu->m_MenuMailbox, &menu->m_MenuTasks, &menu->m_MenuTavern, &menu->m_MenuDuels,
                             &menu->m_MenuGuild, &menu->m_MenuCalendar, &menu->m_MenuCompetition,
                             &menu->m_MenuAdventure, &menu->m_MenuEvents})
    EXPECT_NE(button->Get(), nullptr);
  EXPECT_NE(menu->m_UserIcon.Get(), nullptr);
  EXPECT_NE(platform::FindObject("ShowControl"), nullptr);
  // The expected labels are language keys, because this test adds no texts for them.
  EXPECT_EQ(driver.TextOf(std::string(kButtons) + "Group1/MenuMailbox/Label"), "Menu.Mailbox");
  EXPECT_EQ(driver.TextOf("Canvas/AccountControl/MenuWiki/Text"), "Main.Faq");
  EXPECT_EQ(Sent("main.php"), 1);
}

TEST_F(MainMenuTest, AdventureAndDuelsUnlockAtTheirLevels) {
  // The levels lie on both sides of each limit: adventure opens at 3 and duels at 11, so 2 and 10
  // are the last locked ones.
  const struct {
    int level;
    bool adventure, duels;
  } cases[] = {{2, false, false}, {3, true, false}, {10, true, false}, {11, true, true}};
  server.SetJson("adventure2.php", kAnswer);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    // Set before Enter, as the locks are drawn for the level found on loading.
    Data::m_Level = c.level;
    Enter();
    for (const auto& [path, open] : {std::pair{"Group4/MenuAdventure", c.adventure}, std::pair{"Group5/MenuDuels", c.duels}}) {
      SCOPED_TRACE(path);
      platform::GameObject* button = Button(path);
      // The banner marks a locked button, so it shows exactly when the button is not open. A
      // locked icon and label are also faded to 0.7.
      EXPECT_EQ(button->TryFind("Banner")->ActiveSelf(), !open);
      EXPECT_FLOAT_EQ(button->Find<platform::Image>("Icon")->color.a, open ? 1.0f : 0.7f);
      EXPECT_FLOAT_EQ(button->Find<platform::Text>("Label")->color.a, open ? 1.0f : 0.7f);
      log.Clear();
      driver.Tap(std::string(kButtons) + path);
      // One side is made a std::string so that the texts are compared; two plain character
      // pointers would compare addresses.
      const char* panel = path == std::string("Group4/MenuAdventure") ? "Canvas/AdventurePanel" : "Canvas/DuelPanel";
      // Checked for the locked buttons too: the tap still reaches the scene, but no panel may come
      // of it.
      EXPECT_EQ(platform::FindObject(panel) != nullptr, open);
      // The lobby covers the menu until it is closed.
      ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
      // Instance is empty after a tap on a locked button, hence the test before closing.
      if (AdventurePanel* lobby = AdventurePanel::Instance.Get()) lobby->ClosePanel();
      driver.Step();
    }
  }
}

TEST_F(MainMenuTest, TheTasksBadgeFollowsDoneTasksAndUntakenBoxes) {
  // The first box is due at three done tasks and the second at five. With four done and the first
  // box taken, nothing waits and the badge is off; a fifth task turns it on until the second box
  // is taken too.
  const struct {
    int done, box1, box2;
    bool badge;
  } cases[] = {{2, 0, 0, false}, {3, 0, 0, true}, {3, 1, 0, false}, {4, 1, 0, false}, {5, 1, 0, true}, {5, 1, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.done << " done, boxes " << c.box1 << c.box2);
    // Cleared so that a true value afterwards was worked out by the menu and is not left from the
    // case before.
    Data::m_NewTasks = false;
    for (int i = 0; i < 5; ++i) {
      Data::m_TaskTarget[i] = 4;
      // Done tasks alternate between 4 and 5 against a target of 4, so reaching and passing the
      // target both count. For three done tasks the values are 4, 5, 4, 3, 3.
      Data::m_TaskValue[i] = i < c.done ? 4 + i % 2 : 3;
    }
    Data::m_TaskBox1 = c.box1;
    Data::m_TaskBox2 = c.box2;
    Enter();
    EXPECT_EQ(Data::m_NewTasks, c.badge);
    EXPECT_EQ(BadgeOn(std::string(kButtons) + "Group2/MenuTasks"), c.badge);
  }
}

TEST_F(MainMenuTest, TheVersionNoticeComparesTheNumbersAndShowsOnce) {
  // The two texts begin differently so that the check can tell which one was chosen; {0} takes the
  // latest version.
  Language::Add("Main.MessageBox.VersionLatest", "latest {0}");
  Language::Add("Main.MessageBox.VersionOutdated", "outdated {0}");
  const struct {
    std::string app;
    std::string latest;
    int outdated;
    const char* shown;  // none: no dialog
  } cases[] = {{"1.4.2", "", 0, nullptr},
               {"1.4.2", "1.4.2", 0, nullptr},
               {"1.4.2", "1.5.0", 0, "latest "},
               {"1.4.2", "1.5.0", 1, "outdated "},
               {"1.10.0", "1.9.0", 0, nullptr},  // as text "1.10.0" would sort first
               {"1.9.0", "1.10.0", 0, "latest "},
               {"2.0.0", "10.0.0", 0, "latest "},
               {"1.5", "1.5.0", 0, nullptr},
               {"1.5.0", "1.5.0.1", 0, "latest "},
               {"1.05.0", "1.5.0", 0, nullptr},
               {"1.5.0", "1.5.99999999999999999999", 0, "latest "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app + " / " + c.latest);
    platform::device::SetAppVersion(c.app);
    // Written straight into Data, since the plain answer carries no version.
    Data::m_Latest = c.latest;
    Data::m_Outdated = c.outdated;
    Enter();
    ASSERT_EQ(MessagePanel::IsOpen(), c.shown != nullptr) << driver.TextOf("Canvas/MessagePanel/Panel/Content/Text");
    // Without a dialog there is no text to read and no notice to mark as shown, so the rest is
    // skipped.
    if (!c.shown) continue;
    EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), c.shown + c.latest);
    // Showing the notice sets the latest version to the app's own. The second Enter therefore
    // compares equal versions and stays quiet.
    EXPECT_EQ(Data::m_Latest, c.app);
    EXPECT_EQ(Data::m_Outdated, 0);
    Enter();  // no answer set the latest version again
    EXPECT_FALSE(MessagePanel::IsOpen());
  }
}

TEST_F(MainMenuTest, BadgesGuildButtonAndNameFollowTheState) {
  // Both names carry markup on purpose: players choose them, and they must appear as typed instead
  // of colouring the label or making a link.
  Data::m_Name = "<color=#f00>Mira</color>";
  Data::m_NewEvents = true;  // but no events: off
  Data::m_NewMailbox = true;
  Data::m_NewSettings = true;
  Data::m_NewRaid = true;
  Data::m_NewGuild = false;
  Data::m_GuildId = 7;
  Data::m_Guild->m_Name = "<link=\"x\">Wolves</link>";
  Data::m_Guild->m_Icon = "01010101010101";
  Enter();
  EXPECT_EQ(platform::FindObject("Canvas/AccountControl/Name")->GetComponent<platform::Text>()->PlainText(),
            "<color=#f00>Mira</color>");
  // The menu corrects the flag in Data as well, not just the badge on the button.
  EXPECT_FALSE(Data::m_NewEvents);
  EXPECT_FALSE(BadgeOn(std::string(kButtons) + "Group1/MenuEvents"));
  EXPECT_TRUE(BadgeOn(std::string(kButtons) + "Group1/MenuMailbox"));
  EXPECT_TRUE(BadgeOn("Canvas/AccountControl/MenuSettings"));
  platform::GameObject* guild = Button("Group6/MenuGuild");
  EXPECT_EQ(guild->Find<platform::Text>("Label")->PlainText(), "<link=\"x\">Wolves</link>");
  // PlainText alone would not show whether the tag also made a working link, so the first
  // character is asked for one.
  EXPECT_EQ(guild->Find<platform::Text>("Label")->LinkAtCharacter(0), "");
  // The guild's emblem: "01" is no colour, so the shield is white.
  EXPECT_EQ(guild->Find<platform::Image>("GuildIcon/Border")->color, (platform::Color{1, 1, 1, 1}));
  EXPECT_TRUE(BadgeOn(std::string(kButtons) + "Group6/MenuGuild"));  // the raid badge

  // Out of the guild: the neutral emblem, the menu's own label and the guild badge.
  Data::m_GuildId = 0;
  // Redraws without loading the scene, which is why the guild pointer taken above can still be
  // used.
  Menu()->RefreshMenuNew();
  EXPECT_EQ(guild->Find<platform::Image>("GuildIcon/Border")->color,
            (platform::Color{218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1}));
  EXPECT_EQ(guild->Find<platform::Text>("Label")->GetText(), "Menu.Guild");
  // The raid flag is still true here, but without a guild it no longer counts; the guild flag
  // decides, and that is false.
  EXPECT_FALSE(BadgeOn(std::string(kButtons) + "Group6/MenuGuild"));
}

TEST_F(MainMenuTest, TheCalendarOpensOnceForEachAnswerThatAsksForIt) {
  // The first answer asks for the calendar and the second does not, so a second opening could come
  // only from a flag that was left standing.
  server.Script("main.php", {test_support::Answer(R"({"rc":1,"User":{"cal_show":1}})"), test_support::Answer(kAnswer)});
  server.SetJson("calendar.php", kAnswer);
  const auto calendarRequests = [this] {
    size_t n = 0;
    for (const auto& r : server.Requests()) n += r.page == "calendar.php";
    return n;
  };
  Enter();
  // Enter waits for main.php alone, while the calendar sends a request of its own, so that one
  // needs a separate wait.
  ASSERT_TRUE(RunUntil([&] { return calendarRequests() == 1 && !platform::FindObject("ServerRequest"); }));
  EXPECT_FALSE(Data::m_CalendarShow);
  Enter();
  ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));
  // The count covers both visits: still one means that the second visit added none.
  EXPECT_EQ(calendarRequests(), 1u);
}

TEST_F(MainMenuTest, TheBannerStartsWhenTheAnswerBringsShows) {
  server.Script("main.php", {test_support::Answer(R"({"rc":1,"aShow":[{"type":"a"},{"type":"b"}]})"),
                             test_support::Answer(R"({"rc":1,"aShow":[]})")});
  // Beyond the end on purpose: two shows have the positions 0 and 1.
  Data::m_ShowPosition = 5;
  Enter();
  auto* banner = platform::FindObject("ShowControl")->GetComponent<ShowControl>();
  EXPECT_TRUE(banner->m_Initialized);
  EXPECT_EQ(Data::m_ShowPosition, 1);  // kept within the shows
  Enter();
  // Fetched again, because Enter has loaded the scene anew and the earlier banner pointer belongs
  // to the old one. An empty list leaves the new banner unstarted.
  EXPECT_FALSE(platform::FindObject("ShowControl")->GetComponent<ShowControl>()->m_Initialized);
}

TEST_F(MainMenuTest, AFailedMainAnswerLeavesTheMenuAsTheStateHadIt) {
  server.SetJson("main.php", R"({"rc":0,"msg":"Response.Session.Invalid"})");
  // Both flags are set as if left from earlier. The refused answer must neither wipe the badge nor
  // let the calendar open.
  Data::m_NewMailbox = true;
  Data::m_CalendarShow = true;
  Enter();
  EXPECT_TRUE(BadgeOn(std::string(kButtons) + "Group1/MenuMailbox"));
  EXPECT_TRUE(Data::m_CalendarShow);  // not asked for by this answer
  EXPECT_EQ(platform::FindObject("Canvas/CalendarPanelV2"), nullptr);
}

TEST_F(MainMenuTest, EveryButtonOpensItsPanelOrItsSeam) {
  // Above both limits, 3 and 11, so adventure and duels are open.
  Data::m_Level = 20;
  server.SetJson("news.php", kAnswer);
  server.SetJson("mail_load.php", kAnswer);
  server.SetJson("duel_result.php", kAnswer);
  server.SetJson("adventure2.php", kAnswer);
  server.SetJson("user_icon.php", kAnswer);
  const struct {
    const char* button;
    const char* opens;  // a panel under the canvas, or a log line
  } cases[] = {{"TopMenuButtons/Group1/MenuMailbox", "MailPanel"},
               {"TopMenuButtons/Group1/MenuEvents", "EventListPanel"},
               {"TopMenuButtons/Group2/MenuTasks", "TaskPanel"},
               {"TopMenuButtons/Group2/MenuTavern", "TavernPanel"},
               {"TopMenuButtons/Group3/MenuCompetition", "CompetitionPanel"},
               {"TopMenuButtons/Group3/MenuCalendar", "CalendarPanelV2"},
               {"TopMenuButtons/Group4/MenuAdventure", "AdventurePanel"},
               {"TopMenuButtons/Group5/MenuDuels", "DuelPanel"},
               {"TopMenuButtons/Group6/MenuGuild", "GuildStartPanel"},
               {"AccountControl/MenuUserIcon", "UserIconPanel"},
               {"AccountControl/MenuStory", "StoryPanel"},
               {"AccountControl/MenuNews", "NewsPanel"},
               {"AccountControl/MenuSettings", "SettingsPanel"}};
  Enter();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    // Emptied for each button, so an error line found below belongs to the one just tapped.
    log.Clear();
    ASSERT_TRUE(driver.Tap(std::string("Canvas/") + c.button));
    const std::string opens = c.opens;
    if (opens.ends_with("()")) {
      EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, opens));
    } else {
      EXPECT_NE(platform::FindObject("Canvas/" + opens), nullptr);
    }
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
    ASSERT_TRUE(RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; }));  // the spinner goes
    // The back key closes the panel that would cover the next button. The list is tested first, as
    // back with nothing open is not what is wanted here.
    if (!Menu()->m_PanelList.empty()) Menu()->OnAndroidBackButton();
    driver.Step();
  }
  // The wiki link follows the language at the time of the tap: 1 gives the German start page and 2
  // the English one. The language stays at 2 for the changelog.
  Data::m_LangId = 1;
  driver.Tap("Canvas/AccountControl/MenuWiki");
  Data::m_LangId = 2;
  driver.Tap("Canvas/AccountControl/MenuWiki");
  Menu()->ClickChangelog();
  const auto& links = platform::device::OpenedLinks();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_TRUE(links[0].ends_with("doku.php?id=de:start"));
  EXPECT_TRUE(links[1].ends_with("doku.php?id=en:start"));
  EXPECT_TRUE(links[2].ends_with("/en/changelog"));
}

// The settings step of the tutorial is done by the menu's settings button, as a player taps it.
TEST_F(MainMenuTest, TheSettingsButtonCompletesTheTutorialsSettingsStep) {
  // Undoes the fixture's setting so that the tutorial comes up, at the step that waits for the
  // settings button.
  Config::m_TutorialDone = 0;
  Config::m_TutorialStep = 14;
  Data::m_Register = 0;
  Enter();
  ASSERT_TRUE(TutorialPanel::Instance);
  EXPECT_FALSE(driver.Tap("Canvas/AccountControl/MenuSettings")) << "the step's own text box is in front";
  // Takes the text box out of the way; the same tap that was refused above now goes through, moves
  // the step from 14 to 15 and opens the panel.
  ASSERT_TRUE(driver.Tap("Canvas/TutorialPanel/PanelControl/ButtonContinue"));
  ASSERT_TRUE(driver.Tap("Canvas/AccountControl/MenuSettings"));
  EXPECT_EQ(Config::m_TutorialStep, 15);
  EXPECT_TRUE(SettingsPanel::Instance);
}

TEST_F(MainMenuTest, TheGuildButtonOfAMemberLoadsTheGuildScene) {
  // With a guild id the button changes the scene; without one it would open GuildStartPanel in
  // place.
  Data::m_GuildId = 7;
  Enter();
  driver.Tap(std::string(kButtons) + "Group6/MenuGuild");
  EXPECT_EQ(platform::SceneName(), "Guild");
  EXPECT_FALSE(MainController::Instance);
}

TEST_F(MainMenuTest, TheAvatarViewDrawsThePlayersCode) {
  Data::m_Icon = "a1h1e1l1n1m1r1c1o1";
  Enter();
  ASSERT_NE(Menu()->m_UserIcon.Get(), nullptr);
  EXPECT_EQ(Menu()->m_UserIcon->m_SkinColor, 0);
  EXPECT_EQ(Menu()->m_UserIcon->Object()->GetComponent<platform::Image>()->sprite->path, "bg0");
  // Redraws the existing view from another code, with no reload, and the skin colour goes from 0
  // to 5.
  Menu()->SetUserIcon("a1h1e1l1n1m1r1c1o1x1w1t105b1");
  EXPECT_EQ(Menu()->m_UserIcon->m_SkinColor, 5);
}

}  // namespace
