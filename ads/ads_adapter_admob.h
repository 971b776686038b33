/*
 * Declares the AdMob adapter, which keeps one ad object and its request for each of the three
 * formats, plus the flags that gate loads and choose between test and live units. The controller
 * drives the overridden operations, while the On... handlers are bound to the SDK as callbacks.
 */
#pragma once
#include <memory>
#include <string>

#include "ads/ads_adapter_kind.h"
#include "platform/device/ad_networks.h"
#include "platform/engine/object.h"

// Google AdMob: a fresh ad object for every load, forgotten once closed, rewarded or failed.
class AdsAdapterAdmob : public AdsAdapterKind<AdsAdapterAdmob, EAdsAdapter::GoogleAdmob>, public AdsLiveUnits {
 public:
  // Initialize overwrites all three test units for the running platform, so values set here do not
  // outlast it.
  std::string TEST_REWARDED_VIDEO = "TEST_AD_UNIT_ID";
  std::string TEST_INTERSTITIAL = "TEST_AD_UNIT_ID";
  std::string TEST_BANNER = "TEST_AD_UNIT_ID";
  // Set by the SDK's completion callback, not by Initialize itself.
  bool isInitialized = false;
  // Taken from the controller in Initialize and read at each load to choose the unit.
  bool isTestMode = false;
  // Null means no ad is held. A held ad may still be loading, so readiness also needs its
  // IsLoaded.
  std::shared_ptr<platform::admob::Ad> rewardedAd;
  std::shared_ptr<platform::admob::AdRequest> rewardedAdRequest;
  std::shared_ptr<platform::admob::Ad> interstitialAd;
  std::shared_ptr<platform::admob::AdRequest> interstitialAdRequest;
  std::shared_ptr<platform::admob::Ad> bannerView;
  std::shared_ptr<platform::admob::AdRequest> bannerViewAdRequest;

  std::string GetAdsUnitRewardedVideo() const { return ""; }

  void Initialize() override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override;
  void ShowBanner() override;
  void HideBanner() override;

  void HandleInitCompleteAction(const std::string& status);
  void OnRewardedVideoLoaded();
  void OnRewardedVideoFailedToLoad(const std::string& message);
  void OnRewardedVideoOpening();
  void OnRewardedVideoFailedToShow(const std::string& message);
  void OnRewardedVideoClosed();
  void OnRewardedVideoUserEarnedReward();
  void OnInterstitialLoaded();
  void OnInterstitialFailedToLoad(const std::string& message);
  void OnInterstitialOpened();
  void OnInterstitialClosed();
  void OnBannerLoaded();
  void OnBannerFailedToLoad(const std::string& message);
  void OnBannerOpening();
  void OnBannerClosed();

 private:
  // Drops the pointers only; the two below also destroy the ad first.
  void ForgetRewarded();
  void ForgetInterstitial();
  void ForgetBanner();
};
