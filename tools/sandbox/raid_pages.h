#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/json/json.h"

namespace httplib {
class Server;
}

// The sandbox's guild raids: each guild's summon charges, its running raid with the members'
// damage, and its weekly schedule. Kept in memory only, like the guilds.
namespace sandbox {

struct RaidCallers {
  std::function<int32_t(const std::string& sid)> account;
  std::function<std::string(int32_t account)> name;
  // The player's guild (0 for none), his rank in it and the guild's level.
  std::function<int32_t(int32_t account)> guild;
  std::function<int32_t(int32_t account)> rank;
  std::function<int32_t(int32_t guild)> level;
  // The player owns the hero and it is on no mission.
  std::function<bool(int32_t account, int64_t heroId)> heroFree;
  // The name of one of the player's heroes, as the battle log names him.
  std::function<std::string(int32_t account, int64_t heroId)> heroName;
};

// "summon", "summon_ts" and "raid_id" of a guild's record, under the pages' mutex.
void AddRaidGuildFields(int32_t guild, platform::JsonNode& record);

// "guild_raid.php", "raid.php", "raid_attack.php" and "guild_raid_plan.php", each run under `mutex`.
void AddRaidPages(httplib::Server& server, std::mutex& mutex, RaidCallers callers);

}  // namespace sandbox
