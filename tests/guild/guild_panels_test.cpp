/*
 * Drives the guild start panel, the search panel, the guild card and the news editor, and compares
 * both what they send and what they show. A test puts a canned answer on the loopback server,
 * opens a panel or presses a button, lets the frames run with Settle, then reads the recorded
 * requests and the scene's texts. The answer has to be in place before the frames that fetch it.
 * Panels and controllers are reached through static Instance members and the player's guild
 * through static Data, so a later step or loop pass sees what an earlier one left behind.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "guild/guild_controller.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_panel.h"
#include "guild/guild_seams.h"
#include "guild/guild_search_panel.h"
#include "guild/guild_start_panel.h"
#include "net/chat_server.h"
#include "shell/menu_seams.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/my_scene_manager.h"
#include "tests/guild/guild_fixture.h"
#include "tests/support/socket_server.h"

namespace {

using ::testing::ElementsAre;
using test_support::Fields;

// The start panel's root, which carries the CanvasGroup; the two paths below it lead to the
// objects whose children are the list rows.
constexpr const char* kStart = "Canvas/GuildStartPanel";
constexpr const char* kGuildRows = "Canvas/GuildStartPanel/Panel/GuildSearchControl/List/Scrollable/Rect/Content";
constexpr const char* kRequestRows = "Canvas/GuildStartPanel/Panel/GuildRequestControl/List/Scrollable/Rect/Content";

// An open guild with room, a full open one, one by application, a closed one and one of an
// unknown mode; an application to guild 31 and an invitation of guild 32.
constexpr const char* kStartAnswer = R"({"rc":1,
  "aGuildSearch":[
    {"id":21,"mode":0,"members":3,"members_max":20,"level":2,"name":"<b>Wolves</b>","icon":"b2d3g1c1h20000"},
    {"id":22,"mode":0,"members":20,"members_max":20,"level":5,"name":"Full","icon":"a1a1a1a1a10000"},
    {"id":23,"mode":1,"members":4,"members_max":10,"level":1,"name":"Askers","icon":"a1a1a1a1a10000"},
    {"id":24,"mode":2,"members":4,"members_max":10,"level":1,"name":"Shut","icon":"a1a1a1a1a10000"},
    {"id":25,"mode":7,"members":4,"members_max":10,"level":1,"name":"Odd","icon":"a1a1a1a1a10000"}],
  "aGuildRequest":[
    {"id":501,"type":1,"guild_id":31,"user_id":9,"members":6,"members_max":10,"level":3,"name":"Applied","icon":"a1a1a1a1a10000"},
    {"id":502,"type":2,"guild_id":32,"user_id":9,"members":7,"members_max":10,"level":4,"name":"Inviting","icon":"a1a1a1a1a10000"}]})";

class GuildPanelsTest : public GuildTest {
 protected:
  // What one list row shows. A hidden button is written as "-", so it cannot be confused with a
  // visible button whose text is empty.
  struct Row {
    std::string name, info, button1, button2;
    bool interactable1 = false;
    // Lets the matchers compare whole rows, while PrintTo below makes GoogleTest print a mismatch
    // readably.
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& r, std::ostream* os) {
      *os << "{" << r.name << " | " << r.info << " | " << r.button1 << (r.interactable1 ? "" : " (off)") << " | " << r.button2 << "}";
    }
  };
  // Reads the rows from top to bottom. A list that is not found gives an empty result, just as a
  // list without rows does.
  static std::vector<Row> Rows(const char* list) {
    std::vector<Row> rows;
    const platform::GameObject* content = platform::FindObject(list);
    for (size_t i = 0; content && i < content->ChildCount(); ++i) {
      const platform::GameObject* row = content->Child(i);
      // Both buttons start as hidden and the first as not interactable; only an active button
      // overwrites that. A row without actions therefore compares equal to "-", "-", false.
      Row r{TextAt(row, "Name"), TextAt(row, "Info"), "-", "-"};
      if (row->TryFind("Button1")->ActiveSelf()) {
        r.button1 = TextAt(row, "Button1/Text");
        r.interactable1 = ButtonAt(row, "Button1")->interactable;
      }
      if (row->TryFind("Button2")->ActiveSelf()) r.button2 = TextAt(row, "Button2/Text");
      rows.push_back(r);
    }
    return rows;
  }
  // Invokes the click handler directly instead of tapping through the driver, and picks the row by
  // its index from 0.
  static void Press(const char* list, size_t row, const char* button) {
    ButtonAt(platform::FindObject(list)->Child(row), button)->onClick.Invoke();
  }
  // Opens the panel with the five guilds and two requests of kStartAnswer and returns once they
  // have been drawn. That answer stays set, so later reloads bring the same rows at the same
  // indices until a test replaces it.
  GuildStartPanel* OpenStart() {
    server.SetJson("guild_start.php", kStartAnswer);
    GuildStartPanel* panel = GuildStartPanel::Show();
    EXPECT_NE(panel, nullptr);
    Settle();
    return panel;
  }
};

TEST_F(GuildPanelsTest, TheStartPanelListsGuildsWithTheirButtonsAndTheRequestsWithTheirs) {
  GuildStartPanel::Show();
  // The panel exists right after Show but stays invisible until its list has arrived; the alpha is
  // 1 only after Settle.
  EXPECT_EQ(platform::FindObject(kStart)->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  server.SetJson("guild_start.php", kStartAnswer);
  Settle();
  ASSERT_EQ(Sent("guild_start.php").size(), 1u);
  EXPECT_EQ(Own(Sent("guild_start.php")[0]), (Fields{{"search", ""}}));
  EXPECT_EQ(platform::FindObject(kStart)->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  // Mode 0 gives Join and mode 1 Request, while mode 2 and the unknown 7 both give Closed,
  // switched off. The full guild keeps its Join button but cannot press it. The labels are
  // expected as bare keys, since the fixture adds no texts for them. The tags of the first name
  // must appear as typed characters, because the helper reads the text after its markup.
  EXPECT_THAT(Rows(kGuildRows),
              ElementsAre(Row{"<b>Wolves</b>", "Level 2, 3/20", "GuildStartPanel.Request.Join", "-", true},
                          Row{"Full", "Level 5, 20/20", "GuildStartPanel.Request.Join", "-", false},
                          Row{"Askers", "Level 1, 4/10", "GuildStartPanel.Request.Request", "-", true},
                          Row{"Shut", "Level 1, 4/10", "GuildStartPanel.Request.Closed", "-", false},
                          Row{"Odd", "Level 1, 4/10", "GuildStartPanel.Request.Closed", "-", false}));
  // Request rows use the shorter info text, so the first reads "Level 3, 6" without its maximum of
  // 10. Type 1, the player's own application, can be cancelled; type 2, an invitation, can be
  // accepted or declined.
  EXPECT_THAT(Rows(kRequestRows),
              ElementsAre(Row{"Applied", "Level 3, 6", "GuildStartPanel.Request.Cancel", "-", true},
                          Row{"Inviting", "Level 4, 7", "GuildStartPanel.Request.Accept", "GuildStartPanel.Request.Decline", true}));
  // The row's emblem is drawn from its code.
  EXPECT_EQ(platform::FindObject(kGuildRows)->Child(0)->Find<platform::Image>("GuildIcon/Border")->color,
            (platform::Color{1, 63 / 255.0f, 63 / 255.0f, 1}));

  // A request row's emblem opens its guild's card, not one by the request's id.
  server.SetJson("guild_info.php", R"({"rc":1,"GuildInfo":{"id":32,"name":"Inviting","mode":0,"members_max":10}})");
  // The second request has id 502 but guild_id 32, so the two cannot be mistaken for each other.
  ButtonAt(platform::FindObject(kRequestRows)->Child(1), "GuildButton")->onClick.Invoke();
  ASSERT_TRUE(GuildPanel::Instance);
  EXPECT_EQ(GuildPanel::Instance->m_GuildId, 32);
}

// None of these three actions makes the player a member, so the panel stays open and fetches its
// list again.
TEST_F(GuildPanelsTest, ApplyingWithdrawingAndDecliningSendTheirModeAndRedrawTheDefaultList) {
  OpenStart();
  server.SetJson("guild_request.php", R"({"rc":1})");
  // Applying (11) sends the id of the guild, while withdrawing (12) and declining (14) send the id
  // of the request: 23 against 501 and 502.
  const struct {
    const char* list;
    size_t row;
    const char* button;
    Fields sent;
  } cases[] = {{kGuildRows, 2, "Button1", {{"mode", "11"}, {"id", "23"}}},
               {kRequestRows, 0, "Button1", {{"mode", "12"}, {"id", "501"}}},
               {kRequestRows, 1, "Button2", {{"mode", "14"}, {"id", "502"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent[0].second);
    // Counted before the press, so that exactly one reload per action can be checked.
    const size_t lists = Sent("guild_start.php").size();
    // Leaves a text in the search field without searching for it; the reload must still ask with
    // an empty search.
    platform::FindObject("Canvas/GuildStartPanel/Panel/GuildSearchControl/InputField")
        ->GetComponent<platform::InputField>()->SetText("wol");
    Press(c.list, c.row, c.button);
    Settle();
    EXPECT_EQ(Own(Sent("guild_request.php").back()), c.sent);
    ASSERT_EQ(Sent("guild_start.php").size(), lists + 1);
    EXPECT_EQ(Own(Sent("guild_start.php").back()), (Fields{{"search", ""}}));
    // The pending mode has to be back at 0 once the action is done.
    EXPECT_EQ(GuildStartPanel::Instance->m_GuildRequestMode, 0);
    EXPECT_FALSE(GuildController::Instance);  // still guildless
  }
}

// The same path is taken from both lists: joining guild 21 with mode 10, and accepting request 502
// with mode 13. Both answers carry a User object with the new guild, which the applications and
// refusals in this file do not.
TEST_F(GuildPanelsTest, JoiningOrAcceptingReconnectsTheSocketThenEntersTheGuildScene) {
  for (const auto& [list, row, sent] : std::vector<std::tuple<const char*, size_t, Fields>>{
           {kGuildRows, 0, {{"mode", "10"}, {"id", "21"}}}, {kRequestRows, 1, {{"mode", "13"}, {"id", "502"}}}}) {
    SCOPED_TRACE(sent[0].second);
    // Each pass gets its own socket server and points the chat at its port before anything
    // connects, so the connection counted below belongs to this pass.
    test_support::SocketServer socket;
    ChatServer::SetEndpoint("127.0.0.1", socket.Port());
    const platform::Ref<GuildController> before = GuildController::Instance;  // none, then the first visit's
    OpenStart();
    server.SetJson("guild_request.php", R"({"rc":1,"User":{"guild_id":21,"guild_rank":1}})");
    server.SetJson("guild.php", R"({"rc":1})");
    RunFor(2);  // the socket client's first connection is not due before
    Press(list, row, "Button1");
    driver.Step();
    // Comparing with the earlier controller matters in the second pass, where the first visit's
    // controller may still be set and the wait could end before the new scene is there.
    ASSERT_TRUE(RunUntil([&] { return GuildController::Instance && GuildController::Instance != before; }));
    EXPECT_EQ(Own(Sent("guild_request.php").back()), sent);
    EXPECT_TRUE(ChatServer::m_Active);
    EXPECT_FALSE(GuildStartPanel::Instance);
    // Lets the requests of the newly entered scene finish before the pass ends.
    Settle();
    EXPECT_TRUE(socket.WaitForConnections(1));
    // The chat's state is static and outlives the pass, so it is logged out while this pass's
    // socket server still exists.
    ChatServer::Logout();
  }
}

// Founding is refused once and then succeeds, which shows both that a refusal leaves the panel
// usable and that a success leads into the guild scene.
TEST_F(GuildPanelsTest, FoundingSendsTheNameAsTypedReconnectsTheSocketAndEntersTheGuildScene) {
  test_support::SocketServer socket;
  ChatServer::SetEndpoint("127.0.0.1", socket.Port());
  OpenStart();
  RunFor(2);  // the socket client's first connection is not due before
  // The answers are used up in order: the first tap is refused, the second founds guild 40.
  server.Script("guild_create.php", {test_support::Answer(R"({"rc":0,"msg":"GuildStartPanel.Creation.Invalid"})"),
                                     test_support::Answer(R"({"rc":1,"User":{"guild_id":40,"guild_rank":9}})")});
  server.SetJson("guild.php", R"({"rc":1})");
  // Blanks at both ends and tags in the middle must reach the server unchanged, neither trimmed
  // nor escaped.
  ASSERT_TRUE(driver.Type("Canvas/GuildStartPanel/Panel/GuildCreationControl/NameInputField", " <i>Hawks</i> "));
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildCreationControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_create.php")[0]), (Fields{{"name", " <i>Hawks</i> "}}));
  EXPECT_TRUE(GuildStartPanel::Instance);  // refused: the panel keeps what it shows
  EXPECT_EQ(Rows(kGuildRows).size(), 5u);
  // Closes the message of the refusal, if one is open, before the button is tapped again.
  if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildCreationControl/Button"));
  driver.Step();
  // Waits for the scene's controller and not merely for the request, since the scene is entered
  // only after the answer.
  ASSERT_TRUE(RunUntil([] { return static_cast<bool>(GuildController::Instance); }));
  // Taken from the User object of the answer.
  EXPECT_EQ(Data::m_GuildId, 40);
  EXPECT_TRUE(ChatServer::m_Active);
  Settle();
  EXPECT_TRUE(socket.WaitForConnections(1));
  ChatServer::Logout();
}

// A refused list closes the panel, whereas a refused founding leaves it open with its rows.
TEST_F(GuildPanelsTest, ASearchSendsTheTypedTextAndARefusedListClosesThePanel) {
  OpenStart();
  // Both lists come back empty, so the rows drawn on opening must all disappear.
  server.SetJson("guild_start.php", R"({"rc":1,"aGuildSearch":[],"aGuildRequest":[]})");
  ASSERT_TRUE(driver.Type("Canvas/GuildStartPanel/Panel/GuildSearchControl/InputField", "wol"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildSearchControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_start.php").back()), (Fields{{"search", "wol"}}));
  EXPECT_TRUE(Rows(kGuildRows).empty());
  EXPECT_TRUE(Rows(kRequestRows).empty());

  server.SetJson("guild_start.php", R"({"rc":0,"msg":"Response.Invalid"})");
  ASSERT_TRUE(driver.Tap("Canvas/GuildStartPanel/Panel/GuildSearchControl/Button"));
  Settle();
  EXPECT_FALSE(GuildStartPanel::Instance);
}

// The answer of the start panel is reused, with its requests; this panel lists just the five
// guilds.
TEST_F(GuildPanelsTest, TheSearchPanelListsGuildsWithoutActions) {
  server.SetJson("guild_search.php", kStartAnswer);
  GuildSearchPanel::Show();
  Settle();
  EXPECT_EQ(Own(Sent("guild_search.php")[0]), (Fields{{"search", ""}}));
  const char* rows = "Canvas/GuildSearchPanel/Panel/GuildSearchControl/List/Scrollable/Rect/Content";
  ASSERT_EQ(Rows(rows).size(), 5u);
  // The same guild that has a switched-off Join button in the start panel shows no button here.
  EXPECT_EQ(Rows(rows)[1], (Row{"Full", "Level 5, 20/20", "-", "-", false}));
  server.SetJson("guild_search.php", R"({"rc":0,"msg":"Response.Invalid"})");
  ASSERT_TRUE(driver.Type("Canvas/GuildSearchPanel/Panel/GuildSearchControl/InputField", "x"));
  ASSERT_TRUE(driver.Tap("Canvas/GuildSearchPanel/Panel/GuildSearchControl/Button"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_search.php").back()), (Fields{{"search", "x"}}));
  EXPECT_FALSE(GuildSearchPanel::Instance);
}

// ---- the guild card ----

std::string Card(int mode, int members, int max) {
  // Members get the ids 100, 101 and so on; the first has rank 9 and the others rank 1. Each entry
  // but the first is preceded by a comma, and no members at all give an empty array.
  std::string list;
  for (int i = 0; i < members; ++i)
    list += std::string(i ? "," : "") + "{\"id\":" + std::to_string(100 + i) + ",\"name\":\"M" + std::to_string(i) +
            "\",\"icon\":\"\",\"level\":7,\"rank\":" + (i == 0 ? "9" : "1") + "}";
  // Name and description contain tags on purpose, so that a test can see whether they are shown as
  // typed.
  return R"({"rc":1,"GuildInfo":{"id":21,"name":"<b>Wolves</b>","icon":"a1a1a1a1a10000","level":3,"tax":5,"mode":)" +
         std::to_string(mode) + R"(,"info":"We <color=red>hunt</color>","members_max":)" + std::to_string(max) +
         R"(,"aMember":[)" + list + "]}}";
}

// The part below the card's root. The CanvasGroup with the alpha sits on the root itself, so that
// check uses the shorter path.
constexpr const char* kCard = "Canvas/GuildPanel/Panel";

// The button depends on the mode, the room left and the player's own guild. With 2 of 2 members
// Join is shown but switched off. An unknown mode such as 5 hides the button, unlike the start
// panel's list, which calls it closed. Being in a guild hides it too, whether that is this one
// (21) or another (8).
TEST_F(GuildPanelsTest, TheCardShowsTheGuildAndItsMembersAndTheButtonByModeAndRoom) {
  Language::Add("GuildMode:0", "Open");
  Language::Add("GuildMode:2", "Closed");
  Language::Add("GuildRank:9", "Leader");
  const struct {
    int mode, members, max, guildId;
    const char* button;  // none: hidden
    bool interactable;
  } cases[] = {{0, 2, 20, 0, "GuildPanel.Join", true},     {1, 2, 20, 0, "GuildPanel.Request", true},
               {0, 2, 2, 0, "GuildPanel.Join", false},     {1, 3, 3, 0, "GuildPanel.Request", false},
               {2, 2, 20, 0, "GuildPanel.Closed", false},  {5, 2, 20, 0, nullptr, false},
               {0, 2, 20, 21, nullptr, false},             {2, 2, 20, 8, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " members " << c.members << "/" << c.max << " own " << c.guildId);
    // Set before the card opens, since the button depends on it.
    Data::m_GuildId = c.guildId;
    server.SetJson("guild_info.php", Card(c.mode, c.members, c.max));
    GuildPanel::Show(21);
    driver.Step();
    // No pass closes its card, so each Show after the first must hide it again until the new
    // answer is in.
    EXPECT_EQ(platform::FindObject("Canvas/GuildPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
    Settle();
    EXPECT_EQ(Own(Sent("guild_info.php").back()), (Fields{{"id", "21"}}));
    const platform::GameObject* panel = platform::FindObject(kCard);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(TextAt(panel, "InfoControl/Name"), "<b>Wolves</b>");
    EXPECT_EQ(TextAt(panel, "InfoControl/Desc"), "We <color=red>hunt</color>");
    EXPECT_EQ(TextAt(panel, "InfoControl/Tax"), "Tax 5%");
    EXPECT_EQ(TextAt(panel, "InfoControl/Level"), "Level 3");
    EXPECT_FALSE(panel->TryFind("Button2")->ActiveSelf());
    EXPECT_EQ(panel->TryFind("Button1")->ActiveSelf(), c.button != nullptr);
    if (c.button) {
      EXPECT_EQ(TextAt(panel, "Button1/Text"), c.button);
      EXPECT_EQ(ButtonAt(panel, "Button1")->interactable, c.interactable);
    }
    const platform::GameObject* members = panel->TryFind("MemberControl/List/Scrollable/Rect/Content");
    // An exact count, so rows of the pass before must not remain: the fourth case expects 3 and
    // the fifth 2 again.
    ASSERT_EQ(members->ChildCount(), static_cast<size_t>(c.members));
    const platform::GameObject* leader = members->Child(0);
    EXPECT_EQ(TextAt(leader, "Rank"), "Leader");
    // Rank 9 is written in dark red.
    EXPECT_EQ(leader->Find<platform::Text>("Rank")->color, (platform::Color{180 / 255.0f, 0, 0, 1}));
    // The status mark must be invisible on the card.
    EXPECT_EQ(leader->TryFind("Status")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  }
  // The last case has mode 2, for which the text "Closed" was added above.
  EXPECT_EQ(TextAt(platform::FindObject(kCard), "InfoControl/Mode"), "Closed");
}

// Covers the card's ways out: a member's profile, the report and the application, first refused
// and then accepted.
TEST_F(GuildPanelsTest, JoiningFromTheCardShowsTheMessageAndClosesItAndTheReportCarriesNameAndDescription) {
  std::vector<int64_t> profiles;
  // The seams hand the calls to the test, which records their arguments to compare them
  // afterwards.
  menu_seams::SetShowUserProfile([&](int64_t id) { profiles.push_back(id); });
  std::vector<std::pair<std::string, std::string>> reports;
  guild_seams::SetShowReport([&](const std::string& type, const std::string& data) { reports.emplace_back(type, data); });
  server.SetJson("guild_info.php", Card(1, 2, 10));
  GuildPanel::Show(21);
  Settle();
  // The path names no index; the recorded id 100 shows that the click landed on the first member.
  ButtonAt(platform::FindObject(kCard), "MemberControl/List/Scrollable/Rect/Content/GuildMemberListElement/Symbol")
      ->onClick.Invoke();
  EXPECT_THAT(profiles, ElementsAre(100));
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "/InfoControl/ButtonReport"));
  // The report joins name and description with an empty line between them and keeps the tags of
  // both.
  EXPECT_THAT(reports, ElementsAre(std::pair<std::string, std::string>{
                           "guild-description", "<b>Wolves</b>\n\nWe <color=red>hunt</color>"}));

  server.Script("guild_request.php", {test_support::Answer(R"({"rc":0,"msg":"Response.Invalid"})"),
                                      test_support::Answer(R"({"rc":1})")});
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "/Button1"));
  Settle();
  // The card is of mode 1, so its button applies with mode 11, the same as the start panel, and
  // sends the guild's id.
  EXPECT_EQ(Own(Sent("guild_request.php").back()), (Fields{{"mode", "11"}, {"id", "21"}}));
  EXPECT_TRUE(GuildPanel::Instance);  // refused: the card stays
  if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap(std::string(kCard) + "/Button1"));
  Settle();
  // Success closes the card and leaves a message in its place, here the text key of an
  // application.
  EXPECT_FALSE(GuildPanel::Instance);
  ASSERT_TRUE(MessagePanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "GuildPanel.MessageBox.Request");
}

// A card whose data is refused has nothing to show and closes, while a refused application leaves
// it open.
TEST_F(GuildPanelsTest, ARefusedCardCloses) {
  server.SetJson("guild_info.php", R"({"rc":0,"msg":"Response.Invalid"})");
  GuildPanel::Show(99);
  Settle();
  EXPECT_FALSE(GuildPanel::Instance);
}

// ---- the news editor, over the guild scene ----

class GuildNewsTest : public GuildTest {
 protected:
  // The player is member 5 with rank 9, so entry 11 is their own and entry 12 somebody else's.
  // Player data and answer are set before the scene loads, because loading it requests guild.php.
  // The ts values are one and two days in seconds, negative.
  void SetUp() override {
    Data::m_Id = 5;
    Data::m_GuildId = 4;
    Data::m_GuildRank = 9;
    server.SetJson("guild.php", R"({"rc":1,"aGuildNews":[
        {"id":11,"user_id":5,"name":"Me","text":"Mine <b>bold</b>","ts":-86400},
        {"id":12,"user_id":6,"name":"Bo","text":"His","ts":-172800}]})");
    MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
    Settle();
  }
  static size_t NewsRows() { return platform::FindObject("Canvas/Panel/NewsControl/Scrollable/Rect/Content")->ChildCount(); }
  // Usable only while the news panel is open, as is Part below.
  static platform::InputField* Input() {
    return platform::FindObject("Canvas/GuildNewsPanel/Panel/InputField")->GetComponent<platform::InputField>();
  }
  static platform::GameObject* Part(const char* name) { return platform::FindObject(std::string("Canvas/GuildNewsPanel/Panel/") + name); }
};

TEST_F(GuildNewsTest, TheOwnEntryIsEditedAndSavedAndTheSceneRedrawsItsNews) {
  ASSERT_EQ(NewsRows(), 2u);
  GuildNewsPanel::Show(11);
  driver.Step();
  EXPECT_EQ(Input()->GetText(), "Mine <b>bold</b>");
  EXPECT_TRUE(Input()->interactable);
  EXPECT_TRUE(Part("ButtonDelete")->ActiveSelf());
  // The second answer carries just the changed entry, not the whole list.
  server.Script("guild_news.php", {test_support::Answer(R"({"rc":0,"msg":"Response.Invalid"})"),
                                   test_support::Answer(R"({"rc":1,"aGuildNews":[{"id":11,"user_id":5,"name":"Me","text":"New text","ts":0}]})")});
  Input()->SetText("New text");
  ASSERT_TRUE(driver.Tap("Canvas/GuildNewsPanel/Panel/ButtonSave"));
  Settle();
  EXPECT_EQ(Own(Sent("guild_news.php")[0]), (Fields{{"id", "11"}, {"text", "New text"}}));
  ASSERT_TRUE(GuildNewsPanel::Instance);  // refused: the text stays to be saved again
  EXPECT_EQ(Input()->GetText(), "New text");
  if (MessagePanel::Instance) MessagePanel::Instance->ClosePanel();
  driver.Step();
  ASSERT_TRUE(driver.Tap("Canvas/GuildNewsPanel/Panel/ButtonSave"));
  Settle();
  EXPECT_FALSE(GuildNewsPanel::Instance);
  // The edited entry is still the first row. Only the end is compared, because the row puts other
  // text, closing with a bracket, in front of the entry.
  EXPECT_THAT(TextAt(platform::FindObject("Canvas/Panel/NewsControl/Scrollable/Rect/Content")->Child(0), "Text"),
              ::testing::EndsWith(") New text"));
}

// The text can be read but not changed, and saving is switched off; deleting remains possible for
// this player of rank 9.
TEST_F(GuildNewsTest, AnotherMembersEntryCanOnlyBeDeletedAndLeavesTheList) {
  GuildNewsPanel::Show(12);
  driver.Step();
  EXPECT_EQ(Input()->GetText(), "His");
  EXPECT_FALSE(Input()->interactable);
  EXPECT_FALSE(Part("ButtonSave")->GetComponent<platform::Button>()->interactable);
  // An entry returned with user_id 0 counts as deleted: its row goes and entry 11 stays, although
  // the answer does not mention it.
  server.SetJson("guild_news.php", R"({"rc":1,"aGuildNews":[{"id":12,"user_id":0}]})");
  ASSERT_TRUE(driver.Tap("Canvas/GuildNewsPanel/Panel/ButtonDelete"));
  Settle();
  // A deletion sends the id and the delete flag without any text.
  EXPECT_EQ(Own(Sent("guild_news.php")[0]), (Fields{{"id", "12"}, {"delete", "1"}}));
  EXPECT_FALSE(GuildNewsPanel::Instance);
  EXPECT_EQ(NewsRows(), 1u);
}

TEST_F(GuildNewsTest, AnIdThatIsGoneOrZeroWritesANewEntry) {
  // 0 asks for a new entry outright; 77 is not among the loaded entries 11 and 12 and must be
  // treated the same way.
  for (int64_t id : {0, 77}) {
    SCOPED_TRACE(id);
    GuildNewsPanel::Show(id);
    driver.Step();
    // The unknown id is dropped rather than kept, so saving cannot send 77.
    EXPECT_EQ(GuildNewsPanel::Instance->m_NewsId, 0);
    EXPECT_EQ(Input()->GetText(), "");
    EXPECT_FALSE(Part("ButtonDelete")->ActiveSelf());
    EXPECT_EQ(TextAt(Part("InputField"), "Placeholder"), "GuildNewsPanel.News.Placeholder");
  }
  server.SetJson("guild_news.php", R"({"rc":1,"aGuildNews":[{"id":13,"user_id":5,"name":"Me","text":"Hello","ts":0}]})");
  Input()->SetText("Hello");
  ASSERT_TRUE(driver.Tap("Canvas/GuildNewsPanel/Panel/ButtonSave"));
  Settle();
  // Id 0 tells the server that the entry is new; the answer gives it the id 13.
  EXPECT_EQ(Own(Sent("guild_news.php")[0]), (Fields{{"id", "0"}, {"text", "Hello"}}));
  // The answer holds a single entry, which is added to the two already there, making 3.
  EXPECT_EQ(NewsRows(), 3u);
}

}  // namespace
