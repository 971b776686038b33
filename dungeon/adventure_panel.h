#pragma once

// Opens the adventure lobby: closes an open one and opens "prefab/AdventurePanel". Until that screen is built it
// only writes a line to the log.
class AdventurePanel {
 public:
  static void Show();
};
