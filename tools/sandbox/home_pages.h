#pragma once

namespace httplib {
class Server;
}

// The sandbox's main menu: the main scene's answer with its banner, the sample promotion code, the
// game's announcements and every player's sample mails, each taken once while the server runs.
namespace sandbox {

class Players;

// "main.php", "promotion.php", "news.php", "mail_load.php" and "mail_get.php".
void AddHomePages(httplib::Server& server, Players& players);

}  // namespace sandbox
