#pragma once
#include <string>

#include "ads/ads_adapter_kind.h"
#include "platform/engine/object.h"

// ironSource: reports the SDK's present rewarded video; the only adapter that forwards consent.
// It serves no interstitials: asked for one, it hands over to the next provider.
class AdsAdapterIronsrc : public AdsAdapterKind<AdsAdapterIronsrc, EAdsAdapter::Ironsrc> {
 public:
  std::string appId = "APP_ID";
  void SetAppId(std::string id) { appId = std::move(id); }

  void Initialize() override;
  void SetUserConsent(bool userConsent) override;
  void LoadRewardedVideo() override;
  void ShowRewardedVideo() override;
  bool IsRewardedVideoAvailable() const override;
  void LoadInterstitial() override;
  void ShowInterstitial() override;
  bool IsInterstitialAvailable() const override { return false; }
  void ShowBanner() override;
  void HideBanner() override;
  // Shows the SDK's rewarded video whatever `result` says.
  void RequestShowRewardedVideoAd(bool result);

  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdOpenedEvent();
  void RewardedVideoAdClickedEvent(const std::string& placement);
  void RewardedVideoAdClosedEvent();
  void RewardedVideoAdStartedEvent();
  void RewardedVideoAdEndedEvent();
  void RewardedVideoAdRewardedEvent(const std::string& placement);
  void RewardedVideoAdShowFailedEvent(int32_t code, const std::string& description);
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(int32_t code, const std::string& description);
  void BannerAdClickedEvent();
  void BannerAdScreenPresentedEvent();
  void BannerAdScreenDismissedEvent();
  void BannerAdLeftApplicationEvent();

 protected:
  void OnApplicationPause(bool paused) override;
};
