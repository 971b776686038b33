#pragma once

// Opens the tavern: closes an open one and opens "prefab/TavernPanel". Until that screen is built it
// only writes a line to the log.
class TavernPanel {
 public:
  static void Show();
};
