/*
 * Writes one warning and leaves any panel already open as it is.
 */
#include "progression/competition_panel.h"

#include "platform/log.h"

void CompetitionPanel::Show() { platform::log::Warning("CompetitionPanel.Show(): the competition is not built yet"); }
