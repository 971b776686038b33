#pragma once
#include <cstdint>
#include <functional>

// What the feature screens ask of the main menu and the profile dialog, which live in home/
// above them: the main menu installs its badge refresh while it exists, home/ the profile opener
// when the program starts. Without the refresh the call does nothing; without an opener the
// profile stays closed, with a log line.
namespace menu_seams {
void SetRefreshMenuNew(std::function<void()> refresh);
// The main menu's new-content badges (MainController::RefreshMenuNew), when the menu exists.
void RefreshMenuNew();

// Replaces the profile's opening (tests record the calls; home_seams::Install puts the real one
// back).
void SetShowUserProfile(std::function<void(int64_t)> show);
// The player's profile (UserPanel::Show(userId, false)).
void ShowUserProfile(int64_t userId);
}  // namespace menu_seams
