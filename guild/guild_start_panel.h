#pragma once

// Opens founding and search of a guild: closes an open one and opens "prefab/GuildStartPanel". Until that screen is built it
// only writes a line to the log.
class GuildStartPanel {
 public:
  static void Show();
};
