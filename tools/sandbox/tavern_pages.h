#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/json/json.h"

namespace httplib {
class Server;
}

// The sandbox's tavern: four sample tasks per player (one of each goal), the reward bags and the
// Raradoved dice game against a recorded opponent. Kept in memory only, like the players' worlds.
namespace sandbox {

struct TavernCallers {
  std::function<int32_t(const std::string& sid)> account;  // 0 for none
  std::function<int32_t(int32_t account, int32_t base)> held;
  // Base 1 is gold.
  std::function<void(int32_t account, int32_t base, int32_t by)> change;
  std::function<int32_t(int32_t account)> level;
  // The common answer of the player's pages: "rc", "User" and the world's records.
  std::function<platform::JsonNode(int32_t account)> answer;
  // A new reward box of the kind (11 to 13 the bags), as its "Present" record.
  std::function<platform::JsonNode(int32_t account, int32_t type)> box;
};

// "tavern_ts" of the player's user record.
void AddTavernUserFields(int32_t account, platform::JsonNode& user);

// "tavern.php" and "tavern_raradoved.php", each run under `mutex`.
void AddTavernPages(httplib::Server& server, std::mutex& mutex, TavernCallers callers);

}  // namespace sandbox
