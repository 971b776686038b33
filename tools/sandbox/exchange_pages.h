#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/json/json.h"

namespace httplib {
class Server;
}

// The sandbox's guild exchange: one market of the members of every guild, with a few entries of
// the sample guilds' members from the start. Offered items and the coins of a request are held
// by the market until the entry is accepted or cancelled. Kept in memory only.
namespace sandbox {

struct ExchangeCallers {
  std::function<int32_t(const std::string& sid)> account;  // 0 for none
  std::function<std::string(int32_t account)> name;
  // What the player holds of an item base id (its record id is its base id), and a change.
  std::function<int32_t(int32_t account, int32_t base)> held;
  std::function<void(int32_t account, int32_t base, int32_t by)> change;
  // The common answer of the player's pages: "rc", "User" and the player's records.
  std::function<platform::JsonNode(int32_t account)> answer;
};

// "guild_exchange" of the player's user record: the exchange actions left.
void AddExchangeUserFields(int32_t account, platform::JsonNode& user);

// "guild_exchange.php": the list, and creating, accepting and cancelling entries; under `mutex`,
// the guild pages' own.
void AddExchangePages(httplib::Server& server, std::mutex& mutex, ExchangeCallers callers);

}  // namespace sandbox
