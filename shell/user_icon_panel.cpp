/*
 * Show only logs a warning; it opens no panel.
 */
#include "shell/user_icon_panel.h"

#include "platform/log.h"

void UserIconPanel::Show() { platform::log::Warning("UserIconPanel.Show(): the avatar editor is not built yet"); }
