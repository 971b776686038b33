#pragma once
#include <cstdint>
#include <functional>

// What these screens ask of the main menu and the profile dialog, which live in the shell: the
// main menu installs its badge refresh while it exists; the profile opener is replaceable for
// the same reason. Without the refresh the call does nothing; without an opener of its own the
// profile opens.
namespace menu_seams {
void SetRefreshMenuNew(std::function<void()> refresh);
// The main menu's new-content badges (MainController::RefreshMenuNew), when the menu exists.
void RefreshMenuNew();

// Replaces the profile's opening (tests record the calls); none restores it.
void SetShowUserProfile(std::function<void(int64_t)> show);
// The player's profile (UserPanel::Show(userId, false)).
void ShowUserProfile(int64_t userId);
}  // namespace menu_seams
