#pragma once
#include "ads/ads_adapter.h"
#include "platform/object.h"

// Test ads: always ready, over at once, nothing shown. Registered in every build, so an order
// naming provider 0 is served by it.
class AdsAdapterTest : public IAdsAdapter {
 public:
  static inline platform::Ref<AdsAdapterTest> Adapter;

  // Adds the adapter to the controller's object and registers it, once; nothing without a controller.
  static void Register();

  void Initialize() override {}
  int32_t GetId() const override { return static_cast<int32_t>(EAdsAdapter::Test); }
  void SetUserConsent(bool) override {}
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override { return true; }
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override { return true; }
  void ShowBanner() override {}
  void HideBanner() override {}
};
