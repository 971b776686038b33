#pragma once

// Opens the competition: closes an open one and opens "prefab/CompetitionPanel". Until that screen is built it
// only writes a line to the log.
class CompetitionPanel {
 public:
  static void Show();
};
