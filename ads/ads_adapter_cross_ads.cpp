#include "ads/ads_adapter_cross_ads.h"

#include "ads/ads_adapter_register.h"
#include "ads/ads_controller.h"
#include "ads/cross_ads.h"
#include "platform/registry.h"

VARNHOLD_COMPONENT(AdsAdapterCrossAds);

namespace {
AdsController* Agent() { return AdsController::Agent.Get(); }
CrossAds* Cross() { return CrossAds::Agent.Get(); }
}  // namespace

void AdsAdapterCrossAds::Register() { RegisterAdsAdapter(Adapter); }

void AdsAdapterCrossAds::Initialize() {
  CrossAdsEvents::OnRewardedVideoAvailabilityChangedEvent(this,
                                                          [this](bool a) { RewardedSlideshowAvailabilityChanged(a); });
  CrossAdsEvents::OnRewardedSlideshowRewardedEvent(this, [this] { RewardedSlideshowRewarded(); });
  CrossAdsEvents::OnInterstitialAvailabilityChangedEvent(this, [this](bool a) { InterstitialAvailabilityChanged(a); });
  CrossAdsEvents::OnInterstitialClosedEvent(this, [this] { InterstititalClosed(); });
  CrossAdsEvents::OnBannerVisibilityChangedEvent(this, [this](bool v) { BannerVisibilityChanged(v); });
}

void AdsAdapterCrossAds::LoadRewardedVideo() {
  if (CrossAds* cross = Cross()) {
    cross->LoadRewardedSlideshow();
  } else if (AdsController* agent = Agent()) {
    agent->InvokeAdapterSkipRewardedVideo();  // no cross-promotion in this scene set-up
  }
}

bool AdsAdapterCrossAds::IsRewardedVideoAvailable() const {
  const CrossAds* cross = Cross();
  return cross && cross->IsRewardedSlideshowAvailable();
}

void AdsAdapterCrossAds::ShowRewardedVideo() {
  if (IsRewardedVideoAvailable()) {
    Cross()->ShowRewardedSlideshow();
  } else if (AdsController* agent = Agent()) {
    agent->InvokeRewardedVideoFailed();
  }
}

void AdsAdapterCrossAds::LoadInterstitial() {
  if (CrossAds* cross = Cross()) {
    cross->LoadInterstitial();
  } else if (AdsController* agent = Agent()) {
    agent->InvokeAdapterSkipInterstitial();
  }
}

bool AdsAdapterCrossAds::IsInterstitialAvailable() const {
  const CrossAds* cross = Cross();
  return cross && cross->IsInterstitialAvailable();
}

void AdsAdapterCrossAds::ShowInterstitial() {
  if (IsInterstitialAvailable()) {
    Cross()->ShowInterstitial();
  } else if (AdsController* agent = Agent()) {
    agent->InvokeInterstitialFailed();
  }
}

void AdsAdapterCrossAds::ShowBanner() {
  if (CrossAds* cross = Cross()) {
    cross->ShowBanner();
  } else if (AdsController* agent = Agent()) {
    agent->InvokeAdapterSkipBanner();
  }
}

void AdsAdapterCrossAds::HideBanner() {
  if (CrossAds* cross = Cross()) cross->HideBanner();
}

void AdsAdapterCrossAds::RewardedSlideshowAvailabilityChanged(bool available) {
  if (AdsController* agent = Agent()) agent->InvokeRewardedVideoAvailabilityChanged(available);
}
void AdsAdapterCrossAds::RewardedSlideshowRewarded() {
  if (AdsController* agent = Agent()) agent->InvokeRewardedVideoCompleted();
}
void AdsAdapterCrossAds::InterstitialAvailabilityChanged(bool available) {
  if (AdsController* agent = Agent()) agent->InvokeInterstitialAvailabilityChanged(available);
}
void AdsAdapterCrossAds::InterstititalClosed() {
  if (AdsController* agent = Agent()) agent->InvokeInterstitialClosed();
}
void AdsAdapterCrossAds::BannerVisibilityChanged(bool available) {
  if (available)
    if (AdsController* agent = Agent()) agent->InvokeBannerVisible();
}
