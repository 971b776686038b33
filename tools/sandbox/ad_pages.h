#pragma once

namespace httplib {
class Server;
}

// The sandbox as the advertising server of development builds: the order of providers of a
// placement and the validations, and the cross-promotion of the app's sister game with its pictures.
namespace sandbox {

// "ads.php", "crossads.php" and the pictures under "/crossads/".
void AddAdPages(httplib::Server& server);

}  // namespace sandbox
