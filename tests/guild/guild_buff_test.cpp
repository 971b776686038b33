/*
 * Drives the guild buff panel against a scripted server answer and a controllable clock, then
 * reads back the widgets it drew and the fields it sent. A test builds the answer text with
 * ListAnswer and Buff, opens the panel and settles the driver, so that the answer is taken in
 * before the rows are checked. Selecting a kind redraws one shared detail block, whose main button
 * either starts a buff or switches its renewal. Rank and captions are global state and must be in
 * place before the panel draws.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <string>

#include "guild/guild_buff_panel.h"
#include "platform/engine/clock.h"
#include "shell/approval_panel.h"
#include "state/helper.h"
#include "tests/guild/guild_fixture.h"

namespace {

using test_support::Fields;

constexpr const char* kDetail = "Canvas/GuildBuffPanel/Panel/BuffControl";
constexpr const char* kRows = "Canvas/GuildBuffPanel/Panel/ListControl/Scrollable/Rect/Content";

// The guild record of the given level and the buff table as the list answer sends them.
std::string ListAnswer(int level, const std::string& buffs) {
  return R"({"rc":1,"Guild":{"id":1,"level":)" + std::to_string(level) +
         R"(,"exp":50,"gold":123456,"buff_points":3,"icon":"a1a1a1a1a10000"},"aBuff":[)" + buffs + "]}";
}
// The end goes out as seconds from now, so a negative value gives an entry that is present but has
// already ended, as id 44 has with -60. extend is 1 when renewal is on.
std::string Buff(int id, int kind, int level, int extend, int secondsLeft) {
  return R"({"id":)" + std::to_string(id) + R"(,"base_id":)" + std::to_string(kind) + R"(,"level":)" +
         std::to_string(level) + R"(,"extend":)" + std::to_string(extend) + R"(,"ts_end":)" + std::to_string(secondsLeft) + "}";
}

class GuildBuffTest : public GuildTest {
 protected:
  GuildBuffTest() {
    Data::m_GuildRank = 8;
    Language::Add("BaseBuff:101", "Hero damage");
    Language::Add("BaseBuffInfo:101", "Damage +{0}%");
    Language::Add("BaseBuffInfo:105", "Boss chance +{0}%");
  }
  GuildBuffPanel* Open(const std::string& answer) {
    server.SetJson("guild_buff.php", answer);
    GuildBuffPanel* panel = GuildBuffPanel::Show();
    EXPECT_NE(panel, nullptr);
    Settle();
    return panel;
  }
  static bool Active(const std::string& path) {
    const platform::GameObject* go = platform::FindObject(path);
    return go && go->ActiveInHierarchy();
  }
  static bool StartEnabled() { return ButtonAt(platform::FindObject(kDetail), "Button")->interactable; }
};

TEST_F(GuildBuffTest, ShowsAfterTheListWithTheFirstKindAndARowPerKind) {
  server.SetJson("guild_buff.php", ListAnswer(3, Buff(41, 101, 2, 1, 3600)));
  GuildBuffPanel* panel = GuildBuffPanel::Show();
  EXPECT_EQ(platform::FindObject("Canvas/GuildBuffPanel")->GetComponent<platform::CanvasGroup>()->alpha, 0.0f);
  Settle();
  EXPECT_EQ(Own(Sent("guild_buff.php").at(0)), (Fields{{"do", "list"}}));
  EXPECT_EQ(platform::FindObject("Canvas/GuildBuffPanel")->GetComponent<platform::CanvasGroup>()->alpha, 1.0f);
  EXPECT_EQ(panel->m_Selection, 101);
  // The answer names one buff, yet seven rows appear: rows come from the kinds, not from the
  // entries. A wrong count stops the test because the lines below take rows by index.
  ASSERT_EQ(platform::FindObject(kRows)->ChildCount(), 7u);
  const platform::GameObject* first = platform::FindObject(kRows)->Child(0);
  EXPECT_EQ(TextAt(first, "Name"), "Hero damage");
  EXPECT_EQ(TextAt(first, "Info"), "Damage +7%");  // base 5, 1 per level
  EXPECT_TRUE(first->TryFind("Extend")->ActiveSelf());
  EXPECT_FALSE(platform::FindObject(kRows)->Child(1)->TryFind("Time")->ActiveSelf());
  EXPECT_EQ(TextAt(platform::FindObject("Canvas/GuildBuffPanel/Panel/InfoControl"), "Gold"), "123.456");
  EXPECT_EQ(TextAt(platform::FindObject(kDetail), "Extend"), "GuildBuffPanel.Buff.ExtendOn");
  EXPECT_EQ(TextAt(platform::FindObject(kDetail), "Button/Text"), "GuildBuffPanel.Buff.ButtonExtendOff");
}

TEST_F(GuildBuffTest, AFailedListClosesThePanel) {
  server.SetJson("guild_buff.php", R"({"rc":0,"msg":"Response.Guild.NoGuild"})");
  GuildBuffPanel::Show();
  Settle();
  EXPECT_FALSE(GuildBuffPanel::Instance);
}

TEST_F(GuildBuffTest, TheGuildLevelDecidesHowManyBuffsRunAtOnce) {
  // One guild buff running; the player's own buff (kind 3) takes no place of the guild's.
  const std::string buffs = Buff(41, 101, 0, 0, 600) + "," + Buff(42, 3, 0, 0, 600);
  // With one guild buff running, level 14 has no place left and level 15 opens a second. The
  // player's own buff runs too, so counting it would fill both places at level 15 and startOther
  // would be false. Rank 5 turns even the running buff's switch off.
  const struct {
    int level, rank;
    bool startOther, startRunning, improve;
  } cases[] = {{14, 8, false, true, true}, {15, 8, true, true, true}, {15, 5, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level * 10 + c.rank);
    Data::m_GuildRank = c.rank;
    GuildBuffPanel* panel = Open(ListAnswer(c.level, buffs));
    EXPECT_EQ(StartEnabled(), c.startRunning);  // the running kind's renewal switch
    panel->SetSelection(102);
    EXPECT_EQ(StartEnabled(), c.startOther);
    EXPECT_EQ(ButtonAt(platform::FindObject(kDetail), "ButtonImprove")->interactable, c.improve);
    panel->ClosePanel();
    driver.Step();
  }
}

// Whether the kind has an entry picks id or base_id. Whether that entry is still running picks a
// start or a renewal switch, and its extend flag picks the direction: 0 sends auto-on, 1 sends
// auto-off.
TEST_F(GuildBuffTest, StartAndRenewalSendTheBuffsIdOrItsKind) {
  GuildBuffPanel* panel = Open(ListAnswer(20, Buff(41, 101, 0, 0, 600) + "," + Buff(43, 103, 1, 1, 600) + "," +
                                                  Buff(44, 104, 2, 0, -60)));
  const struct {
    int kind;
    Fields sent;
  } cases[] = {{102, {{"do", "start"}, {"base_id", "102"}}},  // no entry of the kind
               {104, {{"do", "start"}, {"id", "44"}}},        // an entry that has ended
               {101, {{"id", "41"}, {"do", "auto-on"}}},
               {103, {{"id", "43"}, {"do", "auto-off"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // This answer carries no buff table, and the later cases still need ids 44, 41 and 43, so the
    // entries loaded at the start must survive it.
    server.SetJson("guild_buff.php", R"({"rc":1})");
    panel->SetSelection(c.kind);
    panel->ClickButton();
    Settle();
    EXPECT_EQ(Own(Sent("guild_buff.php").back()), c.sent);
  }
}

TEST_F(GuildBuffTest, ClocksShowTheHoursBelowADayAndSwitchToStartWhenTheBuffEnds) {
  GuildBuffPanel* panel = Open(ListAnswer(20, Buff(41, 101, 0, 1, 25 * 3600)));
  // The end is set again from the clock's present time so that the seconds are exact. 25 h and 2 s
  // are 90002 s; less one day of 86400 s that leaves 3602 s, shown as 01:00:02.
  Helper::GetBuff(101)->m_TimestampEnd = platform::clock::Now() + std::chrono::seconds(25 * 3600 + 2);
  driver.Step(0);
  const platform::GameObject* row = platform::FindObject(kRows)->Child(0);
  EXPECT_EQ(TextAt(row, "Time"), "01:00:02");
  EXPECT_EQ(TextAt(platform::FindObject(kDetail), "Time"), "01:00:02");
  Helper::GetBuff(101)->m_TimestampEnd = platform::clock::Now() + std::chrono::hours(25);
  driver.Step(0);
  EXPECT_EQ(TextAt(row, "Time"), "01:00:00");
  Helper::GetBuff(101)->m_TimestampEnd += std::chrono::seconds(2);
  // The end now lies 25 h and 2 s ahead, so moving on 25 h leaves 2 s; the 3 s added further down
  // pass the end by one.
  platform::clock::Advance(25 * 3600);
  driver.Step(0);
  EXPECT_EQ(TextAt(row, "Time"), "00:00:02");
  platform::clock::Advance(3);
  driver.Step();
  EXPECT_FALSE(row->TryFind("Time")->ActiveSelf());
  EXPECT_FALSE(row->TryFind("Extend")->ActiveSelf());
  EXPECT_FALSE(Active(std::string(kDetail) + "/Time"));
  EXPECT_FALSE(Active(std::string(kDetail) + "/ExtendLabel"));
  EXPECT_EQ(TextAt(platform::FindObject(kDetail), "Button/Text"), "GuildBuffPanel.Buff.ButtonStart");
  EXPECT_EQ(panel->m_Selection, 101);
}

TEST_F(GuildBuffTest, ARowSelectsItsKindAndTheValuesFollowTheLevel) {
  Open(ListAnswer(20, Buff(45, 105, 2, 0, 600) + "," + Buff(46, 106, 3, 0, 600)));
  // Rows follow the kinds from 101, so index 4 is kind 105 and index 5 is kind 106.
  platform::FindObject(kRows)->Child(4)->GetComponent<platform::Button>()->onClick.Invoke();
  const platform::GameObject* detail = platform::FindObject(kDetail);
  EXPECT_EQ(TextAt(detail, "Info"), "Boss chance +5.5%");
  EXPECT_EQ(TextAt(detail, "Base"), "+5%");
  EXPECT_EQ(TextAt(detail, "Bonus"), "+0.5%");
  EXPECT_EQ(TextAt(detail, "Power"), "Level 2");
  platform::FindObject(kRows)->Child(5)->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(TextAt(detail, "Base"), "+20m");
  EXPECT_EQ(TextAt(detail, "Bonus"), "+6m");
  EXPECT_EQ(TextAt(detail, "Costs"), "25.000");
}

TEST_F(GuildBuffTest, RaisingALevelAsksForOneBuffPointMoreThanTheLevelThenSendsTheUpgrade) {
  GuildBuffPanel* panel = Open(ListAnswer(20, Buff(43, 103, 3, 0, 600)));
  // Kind 103 at level 3 needs 4 points with 3 held, so it is not payable; kind 102 has no entry,
  // counts as level 0 and needs 1.
  const struct {
    int kind;
    bool payable;  // the guild holds 3 points
    Fields sent;
  } cases[] = {{103, false, {{"do", "upgrade"}, {"id", "43"}}}, {102, true, {{"do", "upgrade"}, {"base_id", "102"}}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    panel->SetSelection(c.kind);
    panel->ClickButtonImprove();
    driver.Step();
    ASSERT_TRUE(ApprovalPanel::Instance);
    EXPECT_EQ(ApprovalPanel::Instance->m_IsRequiredAvailable, c.payable);
    // The reply repeats the whole table with kind 103 at level 4 and the points back at 3, so the
    // second case starts from the same balance and the last check sees the new level.
    server.SetJson("guild_buff.php", ListAnswer(20, Buff(43, 103, 4, 0, 600)));
    ApprovalPanel::Instance->OnApprove.Invoke();
    ApprovalPanel::Instance->ClosePanel();
    Settle();
    EXPECT_EQ(Own(Sent("guild_buff.php").back()), c.sent);
  }
  panel->SetSelection(103);
  EXPECT_EQ(TextAt(platform::FindObject(kDetail), "Power"), "Level 4");
}

}  // namespace
