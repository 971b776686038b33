#pragma once

// Opens the event list: closes an open one and opens "prefab/EventListPanel". Until that screen is built it
// only writes a line to the log.
class EventListPanel {
 public:
  static void Show();
};
