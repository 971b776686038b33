#include "net/server.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device.h"
#include "platform/http.h"
#include "platform/json_keys.h"
#include "platform/log.h"
#include "shell/message_panel.h"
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

// Replaces the value after every `"sid"` key: a JSON string keeps its quotes, a bare value
// runs to the next delimiter.
void MaskSidMembers(std::string& text) {
  constexpr std::string_view kKey = "\"sid\"";
  for (size_t at = text.find(kKey); at != std::string::npos; at = text.find(kKey, at)) {
    size_t i = at + kKey.size();
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i >= text.size() || text[i] != ':') {
      at = i;
      continue;
    }
    ++i;
    while (i < text.size() && IsBlank(text[i])) ++i;
    size_t begin = i, end = i;
    if (i < text.size() && text[i] == '"') {
      begin = end = i + 1;
      while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      end = std::min(end, text.size());
    } else {
      while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' && !IsBlank(text[end]))
        ++end;
    }
    text.replace(begin, end - begin, kMask);
    at = begin + kMask.size();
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

std::string Server::MaskSession(std::string_view text) {
  std::string out(text);
  // "0-NONE" stands for no session and is no secret. A session the user record has since
  // replaced stays secret too.
  static std::vector<std::string> sessions;
  const std::string& current = Data::m_SessionId;
  if (!current.empty() && current != "0-NONE" && std::find(sessions.begin(), sessions.end(), current) == sessions.end())
    sessions.push_back(current);
  for (const std::string& id : sessions) MaskOccurrences(out, id);
  MaskSidMembers(out);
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
    LogWarning("Server.Parse: the answer of " + transfer.Url() + " is no JSON object");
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
