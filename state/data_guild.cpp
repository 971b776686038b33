/*
 * Tells when the guild shop may refresh and whether two raid plans hold equal values.
 */
#include "state/data_guild.h"

#include <tuple>

// The comparison is strict: exactly four hours after the refresh gives false.
bool DataGuild::IsShopRefreshDue() const { return m_ShopTimestamp + kShopRefreshEvery < platform::clock::Now(); }

bool DataGuildRaidPlan::IsEqual(const DataGuildRaidPlan& o) const {
  auto key = [](const DataGuildRaidPlan& p) {
    return std::tie(p.m_Entry, p.m_Active, p.m_BaseId, p.m_Day0, p.m_Day1, p.m_Day2, p.m_Day3, p.m_Day4, p.m_Day5,
                    p.m_Day6, p.m_TimeStart);
  };
  return key(*this) == key(o);
}
