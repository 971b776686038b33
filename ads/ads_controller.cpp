/*
 * Runs one request per ad kind, from a feature's call to its completion event. A show or load
 * without a live record starts a placement request; its answer reaches SetProviderData, which
 * stores the record, starts a watcher and asks the first registered adapter for the ad.
 * Availability and completion reports then act on the kind's current record, without checking
 * which adapter sent them. Skip moves the record to the next adapter, or drops it and raises an
 * error when none is left. A used record stays in place after the show, so its completion can
 * still be matched.
 */
#include "ads/ads_controller.h"

#include <utility>

#include "ads/ads_user_consent_panel.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

VARNHOLD_COMPONENT(AdsController);

namespace {
const char* KindName(int32_t type) {
  switch (type) {
    case AdsController::kRewardedVideo: return "RewardedVideo";
    case AdsController::kInterstitial: return "Interstitital";
    default: return "Banner";
  }
}
}  // namespace

// The order serves as fallback when the reference yields no adapter: with providers {11, 12} and
// pos 1 the id is 12, and a pos past the end gives -1.
int32_t AdsProviderData::AdapterId() const {
  if (IAdsAdapter* a = adapter.Get()) return a->GetId();
  return pos >= 0 && pos < static_cast<int32_t>(providers.size()) ? providers[pos] : -1;
}

// ---- life and setup ----

void AdsController::Configure(const platform::Properties& props) {
  UserConsentTemplate = props.String("userConsentTemplate", UserConsentTemplate);
}

void AdsController::Awake() {
  if (Agent && Agent.Get() != this) {
    platform::Destroy(Object());  // the start scene loaded again: the first controller serves on
    return;
  }
  Agent = this;
  platform::DontDestroyOnLoad(Object());
}

void AdsController::OnDestroy() {
  // A duplicate controller that is destroyed must not clear the reference to the one that serves,
  // hence the comparison with itself.
  if (Agent == platform::Ref<AdsController>(this)) Agent = {};
}

void AdsController::Initialize(std::string id) {
  if (AdsController* agent = Agent.Get()) agent->appId = std::move(id);
}

void AdsController::RegisterAdapter(IAdsAdapter* adapter) {
  AdsController* agent = Agent.Get();
  if (!agent || !adapter) return;
  agent->Log("Register Adapter: " + std::to_string(adapter->GetId()));
  // Keyed by the adapter's own id, the same number a provider order uses. A second adapter with an
  // equal id replaces the first.
  agent->adapters[adapter->GetId()] = adapter;
}

void AdsController::SetRemoteConnection(std::string url, int32_t retry, double wait) {
  remoteUrl = std::move(url);
  remoteRetry = retry;
  remoteRetryWait = wait;
}

void AdsController::RegisterGetOfflineProviderDelegate(std::function<std::vector<int32_t>()> func) {
  GetOfflineProviderDelegate = std::move(func);
}

IAdsAdapter* AdsController::GetAdapter(int32_t id) const {
  auto it = adapters.find(id);
  // Null stands for an unknown id as well as for an entry whose reference yields no adapter;
  // TakeAdapter passes over both.
  return it == adapters.end() ? nullptr : it->second.Get();
}

// ---- consent ----

void AdsController::SetUserConsent(bool consent) {
  Log(std::string("SetUserConsent(") + (consent ? "True" : "False") + ")");
  userConsent = consent ? UserConsent::Yes : UserConsent::No;
  // Reaches the adapters registered so far. With none, as when AdsConfigVarnhold calls this, only
  // the stored answer changes.
  for (const auto& [id, ref] : adapters)
    if (IAdsAdapter* adapter = ref.Get()) adapter->SetUserConsent(consent);
}

// Each ad kind passes its own callback, which resumes the show that was held back. The lookup of
// Instance relies on the new dialog having set it by the time Instantiate returns.
void AdsController::AskConsent(void (AdsController::*answer)(bool)) {
  // A copy made while a dialog is open removes itself; the subscription then goes to the open one.
  platform::Instantiate(UserConsentTemplate, nullptr);
  AdsUserConsentPanel* dialog = AdsUserConsentPanel::Instance.Get();
  if (!dialog) {
    platform::log::Error("AdsController: no consent dialog from \"" + UserConsentTemplate + "\"");
    return;
  }
  dialog->OnUserConsent.AddListener(platform::Bind(this, answer));
}

void AdsController::RewardedVideoUserConsentCallback(bool consent) {
  // Must leave Required before the show is repeated below, or ShowRewardedVideo would ask for
  // consent again.
  userConsent = consent ? UserConsent::Yes : UserConsent::No;
  OnSystemUserConsent.Invoke(consent);
  // The empty placement is enough, because the record that led to the question is still there. If
  // it ended in the meantime, the call logs that and stops.
  ShowRewardedVideo("");
}

void AdsController::InterstitialUserConsentCallback(bool consent) {
  userConsent = consent ? UserConsent::Yes : UserConsent::No;
  OnSystemUserConsent.Invoke(consent);
  ShowInterstitial("");
}

void AdsController::BannerUserConsentCallback(bool consent) {
  userConsent = consent ? UserConsent::Yes : UserConsent::No;
  OnSystemUserConsent.Invoke(consent);
  // A banner asks for consent before it has a record, so its placement had to be kept aside until
  // the answer.
  ShowBanner(tempBannerPlacementId);
}

// ---- listeners ----

void AdsController::BindRewardedVideo(const platform::Component* owner, std::function<void()> completed) {
  AdsController* ads = Agent.Get();
  if (!ads) return;
  // Clearing first leaves a single completion listener, so a watched video is credited to the
  // screen that asked last and not to an earlier one as well.
  ads->ClearListenersAds();
  ads->OnRewardedVideoCompleted.AddListener(owner, std::move(completed));
}

void AdsController::ClearListenersAds() {
  ClearEventsRewardedVideo();
  ClearEventsInterstitial();
}

void AdsController::ClearEventsRewardedVideo() {
  OnRewardedVideoCompleted.RemoveAllListeners();
  OnRewardedVideoAvailabilityChanged.RemoveAllListeners();
}

void AdsController::ClearEventsInterstitial() {
  OnInterstitialCompleted.RemoveAllListeners();
  OnInterstitialAvailabilityChanged.RemoveAllListeners();
}

// Removes the wait listeners only; those for log, error and consent stay.
void AdsController::ClearEventsSystem() { OnSystemWaitChanged.RemoveAllListeners(); }

// ---- records ----

std::optional<AdsProviderData>* AdsController::RecordOf(int32_t type) {
  // Callers get the slot itself, so they can replace or empty it. Null for a type outside 1 to 3
  // makes Skip return before it indexes its text table.
  switch (type) {
    case kRewardedVideo: return &rewardedVideoProvider;
    case kInterstitial: return &interstitialProvider;
    case kBanner: return &bannerProvider;
    default: return nullptr;
  }
}

bool AdsController::TakeAdapter(AdsProviderData& record) const {
  // The search starts at the current pos and leaves pos on the adapter found, so a caller that
  // wants the next one must advance pos first. With providers {11, 12, 14}, pos 1 and no adapter
  // 12, it ends at pos 2 with adapter 14. On failure pos equals the size of the order.
  for (; record.pos < static_cast<int32_t>(record.providers.size()); ++record.pos) {
    if (IAdsAdapter* adapter = GetAdapter(record.providers[record.pos])) {
      record.adapter = adapter;
      return true;
    }
  }
  record.adapter = {};
  return false;
}

void AdsController::StartPlacementRequest(int32_t type, const std::string& placementId, bool loadAndShow) {
  StartTask(RequestPlacementProvider(type, placementId, loadAndShow));
}

// The server's order and the offline order both enter here. The id and arc are kept for the later
// validation, and the id also tells the watcher which record it belongs to.
void AdsController::SetProviderData(int32_t type, std::vector<int32_t> providers, const std::string& placementId,
                                    bool loadAndShow, int64_t id, int64_t arc) {
  std::optional<AdsProviderData>* current = RecordOf(type);
  if (!current) return;
  AdsProviderData record;
  record.providers = std::move(providers);
  record.id = id;
  record.arc = arc;
  record.type = type;
  record.placementId = placementId;
  record.loadAndShow = loadAndShow;
  if (!TakeAdapter(record)) {
    // Nothing in the order can serve: the same end as an order that ran out.
    current->reset();
    Log(type == kBanner ? "no adapter left => failed" : "no adapter left >> failed");
    Error(type == kRewardedVideo  ? "AdsController.RewardedVideoSequenceFailed"
          : type == kInterstitial ? "AdsController.InterstitialSequenceFailed"
                                  : "AdsController.BannerSequenceFailed");
    // ShowRewardedVideo may have announced a wait before the request; this ends it.
    OnSystemWaitChanged.Invoke(false);
    return;
  }
  // The watcher sleeps before it first looks at the slot, so it can be started before the record
  // is stored.
  StartTask(AdapterAvailabilityWatcher(type, id, kWatcherWait));
  *current = std::move(record);
  // Current before the adapter is asked: an adapter may answer within the call.
  IAdsAdapter* adapter = (*current)->adapter.Get();
  if (type == kRewardedVideo) adapter->LoadRewardedVideo();
  if (type == kInterstitial) adapter->LoadInterstitial();
  // A banner has no separate load step, so it goes up as soon as an adapter is chosen.
  if (type == kBanner) adapter->ShowBanner();
}

platform::Task AdsController::AdapterAvailabilityWatcher(int32_t type, int64_t id, double wait) {
  co_await platform::Seconds(wait);
  std::optional<AdsProviderData>* record = RecordOf(type);
  // Nothing is left to do when the slot is empty, when a newer request with another id has taken
  // it, or when the ad was already asked to show.
  if (!record || !*record || (*record)->id != id || (*record)->used) co_return;
  Log(std::string("AdapterAvailabiltyWatcher(") + KindName(type) + ") => SKIP");
  Skip(type);
}

void AdsController::Skip(int32_t type) {
  struct Texts {
    const char* skip;
    const char* next;
    const char* end;
    const char* error;
  };
  static constexpr Texts kTexts[] = {
      {"InvokeAdapterSkipRewardedVideo() adapterId = ", "new adapterId = ", "no adapter left >> failed",
       "AdsController.RewardedVideoSequenceFailed"},
      {"InvokeAdapterSkipInterstitial() adapterId = ", "new adapter = ", "no adapter left >> failed",
       "AdsController.InterstitialSequenceFailed"},
      {"InvokeAdapterSkipBanner() adapterId = ", "new adapter = ", "no adapter left => failed",
       "AdsController.BannerSequenceFailed"},
  };
  std::optional<AdsProviderData>* record = RecordOf(type);
  if (!record || !*record) return;
  // The rows follow the type numbers from 1, so kInterstitial, 2, reads row 1.
  const Texts& texts = kTexts[type - 1];
  // Logged before pos moves, so the line names the adapter being left.
  Log(texts.skip + std::to_string((*record)->AdapterId()));
  // Without this step TakeAdapter would find the same adapter again.
  ++(*record)->pos;
  if (TakeAdapter(**record)) {
    IAdsAdapter* adapter = (*record)->adapter.Get();
    // Kept in a local, because an adapter that answers within the load call can cause another skip
    // and empty the record before the log line below.
    const int32_t id = adapter->GetId();
    // On a used record the new adapter still loads; its reports are then ignored.
    if (type == kRewardedVideo) adapter->LoadRewardedVideo();
    if (type == kInterstitial) adapter->LoadInterstitial();
    if (type == kBanner) adapter->ShowBanner();
    Log(texts.next + std::to_string(id));
    return;
  }
  // Emptied before the error is raised, so a listener that asks for a new ad finds no live record
  // and starts a fresh request.
  record->reset();
  Log(texts.end);
  Error(texts.error);
  OnSystemWaitChanged.Invoke(false);
}

void AdsController::InvokeAdapterSkipRewardedVideo() { Skip(kRewardedVideo); }
void AdsController::InvokeAdapterSkipInterstitial() { Skip(kInterstitial); }
void AdsController::InvokeAdapterSkipBanner() { Skip(kBanner); }

void AdsController::InvokeAdapterError(int32_t adapterId) {
  Log("InvokeAdapterError() adapterId = " + std::to_string(adapterId));
  // The error names an adapter but no ad kind, so each kind is checked. A record in the charge of
  // another adapter is kept, and so is a used one, whose ad was already asked to show.
  for (int32_t type : {kRewardedVideo, kInterstitial, kBanner}) {
    const std::optional<AdsProviderData>& record = *RecordOf(type);
    if (IsLive(record) && record->adapter && record->adapter->GetId() == adapterId) Skip(type);
  }
}

// ---- rewarded video ----

void AdsController::ShowRewardedVideo(const std::string& placementId) {
  Log("AdsController.ShowRewardedVideo(" + placementId + ")");
  // Without a live record the placement is requested first and the ad shown once ready. The
  // consent callback and the availability report call this again with an empty placement, relying
  // on the record that exists by then.
  if (!IsLive(rewardedVideoProvider)) {
    if (placementId.empty()) {
      Log("show RewardedVideo not possible - not loaded and no placementId provided");
      return;
    }
    // This wait ends when the ad becomes available, when the order runs out or when the request
    // fails.
    OnSystemWaitChanged.Invoke(true);
    StartPlacementRequest(kRewardedVideo, placementId, true);
    return;
  }
  // Asked only once a live record exists. The record stays unused while the dialog is open, so the
  // answer can continue with it.
  if (userConsent == UserConsent::Required) {
    AskConsent(&AdsController::RewardedVideoUserConsentCallback);
    return;
  }
  IAdsAdapter* adapter = rewardedVideoProvider->adapter.Get();
  if (adapter && adapter->IsRewardedVideoAvailable()) {
    // Listeners were told of an ad that a plain load made available, so it is withdrawn as it is
    // spent. For a show request the availability report led straight to the show instead.
    if (!rewardedVideoProvider->loadAndShow) OnRewardedVideoAvailabilityChanged.Invoke(false);
    Log("ShowRewardedVideo, adapterId = " + std::to_string(adapter->GetId()));
    rewardedVideoProvider->used = true;  // before the show: an adapter may complete within it
    adapter->ShowRewardedVideo();
    return;
  }
  Log("rewardedVideo is no available yet");
  // An adapter with nothing ready gives way to the next provider in the order.
  InvokeAdapterSkipRewardedVideo();
}

void AdsController::LoadRewardedVideo(const std::string& placementId) {
  Log("AdsController.LoadRewardedVideo(" + placementId + ")");
  // A live record blocks a second load even for another placement; it is not replaced.
  if (!IsLive(rewardedVideoProvider)) StartPlacementRequest(kRewardedVideo, placementId, false);
}

bool AdsController::IsRewardedVideoAvailable() const {
  // A used record counts as unavailable even if its adapter already has another ad ready.
  if (!IsLive(rewardedVideoProvider)) return false;
  IAdsAdapter* adapter = rewardedVideoProvider->adapter.Get();
  return adapter && adapter->IsRewardedVideoAvailable();
}

void AdsController::InvokeRewardedVideoAvailabilityChanged(bool available) {
  if (!IsLive(rewardedVideoProvider)) return;
  // For a show request the report that the ad is ready becomes the show itself, and listeners do
  // not hear it. A report of false is passed on to them and leaves the wait running.
  if (rewardedVideoProvider->loadAndShow && available) {
    OnSystemWaitChanged.Invoke(false);
    ShowRewardedVideo("");
    return;
  }
  OnRewardedVideoAvailabilityChanged.Invoke(available);
}

void AdsController::InvokeRewardedVideoCompleted() {
  // Only the video now shown pays, and only once, however often its provider reports it.
  if (!rewardedVideoProvider || !rewardedVideoProvider->used || rewardedVideoProvider->completed) return;
  // Set before the request and the event, so a report repeated during either is dropped by the
  // check above.
  rewardedVideoProvider->completed = true;
  // The task receives a copy of the record, because a listener called below may start the next
  // request and replace this one.
  StartTask(RequestValidation(*rewardedVideoProvider, true));
  OnRewardedVideoCompleted.Invoke();
}

void AdsController::InvokeRewardedVideoFailed() {
  // Raises no event and changes no state. A record already used stays used, so the next load, or
  // show with a placement, makes a new request.
  if (rewardedVideoProvider) Log("rewardedVideo failed to show / was cancelled");
}

// ---- interstitial ----

void AdsController::LoadInterstitial(const std::string& placementId) {
  if (!IsLive(interstitialProvider)) StartPlacementRequest(kInterstitial, placementId, false);
}

void AdsController::ShowInterstitial(const std::string& placementId) {
  if (!IsLive(interstitialProvider)) {
    // No wait is announced here, unlike for a rewarded video: the caller carries on while the
    // interstitial loads.
    if (!placementId.empty()) StartPlacementRequest(kInterstitial, placementId, true);
    return;
  }
  if (userConsent == UserConsent::Required) {
    AskConsent(&AdsController::InterstitialUserConsentCallback);
    return;
  }
  IAdsAdapter* adapter = interstitialProvider->adapter.Get();
  if (adapter && adapter->IsInterstitialAvailable()) {
    if (!interstitialProvider->loadAndShow) OnInterstitialAvailabilityChanged.Invoke(false);
    Log("ShowInterstitial, adapterId = " + std::to_string(adapter->GetId()));
    // Set before the call, because an adapter may report the close within it and
    // InvokeInterstitialClosed accepts a close only on a used record.
    interstitialProvider->used = true;
    adapter->ShowInterstitial();
    return;
  }
  // The record stays with the same adapter, so a later show can try it again.
  Log("Interstitial is not available");
}

bool AdsController::IsInterstitialAvailable() const {
  if (!IsLive(interstitialProvider)) return false;
  IAdsAdapter* adapter = interstitialProvider->adapter.Get();
  return adapter && adapter->IsInterstitialAvailable();
}

// True from the moment the record is stored until its show, whether or not the ad has loaded.
bool AdsController::IsActiveInterstitial() const { return IsLive(interstitialProvider); }

std::string AdsController::getInterstitialPlacementId() const {
  // A used record still gives its placement, so a completion listener can ask which one has just
  // closed.
  return interstitialProvider ? interstitialProvider->placementId : "";
}

void AdsController::InvokeInterstitialAvailabilityChanged(bool available) {
  if (!IsLive(interstitialProvider)) return;
  if (interstitialProvider->loadAndShow && available) {
    ShowInterstitial("");
    return;
  }
  OnInterstitialAvailabilityChanged.Invoke(available);
}

void AdsController::InvokeInterstitialClosed() {
  // Seen only when this record's interstitial was asked to show, and once: a close of one never
  // shown, or after its failure, is not validated as shown.
  if (!interstitialProvider) return;
  if (!interstitialProvider->used || interstitialProvider->completed) {
    Log("interstitial closed without being shown");
    return;
  }
  interstitialProvider->completed = true;
  StartTask(RequestValidation(*interstitialProvider, true));
  OnInterstitialCompleted.Invoke();
}

void AdsController::InvokeInterstitialFailed() {
  if (!interstitialProvider || interstitialProvider->completed) return;
  // Marks the record as settled, so a close reported after the failure is refused and does not
  // send a second result.
  interstitialProvider->completed = true;
  StartTask(RequestValidation(*interstitialProvider, false));
}

// ---- banner ----

void AdsController::ShowBanner(const std::string& placementId) {
  // Consent comes before the request here, because the banner goes up as soon as an adapter is
  // chosen and leaves no later point to ask.
  if (userConsent == UserConsent::Required) {
    tempBannerPlacementId = placementId;
    AskConsent(&AdsController::BannerUserConsentCallback);
    return;
  }
  // A used record blocks too, since used means the banner was already shown or failed. HideBanner
  // empties the slot for another request.
  if (bannerProvider) return;
  StartPlacementRequest(kBanner, placementId, false);
}

void AdsController::HideBanner() {
  if (!bannerProvider) return;
  if (IAdsAdapter* adapter = bannerProvider->adapter.Get()) adapter->HideBanner();
  // Reports that arrive after this find no record and are ignored, and a pending watcher ends
  // without a skip.
  bannerProvider.reset();
}

void AdsController::InvokeBannerVisible() {
  if (!bannerProvider) return;
  StartTask(RequestValidation(*bannerProvider, true));
  // Keeps the watcher and InvokeAdapterError from moving a visible banner on to the next provider.
  bannerProvider->used = true;
}

void AdsController::InvokeBannerFailed() {
  if (!bannerProvider) return;
  StartTask(RequestValidation(*bannerProvider, false));
  bannerProvider->used = true;
}

// Lets an adapter write to the controller's log without holding a reference to it; without a
// controller the line is dropped.
void AdsAdapterLog(const std::string& line) {
  if (AdsController* agent = AdsController::Agent.Get()) agent->OnSystemLog.Invoke(line);
}
