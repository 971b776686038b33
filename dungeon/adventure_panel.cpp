#include "dungeon/adventure_panel.h"

#include "platform/log.h"

void AdventurePanel::Show() { platform::log::Warning("AdventurePanel.Show(): the adventure lobby is not built yet"); }
