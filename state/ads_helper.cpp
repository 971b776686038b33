/*
 * Picks the ad answer at call time: stored challenge 1 gives 7919 + 4271 = 12190, so 2190.
 */
#include "state/ads_helper.h"

#include "platform/engine/random.h"
#include "state/data.h"

int32_t AdsHelper::GetAdsValidationCode() {
  if (Data::m_AdsRequestCode != 0) return AnswerChallenge(Data::m_AdsRequestCode);
  return platform::random::Range(1000, 9999);  // 9999 itself is never drawn
}
