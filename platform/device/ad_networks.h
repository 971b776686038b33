#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/callback.h"

// The three outside ad networks' SDKs, as the ad adapters use them. The SDKs are not on this
// machine: the build links stand-ins (ad_networks_standin.h) that tests script and that record
// what the game gave them. Callbacks are delivered on the main thread from the frame's polls, or
// within the call that caused them.
namespace platform::admob {

struct AdRequest {};  // a plain request: no extras, no consent information

enum class AdKind { Rewarded, Interstitial, Banner };

// The callbacks of one ad object; the texts are the SDK's error messages.
struct AdCallbacks {
  Callback<> loaded;
  Callback<std::string> failedToLoad;
  Callback<> opening;  // rewarded: opening; interstitial: opened; banner: opening
  Callback<std::string> failedToShow;
  Callback<> closed;
  Callback<> earnedReward;
};

// One rewarded ad, interstitial or banner view of the SDK, made for one ad unit.
class Ad {
 public:
  virtual ~Ad() = default;
  virtual AdKind Kind() const = 0;
  virtual const std::string& Unit() const = 0;
  virtual void SetCallbacks(AdCallbacks callbacks) = 0;
  virtual void Load(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;  // interstitial and banner view
};

void SetiOSAppPauseOnBackground(bool pause);
void Initialize(Callback<std::string> complete);  // the status text of the adapters
std::shared_ptr<Ad> CreateRewardedAd(const std::string& unit);
std::shared_ptr<Ad> CreateInterstitial(const std::string& unit);
std::shared_ptr<Ad> CreateBannerAtBottom(const std::string& unit);  // the standard banner size

}  // namespace platform::admob

namespace platform::applovin {

// The rewarded and interstitial callbacks, each with the ad unit; the texts are the SDK's
// messages.
struct Callbacks {
  Callback<std::string> rewardedLoaded;
  Callback<std::string, std::string> rewardedLoadFailed;
  Callback<std::string> rewardedDisplayed;
  Callback<std::string> rewardedClicked;
  Callback<std::string> rewardedRevenuePaid;
  Callback<std::string> rewardedHidden;
  Callback<std::string, std::string> rewardedDisplayFailed;
  Callback<std::string> rewardedReceivedReward;
  Callback<std::string> interstitialLoaded;
  Callback<std::string, std::string> interstitialLoadFailed;
  Callback<std::string> interstitialDisplayed;
  Callback<std::string> interstitialClicked;
  Callback<std::string> interstitialHidden;
  Callback<std::string, std::string> interstitialDisplayFailed;
};

void SetSdkKey(const std::string& key);
void InitializeSdk(Callback<> initialized);
void SetCallbacks(Callbacks callbacks);
void LoadRewardedAd(const std::string& unit);
bool IsRewardedAdReady(const std::string& unit);
void ShowRewardedAd(const std::string& unit);
void LoadInterstitial(const std::string& unit);
bool IsInterstitialReady(const std::string& unit);
void ShowInterstitial(const std::string& unit);
void CreateBannerAtBottomCenter(const std::string& unit);
void SetBannerBackgroundColor(const std::string& unit, const std::string& color);
void ShowBanner(const std::string& unit);
void HideBanner(const std::string& unit);
void DestroyBanner(const std::string& unit);

}  // namespace platform::applovin

namespace platform::ironsource {

struct Callbacks {
  Callback<bool> rewardedVideoAvailabilityChanged;
  Callback<> rewardedVideoOpened;
  Callback<std::string> rewardedVideoClicked;  // the placement
  Callback<> rewardedVideoClosed;
  Callback<> rewardedVideoStarted;
  Callback<> rewardedVideoEnded;
  Callback<std::string> rewardedVideoRewarded;  // the placement
  Callback<int32_t, std::string> rewardedVideoShowFailed;
  Callback<> bannerLoaded;
  Callback<int32_t, std::string> bannerLoadFailed;
  Callback<> bannerClicked;
  Callback<> bannerScreenPresented;
  Callback<> bannerScreenDismissed;
  Callback<> bannerLeftApplication;
};

void SetClientSideCallbacks(bool on);
std::string AdvertiserId();
void SetAdaptersDebug(bool on);
void ValidateIntegration();
std::string SdkVersion();
void SetConsent(bool consent);
void SetMetaData(const std::string& key, const std::string& value);
void Init(const std::string& appKey);
void ShouldTrackNetworkState(bool track);
void OnApplicationPause(bool paused);
void SetCallbacks(Callbacks callbacks);
bool IsRewardedVideoAvailable();
void ShowRewardedVideo();
void LoadBannerAtBottom();  // the standard banner size
void DestroyBanner();

}  // namespace platform::ironsource
