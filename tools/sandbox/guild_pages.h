#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "platform/json/json.h"

namespace httplib {
class Server;
}

// The sandbox's guilds: three sample guilds (one open, one taking applications, one closed),
// an invitation of the second to every player, and the guilds the players found. Kept in
// memory only, like the players' worlds.
namespace sandbox {

// The caller of a page by session id, 0 for none; and a player's shown name.
struct GuildCallers {
  std::function<int32_t(const std::string& sid)> account;
  std::function<std::string(int32_t account)> name;
  // The player's gold, none when unknown (then nothing can be donated).
  std::function<int32_t*(int32_t account)> gold;
  // His avatar code, as his profile gives it; none: no portrait.
  std::function<std::string(int32_t account)> icon;
};

// "guild_id", "guild_rank" and "guild_coins" of the player's user record.
void AddGuildUserFields(int32_t account, platform::JsonNode& user);
// The guild fields of a profile ("guild_id" 0 outside a guild); for a sample member or applicant of
// the guilds also his name, level and duel points, and then true. Under the pages' mutex.
bool AddGuildProfile(int32_t id, platform::JsonNode& info);
// The "Guild" record of the player's guild, for an answer that names his guild; none outside one.
void AddGuildRecord(int32_t account, platform::JsonNode& answer);

// "guild.php", "guild_start.php", "guild_search.php", "guild_create.php", "guild_request.php",
// "guild_info.php", "guild_news.php", "guild_buff.php", "guild_shop.php" and "guild_task.php",
// and the administration's "guild_members.php", "guild_admin.php", "guild_settings.php",
// "guild_icon.php" and "guild_bank.php", each run under `mutex`.
void AddGuildPages(httplib::Server& server, std::mutex& mutex, GuildCallers callers);

// The player's guild (0 for none) and his rank in it, and a guild's level; under the pages' mutex.
int32_t GuildOf(int32_t account);
int32_t GuildRankOf(int32_t account);
int32_t GuildLevelOf(int32_t guild);
// A guild's tax on its members' sales in per cent, and gold paid into its treasury.
int32_t GuildTaxOf(int32_t guild);
void PayGuild(int32_t guild, int32_t gold);
// The guild coins a player holds (400 from the start); under the pages' mutex.
int32_t& GuildCoinsOf(int32_t account);

// Makes the player the leader of a guild of his own with sample members, unless he has a guild.
void FoundSampleGuild(int32_t account, const std::string& name);

}  // namespace sandbox
