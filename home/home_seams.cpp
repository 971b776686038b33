#include "home/home_seams.h"

#include <cstdint>
#include <string>

#include "guild/guild_member_panel.h"
#include "guild/guild_seams.h"
#include "home/blocked_panel.h"
#include "home/user_panel.h"
#include "shell/menu_seams.h"

namespace home_seams {

void Install() {
  menu_seams::SetShowUserProfile([](int64_t userId) { UserPanel::Show(userId, false); });
  guild_profile::SetProfile([](int64_t userId) { UserPanel::Show(userId, true); },
                            [] {
                              if (UserPanel* profile = UserPanel::Instance.Get()) profile->ClosePanel();
                            });
  guild_seams::SetShowReport([](const std::string& type, const std::string& data) { ReportPanel::Show(type, data); });
}

namespace {
// Every program that links home/ has the dialogs from the start, without a call of its own.
const bool installed = [] {
  Install();
  return true;
}();
}  // namespace

}  // namespace home_seams
