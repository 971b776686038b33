#pragma once

// Opens the settings: closes an open one and opens "prefab/SettingsPanel". Until that screen is built it
// only writes a line to the log.
class SettingsPanel {
 public:
  static void Show();
};
