#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "state/data_record.h"

class DataChatMessage {
 public:
  static constexpr int32_t TYPE_SYSTEM = 0;        // made by the client
  static constexpr int32_t TYPE_USER = 1;          // a player's message
  static constexpr int32_t TYPE_NOTIFICATION = 2;  // an announcement, texted only when shown

  int32_t m_Id = 0;  // line number within the channel, 1 after a clear
  int32_t m_MessageType = TYPE_SYSTEM;
  int64_t m_RefId = 0;  // the sender's user id; 0 for system lines
  static constexpr std::string_view kDefaultName = "User";
  static constexpr std::string_view kDefaultText = "Text";

  std::string m_Name{kDefaultName};
  std::string m_Text{kDefaultText};
  int32_t m_Info = 0;  // announcement code
  std::string m_Param1;
  std::string m_Param2;
  platform::WallTime m_Ts = platform::clock::Now();

  DataChatMessage() = default;
  explicit DataChatMessage(platform::WallTime ts) : m_Ts(ts) {}
};

// One chat channel: the recent lines, oldest first, at most m_MaxMessages + 1 of them.
class DataChat {
 public:
  using Line = std::shared_ptr<DataChatMessage>;
  // The chat ticker of the current scene registers here while it exists.
  using Ticker = std::function<void(const Line&)>;

  int32_t m_LastMsgId = 0;  // greatest server message id taken since the last clear
  bool m_Notify = false;    // every added line also goes to the chat ticker
  int32_t m_MaxMessages = 50;
  int32_t m_MessageId = 0;  // number of the last line added
  // A deque: the oldest line leaves from the front without moving the others.
  std::deque<Line> m_Messages;

  // A server line is taken only when its id is above every id taken so far (repeats and lines
  // without an id are dropped). `offsetMs` places its time relative to now.
  void AddUserMessage(int64_t userId, std::string name, int32_t msgId, std::string text, int64_t offsetMs);
  // The same, dated from `now` in place of the clock, the texts copied into the line's own
  // buffers (a reused line keeps its buffers, so this allocates nothing once the channel is full).
  void AddUserMessage(int64_t userId, std::string_view name, int32_t msgId, std::string_view text, int64_t offsetMs,
                      platform::WallTime now);
  void AddNotification(int64_t userId, std::string name, int32_t msgId, int32_t info, std::string param1,
                       std::string param2, int64_t offsetMs);
  void AddSystemMessage(std::string text);
  void Clear();
  void SetNotify(bool notify) { m_Notify = notify; }
  static void NotifyChatControl(const Line& line);
  // "hh:mm [name] text" and a line feed per line that is not a system line.
  std::string GetReport() const;

  static void SetTicker(Ticker ticker);

 private:
  // The new last line, fresh but for its name and text, which the adder sets; the reference
  // holds until the lines change.
  const Line& Append(int32_t type, platform::WallTime ts);
  bool TakeServerId(int32_t msgId);
};
