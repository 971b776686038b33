/*
 * Callers get a warning in the log and an unchanged screen.
 */
#include "progression/tavern_panel.h"

#include "platform/log.h"

void TavernPanel::Show() { platform::log::Warning("TavernPanel.Show(): the tavern is not built yet"); }
