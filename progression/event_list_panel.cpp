/*
 * The call touches no scene object; its one effect is a warning.
 */
#include "progression/event_list_panel.h"

#include "platform/log.h"

void EventListPanel::Show() { platform::log::Warning("EventListPanel.Show(): the event list is not built yet"); }
