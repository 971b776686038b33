#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ads/ads_adapter.h"
#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"

enum class EAdsError : int32_t {
  REWARDED_VIDEO_NETWORK_NOT_AVAILABLE = 101,
  REWARDED_VIDEO_PACE_LIMIT_REACHED = 102,
  REWARDED_VIDEO_CAP_LIMIT_REACHED = 103,
  REWARDED_VIDEO_NOT_AVAILABLE = 104,
  REWARDED_VIDEO_CANNOT_LOAD_WHILE_SHOWING = 105,
  REWARDED_VIDEO_CANNOT_SHOW_WHILE_SHOWING = 106,
  INTERSTITIAL_NETWORK_NOT_AVAILABLE = 201,
  INTERSTITIAL_PACE_LIMIT_REACHED = 202,
  INTERSTITIAL_CAP_LIMIT_REACHED = 203,
  INTERSTITIAL_NOT_AVAILABLE = 204,
  INTERSTITIAL_CANNOT_LOAD_WHILE_SHOWING = 205,
  INTERSTITIAL_CANNOT_SHOW_WHILE_SHOWING = 206,
  BANNER_NETWORK_NOT_AVAILABLE = 301,
  BANNER_PACE_LIMIT_REACHED = 302,
  BANNER_CAP_LIMIT_REACHED = 303,
  BANNER_NOT_AVAILABLE = 304,
};

// The record of one placement request of one ad kind.
struct AdsProviderData {
  std::vector<int32_t> providers;  // the order in which providers are tried
  int64_t id = 0;                  // the advertising server's id of the request; 0 offline
  int64_t arc = 0;                 // the advertising server's challenge; 0 when there is none
  int32_t type = 0;                // the ad kind, 1 to 3
  int32_t pos = 0;                 // index in `providers` of the adapter in charge
  platform::Ref<IAdsAdapter> adapter;
  std::string placementId;
  bool loadAndShow = false;  // made by a show request: shown as soon as it is ready
  bool used = false;         // asked to show (banner: shown or failed); never shown again
  bool completed = false;    // its completion was accepted; a repeated one pays nothing

  // The provider id of the adapter in charge.
  int32_t AdapterId() const;
};

// The client's own ad mediation, one for the whole process: asks the advertising server for the
// order of providers of a placement, walks that order through the adapters, asks once for consent,
// shows the ad, reports it to the advertising server and raises the completion. It grants nothing
// itself: the feature listening to OnRewardedVideoCompleted sends its own reward action.
class AdsController : public platform::Component {
 public:
  enum class UserConsent : int32_t { Required = 0, No = 1, Yes = 2 };
  using TextEvent = platform::Event<std::string>;
  using FlagEvent = platform::Event<bool>;
  using ErrorEvent = platform::Event<EAdsError>;

  static constexpr int32_t kRewardedVideo = 1;
  static constexpr int32_t kInterstitial = 2;
  static constexpr int32_t kBanner = 3;
  static constexpr double kWatcherWait = 10;

  static inline platform::Ref<AdsController> Agent;

  TextEvent OnSystemLog;
  TextEvent OnSystemError;  // carries a language key
  FlagEvent OnSystemWaitChanged;
  FlagEvent OnSystemUserConsent;
  ErrorEvent OnRewardedVideoError;  // nothing raises it
  FlagEvent OnRewardedVideoAvailabilityChanged;
  platform::Event<> OnRewardedVideoCompleted;
  ErrorEvent OnInterstitialError;  // nothing raises it
  FlagEvent OnInterstitialAvailabilityChanged;
  platform::Event<> OnInterstitialCompleted;

  std::optional<AdsProviderData> rewardedVideoProvider;
  std::optional<AdsProviderData> interstitialProvider;
  std::optional<AdsProviderData> bannerProvider;
  std::string appId;
  std::map<int32_t, platform::Ref<IAdsAdapter>> adapters;
  std::string remoteUrl;
  int32_t remoteRetry = 3;
  double remoteRetryWait = 0.5;
  std::function<std::vector<int32_t>()> GetOfflineProviderDelegate;
  bool testAndDebug = false;
  std::string UserConsentTemplate = "prefab/AdsUserConsentPanel";  // template path of the consent dialog
  UserConsent userConsent = UserConsent::Required;
  std::string tempBannerPlacementId;

  // Life and setup.
  static void Initialize(std::string appId);
  static void RegisterAdapter(IAdsAdapter* adapter);
  void SetRemoteConnection(std::string url, int32_t retry, double wait);
  void RegisterGetOfflineProviderDelegate(std::function<std::vector<int32_t>()> func);
  void SetTestAndDebug(bool value) { testAndDebug = value; }
  bool GetTestAndDebug() const { return testAndDebug; }
  const std::string& GetGameId() const { return appId; }
  IAdsAdapter* GetAdapter(int32_t id) const;

  // Consent. SetUserConsent raises nothing and saves nothing: its callers keep the setting.
  void SetUserConsent(bool consent);
  bool GetUserConsent() const { return userConsent == UserConsent::Yes; }

  // Rewarded video, the features' interface.
  // The screen about to ask for a video takes its completion: every ad listener is cleared and a
  // watched video calls `completed` while `owner` lives. Nothing without a controller.
  static void BindRewardedVideo(const platform::Component* owner, std::function<void()> completed);
  void ClearListenersAds();
  void ClearEventsRewardedVideo();
  void ClearEventsInterstitial();
  void ClearEventsSystem();
  void ShowRewardedVideo(const std::string& placementId);
  void LoadRewardedVideo(const std::string& placementId);
  bool IsRewardedVideoAvailable() const;

  // Interstitial and banner.
  void LoadInterstitial(const std::string& placementId);
  void ShowInterstitial(const std::string& placementId);
  bool IsInterstitialAvailable() const;
  bool IsActiveInterstitial() const;
  std::string getInterstitialPlacementId() const;
  void ShowBanner(const std::string& placementId);
  void HideBanner();

  // Reports of the adapters.
  void InvokeRewardedVideoAvailabilityChanged(bool available);
  void InvokeRewardedVideoCompleted();
  void InvokeRewardedVideoFailed();
  void InvokeAdapterSkipRewardedVideo();
  void InvokeInterstitialAvailabilityChanged(bool available);
  void InvokeInterstitialClosed();
  void InvokeInterstitialFailed();
  void InvokeAdapterSkipInterstitial();
  void InvokeBannerVisible();
  void InvokeBannerFailed();
  void InvokeAdapterSkipBanner();
  void InvokeAdapterError(int32_t adapterId);

  // Steps inside the controller.
  platform::Task RequestPlacementProvider(int32_t type, std::string placementId, bool loadAndShow);
  platform::Task RequestValidation(AdsProviderData record, bool result);
  void SetProviderData(int32_t type, std::vector<int32_t> providers, const std::string& placementId, bool loadAndShow,
                       int64_t id, int64_t arc);
  platform::Task AdapterAvailabilityWatcher(int32_t type, int64_t id, double wait);
  void RewardedVideoUserConsentCallback(bool consent);
  void InterstitialUserConsentCallback(bool consent);
  void BannerUserConsentCallback(bool consent);

  // The provider ids of a "seq" text: parts between "-", each a decimal integer or else 0.
  static std::vector<int32_t> ParseSequence(std::string_view seq);

 protected:
  void Configure(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;

 private:
  void Log(const std::string& line) { OnSystemLog.Invoke(line); }
  void Error(const std::string& key) { OnSystemError.Invoke(key); }
  std::optional<AdsProviderData>* RecordOf(int32_t type);
  bool IsLive(const std::optional<AdsProviderData>& record) const { return record && !record->used; }
  // Puts the first registered adapter from `pos` on in charge; false when the order has none left.
  bool TakeAdapter(AdsProviderData& record) const;
  // Moves the record of the kind to its next provider, or ends the order with the kind's error.
  void Skip(int32_t type);
  // Opens the consent dialog (or finds the open one) and subscribes `answer` to it.
  void AskConsent(void (AdsController::*answer)(bool));
  void StartPlacementRequest(int32_t type, const std::string& placementId, bool loadAndShow);
};
