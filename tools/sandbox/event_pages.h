#pragma once
#include <cstdint>

namespace httplib {
class Server;
}

// The sandbox's login calendar, the sample event with its shops and the competitions.
namespace sandbox {

class Players;

// "calendar.php", "event.php", "competition.php" and "competition_results.php".
void AddEventPages(httplib::Server& server, Players& players);

// The name of a sample player of the competitions' rankings, none for another id.
const char* CompetitionPlayer(int32_t id);

}  // namespace sandbox
