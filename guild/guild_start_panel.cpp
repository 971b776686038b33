#include "guild/guild_start_panel.h"

#include "platform/log.h"

void GuildStartPanel::Show() { platform::log::Warning("GuildStartPanel.Show(): founding and search of a guild is not built yet"); }
