#pragma once

namespace httplib {
class Server;
}

// The sandbox's login calendar, the sample event with its shops and the competitions.
namespace sandbox {

class Players;

// "calendar.php", "event.php", "competition.php" and "competition_results.php".
void AddEventPages(httplib::Server& server, Players& players);

}  // namespace sandbox
