#pragma once

// Opens the daily tasks: closes an open one and opens "prefab/TaskPanel". Until that screen is built it
// only writes a line to the log.
class TaskPanel {
 public:
  static void Show();
};
