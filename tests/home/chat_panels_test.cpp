/*
 * Drives the chat window, the blocked list, the message ticker and the sender's profile through
 * taps and frames, and checks what the player would see. A test usually fills the channels in
 * Data, calls Open() and reads the result through Lines() and Line(). Channels, settings and the
 * chat server are static state shared by panels and tests, so values a panel reads on opening are
 * set before Open(). Outgoing messages are checked in the ChatServer::Sending() queue, and the
 * last test talks to a local socket. To prove that a setting was stored, a test reloads it with
 * Config::Reset() and Config::SetUp().
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <string>
#include <vector>

#include "net/chat_server.h"
#include "platform/device/device.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "home/blocked_panel.h"
#include "home/chat_panel.h"
#include "home/user_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/data_chat.h"
#include "state/language.h"
#include "tests/support/game_fixture.h"
#include "tests/support/socket_server.h"

namespace {

// Parent of the line objects: each listed message is one child here, carrying both a Text and a
// ChatElement.
constexpr const char* kContent = "Canvas/ChatPanel/Panel/TextArea/Scroll View/Viewport/Content";

// ChatServer keeps static state that outlives a test, so the fixture resets it both before and
// after; otherwise a queued message or an endpoint could reach the next test.
class ChatScreensTest : public test_support::GameFixture {
 protected:
  ChatScreensTest() {
    ChatServer::Reset();
    // Language 2 is the one whose EN button shows as chosen. Size 24 is the smallest the font
    // buttons allow, and the profile test's tap positions are worked out for it.
    Config::m_ChatLangId = 2;
    Config::m_ChatFontSize = 24;
  }
  ~ChatScreensTest() override { ChatServer::Reset(); }

  // Looked up anew on each call, because opening the window again may replace the object; nullptr
  // while no chat window exists.
  static platform::GameObject* Content() { return platform::FindObject(kContent); }
  // The rich texts of the listed lines, in order.
  static std::vector<std::string> Lines() {
    // Stays empty both for a window without lines and for no window at all, so an empty result
    // alone does not prove that the window is open.
    std::vector<std::string> lines;
    if (platform::GameObject* content = Content())
      for (size_t i = 0; i < content->ChildCount(); ++i)
        if (!content->Child(i)->IsDestroyed()) lines.push_back(content->Child(i)->GetComponent<platform::Text>()->GetText());
    return lines;
  }
  // Counts the live children only, so that an index here means the same line as in Lines(). With
  // children destroyed, live, live, Line(1) is the third child. Past the last live line the result
  // is nullptr, which callers here do not check.
  static ChatElement* Line(size_t index) {
    size_t seen = 0;
    platform::GameObject* content = Content();
    for (size_t i = 0; content && i < content->ChildCount(); ++i) {
      if (content->Child(i)->IsDestroyed()) continue;
      if (seen++ == index) return content->Child(i)->GetComponent<ChatElement>();
    }
    return nullptr;
  }
  // Formats in local time with leading zeros, as in 09:05; the five characters and the terminator
  // fit the buffer of eight.
  static std::string HourMinute(platform::WallTime time) {
    const std::time_t t = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
  }
  // Takes a path below the window's Panel, such as "Lang/ChatEN". It reads the button's own flag
  // and needs both the object and its Button to exist.
  static bool Interactable(const char* path) {
    return platform::FindObject(std::string("Canvas/ChatPanel/Panel/") + path)->GetComponent<platform::Button>()->interactable;
  }
  // The frame after Show() lets the window finish its set-up before a test looks at it. Tests also
  // call this with a window already up, to have changed settings or a new guild taken over.
  ChatPanel* Open() {
    ChatPanel* panel = ChatPanel::Show();
    driver.Step();
    return panel;
  }
};

// Step 16 is the last one: opening the window moves it to 17 and sets the done flag, with no tap
// needed.
TEST_F(ChatScreensTest, OpeningTheChatEndsTheTutorialAtItsLastStep) {
  Config::m_TutorialDone = 0;
  Config::m_TutorialStep = 16;
  Open();
  EXPECT_EQ(Config::m_TutorialStep, 17);
  EXPECT_EQ(Config::m_TutorialDone, 1);
}

TEST_F(ChatScreensTest, LinesShowInTheirFormatsWithTheSendersMarkupNeutralised) {
  DataChat& global = *Data::m_ChatGlobal;
  global.AddSystemMessage("Chat ready");
  // Name and text both carry markup, and the text tries to close the colour early and to add a
  // link to another user, u9. Unescaped, a tap on the message could lead to a profile the sender
  // picked.
  global.AddUserMessage(5, "<b>Anna</b>", 1, "hi </color><link=\"u9\">x</link>", 0);
  global.AddNotification(6, "Bo", 2, 103, "7", "", 0);
  global.AddNotification(7, "Cy", 3, 999, "", "", 0);  // a code without a text makes no line
  Open();
  // The time is read back from the stored message, not from the clock, so a minute that turns
  // during the test cannot break the comparison. Index 1 is Anna's message, after the system line.
  const auto ts = global.m_Messages[1]->m_Ts;
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "<#0000a0>" + platform::EscapeMarkup("Chat ready") + "</color>");
  EXPECT_EQ(lines[1], "<#0008>" + HourMinute(ts) + "</color> [<#0000c0><link=\"u5\">" + platform::EscapeMarkup("<b>Anna</b>") +
                          "</link></color>] " + platform::EscapeMarkup("hi </color><link=\"u9\">x</link>"));
  EXPECT_EQ(lines[2], "[<#0000c0><link=\"u6\">" + platform::EscapeMarkup("Bo") + "</link></color>] <#0000a0>" +
                          platform::EscapeMarkup("ChatNotification:103") + "</color>");
  // What the player sees is the name and text as written, with one link: the sender's.
  const platform::Text* text = Line(1)->m_RichText.Get();
  EXPECT_EQ(text->PlainText(), HourMinute(ts) + " [<b>Anna</b>] hi </color><link=\"u9\">x</link>");
  // "hh:mm [" fills the characters 0 to 6, so 8 is the second character of the name. The next
  // check looks three from the end, inside the "</link>" the sender typed, and must find no link.
  EXPECT_EQ(text->LinkAtCharacter(8), "u5");
  EXPECT_EQ(text->LinkAtCharacter(text->PlainText().size() - 3), "");
  // m_Text keeps the bare message without time, name or escapes. A system line has no sender,
  // hence the user id 0 and the empty text below.
  EXPECT_EQ(Line(1)->m_Text, "hi </color><link=\"u9\">x</link>");
  EXPECT_EQ(Line(0)->m_UserId, 0);
  EXPECT_EQ(Line(0)->m_Text, "");

  // New lines are appended as they arrive; the window lists only the shown channel.
  global.AddUserMessage(5, "Anna", 4, "again", 0);
  Data::m_ChatGuild->AddUserMessage(8, "Guildmate", 1, "guild only", 0);
  driver.Step();
  ASSERT_EQ(Lines().size(), 4u);
  EXPECT_NE(Lines()[3].find("again"), std::string::npos);
}

TEST_F(ChatScreensTest, BlockedPlayersLinesAreHiddenUntilUnblockedAndTheListClosed) {
  Config::m_Blocked = {"Troll"};
  // Saved with the name still in it, so that the reload at the end would bring "Troll" back if the
  // unblocking had not been stored.
  Config::Save();
  DataChat& global = *Data::m_ChatGlobal;
  global.AddUserMessage(5, "Troll", 1, "spam", 0);
  // Blocking goes by name and covers notifications as well as messages, while system lines have no
  // sender to block. Of these four lines two are left.
  global.AddNotification(5, "Troll", 2, 103, "3", "", 0);
  global.AddSystemMessage("system");
  global.AddUserMessage(6, "Anna", 3, "hello", 0);
  Open();
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[0], "<#0000a0>" + platform::EscapeMarkup("system") + "</color>");
  EXPECT_NE(Lines()[1].find("hello"), std::string::npos);
  EXPECT_EQ(driver.TextOf("Canvas/ChatPanel/Panel/Blocked/Text"), "ChatPanel.BlockedUsers");

  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/Blocked"));
  driver.Step();
  platform::GameObject* rows = platform::FindObject("Canvas/BlockedPanel/Panel/TextArea/Scrollable/Rect/Content");
  ASSERT_EQ(rows->ChildCount(), 1u);
  EXPECT_EQ(platform::FindObject("Canvas/BlockedPanel/Panel/TextArea/Scrollable/Rect/Content/BlockedElement/Name")
                ->GetComponent<platform::Text>()
                ->PlainText(),
            "Troll");
  ASSERT_TRUE(driver.Tap("Canvas/BlockedPanel/Panel/TextArea/Scrollable/Rect/Content/BlockedElement/Button"));
  // Unblocking changes the setting at once, but the open chat window keeps its two lines until the
  // list closes.
  EXPECT_TRUE(Config::m_Blocked.empty());
  EXPECT_EQ(Lines().size(), 2u) << "the window is listed anew only when the list closes";
  ASSERT_TRUE(driver.Tap("Canvas/BlockedPanel/Panel/Close"));
  driver.Step();
  EXPECT_EQ(platform::FindObject("Canvas/BlockedPanel"), nullptr);
  // The hidden messages had stayed in the channel and were merely left out of the listing, so
  // listing again brings back all four.
  EXPECT_EQ(Lines().size(), 4u);
  // The blocked button follows the empty list: dimmed and without reaction.
  const auto* group = platform::FindObject("Canvas/ChatPanel/Panel/Blocked")->GetComponent<platform::CanvasGroup>();
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(driver.Tap("Canvas/ChatPanel/Panel/Blocked"));
  // Dropping the values in memory and loading them again shows what was really stored.
  Config::Reset();
  Config::SetUp();
  EXPECT_TRUE(Config::m_Blocked.empty()) << "the emptied list was saved";
}

TEST_F(ChatScreensTest, AnUnblockingClosedByTheBackKeyIsStillSaved) {
  Config::m_Blocked = {"Troll", "Imp"};
  Config::Save();
  BlockedPanel::Show();
  driver.Step();
  // Calls the row's handler directly, then destroys the panel without its Close button. Saving
  // must therefore not depend on Close being tapped.
  BlockedPanel::Instance->OnButtonClick("Imp");
  platform::Destroy(BlockedPanel::Instance.Get());  // what the back key does with the top panel
  driver.Step();
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_Blocked, std::vector<std::string>{"Troll"});
}

TEST_F(ChatScreensTest, TabsLanguagesAndFontButtonsFollowTheViewAndTheSettings) {
  // Without a guild there is no guild tab.
  Open();
  EXPECT_FALSE(platform::FindObject("Canvas/ChatPanel/Panel/ChatGuild")->ActiveInHierarchy());
  // The shown channel and the chosen language are marked by their own button being disabled, so
  // each of these checks also tells which view is active.
  EXPECT_FALSE(Interactable("ChatGlobal"));
  EXPECT_EQ(driver.TextOf("Canvas/ChatPanel/Panel/ChatGlobal/Text"), "ChatPanel.ChatGlobal (EN)");
  EXPECT_FALSE(Interactable("Lang/ChatEN"));
  EXPECT_TRUE(Interactable("Lang/ChatDE"));
  EXPECT_TRUE(Interactable("Lang/ChatRU"));

  Data::m_GuildId = 12;
  // A guild's name is text chosen by players, so the tab must show its markup as plain characters.
  Data::m_Guild->m_Name = "<i>Wolves</i>";
  Data::m_ChatGuild->AddUserMessage(8, "Mate", 1, "guild line", 0);
  Data::m_ChatGlobal->AddUserMessage(9, "Stranger", 1, "global line", 0);
  Open();
  EXPECT_TRUE(platform::FindObject("Canvas/ChatPanel/Panel/ChatGuild")->ActiveInHierarchy());
  EXPECT_EQ(platform::FindObject("Canvas/ChatPanel/Panel/ChatGuild/Text")->GetComponent<platform::Text>()->PlainText(),
            "<i>Wolves</i>");
  EXPECT_FALSE(Interactable("ChatGlobal"));
  EXPECT_TRUE(Interactable("ChatGuild"));
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ChatGuild"));
  EXPECT_TRUE(Interactable("ChatGlobal"));
  EXPECT_FALSE(Interactable("ChatGuild"));
  // Each channel holds exactly one message, so a count of one with the right text proves that the
  // tab replaced the list and did not add to it.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NE(Lines()[0].find("guild line"), std::string::npos);
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ChatGlobal"));
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NE(Lines()[0].find("global line"), std::string::npos);
}

TEST_F(ChatScreensTest, TheFontSizeStaysWithinItsRangeAndADamagedValueCanBeMended) {
  Data::m_ChatGlobal->AddSystemMessage("line");
  struct Case {
    int32_t stored;
    const char* button;
    int32_t after;
    bool minus, plus;  // the buttons' state afterwards
  };
  // The range is 24 to 36 in steps of two. From 36 a plus would give 38 and stays at 36; 34
  // reaches 36 and disables plus; 26 falls to 24 and disables minus. A stored 0 is first taken as
  // 24, so plus gives 26 and leaves both buttons usable.
  const Case cases[] = {
      {36, "FontPlus", 36, true, false}, {24, "FontMinus", 24, false, true}, {34, "FontPlus", 36, true, false},
      {26, "FontMinus", 24, false, true}, {0, "FontPlus", 26, true, true},  // a damaged value counts as 24
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " " + c.button);
    Config::m_ChatFontSize = c.stored;
    Open();
    // Compared with the accessor and not with the field, since a stored 0 is no size to draw with.
    EXPECT_FLOAT_EQ(Line(0)->m_RichText->fontSize, static_cast<float>(Config::ChatFontSize()));
    // The handler is called directly because at a limit the button is disabled and would not take
    // a tap.
    ChatPanel::Instance->OnButtonFont(std::string(c.button) == "FontPlus" ? 2 : -2);
    EXPECT_EQ(Config::m_ChatFontSize, c.after);
    EXPECT_EQ(Interactable("FontMinus"), c.minus);
    EXPECT_EQ(Interactable("FontPlus"), c.plus);
    // The lines already listed take the new size without the window being opened again.
    EXPECT_FLOAT_EQ(Line(0)->m_RichText->fontSize, static_cast<float>(Config::ChatFontSize()));
  }
  // The template's buttons step by two.
  Config::m_ChatFontSize = 30;
  Open();
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/FontPlus"));
  EXPECT_EQ(Config::m_ChatFontSize, 32);
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_ChatFontSize, 32) << "saved at once";
}

TEST_F(ChatScreensTest, SendingQueuesTheTrimmedTextOnTheShownChannelAndBlanksAreNotSent) {
  // Set before opening, as the guild tab is needed further down and is hidden without a guild.
  Data::m_GuildId = 3;
  Open();
  ASSERT_TRUE(driver.Type("Canvas/ChatPanel/Panel/InputField", "   "));
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ButtonSend"));
  EXPECT_TRUE(ChatServer::Sending().empty());
  // A blank message is neither queued nor cleared from the field, whereas a sent one empties it.
  EXPECT_EQ(platform::FindObject("Canvas/ChatPanel/Panel/InputField")->GetComponent<platform::InputField>()->GetText(), "   ");

  auto* input = platform::FindObject("Canvas/ChatPanel/Panel/InputField")->GetComponent<platform::InputField>();
  input->SetText("  hello all ");
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ButtonSend"));
  input->SetText("guild news");
  // The text is typed before the tab changes and sent after it: the draft survives the switch, and
  // the channel shown at the time of sending decides between "11" and "12".
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ChatGuild"));
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ButtonSend"));
  ASSERT_EQ(ChatServer::Sending().size(), 2u);
  EXPECT_EQ(ChatServer::Sending()[0], R"({"msg":"11", "text":"hello all"})");
  EXPECT_EQ(ChatServer::Sending()[1], R"({"msg":"12", "text":"guild news"})");
  EXPECT_EQ(input->GetText(), "");
  EXPECT_TRUE(Lines().empty()) << "a sent message shows only once its channel brings it";
}

TEST_F(ChatScreensTest, AnotherChatLanguageClearsTheChannelsAndLogsInAnew) {
  // The session id goes into the login message that a change of language queues.
  Data::m_SessionId = "sid1";
  Data::m_ChatGlobal->AddUserMessage(5, "Anna", 1, "old", 0);
  Open();
  ASSERT_EQ(Lines().size(), 1u);
  ASSERT_FALSE(driver.Tap("Canvas/ChatPanel/Panel/Lang/ChatEN")) << "the current language's button is disabled";
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/Lang/ChatRU"));
  EXPECT_EQ(Config::m_ChatLangId, 6);
  EXPECT_TRUE(Data::m_ChatGlobal->m_Messages.empty());
  EXPECT_TRUE(Lines().empty());
  // Exactly one entry: the new login, carrying the session and the new language id 6.
  ASSERT_EQ(ChatServer::Sending().size(), 1u);
  EXPECT_EQ(ChatServer::Sending()[0], R"({"msg":"10", "sid":"sid1", "lid":"6"})");
  EXPECT_FALSE(Interactable("Lang/ChatRU"));
  EXPECT_TRUE(Interactable("Lang/ChatEN"));
  EXPECT_EQ(driver.TextOf("Canvas/ChatPanel/Panel/ChatGlobal/Text"), "ChatPanel.ChatGlobal (RU)");
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_ChatLangId, 6);
}

TEST_F(ChatScreensTest, HoldingALineForMoreThanASecondCopiesItsTextOnce) {
  Data::m_ChatGlobal->AddUserMessage(5, "Anna", 1, "copy me", 0);
  Open();
  // Positions of freshly listed lines are valid only after a layout pass, so it runs before the
  // rectangle is read.
  platform::layout::Refresh();
  const platform::Vec2 point = Line(0)->Object()->WorldRect().Center();
  platform::device::SetClipboard("");
  // Counts the live notices; one that is destroyed but still among the children is left out.
  auto notices = [] {
    platform::GameObject* panel = platform::FindObject("Canvas/ChatPanel/Panel");
    int n = 0;
    for (size_t i = 0; i < panel->ChildCount(); ++i) n += panel->Child(i)->Name() == "ChatClipboard" && !panel->Child(i)->IsDestroyed();
    return n;
  };

  platform::input::TouchDown(point);
  // 0.9 seconds stays under the limit of one second, and the 1.1 seconds of the second hold pass
  // it.
  RunFor(0.9);
  platform::input::TouchUp(point);
  driver.Step();
  EXPECT_EQ(platform::device::Clipboard(), "");
  EXPECT_EQ(notices(), 0);

  platform::input::TouchDown(point);
  RunFor(1.1);
  EXPECT_EQ(platform::device::Clipboard(), "copy me");
  EXPECT_EQ(notices(), 1);
  RunFor(0.5);
  platform::input::TouchUp(point);
  driver.Step();
  EXPECT_EQ(notices(), 1) << "one notice per hold";
  EXPECT_EQ(driver.TextOf("Canvas/ChatPanel/Panel/ChatClipboard/Text"), "ChatClipboard.Text");
  // Shown a second, faded over two, then gone.
  RunFor(1.9);
  // The notice came about one second into the hold, so it is now some 2.5 seconds old (0.1 + 0.5 +
  // 1.9) and in the middle of its fade, which runs from 1 to 3.
  const float alpha = platform::FindObject("Canvas/ChatPanel/Panel/ChatClipboard")->GetComponent<platform::CanvasGroup>()->alpha;
  EXPECT_GT(alpha, 0.0f);
  EXPECT_LT(alpha, 1.0f);
  // At about 3.7 seconds the fade is over and the notice must have removed itself.
  RunFor(1.2);
  EXPECT_EQ(notices(), 0);
}

TEST_F(ChatScreensTest, TappingTheSendersNameOpensTheProfileAndASystemLineOpensNothing) {
  // Opening a profile asks the server for this page, so an answer is prepared.
  server.SetJson("user_info.php", R"({"rc":1})");
  Data::m_ChatGlobal->AddSystemMessage("system line");
  Data::m_ChatGlobal->AddUserMessage(77, "Anna", 1, "a rather long message text here", 0);
  Open();
  platform::layout::Refresh();
  const platform::Rect system = Line(0)->Object()->WorldRect();
  platform::input::Tap({system.x + 30, system.y + 10});
  driver.Step();
  EXPECT_FALSE(UserPanel::Instance);

  // "hh:mm [" takes seven characters of 12 units at the size 24; the name follows.
  const platform::Rect line = Line(1)->Object()->WorldRect();
  // The half aims at the middle of a character: 30.5 is character 30, inside the message, which
  // starts at 13 after "hh:mm [Anna] ". That is why the message has to be long. Below, 8.5 hits
  // the second letter of the name.
  platform::input::Tap({line.x + 12 * 30.5f, line.y + 10});  // on the message text
  driver.Step();
  EXPECT_FALSE(UserPanel::Instance);
  platform::input::Tap({line.x + 12 * 8.5f, line.y + 10});
  driver.Step();
  ASSERT_TRUE(UserPanel::Instance);
  EXPECT_EQ(UserPanel::Instance->m_UserId, 77);
  EXPECT_FALSE(UserPanel::Instance->m_Admin);
}

TEST_F(ChatScreensTest, TheTickerShowsEachNewLineFadesAndMarksUnreadLinesWhileTheWindowIsClosed) {
  // The ticker is placed on the canvas by itself, with no chat window open, which is the state in
  // which new lines count as unread.
  platform::GameObject* ticker = platform::Instantiate("prefab/ChatControl", platform::FindObject("Canvas"));
  ASSERT_NE(ticker, nullptr);
  driver.Step();
  const auto* group = platform::FindObject("Canvas/ChatControl/Message")->GetComponent<platform::CanvasGroup>();
  const auto* icon = platform::FindObject("Canvas/ChatControl/Icon")->GetComponent<platform::Image>();
  const auto* text = platform::FindObject("Canvas/ChatControl/Message/Text")->GetComponent<platform::Text>();
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);

  DataChat& global = *Data::m_ChatGlobal;
  global.SetNotify(true);
  global.AddUserMessage(5, "<b>Anna</b>", 1, "hi", 0);
  // No frame has run since the message was added, so the ticker has to be updated within that very
  // call.
  EXPECT_EQ(text->PlainText(), "<b>Anna</b>: hi");
  EXPECT_EQ(text->color, ChatControl::kMessageColor);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_EQ(icon->color, ChatControl::kUnreadTint);
  // After four seconds the line is part way through its fade; the further 1.1 seconds take it past
  // the end.
  RunFor(4.0);
  EXPECT_GT(group->alpha, 0.0f);
  EXPECT_LT(group->alpha, 1.0f);
  RunFor(1.1);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(ChatControl::Instance->m_Show);

  ASSERT_TRUE(driver.Tap("Canvas/ChatControl/Icon"));
  EXPECT_TRUE(ChatPanel::Instance);
  // Opening the window counts as reading: the icon goes back to its default colour, and a line
  // that arrives while it is open changes the ticker's text but not the icon.
  EXPECT_EQ(icon->color, platform::Color{});
  global.AddNotification(6, "Bo", 2, 103, "4", "", 0);
  EXPECT_EQ(text->PlainText(), "Bo ChatNotification:103");
  EXPECT_EQ(icon->color, platform::Color{}) << "the window is open";
}

// The window opens on the newest lines and moves on with new ones; a view the player scrolled
// back stays put until the player's own line comes.
TEST_F(ChatScreensTest, TheWindowOpensAtTheNewestLineAndFollowsNewOnesUnlessScrolledBack) {
  DataChat& global = *Data::m_ChatGlobal;
  for (int id = 1; id <= 40; ++id) global.AddUserMessage(5, "Anna", id, "line " + std::to_string(id), 0);
  Open();
  const std::string scroll = "Canvas/ChatPanel/Panel/TextArea/Scroll View";
  // True only if the whole height of the line lies within the viewport, with half a unit allowed
  // for rounding. The layout is refreshed first, since a new line or a scroll moves the
  // rectangles.
  const auto inView = [&](size_t index) {
    platform::layout::Refresh();
    const platform::Rect view = platform::FindObject(scroll + "/Viewport")->WorldRect();
    const platform::Rect line = Line(index)->Object()->WorldRect();
    return line.y >= view.y - 0.5f && line.y + line.h <= view.y + view.h + 0.5f;
  };
  ASSERT_EQ(Lines().size(), 40u);
  EXPECT_FALSE(inView(0)) << "forty lines are taller than the window";
  EXPECT_TRUE(inView(39));

  global.AddUserMessage(6, "Bo", 41, "new", 0);
  driver.Step();
  EXPECT_TRUE(inView(40));

  // Far more than the height of the list, so the view ends at the oldest line, as the next check
  // confirms.
  ASSERT_TRUE(driver.Drag(scroll, {0, 5000}));
  ASSERT_TRUE(inView(0));
  global.AddUserMessage(6, "Bo", 42, "while reading", 0);
  driver.Step();
  EXPECT_TRUE(inView(0)) << "the view scrolled back jumped away";
  EXPECT_FALSE(inView(41));

  auto* input = platform::FindObject("Canvas/ChatPanel/Panel/InputField")->GetComponent<platform::InputField>();
  input->SetText("mine");
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/ButtonSend"));
  global.AddUserMessage(7, "Me", 43, "mine", 0);
  driver.Step();
  EXPECT_TRUE(inView(42)) << "the player's own line is off-screen";
}

TEST_F(ChatScreensTest, AChatLoginAnswerListsTheOpenWindowAnew) {
  test_support::SocketServer socket;
  // The endpoint is set before the chat is made active, so that the connection goes to the test's
  // own socket.
  ChatServer::SetEndpoint("127.0.0.1", socket.Port());
  ChatServer::SetActive(true);
  Data::m_SessionId = "sid";
  for (int id = 1; id <= 4; ++id) Data::m_ChatGlobal->AddUserMessage(5, "Anna", id, "before " + std::to_string(id), 0);
  Open();
  ASSERT_EQ(Lines().size(), 4u);
  // The scenes pump the socket every step; here the test does.
  auto pump = [&](const std::function<bool()>& done) {
    // The socket works in real time, unlike the game's frames, hence the short sleep in each
    // round. The 2000 rounds bound the wait to a few seconds, so a connection that never comes
    // fails the test instead of hanging it.
    for (int i = 0; i < 2000 && !done(); ++i) {
      driver.Step();
      ChatServer::Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  };
  // Both ends must be ready before the server writes its answer.
  ASSERT_TRUE(pump([&] { return socket.ClientConnected() && ChatServer::IsConnected(); }));
  // The channels begin again at line 1, with fewer lines than the window had listed.
  ASSERT_TRUE(socket.Write(R"({"r":[{"msg":"20"},{"msg":"21","uid":"6","id":"9","name":"Bo","text":"after","ts":"0"}]})"));
  // The login answer "20" begins the channel anew with the ready line as 1, and the message "21"
  // becomes 2, so a count of 2 means that both were handled.
  ASSERT_TRUE(pump([] { return Data::m_ChatGlobal->m_MessageId == 2; }));
  driver.Step();
  const std::vector<std::string> lines = Lines();
  // The four old lines must be gone. A window that just appended whatever lies beyond its four
  // listed lines would miss both new ones.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(platform::EscapeMarkup(Language::Get("ChatServer.ChatReady"))), std::string::npos);
  EXPECT_NE(lines[1].find("after"), std::string::npos);
}

}  // namespace
