#pragma once

// The guild shop. For now only what the parsers ask of it; the panel itself comes with the
// guild screens.
class GuildShopPanel {
 public:
  GuildShopPanel() = delete;

  // The shop's offers are due: more than four hours have passed since the own guild's last
  // shop refresh.
  static bool IsRefreshActive();
};
