/*
 * Logs a warning and returns, so no panel is opened or closed.
 */
#include "progression/calendar_panel_v2.h"

#include "platform/log.h"

void CalendarPanelV2::Show() { platform::log::Warning("CalendarPanelV2.Show(): the login calendar is not built yet"); }
