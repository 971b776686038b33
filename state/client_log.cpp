#include "state/client_log.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "state/config.h"
#include "state/data.h"
#include "state/utf8.h"

namespace {

constexpr std::string_view kMask = "***";

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The session ids of this login: the stored one it was sent with, the current one, and every
// "sid" value a line has shown since. A session the user record has since replaced stays secret.
std::vector<std::string>& LoginSessions() {
  static std::vector<std::string> ids;
  return ids;
}

void AddSession(std::string_view id) {
  // "0-NONE" stands for no session and is no secret.
  auto& ids = LoginSessions();
  if (!id.empty() && id != "0-NONE" && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.emplace_back(id);
}

// The index of the quote that closes the JSON string opened at `open`; the text's size when none.
size_t StringEnd(std::string_view text, size_t open) {
  size_t i = open + 1;
  while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
  return std::min(i, text.size());
}

// The inside of a JSON string with its escapes undone (each code unit as UTF-8): enough to
// compare a key and to find the value elsewhere.
std::string Unescape(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\' || i + 1 >= raw.size()) {
      out += raw[i];
      continue;
    }
    const char c = raw[++i];
    unsigned code = 0;
    const char* hex = raw.data() + i + 1;
    if (c == 'u' && i + 4 < raw.size() && std::from_chars(hex, hex + 4, code, 16).ptr == hex + 4) {
      i += 4;
      AppendUtf8(out, code);
      continue;
    }
    static constexpr std::string_view kFrom = "bfnrt", kTo = "\b\f\n\r\t";
    const size_t simple = kFrom.find(c);
    out += simple == std::string_view::npos ? c : kTo[simple];
  }
  return out;
}

// Replaces the value of every member whose key reads "sid" once its escapes are undone: a JSON
// string keeps its quotes, a bare value runs to the next delimiter. Each value found joins the
// ids of this login, so that it is hidden wherever else it appears.
void MaskSidMembers(std::string& text) {
  for (size_t at = text.find('"'); at != std::string::npos;) {
    const size_t close = StringEnd(text, at);
    if (close >= text.size()) return;
    const std::string_view key(text.data() + at + 1, close - at - 1);
    size_t i = close + 1;
    while (i < text.size() && IsBlank(text[i])) ++i;
    const bool isSid = i < text.size() && text[i] == ':' &&
                       (key == "sid" || (key.find('\\') != std::string_view::npos && Unescape(key) == "sid"));
    if (!isSid) {
      at = text.find('"', close + 1);
      continue;
    }
    ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t begin = i, end = i;
    const bool quoted = i < text.size() && text[i] == '"';
    if (quoted) {
      begin = i + 1;
      end = StringEnd(text, i);
      AddSession(Unescape(std::string_view(text).substr(begin, end - begin)));
    } else {
      while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' && !IsBlank(text[end]))
        ++end;
      AddSession(std::string_view(text).substr(begin, end - begin));
    }
    text.replace(begin, end - begin, kMask);
    at = text.find('"', begin + kMask.size() + (quoted ? 1 : 0));
  }
}

// A form or query field "sid=..." up to the next "&".
void MaskSidFields(std::string& text) {
  constexpr std::string_view kField = "sid=";
  for (size_t at = text.find(kField); at != std::string::npos; at = text.find(kField, at + kField.size())) {
    if (at > 0 && text[at - 1] != '&' && text[at - 1] != '?' && !IsBlank(text[at - 1])) continue;
    const size_t begin = at + kField.size();
    const size_t end = std::min(text.find('&', begin), text.size());
    text.replace(begin, end - begin, kMask);
  }
}

void MaskOccurrences(std::string& text, std::string_view secret) {
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + kMask.size()))
    text.replace(at, secret.size(), kMask);
}

}  // namespace

void ClientLog::ForgetSessions() { LoginSessions().clear(); }

std::string ClientLog::MaskSession(std::string_view text) {
  std::string out(text);
  AddSession(Data::m_SessionId);
  AddSession(Config::m_SessionId);
  MaskSidMembers(out);
  for (const std::string& id : LoginSessions()) MaskOccurrences(out, id);
  MaskSidFields(out);
  return out;
}

void ClientLog::Log(std::string_view text) {
  if (LOGGING) platform::log::Debug(MaskSession(text));
}
void ClientLog::LogWarning(std::string_view text) { platform::log::Warning(MaskSession(text)); }
void ClientLog::LogError(std::string_view text) { platform::log::Error(MaskSession(text)); }
