#include "ads/ads_config.h"

#include <string>

#include "platform/log.h"
#include "state/config.h"

void AdsConfigVarnhold::Initialize(bool live) {
  if (s_Initialized) return;
  s_Initialized = true;
  s_Live = live;
  Config::SetUp();
  // Anything but the two answers counts as never asked.
  const int32_t stored = Config::m_AdsUserConsent;
  s_Consent = stored == 1 || stored == 2 ? stored : 0;
  platform::log::Debug(std::string("AdsConfigVarnhold.Initialize(") + (live ? "live" : "test") +
                       "), consent " + std::to_string(s_Consent));
}

void AdsConfigVarnhold::OnUserConsent(bool given) {
  s_Consent = given ? 2 : 1;
  Config::m_AdsUserConsent = s_Consent;
  Config::Save();
}

void AdsConfigVarnhold::Reset() {
  s_Initialized = false;
  s_Live = false;
  s_Consent = 0;
}
