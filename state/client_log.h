#pragma once
#include <string>
#include <string_view>

// Logging for the whole client. Every line has the session id masked, whichever way it got into
// the text.
class ClientLog {
 public:
  ClientLog() = delete;

  // Debug lines of `Log`. Off in shipped builds; a development run or a test switches it on
  // before its first request.
  static inline bool LOGGING = false;

  static void Log(std::string_view text);  // debug log, only while LOGGING
  static void LogWarning(std::string_view text);
  static void LogError(std::string_view text);
  // The text with the current session id, the value of every "sid" JSON member and every
  // "sid=" form field replaced.
  static std::string MaskSession(std::string_view text);
  // A login begins: the session ids seen so far are no longer looked for.
  static void ForgetSessions();
};
