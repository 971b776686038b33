#pragma once

// Opens the avatar editor: closes an open one and opens "prefab/UserIconPanel". Until that screen is built it
// only writes a line to the log.
class UserIconPanel {
 public:
  static void Show();
};
