#pragma once

// Opens the duel lobby: closes an open one and opens "prefab/DuelPanel". Until that screen is built it
// only writes a line to the log.
class DuelPanel {
 public:
  static void Show();
};
