/*
 * Serves ads from AppLovin, whose SDK keeps the ads itself: calls name a live unit, and no ad
 * object is held here. Initialize hands over the key, starts the SDK and registers one set of
 * callbacks for rewarded videos and interstitials. Loads are answered through those callbacks,
 * which become controller reports, and a show asks the SDK first whether the unit is ready. The
 * banner is the exception, since the adapter itself tracks whether it has been created.
 */
#include "ads/ads_adapter_applovin.h"

#include "ads/ads_controller.h"
#include "platform/device/ad_networks.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"

VARNHOLD_COMPONENT(AdsAdapterApplovin);

namespace {
constexpr const char* kNotReady = "Applovin Adapter is not initialized!";
// Puts the adapter's name before the handlers' lines, so they need to pass only the event and its
// details.
void Log(const std::string& what) { AdsAdapterLog("AdsAdapterApplovin." + what); }
}  // namespace

void AdsAdapterApplovin::Initialize() {
  namespace sdk = platform::applovin;
  // The key has to be in place before InitializeSdk starts the SDK with it.
  sdk::SetSdkKey(sdkKey);
  // Only this callback opens the gate; loads and ShowBanner are refused until it has run.
  sdk::InitializeSdk(platform::Bind(this, [this] { isInitialized = true; }));
  AdsAdapterLog("AdsAdapterApplovin.Initialize()");
  // The slots go by position, eight for the rewarded video and then six for the interstitial.
  // Several handlers share a signature, so two swapped entries would still compile and report the
  // wrong event.
  sdk::SetCallbacks({
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdLoadedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdLoadFailedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdDisplayedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdClickedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdRevenuePaidEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdHiddenEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdFailedToDisplayEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnRewardedAdReceivedRewardEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnInterstitialLoadedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnInterstitialLoadFailedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnInterstitialDisplayedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnInterstitialClickedEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnInterstitialHiddenEvent),
      platform::Bind(this, &AdsAdapterApplovin::OnInterstitialAdFailedToDisplayEvent),
  });
}

void AdsAdapterApplovin::LoadRewardedVideo() {
  if (Refuse(isInitialized, kNotReady, &AdsController::InvokeAdapterSkipRewardedVideo)) return;
  // Only starts the load. The answer comes through OnRewardedAdLoadedEvent or
  // OnRewardedAdLoadFailedEvent.
  platform::applovin::LoadRewardedAd(LIVE_REWARDED_VIDEO);
}

bool AdsAdapterApplovin::IsRewardedVideoAvailable() const {
  AdsAdapterLog("AdsAdapterApplovin.IsRewardedVideoAvailable()");
  return platform::applovin::IsRewardedAdReady(LIVE_REWARDED_VIDEO);
}

void AdsAdapterApplovin::ShowRewardedVideo() {
  // Asks the SDK directly instead of through IsRewardedVideoAvailable, which would also write a
  // log line.
  if (platform::applovin::IsRewardedAdReady(LIVE_REWARDED_VIDEO)) {
    platform::applovin::ShowRewardedAd(LIVE_REWARDED_VIDEO);
    return;
  }
  // Nothing is ready to show, so the controller moves on to the next provider.
  Report(&AdsController::InvokeAdapterSkipRewardedVideo);
}

void AdsAdapterApplovin::LoadInterstitial() {
  if (Refuse(isInitialized, kNotReady, &AdsController::InvokeAdapterSkipInterstitial)) return;
  // Answered by OnInterstitialLoadedEvent or OnInterstitialLoadFailedEvent.
  platform::applovin::LoadInterstitial(LIVE_INTERSTITIAL);
}

bool AdsAdapterApplovin::IsInterstitialAvailable() const {
  return platform::applovin::IsInterstitialReady(LIVE_INTERSTITIAL);
}

// The close is reported when the SDK hides the interstitial, not when it is asked to show it.
void AdsAdapterApplovin::ShowInterstitial() {
  if (platform::applovin::IsInterstitialReady(LIVE_INTERSTITIAL)) {
    platform::applovin::ShowInterstitial(LIVE_INTERSTITIAL);
    return;
  }
  Report(&AdsController::InvokeAdapterSkipInterstitial);
}

void AdsAdapterApplovin::ShowBanner() {
  if (Refuse(isInitialized, kNotReady, &AdsController::InvokeAdapterSkipBanner)) return;
  // Creation happens once per banner. A first call creates, colours and shows it, and a second
  // call only shows it; after HideBanner the next call creates it anew.
  if (!isBannerCreated) {
    platform::applovin::CreateBannerAtBottomCenter(LIVE_BANNER);
    platform::applovin::SetBannerBackgroundColor(LIVE_BANNER, "#000000");
    isBannerCreated = true;
  }
  platform::applovin::ShowBanner(LIVE_BANNER);
}

void AdsAdapterApplovin::HideBanner() {
  // Without a created banner there is nothing to hide or destroy, so a repeated call ends here.
  if (!isBannerCreated) return;
  platform::applovin::HideBanner(LIVE_BANNER);
  platform::applovin::DestroyBanner(LIVE_BANNER);
  // The banner is destroyed, not just hidden. If the flag stayed true, the next ShowBanner would
  // skip creation and show a banner that no longer exists.
  isBannerCreated = false;
}

// The unit only goes into the log; the report does not say which unit was loaded.
void AdsAdapterApplovin::OnRewardedAdLoadedEvent(const std::string& unit) {
  Log("OnRewardedAdLoadedEvent() " + unit);
  Report(&AdsController::InvokeRewardedVideoAvailabilityChanged, true);
}
// A failed load skips to the next provider, while a failed display below is reported as a failed
// video.
void AdsAdapterApplovin::OnRewardedAdLoadFailedEvent(const std::string& unit, const std::string& error) {
  Log("OnRewardedAdLoadFailedEvent() " + unit + " " + error);
  Report(&AdsController::InvokeAdapterSkipRewardedVideo);
}
void AdsAdapterApplovin::OnRewardedAdDisplayedEvent(const std::string& unit) {
  Log("OnRewardedAdDisplayedEvent() " + unit);
}
void AdsAdapterApplovin::OnRewardedAdClickedEvent(const std::string& unit) { Log("OnRewardedAdClickedEvent() " + unit); }
void AdsAdapterApplovin::OnRewardedAdRevenuePaidEvent(const std::string& unit) {
  Log("OnRewardedAdRevenuePaidEvent() " + unit);
}
// Only logged: hiding the video is not what completes it, the reward event is.
void AdsAdapterApplovin::OnRewardedAdHiddenEvent(const std::string& unit) { Log("OnRewardedAdHiddenEvent() " + unit); }
void AdsAdapterApplovin::OnRewardedAdFailedToDisplayEvent(const std::string& unit, const std::string& error) {
  Log("OnRewardedAdFailedToDisplayEvent() " + unit + " " + error);
  Report(&AdsController::InvokeRewardedVideoFailed);
}
// The only event here that counts a rewarded video as completed.
void AdsAdapterApplovin::OnRewardedAdReceivedRewardEvent(const std::string& unit) {
  Log("OnRewardedAdReceivedRewardEvent() " + unit);
  Report(&AdsController::InvokeRewardedVideoCompleted);
}
void AdsAdapterApplovin::OnInterstitialLoadedEvent(const std::string& unit) {
  Log("OnInterstitialLoadedEvent() " + unit);
  Report(&AdsController::InvokeInterstitialAvailabilityChanged, true);
}
void AdsAdapterApplovin::OnInterstitialLoadFailedEvent(const std::string& unit, const std::string& error) {
  Log("OnInterstitialLoadFailedEvent() " + unit + " " + error);
  Report(&AdsController::InvokeAdapterSkipInterstitial);
}
void AdsAdapterApplovin::OnInterstitialDisplayedEvent(const std::string& unit) {
  Log("OnInterstitialDisplayedEvent() " + unit);
}
void AdsAdapterApplovin::OnInterstitialClickedEvent(const std::string& unit) {
  Log("OnInterstitialClickedEvent() " + unit);
}
// Reports the close once the interstitial has gone from the screen.
void AdsAdapterApplovin::OnInterstitialHiddenEvent(const std::string& unit) {
  Log("OnInterstitialHiddenEvent() " + unit);
  Report(&AdsController::InvokeInterstitialClosed);
}
// Reported as a skip and not as a close, because the interstitial did not get displayed.
void AdsAdapterApplovin::OnInterstitialAdFailedToDisplayEvent(const std::string& unit, const std::string& error) {
  Log("OnInterstitialAdFailedToDisplayEvent() " + unit + " " + error);
  Report(&AdsController::InvokeAdapterSkipInterstitial);
}
