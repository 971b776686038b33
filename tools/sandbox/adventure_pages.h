#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "platform/json/json.h"

namespace httplib {
class Server;
}

// The sandbox's dungeon runs: free runs that come back over time, dungeon tickets, the levels a
// player may choose, the run being played, and the finished runs with their bags and reward boxes
// (kind 4). Kept in memory only, like the players' worlds.
namespace sandbox {

struct AdventureCallers {
  std::function<int32_t(const std::string& sid)> account;  // 0 for none
  std::function<int32_t(int32_t account, int32_t base)> held;
  // Base 1 is gold.
  std::function<void(int32_t account, int32_t base, int32_t by)> change;
  // Whether the hero is the player's own and on no mission.
  std::function<bool(int32_t account, int64_t heroId)> heroFree;
  // The common answer of the player's pages: "rc", "User" and the world's records.
  std::function<platform::JsonNode(int32_t account)> answer;
  // The base id of the weapon the hero wears, 0 for none.
  std::function<int32_t(int32_t account, int64_t heroId)> weapon;
};

// The free runs, their timer and the highest level of the player's user record.
void AddAdventureUserFields(int32_t account, platform::JsonNode& user);

// "adventure2.php": "list", "start", "loot", "drop", "exit", "cancel" and "revive", run under `mutex`.
void AddAdventurePages(httplib::Server& server, std::mutex& mutex, AdventureCallers callers);

// The openings so far of the reward box of one of the player's finished runs; none when the
// player has no run with that box.
std::optional<int32_t> AdventureBoxOpen(int32_t account, int64_t boxId);

// Counts one more opening of that box and gives the run's record ("aAdventure") for the answer.
platform::JsonNode OpenAdventureBox(int32_t account, int64_t boxId);

// Two finished runs with their bags and unopened boxes, unless the player has finished runs.
void AddSampleRuns(int32_t account);

}  // namespace sandbox
