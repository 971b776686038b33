#pragma once
#include "ads/ads_adapter_kind.h"
#include "platform/engine/object.h"

// Test ads: always ready, over at once, nothing shown. Registered in every build, so an order
// naming provider 0 is served by it.
class AdsAdapterTest : public AdsAdapterKind<AdsAdapterTest, EAdsAdapter::Test> {
 public:
  void Initialize() override {}
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override { return true; }
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override { return true; }
  void ShowBanner() override {}
  void HideBanner() override {}
};
