#include "net/chat_server.h"

#include <algorithm>
#include <utility>

#include "build_config.h"
#include "net/core_msg_type.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/json/json_keys.h"
#include "state/config.h"
#include "state/data.h"
#include "state/json_read.h"
#include "state/language.h"

using platform::JsonNode;
using platform::JsonValue;
using platform::TcpSocket;

namespace {

// A server that neither answers nor refuses counts as unavailable after this long.
constexpr double kConnectTimeout = 5.0;

// The global channel always, the guild channel only for a guild member.
template <class Fn>
void ForChannels(Fn fn) {
  fn(*Data::m_ChatGlobal);
  if (Data::m_GuildId > 0) fn(*Data::m_ChatGuild);
}

// A chat line (21, 22) or an announcement (23): the fields with their defaults for missing keys.
// One is kept and read again for every line, so that its texts keep their buffers.
struct ChatLine {
  int32_t uid = 0;
  int32_t id = 0;
  std::string name;
  std::string text;
  int32_t info = 0;
  std::string p1;
  std::string p2;
  int64_t ts = 0;

  void Read(const JsonValue& entry) {
    uid = id = info = 0;
    ts = 0;
    name.clear();
    text.clear();
    p1.clear();
    p2.clear();
    // "msg", the dispatcher's, is known here only so that every key of a line is found at once.
    static const platform::JsonKeyIndex kKeys({"uid", "id", "name", "text", "info", "p1", "p2", "ts", "msg"});
    platform::ForEachKnownMember(entry, kKeys, [this](size_t key, const JsonValue& v) {
      switch (key) {
        case 0: JsonRead::Assign(v, uid); break;
        case 1: JsonRead::Assign(v, id); break;
        case 2: JsonRead::Assign(v, name); break;
        case 3: JsonRead::Assign(v, text); break;
        case 4: JsonRead::Assign(v, info); break;
        case 5: JsonRead::Assign(v, p1); break;
        case 6: JsonRead::Assign(v, p2); break;
        case 7: JsonRead::Assign(v, ts); break;
      }
    });
  }
};

ChatLine& ReadLine(const JsonValue& entry) {
  static ChatLine line;
  line.Read(entry);
  return line;
}

}  // namespace

std::string ChatServer::m_Host = build::kSocketHost;

void ChatServer::Pump() {
  if (!m_Active) return;
  const double now = platform::clock::Time();
  if (!m_Socket && !IsOpening() && now - m_LastConnect > GetWaitRetry()) {
    m_LastConnect = now;
    Open();
  } else if (IsOpening()) {
    ContinueOpen();
  }
  if (m_Socket && now - m_LastPoll > 0.1) {
    m_LastPoll = now;
    Poll();
  }
  SendQueued();
  if (m_Socket && now - m_LastRecv > 0.5) {
    m_LastRecv = now;
    ReceiveMessages();
  }
}

void ChatServer::Begin() { m_LastRecv = m_LastPoll = platform::clock::Time(); }

void ChatServer::OnAppPause(bool paused) {
  if (paused || !m_Active) return;
  m_FailedConnect = 0;
  RequestRefresh();
}

void ChatServer::Reconnect() {
  // Same account, so what is queued still goes out, first on the new connection.
  Close();
  m_LastConnect = 0;
  m_FailedConnect = 0;
  m_Active = true;
  Pump();
}

void ChatServer::Logout() {
  m_Active = false;
  Close();
  m_Sending.clear();
}

void ChatServer::RequestLogin() {
  Enqueue(JsonNode::Object()
              .Set("msg", CoreMsgType::REQUEST_LOGIN)
              .Set("sid", Data::m_SessionId)
              .Set("lid", Config::m_ChatLangId));
}

void ChatServer::RequestChatGlobal(const std::string& text) {
  Enqueue(JsonNode::Object().Set("msg", CoreMsgType::REQUEST_CHAT_GLOBAL).Set("text", text));
}

void ChatServer::RequestChatGuild(const std::string& text) {
  Enqueue(JsonNode::Object().Set("msg", CoreMsgType::REQUEST_CHAT_GUILD).Set("text", text));
}

void ChatServer::RequestRefresh() {
  Enqueue(JsonNode::Object()
              .Set("msg", CoreMsgType::REQUEST_REFRESH)
              .Set("global", Data::m_ChatGlobal->m_LastMsgId)
              .Set("guild", Data::m_ChatGuild->m_LastMsgId));
}

void ChatServer::AddSending(const JsonNode& message) { Enqueue(message); }

void ChatServer::SetEndpoint(std::string host, int32_t port) {
  m_Host = std::move(host);
  m_Port = port;
}

void ChatServer::Reset() {
  Logout();
  m_IsConnected = false;
  m_FailedConnect = 0;
  m_LastConnect = m_LastRecv = m_LastPoll = 0;
  m_Stream.Reset();
  SetEndpoint(build::kSocketHost, kDefaultPort);
}

std::string ChatServer::MessageText(const JsonNode& message) {
  static const platform::JsonWriteOptions kOptions{.scalarsAsStrings = true, .separator = ", "};
  return platform::WriteJson(message, kOptions);
}

std::string ChatServer::LogText(std::string_view message) {
  constexpr std::string_view kSid = "\"sid\":\"";
  const size_t key = message.find(kSid);
  if (key == std::string_view::npos) return std::string(message);
  const size_t begin = key + kSid.size();
  size_t end = begin;
  while (end < message.size() && message[end] != '"') end += message[end] == '\\' ? 2 : 1;
  return std::string(message.substr(0, begin)) + "***" + std::string(message.substr(std::min(end, message.size())));
}

void ChatServer::Enqueue(const JsonNode& message) { m_Sending.push_back(MessageText(message)); }

double ChatServer::GetWaitRetry() {
  if (m_FailedConnect < 5) return 1;
  if (m_FailedConnect < 10) return 2;
  return 5;
}

void ChatServer::Open() {
  m_Stream.Reset();
  m_HeadSent = 0;
  m_OpenStarted = platform::clock::Time();
  m_Lookup = platform::AddressLookup::Start(m_Host, m_Port);
  ContinueOpen();
}

void ChatServer::ContinueOpen() {
  if (m_Lookup && m_Lookup->IsDone()) {
    const auto address = m_Lookup->Result();
    m_Lookup.reset();
    if (address) m_Connecting = TcpSocket::BeginConnect(*address);
    if (!m_Connecting) return OpenFailed();
  }
  if (m_Connecting) {
    const auto state = m_Connecting->FinishConnect();
    if (state == TcpSocket::ConnectState::Failed) return OpenFailed();
    if (state == TcpSocket::ConnectState::Connected) {
      m_Socket = std::move(m_Connecting);
      ForChannels([](DataChat& channel) { channel.AddSystemMessage(Language::Get("ChatServer.ConnectionEstablished")); });
      m_FailedConnect = 0;
      m_IsConnected = true;
      RequestLogin();
      return;
    }
  }
  if (platform::clock::Time() - m_OpenStarted > kConnectTimeout) {
    platform::log::Warning("Socket: no connection to " + m_Host + ":" + std::to_string(m_Port) + " within " +
                           std::to_string(static_cast<int>(kConnectTimeout)) + " s");
    OpenFailed();
  }
}

void ChatServer::OpenFailed() {
  m_Lookup.reset();
  m_Connecting.reset();
  ++m_FailedConnect;
  m_IsConnected = false;
  ForChannels([](DataChat& channel) {
    channel.m_Notify = false;
    channel.AddSystemMessage(Language::Get("ChatServer.ServerUnavailable"));
  });
}

void ChatServer::EndWarnings() {
  m_Stream.EndWarnings();
  m_NotJson.End();
  m_WithoutList.End();
}

void ChatServer::Close() {
  EndWarnings();
  m_Lookup.reset();
  m_Connecting.reset();
  if (m_Socket) {
    m_Socket->Close();
    m_Socket.reset();
    ++m_Connection;
  }
  // The part of the first text that went out is lost with this connection; the next one sends
  // it whole.
  m_HeadSent = 0;
  m_IsConnected = false;
}

void ChatServer::Poll() {
  m_IsConnected = false;
  const auto readable = m_Socket->Readable(1);
  // Readable with nothing to read: the peer has closed.
  const bool alive = readable && (!*readable || m_Socket->Available() > 0);
  if (!alive) {
    Close();
    return;
  }
  m_IsConnected = true;
}

void ChatServer::SendQueued() {
  while (m_Socket && !m_Sending.empty()) {
    const std::string& text = m_Sending.front();
    if (m_HeadSent == 0) Server::Log("Socket.send(): " + LogText(text));
    const long taken = m_Socket->Send(std::string_view(text).substr(m_HeadSent));
    if (taken == TcpSocket::kFailed) {
      Close();
      return;
    }
    m_HeadSent += static_cast<size_t>(taken);
    if (m_HeadSent < text.size()) return;  // the socket is full; the rest goes on the next pump
    m_Sending.pop_front();
    m_HeadSent = 0;
  }
}

void ChatServer::ReceiveMessages() {
  const auto readable = m_Socket->Readable(1000);
  if (!readable) {
    Close();
    return;
  }
  if (!*readable) return;
  for (size_t total = 0; m_Socket && total < kMaxReadPerPump;) {
    const long got = m_Socket->Receive(m_RecvBuffer.data(), m_RecvBuffer.size());
    if (got == TcpSocket::kWouldBlock) return;
    if (got <= 0) {  // closed by the peer, or broken
      Close();
      return;
    }
    total += static_cast<size_t>(got);
    const std::string_view bytes(m_RecvBuffer.data(), static_cast<size_t>(got));
    Server::Log("Socket.recv(): " + std::string(bytes));
    HandleReceived(bytes);
    if (m_Socket && m_Stream.Oversized()) {
      // Skipping it would take reading all of it; a new connection starts clean at once.
      platform::log::Warning("Socket: a message is longer than " + std::to_string(ChatStream::kMaxObject) +
                             " bytes, the connection is closed");
      Close();
      return;
    }
    if (!m_Socket || m_Socket->Available() <= 0) return;
  }
}

bool ChatServer::HandleMessage(const JsonValue& root, uint64_t connection) {
  const JsonValue list = root["r"];
  if (list.IsMissing()) {
    m_WithoutList.Warn("Socket: skipped a message without \"r\"");
    return true;
  }
  EndWarnings();
  for (const JsonValue entry : list.EachItem()) {
    Dispatch(entry);
    if (m_Connection != connection) return false;
  }
  return true;
}

void ChatServer::HandleReceived(std::string_view bytes) {
  // A handler that drops the connection ends this read: what follows belonged to the old one.
  const uint64_t connection = m_Connection;
  m_ReceivedAt = platform::clock::Now();
  m_Run.clear();
  if (!m_Stream.TakeOpen(m_Run, kReadSize)) {
    HandleObjects(m_Stream.Feed(bytes), connection);
    return;
  }
  // The usual read: chat lines back to back, the first perhaps begun in the last read and the
  // last perhaps cut off. The line reader takes them one by one where they lie; from the first
  // message it leaves (and for the cut-off tail) the general path takes over, at a message
  // boundary, so what it sees and says is what it would have seen and said.
  std::string_view rest = bytes;
  if (!m_Run.empty()) {
    // The message begun in the last read is completed from the start of this one, a piece at a
    // time, so that the read itself is not copied.
    const size_t open = m_Run.size();
    size_t taken = 0;
    for (;;) {
      const size_t piece = std::min(rest.size() - taken, std::max<size_t>(512, m_Run.size()));
      m_Run.append(rest.substr(taken, piece));
      taken += piece;
      size_t size = 0;
      const ChatLineReader::Result result = m_LineReader.Read(m_Run, size);
      if (result == ChatLineReader::Result::Cut) {
        if (taken < rest.size()) continue;
        m_Stream.Feed(m_Run);  // still open at the end of this read too
        return;
      }
      if (result == ChatLineReader::Result::Other || size <= open) {
        m_Run.append(rest.substr(taken));
        HandleRun(m_Run, connection);
        return;
      }
      rest.remove_prefix(size - open);
      if (!HandleLines(connection)) {
        m_Stream.Feed(rest);
        return;
      }
      break;
    }
  }
  for (size_t at = 0;;) {
    const size_t start = at;
    while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t' || rest[at] == '\r' || rest[at] == '\n')) ++at;
    size_t size = 0;
    const ChatLineReader::Result result =
        at < rest.size() ? m_LineReader.Read(rest.substr(at), size) : ChatLineReader::Result::Cut;
    if (result == ChatLineReader::Result::Cut) {
      // Blanks, or a message the next read completes: the framer keeps it.
      m_Stream.Feed(rest.substr(start));
      return;
    }
    if (result == ChatLineReader::Result::Other) {
      HandleRun(rest.substr(start), connection);
      return;
    }
    at += size;
    if (!HandleLines(connection)) {
      m_Stream.Feed(rest.substr(at));
      return;
    }
  }
}

bool ChatServer::HandleLines(uint64_t connection) {
  EndWarnings();
  for (const ChatLineReader::Line& line : m_LineReader.Lines()) {
    switch (line.msg) {
      case CoreMsgType::RESPONSE_CHAT_GLOBAL:
        Data::m_ChatGlobal->AddUserMessage(line.uid, line.name, line.id, line.text, line.ts, m_ReceivedAt);
        break;
      case CoreMsgType::RESPONSE_CHAT_GUILD:
        Data::m_ChatGuild->AddUserMessage(line.uid, line.name, line.id, line.text, line.ts, m_ReceivedAt);
        break;
      default:
        Data::m_ChatGlobal->AddNotification(line.uid, std::string(line.name), line.id, line.info, std::string(line.p1),
                                            std::string(line.p2), line.ts);
        break;
    }
    if (m_Connection != connection) return false;
  }
  return true;
}

void ChatServer::HandleRun(std::string_view text, uint64_t connection) {
  // Each message must be an object with nothing but blanks before it, as the framer would cut
  // it; from the first that is not (and for the cut-off tail) the framer takes over.
  size_t consumed = 0;
  bool dropped = false;
  m_Document.ParseEach(text, [&](const JsonValue& root, size_t offset, size_t size) {
    if (!root.IsObject() || size > ChatStream::kMaxObject || offset < consumed ||
        text.substr(consumed, offset - consumed).find_first_not_of(" \t\r\n") != std::string_view::npos)
      return false;
    consumed = offset + size;
    if (!HandleMessage(root, connection)) {
      dropped = true;
      return false;
    }
    return true;
  });
  const std::vector<std::string_view>& objects = m_Stream.Feed(text.substr(consumed));
  if (!dropped) HandleObjects(objects, connection);
}

void ChatServer::HandleObjects(const std::vector<std::string_view>& objects, uint64_t connection) {
  size_t next = 0;  // the first message not handled yet
  while (next < objects.size()) {
    // Messages with nothing but blanks between them are parsed as one run of texts.
    size_t last = next;
    while (last + 1 < objects.size()) {
      const char* gapBegin = objects[last].data() + objects[last].size();
      const std::string_view gap(gapBegin, static_cast<size_t>(objects[last + 1].data() - gapBegin));
      if (gap.find_first_not_of(" \t\r\n") != std::string_view::npos) break;
      ++last;
    }
    const char* begin = objects[next].data();
    const std::string_view run(begin, static_cast<size_t>(objects[last].data() + objects[last].size() - begin));
    size_t at = next;
    bool dropped = false;
    m_Document.ParseEach(run, [&](const JsonValue& root, size_t offset) {
      // Each text must be the message the framer cut; anything else is handled one by one.
      if (at > last || static_cast<size_t>(objects[at].data() - begin) != offset) return false;
      ++at;
      if (!HandleMessage(root, connection)) {
        dropped = true;
        return false;
      }
      return true;
    });
    if (dropped) return;
    if (at > last) {
      next = last + 1;
      continue;
    }
    // The message where the run stopped, on its own: a broken one is skipped with the reason.
    if (!m_Document.Parse(objects[at])) {
      m_NotJson.Warn("Socket: skipped a message that is not JSON (" + m_Document.Error() + ")");
    } else if (!HandleMessage(m_Document.Root(), connection)) {
      return;
    }
    next = at + 1;
  }
}

std::vector<ChatServer::Route>& ChatServer::Routes() {
  static std::vector<Route> routes = {
      {CoreMsgType::RESPONSE_LOGIN, &ChatServer::ResponseLogin},
      {CoreMsgType::RESPONSE_CHAT_GLOBAL, &ChatServer::ResponseChatGlobal},
      {CoreMsgType::RESPONSE_CHAT_GUILD, &ChatServer::ResponseChatGuild},
      {CoreMsgType::RESPONSE_CHAT_NOTIFICATION, &ChatServer::ResponseChatNotification},
  };
  return routes;
}

void ChatServer::AddRoute(int32_t code, MessageHandler handler) {
  std::vector<Route>& routes = Routes();
  if (!handler || std::any_of(routes.begin(), routes.end(), [code](const Route& route) { return route.code == code; })) {
    platform::log::Error("Socket: message type " + std::to_string(code) + (handler ? " already has a handler" : " without a handler") +
                         "; refused");
    return;
  }
  routes.push_back({code, handler});
}

void ChatServer::Dispatch(const JsonValue& entry) {
  const JsonValue code = entry["msg"];
  if (code.IsMissing()) return;
  const int32_t msg = JsonRead::Int(code);
  for (const Route& route : Routes()) {
    if (route.code == msg) {
      route.handler(entry);
      return;
    }
  }
}

void ChatServer::ResponseLogin(const JsonValue&) {
  Data::m_ChatGlobal->Clear();
  Data::m_ChatGuild->Clear();
  ForChannels([](DataChat& channel) {
    channel.AddSystemMessage(Language::Get("ChatServer.ChatReady"));
    channel.m_Notify = true;
  });
  OnLoggedIn.Invoke();
}

void ChatServer::ResponseChatGlobal(const JsonValue& entry) {
  ChatLine& line = ReadLine(entry);
  Data::m_ChatGlobal->AddUserMessage(line.uid, std::string_view(line.name), line.id, std::string_view(line.text), line.ts, m_ReceivedAt);
}

void ChatServer::ResponseChatGuild(const JsonValue& entry) {
  ChatLine& line = ReadLine(entry);
  Data::m_ChatGuild->AddUserMessage(line.uid, std::string_view(line.name), line.id, std::string_view(line.text), line.ts, m_ReceivedAt);
}

void ChatServer::ResponseChatNotification(const JsonValue& entry) {
  ChatLine& line = ReadLine(entry);
  Data::m_ChatGlobal->AddNotification(line.uid, line.name, line.id, line.info, line.p1, line.p2, line.ts);
}
