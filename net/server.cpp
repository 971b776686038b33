#include "net/server.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/answer_merged.h"
#include "net/parse_dispatch.h"
#include "net/transport_screen.h"
#include "state/utf8.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/json/json_keys.h"
#include "state/data.h"
#include "state/json_read.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

namespace {

constexpr std::string_view kAsync = "Response.Server.Async";

// Merge order. Later parsers see what earlier ones merged from the same answer: the user record
// comes before the lists, so they see the new account values.
constexpr std::string_view kMergeOrder[Server::kDispatchCount] = {
    "aServerAsset", "Security", "User", "Validation", "aItem", "aCraftsman", "aHero", "aHeroSkill", "aMail",
    "aSell", "aMission", "aEnemy", "Present", "aNews", "aNotify", "aDuelResult", "aBuff", "aDuelTop",
    "aCalendar", "ResultListChest", "ResultTask", "ResultMission", "ResultPresent", "ResultRaid",
    "aGuildSearch", "aGuildRequest", "aGuildMember", "aGuildLog", "aGuildShop", "aGuildRaidPlan",
    "aGuildExchange", "aGuildNews", "GuildTask", "Guild", "UserInfo", "GuildInfo", "Raid", "Competition",
    "CompetitionResults", "aAdventure", "aAdventureLoot", "aAdventureDrop", "Dungeon", "aEvent", "aShow",
    "aUserIcon", "aGuildIcon", "aTavernTask", "TavernRaradoved"};

void ParseSecurity(const platform::JsonValue& record) { JsonRead::Get(record, "arc", Data::m_AdsRequestCode); }

void ParseValidation(const platform::JsonValue& record) {
  Data::m_EmailRequest.clear();
  JsonRead::Get(record, "mail_request", Data::m_EmailRequest);
}

std::span<const Server::Dispatch> ServerRows() {
  static constexpr Server::Dispatch kRows[] = {
      {"aServerAsset", &Server::ParseServerAssetArray},
      {"Security", &ParseSecurity},
      {"Validation", &ParseValidation},
  };
  return kRows;
}

// The rows every parse_*.cpp hands in, put in merge order. A key no file serves keeps an empty
// slot, and a row of no key in the order is left out; both are logged, as they are wiring faults.
std::array<Server::Dispatch, Server::kDispatchCount> BuildTable() {
  std::array<Server::Dispatch, Server::kDispatchCount> table{};
  for (size_t i = 0; i < table.size(); ++i) table[i].key = kMergeOrder[i];
  const std::span<const Server::Dispatch> files[] = {ServerRows(),        parse::UserRows(),  parse::OwnRows(),
                                                     parse::ResultRows(), parse::GuildRows(), parse::WorldRows(),
                                                     parse::DungeonRows()};
  for (std::span<const Server::Dispatch> rows : files)
    for (const Server::Dispatch& row : rows) {
      const auto slot =
          std::find_if(table.begin(), table.end(), [&](const Server::Dispatch& e) { return e.key == row.key; });
      if (slot == table.end())
        Server::LogError("Server: the parser row \"" + std::string(row.key) + "\" has no place in the merge order");
      else
        slot->parse = row.parse;
    }
  for (const Server::Dispatch& entry : table)
    if (!entry.parse) Server::LogError("Server: no parser serves \"" + std::string(entry.key) + "\"");
  return table;
}

std::array<Server::Dispatch, Server::kDispatchCount>& Table() {
  static std::array<Server::Dispatch, Server::kDispatchCount> table = BuildTable();
  return table;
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

void Server::SetAdsHost(std::string base) {
  if (base.empty() || base.back() != '/') base += '/';
  ADS_HOST = base;
  ADS_TEST_HOST = std::move(base);
}

void Server::SetUp() {
  static const bool done = [] {
    platform::device::SetTargetFrameRate(30);
    platform::device::SetVSyncCount(2);
    return true;
  }();
  (void)done;
}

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
    transport_screen::ShowMessage(std::nullopt, Language::Get(m_ErrorMessage),
                                  m_ErrorMessage == kAsync ? &Server::OnAsyncContinue : nullptr);
    return false;
  }
  Parse(answer);
  return true;
}

void Server::Parse(const platform::JsonValue& answer) {
  static const platform::JsonKeyIndex index = [] {
    std::vector<std::string_view> keys;
    for (const Dispatch& entry : Table()) keys.push_back(entry.key);
    return platform::JsonKeyIndex(std::move(keys));
  }();
  // The answer's members are walked once; the records then merge in the table's order.
  std::array<platform::JsonValue, kDispatchCount> records;
  platform::ForEachKnownMember(answer, index, [&](size_t i, const platform::JsonValue& v) { records[i] = v; });
  const auto& table = Table();
  AnswerMerged merged;
  for (size_t i = 0; i < kDispatchCount; ++i) {
    if (!table[i].parse || records[i].IsMissing()) continue;
    table[i].parse(records[i]);
    merged.Add(i);
  }
  AnswerMerged::Merged.Invoke(merged);
}

void Server::OnAsyncContinue() {
  Data::RefreshRequestValidationCode();
  MySceneManager::LoadScene(MySceneManager::SCENE_WELCOME);
}

std::span<const Server::Dispatch> Server::DispatchTable() { return Table(); }

Server::RecordParser Server::ReplaceParser(std::string_view key, RecordParser parse) {
  for (Dispatch& entry : Table())
    if (entry.key == key) return std::exchange(entry.parse, parse);
  return nullptr;
}
