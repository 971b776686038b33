#pragma once
#include <cstdint>

// The advertising set-up of the start scene. The ad mediation itself comes later; what is here is
// the one-time set-up and the stored consent it hands on.
class AdsConfigVarnhold {
 public:
  AdsConfigVarnhold() = delete;

  // Acts on its first call in the process only: sets up the settings (the first use of `Config`
  // in the start scene), takes the live flag and the stored consent.
  static void Initialize(bool live);
  static bool IsInitialized() { return s_Initialized; }
  static bool IsLive() { return s_Live; }
  // The consent handed on at the set-up: 2 given, 1 refused, 0 never asked.
  static int32_t Consent() { return s_Consent; }
  // The listener of the consent dialog's answer: stores 2 or 1 and saves the settings.
  static void OnUserConsent(bool given);

  static void Reset();  // a fresh process (tests)

 private:
  static inline bool s_Initialized = false;
  static inline bool s_Live = false;
  static inline int32_t s_Consent = 0;
};
