#include "net/server.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/utf8.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/engine/log.h"
#include "platform/json/json_keys.h"
#include "shell/message_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/json_read.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

namespace {

constexpr std::string_view kMask = "***";
constexpr std::string_view kAsync = "Response.Server.Async";

// Merge order. Later parsers see what earlier ones merged from the same answer: the user record
// comes before the lists, so they see the new account values.
std::array<Server::Dispatch, Server::kDispatchCount> g_Dispatch{{
    {"aServerAsset", &Server::ParseServerAssetArray},
    {"Security", &Server::ParseSecurity},
    {"User", &Server::ParseUser},
    {"Validation", &Server::ParseValidation},
    {"aItem", &Server::ParseItemArray},
    {"aCraftsman", &Server::ParseCraftsmanArray},
    {"aHero", &Server::ParseHeroArray},
    {"aHeroSkill", &Server::ParseHeroSkillArray},
    {"aMail", &Server::ParseMailArray},
    {"aSell", &Server::ParseSellArray},
    {"aMission", &Server::ParseMissionArray},
    {"aEnemy", &Server::ParseEnemyArray},
    {"Present", &Server::ParsePresent},
    {"aNews", &Server::ParseNewsArray},
    {"aNotify", &Server::ParseNotifyArray},
    {"aDuelResult", &Server::ParseDuelResultArray},
    {"aBuff", &Server::ParseBuffArray},
    {"aDuelTop", &Server::ParseDuelTopArray},
    {"aCalendar", &Server::ParseCalendarArray},
    {"ResultListChest", &Server::ParseResultListChest},
    {"ResultTask", &Server::ParseResultTask},
    {"ResultMission", &Server::ParseResultMission},
    {"ResultPresent", &Server::ParseResultPresent},
    {"ResultRaid", &Server::ParseResultRaid},
    {"aGuildSearch", &Server::ParseGuildSearchArray},
    {"aGuildRequest", &Server::ParseGuildRequestArray},
    {"aGuildMember", &Server::ParseGuildMemberArray},
    {"aGuildLog", &Server::ParseGuildLogArray},
    {"aGuildShop", &Server::ParseGuildShopArray},
    {"aGuildRaidPlan", &Server::ParseGuildRaidPlanArray},
    {"aGuildExchange", &Server::ParseGuildExchangeArray},
    {"aGuildNews", &Server::ParseGuildNewsArray},
    {"GuildTask", &Server::ParseGuildTask},
    {"Guild", &Server::ParseGuild},
    {"UserInfo", &Server::ParseUserInfo},
    {"GuildInfo", &Server::ParseGuildInfo},
    {"Raid", &Server::ParseRaid},
    {"Competition", &Server::ParseCompetition},
    {"CompetitionResults", &Server::ParseCompetitionResults},
    {"aAdventure", &Server::ParseAdventureArray},
    {"aAdventureLoot", &Server::ParseAdventureLootArray},
    {"aAdventureDrop", &Server::ParseAdventureDropArray},
    {"Dungeon", &Server::ParseDungeon},
    {"aEvent", &Server::ParseEventArray},
    {"aShow", &Server::ParseShowArray},
    {"aUserIcon", &Server::ParseUserIconArray},
    {"aGuildIcon", &Server::ParseGuildIconArray},
    {"aTavernTask", &Server::ParseTavernTaskArray},
    {"TavernRaradoved", &Server::ParseTavernRaradoved},
}};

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

std::string TrimQuotes(std::string text) {
  const size_t begin = text.find_first_not_of('"');
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of('"') - begin + 1);
}

}  // namespace

void Server::SetHost(std::string base) {
  if (base.empty() || base.back() != '/') base += '/';
  HOST = std::move(base);
}

void Server::SetUp() {
  static const bool done = [] {
    platform::device::SetTargetFrameRate(30);
    platform::device::SetVSyncCount(2);
    return true;
  }();
  (void)done;
}

void Server::ForgetSessions() { LoginSessions().clear(); }

std::string Server::MaskSession(std::string_view text) {
  std::string out(text);
  AddSession(Data::m_SessionId);
  AddSession(Config::m_SessionId);
  MaskSidMembers(out);
  for (const std::string& id : LoginSessions()) MaskOccurrences(out, id);
  MaskSidFields(out);
  return out;
}


void Server::Log(std::string_view text) {
  if (LOGGING) platform::log::Debug(MaskSession(text));
}
void Server::LogWarning(std::string_view text) { platform::log::Warning(MaskSession(text)); }
void Server::LogError(std::string_view text) { platform::log::Error(MaskSession(text)); }

bool Server::Parse(const platform::HttpTransfer& transfer) {
  m_ErrorMessage.clear();
  m_RC = 0;

  // One parser for every answer keeps its buffers warm; an answer handled while another is being
  // merged (a handler that finishes a transfer) gets its own.
  static platform::JsonDocument shared;
  static bool sharedInUse = false;
  std::optional<platform::JsonDocument> own;
  platform::JsonDocument& document = sharedInUse ? own.emplace() : shared;
  struct Release {
    bool* flag;
    ~Release() {
      if (flag) *flag = false;
    }
  } release{sharedInUse ? nullptr : &sharedInUse};
  sharedInUse = true;
  if (!document.Parse(transfer.Body()) || !document.Root().IsObject()) {
    const std::string why = document.Ok() ? "another JSON value" : document.Error();
    LogWarning("Server.Parse: the answer of " + transfer.Url() + " is no JSON object (" + why + ")");
    return false;
  }
  const platform::JsonValue answer = document.Root();
  Data::RefreshRequestValidationCode();

  JsonRead::Get(answer, "rc", m_RC);
  if (m_RC != 1) {
    m_ErrorMessage = "Invalid";
    if (answer.Has("msg")) m_ErrorMessage = TrimQuotes(JsonRead::Text(answer["msg"]));
    MessagePanel* message = MessagePanel::Show(Language::Get(m_ErrorMessage));
    if (message && m_ErrorMessage == kAsync) message->OnClose.AddListener(&Server::OnAsyncContinue);
    return false;
  }
  Parse(answer);
  return true;
}

void Server::Parse(const platform::JsonValue& answer) {
  static const platform::JsonKeyIndex index = [] {
    std::vector<std::string_view> keys;
    for (const Dispatch& entry : g_Dispatch) keys.push_back(entry.key);
    return platform::JsonKeyIndex(std::move(keys));
  }();
  // The answer's members are walked once; the records then merge in the table's order.
  std::array<platform::JsonValue, kDispatchCount> records;
  platform::ForEachKnownMember(answer, index, [&](size_t i, const platform::JsonValue& v) { records[i] = v; });
  for (size_t i = 0; i < kDispatchCount; ++i) {
    if (g_Dispatch[i].parse && !records[i].IsMissing()) g_Dispatch[i].parse(records[i]);
  }
}

void Server::OnAsyncContinue() {
  Data::RefreshRequestValidationCode();
  MySceneManager::LoadScene(MySceneManager::SCENE_WELCOME);
}

void Server::ParseSecurity(const platform::JsonValue& record) { JsonRead::Get(record, "arc", Data::m_AdsRequestCode); }

void Server::ParseValidation(const platform::JsonValue& record) {
  Data::m_EmailRequest.clear();
  JsonRead::Get(record, "mail_request", Data::m_EmailRequest);
}

std::span<const Server::Dispatch> Server::DispatchTable() { return g_Dispatch; }

Server::RecordParser Server::ReplaceParser(std::string_view key, RecordParser parse) {
  for (Dispatch& entry : g_Dispatch)
    if (entry.key == key) return std::exchange(entry.parse, parse);
  return nullptr;
}
