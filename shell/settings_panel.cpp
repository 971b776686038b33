/*
 * Answers each call with a single warning in the log.
 */
#include "shell/settings_panel.h"

#include "platform/log.h"

void SettingsPanel::Show() { platform::log::Warning("SettingsPanel.Show(): the settings is not built yet"); }
