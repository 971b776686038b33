#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/chat_line_reader.h"
#include "net/chat_stream.h"
#include "platform/device/socket.h"
#include "platform/engine/clock.h"
#include "platform/engine/event.h"
#include "platform/engine/repeated_warning.h"
#include "platform/json/json.h"

// The client of the chat and duel socket server: one TCP connection, reconnected with a back-off,
// a send queue drained in order, and the messages that arrive handed by code to the chat channels
// or to the duels. It has no thread: the scene controllers pump it every physics step and the duel
// scene every frame.
class ChatServer {
 public:
  static constexpr int32_t kDefaultPort = 8081;
  static constexpr size_t kReadSize = 32768;
  // A read that fills the buffer is followed by more reads in the same pump, up to this many bytes.
  static constexpr size_t kMaxReadPerPump = 32 * kReadSize;

  ChatServer() = default;

  // One pass: reconnect when due (the look-up and the connect run over frames), check liveness (every 0.1 s), send the queue, read (every 0.5 s).
  static void Pump();
  static void Begin();
  static void OnAppPause(bool paused);
  static void Reconnect();
  // Stops connecting and closes the connection; what was queued under this account is dropped.
  static void Logout();

  static void RequestLogin();
  static void RequestChatGlobal(const std::string& text);
  static void RequestChatGuild(const std::string& text);
  static void RequestRefresh();
  // The duels' requests: the object's text is queued as it is.
  static void AddSending(const platform::JsonNode& message);

  // The server has taken the login: the channels start again from line 1. A listener bound to its
  // owner (the open chat window) hears it while the owner lives.
  static inline platform::Event<> OnLoggedIn;

  // A kind of server message handled outside the chat (the duels register theirs when the program
  // starts). A code that already has a handler keeps it; the second is refused with an error line.
  using MessageHandler = void (*)(const platform::JsonValue& entry);
  static void AddRoute(int32_t code, MessageHandler handler);

  static bool IsConnected() { return m_IsConnected; }
  static void SetActive(bool active) { m_Active = active; }

  // Where to connect; the build's host and 8081 unless a test points it elsewhere.
  static void SetEndpoint(std::string host, int32_t port);
  // Back to the state of a fresh process (the test fixtures call it).
  static void Reset();

  // Frames the bytes of one read (joined to what an earlier read left unfinished) and dispatches
  // every whole message. Reading calls it; the benchmark drives it directly.
  static void HandleReceived(std::string_view bytes);

  // The text form of a client message: every value as a JSON string, entries separated by ", ".
  static std::string MessageText(const platform::JsonNode& message);
  // The message as the log may show it: a session id is masked.
  static std::string LogText(std::string_view message);

  // The queued texts, oldest first.
  static const std::deque<std::string>& Sending() { return m_Sending; }

  static inline bool m_Active = false;
  static inline bool m_IsConnected = false;
  static inline int32_t m_FailedConnect = 0;
  static inline double m_LastConnect = 0;
  static inline double m_LastRecv = 0;
  static inline double m_LastPoll = 0;

 private:
  static void Open();
  // Takes the name look-up and the connect a step further; neither ever waits.
  static void ContinueOpen();
  static void OpenFailed();
  static bool IsOpening() { return m_Lookup || m_Connecting; }
  static void Poll();
  static void SendQueued();
  static void ReceiveMessages();
  static void Dispatch(const platform::JsonValue& entry);
  struct Route {
    int32_t code;
    MessageHandler handler;
  };
  // The chat's own routes, then the registered ones. Made at first use: a registrar elsewhere may
  // run before this file's statics are set up.
  static std::vector<Route>& Routes();
  // One message's entries into the channels; false once a handler has dropped `connection`.
  static bool HandleMessage(const platform::JsonValue& root, uint64_t connection);
  // The lines the line reader has just read, into the channels; false once a handler has dropped
  // `connection`.
  static bool HandleLines(uint64_t connection);
  // Messages from a message boundary on, through the general parser and the framer.
  static void HandleRun(std::string_view text, uint64_t connection);
  // Messages cut by the framer.
  static void HandleObjects(const std::vector<std::string_view>& objects, uint64_t connection);
  static void Close();
  // A message was read well, or the connection ends: the counts of the warnings held back.
  static void EndWarnings();
  static double GetWaitRetry();
  static void Enqueue(const platform::JsonNode& message);

  static void ResponseLogin(const platform::JsonValue& entry);
  static void ResponseChatGlobal(const platform::JsonValue& entry);
  static void ResponseChatGuild(const platform::JsonValue& entry);
  static void ResponseChatNotification(const platform::JsonValue& entry);

  static inline std::vector<char> m_RecvBuffer = std::vector<char>(kReadSize);
  static inline std::unique_ptr<platform::TcpSocket> m_Socket;
  // A connection being made over frames: the look-up first, then the connect.
  static inline std::shared_ptr<platform::AddressLookup> m_Lookup;
  static inline std::unique_ptr<platform::TcpSocket> m_Connecting;
  static inline double m_OpenStarted = 0;
  static std::string m_Host;
  static inline int32_t m_Port = kDefaultPort;
  static inline std::deque<std::string> m_Sending;
  // Bytes of the queue's first text already taken by the current connection.
  static inline size_t m_HeadSent = 0;
  static inline ChatStream m_Stream;
  static inline platform::JsonDocument m_Document;
  static inline ChatLineReader m_LineReader;
  // A peer can send these without end; the log shows the first and then their count.
  static inline platform::RepeatedWarning m_NotJson{"Socket: skipped a message that is not JSON"};
  static inline platform::RepeatedWarning m_WithoutList{"Socket: skipped a message without \"r\""};
  // The open message carried over from the last read, completed from the one being handled.
  static inline std::string m_Run;
  // When the read being handled arrived: its lines are dated from it.
  static inline platform::WallTime m_ReceivedAt{};
  // Counts closed connections, so that a read can tell that a handler dropped its connection.
  static inline uint64_t m_Connection = 0;
};
