/*
 * Supplies the ad validation code; the random generator is seeded once and shared by later calls.
 */
#include "ads/ads_helper.h"

#include <random>

#include "state/data.h"

int32_t AdsHelper::GetAdsValidationCode() {
  if (Data::m_AdsRequestCode != 0) return AnswerChallenge(Data::m_AdsRequestCode);
  static std::mt19937 random{std::random_device{}()};
  return std::uniform_int_distribution<int32_t>(1000, 9998)(random);
}
