#pragma once

namespace httplib {
class Server;
}

// The sandbox's accounts: the login (stored session, new account, name and password, recovery of
// the device's account), the sample player "demo", who starts from his sample at his first login
// in each run of the sandbox, the profiles and reports, the avatar editor, the settings, the
// password, its reset and the e-mail address.
namespace sandbox {

class Players;

// "login.php", "user_info.php", "report.php", "user_icon.php", "settings.php", "password.php",
// "email.php" and "password_reset.php".
void AddAccountPages(httplib::Server& server, Players& players);

}  // namespace sandbox
