#pragma once
#include "ads/ads_adapter.h"
#include "platform/object.h"

// The app's own cross-promotion: the slideshow as the rewarded video, and its interstitial and
// banner.
class AdsAdapterCrossAds : public IAdsAdapter {
 public:
  static inline platform::Ref<AdsAdapterCrossAds> Adapter;
  static void Register();

  void Initialize() override;
  int32_t GetId() const override { return static_cast<int32_t>(EAdsAdapter::CrossAds); }
  void SetUserConsent(bool) override {}
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override;
  void ShowBanner() override;
  void HideBanner() override;

  void RewardedSlideshowAvailabilityChanged(bool available);
  void RewardedSlideshowRewarded();
  void InterstitialAvailabilityChanged(bool available);
  void InterstititalClosed();
  void BannerVisibilityChanged(bool available);
};
