/*
 * Serves rewarded videos, interstitials and a bottom banner from Google AdMob to the controller.
 * Initialize picks the test units and starts the SDK; until the SDK's completion callback has
 * come, a load is refused and the controller is sent on to the next provider. A load builds a new
 * ad object, binds its callbacks and keeps it in a member, and those callbacks turn SDK events
 * into controller reports. An ad that failed or is used up is dropped before its report goes out,
 * so a load started from within that report is not undone by the same handler.
 */
#include "ads/ads_adapter_admob.h"

#include "ads/ads_controller.h"
#include "platform/device/device.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"

VARNHOLD_COMPONENT(AdsAdapterAdmob);

namespace {
constexpr const char* kNotReady = "Admob Adapter is not initialized!";
}  // namespace

void AdsAdapterAdmob::Initialize() {
  AdsAdapterLog("AdsAdapterAdmob.Initialize()");
  // Copied once, so a later change of the controller's flag has no effect here. Without a
  // controller the member keeps its value, false by default, which selects the live units.
  if (AdsController* agent = AdsController::Agent.Get()) isTestMode = agent->testAndDebug;
  platform::admob::SetiOSAppPauseOnBackground(true);
  // Returning from this call does not make the adapter ready: loads are refused until
  // HandleInitCompleteAction has run.
  platform::admob::Initialize(platform::Bind(this, &AdsAdapterAdmob::HandleInitCompleteAction));
  // The test units the network publishes for developers.
  if (platform::device::GetPlatformId() == platform::device::PlatformId::IPhone) {
    TEST_REWARDED_VIDEO = "ca-app-pub-3940256099942544/1712485313";
    TEST_INTERSTITIAL = "ca-app-pub-3940256099942544/4411468910";
    TEST_BANNER = "ca-app-pub-3940256099942544/2934735716";
  } else {
    // Every platform other than the iPhone gets this set. Either set is used only while isTestMode
    // is true.
    TEST_REWARDED_VIDEO = "ca-app-pub-3940256099942544/5224354917";
    TEST_INTERSTITIAL = "ca-app-pub-3940256099942544/1033173712";
    TEST_BANNER = "ca-app-pub-3940256099942544/6300978111";
  }
}

// The arrival of the call, not its status text, opens the gate that Refuse checks in both loads
// and in ShowBanner.
void AdsAdapterAdmob::HandleInitCompleteAction(const std::string&) {
  AdsAdapterLog("AdsAdapterAdmob.HandleInitCompleteAction()");
  isInitialized = true;
}

// ---- rewarded video ----

void AdsAdapterAdmob::LoadRewardedVideo() {
  AdsAdapterLog("AdsAdapterAdmob.LoadRewardedVideo()");
  // When not ready, Refuse has already logged the line and reported the skip, so returning is all
  // that is left to do.
  if (Refuse(isInitialized, kNotReady, &AdsController::InvokeAdapterSkipRewardedVideo)) return;
  // Assigning drops this adapter's hold on an earlier rewarded ad, loaded or not.
  rewardedAd = platform::admob::CreateRewardedAd(isTestMode ? TEST_REWARDED_VIDEO : LIVE_REWARDED_VIDEO);
  // The slots go by position: loaded, failed to load, opening, failed to show, closed, reward
  // earned. They must be filled before Load, which may answer within the call.
  rewardedAd->SetCallbacks({
      platform::Bind(this, &AdsAdapterAdmob::OnRewardedVideoLoaded),
      platform::Bind(this, &AdsAdapterAdmob::OnRewardedVideoFailedToLoad),
      platform::Bind(this, &AdsAdapterAdmob::OnRewardedVideoOpening),
      platform::Bind(this, &AdsAdapterAdmob::OnRewardedVideoFailedToShow),
      platform::Bind(this, &AdsAdapterAdmob::OnRewardedVideoClosed),
      platform::Bind(this, &AdsAdapterAdmob::OnRewardedVideoUserEarnedReward),
  });
  rewardedAdRequest = std::make_shared<platform::admob::AdRequest>();
  std::shared_ptr<platform::admob::Ad> ad = rewardedAd;  // a callback within the load may forget it
  ad->Load(*rewardedAdRequest);
}

// True only when an ad is held and has finished loading; an ad still loading gives false. The null
// check comes first, so this may be asked before any load.
bool AdsAdapterAdmob::IsRewardedVideoAvailable() const {
  AdsAdapterLog("AdsAdapterAdmob.IsRewardedVideoAvailable()");
  return rewardedAd && rewardedAd->IsLoaded();
}

void AdsAdapterAdmob::ShowRewardedVideo() {
  AdsAdapterLog("AdsAdapterAdmob.ShowRewardedVideo()");
  if (IsRewardedVideoAvailable()) {
    // The local pointer keeps the ad alive until Show returns, even if a callback within it runs
    // ForgetRewarded and empties the member.
    std::shared_ptr<platform::admob::Ad> ad = rewardedAd;
    ad->Show();
    return;
  }
  // Reached with no ad or with one still loading. The unfinished one is given up too, because the
  // skip below sends the controller to the next provider.
  ForgetRewarded();
  Report(&AdsController::InvokeAdapterSkipRewardedVideo);
}

// Only lets go of the pointers, without the Destroy call that the interstitial and the banner get.
// With nothing held it does nothing, so it can run for both the reward and the close of one ad.
void AdsAdapterAdmob::ForgetRewarded() {
  rewardedAd.reset();
  rewardedAdRequest.reset();
}

// The ad stays in the member after this report and waits there for ShowRewardedVideo.
void AdsAdapterAdmob::OnRewardedVideoLoaded() {
  AdsAdapterLog("AdsAdapterAdmob.OnRewardedVideoLoaded()");
  Report(&AdsController::InvokeRewardedVideoAvailabilityChanged, true);
}

void AdsAdapterAdmob::OnRewardedVideoFailedToLoad(const std::string& message) {
  AdsAdapterLog("AdsAdapterAdmob.OnRewardedVideoFailedToLoad() " + message);
  ForgetRewarded();
  Report(&AdsController::InvokeAdapterSkipRewardedVideo);
}

void AdsAdapterAdmob::OnRewardedVideoOpening() { AdsAdapterLog("AdsAdapterAdmob.OnRewardedVideoOpening()"); }

// A failed show is reported as a failed video, whereas a failed load above makes the controller
// skip to the next provider.
void AdsAdapterAdmob::OnRewardedVideoFailedToShow(const std::string& message) {
  AdsAdapterLog("AdsAdapterAdmob.OnRewardedVideoFailedToShow() " + message);
  ForgetRewarded();
  Report(&AdsController::InvokeRewardedVideoFailed);
}

// Reports nothing to the controller: a close alone does not count as a completed video.
void AdsAdapterAdmob::OnRewardedVideoClosed() {
  AdsAdapterLog("AdsAdapterAdmob.OnRewardedVideoClosed()");
  ForgetRewarded();
}

// The one place in this adapter that reports a completed rewarded video.
void AdsAdapterAdmob::OnRewardedVideoUserEarnedReward() {
  AdsAdapterLog("AdsAdapterAdmob.OnRewardedVideoUserEarnedReward()");
  ForgetRewarded();
  Report(&AdsController::InvokeRewardedVideoCompleted);
}

// ---- interstitial ----

void AdsAdapterAdmob::LoadInterstitial() {
  AdsAdapterLog("AdsAdapterAdmob.LoadInterstitial()");
  if (Refuse(isInitialized, kNotReady, &AdsController::InvokeAdapterSkipInterstitial)) return;
  interstitialAd = platform::admob::CreateInterstitial(isTestMode ? TEST_INTERSTITIAL : LIVE_INTERSTITIAL);
  // Same slot order as for the rewarded ad. The empty fourth and sixth slots are the show failure
  // and the reward; leaving one out instead of passing nullptr would shift the callbacks after it.
  interstitialAd->SetCallbacks({
      platform::Bind(this, &AdsAdapterAdmob::OnInterstitialLoaded),
      platform::Bind(this, &AdsAdapterAdmob::OnInterstitialFailedToLoad),
      platform::Bind(this, &AdsAdapterAdmob::OnInterstitialOpened),
      nullptr,
      platform::Bind(this, &AdsAdapterAdmob::OnInterstitialClosed),
      nullptr,
  });
  interstitialAdRequest = std::make_shared<platform::admob::AdRequest>();
  // OnInterstitialFailedToLoad may run within Load and empty the member; this copy keeps the
  // object alive until the call returns.
  std::shared_ptr<platform::admob::Ad> ad = interstitialAd;
  ad->Load(*interstitialAdRequest);
}

bool AdsAdapterAdmob::IsInterstitialAvailable() const { return interstitialAd && interstitialAd->IsLoaded(); }

void AdsAdapterAdmob::ShowInterstitial() {
  AdsAdapterLog("AdsAdapterAdmob.ShowInterstitial()");
  // The copy keeps the ad alive through Show in case OnInterstitialClosed drops the member
  // meanwhile.
  if (std::shared_ptr<platform::admob::Ad> ad = interstitialAd) ad->Show();
}

// Destroy has to come before the reset, since afterwards there is no pointer left to call it
// through. With nothing held, all three steps do nothing.
void AdsAdapterAdmob::ForgetInterstitial() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
  interstitialAdRequest.reset();
}

void AdsAdapterAdmob::OnInterstitialLoaded() {
  AdsAdapterLog("AdsAdapterAdmob.OnInterstitialLoaded()");
  Report(&AdsController::InvokeInterstitialAvailabilityChanged, true);
}

void AdsAdapterAdmob::OnInterstitialFailedToLoad(const std::string& message) {
  AdsAdapterLog("AdsAdapterAdmob.OnInterstitialFailedToLoad() " + message);
  ForgetInterstitial();
  Report(&AdsController::InvokeAdapterSkipInterstitial);
}

void AdsAdapterAdmob::OnInterstitialOpened() { AdsAdapterLog("AdsAdapterAdmob.OnInterstitialOpened()"); }

// The ad is destroyed first, then the close is reported, so the controller hears of it with the
// adapter already empty and open to a new load.
void AdsAdapterAdmob::OnInterstitialClosed() {
  AdsAdapterLog("AdsAdapterAdmob.OnInterstitialClosed()");
  ForgetInterstitial();
  Report(&AdsController::InvokeInterstitialClosed);
}

// ---- banner ----

void AdsAdapterAdmob::ShowBanner() {
  AdsAdapterLog("AdsAdapterAdmob.ShowBanner()");
  // Checked before ForgetBanner, so a refused call leaves the members as they are.
  if (Refuse(isInitialized, kNotReady, &AdsController::InvokeAdapterSkipBanner)) return;
  ForgetBanner();  // a banner view still up is replaced, not left behind
  bannerView = platform::admob::CreateBannerAtBottom(isTestMode ? TEST_BANNER : LIVE_BANNER);
  // Same slots as for the interstitial, with the show failure and the reward left empty.
  bannerView->SetCallbacks({
      platform::Bind(this, &AdsAdapterAdmob::OnBannerLoaded),
      platform::Bind(this, &AdsAdapterAdmob::OnBannerFailedToLoad),
      platform::Bind(this, &AdsAdapterAdmob::OnBannerOpening),
      nullptr,
      platform::Bind(this, &AdsAdapterAdmob::OnBannerClosed),
      nullptr,
  });
  bannerViewAdRequest = std::make_shared<platform::admob::AdRequest>();
  // OnBannerFailedToLoad may run within Load and destroy and release the member; the copy keeps
  // the object itself until Load returns.
  std::shared_ptr<platform::admob::Ad> view = bannerView;
  view->Load(*bannerViewAdRequest);
}

void AdsAdapterAdmob::HideBanner() {
  AdsAdapterLog("AdsAdapterAdmob.HideBanner()");
  ForgetBanner();
}

// Also run by HideBanner and by a failed load, with or without a banner up; the null check covers
// the latter case.
void AdsAdapterAdmob::ForgetBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
  bannerViewAdRequest.reset();
}

void AdsAdapterAdmob::OnBannerLoaded() {
  AdsAdapterLog("AdsAdapterAdmob.OnBannerLoaded()");
  // ShowBanner only starts the load; the banner is put up here, once it has arrived, and reported
  // as visible after that.
  if (std::shared_ptr<platform::admob::Ad> view = bannerView) view->Show();
  Report(&AdsController::InvokeBannerVisible);
}

void AdsAdapterAdmob::OnBannerFailedToLoad(const std::string& message) {
  AdsAdapterLog("AdsAdapterAdmob.OnBannerFailedToLoad() " + message);
  // The failed view is destroyed before the skip, so it does not linger while another provider
  // supplies the banner.
  ForgetBanner();
  Report(&AdsController::InvokeAdapterSkipBanner);
}

void AdsAdapterAdmob::OnBannerOpening() { AdsAdapterLog("AdsAdapterAdmob.OnBannerOpening()"); }
void AdsAdapterAdmob::OnBannerClosed() { AdsAdapterLog("AdsAdapterAdmob.OnBannerClosed()"); }
