#include "guild/guild_shop_panel.h"

#include <chrono>

#include "platform/clock.h"
#include "state/data.h"

bool GuildShopPanel::IsRefreshActive() {
  return Data::m_Guild->m_ShopTimestamp + std::chrono::hours(4) < platform::clock::Now();
}
