/*
 * A call has no effect on the screen, only a logged warning.
 */
#include "progression/task_panel.h"

#include "platform/log.h"

void TaskPanel::Show() { platform::log::Warning("TaskPanel.Show(): the daily tasks is not built yet"); }
