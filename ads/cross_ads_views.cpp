/*
 * Puts the cross-promotion placements on screen as three kinds of view: a slideshow, an
 * interstitial and a banner. Show() instantiates a template under the agent, Awake claims the
 * kind's static `instance` and links the placement, and Start fills in the pictures and texts, so
 * Start relies on what Awake set. In the two timed views FixedUpdate then calls Refresh until
 * `endTime`, after which the close button replaces the timer. Closing tells the placement first
 * and destroys the view second. The banner has no clock and leaves through Hide or its own
 * destruction.
 */
#include "ads/cross_ads_views.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"

VARNHOLD_COMPONENT(CrossAdsRewardedSlideshowAd);
VARNHOLD_COMPONENT(CrossAdsInterstitialAd);
VARNHOLD_COMPONENT(CrossAdsBannerAd);

namespace {
using cross_ads::LiveOf;

void SetOpacity(platform::GameObject* node, double alpha) {
  if (!node) return;
  if (auto* group = node->GetComponent<platform::CanvasGroup>()) group->alpha = static_cast<float>(alpha);
}

void SetActive(const platform::ObjectRef& node, bool on) {
  if (platform::GameObject* o = node.Get()) o->SetActive(on);
}

// Without a placement the sprite is set to null, so no picture from the template stays behind.
void SetPicture(const platform::Ref<platform::Image>& image, const CrossAdsBaseClass* placement, const char* key) {
  if (platform::Image* target = image.Get()) target->sprite = placement ? placement->GetSpriteFromResource(key) : nullptr;
}

// "Name", "Icon" and "Badge" of a slide's panel; without a "badge" the badge is hidden.
void FillPanel(const CrossAdsBaseClass* placement, const platform::Ref<platform::Text>& name,
               const platform::Ref<platform::Image>& icon, const platform::Ref<platform::Image>& badge) {
  if (platform::Text* text = name.Get()) text->SetText(placement ? placement->GetString("name") : "");
  SetPicture(icon, placement, "icon");
  const bool hasBadge = placement && placement->ContainsKey("badge");
  if (platform::Image* b = badge.Get()) {
    b->Object()->SetActive(hasBadge);
    if (hasBadge) SetPicture(badge, placement, "badge");
  }
}

void UseTabletResolution(platform::Component& view) {
  if (!CrossAdsHelper::IsDeviceTablet()) return;
  if (auto* canvas = view.GetComponent<platform::Canvas>()) canvas->SetReferenceResolution({1600, 800});
}
}  // namespace

// ---- helper ----

bool CrossAdsHelper::IsDeviceTablet() {
  // Taking the longer side over the shorter makes the test independent of orientation: 2048 x 1536
  // gives 1.33 and counts as a tablet, 1920 x 1080 gives 1.78 and does not. A zero size is
  // rejected before the division.
  const platform::device::ScreenSize size = platform::device::GetScreenSize();
  const double longer = std::max(size.width, size.height);
  const double shorter = std::min(size.width, size.height);
  return shorter > 0 && longer / shorter < 1.5;
}

// The windows are half-open, so of two adjoining steps only one writes the opacity at their common
// border. Being inside the window also implies t2 > t1, which rules out a division by zero. With
// t1 = 4 and t2 = 4.5, time 4.25 gives 0.5.
void CrossAdsHelper::CanvasGroupFadeIn(platform::GameObject* node, double time, double t1, double t2) {
  if (t1 <= time && time < t2) SetOpacity(node, (time - t1) / (t2 - t1));
}
void CrossAdsHelper::CanvasGroupFadeOut(platform::GameObject* node, double time, double t1, double t2) {
  if (t1 <= time && time < t2) SetOpacity(node, 1 - (time - t1) / (t2 - t1));
}
void CrossAdsHelper::CanvasGroupShow(platform::GameObject* node, double time, double t1, double t2) {
  if (t1 <= time && time < t2) SetOpacity(node, 1);
}
void CrossAdsHelper::CanvasGroupHide(platform::GameObject* node, double time, double t1, double t2) {
  if (t1 <= time && time < t2) SetOpacity(node, 0);
}

// ---- what the views share ----

template <class View, class Placement>
void CrossAdsView<View, Placement>::Show() {
  // One view per kind: a call while one is live does nothing, and neither does a call without an
  // agent.
  if (LiveOf(instance)) return;
  CrossAds* agent = CrossAds::Agent.Get();
  if (!agent) return;
  platform::Instantiate(agent->*View::kTemplate, agent->Object());
}

// A second copy removes itself at once; the first becomes the live one.
template <class View, class Placement>
void CrossAdsView<View, Placement>::Awake() {
  View* self = static_cast<View*>(this);
  if (View* live = LiveOf(instance); live && live != self) {
    platform::Destroy(this->Object());
    return;
  }
  instance = self;
  // Stays false on a duplicate, whose Start and FixedUpdate test it and return before touching
  // parts that were never bound.
  m_Claimed = true;
  this->BindParts(View::kName);
  // The link is taken once, here. Content() checks it again at each use, so callers must handle
  // null when the placement has gone in the meantime.
  self->*View::kPlacement = LiveOf(Placement::instance);
  UseTabletResolution(*this);
}

template <class View, class Placement>
Placement* CrossAdsView<View, Placement>::Content() const {
  return LiveOf(static_cast<const View*>(this)->*View::kPlacement);
}

template <class View, class Placement>
void CrossAdsView<View, Placement>::OnClickAds() {
  if (const Placement* content = Content()) content->OpenUrl();
}

template <class View, class Placement>
bool CrossAdsView<View, Placement>::Release() {
  // The comparison keeps a duplicate's destruction from clearing the slot that the first view
  // holds.
  if (instance.Get() != this) return false;
  instance = {};
  return true;
}

template <class View, class Placement>
void CrossAdsView<View, Placement>::OnDestroy() {
  Release();
}

template <class View, class Placement>
void CrossAdsTimedView<View, Placement>::DeclareSlideParts(platform::Parts& parts) {
  parts.Bind(slide, "Background/Slide");
  // The same node is bound twice: as an object, whose opacity group the slideshow fades, and as an
  // image, whose sprite is exchanged.
  parts.Bind(slideImg, "Background/Slide/Img");
  parts.Bind(m_SlideImage, "Background/Slide/Img");
  parts.Bind(m_SlideName, "Background/Slide/Panel/Name");
  parts.Bind(m_SlideIcon, "Background/Slide/Panel/Icon");
  parts.Bind(m_SlideBadge, "Background/Slide/Panel/Badge");
}

template <class View, class Placement>
void CrossAdsTimedView<View, Placement>::DeclareControlParts(platform::Parts& parts) {
  parts.Bind(controls, "Background/Controls");
  parts.Bind(controlsTimer, "Background/Controls/Timer");
  parts.Bind(controlsSeconds, "Background/Controls/Timer/Center/Seconds");
  parts.Bind(m_Close, "Background/Controls/Close");
  parts.Operation("OnClickAds", [this] { this->OnClickAds(); });
  // OnClickClose is not virtual; the cast to `View` selects the concrete view's version at compile
  // time.
  parts.Operation("OnClickClose", [this] { static_cast<View*>(this)->OnClickClose(); });
}

template <class View, class Placement>
void CrossAdsTimedView<View, Placement>::StartSlide(const char* key) {
  const Placement* content = this->Content();
  // An absolute time on the engine's clock: a slideshow started at 100 ends at 120. It must be set
  // before the first Refresh, since ShowClock derives everything from it.
  endTime = platform::clock::Time() + View::duration;
  RefreshControls(true, false);
  SetActive(slide, true);
  SetPicture(m_SlideImage, content, key);
  FillPanel(content, m_SlideName, m_SlideIcon, m_SlideBadge);
}

template <class View, class Placement>
void CrossAdsTimedView<View, Placement>::FixedUpdate() {
  if (!this->m_Claimed) return;
  // At exactly `endTime` there is still a Refresh, with nothing remaining. Later ticks only repeat
  // the control state, so the slides keep the look the last Refresh gave them.
  if (platform::clock::Time() > endTime) {
    RefreshControls(false, true);
  } else {
    static_cast<View*>(this)->Refresh();
  }
}

template <class View, class Placement>
void CrossAdsTimedView<View, Placement>::RefreshControls(bool showTimer, bool showClose) {
  if (platform::Image* timer = controlsTimer.Get()) timer->Object()->SetActive(showTimer);
  SetActive(m_Close, showClose);
}

// The timer's fill and its whole seconds still to go (20 at the start, 1 in the last second).
template <class View, class Placement>
double CrossAdsTimedView<View, Placement>::ShowClock() {
  const double remaining = endTime - platform::clock::Time();
  // The fill is the share still to go, 0.75 with 15 of 20 seconds left. The seconds are rounded
  // up, so 2.3 reads as 3, and are held at 0 or above.
  if (platform::Image* t = controlsTimer.Get()) t->SetFillAmount(static_cast<float>(remaining / View::duration));
  if (platform::Text* s = controlsSeconds.Get())
    s->SetText(std::to_string(static_cast<int64_t>(std::ceil(std::max(remaining, 0.0)))));
  return remaining;
}

// The template members are defined in this file, and the header declares these instantiations
// extern. A new kind of view needs its line in both places.
template class CrossAdsView<CrossAdsRewardedSlideshowAd, CrossAdsRewardedSlideshow>;
template class CrossAdsView<CrossAdsInterstitialAd, CrossAdsInterstitial>;
template class CrossAdsView<CrossAdsBannerAd, CrossAdsBanner>;
template class CrossAdsTimedView<CrossAdsRewardedSlideshowAd, CrossAdsRewardedSlideshow>;
template class CrossAdsTimedView<CrossAdsInterstitialAd, CrossAdsInterstitial>;

// ---- slideshow ----

void CrossAdsRewardedSlideshowAd::DeclareParts(platform::Parts& parts) {
  DeclareSlideParts(parts);
  parts.Bind(slideLast, "Background/LastSlide");
  parts.Bind(m_LastName, "Background/LastSlide/Panel/Name");
  parts.Bind(m_LastIcon, "Background/LastSlide/Panel/Icon");
  parts.Bind(m_LastBadge, "Background/LastSlide/Panel/Badge");
  parts.Bind(m_Block1Portrait, "Background/LastSlide/Block1/Portrait");
  parts.Bind(m_Block1Landscape, "Background/LastSlide/Block1/Landscape");
  parts.Bind(m_Block2Portrait, "Background/LastSlide/Block2/Portrait");
  parts.Bind(m_Block2Landscape, "Background/LastSlide/Block2/Landscape");
  parts.Bind(m_Portrait1, "Background/LastSlide/Block1/Portrait/Img1");
  parts.Bind(m_Portrait2, "Background/LastSlide/Block1/Portrait/Img2");
  parts.Bind(m_Portrait3, "Background/LastSlide/Block2/Portrait/Img3");
  parts.Bind(m_Portrait4, "Background/LastSlide/Block2/Portrait/Img4");
  parts.Bind(m_Landscape1, "Background/LastSlide/Block1/Landscape/Img1");
  parts.Bind(m_Landscape2, "Background/LastSlide/Block2/Landscape/Img2");
  DeclareControlParts(parts);
}

void CrossAdsRewardedSlideshowAd::Start() {
  if (!m_Claimed) return;
  const CrossAdsRewardedSlideshow* content = Content();
  StartSlide("img1");
  SetActive(slideLast, false);
  FillPanel(content, m_LastName, m_LastIcon, m_LastBadge);

  const std::shared_ptr<const platform::Sprite> first = content ? content->GetSpriteFromResource("img1") : nullptr;
  // The first picture picks the layout of the last slide: 720 x 1280 shows the portrait blocks
  // with four pictures. A square or absent picture falls to the landscape blocks with two.
  const bool portrait = first && first->height > first->width;
  SetActive(m_Block1Portrait, portrait);
  SetActive(m_Block2Portrait, portrait);
  SetActive(m_Block1Landscape, !portrait);
  SetActive(m_Block2Landscape, !portrait);
  if (portrait) {
    SetPicture(m_Portrait1, content, "img1");
    SetPicture(m_Portrait2, content, "img2");
    SetPicture(m_Portrait3, content, "img3");
    SetPicture(m_Portrait4, content, "img4");
  } else {
    SetPicture(m_Landscape1, content, "img1");
    SetPicture(m_Landscape2, content, "img2");
  }
  // Sets the clock and the first opacity at once instead of waiting for the first fixed tick.
  Refresh();
}

void CrossAdsRewardedSlideshowAd::Refresh() {
  const double elapsed = duration - ShowClock();
  const CrossAdsRewardedSlideshow* content = Content();
  static constexpr const char* kNext[] = {"img2", "img3", "img4"};
  // A late refresh catches up over several steps.
  while (step <= 5) {
    // Steps 1 to 4 last 4 seconds each: half a second fading in, 3 seconds shown, half a second
    // fading out. Step 3 runs from 8 to 12. Step 5, the last slide, begins at 16, is opaque from
    // 16.5 and has no fade-out.
    const double start = 4.0 * (step - 1);
    // The first four steps fade only the picture, so the panel beside it keeps its opacity; step 5
    // fades the whole last slide.
    platform::GameObject* node = step <= 4 ? slideImg.Get() : slideLast.Get();
    CrossAdsHelper::CanvasGroupFadeIn(node, elapsed, start, start + 0.5);
    if (step <= 4) {
      CrossAdsHelper::CanvasGroupShow(node, elapsed, start + 0.5, start + 3.5);
      CrossAdsHelper::CanvasGroupFadeOut(node, elapsed, start + 3.5, start + 4);
    } else {
      CrossAdsHelper::CanvasGroupShow(node, elapsed, start + 0.5, duration);
    }
    // With `elapsed` 9 at step 1, the loop passes 4 and sets img2, passes 8 and sets img3, then
    // stops in step 3, whose window contains 9 and makes the picture opaque.
    if (step == 5 || elapsed <= start + 4) break;
    if (step <= 3) {
      // `step` has not advanced yet, so step 1 loads img2 and step 3 loads img4.
      SetPicture(m_SlideImage, content, kNext[step - 1]);
    } else {
      SetActive(slide, false);
      SetActive(slideLast, true);
    }
    ++step;
  }
}

void CrossAdsRewardedSlideshowAd::OnClickClose() {
  // The reward is reported before the view goes. If the placement no longer lives, the view just
  // closes.
  if (CrossAdsRewardedSlideshow* content = Content()) content->OnRewarded();
  platform::Destroy(Object());
}

// ---- interstitial ----

void CrossAdsInterstitialAd::DeclareParts(platform::Parts& parts) {
  DeclareSlideParts(parts);
  DeclareControlParts(parts);
}

void CrossAdsInterstitialAd::Start() {
  if (!m_Claimed) return;
  StartSlide("img");
  Refresh();
}

// With a single picture there is nothing to advance, so only the clock is redrawn and the seconds
// returned are dropped.
void CrossAdsInterstitialAd::Refresh() { ShowClock(); }

void CrossAdsInterstitialAd::OnClickClose() {
  if (CrossAdsInterstitial* content = Content()) content->Closed();
  platform::Destroy(Object());
}

// ---- banner ----

void CrossAdsBannerAd::Hide() {
  if (CrossAdsBannerAd* view = LiveOf(instance)) {
    // Cleared before the destruction so that Release() in OnDestroy returns false and the change
    // of visibility is reported once.
    instance = {};
    platform::Destroy(view->Object());
    CrossAdsEvents::InvokeBannerVisibilityChanged(false);
  }
}

void CrossAdsBannerAd::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Img, "Img");
  parts.Operation("OnClickAds", [this] { OnClickAds(); });
}

void CrossAdsBannerAd::Start() {
  if (m_Claimed) SetPicture(m_Img, Content(), "banner");
}

// Removed for whatever reason: the banner is no longer visible.
void CrossAdsBannerAd::OnDestroy() {
  // Covers removals that bypass Hide, such as the loss of a parent. A duplicate banner never held
  // `instance` and reports nothing.
  if (Release()) CrossAdsEvents::InvokeBannerVisibilityChanged(false);
}
