/*
 * Declares the adapter that maps the controller's ad operations onto the app's own promotions; it
 * keeps no state of its own, and its event handlers only pass on what CrossAds announces.
 */
#pragma once
#include "ads/ads_adapter_kind.h"
#include "platform/engine/object.h"

// The app's own cross-promotion: the slideshow as the rewarded video, and its interstitial and
// banner.
class AdsAdapterCrossAds : public AdsAdapterKind<AdsAdapterCrossAds, EAdsAdapter::CrossAds> {
 public:
  void Initialize() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override;
  void ShowBanner() override;
  void HideBanner() override;

  // Unlike the network adapters, this one also passes on a false, when the slideshow stops being
  // available.
  void RewardedSlideshowAvailabilityChanged(bool available);
  void RewardedSlideshowRewarded();
  void InterstitialAvailabilityChanged(bool available);
  void InterstititalClosed();
  void BannerVisibilityChanged(bool available);
};
