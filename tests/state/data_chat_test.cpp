/*
 * Drives a chat channel through user lines, notifications and system lines and checks which are
 * stored, how they are numbered and which leave when the channel is full. Two numbers run side by
 * side: the id from the server, which must be higher than the last accepted one, and the line's
 * own m_Id, which counts stored lines. Later tests cover clearing, line times, the ticker
 * callback, the text report and the reuse of old lines.
 */
#include "state/data_chat.h"

#include <ctime>

#include "state_fixture.h"

namespace {

class DataChatTest : public StateTest {
 protected:
  // Own numbers of the kept lines, oldest first, so one comparison covers count, order and
  // numbering.
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const auto& line : chat.m_Messages) ids.push_back(line->m_Id);
    return ids;
  }
  DataChat chat;
};

TEST_F(DataChatTest, KeepsAtMost51LinesDroppingTheOldest) {
  for (int i = 1; i <= 51; ++i) chat.AddUserMessage(10, "Anna", i, "line " + std::to_string(i), 0);
  ASSERT_EQ(chat.m_Messages.size(), 51u);
  chat.AddUserMessage(10, "Anna", 52, "line 52", 0);
  ASSERT_EQ(chat.m_Messages.size(), 51u);
  EXPECT_EQ(chat.m_Messages.front()->m_Id, 2);
  EXPECT_EQ(chat.m_Messages.front()->m_Text, "line 2");
  EXPECT_EQ(chat.m_Messages.back()->m_Id, 52);
  // This is the last number handed out, not a count: 52 while 51 lines are held.
  EXPECT_EQ(chat.m_MessageId, 52);
  // System lines are trimmed the same way.
  chat.AddSystemMessage("ready");
  EXPECT_EQ(chat.m_Messages.size(), 51u);
  EXPECT_EQ(chat.m_Messages.front()->m_Id, 3);
}

TEST_F(DataChatTest, ServerIdsMustRise) {
  chat.AddUserMessage(1, "A", 0, "no id", 0);  // even on a fresh channel
  EXPECT_TRUE(chat.m_Messages.empty());
  chat.AddUserMessage(1, "A", 5, "five", 0);
  chat.AddUserMessage(1, "A", 5, "repeat", 0);
  chat.AddUserMessage(1, "A", 3, "older", 0);
  // Notifications share the rising server id with user lines, so 5 is refused here and 6 is
  // accepted next.
  chat.AddNotification(0, "", 5, 101, "x", "y", 0);
  chat.AddNotification(0, "Sys", 6, 101, "x", "y", 0);
  chat.AddUserMessage(1, "A", 7, "seven", 0);
  // Of the seven calls only server ids 5, 6 and 7 were stored. Refused lines use up no number, so
  // their own ids are 1, 2 and 3.
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(chat.m_LastMsgId, 7);

  const auto& note = *chat.m_Messages[1];
  EXPECT_EQ(note.m_MessageType, DataChatMessage::TYPE_NOTIFICATION);
  EXPECT_EQ(note.m_Info, 101);
  EXPECT_EQ(note.m_Param1, "x");
  EXPECT_EQ(note.m_Param2, "y");
  EXPECT_EQ(note.m_Text, "Text");
}

TEST_F(DataChatTest, SystemLinesDoNotTouchTheServerId) {
  chat.AddSystemMessage("ChatServer.ChatReady");
  // The system line took line number 1, yet server id 1 is still accepted because the two numbers
  // are independent.
  chat.AddUserMessage(42, "Bo", 1, "first", 0);
  ASSERT_EQ(Ids(), (std::vector<int32_t>{1, 2}));
  const auto& sys = *chat.m_Messages[0];
  EXPECT_EQ(sys.m_MessageType, DataChatMessage::TYPE_SYSTEM);
  EXPECT_EQ(sys.m_RefId, 0);
  EXPECT_EQ(sys.m_Name, "");
  const auto& user = *chat.m_Messages[1];
  EXPECT_EQ(user.m_MessageType, DataChatMessage::TYPE_USER);
  EXPECT_EQ(user.m_RefId, 42);
  EXPECT_EQ(chat.m_LastMsgId, 1);
}

TEST_F(DataChatTest, ClearRestartsNumberingAndKeepsNotify) {
  chat.m_Notify = true;
  chat.AddUserMessage(1, "A", 9, "x", 0);
  chat.Clear();
  EXPECT_TRUE(chat.m_Messages.empty());
  EXPECT_TRUE(chat.m_Notify);
  // Server id 1 is accepted after 9 only because Clear also forgets the last server id.
  chat.AddUserMessage(1, "A", 1, "again", 0);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{1}));
}

TEST_F(DataChatTest, LineTimesFollowTheOffset) {
  // The offset is in milliseconds relative to now, negative for the past: -90'000 is 90 seconds
  // before kStart.
  chat.AddUserMessage(1, "A", 1, "past", -90'000);
  // The two extreme offsets must not wrap around when applied to the clock. Only the side of now
  // they land on is checked, not an exact time.
  chat.AddUserMessage(1, "A", 2, "garbled", std::numeric_limits<int64_t>::min());
  chat.AddUserMessage(1, "A", 3, "garbled", std::numeric_limits<int64_t>::max());
  EXPECT_EQ(chat.m_Messages[0]->m_Ts, kStart - std::chrono::seconds(90));
  EXPECT_LT(chat.m_Messages[1]->m_Ts, kStart);
  EXPECT_GT(chat.m_Messages[2]->m_Ts, kStart);
}

TEST_F(DataChatTest, TickerGetsLinesOnlyWhileNotifying) {
  std::vector<std::string> ticker;
  // The ticker is static, so it serves every channel. This one refers to a local vector and has to
  // be taken out before that vector goes away.
  DataChat::SetTicker([&](const DataChat::Line& line) { ticker.push_back(line->m_Text); });
  chat.AddUserMessage(1, "A", 1, "quiet", 0);
  chat.AddSystemMessage("quiet system");
  chat.SetNotify(true);
  chat.AddUserMessage(1, "A", 2, "loud", 0);
  chat.AddSystemMessage("loud system");
  // A refused line reaches neither the ticker nor the list, which stays at two quiet and two loud
  // lines.
  chat.AddUserMessage(1, "A", 2, "repeat", 0);
  EXPECT_EQ(ticker, (std::vector<std::string>{"loud", "loud system"}));
  EXPECT_EQ(chat.m_Messages.size(), 4u);
  // Without a ticker in the scene nothing happens.
  DataChat::SetTicker(nullptr);
  chat.AddUserMessage(1, "A", 3, "unseen", 0);
  EXPECT_EQ(ticker.size(), 2u);
}

TEST_F(DataChatTest, ReportListsUserLinesWithLocalTime) {
  EXPECT_EQ(chat.GetReport(), "");
  chat.AddSystemMessage("ChatServer.ConnectionEstablished");
  EXPECT_EQ(chat.GetReport(), "");

  std::tm morning{};
  // The report prints local time, so the expected moment is built with mktime to hold in any time
  // zone. Years count from 1900 and months from 0, which makes this 5 March 2024, 09:05; the -1
  // below lets mktime work out daylight saving.
  morning.tm_year = 2024 - 1900;
  morning.tm_mon = 2;
  morning.tm_mday = 5;
  morning.tm_hour = 9;
  morning.tm_min = 5;
  morning.tm_isdst = -1;
  auto at = std::chrono::system_clock::from_time_t(std::mktime(&morning));
  // Lines are added with an offset from now, so the wanted moment is turned back into milliseconds
  // from the test clock.
  auto offsetMs = std::chrono::duration_cast<std::chrono::milliseconds>(at - Now()).count();
  chat.AddUserMessage(3, "Anna", 1, "hi", offsetMs);
  // 15 hours after 09:05 is 00:05 on the next day; the report pads with zeros and shows no date.
  chat.AddNotification(4, "Bo", 2, 201, "p", "q", offsetMs + 15 * 3600 * 1000);
  EXPECT_EQ(chat.GetReport(), "09:05 [Anna] hi\n00:05 [Bo] Text\n");
}

}  // namespace

TEST_F(DataChatTest, AFullChannelReusesItsOldestLinesWithNothingCarriedOver) {
  // With a limit of 1 the channel still holds two lines, as ids 3 and 4 below show: the limit is
  // exceeded by one before a line leaves.
  chat.m_MaxMessages = 1;
  // The long text, the different name and the old time would show up later if reuse left part of a
  // line behind.
  chat.AddUserMessage(7, std::string_view("Anna"), 1, "a text longer than any short-string buffer holds", -1000, kStart);
  chat.AddUserMessage(8, std::string_view("Bo"), 2, "second", 0, kStart);
  // Both earlier lines are reused from here on.
  chat.AddNotification(10, "Dan", 3, 102, "p1", "", 0);
  // The last argument takes the place of now, so an offset of 0 gives exactly kStart plus 5
  // seconds.
  chat.AddUserMessage(9, std::string_view("Cleo"), 4, "third", 0, kStart + std::chrono::seconds(5));
  ASSERT_EQ(Ids(), (std::vector<int32_t>{3, 4}));
  const DataChatMessage& note = *chat.m_Messages[0];
  EXPECT_EQ(note.m_MessageType, DataChatMessage::TYPE_NOTIFICATION);
  EXPECT_EQ(note.m_RefId, 10);
  EXPECT_EQ(note.m_Name, "Dan");
  EXPECT_EQ(note.m_Text, "Text");  // a notification's text is made when it is shown
  EXPECT_EQ(note.m_Info, 102);
  EXPECT_EQ(note.m_Param1, "p1");
  const DataChatMessage& user = *chat.m_Messages[1];
  EXPECT_EQ(user.m_MessageType, DataChatMessage::TYPE_USER);
  EXPECT_EQ(user.m_RefId, 9);
  EXPECT_EQ(user.m_Name, "Cleo");
  EXPECT_EQ(user.m_Text, "third");
  EXPECT_EQ(user.m_Info, 0);
  EXPECT_EQ(user.m_Ts, kStart + std::chrono::seconds(5));
}
