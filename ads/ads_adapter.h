#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/object.h"

// The provider ids by which the advertising server and the controller name the sources of ads.
// No adapter exists for `EngineAds`, so an order naming it loses that entry.
enum class EAdsAdapter : int32_t {
  Test = 0,
  CrossAds = 1,
  GoogleAdmob = 11,
  Ironsrc = 12,
  EngineAds = 13,
  AppLovin = 14,
};

// One source of ads, as the controller drives it. An adapter is a component on the controller's
// object and lives as long as the controller. It answers a load or show later, or within the call,
// through the controller's report operations; IsRewardedVideoAvailable and
// IsInterstitialAvailable answer at once and change nothing.
class IAdsAdapter : public platform::Component {
 public:
  virtual void Initialize() = 0;
  virtual int32_t GetId() const = 0;
  virtual void SetUserConsent(bool userConsent) = 0;
  virtual void LoadRewardedVideo() = 0;
  virtual void ShowRewardedVideo() = 0;
  virtual bool IsRewardedVideoAvailable() const = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial() = 0;
  virtual bool IsInterstitialAvailable() const = 0;
  virtual void ShowBanner() = 0;  // loads and shows
  virtual void HideBanner() = 0;

 protected:
  // Every adapter sets itself up on its first frame, after the setup has given it its values.
  void Start() override { Initialize(); }
};

// A debug line of an adapter, through the controller's log event (nothing without a controller).
void AdsAdapterLog(const std::string& line);
