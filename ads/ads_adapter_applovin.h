/*
 * Declares the AppLovin adapter, which holds the SDK key, a readiness flag and a banner flag, and
 * leaves the ads themselves to the SDK. The key must be set before the first frame, when
 * Initialize runs.
 */
#pragma once
#include <string>

#include "ads/ads_adapter_kind.h"
#include "platform/engine/object.h"

// AppLovin: refuses to load until its SDK has reported that it is initialised.
class AdsAdapterApplovin : public AdsAdapterKind<AdsAdapterApplovin, EAdsAdapter::AppLovin>, public AdsLiveUnits {
 public:
  // Set by the SDK's own callback, some time during or after Initialize.
  bool isInitialized = false;
  // Read once, in Initialize; a key set later is stored but not passed on to the SDK.
  std::string sdkKey = "SDK_KEY";
  // True from the creation of the banner in ShowBanner until HideBanner destroys it.
  bool isBannerCreated = false;

  void SetSdkKey(std::string key) { sdkKey = std::move(key); }

  void Initialize() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override;
  void ShowBanner() override;
  void HideBanner() override;

  // From here on, handlers bound as SDK callbacks in Initialize. Their order there matters, not
  // their order here.
  void OnRewardedAdLoadedEvent(const std::string& unit);
  void OnRewardedAdLoadFailedEvent(const std::string& unit, const std::string& error);
  void OnRewardedAdDisplayedEvent(const std::string& unit);
  void OnRewardedAdClickedEvent(const std::string& unit);
  void OnRewardedAdRevenuePaidEvent(const std::string& unit);
  void OnRewardedAdHiddenEvent(const std::string& unit);
  void OnRewardedAdFailedToDisplayEvent(const std::string& unit, const std::string& error);
  void OnRewardedAdReceivedRewardEvent(const std::string& unit);
  void OnInterstitialLoadedEvent(const std::string& unit);
  void OnInterstitialLoadFailedEvent(const std::string& unit, const std::string& error);
  void OnInterstitialDisplayedEvent(const std::string& unit);
  void OnInterstitialClickedEvent(const std::string& unit);
  void OnInterstitialHiddenEvent(const std::string& unit);
  void OnInterstitialAdFailedToDisplayEvent(const std::string& unit, const std::string& error);
};
