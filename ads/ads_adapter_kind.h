#pragma once
#include <string>
#include <type_traits>

#include "ads/ads_adapter.h"
#include "ads/ads_controller.h"
#include "platform/engine/object.h"

// One kind of adapter serving provider `kId`: its one instance `Adapter`, which `Register()` adds
// to the controller's object and registers on the first call (later calls, and calls without a
// controller, do nothing), and the controller's report operations as its sources answer.
template <class T, EAdsAdapter kId>
class AdsAdapterKind : public IAdsAdapter {
 public:
  static inline platform::Ref<T> Adapter;

  static void Register() {
    if (Adapter) return;
    AdsController* agent = AdsController::Agent.Get();
    if (!agent) return;
    Adapter = agent->Object()->template AddComponent<T>();
    AdsController::RegisterAdapter(Adapter.Get());
  }

  int32_t GetId() const override { return static_cast<int32_t>(kId); }
  // Only a network that takes the player's consent does anything with it.
  void SetUserConsent(bool) override {}

 protected:
  // One of the controller's report operations; nothing without a controller.
  template <class... A>
  static void Report(void (AdsController::*report)(A...), std::type_identity_t<A>... args) {
    if (AdsController* agent = AdsController::Agent.Get()) (agent->*report)(args...);
  }
  // A load or show while the network's SDK is not ready yet: `line`, and the controller moves on
  // to the next provider with `skip`. True when refused.
  static bool Refuse(bool ready, const char* line, void (AdsController::*skip)()) {
    if (ready) return false;
    AdsAdapterLog(line);
    Report(skip);
    return true;
  }
};

// The live ad units of a network, which the setup writes.
struct AdsLiveUnits {
  std::string LIVE_REWARDED_VIDEO = "AD_UNIT_ID";
  std::string LIVE_INTERSTITIAL = "AD_UNIT_ID";
  std::string LIVE_BANNER = "AD_UNIT_ID";

  void SetLiveRewardedVideo(std::string adsUnitId) { LIVE_REWARDED_VIDEO = std::move(adsUnitId); }
  void SetLiveInterstitial(std::string adsUnitId) { LIVE_INTERSTITIAL = std::move(adsUnitId); }
  void SetLiveBanner(std::string adsUnitId) { LIVE_BANNER = std::move(adsUnitId); }
};
