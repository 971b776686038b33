/*
 * Tests the player profile and the screens around it: who may invite, administer or block, what
 * reaches the server, and how the chat report is sent. Open scripts user_info.php, shows the panel
 * and waits through Answered; the test then taps buttons by path and reads the recorded requests
 * with Requested and Field. The viewer is described by the static Data, above all the guild id and
 * rank, and the shown player by the text that Profile builds. Other screens reach the profile and
 * report through seams, which two tests replace or empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "duel/duel_panel.h"
#include "net/chat_server.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "guild/guild_member_panel.h"
#include "guild/guild_seams.h"
#include "shell/menu_seams.h"
#include "home/blocked_panel.h"
#include "home/chat_panel.h"
#include "home/home_seams.h"
#include "shell/message_panel.h"
#include "shell/user_icon.h"
#include "home/user_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr const char* kPanel = "Canvas/UserPanel/Panel/";

// Builds a successful answer by joining text, with numbers sent as quoted strings. The name goes
// in unescaped, so it must not contain a quote or backslash. Heroes are ready-made JSON objects
// separated by commas, and an empty text gives an empty list. The guild's name is filled in even
// for guild 0, so a guildless profile is known by its id alone.
std::string Profile(int id, const std::string& name, int guildId, int guildRank, const std::string& heroes = "") {
  return R"({"rc":1,"UserInfo":{"id":")" + std::to_string(id) + R"(","name":")" + name +
         R"(","icon":"0101010101010101010101010705","level":"17","duel_points":"1200","guild_id":")" +
         std::to_string(guildId) + R"(","guild_name":"Wolves","guild_level":"4","guild_rank":")" +
         std::to_string(guildRank) + R"(","guild_icon":"00000000000000","aHero":[)" + heroes + "]}}";
}

class ProfileTest : public test_support::GameFixture {
 protected:
  ProfileTest() {
    // The chat state is static and would otherwise carry over from an earlier test.
    ChatServer::Reset();
    // The viewer is player 1, so a profile with that id is the viewer's own.
    Data::m_Id = 1;
  }

  bool Answered() {
    // One frame first, so that the request object exists before the wait looks for its end. The
    // frame after the wait lets the answer's effects, such as a closed panel, take hold.
    driver.Step();
    const bool answered = RunUntil([] { return platform::FindObject("ServerRequest") == nullptr; });
    driver.Step();
    return answered;
  }
  // Gives null if the panel has closed or been replaced by the time the answer is in. EXPECT is
  // used because ASSERT cannot stand in a function that returns a value.
  UserPanel* Open(int64_t id, bool admin, const std::string& answer) {
    server.SetJson("user_info.php", answer);
    UserPanel* panel = UserPanel::Show(id, admin);
    EXPECT_TRUE(Answered());
    return UserPanel::Instance.Get() == panel ? panel : nullptr;
  }
  static platform::Button* Button(const char* name) {
    return platform::FindObject(std::string(kPanel) + name)->GetComponent<platform::Button>();
  }
  // Asks the whole hierarchy, so a button inside a hidden parent counts as hidden too.
  static bool Shown(const char* name) { return Button(name)->Object()->ActiveInHierarchy(); }
  // Copies in the order of sending, so index 1 is the second request to that page.
  std::vector<test_support::RecordedRequest> Requested(const std::string& page) const {
    std::vector<test_support::RecordedRequest> found;
    for (const auto& r : server.Requests())
      if (r.page == page) found.push_back(r);
    return found;
  }
  static std::string Field(const test_support::RecordedRequest& r, const std::string& key) {
    for (const auto& [k, v] : r.fields)
      if (k == key) return v;
    // A marker instead of an empty text, so a field that was left out differs from one sent empty.
    return "<none>";
  }
};

TEST_F(ProfileTest, TheProfileShowsAvatarRankHeroesAndGuildOnceTheAnswerArrives) {
  server.SetJson("user_info.php", Profile(42, "<b>Rex</b>", 9, 5,
                                          R"({"name":"Ulf","level":"12","base_id":"3","icon_id":"2"},)"
                                          R"({"name":"Ida","level":"7","base_id":"1","icon_id":"1"})"));
  // Show is called directly, not through Open, because the state before the answer is to be seen
  // as well.
  UserPanel* panel = UserPanel::Show(42, false);
  ASSERT_NE(panel, nullptr);
  driver.Step();
  const auto* group = panel->GetComponent<platform::CanvasGroup>();
  // Transparent but already catching taps, until the answer makes it visible and usable.
  EXPECT_FLOAT_EQ(group->alpha, 0.0f) << "loading";
  EXPECT_TRUE(group->blocksRaycasts) << "the screen beneath stays still while it loads";
  ASSERT_TRUE(Answered());
  ASSERT_EQ(Requested("user_info.php").size(), 1u);
  EXPECT_EQ(Field(Requested("user_info.php")[0], "id"), "42");
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->interactable);

  EXPECT_EQ(platform::FindObject(std::string(kPanel) + "InfoControl/Name")->GetComponent<platform::Text>()->PlainText(),
            "<b>Rex</b>");
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "InfoControl/Level"), "All.Level");
  EXPECT_EQ(platform::FindObject(std::string(kPanel) + "InfoControl/IconBorder/UserIcon")->GetComponent<UserIcon>()->m_SkinColor, 7);
  const auto* rank = platform::FindObject(std::string(kPanel) + "InfoControl/DuelRankElement")->GetComponent<DuelRankElement>();
  ASSERT_NE(rank, nullptr) << "the duel lobby's rank widget draws the rank";
  EXPECT_EQ(rank->m_DuelPoints, 1200);
  EXPECT_EQ(driver.TextOf(std::string(kPanel) + "InfoControl/DuelRankElement/Points"), "DuelRankElement.Points");
  platform::GameObject* heroes = platform::FindObject(std::string(kPanel) + "HeroControl/List");
  ASSERT_EQ(heroes->ChildCount(), 2u);
  platform::GameObject* ulf = heroes->Child(0);
  // Hero entries here are for looking at: the button is off, and the parts for life, mission and
  // info are hidden.
  EXPECT_EQ(ulf->Find<platform::Text>("Name")->PlainText(), "Ulf");
  EXPECT_EQ(ulf->Find<platform::Text>("Level/Text")->GetText(), "12");
  EXPECT_FALSE(ulf->GetComponent<platform::Button>()->interactable);
  for (const char* part : {"LifeBorder", "MissionBorder", "Info"}) EXPECT_FALSE(ulf->Find(part)->ActiveInHierarchy()) << part;
  EXPECT_TRUE(platform::FindObject(std::string(kPanel) + "GuildControl")->ActiveInHierarchy());
  EXPECT_FALSE(platform::FindObject(std::string(kPanel) + "NoGuild")->ActiveInHierarchy());
  EXPECT_EQ(platform::FindObject(std::string(kPanel) + "GuildControl/GuildName")->GetComponent<platform::Text>()->PlainText(),
            "Wolves");

  // Another player's profile without heroes and guild; the open one is replaced.
  Open(43, false, Profile(43, "Solo", 0, 0));
  EXPECT_EQ(platform::FindObject(std::string(kPanel) + "HeroControl/List")->ChildCount(), 0u);
  EXPECT_FALSE(platform::FindObject(std::string(kPanel) + "GuildControl")->ActiveInHierarchy());
  EXPECT_TRUE(platform::FindObject(std::string(kPanel) + "NoGuild")->ActiveInHierarchy());
}

TEST_F(ProfileTest, ARefusedProfileCloses) {
  server.SetJson("user_info.php", R"({"rc":0,"msg":"Response.User.Unknown"})");
  UserPanel::Show(5, false);
  // Answered is true for a refusal as well, since it tells that the request ended and not that it
  // succeeded.
  ASSERT_TRUE(Answered());
  EXPECT_FALSE(UserPanel::Instance);
}

TEST_F(ProfileTest, InviteAdministrationAndBlockAreOfferedByTheViewersRank) {
  // The viewer and the shown player each have a guild and a rank, and admin is the mode the
  // profile is opened in. A null button2 means hidden, in which case button2Enabled is not looked
  // at.
  struct Case {
    const char* what;
    int viewerGuild, viewerRank;
    int shownId, shownGuild, shownRank;
    bool admin;
    bool invite;           // button 1 shown
    const char* button2;   // its text, or none when hidden
    bool button2Enabled;
  };
  // Inviting needs a guild and a rank above 5, here 8, and a player without a guild. In
  // administration mode the second button shows from such a rank within the same guild, but works
  // only on lower ranks: 8 may act on 5, not on 8 or 9. The leader, rank 9, can use it on the own
  // entry.
  const Case cases[] = {
      {"officer sees a guildless player", 9, 8, 2, 0, 0, false, true, "UserPanel.Block", true},
      {"a rank-5 member cannot invite", 9, 5, 2, 0, 0, false, false, "UserPanel.Block", true},
      {"a guildless viewer cannot invite", 0, 0, 2, 0, 0, false, false, "UserPanel.Block", true},
      {"the own profile", 9, 8, 1, 9, 8, false, false, nullptr, false},
      {"the leader's own entry", 9, 9, 1, 9, 9, true, false, "UserPanel.Admin", true},
      {"an officer's own entry", 9, 8, 1, 9, 8, true, false, "UserPanel.Admin", false},
      {"an officer administers rank 5", 9, 8, 2, 9, 5, true, false, "UserPanel.Admin", true},
      {"an officer administers rank 1", 9, 8, 2, 9, 1, true, false, "UserPanel.Admin", true},
      {"not another officer", 9, 8, 2, 9, 8, true, false, "UserPanel.Admin", false},
      {"not the leader", 9, 8, 2, 9, 9, true, false, "UserPanel.Admin", false},
      {"a rank-5 member in administration mode", 9, 5, 2, 9, 1, true, false, nullptr, false},
      {"a member of another guild in administration mode", 9, 9, 2, 4, 1, true, false, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Data::m_GuildId = c.viewerGuild;
    Data::m_GuildRank = c.viewerRank;
    // Opening replaces the profile of the case before, so nothing has to be closed between the
    // rows.
    ASSERT_NE(Open(c.shownId, c.admin, Profile(c.shownId, "Player", c.shownGuild, c.shownRank)), nullptr);
    EXPECT_EQ(Shown("Button1"), c.invite);
    if (c.invite) {
      EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Button1/Text"), "UserPanel.Invite");
    }
    EXPECT_EQ(Shown("Button2"), c.button2 != nullptr);
    if (c.button2) {
      EXPECT_EQ(driver.TextOf(std::string(kPanel) + "Button2/Text"), c.button2);
      // Shown and enabled are separate: an officer looking at another officer sees the button but
      // cannot press it.
      EXPECT_EQ(Button("Button2")->interactable, c.button2Enabled);
    }
  }
}

TEST_F(ProfileTest, AnInvitationIsSentOnceAndClosesTheProfileWithAMessage) {
  Data::m_GuildId = 9;
  Data::m_GuildRank = 8;
  Open(2, false, Profile(2, "Newbie", 0, 0));
  server.SetJson("guild_request.php", R"({"rc":0,"msg":"Response.Guild.Full"})");
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "Button1"));
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(UserPanel::Instance) << "a refused invitation leaves the profile open";
  // The message lies in front of the profile, so it has to go before the button can be tapped
  // again.
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));  // the server's message
  server.SetJson("guild_request.php", R"({"rc":1})");
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "Button1"));
  ASSERT_TRUE(Answered());
  const auto sent = Requested("guild_request.php");
  // The refused attempt counts as sent, which makes the accepted one index 1.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Field(sent[1], "mode"), "21");
  EXPECT_EQ(Field(sent[1], "id"), "2");
  EXPECT_FALSE(UserPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "UserPanel.MessageBox.Invite");

  // The handler tests the rank again: a button the rules hide does nothing.
  Data::m_GuildRank = 5;
  UserPanel* panel = Open(3, false, Profile(3, "Other", 0, 0));
  ASSERT_NE(panel, nullptr);
  // Calls the handler directly, since a hidden button cannot be tapped. The count staying at 2
  // shows that the rank stopped the request.
  panel->ClickButton1();
  driver.Step();
  EXPECT_EQ(Requested("guild_request.php").size(), 2u);
}

TEST_F(ProfileTest, TheGuildAreaAndTheAdministrationGoToTheGuildScreens) {
  std::vector<int64_t> guilds, admins;
  // Both openers are replaced by recorders, so the ids are checked without the guild screens. The
  // lambdas refer to local vectors and may be called only while this test runs.
  profile_seams::SetShowGuild([&](int64_t id) { guilds.push_back(id); });
  profile_seams::SetShowGuildAdmin([&](int64_t id) { admins.push_back(id); });
  Data::m_GuildId = 9;
  Data::m_GuildRank = 9;
  Open(2, true, Profile(2, "Member", 9, 5));
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "GuildControl"));
  // Tapping works because opening the guild through the recorder leaves the profile in place.
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "Button2"));
  // The guild area passes the shown player's guild, 9, and the administration the player's own id,
  // 2.
  EXPECT_EQ(guilds, std::vector<int64_t>{9});
  EXPECT_EQ(admins, std::vector<int64_t>{2});
  EXPECT_TRUE(Config::m_Blocked.empty()) << "administration blocks nobody";
}

TEST_F(ProfileTest, BlockingSavesTheNameAndWithAnOpenChatHidesTheLinesAndCloses) {
  // Two senders, so that hiding one can be told from emptying the whole chat.
  Data::m_ChatGlobal->AddUserMessage(2, "Troll", 1, "spam", 0);
  Data::m_ChatGlobal->AddUserMessage(3, "Anna", 2, "hello", 0);
  // Without a chat window the block is stored and the profile stays, silent.
  Open(2, false, Profile(2, "Troll", 0, 0));
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "Button2"));
  EXPECT_EQ(Config::m_Blocked, std::vector<std::string>{"Troll"});
  EXPECT_TRUE(UserPanel::Instance);
  EXPECT_FALSE(MessagePanel::IsOpen());
  // Blocking a name already in the list changes nothing and shows nothing.
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "Button2"));
  EXPECT_EQ(Config::m_Blocked, std::vector<std::string>{"Troll"});
  EXPECT_FALSE(MessagePanel::IsOpen());

  // Back to an empty list, saved as well, so the second half starts without the block made above.
  Config::m_Blocked.clear();
  Config::Save();
  ChatPanel::Show();
  driver.Step();
  platform::GameObject* lines = platform::FindObject("Canvas/ChatPanel/Panel/TextArea/Scroll View/Viewport/Content");
  ASSERT_EQ(lines->ChildCount(), 2u);
  Open(2, false, Profile(2, "Troll", 0, 0));
  ASSERT_TRUE(driver.Tap(std::string(kPanel) + "Button2"));
  driver.Step();
  EXPECT_FALSE(UserPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "UserPanel.BlockInfo");
  size_t live = 0;
  // A removed line may still be among the children, so the destroyed ones are left out of the
  // count: of the two lines, Anna's remains.
  for (size_t i = 0; i < lines->ChildCount(); ++i) live += !lines->Child(i)->IsDestroyed();
  EXPECT_EQ(live, 1u);
  EXPECT_EQ(driver.TextOf("Canvas/ChatPanel/Panel/Blocked/Text"), "ChatPanel.BlockedUsers");
  // Drops the settings in memory and sets them up again, so the name that comes back was read from
  // what blocking had saved.
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_Blocked, std::vector<std::string>{"Troll"});
}

TEST_F(ProfileTest, FeatureScreensOpenTheProfileThroughTheirSeam) {
  server.SetJson("user_info.php", Profile(8, "Eight", 0, 0));
  menu_seams::ShowUserProfile(8);
  ASSERT_TRUE(UserPanel::Instance);
  EXPECT_EQ(UserPanel::Instance->m_UserId, 8);
  EXPECT_FALSE(UserPanel::Instance->m_Admin);
  ASSERT_TRUE(Answered());

  // The guild's member list opens it in administration mode, and the administration closes it.
  UserPanel::Instance->ClosePanel();
  driver.Step();
  guild_profile::ShowAdmin(9);
  ASSERT_TRUE(UserPanel::Instance);
  EXPECT_EQ(UserPanel::Instance->m_UserId, 9);
  EXPECT_TRUE(UserPanel::Instance->m_Admin);
  ASSERT_TRUE(Answered());
  guild_profile::Close();
  driver.Step();
  EXPECT_FALSE(UserPanel::Instance);

  // The report seam passes type and data on unchanged to the dialog.
  guild_seams::ShowReport("guild-description", "Wolves");
  ASSERT_TRUE(ReportPanel::Instance);
  EXPECT_EQ(ReportPanel::Instance->m_Type, "guild-description");
  EXPECT_EQ(ReportPanel::Instance->m_Data, "Wolves");
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(ProfileTest, ASeamWithoutItsDialogSaysSoAndOpensNothingUntilTheRealOneIsBack) {
  // Null takes the openers out, and the calls below must then log an error with their argument
  // instead of failing.
  menu_seams::SetShowUserProfile(nullptr);
  guild_profile::SetProfile(nullptr, nullptr);
  guild_seams::SetShowReport(nullptr);
  menu_seams::ShowUserProfile(8);
  guild_profile::ShowAdmin(9);
  guild_profile::Close();
  guild_seams::ShowReport("guild-description", "Wolves");
  // A frame passes before the check, so a panel that came up late would be noticed too.
  driver.Step();
  EXPECT_FALSE(UserPanel::Instance);
  EXPECT_FALSE(ReportPanel::Instance);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no profile opener installed (player 8)"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no profile opener installed (player 9)"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "no report opener installed (\"guild-description\")"));

  // Puts the real openers back, and the same call that just failed opens the profile.
  home_seams::Install();
  server.SetJson("user_info.php", Profile(8, "Eight", 0, 0));
  menu_seams::ShowUserProfile(8);
  EXPECT_TRUE(UserPanel::Instance);
}

TEST_F(ProfileTest, TheChatReportSendsTheShownChannelsLinesWithTheTrimmedReason) {
  Data::m_GuildId = 4;
  Data::m_ChatGuild->AddUserMessage(2, "Mate", 1, "rude <words>", 0);
  // A line in the other channel: it must not turn up in the report, which is made from the guild
  // chat on display.
  Data::m_ChatGlobal->AddUserMessage(3, "Anna", 1, "global", 0);
  ChatPanel::Show();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ChatGuild"));
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ButtonReport"));
  driver.Step();
  ASSERT_TRUE(ReportPanel::Instance);
  // Taken once and compared twice, with the text the dialog shows and with the data sent, so the
  // player sees what is reported.
  const std::string report = Data::m_ChatGuild->GetReport();
  EXPECT_EQ(platform::FindObject("Canvas/ReportPanel/Panel/TextControl/Scroll View/Viewport/Content/Text")
                ->GetComponent<platform::Text>()
                ->PlainText(),
            report);
  server.SetJson("report.php", R"({"rc":0,"msg":"Response.Report.Failed"})");
  ASSERT_TRUE(driver.Tap("Canvas/ReportPanel/Panel/Button"));
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(ReportPanel::Instance) << "a refused report leaves the dialog open";
  ASSERT_TRUE(driver.Tap("Canvas/MessagePanel/Panel/Content/Button"));  // the server's message
  server.SetJson("report.php", R"({"rc":1})");
  // The spaces at both ends are there to be cut: "insults" is what arrives.
  platform::FindObject("Canvas/ReportPanel/Panel/InputField")->GetComponent<platform::InputField>()->SetText("  insults ");
  ASSERT_TRUE(driver.Tap("Canvas/ReportPanel/Panel/Button"));
  ASSERT_TRUE(Answered());
  const auto sent = Requested("report.php");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(Field(sent[0], "type"), "chat-guild");
  EXPECT_EQ(Field(sent[0], "data"), report);
  // Compared with an empty text, which also proves that the field was sent, as Field would
  // otherwise return its marker.
  EXPECT_EQ(Field(sent[0], "text"), "") << "an empty reason is sent empty";
  EXPECT_EQ(Field(sent[1], "text"), "insults");
  EXPECT_FALSE(ReportPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "ReportPanel.MessageBox.Sent");
}

}  // namespace
