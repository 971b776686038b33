#include "duel/duel_panel.h"

#include "platform/log.h"

void DuelPanel::Show() { platform::log::Warning("DuelPanel.Show(): the duel lobby is not built yet"); }
