#pragma once
#include "ads/cross_ads.h"
#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

// The tablet test and the opacity steps of the cross-promotion views. Outside its window
// [t1, t2) each step leaves the node's opacity group as it was.
class CrossAdsHelper {
 public:
  CrossAdsHelper() = delete;
  // The longer side of the screen over the shorter one below 1.5.
  static bool IsDeviceTablet();
  static void CanvasGroupFadeIn(platform::GameObject* node, double time, double t1, double t2);
  static void CanvasGroupFadeOut(platform::GameObject* node, double time, double t1, double t2);
  static void CanvasGroupShow(platform::GameObject* node, double time, double t1, double t2);
  static void CanvasGroupHide(platform::GameObject* node, double time, double t1, double t2);
};

// What every cross-promotion view shares: one live view of its kind, the link to its placement
// taken when it wakes, the tap that opens the placement's link and the tablet layout. `View`
// names its placement field (`kPlacement`), its template in `CrossAds` (`kTemplate`) and the
// name its part errors carry (`kName`).
template <class View, class Placement>
class CrossAdsView : public platform::PartsOwner {
 public:
  static inline platform::Ref<View> instance;

  static void Show();
  void OnClickAds();

 protected:
  void Awake() override;
  void OnDestroy() override;
  // Gives up `instance` when this view holds it; true when it did.
  bool Release();
  Placement* Content() const;

  bool m_Claimed = false;
};

// The frame the slideshow and the interstitial share: the slide with its picture and panel, and
// the controls, whose timer runs for `View::duration` and then gives way to the close button.
template <class View, class Placement>
class CrossAdsTimedView : public CrossAdsView<View, Placement> {
 public:
  platform::Ref<platform::Image> controlsTimer;
  platform::Ref<platform::Text> controlsSeconds;
  double endTime = 0;
  platform::ObjectRef slide;
  platform::ObjectRef slideImg;
  platform::ObjectRef controls;

  void RefreshControls(bool showTimer, bool showClose);

 protected:
  void DeclareSlideParts(platform::Parts& parts);
  // The controls and both taps.
  void DeclareControlParts(platform::Parts& parts);
  // Starts the clock and shows the slide with the picture under `key`.
  void StartSlide(const char* key);
  // Shows the clock; the seconds still to go.
  double ShowClock();
  void FixedUpdate() override;

  platform::Ref<platform::Text> m_SlideName;
  platform::Ref<platform::Image> m_SlideImage, m_SlideIcon, m_SlideBadge;
  platform::ObjectRef m_Close;
};

// The rewarded slideshow: four pictures in 20 s, then a summary slide; closing it pays.
class CrossAdsRewardedSlideshowAd : public CrossAdsTimedView<CrossAdsRewardedSlideshowAd, CrossAdsRewardedSlideshow> {
 public:
  static constexpr double duration = 20;

  platform::Ref<CrossAdsRewardedSlideshow> rewardedVideo;
  platform::ObjectRef slideLast;
  int step = 1;

  void OnClickClose();
  void Refresh();

  static constexpr auto kPlacement = &CrossAdsRewardedSlideshowAd::rewardedVideo;
  static constexpr auto kTemplate = &CrossAds::templateRewardedSlideshow;
  static constexpr const char* kName = "CrossAdsRewardedSlideshowAd";

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_LastName;
  platform::Ref<platform::Image> m_LastIcon, m_LastBadge;
  platform::ObjectRef m_Block1Portrait, m_Block1Landscape, m_Block2Portrait, m_Block2Landscape;
  platform::Ref<platform::Image> m_Portrait1, m_Portrait2, m_Portrait3, m_Portrait4, m_Landscape1, m_Landscape2;
};

// The interstitial: one picture with a 3-second timer; closing it reports the close.
class CrossAdsInterstitialAd : public CrossAdsTimedView<CrossAdsInterstitialAd, CrossAdsInterstitial> {
 public:
  static constexpr double duration = 3;

  platform::Ref<CrossAdsInterstitial> interstitial;

  void OnClickClose();
  void Refresh();

  static constexpr auto kPlacement = &CrossAdsInterstitialAd::interstitial;
  static constexpr auto kTemplate = &CrossAds::templateInterstitial;
  static constexpr const char* kName = "CrossAdsInterstitialAd";

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Start() override;
};

// The banner: one picture, from its placement's completion until it is hidden.
class CrossAdsBannerAd : public CrossAdsView<CrossAdsBannerAd, CrossAdsBanner> {
 public:
  platform::Ref<CrossAdsBanner> banner;

  static void Hide();

  static constexpr auto kPlacement = &CrossAdsBannerAd::banner;
  static constexpr auto kTemplate = &CrossAds::templateBanner;
  static constexpr const char* kName = "CrossAdsBannerAd";

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Image> m_Img;
};

extern template class CrossAdsView<CrossAdsRewardedSlideshowAd, CrossAdsRewardedSlideshow>;
extern template class CrossAdsView<CrossAdsInterstitialAd, CrossAdsInterstitial>;
extern template class CrossAdsView<CrossAdsBannerAd, CrossAdsBanner>;
extern template class CrossAdsTimedView<CrossAdsRewardedSlideshowAd, CrossAdsRewardedSlideshow>;
extern template class CrossAdsTimedView<CrossAdsInterstitialAd, CrossAdsInterstitial>;
