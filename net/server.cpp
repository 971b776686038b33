#include "net/server.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/answer_merged.h"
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
    for (const Dispatch& entry : g_Dispatch) keys.push_back(entry.key);
    return platform::JsonKeyIndex(std::move(keys));
  }();
  // The answer's members are walked once; the records then merge in the table's order.
  std::array<platform::JsonValue, kDispatchCount> records;
  platform::ForEachKnownMember(answer, index, [&](size_t i, const platform::JsonValue& v) { records[i] = v; });
  AnswerMerged merged;
  for (size_t i = 0; i < kDispatchCount; ++i) {
    if (!g_Dispatch[i].parse || records[i].IsMissing()) continue;
    g_Dispatch[i].parse(records[i]);
    merged.Add(i);
  }
  AnswerMerged::Merged.Invoke(merged);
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
