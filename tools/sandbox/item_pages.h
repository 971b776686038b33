#pragma once

namespace httplib {
class Server;
}

// The sandbox's items: the craftsmen's pages (tasks, activation, skills, their cap and the stable
// master's mounts), the storage's and the trading scene's, on each player's world.
namespace sandbox {

class Players;

// "task_start.php", "task_done.php", "craftsman_activate.php", "craftsman_skill.php",
// "craftsman_max.php", "stablemaster.php", "item_slot.php", "sell_slot.php", "potion_start.php",
// "item_reset.php", "sell_start.php", "sell_cancel.php" and "sell_done.php".
void AddItemPages(httplib::Server& server, Players& players);

}  // namespace sandbox
