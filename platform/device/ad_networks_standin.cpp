// The stand-ins of the three ad networks' SDKs (see ad_networks_standin.h).
#include "platform/device/ad_networks_standin.h"

#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "platform/device/ad_networks.h"
#include "platform/engine/poll.h"

namespace platform::ad_standins {
namespace {

// An answer waiting for its frame. `frames` counts down once per poll, so 3 runs `fn` on the third
// poll after it was queued.
struct Pending {
  int frames;
  std::function<void()> fn;
};

struct State {
  Admob admob;
  Applovin applovin;
  Ironsource ironsource;
  std::vector<Pending> pending;
  int poll = 0;
  uint64_t generation = 0;  // a reset drops what was queued before it
  Callback<std::string> admobInitialized;
  Callback<> applovinInitialized;
  applovin::Callbacks applovinCallbacks;
  std::set<std::string> applovinReady;
  ironsource::Callbacks ironsourceCallbacks;
};

// Built on first use and afterwards only assigned to, so references into it stay valid across
// Reset.
State& S() {
  static State state;
  return state;
}

// Takes the due entries out of the queue before running any of them, because an answer may call
// back into an SDK and queue another, which would invalidate the iterator. An entry queued that
// way is first counted down on the next poll. Answers due on the same poll run in the order they
// were queued.
void RunPending() {
  State& s = S();
  std::vector<std::function<void()>> due;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    if (--it->frames <= 0) {
      due.push_back(std::move(it->fn));
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
  // Reset clears the queue but can't reach the local `due` list. If one of these answers resets
  // the state, the changed generation stops the ones after it.
  const uint64_t generation = s.generation;
  for (auto& fn : due) {
    if (S().generation != generation) return;
    fn();
  }
}

// Runs `fn` now or after `frames` frames.
void Deliver(int frames, std::function<void()> fn) {
  // With 0 frames the answer runs inside the SDK call that caused it, so callers must have
  // recorded their own state before they get here.
  if (frames <= 0) {
    fn();
    return;
  }
  State& s = S();
  if (s.poll == 0) s.poll = RegisterPoll(RunPending);
  s.pending.push_back({frames, std::move(fn)});
}

// Answers `reply`: `ok` when it answers, `failed` when it fails, nothing when it never does.
void Answer(const Reply& reply, std::function<void()> ok, std::function<void()> failed) {
  // The script is read when the SDK call is made: changing a Reply later affects later calls, not
  // an answer already queued. With Never, neither function is kept.
  if (reply.kind == Reply::Kind::Never) return;
  Deliver(reply.frames, reply.kind == Reply::Kind::Answer ? std::move(ok) : std::move(failed));
}

}  // namespace

Admob& AdmobSdk() { return S().admob; }
Applovin& ApplovinSdk() { return S().applovin; }
Ironsource& IronsourceSdk() { return S().ironsource; }

// The flag changes together with its callback, at delivery. With `frames` 2,
// IsRewardedVideoAvailable still gives the old value after the first poll and the new one from the
// second.
void SetIronsourceAvailable(bool available, int frames) {
  Deliver(frames, [available] {
    S().ironsource.available = available;
    S().ironsourceCallbacks.rewardedVideoAvailabilityChanged(available);
  });
}

// Completes both initializations at once, whatever their init replies say, so a test can script
// Never and choose the moment itself. Both callbacks are copied before either runs, since the
// first may reset the state or initialize again.
void CompleteInitializations() {
  const Callback<std::string> admob = S().admobInitialized;
  const Callback<> applovin = S().applovinInitialized;
  admob("Ready");
  applovin();
}

// Two values survive. Keeping `poll` prevents a second registration of RunPending, which would
// count every delay down twice per frame. The generation moves on so that a RunPending already
// under way notices the reset.
void Reset() {
  State& s = S();
  const int poll = s.poll;
  const uint64_t generation = s.generation + 1;
  s = State{};
  s.poll = poll;
  s.generation = generation;
}

}  // namespace platform::ad_standins

// ---- AdMob ----
namespace platform::admob {
namespace {
using ad_standins::Answer;

// Must be owned by a shared_ptr, as Make arranges: the answers find the ad through weak_from_this,
// which would otherwise be empty and lose them. Holding it weakly means a queued answer doesn't
// keep a dropped ad alive.
class StandInAd : public Ad, public std::enable_shared_from_this<StandInAd> {
 public:
  StandInAd(AdKind kind, std::string unit) : kind_(kind), unit_(std::move(unit)) {}
  AdKind Kind() const override { return kind_; }
  const std::string& Unit() const override { return unit_; }
  void SetCallbacks(AdCallbacks callbacks) override { callbacks_ = std::move(callbacks); }
  void Load(const AdRequest&) override {
    ad_standins::Admob& sdk = ad_standins::AdmobSdk();
    ++sdk.loads;
    std::weak_ptr<StandInAd> self = weak_from_this();
    Answer(
        sdk.load,
        [self] {
          if (auto ad = self.lock(); ad && !ad->destroyed_) {
            // Set before the callback, so a handler that asks IsLoaded or shows the ad at once
            // finds it loaded.
            ad->loaded_ = true;
            ad->callbacks_.loaded();
          }
        },
        [self] {
          if (auto ad = self.lock(); ad && !ad->destroyed_) ad->callbacks_.failedToLoad("No fill.");
        });
  }
  bool IsLoaded() const override { return loaded_ && !destroyed_; }
  // The outcome comes from the show script alone; `loaded_` isn't consulted. A banner's show is
  // counted and gets no answer.
  void Show() override {
    ad_standins::Admob& sdk = ad_standins::AdmobSdk();
    ++sdk.shows;
    if (kind_ == AdKind::Banner) return;
    std::weak_ptr<StandInAd> self = weak_from_this();
    const bool rewarded = kind_ == AdKind::Rewarded;
    Answer(
        sdk.show,
        [self, rewarded] {
          auto ad = self.lock();
          if (!ad || ad->destroyed_) return;
          // The copy also keeps the sequence intact when a handler calls SetCallbacks. Destruction
          // is checked once, before `opening`, so an ad destroyed by a handler still delivers the
          // rest, with the reward ahead of `closed`.
          const AdCallbacks callbacks = ad->callbacks_;  // a callback may drop the ad
          callbacks.opening();
          if (rewarded) callbacks.earnedReward();
          callbacks.closed();
        },
        [self] {
          if (auto ad = self.lock(); ad && !ad->destroyed_) ad->callbacks_.failedToShow("Ad is not ready.");
        });
  }
  void Destroy() override {
    // A repeated call returns here, so `destroyed` counts ads rather than calls. Answers still
    // queued for the ad find the flag and stay silent.
    if (destroyed_) return;
    destroyed_ = true;
    ++ad_standins::AdmobSdk().destroyed;
  }

 private:
  AdKind kind_;
  std::string unit_;
  AdCallbacks callbacks_;
  bool loaded_ = false;
  bool destroyed_ = false;
};

// Logs each creation as kind and unit, such as "banner u1" for unit "u1", in order of creation.
std::shared_ptr<Ad> Make(AdKind kind, const char* name, const std::string& unit) {
  ad_standins::AdmobSdk().ads.push_back(std::string(name) + " " + unit);
  return std::make_shared<StandInAd>(kind, unit);
}
}  // namespace

void SetiOSAppPauseOnBackground(bool pause) { ad_standins::AdmobSdk().pauseOnBackground = pause; }

void Initialize(Callback<std::string> complete) {
  ad_standins::Admob& sdk = ad_standins::AdmobSdk();
  ++sdk.initializations;
  // Stored before answering so that CompleteInitializations can run it later, even when the script
  // is Never.
  ad_standins::S().admobInitialized = complete;
  Answer(sdk.init, [complete] { complete("Ready"); }, [] {});
}

std::shared_ptr<Ad> CreateRewardedAd(const std::string& unit) { return Make(AdKind::Rewarded, "rewarded", unit); }
std::shared_ptr<Ad> CreateInterstitial(const std::string& unit) {
  return Make(AdKind::Interstitial, "interstitial", unit);
}
std::shared_ptr<Ad> CreateBannerAtBottom(const std::string& unit) { return Make(AdKind::Banner, "banner", unit); }

}  // namespace platform::admob

// ---- AppLovin ----
namespace platform::applovin {
namespace {
using ad_standins::Answer;
using ad_standins::S;

// The callbacks are looked up at delivery, so a set registered between the load and its delayed
// answer receives it. The unit is marked ready first, which lets the loaded handler show it
// straight away. Readiness is kept by unit id alone, in one set for both kinds.
void LoadUnit(const std::string& kind, const std::string& unit, bool rewarded) {
  ad_standins::Applovin& sdk = S().applovin;
  sdk.loads.push_back(kind + " " + unit);
  Answer(
      sdk.load,
      [unit, rewarded] {
        S().applovinReady.insert(unit);
        const Callbacks& c = S().applovinCallbacks;
        rewarded ? c.rewardedLoaded(unit) : c.interstitialLoaded(unit);
      },
      [unit, rewarded] {
        const Callbacks& c = S().applovinCallbacks;
        rewarded ? c.rewardedLoadFailed(unit, "NO_FILL") : c.interstitialLoadFailed(unit, "NO_FILL");
      });
}

void ShowUnit(const std::string& kind, const std::string& unit, bool rewarded) {
  ad_standins::Applovin& sdk = S().applovin;
  sdk.shows.push_back(kind + " " + unit);
  // Showing uses up the load whether the script then succeeds, fails or stays silent; the unit
  // needs another load to be ready again.
  S().applovinReady.erase(unit);
  Answer(
      sdk.show,
      [unit, rewarded] {
        // Copied because several callbacks follow and a handler may replace the set. A hidden
        // handler that loads again with 0 frames gets its loaded callback before it returns.
        const Callbacks c = S().applovinCallbacks;
        if (rewarded) {
          c.rewardedDisplayed(unit);
          c.rewardedReceivedReward(unit);
          c.rewardedHidden(unit);
        } else {
          c.interstitialDisplayed(unit);
          c.interstitialHidden(unit);
        }
      },
      [unit, rewarded] {
        const Callbacks& c = S().applovinCallbacks;
        rewarded ? c.rewardedDisplayFailed(unit, "DISPLAY_FAILED") : c.interstitialDisplayFailed(unit, "DISPLAY_FAILED");
      });
}
}  // namespace

void SetSdkKey(const std::string& key) { S().applovin.sdkKey = key; }
void InitializeSdk(Callback<> initialized) {
  ++S().applovin.initializations;
  S().applovinInitialized = std::move(initialized);
  // Reads the stored callback at delivery, so a second call made before a delayed answer replaces
  // the callback for both answers.
  Answer(S().applovin.init, [] { S().applovinInitialized(); }, [] {});
}
void SetCallbacks(Callbacks callbacks) { S().applovinCallbacks = std::move(callbacks); }
void LoadRewardedAd(const std::string& unit) { LoadUnit("rewarded", unit, true); }
bool IsRewardedAdReady(const std::string& unit) { return S().applovinReady.contains(unit); }
void ShowRewardedAd(const std::string& unit) { ShowUnit("rewarded", unit, true); }
void LoadInterstitial(const std::string& unit) { LoadUnit("interstitial", unit, false); }
bool IsInterstitialReady(const std::string& unit) { return S().applovinReady.contains(unit); }
void ShowInterstitial(const std::string& unit) { ShowUnit("interstitial", unit, false); }
void CreateBannerAtBottomCenter(const std::string& unit) { S().applovin.banner.push_back("create " + unit); }
void SetBannerBackgroundColor(const std::string& unit, const std::string& color) {
  S().applovin.banner.push_back("color " + unit + " " + color);
}
void ShowBanner(const std::string& unit) { S().applovin.banner.push_back("show " + unit); }
void HideBanner(const std::string& unit) { S().applovin.banner.push_back("hide " + unit); }
void DestroyBanner(const std::string& unit) { S().applovin.banner.push_back("destroy " + unit); }

}  // namespace platform::applovin

// ---- ironSource ----
namespace platform::ironsource {
namespace {
using ad_standins::Answer;
using ad_standins::S;
// Keeps the order of the setup calls by name; their arguments go to separate fields. Pauses, shows
// and banner calls have records of their own.
void Call(const std::string& name) { S().ironsource.calls.push_back(name); }
}  // namespace

void SetClientSideCallbacks(bool on) {
  Call("SetClientSideCallbacks");
  S().ironsource.clientSideCallbacks = on;
}
std::string AdvertiserId() {
  Call("AdvertiserId");
  return "00000000-0000-0000-0000-000000000000";
}
void SetAdaptersDebug(bool on) {
  Call("SetAdaptersDebug");
  S().ironsource.adaptersDebug = on;
}
void ValidateIntegration() {
  Call("ValidateIntegration");
  S().ironsource.integrationChecked = true;
}
std::string SdkVersion() {
  Call("SdkVersion");
  return "stand-in";
}
void SetConsent(bool consent) {
  Call("SetConsent");
  S().ironsource.consent = consent;
}
void SetMetaData(const std::string& key, const std::string& value) {
  Call("SetMetaData");
  S().ironsource.metaData[key] = value;
}
// Records the key and triggers no callback: availability is announced through
// SetIronsourceAvailable or after a completed show.
void Init(const std::string& appKey) {
  Call("Init");
  S().ironsource.appKey = appKey;
}
void ShouldTrackNetworkState(bool track) {
  Call("ShouldTrackNetworkState");
  S().ironsource.trackNetworkState = track;
}
void OnApplicationPause(bool paused) { S().ironsource.pauses.push_back(paused); }
void SetCallbacks(Callbacks callbacks) {
  Call("SetCallbacks");
  S().ironsourceCallbacks = std::move(callbacks);
}
bool IsRewardedVideoAvailable() { return S().ironsource.available; }
// A successful show runs from opened to closed, with the reward before the close. The video counts
// as available until the closed handler returns; then the flag drops, ahead of the callback that
// reports it. A failed show leaves availability as it was.
void ShowRewardedVideo() {
  ++S().ironsource.shows;
  Answer(
      S().ironsource.show,
      [] {
        const Callbacks c = S().ironsourceCallbacks;
        c.rewardedVideoOpened();
        c.rewardedVideoStarted();
        c.rewardedVideoEnded();
        c.rewardedVideoRewarded("DefaultRewardedVideo");
        c.rewardedVideoClosed();
        S().ironsource.available = false;
        c.rewardedVideoAvailabilityChanged(false);
      },
      [] { S().ironsourceCallbacks.rewardedVideoShowFailed(509, "Show Fail - No ads to show"); });
}
// The request is logged even when the script is Never, so tests can count loads separately from
// their answers.
void LoadBannerAtBottom() {
  S().ironsource.bannerCalls.push_back("load");
  Answer(
      S().ironsource.banner, [] { S().ironsourceCallbacks.bannerLoaded(); },
      [] { S().ironsourceCallbacks.bannerLoadFailed(606, "No fill"); });
}
void DestroyBanner() { S().ironsource.bannerCalls.push_back("destroy"); }

}  // namespace platform::ironsource
