/*
 * Fetches cross-promotion ads from a server, keeps their images in a shared cache and announces
 * through static events when they are ready. CrossAds is the lasting entry point and attaches one
 * placement component per kind to its own object. A placement posts for its content, validates the
 * JSON answer and downloads its images, while the requests counter tracks what is outstanding. At
 * zero the slideshow and the interstitial announce themselves and wait for a Show call; the banner
 * shows itself. A placement that is used up, hidden or has failed is removed, and the next Load
 * starts a new one.
 */
#include "ads/cross_ads.h"

#include <algorithm>
#include <cctype>

#include "ads/ads_adapter.h"
#include "ads/cross_ads_views.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/json/json.h"

VARNHOLD_COMPONENT(CrossAds);
VARNHOLD_COMPONENT(CrossAdsRewardedSlideshow);
VARNHOLD_COMPONENT(CrossAdsInterstitial);
VARNHOLD_COMPONENT(CrossAdsBanner);

namespace {
using cross_ads::LiveOf;

// True only when the device reports no network at all. A server that fails to answer over a
// working network counts as a failed attempt instead.
bool Offline() { return platform::device::NetworkReachability() == platform::device::Reachability::None; }

// A placement of kind P that is live and has nothing outstanding.
template <class P>
bool Complete() {
  // LiveOf also turns down a placement already marked for destruction, so one just used up does
  // not count as complete.
  const P* placement = LiveOf(P::instance);
  return placement && placement->IsAvailable();
}

// A complete placement is announced again rather than loaded anew.
template <class P>
void LoadOrAnnounce(void (*announce)(bool)) {
  if (Complete<P>()) {
    announce(true);
    return;
  }
  // A placement that is still loading gets here too; Load then returns at once, and the
  // announcement comes from its own OnRequestsDone.
  P::Load();
}
}  // namespace

// Clear empties the guarded lists along with the listeners. Were an owner's entry left behind,
// AddGuarded would take it for subscribed and skip it.
void CrossAdsEvents::Reset() {
  eventRewardedSlideshowAvailabilityChanged.Clear();
  eventRewardedSlideshowRewarded.Clear();
  eventRewardedSlideshowError.Clear();
  eventInterstitialAvailabilityChanged.Clear();
  eventInterstitialClosed.Clear();
  eventInterstitialError.Clear();
  eventBannerError.Clear();
  eventBannerVisibilityChanged.Clear();
}

// ---- one placement ----

bool CrossAdsBaseClass::IsWebAddress(const std::string& url) {
  std::string head = url.substr(0, 8);
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  return (head.starts_with("http://") && url.size() > 7) || (head.starts_with("https://") && url.size() > 8);
}

void CrossAdsBaseClass::LoadPlacementData(int32_t placement) { StartTask(RequestPlacementData(placement)); }

void CrossAdsBaseClass::LoadTexture(const std::string& key) {
  if (!ContainsKey(key)) return;
  const std::string url = GetString(key);
  // The cache is keyed by address, not by member name, so an image that an earlier placement
  // fetched is not downloaded again.
  if (CrossAds::ContainsResource(url)) return;
  StartTask(RequestTexture(url, false));
}

// Gives an empty string both for a missing member and for missing data; ContainsKey tells absent
// from empty.
std::string CrossAdsBaseClass::GetString(const std::string& key) const {
  if (!data) return "";
  auto it = data->find(key);
  return it == data->end() ? "" : it->second;
}

bool CrossAdsBaseClass::ContainsKey(const std::string& key) const { return data && data->contains(key); }

std::shared_ptr<const platform::Sprite> CrossAdsBaseClass::GetSpriteFromResource(const std::string& key) const {
  return CrossAds::GetResource(GetString(key));
}

void CrossAdsBaseClass::OpenUrl() const {
  const std::string link = GetString("link");
  if (!IsWebAddress(link)) {
    platform::log::Warning("CrossAds: link not opened, it is no web address: " + link);
    return;
  }
  platform::device::OpenLink(link);
}

// Removes the component alone. Its object is the one that carries CrossAds, so destroying that
// would end the whole cross-promotion.
void CrossAdsBaseClass::DestroyInstance() { platform::Destroy(this); }

// The failed request is never taken off the counter, so the placement cannot pass for complete
// before it is gone.
void CrossAdsBaseClass::GiveUp(const std::string& what) {
  AdsAdapterLog("CrossAds: " + what + " failed " + std::to_string(kMaxAttempts) + " times, placement removed");
  DestroyInstance();
}

// Required members have to be present. Every image address is checked before the first download
// starts, so one bad address rejects the placement without fetching anything. An optional image
// may be absent, but if present it has to be a web address.
bool CrossAdsBaseClass::IsPlacementDataValid() {
  if (!data) return false;
  for (const char* key : RequiredKeys())
    if (!ContainsKey(key)) return false;
  // Only web addresses are downloaded: the HTTP client would also read local files.
  for (const char* key : ImageKeys()) {
    if (ContainsKey(key) && !IsWebAddress(GetString(key))) {
      AdsAdapterLog(std::string("CrossAds: \"") + key + "\" is no web address: " + GetString(key));
      return false;
    }
  }
  for (const char* key : ImageKeys()) LoadTexture(key);
  return true;
}

platform::Task CrossAdsBaseClass::RequestPlacementData(int32_t placement) {
  ++requests;
  platform::HttpForm form;
  // The agent is read only before the first wait, so no pointer to it is held across a suspension.
  // The address and the form stay the same for every retry, even if SetProviderUrl is called
  // meanwhile.
  const CrossAds* agent = CrossAds::Agent.Get();
  const std::string url = agent ? agent->GetProviderUrl() : "";
  form.Add("appId", agent ? agent->GetAppId() : "none");
  form.Add("placement", std::to_string(placement));
  int failures = 0;
  std::string body;
  while (true) {
    // Waiting for a network does not count as a failure, so being offline never uses up the
    // attempts.
    if (Offline()) {
      CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged(false);
      co_await platform::Seconds(kOfflinePause);
      continue;
    }
    AdsAdapterLog("RequestPlacementData: " + url);
    std::shared_ptr<platform::HttpTransfer> transfer = platform::http::Post(url, form);
    co_await platform::Await(transfer);
    if (transfer->Succeeded()) {
      body = transfer->Body();
      AdsAdapterLog(body);
      break;
    }
    AdsAdapterLog("RequestPlacementData request response code = " + std::to_string(int64_t{transfer->StatusCode()}));
    CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged(false);
    if (++failures >= kMaxAttempts) {
      GiveUp("RequestPlacementData");
      co_return;
    }
    // The pause doubles from one failure to the next: 0.5, 1, 2 and 4 seconds after the first
    // four. The fifth failure gives up above.
    co_await platform::Seconds(kFirstRetryPause * (1 << (failures - 1)));
  }

  platform::JsonDocument doc;
  // An answer that is not a JSON object leaves data empty, which IsPlacementDataValid rejects
  // below. If a member name occurs twice, emplace keeps the first.
  if (doc.Parse(body) && doc.Root().IsObject()) {
    std::map<std::string, std::string> members;
    // A member that is no text is as good as absent.
    for (const platform::JsonMember& member : doc.Root().Members())
      if (std::optional<std::string_view> text = member.value.GetString())
        members.emplace(std::string(member.key), std::string(*text));
    data = std::move(members);
  }
  // The content request is taken off before validation starts the image requests, so from here the
  // counter stands for images alone.
  --requests;
  if (!IsPlacementDataValid()) {
    DestroyInstance();
    co_return;
  }
  // With all images already cached nothing is outstanding and completion is reported here.
  // Otherwise the texture request that brings the counter to zero reports it.
  if (requests == 0) OnRequestsDone();
}

// The address is taken by value because the coroutine outlives the local string in LoadTexture; a
// reference would dangle after the first suspension.
platform::Task CrossAdsBaseClass::RequestTexture(std::string url, bool repetition) {
  if (!repetition) ++requests;
  int failures = 0;
  while (true) {
    if (Offline()) {
      CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged(false);
      co_await platform::Seconds(kOfflinePause);
      continue;
    }
    std::shared_ptr<platform::HttpTransfer> transfer = platform::http::GetImage(url);
    co_await platform::Await(transfer);
    // A transfer that succeeds without yielding an image counts as a failed attempt.
    if (transfer->Succeeded() && transfer->Image()) {
      // Stored before the counter drops, so whoever hears of the completion finds the image in the
      // cache.
      CrossAds::SetResource(url, transfer->Image());
      if (--requests == 0) OnRequestsDone();
      co_return;
    }
    CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged(false);
    if (++failures >= kMaxAttempts) {
      GiveUp("RequestTexture " + url);
      co_return;
    }
    co_await platform::Seconds(kFirstRetryPause * (1 << (failures - 1)));
  }
}

// ---- the three kinds ----

template <class T, int32_t kId>
void CrossAdsPlacement<T, kId>::Load() {
  // Loading or complete, a live placement blocks a second one of its kind. Without an agent there
  // is no object to attach to, and the call does nothing.
  if (LiveOf(instance)) return;
  CrossAds* agent = CrossAds::Agent.Get();
  if (!agent) return;
  T* placement = agent->Object()->template AddComponent<T>();
  placement->LoadPlacementData(kId);
}

template <class T, int32_t kId>
void CrossAdsPlacement<T, kId>::Awake() {
  if (T* live = LiveOf(instance); live && live != this) {
    platform::Destroy(this);
    return;
  }
  instance = static_cast<T*>(this);
}

template <class T, int32_t kId>
void CrossAdsPlacement<T, kId>::OnDestroy() {
  // Clears the reference only if it is this copy's own: a rejected duplicate, or an old placement
  // destroyed after its successor has registered, must not erase the live one.
  if (instance.Get() == this) instance = {};
}

// The member bodies are in this file and the header declares these instantiations extern, so a new
// kind needs a line in both places. The number is what the server receives as "placement".
template class CrossAdsPlacement<CrossAdsRewardedSlideshow, 1>;
template class CrossAdsPlacement<CrossAdsInterstitial, 2>;
template class CrossAdsPlacement<CrossAdsBanner, 3>;

std::vector<const char*> CrossAdsRewardedSlideshow::RequiredKeys() const {
  return {"link", "name", "icon", "img1", "img2", "img3", "img4"};
}
// The badge is missing from the required keys: it is downloaded when the server names one, and a
// slideshow without it is still valid.
std::vector<const char*> CrossAdsRewardedSlideshow::ImageKeys() const {
  return {"icon", "img1", "img2", "img3", "img4", "badge"};
}
void CrossAdsRewardedSlideshow::OnError() { CrossAdsEvents::InvokeRewardedVideoError("RequestInvalid"); }
void CrossAdsRewardedSlideshow::OnRequestsDone() { CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged(true); }
// One viewing uses the slideshow up. The reward goes out first, then the notice that none is
// available, and the next one needs a new load.
void CrossAdsRewardedSlideshow::OnRewarded() {
  CrossAdsEvents::InvokeRewardedVideoRewarded();
  CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged(false);
  DestroyInstance();
}

std::vector<const char*> CrossAdsInterstitial::RequiredKeys() const { return {"link", "name", "icon", "img"}; }
std::vector<const char*> CrossAdsInterstitial::ImageKeys() const { return {"icon", "img", "badge"}; }
void CrossAdsInterstitial::OnError() { CrossAdsEvents::InvokeInterstitialError("RequestInvalid"); }
void CrossAdsInterstitial::OnRequestsDone() { CrossAdsEvents::InvokeInterstitialAvailabilityChanged(true); }
void CrossAdsInterstitial::Closed() {
  CrossAdsEvents::InvokeInterstitialClosed();
  CrossAdsEvents::InvokeInterstitialAvailabilityChanged(false);
  DestroyInstance();
}

std::vector<const char*> CrossAdsBanner::RequiredKeys() const { return {"link", "banner"}; }
std::vector<const char*> CrossAdsBanner::ImageKeys() const { return {"banner"}; }
bool CrossAdsBanner::IsVisible() { return LiveOf(CrossAdsBannerAd::instance) != nullptr; }
void CrossAdsBanner::OnError() { CrossAdsEvents::InvokeBannerError("RequestInvalid"); }
// No separate show call is needed: ShowBanner only starts the load, and the view opens from here
// once the image is in.
void CrossAdsBanner::OnRequestsDone() {
  CrossAdsEvents::InvokeBannerVisibilityChanged(true);
  CrossAdsBannerAd::Show();
}

// ---- the entry point ----

CrossAds::CrossAds() : providerUrl(Server::ADS_HOST + "crossads.php") {}

void CrossAds::Configure(const platform::Properties& props) {
  // The current value is handed over as the fallback for each property.
  templateRewardedSlideshow = props.String("templateRewardedSlideshow", templateRewardedSlideshow);
  templateInterstitial = props.String("templateInterstitial", templateInterstitial);
  templateBanner = props.String("templateBanner", templateBanner);
}

void CrossAds::Awake() {
  if (CrossAds* live = LiveOf(Agent); live && live != this) {
    platform::Destroy(Object());  // the start scene loaded again: the first one serves on
    return;
  }
  Agent = this;
  platform::DontDestroyOnLoad(Object());
}

void CrossAds::OnDestroy() {
  if (Agent.Get() == this) Agent = {};
}

void CrossAds::LoadRewardedSlideshow() {
  LoadOrAnnounce<CrossAdsRewardedSlideshow>(&CrossAdsEvents::InvokeRewardedSlideshowAvailabilityChanged);
}

bool CrossAds::IsRewardedSlideshowAvailable() const { return Complete<CrossAdsRewardedSlideshow>(); }

void CrossAds::ShowRewardedSlideshow() {
  // Does nothing when no slideshow is complete; the caller gets no error.
  if (IsRewardedSlideshowAvailable()) CrossAdsRewardedSlideshowAd::Show();
}

void CrossAds::LoadInterstitial() {
  LoadOrAnnounce<CrossAdsInterstitial>(&CrossAdsEvents::InvokeInterstitialAvailabilityChanged);
}

bool CrossAds::IsInterstitialAvailable() const { return Complete<CrossAdsInterstitial>(); }

void CrossAds::ShowInterstitial() {
  if (IsInterstitialAvailable()) CrossAdsInterstitialAd::Show();
}

void CrossAds::ShowBanner() {
  // Calling this again while the banner is loading is harmless, as Load finds the live placement
  // and returns.
  if (!IsBannerVisible()) CrossAdsBanner::Load();
}

void CrossAds::HideBanner() {
  CrossAdsBannerAd::Hide();
  // The placement goes together with the view, so the next ShowBanner asks the server for new
  // content. Images already cached are kept.
  if (CrossAdsBanner* banner = LiveOf(CrossAdsBanner::instance)) banner->DestroyInstance();
}

bool CrossAds::IsBannerVisible() const { return LiveOf(CrossAdsBanner::instance) && CrossAdsBanner::IsVisible(); }

std::shared_ptr<const platform::Sprite> CrossAds::GetResource(const std::string& key) {
  // Looked up with find because operator[] would insert a null entry on a miss, and
  // ContainsResource would then report the image as cached.
  auto it = resources.find(key);
  return it == resources.end() ? nullptr : it->second;
}

// Empties only the static cache and the events; the agent and its live placements stay.
void CrossAds::Reset() {
  resources.clear();
  CrossAdsEvents::Reset();
}
