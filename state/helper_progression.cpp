/*
 * Answers questions about levels, regions, prices, missions and times with plain numbers, flags or
 * finished texts. The region, required-level and price lookups all go through Band, so moving its
 * limits moves them together, while experience needs are read from the Base level table with a
 * fallback for absent rows. The tavern price and the type 4 mission check also depend on the
 * current state in Data.
 */
#include <algorithm>
#include <cmath>

#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

namespace {

// Levels 1-20 are band 1 (as are 0 and below), 21-40 band 2, ... 101 and above band 6.
int32_t Band(int32_t level) {
  if (level <= 20) return 1;
  if (level > 100) return 6;
  // The minus one keeps a multiple of 20 in the lower band: 40 gives 39 / 20 + 1 = 2, while 41
  // gives 3.
  return (level - 1) / 20 + 1;
}

int32_t LowestLevelOfBand(int32_t band) { return band == 1 ? 1 : (band - 1) * 20 + 1; }

// The prices of one level band, by band 1 to 6.
struct BandPrices {
  int32_t silverChestGold, goldenChestCash, raradoved;
};
// Needs a row for each value Band can return, because PricesAt indexes it without a check.
constexpr BandPrices kBandPrices[] = {{150, 5, 10},     {400, 10, 50},    {900, 20, 150},
                                      {2000, 40, 300},  {3000, 50, 500},  {4000, 60, 600}};

const BandPrices& PricesAt(int32_t level) { return kBandPrices[Band(level) - 1]; }

// Being positive, it lets GetGuildExpShare divide even at a level without a row: 250 points there
// give 0.25.
constexpr int32_t kMissingExp = 1000;

int32_t ExpOf(int32_t level, int32_t BaseLevel::*column) {
  auto row = Base::m_Level.Find(level);
  return row ? (*row).*column : kMissingExp;
}

}  // namespace

int32_t Helper::GetUserExp(int32_t level) { return ExpOf(level, &BaseLevel::m_ExpUser); }

int32_t Helper::GetHeroExp(int32_t level) { return ExpOf(level, &BaseLevel::m_ExpHero); }

int32_t Helper::GetArtisanExp(int32_t baseId, int32_t level) {
  int32_t exp = ExpOf(level, baseId == 6 ? &BaseLevel::m_ExpStablemaster : &BaseLevel::m_ExpCraftsman);
  // A zero in the column counts as no entry here, while the other lookups pass it on.
  return exp == 0 ? kMissingExp : exp;
}

int32_t Helper::GetGuildExp(int32_t level) { return ExpOf(level, &BaseLevel::m_ExpGuild); }

float Helper::GetGuildExpShare(int32_t exp, int32_t level) {
  const int32_t need = GetGuildExp(level);
  // Not capped at the top: 150 points of 100 give 1.5.
  return need > 0 ? static_cast<float>(exp) / static_cast<float>(need) : 0.0f;
}

int32_t Helper::GetRegionByLevel(int32_t level) { return Band(level); }

int32_t Helper::GetRequiredByLevel(int32_t level) { return LowestLevelOfBand(Band(level)); }

int32_t Helper::GetLevelByRegion(int32_t region) {
  return region >= 2 && region <= 6 ? LowestLevelOfBand(region) : 1;
}

int32_t Helper::GetCrystalByRegion(int32_t region) { return region >= 1 && region <= 6 ? 30 + region : 31; }

int32_t Helper::GetSilverChestPrice(int32_t level) { return PricesAt(level).silverChestGold; }

int32_t Helper::GetGoldenChestPrice(int32_t level) { return PricesAt(level).goldenChestCash; }

int32_t Helper::GetTavernRaradovedPrice() { return PricesAt(Data::m_Level).raradoved; }

// Each started block of 240 seconds costs one ticket: 240 gives 1, 241 gives 2.
int32_t Helper::GetRequiredTickets(int32_t seconds) {
  // A wait that is already over costs nothing, never a negative number of tickets.
  return std::max(static_cast<int32_t>(std::ceil(static_cast<float>(seconds) / 240.0f)), 0);
}

bool Helper::IsMissionAvailable(const BaseMission& baseMission) {
  switch (baseMission.m_Type) {
    case 1:
    case 3:
      return true;
    case 4:
      // The match is on the enemy's base id, not on the map key, hence the scan.
      for (const auto& [id, enemy] : Data::m_Enemy) {
        if (enemy->m_BaseId == baseMission.m_Id) return true;
      }
      return false;
    default:
      return false;
  }
}

std::string Helper::GetDuration(int32_t seconds) { return GetDuration(std::chrono::seconds(seconds)); }

std::string Helper::GetDuration(std::chrono::system_clock::duration span) {
  // A countdown that has just passed its end shows zero rather than a negative time.
  auto total = std::max<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(span).count(), 0);
  // Hours are not turned into days: 90061 seconds give 25:01:01.
  return Language::Format("{0:00}:{1:00}:{2:00}", total / 3600, total / 60 % 60, total % 60);
}

std::string Helper::NumberFormatter(int64_t number) {
  // Negating as unsigned also works for the smallest int64_t, which has no positive counterpart.
  uint64_t magnitude = number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  std::string digits = std::to_string(magnitude);
  std::string out = number < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in where the digits left are a multiple of three: 1234567 gives 1.234.567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  return out;
}
