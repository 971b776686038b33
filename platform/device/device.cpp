/*
 * Keeps what the program knows of its device in one State, where most getters return what the
 * matching setter stored or a default. Three answers take more work: the language falls back to
 * the environment, the device id is read from protected storage or made anew, and the advertising
 * identifier is delivered by a later poll. Opening a link or quitting is only recorded here, for
 * others to read and act on. The state has no lock.
 */
#include "platform/device/device.h"

#include <cstdlib>
#include <optional>
#include <random>
#include <utility>

#include "build_config.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/log.h"
#include "platform/engine/poll.h"

namespace platform::device {
namespace {
constexpr const char* kDeviceIdEntry = "device-id";
constexpr const char* kNoAdvertisingId = "00000000-0000-0000-0000-000000000000";

struct State {
  Reachability reachability = Reachability::LocalNetwork;
  // Empty until set, which makes GetSystemLanguage ask the environment.
  std::optional<SystemLanguage> language;
  PlatformId platform = PlatformId::Other;
  std::string appVersion = build::kAppVersion;
  std::string installerName;
  InstallMode installMode = InstallMode::Unknown;
  std::string deviceId;
  std::string advertisingId = kNoAdvertisingId;
  std::vector<std::function<void(std::string)>> advertisingAnswers;
  ScreenSize screen{1080, 1920};
  Orientation orientation = Orientation::Portrait;
  std::string clipboard;
  std::vector<std::string> links;
  bool quit = false;
  int frameRate = -1;
  int vSync = 1;
};
State& S() {
  static State s;
  return s;
}

// Makes 32 lowercase hex digits, the form DeviceId accepts. Each draw gives eight, lowest four
// bits first: 0x2f yields "f2000000".
std::string NewDeviceId() {
  std::random_device entropy;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  while (id.size() < 32) {
    unsigned int bits = entropy();
    for (int i = 0; i < 8; ++i, bits >>= 4) id += kHex[bits & 15];
  }
  return id;
}
}  // namespace

Reachability NetworkReachability() { return S().reachability; }
void SetNetworkReachability(Reachability reachability) { S().reachability = reachability; }

SystemLanguage LanguageOfLocale(std::string_view locale) {
  struct Entry {
    std::string_view prefix;
    SystemLanguage language;
  };
  // Longest prefixes first, so the Chinese scripts are told apart.
  static constexpr Entry kTable[] = {
      {"zh_TW", SystemLanguage::ChineseTraditional}, {"zh_HK", SystemLanguage::ChineseTraditional},
      {"zh_Hant", SystemLanguage::ChineseTraditional}, {"zh_CN", SystemLanguage::ChineseSimplified},
      {"zh_SG", SystemLanguage::ChineseSimplified}, {"zh_Hans", SystemLanguage::ChineseSimplified},
      {"zh", SystemLanguage::Chinese}, {"en", SystemLanguage::English}, {"de", SystemLanguage::German},
      {"fr", SystemLanguage::French}, {"es", SystemLanguage::Spanish}, {"pt", SystemLanguage::Portuguese},
      {"ru", SystemLanguage::Russian}, {"ko", SystemLanguage::Korean}, {"ja", SystemLanguage::Japanese},
      {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian}, {"vi", SystemLanguage::Vietnamese},
      {"th", SystemLanguage::Thai},
  };
  // The first match wins, so the order of the table matters: with "zh" first, "zh_TW" would come
  // out as plain Chinese.
  for (const Entry& e : kTable) {
    if (locale.substr(0, e.prefix.size()) != e.prefix) continue;
    // The prefix must be a whole part of the locale: "en_GB.UTF-8" is English because '_' follows
    // "en", while "eng" matches nothing and is Unknown.
    char next = locale.size() > e.prefix.size() ? locale[e.prefix.size()] : '\0';
    if (next == '\0' || next == '_' || next == '-' || next == '.' || next == '@') return e.language;
  }
  return SystemLanguage::Unknown;
}

// A language that was set comes first. After that the first variable that is not empty decides
// alone, even when its language is unknown: with LC_ALL=C and LANG=de_DE the answer is Unknown,
// not German.
SystemLanguage GetSystemLanguage() {
  if (S().language) return *S().language;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) return LanguageOfLocale(value);
  return SystemLanguage::Unknown;
}
void SetSystemLanguage(SystemLanguage language) { S().language = language; }

PlatformId GetPlatformId() { return S().platform; }
void SetPlatformId(PlatformId id) { S().platform = id; }

std::string AppVersion() { return S().appVersion; }
void SetAppVersion(std::string version) { S().appVersion = std::move(version); }

std::string InstallerName() { return S().installerName; }
void SetInstallerName(std::string name) { S().installerName = std::move(name); }
InstallMode GetInstallMode() { return S().installMode; }
void SetInstallMode(InstallMode mode) { S().installMode = mode; }

const char* InstallModeName(InstallMode mode) {
  switch (mode) {
    case InstallMode::Unknown: return "Unknown";
    case InstallMode::Store: return "Store";
    case InstallMode::DeveloperBuild: return "DeveloperBuild";
    case InstallMode::Adhoc: return "Adhoc";
    case InstallMode::Enterprise: return "Enterprise";
    case InstallMode::Editor: return "Editor";
  }
  // Reached only by a value outside the enumeration. The switch has no default, so compilers can
  // warn when a new mode lacks its name.
  return "Unknown";
}

// Reads the storage once and then answers from memory, so the id stays the same for the run unless
// Reset clears it.
std::string DeviceId() {
  State& s = S();
  if (!s.deviceId.empty()) return s.deviceId;
  s.deviceId = protected_storage::Read(kDeviceIdEntry);
  // An entry that is absent, cut short or otherwise not 32 lowercase hex digits is replaced by a
  // new id, so callers can rely on the form.
  if (s.deviceId.size() != 32 || s.deviceId.find_first_not_of("0123456789abcdef") != std::string::npos) {
    // Kept for this run even when it cannot be stored.
    s.deviceId = NewDeviceId();
    protected_storage::Write(kDeviceIdEntry, s.deviceId);
  }
  return s.deviceId;
}

// Never answers within the call, so a caller can finish its own set-up before the callback runs.
// The poll is registered on the first request and stays for the life of the program.
void RequestAdvertisingIdentifier(std::function<void(std::string)> answer) {
  static const bool polled = [] {
    RegisterPoll([] {
      // The list is taken out before the callbacks run. One that asks again is added to the fresh
      // list and answered by the next poll, instead of growing the list being walked.
      auto answers = std::exchange(S().advertisingAnswers, {});
      // Passes the identifier as it is now, so a change made after the request still counts.
      for (auto& fn : answers) fn(S().advertisingId);
    });
    return true;
  }();
  (void)polled;
  // An empty function is dropped here, since calling it in the poll would throw.
  if (answer) S().advertisingAnswers.push_back(std::move(answer));
}
void SetAdvertisingIdentifier(std::string identifier) { S().advertisingId = std::move(identifier); }

ScreenSize GetScreenSize() { return S().screen; }
void SetScreenSize(ScreenSize size) { S().screen = size; }
Orientation GetOrientation() { return S().orientation; }
void SetOrientation(Orientation orientation) { S().orientation = orientation; }

std::string Clipboard() { return S().clipboard; }
void SetClipboard(std::string text) { S().clipboard = std::move(text); }

void OpenLink(std::string url) {
  // Only the part before the query or fragment is logged, as the rest may carry private values:
  // "page?user=7" is logged as "page (query withheld)". The recorded link stays whole.
  const size_t query = url.find_first_of("?#");
  log::Debug("device: open link " + url.substr(0, query) + (query == std::string::npos ? "" : " (query withheld)"));
  S().links.push_back(std::move(url));
}
const std::vector<std::string>& OpenedLinks() { return S().links; }

// Sets a flag and returns; the program goes on until whoever asks QuitRequested ends it.
void Quit() {
  log::Debug("device: quit");
  S().quit = true;
}
bool QuitRequested() { return S().quit; }

void SetTargetFrameRate(int framesPerSecond) { S().frameRate = framesPerSecond; }
int TargetFrameRate() { return S().frameRate; }
void SetVSyncCount(int refreshesPerFrame) { S().vSync = refreshesPerFrame; }
int VSyncCount() { return S().vSync; }

// Also drops advertising callbacks still waiting and the remembered device id. The stored id is
// left alone, so the next DeviceId call reads it back.
void Reset() { S() = State(); }

}  // namespace platform::device
