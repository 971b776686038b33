#pragma once
#include <cstdint>

// The answer to the game server's ad challenge ("arc" of the "Security" record), sent as "avc" by
// the requests that can follow a watched video.
class AdsHelper {
 public:
  AdsHelper() = delete;

  // The answer for the stored challenge (`Data::m_AdsRequestCode`); while none is stored (0), a
  // random number from 1000 to 9998. Computed when the request is built.
  static int32_t GetAdsValidationCode();

  // The rule the game server applies too: the challenge read as an unsigned 32-bit number,
  // times 7919, plus 4271, modulo 10000. Always 0 to 9999, so at most four decimal digits.
  static constexpr int32_t AnswerChallenge(int32_t challenge) {
    const uint64_t c = static_cast<uint32_t>(challenge);
    return static_cast<int32_t>((c * kFactor + kOffset) % kModulus);
  }

 private:
  static constexpr uint64_t kFactor = 7919;
  static constexpr uint64_t kOffset = 4271;
  static constexpr uint64_t kModulus = 10000;
};
