#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/sprite.h"
#include "platform/engine/task.h"

namespace cross_ads {
// The component while neither it nor its object is on the way out.
template <class T>
T* LiveOf(const platform::Ref<T>& ref) {
  T* t = ref.Get();
  return t && !t->IsDestroyed() && !t->Object()->IsDestroyed() ? t : nullptr;
}
}  // namespace cross_ads

// One event of the cross-promotion hub: a plain subscription (`event`) and a guarded one, which
// subscribes an owner only once and unsubscribes it only when it is subscribed.
template <class... Args>
class CrossAdsEvent {
 public:
  platform::Event<Args...> event;

  void Invoke(Args... args) { event.Invoke(args...); }
  void AddGuarded(const platform::Component* owner, std::function<void(Args...)> fn) {
    if (!owner) return;
    std::erase_if(guarded_, [](const Entry& e) { return !platform::detail::LiveComponent(e.owner); });
    for (const Entry& e : guarded_)
      if (e.owner == owner->GetHandle()) return;
    guarded_.push_back({owner->GetHandle(), event.AddListener(owner, std::move(fn))});
  }
  void RemoveGuarded(const platform::Component* owner) {
    if (!owner) return;
    std::erase_if(guarded_, [&](const Entry& e) {
      if (!(e.owner == owner->GetHandle())) return false;
      event.RemoveListener(e.id);
      return true;
    });
  }
  void Clear() {
    event.RemoveAllListeners();
    guarded_.clear();
  }

 private:
  struct Entry {
    platform::Handle owner;
    int id;
  };
  std::vector<Entry> guarded_;
};

// The static hub through which the placements report.
class CrossAdsEvents {
 public:
  CrossAdsEvents() = delete;

  static inline CrossAdsEvent<bool> eventRewardedSlideshowAvailabilityChanged;
  static inline CrossAdsEvent<> eventRewardedSlideshowRewarded;
  static inline CrossAdsEvent<std::string> eventRewardedSlideshowError;
  static inline CrossAdsEvent<bool> eventInterstitialAvailabilityChanged;
  static inline CrossAdsEvent<> eventInterstitialClosed;
  static inline CrossAdsEvent<std::string> eventInterstitialError;
  static inline CrossAdsEvent<std::string> eventBannerError;
  static inline CrossAdsEvent<bool> eventBannerVisibilityChanged;

  static void InvokeRewardedSlideshowAvailabilityChanged(bool available) {
    eventRewardedSlideshowAvailabilityChanged.Invoke(available);
  }
  static void InvokeRewardedVideoRewarded() { eventRewardedSlideshowRewarded.Invoke(); }
  static void InvokeRewardedVideoError(const std::string& error) { eventRewardedSlideshowError.Invoke(error); }
  static void InvokeInterstitialAvailabilityChanged(bool available) {
    eventInterstitialAvailabilityChanged.Invoke(available);
  }
  static void InvokeInterstitialClosed() { eventInterstitialClosed.Invoke(); }
  static void InvokeInterstitialError(const std::string& error) { eventInterstitialError.Invoke(error); }
  static void InvokeBannerError(const std::string& error) { eventBannerError.Invoke(error); }
  static void InvokeBannerVisibilityChanged(bool visible) { eventBannerVisibilityChanged.Invoke(visible); }

  // The guarded subscriptions, by the owner that listens.
  static void OnRewardedVideoAvailabilityChangedEvent(const platform::Component* owner, std::function<void(bool)> fn) {
    eventRewardedSlideshowAvailabilityChanged.AddGuarded(owner, std::move(fn));
  }
  static void OnRewardedSlideshowRewardedEvent(const platform::Component* owner, std::function<void()> fn) {
    eventRewardedSlideshowRewarded.AddGuarded(owner, std::move(fn));
  }
  static void OnRewardedSlideshowErrorEvent(const platform::Component* owner,
                                            std::function<void(std::string)> fn) {
    eventRewardedSlideshowError.AddGuarded(owner, std::move(fn));
  }
  static void OnInterstitialAvailabilityChangedEvent(const platform::Component* owner, std::function<void(bool)> fn) {
    eventInterstitialAvailabilityChanged.AddGuarded(owner, std::move(fn));
  }
  static void OnInterstitialClosedEvent(const platform::Component* owner, std::function<void()> fn) {
    eventInterstitialClosed.AddGuarded(owner, std::move(fn));
  }
  static void OnInterstitialErrorEvent(const platform::Component* owner, std::function<void(std::string)> fn) {
    eventInterstitialError.AddGuarded(owner, std::move(fn));
  }
  static void OnBannerErrorEvent(const platform::Component* owner, std::function<void(std::string)> fn) {
    eventBannerError.AddGuarded(owner, std::move(fn));
  }
  static void OnBannerVisibilityChangedEvent(const platform::Component* owner, std::function<void(bool)> fn) {
    eventBannerVisibilityChanged.AddGuarded(owner, std::move(fn));
  }

  static void Reset();  // a fresh process (tests)
};

// One placement of the cross-promotion: fetches its content from "crossads.php", checks it and
// downloads its images into the shared cache; complete when nothing is outstanding.
class CrossAdsBaseClass : public platform::Component {
 public:
  // Failed attempts of one request (the content or one image) before the placement gives up, and
  // the pauses between them: a bad address must not keep a placement loading for the session.
  static constexpr int kMaxAttempts = 5;
  static constexpr double kFirstRetryPause = 0.5;
  static constexpr double kOfflinePause = 1;

  std::optional<std::map<std::string, std::string>> data;  // the answer's text members
  int32_t requests = 0;

  virtual bool IsPlacementDataValid();
  virtual void OnError() = 0;
  virtual void OnRequestsDone() = 0;

  void LoadPlacementData(int32_t placement);
  void LoadTexture(const std::string& key);
  std::string GetString(const std::string& key) const;
  bool ContainsKey(const std::string& key) const;
  std::shared_ptr<const platform::Sprite> GetSpriteFromResource(const std::string& key) const;
  void OpenUrl() const;
  bool IsAvailable() const { return requests == 0; }
  void DestroyInstance();

  // Whether a server's address may be fetched or opened: http and https only.
  static bool IsWebAddress(const std::string& url);

 protected:
  virtual std::vector<const char*> RequiredKeys() const = 0;
  virtual std::vector<const char*> ImageKeys() const = 0;

  platform::Task RequestPlacementData(int32_t placement);
  platform::Task RequestTexture(std::string url, bool repetition);

 private:
  void GiveUp(const std::string& what);
};

// One kind of placement, number `kId` at the server: its one live copy `instance` (a second copy
// removes itself at once) and `Load()`, which attaches a new one to the cross-promotion object
// unless one exists.
template <class T, int32_t kId>
class CrossAdsPlacement : public CrossAdsBaseClass {
 public:
  static inline platform::Ref<T> instance;
  static void Load();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

class CrossAdsRewardedSlideshow : public CrossAdsPlacement<CrossAdsRewardedSlideshow, 1> {
 public:
  void OnRewarded();
  void OnError() override;
  void OnRequestsDone() override;

 protected:
  std::vector<const char*> RequiredKeys() const override;
  std::vector<const char*> ImageKeys() const override;
};

class CrossAdsInterstitial : public CrossAdsPlacement<CrossAdsInterstitial, 2> {
 public:
  void Closed();
  void OnError() override;
  void OnRequestsDone() override;

 protected:
  std::vector<const char*> RequiredKeys() const override;
  std::vector<const char*> ImageKeys() const override;
};

class CrossAdsBanner : public CrossAdsPlacement<CrossAdsBanner, 3> {
 public:
  static bool IsVisible();
  void OnError() override;
  void OnRequestsDone() override;

 protected:
  std::vector<const char*> RequiredKeys() const override;
  std::vector<const char*> ImageKeys() const override;
};

extern template class CrossAdsPlacement<CrossAdsRewardedSlideshow, 1>;
extern template class CrossAdsPlacement<CrossAdsInterstitial, 2>;
extern template class CrossAdsPlacement<CrossAdsBanner, 3>;

// The entry point of the cross-promotion: one object for the whole process, part of the start
// scene and kept when scenes change; the placements and the views live under it.
class CrossAds : public platform::Component {
 public:
  static inline platform::Ref<CrossAds> Agent;
  static inline std::map<std::string, std::shared_ptr<const platform::Sprite>> resources;

  std::string appId = "none";
  std::string providerUrl;  // the build's "crossads.php" unless set
  std::string templateRewardedSlideshow = "prefab/CrossAdsRewardedSlideshowAd";
  std::string templateInterstitial = "prefab/CrossAdsInterstitialAd";
  std::string templateBanner = "prefab/CrossAdsBannerAd";

  CrossAds();

  void LoadRewardedSlideshow();
  bool IsRewardedSlideshowAvailable() const;
  void ShowRewardedSlideshow();
  void LoadInterstitial();
  bool IsInterstitialAvailable() const;
  void ShowInterstitial();
  void ShowBanner();
  void HideBanner();
  bool IsBannerVisible() const;

  static bool ContainsResource(const std::string& key) { return resources.contains(key); }
  static void SetResource(const std::string& key, std::shared_ptr<const platform::Sprite> texture) {
    resources[key] = std::move(texture);
  }
  static std::shared_ptr<const platform::Sprite> GetResource(const std::string& key);

  void Init(std::string id) { appId = std::move(id); }
  void SetProviderUrl(std::string url) { providerUrl = std::move(url); }
  const std::string& GetProviderUrl() const { return providerUrl; }
  const std::string& GetAppId() const { return appId; }

  static void Reset();  // a fresh process (tests): the image cache and the hub emptied

 protected:
  void Configure(const platform::Properties& props) override;
  void Awake() override;
  void OnDestroy() override;
};
