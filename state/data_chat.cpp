/*
 * Keeps the lines of a chat channel and reports new ones to a ticker shared by all channels.
 * Messages with a server id pass TakeServerId first, which drops repeated and late ones; system
 * messages skip that check. Append then supplies a numbered line, possibly a recycled one, so each
 * adder must set both name and text before the ticker sees it.
 */
#include "state/data_chat.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <ctime>

namespace {
DataChat::Ticker& CurrentTicker() {
  static DataChat::Ticker ticker;
  return ticker;
}

// A garbled offset must not overflow the clock: keep it within a century.
platform::WallTime Plus(platform::WallTime now, int64_t offsetMs) {
  // The LL suffix makes the whole product 64-bit; 3162240000000 would overflow an int.
  constexpr int64_t kCenturyMs = 100LL * 366 * 24 * 3600 * 1000;
  return now + std::chrono::milliseconds(std::clamp(offsetMs, -kCenturyMs, kCenturyMs));
}
platform::WallTime NowPlus(int64_t offsetMs) { return Plus(platform::clock::Now(), offsetMs); }
}  // namespace

void DataChat::SetTicker(Ticker ticker) { CurrentTicker() = std::move(ticker); }

void DataChat::NotifyChatControl(const Line& line) {
  if (CurrentTicker()) CurrentTicker()(line);
}

// Ids must rise: after 7, another 7 or a 5 is refused and 9 is taken, after which a late 8 is
// refused too.
bool DataChat::TakeServerId(int32_t msgId) {
  if (m_LastMsgId >= msgId) return false;
  m_LastMsgId = msgId;
  return true;
}

// The returned reference points into m_Messages, so it is good only until that line is removed.
const DataChat::Line& DataChat::Append(int32_t type, platform::WallTime ts) {
  // Trimmed before the new line goes in, so the channel holds up to m_MaxMessages + 1 lines.
  Line line;
  // With m_MaxMessages at 3, the fourth line goes in untrimmed; from the fifth on, one is dropped
  // for each one added and the count stays at 4.
  if (static_cast<int64_t>(m_Messages.size()) > m_MaxMessages) {
    // The dropped line's record is reused when nothing else holds it, and its texts' buffers too.
    Line oldest = std::move(m_Messages.front());
    m_Messages.pop_front();
    // The line was moved out of the queue, so a count of 1 means this local is the sole owner. A
    // record still held elsewhere is left untouched and a new one is made instead.
    if (oldest.use_count() == 1) {
      // Made fresh in place, so its texts keep their buffers; the name and the text are left to
      // the adder, which sets them.
      DataChatMessage& m = *oldest;
      m.m_RefId = 0;
      m.m_Info = 0;
      m.m_Param1.clear();
      m.m_Param2.clear();
      m.m_Ts = ts;
      line = std::move(oldest);
    }
  }
  if (!line) line = std::make_shared<DataChatMessage>(ts);
  line->m_Id = ++m_MessageId;
  line->m_MessageType = type;
  m_Messages.push_back(std::move(line));
  return m_Messages.back();
}

void DataChat::AddUserMessage(int64_t userId, std::string name, int32_t msgId, std::string text, int64_t offsetMs) {
  if (!TakeServerId(msgId)) return;
  const Line& line = Append(DataChatMessage::TYPE_USER, NowPlus(offsetMs));
  line->m_RefId = userId;
  line->m_Name = std::move(name);
  line->m_Text = std::move(text);
  // The ticker gets its own copy of the pointer, which keeps the record alive and out of reuse
  // even if the channel changes during the call.
  if (m_Notify) NotifyChatControl(Line(line));
}

// Takes the time from the caller and copies the views into the line's existing strings, so a
// recycled record's buffers can serve again.
void DataChat::AddUserMessage(int64_t userId, std::string_view name, int32_t msgId, std::string_view text,
                              int64_t offsetMs, platform::WallTime now) {
  if (!TakeServerId(msgId)) return;
  const Line& line = Append(DataChatMessage::TYPE_USER, Plus(now, offsetMs));
  line->m_RefId = userId;
  line->m_Name.assign(name);
  line->m_Text.assign(text);
  if (m_Notify) NotifyChatControl(Line(line));
}

void DataChat::AddNotification(int64_t userId, std::string name, int32_t msgId, int32_t info, std::string param1,
                               std::string param2, int64_t offsetMs) {
  if (!TakeServerId(msgId)) return;
  const Line& line = Append(DataChatMessage::TYPE_NOTIFICATION, NowPlus(offsetMs));
  line->m_RefId = userId;
  line->m_Name = std::move(name);
  // A recycled record still holds its former text, so it has to be overwritten here.
  line->m_Text.assign(DataChatMessage::kDefaultText);
  line->m_Info = info;
  line->m_Param1 = std::move(param1);
  line->m_Param2 = std::move(param2);
  if (m_Notify) NotifyChatControl(Line(line));
}

void DataChat::AddSystemMessage(std::string text) {
  const Line& line = Append(DataChatMessage::TYPE_SYSTEM, platform::clock::Now());
  // Cleared because a recycled record would otherwise show the name of an earlier sender.
  line->m_Name.clear();
  line->m_Text = std::move(text);
  if (m_Notify) NotifyChatControl(Line(line));
}

// With the last server id back at 0, ids from 1 upwards are accepted again.
void DataChat::Clear() {
  m_MessageId = 0;
  m_LastMsgId = 0;
  m_Messages.clear();
}

// Oldest line first, in local time, such as "09:05 [Name] text"; system lines are left out.
std::string DataChat::GetReport() const {
  std::string report;
  for (const auto& line : m_Messages) {
    if (line->m_MessageType == DataChatMessage::TYPE_SYSTEM) continue;
    std::time_t t = std::chrono::system_clock::to_time_t(line->m_Ts);
    std::tm local{};
    localtime_r(&t, &local);
    char hhmm[32];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", local.tm_hour, local.tm_min);
    report += hhmm;
    report += " [" + line->m_Name + "] " + line->m_Text + "\n";
  }
  return report;
}
