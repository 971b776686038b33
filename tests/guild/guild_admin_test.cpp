/*
 * Checks how a guild's members are listed, ranked, removed and counted, by tapping the client's
 * panels against prepared server answers and comparing both the fields sent and what the panels
 * then show. A test enters the guild scene with a chosen rank, opens the member list or the admin
 * panel, and sets the server's answer before the tap that asks for it. Settle then lets the
 * request and its effects finish. The panels read static state such as Data, Base and Language,
 * which the fixtures and tests fill directly to set up each case.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "guild/guild_admin_panel.h"
#include "guild/guild_controller.h"
#include "guild/guild_member_count_panel.h"
#include "guild/guild_member_panel.h"
#include "net/chat_server.h"
#include "platform/ui/input.h"
#include "shell/approval_panel.h"
#include "shell/message_panel.h"
#include "shell/yes_no_panel.h"
#include "state/base.h"
#include "state/my_scene_manager.h"
#include "tests/guild/guild_fixture.h"
#include "tests/support/socket_server.h"

namespace {

using ::testing::ElementsAre;
using test_support::Fields;

constexpr const char* kMembers = "Canvas/GuildMemberPanel/Panel/MemberControl/List/Scrollable/Rect/Content";
constexpr const char* kRequests = "Canvas/GuildMemberPanel/Panel/RequestControl/List/Scrollable/Rect/Content";
constexpr const char* kAdmin = "Canvas/GuildAdminPanel/Panel";

// The leader (5) and members of every rank and status; an application and an invitation.
constexpr const char* kMemberAnswer = R"({"rc":1,"Guild":{"members_max":20},
  "aGuildMember":[
    {"id":5,"name":"Me","icon":"","level":12,"rank":9,"donation":1500,"status":1},
    {"id":6,"name":"<b>Bo</b>","level":8,"rank":8,"status":2},
    {"id":7,"name":"Cy","level":6,"rank":5,"status":3},
    {"id":8,"name":"Di","level":4,"rank":1,"status":0},
    {"id":9,"name":"Ed","level":2,"rank":1,"status":7}],
  "aGuildRequest":[
    {"id":601,"type":1,"user_id":21,"name":"Applicant","level":3},
    {"id":602,"type":2,"user_id":22,"name":"Invited","level":4}]})";

class GuildAdminTest : public GuildTest {
 protected:
  // The ranks and the count line get real texts. For other keys the tests expect the key itself on
  // screen, such as "All.Cancel".
  GuildAdminTest() {
    Language::Add("GuildRank:9", "Leader");
    Language::Add("GuildRank:8", "Officer");
    Language::Add("GuildRank:5", "Veteran");
    Language::Add("GuildRank:1", "Member");
    Language::Add("GuildMemberPanel.Member.Count", "{0} of {1}");
    // The profile's opening and closing are only recorded here, so the tests can check the ids
    // passed and count the closings without a profile panel.
    guild_profile::SetProfile([this](int64_t id) { profiles.push_back(id); }, [this] { ++profileClosed; });
    // The own id matches the leader's entry in the member answer, and it is the id expected in the
    // requests for leaving and dissolving.
    Data::m_Id = 5;
  }

  // Guild and rank are set before the scene loads, so it starts as that member. The answer to
  // guild.php carries no guild data, so it brings no other rank with it.
  void EnterGuild(int32_t rank) {
    Data::m_GuildId = 4;
    Data::m_GuildRank = rank;
    server.SetJson("guild.php", R"({"rc":1})");
    MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
    Settle();
  }
  void OpenMembers() {
    // The answer has to be in place before the tap, because opening the panel asks for the list at
    // once.
    server.SetJson("guild_members.php", kMemberAnswer);
    ASSERT_TRUE(driver.Tap("Canvas/MenuMembers"));
    Settle();
    ASSERT_TRUE(GuildMemberPanel::Instance);
  }
  // The profile the profile panel loaded, then the admin panel for `userId`.
  void OpenAdmin(int32_t profileId, int32_t memberRank, int64_t userId) {
    // The admin panel works on the loaded profile and compares its id with userId. Passing two
    // different ids plays the case where the profile of somebody else is loaded.
    Data::m_UserInfo->m_Id = profileId;
    Data::m_UserInfo->m_Name = "Cy";
    Data::m_UserInfo->m_Level = 6;
    Data::m_UserInfo->m_GuildRank = memberRank;
    GuildAdminPanel::Show(userId);
    driver.Step();
    driver.Step();
  }
  static platform::Toggle* ToggleAt(const std::string& path) {
    return platform::FindObject(std::string(kAdmin) + "/" + path)->GetComponent<platform::Toggle>();
  }
  // A group counts as armed only when it is both fully opaque and open to input, so a group that
  // is dimmed but still clickable reads as false.
  static bool Armed(const char* group) {
    const auto* canvas = platform::FindObject(std::string(kAdmin) + "/" + group)->GetComponent<platform::CanvasGroup>();
    return canvas->alpha == 1.0f && canvas->interactable;
  }
  static std::string MessageText() {
    return MessagePanel::Instance ? TextAt(platform::FindObject("Canvas/MessagePanel"), "Panel/Content/Text") : "<none>";
  }

  std::vector<int64_t> profiles;
  int profileClosed = 0;
};

TEST_F(GuildAdminTest, TheMemberPanelListsMembersWithRankAndStatusAndTheRequestsWithTheirAnswers) {
  EnterGuild(9);
  server.SetJson("guild_members.php", kMemberAnswer);
  ASSERT_TRUE(driver.Tap("Canvas/MenuMembers"));
  driver.Step();
  // The panel exists after one step but stays transparent until its list has been answered, so an
  // unfilled list is never seen.
  EXPECT_EQ(platform::FindObject("Canvas/GuildMemberPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  Settle();
  ASSERT_EQ(Sent("guild_members.php").size(), 1u);
  // The request for the list carries no fields of its own.
  EXPECT_TRUE(Own(Sent("guild_members.php")[0]).empty());
  EXPECT_EQ(platform::FindObject("Canvas/GuildMemberPanel")->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);

  const platform::GameObject* members = platform::FindObject(kMembers);
  ASSERT_EQ(members->ChildCount(), 5u);
  const auto rgb = [](int r, int g, int b) { return platform::Color{r / 255.0f, g / 255.0f, b / 255.0f, 1}; };
  // The rows follow the order of the members in the answer. Status 0 hides the mark, 1 is green, 2
  // yellow and 3 red, while the unlisted value 7 is shown in the same green as 1. The tags in the
  // second name must appear as plain characters.
  const struct {
    const char *name, *rank;
    platform::Color rankColor;
    float statusAlpha;
    platform::Color status;
  } rows[] = {{"Me", "Leader", rgb(180, 0, 0), 1, rgb(64, 192, 64)},
              {"<b>Bo</b>", "Officer", rgb(180, 80, 0), 1, rgb(192, 192, 64)},
              {"Cy", "Veteran", rgb(50, 100, 0), 1, rgb(192, 32, 32)},
              {"Di", "Member", rgb(90, 90, 90), 0, {}},
              {"Ed", "Member", rgb(90, 90, 90), 1, rgb(64, 192, 64)}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    const platform::GameObject* row = members->Child(i);
    EXPECT_EQ(TextAt(row, "Name"), rows[i].name);
    EXPECT_EQ(TextAt(row, "Rank"), rows[i].rank);
    EXPECT_EQ(row->Find<platform::Text>("Rank")->color, rows[i].rankColor);
    EXPECT_EQ(row->TryFind("Status")->GetComponent<platform::CanvasGroup>()->alpha, rows[i].statusAlpha);
    // With the mark hidden its colour does not matter, so it is left unchecked.
    if (rows[i].statusAlpha > 0) { EXPECT_EQ(row->Find<platform::Image>("Status/Color")->color, rows[i].status); }
  }
  EXPECT_EQ(TextAt(members->Child(0), "Level"), "Level 12");
  EXPECT_EQ(driver.TextOf("Canvas/GuildMemberPanel/Panel/MemberControl/Count"), "5 of 20");

  const platform::GameObject* requests = platform::FindObject(kRequests);
  ASSERT_EQ(requests->ChildCount(), 2u);
  // An application (type 1) can be declined or accepted. An invitation (type 2) can only be
  // withdrawn, so its second button is hidden.
  EXPECT_EQ(TextAt(requests->Child(0), "Button1/Text"), "GuildMemberPanel.Request.Decline");
  EXPECT_EQ(TextAt(requests->Child(0), "Button2/Text"), "GuildMemberPanel.Request.Accept");
  EXPECT_EQ(TextAt(requests->Child(1), "Button1/Text"), "All.Cancel");
  EXPECT_FALSE(requests->Child(1)->TryFind("Button2")->ActiveSelf());

  // Portraits open the profile in guild-admin mode: the member's id, the requesting player's id.
  ButtonAt(members->Child(2), "Symbol")->onClick.Invoke();
  ButtonAt(requests->Child(1), "Symbol")->onClick.Invoke();
  EXPECT_THAT(profiles, ElementsAre(7, 22));
}

TEST_F(GuildAdminTest, AnsweringARequestSendsItsModeAndReloadsTheList) {
  EnterGuild(9);
  OpenMembers();
  // Mode 24 declines an application, 23 accepts it and 22 withdraws an invitation. The id sent is
  // that of the request, 601 or 602, and not that of the player, 21 or 22.
  const struct {
    size_t row;
    const char* button;
    Fields sent;
  } cases[] = {{0, "Button1", {{"mode", "24"}, {"id", "601"}}},
               {0, "Button2", {{"mode", "23"}, {"id", "601"}}},
               {1, "Button1", {{"mode", "22"}, {"id", "602"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent[0].second);
    // Counted before the tap, so that exactly one reload can be shown to follow from this answer.
    const size_t lists = Sent("guild_members.php").size();
    server.SetJson("guild_request.php", R"({"rc":1})");
    // The list is loaded again after every accepted answer, so the row is looked up anew in each
    // round.
    ButtonAt(platform::FindObject(kRequests)->Child(c.row), c.button)->onClick.Invoke();
    Settle();
    EXPECT_EQ(Own(Sent("guild_request.php").back()), c.sent);
    EXPECT_EQ(Sent("guild_members.php").size(), lists + 1);
  }
  // Refused: the list is not asked for again.
  server.SetJson("guild_request.php", R"({"rc":0,"msg":"Response.Invalid"})");
  const size_t lists = Sent("guild_members.php").size();
  ButtonAt(platform::FindObject(kRequests)->Child(0), "Button1")->onClick.Invoke();
  Settle();
  EXPECT_EQ(Sent("guild_members.php").size(), lists);
  EXPECT_TRUE(GuildMemberPanel::Instance);
}

TEST_F(GuildAdminTest, ClosingReloadsTheGuildLogAndARefusedListClosesThePanel) {
  EnterGuild(9);
  OpenMembers();
  const size_t guilds = Sent("guild.php").size();
  ASSERT_TRUE(driver.Tap("Canvas/GuildMemberPanel/Panel/Close"));
  Settle();
  EXPECT_FALSE(GuildMemberPanel::Instance);
  ASSERT_EQ(Sent("guild.php").size(), guilds + 1);
  // Closing asks for the log alone; the guild's data and news are left out.
  EXPECT_EQ(Own(Sent("guild.php").back()), (Fields{{"data", "0"}, {"news", "0"}, {"logs", "1"}}));

  server.SetJson("guild_members.php", R"({"rc":0,"msg":"Response.Invalid"})");
  GuildMemberPanel::Show();
  Settle();
  EXPECT_FALSE(GuildMemberPanel::Instance);
  // The refused list closes the panel by itself, and that closing reloads the guild just as a tap
  // on Close does, which makes two reloads in all.
  EXPECT_EQ(Sent("guild.php").size(), guilds + 2);
}

// Both rounds leave the guild scene after the accepted request; only the round whose answer sets
// guild_id to 0 starts the chat connection again.
TEST_F(GuildAdminTest, LeavingSendsRankZeroWithTheOwnIdAndReconnectsOnlyWhenTheAnswerLeavesNoGuild) {
  for (const bool guildless : {true, false}) {
    SCOPED_TRACE(guildless ? "without a guild" : "still in a guild");
    test_support::SocketServer socket;
    ChatServer::SetEndpoint("127.0.0.1", socket.Port());
    // Switched off first, so that a true value at the end can only come from the leaving itself.
    ChatServer::m_Active = false;
    EnterGuild(1);
    OpenMembers();
    RunFor(2);  // the socket client's first connection is not due before
    // The answers are used in order: the first attempt is refused, the second accepted. The
    // accepted one either clears the guild or still names guild 4.
    server.Script("guild_admin.php",
                  {test_support::Answer(R"({"rc":0,"msg":"Response.Guild.Leader"})"),
                   test_support::Answer(guildless ? R"({"rc":1,"User":{"guild_id":0,"guild_rank":0}})"
                                                  : R"({"rc":1,"User":{"guild_id":4,"guild_rank":1}})")});
    for (int attempt = 0; attempt < 2; ++attempt) {
      // The message from the refusal is closed before the button is tapped a second time.
      if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
      ASSERT_TRUE(driver.Tap("Canvas/GuildMemberPanel/Panel/Button"));
      ASSERT_TRUE(YesNoPanel::Instance);
      YesNoPanel::Instance->ApproveButtonOnClick();
      Settle();
      if (attempt == 0) { EXPECT_EQ(platform::SceneName(), "Guild"); }  // refused: nothing changes
    }
    // Leaving uses the same page as removing a member: rank 0, here with the player's own id.
    EXPECT_EQ(Own(Sent("guild_admin.php").back()), (Fields{{"rank", "0"}, {"id", "5"}}));
    EXPECT_EQ(platform::SceneName(), "Main");
    EXPECT_EQ(ChatServer::m_Active, guildless);
    if (guildless) { EXPECT_TRUE(socket.WaitForConnections(1)); }
    // The chat is logged out while this round's socket server still exists, since the next round
    // makes a new one.
    ChatServer::Logout();
  }
}

TEST_F(GuildAdminTest, TheAdminPanelGreysOutWhatTheViewersRankMayNotDo) {
  EnterGuild(9);
  // The column rank9 stands for the toggles of ranks 9 and 8, rank5 for those of 5 and 1. A viewer
  // of rank 8 may set only the lower two and remove only members below 8: member 5 can be removed,
  // member 8 cannot. A leader may set every rank and remove others, but on his own entry he can
  // dissolve the guild instead of removing himself. Rank 5 may do nothing.
  const struct {
    int32_t viewer;
    bool self;
    int32_t member;
    bool rank9, rank5, kick, dissolve;
  } cases[] = {
      {8, false, 5, false, true, true, false},  {8, false, 1, false, true, true, false},
      {8, false, 8, false, true, false, false}, {8, false, 9, false, true, false, false},
      {8, true, 8, false, true, false, false},  {9, true, 9, true, true, false, true},
      {9, false, 8, true, true, true, false},   {5, false, 1, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "viewer " << c.viewer << (c.self ? " himself" : "") << ", member " << c.member);
    Data::m_GuildRank = c.viewer;
    // The profile and the requested id are the same here, 5 for the viewer himself and 7 for
    // another, so the panel stays open.
    OpenAdmin(c.self ? 5 : 7, c.member, c.self ? 5 : 7);
    ASSERT_TRUE(GuildAdminPanel::Instance);
    for (const char* rank : {"Rank9", "Rank8"}) EXPECT_EQ(ToggleAt(std::string("RankControl/") + rank)->interactable, c.rank9);
    for (const char* rank : {"Rank5", "Rank1"}) EXPECT_EQ(ToggleAt(std::string("RankControl/") + rank)->interactable, c.rank5);
    for (int32_t rank : {9, 8, 5, 1}) {
      const std::string toggle = "RankControl/Rank" + std::to_string(rank);
      // The member's present rank is switched on and its label is blue even where the viewer may
      // not change it.
      EXPECT_EQ(ToggleAt(toggle)->IsOn(), rank == c.member) << rank;
      const platform::Color blue{0, 0, 192 / 255.0f, 1};
      EXPECT_EQ(platform::FindObject(std::string(kAdmin) + "/" + toggle + "/Label")->GetComponent<platform::Text>()->color == blue,
                rank == c.member) << rank;
    }
    EXPECT_EQ(Armed("KickControl"), c.kick);
    EXPECT_EQ(Armed("DeleteControl"), c.dissolve);
  }
  EXPECT_EQ(TextAt(platform::FindObject(kAdmin), "InfoControl/Name"), "Cy");
  EXPECT_EQ(TextAt(platform::FindObject(kAdmin), "InfoControl/Level"), "Level 6");
}

TEST_F(GuildAdminTest, TheAdminPanelClosesWhenTheLoadedProfileIsOfAnotherPlayer) {
  EnterGuild(9);
  // The profile loaded is that of player 6 while the panel is opened for 7, so it must close
  // before anything can be sent about the wrong player.
  OpenAdmin(6, 5, 7);
  EXPECT_FALSE(GuildAdminPanel::Instance);
  EXPECT_TRUE(Sent("guild_admin.php").empty());
}

TEST_F(GuildAdminTest, TheRankButtonSendsTheFirstSetRankThenTheIdAndCloses) {
  EnterGuild(9);
  // The member list is open beneath the admin panel, so its reload after a change of rank can be
  // counted.
  OpenMembers();
  // The member starts at rank 5, so that toggle is on. Turning it off without choosing another
  // leaves none set, and then rank 1 is sent. Handing over the leadership has a message of its
  // own.
  const struct {
    const char* set;  // none: every toggle off
    const char* rank;
    const char* message;
  } cases[] = {{"Rank8", "8", "UserPanel.MessageBox.Rank"},
               {"Rank9", "9", "UserPanel.MessageBox.Leader"},
               {nullptr, "1", "UserPanel.MessageBox.Rank"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    OpenAdmin(7, 5, 7);
    if (c.set) ToggleAt(std::string("RankControl/") + c.set)->SetIsOn(true);
    else ToggleAt("RankControl/Rank5")->SetIsOn(false);
    // The first tap is refused and must leave the panel open for a second try, which is accepted.
    server.Script("guild_admin.php", {test_support::Answer(R"({"rc":0,"msg":"Response.Guild.Rank"})"),
                                      test_support::Answer(R"({"rc":1})")});
    ASSERT_TRUE(driver.Tap(std::string(kAdmin) + "/RankControl/Button"));
    Settle();
    EXPECT_EQ(Own(Sent("guild_admin.php").back()), (Fields{{"rank", c.rank}, {"id", "7"}}));
    ASSERT_TRUE(GuildAdminPanel::Instance);  // refused: the panel stays
    if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
    driver.Step();
    // Both counts are taken after the refusal, so the reload and the closing of the profile are
    // tied to the accepted answer.
    const size_t lists = Sent("guild_members.php").size();
    const int closed = profileClosed;
    ASSERT_TRUE(driver.Tap(std::string(kAdmin) + "/RankControl/Button"));
    Settle();
    EXPECT_FALSE(GuildAdminPanel::Instance);
    EXPECT_EQ(MessageText(), c.message);
    EXPECT_EQ(Sent("guild_members.php").size(), lists + 1);
    EXPECT_EQ(profileClosed, closed + 1);
    if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
    driver.Step();
  }
}

TEST_F(GuildAdminTest, RemovingAndDissolvingWaitForTheirTickAndDissolvingLeavesForTheMainScene) {
  EnterGuild(9);
  OpenAdmin(7, 5, 7);
  const std::string kick = std::string(kAdmin) + "/KickControl/";
  // The button stays locked until its toggle is ticked, so a member cannot be removed with a
  // single tap.
  EXPECT_FALSE(ButtonAt(platform::FindObject("Canvas"), "GuildAdminPanel/Panel/KickControl/Button")->interactable);
  ToggleAt("KickControl/Toggle")->SetIsOn(true);
  // A frame has to pass before the ticked toggle unlocks the button.
  driver.Step();
  server.SetJson("guild_admin.php", R"({"rc":1})");
  ASSERT_TRUE(driver.Tap(kick + "Button"));
  Settle();
  // Removing is sent as rank 0 with the member's id. Dissolving, further below, is sent as rank -1
  // with the leader's own id.
  EXPECT_EQ(Own(Sent("guild_admin.php").back()), (Fields{{"rank", "0"}, {"id", "7"}}));
  EXPECT_EQ(MessageText(), "UserPanel.MessageBox.Kick");
  EXPECT_FALSE(GuildAdminPanel::Instance);
  // The message about the removal is closed here, so that the later check for no message speaks
  // for the dissolving alone.
  MessagePanel::Instance->ClosePanel();

  test_support::SocketServer socket;
  ChatServer::SetEndpoint("127.0.0.1", socket.Port());
  // The leader's own profile is opened, because dissolving is offered only there.
  OpenAdmin(5, 9, 5);
  ToggleAt("DeleteControl/Toggle")->SetIsOn(true);
  driver.Step();
  // The answer clears the guild, which is what sends the client back to the main scene.
  server.SetJson("guild_admin.php", R"({"rc":1,"User":{"guild_id":0,"guild_rank":0}})");
  ASSERT_TRUE(driver.Tap(std::string(kAdmin) + "/DeleteControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_admin.php").back()), (Fields{{"rank", "-1"}, {"id", "5"}}));
  EXPECT_EQ(platform::SceneName(), "Main");
  EXPECT_FALSE(MessagePanel::Instance);
  EXPECT_TRUE(ChatServer::m_Active);  // without a guild, as after leaving: the socket reconnects
  ChatServer::Logout();
}

// ---- member slots ----

class GuildMemberCountTest : public GuildAdminTest {
 protected:
  void SetUp() override {
    // Maximum 11 needs guild level 3, 12 and 13 level 10; nothing beyond 13.
    int32_t row = 1;
    // Each row is keyed by the maximum it leads to, not the one it starts from: going from 10 to
    // 11 looks for value 11 and costs 5000 gold at guild level 3.
    for (auto [value, level, gold] : {std::tuple{11, 3, 5000}, std::tuple{12, 10, 8000}, std::tuple{13, 10, 9000}}) {
      auto costs = Base::m_Costs.GetOrAdd(row++);
      costs->m_EntityId = BaseCosts::GUILD_MEMBER;
      costs->m_Value = value;
      costs->m_Level = level;
      costs->m_Gold = gold;
    }
  }
  // Only the number of members matters to the slot panel, so empty entries are enough.
  static void Members(int32_t count) {
    Data::m_GuildMember.clear();
    for (int32_t i = 0; i < count; ++i) Data::m_GuildMember.push_back(std::make_shared<DataGuildMember>());
  }
  static bool Interactable(const char* button) {
    return ButtonAt(platform::FindObject("Canvas/GuildMemberCountPanel/Panel/CountControl"), button)->interactable;
  }
};

TEST_F(GuildMemberCountTest, RaisingAndLoweringAreOfferedByPriceRowLevelRankAndFreePlaces) {
  EnterGuild(9);
  // Both actions need rank 8 or higher. Raising also needs a price row for the maximum plus one
  // and the guild level in that row: from 12 the row is 13, which wants level 10, so level 9 is
  // too low. Lowering needs a maximum above 10 and at least one free place: 11 of 12 will do, 12
  // of 12 will not.
  const struct {
    int32_t members, max, level, rank;
    bool increase, decrease;
  } cases[] = {{9, 10, 5, 9, true, false},    // 10 is the floor
               {12, 12, 20, 8, true, false},  // no free place
               {11, 12, 9, 8, false, true},   // the guild's level is below the next maximum's
               {11, 12, 10, 5, false, false}, // rank 5
               {9, 13, 20, 9, false, true}};  // no price row beyond 13
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.members << " of " << c.max << ", level " << c.level << ", rank " << c.rank);
    Members(c.members);
    Data::m_Guild->m_MembersMax = c.max;
    Data::m_Guild->m_Level = c.level;
    Data::m_GuildRank = c.rank;
    // Shown again for each case, so that the panel takes in the values just written to Data.
    GuildMemberCountPanel::Show();
    driver.Step();
    EXPECT_EQ(driver.TextOf("Canvas/GuildMemberCountPanel/Panel/CountControl/MembersNow/Value"), std::to_string(c.members));
    EXPECT_EQ(driver.TextOf("Canvas/GuildMemberCountPanel/Panel/CountControl/MembersMax/Value"), std::to_string(c.max));
    EXPECT_EQ(Interactable("ButtonIncrease"), c.increase);
    EXPECT_EQ(Interactable("ButtonDecrease"), c.decrease);
  }
  // Showing the panel and working out its buttons must not send anything.
  EXPECT_TRUE(Sent("guild_settings.php").empty());
}

TEST_F(GuildMemberCountTest, RaisingIsApprovedAgainstTheGuildsGoldAndLoweringAfterAQuestion) {
  EnterGuild(9);
  Members(10);
  Data::m_Guild->m_MembersMax = 10;
  Data::m_Guild->m_Level = 5;
  Data::m_Guild->m_Gold = 4000;
  GuildMemberCountPanel::Show();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/GuildMemberCountPanel/Panel/CountControl/ButtonIncrease"));
  ASSERT_TRUE(ApprovalPanel::Instance);
  // The price is held against the guild's gold, not the player's own. The approval still opens,
  // but marks the cost as not covered.
  EXPECT_FALSE(ApprovalPanel::Instance->m_IsRequiredAvailable);  // 5.000 of 4.000
  ApprovalPanel::Instance->ClosePanel();
  Data::m_Guild->m_Gold = 6000;
  ASSERT_TRUE(driver.Tap("Canvas/GuildMemberCountPanel/Panel/CountControl/ButtonIncrease"));
  ASSERT_TRUE(ApprovalPanel::Instance && ApprovalPanel::Instance->m_IsRequiredAvailable);
  // The answer is what the 5000 gold leave of 6000, along with the new maximum.
  server.SetJson("guild_settings.php", R"({"rc":1,"Guild":{"members_max":11,"gold":1000}})");
  ApprovalPanel::Instance->ApproveButtonOnClick();
  Settle();
  // No target number is sent, only the kind of change, so the new maximum shown is the one from
  // the answer.
  EXPECT_EQ(Own(Sent("guild_settings.php").back()), (Fields{{"do", "slot"}}));
  EXPECT_EQ(driver.TextOf("Canvas/GuildMemberCountPanel/Panel/CountControl/MembersMax/Value"), "11");
  // With 10 members and a maximum of 11 there is now one free place above the floor, so the slot
  // can be given back.
  EXPECT_TRUE(Interactable("ButtonDecrease"));
  EXPECT_FALSE(Interactable("ButtonIncrease"));  // 12 needs level 10

  server.SetJson("guild_settings.php", R"({"rc":1,"Guild":{"members_max":10}})");
  ASSERT_TRUE(driver.Tap("Canvas/GuildMemberCountPanel/Panel/CountControl/ButtonDecrease"));
  // Lowering costs nothing, so a plain question stands in place of the price approval.
  ASSERT_TRUE(YesNoPanel::Instance);
  YesNoPanel::Instance->ApproveButtonOnClick();
  Settle();
  EXPECT_EQ(Own(Sent("guild_settings.php").back()), (Fields{{"do", "slot-decrease"}}));
  EXPECT_EQ(driver.TextOf("Canvas/GuildMemberCountPanel/Panel/CountControl/MembersMax/Value"), "10");
  // The maximum is back at 10, the lowest allowed, so no slot can be given up.
  EXPECT_FALSE(Interactable("ButtonDecrease"));
}

TEST_F(GuildMemberCountTest, TheMemberPanelOpensTheSlotsAndKeepsItsCountLineUntilReloaded) {
  EnterGuild(9);
  OpenMembers();
  ASSERT_TRUE(driver.Tap("Canvas/GuildMemberPanel/Panel/ButtonMax"));
  ASSERT_TRUE(GuildMemberCountPanel::Instance);
  driver.Step();
  // The number comes from the five members the list has just loaded.
  EXPECT_EQ(driver.TextOf("Canvas/GuildMemberCountPanel/Panel/CountControl/MembersNow/Value"), "5");
  server.SetJson("guild_settings.php", R"({"rc":1,"Guild":{"members_max":21}})");
  // The approval is called directly, without the question. The answer's 21 differs from the 20 of
  // the loaded list, so the next check can tell whether the line beneath was written again.
  GuildMemberCountPanel::Instance->ClickApproveDecreaseMembers();
  Settle();
  EXPECT_EQ(driver.TextOf("Canvas/GuildMemberPanel/Panel/MemberControl/Count"), "5 of 20");
}

}  // namespace
