#pragma once

#include "platform/json/json.h"
#include "tools/sandbox/players.h"

namespace httplib {
class Server;
}

// The sandbox's duel lobby: the past duels with their cash and reward boxes (kind 3, answered by
// the box pages), a fixed top list with the player in it, and the duels fought on the socket.
namespace sandbox {

struct DuelOutcome;

// A past duel as the client merges it; "ts" counts seconds from now.
platform::JsonNode DuelRecord(const World::Duel& d);

// A duel that ended: the heroes keep the life they had left, the duel points move by the result
// and the duel joins the history with its reward box (and a few diamonds for a win). Takes the
// accounts' lock.
void RecordDuel(Players& players, const DuelOutcome& outcome);

// "duel_result.php" and "duel_top.php".
void AddDuelPages(httplib::Server& server, Players& players);

// The duel points the top list gives a sample player, -1 for a player not in it.
int32_t TopListDuelPoints(int64_t id);

}  // namespace sandbox
