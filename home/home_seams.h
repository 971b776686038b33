#pragma once

// The dialogs of home/ that the feature screens below open through their seams: the profile
// (menu_seams, guild_profile) and the report (guild_seams).
namespace home_seams {
// Installs them all; runs when the program starts, and puts them back after a test replaced one.
void Install();
}  // namespace home_seams
