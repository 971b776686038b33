#pragma once
#include <cstdint>

// The answers to the ad challenges: the game server's ("arc" of the "Security" record), sent as
// "avc" by the requests that can follow a watched video, and the advertising server's, sent as
// "avc" of the ad validation.
class AdsHelper {
 public:
  AdsHelper() = delete;

  // The answer for the stored challenge (`Data::m_AdsRequestCode`); while none is stored (0), a
  // random number from 1000 to 9998. Computed when the request is built.
  static int32_t GetAdsValidationCode();

  // The challenge rule of this build, which the game server and the advertising server apply
  // too: the challenge read as an unsigned number, times 7919, plus 4271, modulo 10000. Always 0
  // to 9999, so at most four decimal digits.
  static constexpr int32_t AnswerUnsigned(uint64_t challenge) {
    return static_cast<int32_t>(((challenge % kModulus) * kFactor + kOffset) % kModulus);
  }
  // The game server's 32-bit challenge, read as an unsigned 32-bit number.
  static constexpr int32_t AnswerChallenge(int32_t challenge) { return AnswerUnsigned(static_cast<uint32_t>(challenge)); }
  // The advertising server's 64-bit challenge "arc" of a placement, read as an unsigned 64-bit
  // number; a record without one is answered from 0.
  static constexpr int32_t AnswerAdServerChallenge(int64_t arc) { return AnswerUnsigned(static_cast<uint64_t>(arc)); }

 private:
  static constexpr uint64_t kFactor = 7919;
  static constexpr uint64_t kOffset = 4271;
  static constexpr uint64_t kModulus = 10000;
};
