#include "state/config.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <variant>

#include "platform/device/files.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/log.h"
#include "platform/json/json.h"
#include "state/client_log.h"

namespace {

constexpr std::string_view kFile = "/config.json";
constexpr std::string_view kBrokenFile = "/config.json.broken";
constexpr std::string_view kSessionEntry = "sessionId";
// The account's id kept beside its session, so that a damaged settings file does not turn the
// next login into a new account.
constexpr std::string_view kUserEntry = "userId";

using TextList = std::vector<std::string>;

template <class T>
struct Field {
  T* member;
  T fallback;
};
using AnyField = std::variant<Field<TextList>, Field<std::string>, Field<int32_t>, Field<bool>, Field<float>>;

struct Setting {
  std::string_view key;
  AnyField field;
  bool written = true;  // false: only read, from files of earlier builds
};

// The file's keys in their written order.
const std::vector<Setting>& Settings() {
  static const std::vector<Setting> settings = {
      {"aHelp", Field<TextList>{&Config::m_Help, {}}},
      {"aBlocked", Field<TextList>{&Config::m_Blocked, {}}},
      {"sessionId", Field<std::string>{&Config::m_SessionId, ""}, false},
      {"eula", Field<std::string>{&Config::m_Eula, "00.00.0000"}},
      {"recipeArtisan1", Field<std::string>{&Config::m_RecipeArtisan1, "111111"}},
      {"recipeArtisan2", Field<std::string>{&Config::m_RecipeArtisan2, "111111"}},
      {"recipeArtisan3", Field<std::string>{&Config::m_RecipeArtisan3, "111111"}},
      {"recipeArtisan4", Field<std::string>{&Config::m_RecipeArtisan4, "111111"}},
      {"recipeArtisan5", Field<std::string>{&Config::m_RecipeArtisan5, "111111"}},
      {"guildExchangeSelection", Field<std::string>{&Config::m_GuildExchangeSelection, "1111111"}},
      {"userId", Field<int32_t>{&Config::m_UserId, 0}},
      {"langId", Field<int32_t>{&Config::m_LangId, 0}},
      {"adsUserConsent", Field<int32_t>{&Config::m_AdsUserConsent, 0}},
      {"chatLangId", Field<int32_t>{&Config::m_ChatLangId, 1}},
      {"chestRegion", Field<int32_t>{&Config::m_ChestRegion, 1}},
      {"regionDefault", Field<int32_t>{&Config::m_RegionDefault, 1}},
      {"tutorialStep", Field<int32_t>{&Config::m_TutorialStep, 1}},
      {"tutorialDone", Field<int32_t>{&Config::m_TutorialDone, 0}},
      {"adventureLevel", Field<int32_t>{&Config::m_AdventureLevel, 1}},
      {"adventureScreenMode", Field<int32_t>{&Config::m_AdventureScreenMode, 0}},
      {"chatFontSize", Field<int32_t>{&Config::m_ChatFontSize, 24}},
      {"markerChest", Field<bool>{&Config::m_MarkerChest, true}},
      {"markerHelp", Field<bool>{&Config::m_MarkerHelp, true}},
      {"volumeSound", Field<float>{&Config::m_VolumeSound, 1.0f}},
      {"volumeMusic", Field<float>{&Config::m_VolumeMusic, 1.0f}},
      {"adventureBrightness", Field<float>{&Config::m_AdventureBrightness, 0.5f}},
      {"adventureVolume", Field<float>{&Config::m_AdventureVolume, 0.5f}},
  };
  return settings;
}

// A value's text, whether the file holds it as a JSON string, number or literal.
std::string ValueText(const platform::JsonValue& v) {
  if (auto s = v.GetString()) return std::string(*s);
  if (auto i = v.GetInt64()) return std::to_string(*i);
  if (auto u = v.GetUint64()) return std::to_string(*u);
  if (auto d = v.GetDouble()) {
    char buffer[32];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, *d).ptr;
    return std::string(buffer, end);
  }
  if (auto b = v.GetBool()) return *b ? "true" : "false";
  if (v.IsNull()) return "null";
  return "";
}

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  size_t first = s.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

// Blanks around and a sign in front allowed; anything else that is no number of type T gives none.
// from_chars reads the same whatever the process locale.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  text = Trim(text);
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// ASCII only, so the process locale plays no part; `lower` is in lower case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

void Read(const platform::JsonValue& v, TextList& list) {
  for (const auto& item : v.Items()) list.push_back(ValueText(item));
}
void Read(const platform::JsonValue& v, std::string& text) { text = ValueText(v); }
void Read(const platform::JsonValue& v, int32_t& number) { number = ParseNumber<int32_t>(ValueText(v)).value_or(0); }
void Read(const platform::JsonValue& v, float& number) {
  auto parsed = ParseNumber<float>(ValueText(v));
  // "nan" and "inf" are numbers to from_chars but no volume or brightness.
  number = parsed && std::isfinite(*parsed) ? *parsed : 0.0f;
}
void Read(const platform::JsonValue& v, bool& flag) {
  std::string text = ValueText(v);
  flag = !text.empty() && !EqualsIgnoringCase(text, "false");
}

platform::JsonNode Node(const TextList& list) {
  platform::JsonNode array = platform::JsonNode::Array();
  for (const auto& text : list) array.Add(text);
  return array;
}
template <class T>
platform::JsonNode Node(const T& value) {
  return platform::JsonNode(value);
}

}  // namespace

void Config::SetUp() {
  if (s_SetUp) return;
  s_SetUp = true;
  ClientLog::Log("Config.Config()");
  SetDefaultValues();
  Load();
}

void Config::SetDefaultValues() {
  ClientLog::Log("Config.SetDefaultValues()");
  for (const auto& setting : Settings())
    std::visit([](const auto& f) { *f.member = f.fallback; }, setting.field);
}

void Config::Load() {
  ClientLog::Log("Config.Load()");
  m_SessionId = platform::protected_storage::Read(kSessionEntry);
  // Whatever became of the file, the account stays the device's: a login without it would make
  // a new one and overwrite the stored id.
  const int32_t storedUser = ParseNumber<int32_t>(platform::protected_storage::Read(kUserEntry)).value_or(0);
  const std::string account = ", using the defaults and the stored account " + std::to_string(storedUser);
  if (!platform::files::Exists(kFile)) {
    m_UserId = storedUser;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(GetPath()), ec)) {
      platform::log::Error("Config.Load(): " + GetPath() + " is no file, left in place" + account);
    } else if (storedUser != 0) {
      platform::log::Warning("Config.Load(): " + GetPath() + " is missing" + account);
    }
    return;
  }
  // An unusable file is kept aside for a look rather than overwritten by the next save, and the
  // account survives it.
  auto fallBack = [&](const std::string& why) {
    const bool moved = platform::files::Rename(kFile, kBrokenFile);
    m_UserId = storedUser;
    platform::log::Error("Config.Load(): " + GetPath() + " " + why + "; " +
                         (moved ? "moved aside as " + std::string(kBrokenFile.substr(1)) : std::string("left in place")) +
                         account);
  };
  // A settings file is a few KB; a huge one is damaged, and must not fill the memory.
  auto text = platform::files::Read(kFile, kMaxFileBytes);
  if (!text) return fallBack("cannot be read");
  platform::JsonDocument doc;
  if (!doc.Parse(*text)) return fallBack("is no valid JSON (" + doc.Error() + ")");
  const platform::JsonValue root = doc.Root();
  if (!root.IsObject()) return fallBack("holds no JSON object");
  for (const auto& setting : Settings()) {
    const platform::JsonValue value = root[setting.key];
    if (value.IsMissing()) continue;
    std::visit([&](const auto& f) { Read(value, *f.member); }, setting.field);
  }
  if (const int32_t size = ChatFontSize(); size != m_ChatFontSize) {
    platform::log::Warning("Config.Load(): chatFontSize " + std::to_string(m_ChatFontSize) + " lies outside " +
                           std::to_string(kChatFontSizeMin) + " to " + std::to_string(kChatFontSizeMax) + ", using " +
                           std::to_string(size));
    m_ChatFontSize = size;
  }
}

// A size out of range takes the nearer bound: a stored 40 reads as the largest, not the smallest.
int32_t Config::ChatFontSize() { return std::clamp(m_ChatFontSize, kChatFontSizeMin, kChatFontSizeMax); }

void Config::Save() {
  SetUp();
  ClientLog::Log("Config.Save()");
  platform::JsonNode object = platform::JsonNode::Object();
  for (const auto& setting : Settings()) {
    if (!setting.written) continue;
    std::visit([&](const auto& f) { object.Set(setting.key, Node(*f.member)); }, setting.field);
  }
  // The session id first: when the file drops an earlier build's "sessionId", the id must
  // already be safe elsewhere.
  platform::protected_storage::Write(kSessionEntry, m_SessionId);  // logs its own failures
  platform::protected_storage::Write(kUserEntry, m_UserId == 0 ? std::string() : std::to_string(m_UserId));
  platform::JsonWriteOptions options;
  options.scalarsAsStrings = true;
  std::string failure;
  if (platform::files::Write(kFile, platform::WriteJson(object, options), failure)) {
    s_SaveFailed = false;
  } else if (!s_SaveFailed) {
    // Screens save after every change; one line says it, until a save works again.
    s_SaveFailed = true;
    platform::log::Error("Config.Save(): " + failure + "; the settings are kept in memory only, the account " +
                         std::to_string(m_UserId) + " in the protected storage");
  }
}

std::string Config::GetPath() {
  auto file = platform::files::Resolve(kFile);
  return file ? file->string() : std::string();
}

void Config::Reset() {
  s_SetUp = false;
  s_SaveFailed = false;
  SetDefaultValues();
}
