#include "state/data_player.h"

#include <algorithm>
#include <cmath>

#include "state/data.h"
#include "state/helper.h"
#include "state/json_read.h"

void DataHero::SetStats(std::string_view s) {
  // Positions beyond the table are not attribute codes; entries that hold no whole number give 0.
  std::array<int32_t, 100> v{};
  for (size_t pos = 0; pos < v.size() && !s.empty(); ++pos) {
    size_t comma = s.find(',');
    v[pos] = JsonRead::IntOfText(s.substr(0, comma));
    s = comma == std::string_view::npos ? std::string_view() : s.substr(comma + 1);
  }
  int32_t* dmg[] = {&m_BonusDmg1, &m_BonusDmg2, &m_BonusDmg3, &m_BonusDmg4, &m_BonusDmg5,
                    &m_BonusDmg6, &m_BonusDmg7, &m_BonusDmg8, &m_BonusDmg9};
  int32_t* arm[] = {&m_BonusArm1, &m_BonusArm2, &m_BonusArm3, &m_BonusArm4, &m_BonusArm5,
                    &m_BonusArm6, &m_BonusArm7, &m_BonusArm8, &m_BonusArm9};
  int32_t* other[] = {&m_BonusInit, &m_BonusExp, &m_BonusGold, &m_BonusJewel, &m_BonusPlant, &m_BonusDuration};
  int32_t* kind[] = {&m_BonusDmgMelee, &m_BonusDmgRanged, &m_BonusDmgMagic,
                     &m_BonusArmMelee, &m_BonusArmRanged, &m_BonusArmMagic};
  int32_t* adventure[] = {&m_AdventureLoot, &m_AdventureSkill, &m_AdventureCooldown};
  auto copy = [&v](auto& fields, size_t firstCode) {
    for (size_t i = 0; i < std::size(fields); ++i) *fields[i] = v[firstCode + i];
  };
  copy(dmg, 11);
  copy(arm, 31);
  copy(other, 51);
  copy(kind, 61);
  copy(adventure, 81);
}

int32_t DataHero::GetLife() const {
  if (IsBusy() || m_Life >= m_LifeMax) return m_Life;
  // In double seconds since the epoch, so a timestamp of "never" cannot overflow the subtraction.
  auto seconds = [](platform::WallTime t) { return std::chrono::duration<double>(t.time_since_epoch()).count(); };
  float elapsed = static_cast<float>(seconds(platform::clock::Now()) - seconds(m_LifeTimestamp));
  double life = static_cast<double>(m_Life) + std::floor(elapsed / 6.0f);
  // A timestamp in the future gives a negative gain, but never a negative life.
  return static_cast<int32_t>(std::min(std::max(life, 0.0), static_cast<double>(m_LifeMax)));
}

bool DataHero::IsBusy() const {
  for (const auto& [id, mission] : Data::m_Mission) {
    if (mission->IsHeroBusy(m_Id)) return true;
  }
  return false;
}

Image DataHero::GetImage() const { return Helper::GetHeroImage(m_IconId); }

Image DataHero::GetIcon() const { return Helper::GetHeroIcon(m_IconId); }
