#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "build_config.h"
#include "platform/json/json.h"
#include "state/client_log.h"

namespace platform {
class HttpTransfer;
}
class ServerAsset;

// The response side of the game-server connection: build flags, base address, the envelope check
// of every answer and the dispatcher that merges its records into `Data`. The client's logging is
// its base's, so `Server::Log` reads as it always has.
class Server : public ClientLog {
 public:
  Server() = delete;

  static constexpr int32_t LANG_DE = 1;
  static constexpr int32_t LANG_EN = 2;
  static constexpr int32_t LANG_FR = 3;
  static constexpr int32_t LANG_ES = 4;
  static constexpr int32_t LANG_PT = 5;
  static constexpr int32_t LANG_RU = 6;
  static constexpr int32_t LANG_ZH = 7;
  static constexpr int32_t LANG_KO = 8;
  static constexpr int32_t LANG_JA = 9;
  static constexpr int32_t LANG_ID = 10;
  static constexpr int32_t LANG_VN = 11;
  static constexpr int32_t LANG_TH = 12;

  // Build flags.
  static constexpr bool AMAZON_APK = false;  // the build for the second Android store
  static constexpr bool RELEASE = true;      // the build's address is the release server's
  static constexpr bool LIVE_ADS = true;     // advertising in live mode rather than test mode

  // The game server's base address, ending in "/"; pages are appended directly. The build's
  // VARNHOLD_HOST; development runs and tests point it elsewhere with SetHost.
  static inline std::string HOST = build::kHost;
  static void SetHost(std::string base);  // adds the final "/" when missing

  // The advertising server's base addresses, live and test mode: the build's VARNHOLD_ADS_HOST and
  // VARNHOLD_ADS_TEST_HOST. A run pointed at another game server (--server) asks that one for its
  // ads too, so a sandbox on any port answers the watched videos.
  static inline std::string ADS_HOST = build::kAdsHost;
  static inline std::string ADS_TEST_HOST = build::kAdsTestHost;
  static void SetAdsHost(std::string base);  // both modes; adds the final "/" when missing

  // "rc" of the last answer examined (0 when absent), and the language key of the last refusal
  // (empty after an accepted answer).
  static inline int32_t m_RC = 0;
  static inline std::string m_ErrorMessage;

  // The first-use set-up: frame rate 30, vertical sync on every second refresh. Runs once;
  // the start scene calls it first, every request makes sure of it.
  static void SetUp();

  // The envelope check of a finished transfer: true when the answer is accepted and merged. A
  // refusal shows its message and merges nothing; an answer that is not a JSON object gives
  // false with no message.
  static bool Parse(const platform::HttpTransfer& transfer);
  // The dispatcher: merges every record of the answer, in the fixed order of the key table.
  static void Parse(const platform::JsonValue& answer);

  // Draws a new request validation code and loads the start scene, which logs in again.
  static void OnAsyncContinue();

  // One entry of the dispatcher's table; a slot a test has emptied is skipped. The record parsers
  // are private to the parse_*.cpp that read them, each handing its rows to this table.
  using RecordParser = void (*)(const platform::JsonValue&);
  struct Dispatch {
    std::string_view key;
    RecordParser parse;
  };
  static constexpr size_t kDispatchCount = 49;
  // The table in merge order.
  static std::span<const Dispatch> DispatchTable();
  // For tests: puts `parse` in the slot of `key` and returns what was there (none for an
  // unknown key, which changes nothing).
  static RecordParser ReplaceParser(std::string_view key, RecordParser parse);

  // ---- Asset files, definitions and texts (net/server_asset.cpp, net/server_resources.cpp) ----
  // The listed asset files whose local copy is missing or differs, in the order of the answer.
  static std::vector<ServerAsset> m_ServerAssets;
  static void ParseServerAssetArray(const platform::JsonValue& list);
  // The definitions (texts "base" and "dungeon" of the bundle "base") and the current language's
  // texts (bundle "lang"), read from the data directory.
  static void LoadResourceBase();
  static void LoadResourceLang();
  static void ParseJsonFromAsset(std::string_view assetName, std::string_view fileName);
  // The definitions dispatcher: the readers of its keys, in their fixed order.
  static void ParseAsset(const platform::JsonValue& object);
};
