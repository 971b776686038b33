#pragma once

#include "platform/json/json.h"
#include "tools/sandbox/players.h"

namespace httplib {
class Server;
}

// The sandbox's chests and reward boxes: chests opened with keys, a video, gold or diamonds, the
// loot drawn from the sample definitions in turn; the boxes of the daily tasks, the past duels,
// the tavern's bags and the finished dungeon runs; and the next day of the daily tasks.
namespace sandbox {

// A reward box as its "Present" record.
platform::JsonNode PresentRecord(const World::Box& box);

// "treasure_open.php", "present_start.php", "present_open.php" and "task_update.php".
void AddChestPages(httplib::Server& server, Players& players);

}  // namespace sandbox
