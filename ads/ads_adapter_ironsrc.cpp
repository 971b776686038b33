/*
 * Serves rewarded videos and a banner from ironSource to the controller. Initialize passes on
 * consent, starts the SDK with the app id and registers the callbacks that become controller
 * reports. The adapter keeps no readiness flag and starts no rewarded load itself: it answers a
 * load with what the SDK has at that moment and passes on later changes as they come. Interstitial
 * requests are always answered with a skip.
 */
#include "ads/ads_adapter_ironsrc.h"

#include "ads/ads_controller.h"
#include "platform/device/ad_networks.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"

VARNHOLD_COMPONENT(AdsAdapterIronsrc);

namespace {
void Got(const std::string& what) { AdsAdapterLog("I got " + what); }
}  // namespace

void AdsAdapterIronsrc::Initialize() {
  namespace sdk = platform::ironsource;
  AdsController* agent = AdsController::Agent.Get();
  sdk::SetClientSideCallbacks(false);
  // The null check comes first, so without a controller the debug steps are left out and the
  // set-up goes on.
  if (agent && agent->testAndDebug) {
    AdsAdapterLog("AdsAdapterIronsrc advertiser id: " + sdk::AdvertiserId());
    sdk::SetAdaptersDebug(true);
    sdk::ValidateIntegration();
    AdsAdapterLog("AdsAdapterIronsrc SDK version: " + sdk::SdkVersion());
  }
  // Consent is passed on before Init starts the SDK. Only an explicit Yes gives true; any other
  // answer, or no controller at all, gives false.
  SetUserConsent(agent && agent->userConsent == AdsController::UserConsent::Yes);
  sdk::SetMetaData("is_child_directed", "false");
  sdk::Init(appId);
  sdk::ShouldTrackNetworkState(true);
  // The slots go by position, eight for the rewarded video and then six for the banner. Many
  // handlers take no arguments, so swapped entries would compile unnoticed.
  sdk::SetCallbacks({
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAvailabilityChangedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdOpenedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdClickedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdClosedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdStartedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdEndedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdRewardedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::RewardedVideoAdShowFailedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::BannerAdLoadedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::BannerAdLoadFailedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::BannerAdClickedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::BannerAdScreenPresentedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::BannerAdScreenDismissedEvent),
      platform::Bind(this, &AdsAdapterIronsrc::BannerAdLeftApplicationEvent),
  });
}

// Passes on both the pause and the return, since the SDK is told the flag itself.
void AdsAdapterIronsrc::OnApplicationPause(bool paused) { platform::ironsource::OnApplicationPause(paused); }

// Used by Initialize and open to later changes of the answer, which go straight to the SDK.
void AdsAdapterIronsrc::SetUserConsent(bool userConsent) { platform::ironsource::SetConsent(userConsent); }

// Asks the SDK for nothing new and reports within the call. The report may be false;
// RewardedVideoAvailabilityChangedEvent then tells the controller when a video turns up.
void AdsAdapterIronsrc::LoadRewardedVideo() {
  Report(&AdsController::InvokeRewardedVideoAvailabilityChanged, IsRewardedVideoAvailable());
}

bool AdsAdapterIronsrc::IsRewardedVideoAvailable() const { return platform::ironsource::IsRewardedVideoAvailable(); }

void AdsAdapterIronsrc::ShowRewardedVideo() { RequestShowRewardedVideoAd(true); }

// The parameter is unnamed because it is not used. No availability check is made here; a show
// failure comes back through RewardedVideoAdShowFailedEvent.
void AdsAdapterIronsrc::RequestShowRewardedVideoAd(bool) { platform::ironsource::ShowRewardedVideo(); }

// Nothing would be shown: reporting the interstitial closed would validate an ad nobody saw.
void AdsAdapterIronsrc::LoadInterstitial() { Report(&AdsController::InvokeAdapterSkipInterstitial); }

// Skips just as the load does, so a show asked for without a load also moves the controller on.
void AdsAdapterIronsrc::ShowInterstitial() { Report(&AdsController::InvokeAdapterSkipInterstitial); }

// Only starts the load; the controller hears of a visible banner from BannerAdLoadedEvent, or of a
// skip from BannerAdLoadFailedEvent.
void AdsAdapterIronsrc::ShowBanner() { platform::ironsource::LoadBannerAtBottom(); }
void AdsAdapterIronsrc::HideBanner() { platform::ironsource::DestroyBanner(); }

// Passes on both directions: a false tells the controller that the video it knew of is gone.
void AdsAdapterIronsrc::RewardedVideoAvailabilityChangedEvent(bool available) {
  Got(std::string("RewardedVideoAvailabilityChangedEvent, value = ") + (available ? "True" : "False"));
  Report(&AdsController::InvokeRewardedVideoAvailabilityChanged, available);
}
// This event and the four after it are only logged; none of them counts as a completion.
void AdsAdapterIronsrc::RewardedVideoAdOpenedEvent() { Got("RewardedVideoAdOpenedEvent"); }
void AdsAdapterIronsrc::RewardedVideoAdClickedEvent(const std::string&) { Got("RewardedVideoAdClickedEvent"); }
void AdsAdapterIronsrc::RewardedVideoAdClosedEvent() { Got("RewardedVideoAdClosedEvent"); }
void AdsAdapterIronsrc::RewardedVideoAdStartedEvent() { Got("RewardedVideoAdStartedEvent"); }
void AdsAdapterIronsrc::RewardedVideoAdEndedEvent() { Got("RewardedVideoAdEndedEvent"); }
// The only event that completes a rewarded video; the placement is ignored.
void AdsAdapterIronsrc::RewardedVideoAdRewardedEvent(const std::string&) {
  Got("RewardedVideoAdRewardedEvent");
  Report(&AdsController::InvokeRewardedVideoCompleted);
}
// A failed show makes the controller skip to the next provider; code and description go only into
// the log.
void AdsAdapterIronsrc::RewardedVideoAdShowFailedEvent(int32_t code, const std::string& description) {
  Got("RewardedVideoAdShowFailedEvent, code: " + std::to_string(code) + ", description: " + description);
  Report(&AdsController::InvokeAdapterSkipRewardedVideo);
}
void AdsAdapterIronsrc::BannerAdLoadedEvent() {
  Got("BannerAdLoadedEvent");
  Report(&AdsController::InvokeBannerVisible);
}
// No banner came, so the controller is sent to the next provider for one.
void AdsAdapterIronsrc::BannerAdLoadFailedEvent(int32_t code, const std::string& description) {
  Got("BannerAdLoadFailedEvent, code: " + std::to_string(code) + ", description: " + description);
  Report(&AdsController::InvokeAdapterSkipBanner);
}
// The remaining banner events are only logged and change nothing for the controller.
void AdsAdapterIronsrc::BannerAdClickedEvent() { Got("BannerAdClickedEvent"); }
void AdsAdapterIronsrc::BannerAdScreenPresentedEvent() { Got("BannerAdScreenPresentedEvent"); }
void AdsAdapterIronsrc::BannerAdScreenDismissedEvent() { Got("BannerAdScreenDismissedEvent"); }
void AdsAdapterIronsrc::BannerAdLeftApplicationEvent() { Got("BannerAdLeftApplicationEvent"); }
