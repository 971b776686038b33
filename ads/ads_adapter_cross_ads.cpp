/*
 * Presents the app's own cross-promotion to the controller as if it were an ad network. Requests
 * go to the CrossAds object, looked up anew on each call, and its events come back through the
 * subscriptions made in Initialize as controller reports. Where that object is absent, loads and
 * ShowBanner report a skip, so the controller can move on.
 */
#include "ads/ads_adapter_cross_ads.h"

#include "ads/ads_controller.h"
#include "ads/cross_ads.h"
#include "platform/engine/registry.h"

VARNHOLD_COMPONENT(AdsAdapterCrossAds);

namespace {
// May return null, which callers must check or have ruled out beforehand.
CrossAds* Cross() { return CrossAds::Agent.Get(); }
}  // namespace

void AdsAdapterCrossAds::Initialize() {
  // The subscriptions do not need the CrossAds object, so Initialize works whether or not it
  // exists yet.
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
  } else {
    Report(&AdsController::InvokeAdapterSkipRewardedVideo);  // no cross-promotion in this scene set-up
  }
}

bool AdsAdapterCrossAds::IsRewardedVideoAvailable() const {
  const CrossAds* cross = Cross();
  // A missing CrossAds object counts as not available, which the shows below rely on.
  return cross && cross->IsRewardedSlideshowAvailable();
}

void AdsAdapterCrossAds::ShowRewardedVideo() {
  if (IsRewardedVideoAvailable()) {
    // Needs no null check of its own: IsRewardedVideoAvailable is true only if the object was
    // found.
    Cross()->ShowRewardedSlideshow();
  } else {
    // A show that cannot happen is reported as failed, unlike a load without CrossAds, which is a
    // skip.
    Report(&AdsController::InvokeRewardedVideoFailed);
  }
}

void AdsAdapterCrossAds::LoadInterstitial() {
  if (CrossAds* cross = Cross()) {
    cross->LoadInterstitial();
  } else {
    Report(&AdsController::InvokeAdapterSkipInterstitial);
  }
}

bool AdsAdapterCrossAds::IsInterstitialAvailable() const {
  const CrossAds* cross = Cross();
  return cross && cross->IsInterstitialAvailable();
}

void AdsAdapterCrossAds::ShowInterstitial() {
  if (IsInterstitialAvailable()) {
    Cross()->ShowInterstitial();
  } else {
    // As with the rewarded video, a failure and not a skip.
    Report(&AdsController::InvokeInterstitialFailed);
  }
}

void AdsAdapterCrossAds::ShowBanner() {
  if (CrossAds* cross = Cross()) {
    cross->ShowBanner();
  } else {
    Report(&AdsController::InvokeAdapterSkipBanner);
  }
}

void AdsAdapterCrossAds::HideBanner() {
  // Hiding has no answer to give, so without CrossAds it simply does nothing.
  if (CrossAds* cross = Cross()) cross->HideBanner();
}

void AdsAdapterCrossAds::RewardedSlideshowAvailabilityChanged(bool available) {
  Report(&AdsController::InvokeRewardedVideoAvailabilityChanged, available);
}
void AdsAdapterCrossAds::RewardedSlideshowRewarded() { Report(&AdsController::InvokeRewardedVideoCompleted); }
void AdsAdapterCrossAds::InterstitialAvailabilityChanged(bool available) {
  Report(&AdsController::InvokeInterstitialAvailabilityChanged, available);
}
void AdsAdapterCrossAds::InterstititalClosed() { Report(&AdsController::InvokeInterstitialClosed); }
// Only the banner's appearance is reported; a change to hidden is dropped here.
void AdsAdapterCrossAds::BannerVisibilityChanged(bool available) {
  if (available) Report(&AdsController::InvokeBannerVisible);
}
