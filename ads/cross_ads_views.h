#pragma once
#include "ads/cross_ads.h"
#include "platform/object.h"
#include "platform/parts.h"
#include "platform/widgets.h"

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

// The rewarded slideshow: four pictures in 20 s, then a summary slide; closing it pays.
class CrossAdsRewardedSlideshowAd : public platform::PartsOwner {
 public:
  static inline platform::Ref<CrossAdsRewardedSlideshowAd> instance;
  static constexpr double duration = 20;

  platform::Ref<CrossAdsRewardedSlideshow> rewardedVideo;
  platform::Ref<platform::Image> controlsTimer;
  platform::Ref<platform::Text> controlsSeconds;
  double endTime = 0;
  platform::ObjectRef slide;
  platform::ObjectRef slideImg;
  platform::ObjectRef slideLast;
  platform::ObjectRef controls;
  int step = 1;

  static void Show();
  void OnClickAds();
  void OnClickClose();
  void RefreshControls(bool showTimer, bool showClose);
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  bool m_Claimed = false;
  platform::Ref<platform::Text> m_SlideName, m_LastName;
  platform::Ref<platform::Image> m_SlideImage, m_SlideIcon, m_SlideBadge, m_LastIcon, m_LastBadge;
  platform::ObjectRef m_Block1Portrait, m_Block1Landscape, m_Block2Portrait, m_Block2Landscape;
  platform::Ref<platform::Image> m_Portrait1, m_Portrait2, m_Portrait3, m_Portrait4, m_Landscape1, m_Landscape2;
  platform::ObjectRef m_Close;
};

// The interstitial: one picture with a 3-second timer; closing it reports the close.
class CrossAdsInterstitialAd : public platform::PartsOwner {
 public:
  static inline platform::Ref<CrossAdsInterstitialAd> instance;
  static constexpr double duration = 3;

  platform::Ref<CrossAdsInterstitial> interstitial;
  platform::Ref<platform::Image> controlsTimer;
  platform::Ref<platform::Text> controlsSeconds;
  double endTime = 0;
  platform::ObjectRef slide;
  platform::ObjectRef slideImg;
  platform::ObjectRef controls;

  static void Show();
  void OnClickAds();
  void OnClickClose();
  void RefreshControls(bool showTimer, bool showClose);
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  bool m_Claimed = false;
  platform::Ref<platform::Text> m_SlideName;
  platform::Ref<platform::Image> m_SlideImage, m_SlideIcon, m_SlideBadge;
  platform::ObjectRef m_Close;
};

// The banner: one picture, from its placement's completion until it is hidden.
class CrossAdsBannerAd : public platform::PartsOwner {
 public:
  static inline platform::Ref<CrossAdsBannerAd> instance;
  platform::Ref<CrossAdsBanner> banner;

  static void Show();
  static void Hide();
  void OnClickAds();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Image> m_Img;
  bool m_Claimed = false;
};
