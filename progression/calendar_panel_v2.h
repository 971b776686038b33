#pragma once

// Opens the login calendar: closes an open one and opens "prefab/CalendarPanelV2". Until that screen is built it
// only writes a line to the log.
class CalendarPanelV2 {
 public:
  static void Show();
};
