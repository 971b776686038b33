#pragma once

namespace httplib {
class Server;
}

// The sandbox's heroes and missions: hiring, dismissing, slots, the mercenary, skills, upgrades,
// portraits, healing and equipment, and the missions with their results, on each player's roster.
namespace sandbox {

class Players;

// "hero_hire.php", "hero_dismiss.php", "hero_slot.php", "merc_hire.php", "hero_skill.php",
// "hero_upgrade.php", "hero_optic.php", "hero_heal.php", "hero_equip.php", "mission.php",
// "mission_start.php" and "mission_done.php".
void AddHeroPages(httplib::Server& server, Players& players);

}  // namespace sandbox
