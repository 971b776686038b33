// The cross-promotion: placements fetched from the loopback "crossads.php" with their images,
// the views on the virtual clock, and the adapter that offers the slideshow as a rewarded video.
#include "ads/cross_ads.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ads/ads_adapter_cross_ads.h"
#include "ads/cross_ads_views.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "tests/ads/ads_fixture.h"
#include "tests/support/png.h"

namespace {

using test_support::AdsServer;
using test_support::Answer;
using test_support::Fields;
using test_support::FieldOf;

// Scene paths of the two full-screen views; the tests append child paths to reach single nodes.
constexpr const char* kSlideshow = "CrossAds/CrossAdsRewardedSlideshowAd";
constexpr const char* kInterstitial = "CrossAds/CrossAdsInterstitialAd";

// Two servers are at work here. The game fixture's server answers "crossads.php" and the pictures,
// while the ads server answers the controller's own placement and validation requests.
class CrossAdsTest : public AdsTest {
 protected:
  CrossAdsTest() {
    cross = platform::GameObject::Create("CrossAds")->AddComponent<CrossAds>();
    cross->SetProviderUrl(server.BaseUrl() + "crossads.php");
    CrossAdsEvents::eventRewardedSlideshowAvailabilityChanged.event.AddListener(
        [this](bool a) { slideshow.push_back(a); });
    CrossAdsEvents::eventInterstitialAvailabilityChanged.event.AddListener([this](bool a) { interstitial.push_back(a); });
    CrossAdsEvents::eventBannerVisibilityChanged.event.AddListener([this](bool v) { banner.push_back(v); });
    controller->OnSystemLog.AddListener([this](const std::string& line) {
      // Notes the game time of each placement request as it is logged. The entries serve to count
      // the attempts and to measure the pauses between them.
      if (line.starts_with("RequestPlacementData: ")) attempts.push_back(platform::clock::Time());
    });
    // All pictures start as 100 by 200, taller than wide; a test that needs another shape serves
    // the name again.
    for (const char* name : {"icon", "img1", "img2", "img3", "img4", "badge", "img", "banner"}) Serve(name, 100, 200);
  }
  // The hub is static: its listeners here must not outlive the recorders they write to.
  ~CrossAdsTest() override { CrossAdsEvents::Reset(); }

  void Serve(const std::string& name, uint32_t w, uint32_t h) {
    server.ServeFile("img/" + name + ".png", test_support::MakePng(w, h));
  }
  std::string Url(const std::string& name) const { return server.BaseUrl() + "img/" + name + ".png"; }

  // A JSON object of the keys given, each image key naming its served picture.
  std::string Content(const std::vector<std::string>& keys, const std::map<std::string, std::string>& values = {}) {
    // Keeps the order of the keys. A given value wins over the defaults, and an unknown key such
    // as "extra" gets a picture address although nothing is served there. Values are not escaped,
    // so they must be fit for a JSON string as they stand.
    std::string json = "{";
    for (const std::string& key : keys) {
      std::string value = values.contains(key) ? values.at(key)
                          : key == "link"      ? "https://store.example/varnhold-tactics"
                          : key == "name"      ? "Varnhold Tactics"
                                               : Url(key);
      // The text is longer than its opening brace only once a pair is in it, so the first pair
      // gets no comma.
      json += (json.size() > 1 ? "," : "") + ("\"" + key + "\":\"" + value + "\"");
    }
    return json + "}";
  }
  std::string FullSlideshow() { return Content({"link", "name", "icon", "img1", "img2", "img3", "img4", "badge"}); }

  // Returns copies in the order of arrival. POST picks out the placement requests and GET the
  // picture downloads.
  std::vector<test_support::RecordedRequest> Requests(const std::string& method) const {
    std::vector<test_support::RecordedRequest> out;
    for (const auto& r : server.Requests())
      if (r.method == method) out.push_back(r);
    return out;
  }
  std::vector<std::string> Downloads() const {
    std::vector<std::string> pages;
    for (const auto& r : Requests("GET")) pages.push_back(r.page);
    return pages;
  }
  size_t Posts() const { return Requests("POST").size(); }

  CrossAds* cross = nullptr;
  std::vector<bool> slideshow, interstitial, banner;
  std::vector<double> attempts;
};

// Follows one slideshow through loading, asking again, being rewarded and loading anew. The badge
// is optional, and the key "extra" is neither an error nor a download.
TEST_F(CrossAdsTest, SlideshowWithoutBadgeCompletesAndCachedImagesAreNotFetchedAgain) {
  server.SetJson("crossads.php", Content({"link", "name", "icon", "img1", "img2", "img3", "img4", "extra"}));
  cross->LoadRewardedSlideshow();
  cross->LoadRewardedSlideshow();  // still loading: nothing more
  ASSERT_TRUE(RunUntil([&] { return cross->IsRewardedSlideshowAvailable(); }));
  ASSERT_EQ(Posts(), 1u);
  // The app id is "none" because nothing has called Init yet; the second request further down
  // carries the id given there.
  EXPECT_EQ(Requests("POST")[0].fields, (Fields{{"appId", "none"}, {"placement", "1"}}));
  std::vector<std::string> downloads = Downloads();
  // The pictures may be fetched in any order, so the list is sorted before the comparison.
  std::sort(downloads.begin(), downloads.end());
  EXPECT_EQ(downloads, (std::vector<std::string>{"img/icon.png", "img/img1.png", "img/img2.png", "img/img3.png",
                                                 "img/img4.png"}));
  EXPECT_EQ(slideshow, std::vector<bool>{true});
  EXPECT_TRUE(CrossAds::ContainsResource(Url("img4")));
  EXPECT_FALSE(CrossAds::ContainsResource(Url("badge")));

  cross->LoadRewardedSlideshow();  // complete: raised again at once, nothing sent
  EXPECT_EQ(slideshow, (std::vector<bool>{true, true}));
  EXPECT_EQ(Posts(), 1u);

  // The next showing fetches new content; its addresses are all cached.
  CrossAdsRewardedSlideshow::instance->OnRewarded();
  EXPECT_FALSE(cross->IsRewardedSlideshowAvailable());
  driver.Step();
  cross->Init("qv-ios");
  cross->LoadRewardedSlideshow();
  ASSERT_TRUE(Settle([&] { return cross->IsRewardedSlideshowAvailable(); }));
  EXPECT_EQ(Requests("POST")[1].fields, (Fields{{"appId", "qv-ios"}, {"placement", "1"}}));
  // Still the five downloads of the first load. The content was asked for again, but its addresses
  // were found in the cache.
  EXPECT_EQ(Requests("GET").size(), 5u);
  // In order: the first load, the repeated call while complete, the reward, and the second load.
  EXPECT_EQ(slideshow, (std::vector<bool>{true, true, false, true}));
}

// One bad server answer and the placement that asks for it: 1 is the slideshow, 2 the
// interstitial, 3 the banner.
struct InvalidCase {
  const char* name;
  int placement;
  std::string answer;
};

TEST_F(CrossAdsTest, InvalidContentRemovesThePlacementSilentlyAndTheNextLoadAsksAgain) {
  // The first three lack a required key, the next two are no usable object, then comes a value of
  // the wrong type. The last two have every key, but an image address that is not a web address.
  const std::vector<InvalidCase> cases = {
      {"slideshow without img4", 1, Content({"link", "name", "icon", "img1", "img2", "img3", "badge"})},
      {"interstitial without img", 2, Content({"link", "name", "icon", "badge"})},
      {"banner without banner", 3, Content({"link", "badge"})},
      {"no object", 1, "[1,2]"},
      {"no JSON", 2, "<html>busy</html>"},
      {"name not a text", 2, R"({"link":"https://a.example","name":5,"icon":"https://a.example/i.png","img":"https://a.example/p.png"})"},
      {"a local file as image", 3, Content({"link", "banner"}, {{"banner", "file:///etc/passwd"}})},
      {"an image without scheme", 2, Content({"link", "name", "icon", "img"}, {{"img", "img/img.png"}})},
  };
  for (const InvalidCase& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t posts = Posts();
    server.SetJson("crossads.php", c.answer);
    if (c.placement == 1) cross->LoadRewardedSlideshow();
    if (c.placement == 2) cross->LoadInterstitial();
    if (c.placement == 3) cross->ShowBanner();
    // The request must have gone out before the instances are checked; otherwise their absence
    // could mean that nothing had started.
    ASSERT_TRUE(Settle([&] { return Posts() == posts + 1; }));
    ASSERT_TRUE(RunUntil([&] {
      return !CrossAdsRewardedSlideshow::instance && !CrossAdsInterstitial::instance && !CrossAdsBanner::instance;
    }));
    EXPECT_EQ(FieldOf(Requests("POST").back().fields, "placement"), std::to_string(c.placement));
  }
  // Content is checked as a whole before the first download, so even the valid pictures of a
  // rejected answer were not fetched.
  EXPECT_TRUE(Requests("GET").empty());
  EXPECT_TRUE(slideshow.empty());
  EXPECT_TRUE(interstitial.empty());
  EXPECT_TRUE(banner.empty());
}

TEST_F(CrossAdsTest, OfflineEveryWaitingPlacementRaisesTheSlideshowsUnavailabilityOnceASecond) {
  server.SetJson("crossads.php", Content({"link", "name", "icon", "img"}));
  // Set before the load, so the placement finds no network at its first try and waits without
  // sending.
  platform::device::SetNetworkReachability(platform::device::Reachability::None);
  cross->LoadInterstitial();
  RunFor(2.5);
  // It is an interstitial that waits, yet the event raised is the slideshow's; the interstitial's
  // own event stays silent. A wait of 2.5 s covers three checks.
  EXPECT_EQ(slideshow, (std::vector<bool>{false, false, false}));  // at 0, 1 and 2 s
  EXPECT_EQ(Posts(), 0u);
  EXPECT_TRUE(interstitial.empty());
  // The waiting placement notices the network at a later check and goes on by itself; no second
  // load call is needed.
  platform::device::SetNetworkReachability(platform::device::Reachability::LocalNetwork);
  ASSERT_TRUE(RunUntil([&] { return cross->IsInterstitialAvailable(); }));
  EXPECT_EQ(interstitial, std::vector<bool>{true});
  EXPECT_EQ(Posts(), 1u);
}

// A bad address must not keep a placement loading for the whole session.
TEST_F(CrossAdsTest, FailedRequestsRetryWithGrowingPausesThenThePlacementIsRemoved) {
  // A server error counts as a failed attempt, just as a failed picture download does in the
  // second half of the test.
  server.SetAnswer("crossads.php", Answer("down", 500));
  cross->LoadRewardedSlideshow();
  ASSERT_TRUE(RunUntil([&] { return !CrossAdsRewardedSlideshow::instance; }, 20));
  ASSERT_EQ(attempts.size(), 5u);
  // Each pause doubles the one before, 7.5 s in all, which fits the 20 s limit of the wait. The
  // fifth failure removes the placement, so there is no fifth pause.
  const double pauses[] = {0.5, 1, 2, 4};
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(attempts[i + 1] - attempts[i], pauses[i], 0.05) << i;
  EXPECT_TRUE(Logged("RequestPlacementData request response code = 500"));
  EXPECT_TRUE(Logged("CrossAds: RequestPlacementData failed 5 times, placement removed"));
  EXPECT_EQ(slideshow, std::vector<bool>(5, false));

  // The placement answer is fine this time and only the picture is missing, so the retries fall on
  // the download.
  server.SetJson("crossads.php", Content({"link", "banner"}, {{"banner", server.BaseUrl() + "img/missing.png"}}));
  cross->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return !CrossAdsBanner::instance; }, 20));
  // All five are for the missing banner, because the slideshow above never got content that named
  // a picture.
  EXPECT_EQ(Requests("GET").size(), 5u);
  EXPECT_FALSE(cross->IsBannerVisible());

  server.SetJson("crossads.php", FullSlideshow());
  cross->LoadRewardedSlideshow();  // a fresh start
  ASSERT_TRUE(RunUntil([&] { return cross->IsRewardedSlideshowAvailable(); }));
}

// The slideshow as a feature's rewarded video: provider 1 of the advertising server's order.
TEST_F(CrossAdsTest, SlideshowCountsDownFromTwentyOffersCloseOnlyAfterwardsAndClosingPays) {
  server.SetJson("crossads.php", FullSlideshow());
  // Without consent the controller would not go straight to the ad, so it is given before the
  // request.
  controller->SetUserConsent(true);
  AdsAdapterCrossAds::Register();
  driver.Step();  // the adapter subscribes on its first frame
  int rewards = 0;
  controller->OnRewardedVideoCompleted.AddListener([&] { ++rewards; });
  ads.ScriptPlacements({AdsServer::Offer(12, 4321, "1")});
  controller->ShowRewardedVideo("rvCopperChest");
  ASSERT_TRUE(RunUntil([&] { return CrossAdsRewardedSlideshowAd::instance.Get() != nullptr; }));
  driver.Step();
  // The seconds are rounded up, so the view starts at the full 20.
  EXPECT_EQ(driver.TextOf(std::string(kSlideshow) + "/Background/Controls/Timer/Center/Seconds"), "20");
  platform::GameObject* close = platform::FindObject(std::string(kSlideshow) + "/Background/Controls/Close");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->ActiveSelf());
  // The button exists but is inactive, so the tap falls through to the ad behind it and opens the
  // link.
  EXPECT_FALSE(driver.Tap(std::string(kSlideshow) + "/Background/Controls/Close"));  // lands on the ad
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;

  ASSERT_TRUE(driver.Tap(std::string(kSlideshow) + "/Background"));  // the ad: opens the link, nothing more
  // Two links, one from the tap on the hidden button and one from the tap on the ad. Neither pays.
  EXPECT_EQ(platform::device::OpenedLinks(), std::vector<std::string>(2, "https://store.example/varnhold-tactics"));
  EXPECT_EQ(rewards, 0);

  // About 10.5 s remain, rounded up to 11. After a further 10.3 s some 0.2 s remain, shown as 1
  // with the button still hidden, and the last 0.3 s pass the end.
  RunFor(9.5);
  EXPECT_EQ(driver.TextOf(std::string(kSlideshow) + "/Background/Controls/Timer/Center/Seconds"), "11");
  RunFor(10.3);  // just before the end
  EXPECT_FALSE(close->ActiveSelf());
  EXPECT_EQ(driver.TextOf(std::string(kSlideshow) + "/Background/Controls/Timer/Center/Seconds"), "1");
  RunFor(0.3);
  EXPECT_TRUE(close->ActiveSelf());
  EXPECT_FALSE(platform::FindObject(std::string(kSlideshow) + "/Background/Controls/Timer")->ActiveSelf());
  // The end of the countdown only swaps the timer for the button; the reward comes with the tap on
  // it.
  EXPECT_EQ(rewards, 0);

  ASSERT_TRUE(driver.Tap(std::string(kSlideshow) + "/Background/Controls/Close"));
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(cross->IsRewardedSlideshowAvailable());
  // The view is destroyed at the end of a frame, so it can still be found until then.
  driver.Step();
  EXPECT_EQ(platform::FindObject(kSlideshow), nullptr);
  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  // The whole route was taken: the controller validates the showing for provider 1 with result 1.
  EXPECT_EQ(FieldOf(ads.Validations()[0], "aid"), "1");
  EXPECT_EQ(FieldOf(ads.Validations()[0], "res"), "1");
}

TEST_F(CrossAdsTest, SlideshowSequenceCatchesUpOverStepsAndArrangesTheSummaryByTheFirstPicture) {
  struct Case {
    const char* name;
    uint32_t w, h;
    bool portrait;
  };
  // The first picture decides the layout of the summary, and only one that is taller than wide
  // gives the portrait one. The square case fixes the boundary: equal sides count as landscape.
  const Case cases[] = {{"taller", 100, 200, true}, {"wider", 300, 100, false}, {"square", 150, 150, false}};
  server.SetJson("crossads.php", FullSlideshow());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pictures are cached by address. Without clearing them, img1 would keep the shape of the
    // previous case although a new file is served.
    CrossAds::resources.clear();
    Serve("img1", c.w, c.h);
    cross->LoadRewardedSlideshow();
    ASSERT_TRUE(RunUntil([&] { return cross->IsRewardedSlideshowAvailable(); }));
    cross->ShowRewardedSlideshow();
    // The second call finds the view open and adds none, as the count of one below confirms.
    cross->ShowRewardedSlideshow();  // one view at a time
    driver.Step();
    CrossAdsRewardedSlideshowAd* view = CrossAdsRewardedSlideshowAd::instance.Get();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(platform::FindObjectsOfType<CrossAdsRewardedSlideshowAd>().size(), 1u);
    const std::string last = std::string(kSlideshow) + "/Background/LastSlide/";
    EXPECT_EQ(platform::FindObject(last + "Block1/Portrait")->ActiveSelf(), c.portrait);
    EXPECT_EQ(platform::FindObject(last + "Block2/Landscape")->ActiveSelf(), !c.portrait);
    auto* landscape2 = platform::FindObject(last + "Block2/Landscape/Img2")->GetComponent<platform::Image>();
    auto* portrait4 = platform::FindObject(last + "Block2/Portrait/Img4")->GetComponent<platform::Image>();
    // Only the layout in use is given its pictures; the other one keeps empty images.
    EXPECT_EQ(landscape2->sprite != nullptr, !c.portrait);
    EXPECT_EQ(portrait4->sprite != nullptr, c.portrait);
    EXPECT_EQ(driver.TextOf(last + "Panel/Name"), "Varnhold Tactics");

    const double now = platform::clock::Time();
    // The end of the view is moved instead of the clock: 20 - 3 = 17 s left means 3 s have passed,
    // which is the first step.
    view->endTime = now + 20 - 3;
    view->Refresh();
    EXPECT_EQ(view->step, 1);
    view->endTime = now + 20 - 9;
    view->Refresh();
    // From 3 s to 9 s in a single refresh: step 2 lies in between and is passed over, so one long
    // frame cannot leave the sequence behind. The third picture must then be fully visible.
    EXPECT_EQ(view->step, 3);
    auto* picture = platform::FindObject(std::string(kSlideshow) + "/Background/Slide/Img");
    EXPECT_FLOAT_EQ(picture->GetComponent<platform::CanvasGroup>()->alpha, 1);
    EXPECT_EQ(picture->GetComponent<platform::Image>()->sprite, CrossAds::GetResource(Url("img3")));
    // After 16.25 s the slides are over and the summary has taken their place, caught half way
    // through its fade in.
    view->endTime = now + 20 - 16.25;
    view->Refresh();
    EXPECT_EQ(view->step, 5);
    EXPECT_FALSE(platform::FindObject(std::string(kSlideshow) + "/Background/Slide")->ActiveSelf());
    auto* summary = platform::FindObject(std::string(kSlideshow) + "/Background/LastSlide");
    EXPECT_TRUE(summary->ActiveSelf());
    EXPECT_FLOAT_EQ(summary->GetComponent<platform::CanvasGroup>()->alpha, 0.5f);
    // Closes the view, so that the next case can load a new placement and open a view of its own.
    view->OnClickClose();
    driver.Step();
  }
}

TEST_F(CrossAdsTest, ViewsTakeTheTabletResolutionOnlyOnScreensCloseToSquare) {
  struct Case {
    int w, h;
    platform::Vec2 resolution;
  };
  // The longer side is 1.33 times the shorter one in the first two cases and 1.78 times in the
  // third. A tablet gets 1600 by 800 whichever way it is held.
  const Case cases[] = {{1600, 1200, {1600, 800}}, {1200, 1600, {1600, 800}}, {1920, 1080, {1080, 1920}}};
  server.SetJson("crossads.php", Content({"link", "name", "icon", "img"}));
  for (const Case& c : cases) {
    // The screen must be set before the view opens, since the view takes its resolution then.
    platform::device::SetScreenSize({c.w, c.h});
    cross->LoadInterstitial();
    ASSERT_TRUE(RunUntil([&] { return cross->IsInterstitialAvailable(); }));
    cross->ShowInterstitial();
    CrossAdsInterstitialAd* view = CrossAdsInterstitialAd::instance.Get();
    ASSERT_NE(view, nullptr);
    // Read without stepping a frame, so the resolution has to be in place when the show call
    // returns.
    const platform::Vec2 size = view->GetComponent<platform::Canvas>()->ReferenceResolution();
    EXPECT_EQ(size.x, c.resolution.x) << c.w << "x" << c.h;
    EXPECT_EQ(size.y, c.resolution.y) << c.w << "x" << c.h;
    // Frees the single view and its placement, so the next screen size gets a newly built one.
    view->OnClickClose();
    driver.Step();
  }
}

TEST_F(CrossAdsTest, InterstitialStartsAtThreeHidesItsBadgeAndReportsTheCloseThroughTheController) {
  // The link is no web address, but the content is still accepted and shown. Only the tap is
  // refused, unlike a bad image address, which removes the whole placement.
  server.SetJson("crossads.php", Content({"link", "name", "icon", "img"}, {{"link", "javascript:alert(1)"}}));
  controller->SetUserConsent(true);
  AdsAdapterCrossAds::Register();
  // The adapter subscribes to the hub on its first frame; before that it would miss the events the
  // controller depends on.
  driver.Step();
  int closes = 0;
  controller->OnInterstitialCompleted.AddListener([&] { ++closes; });
  ads.ScriptPlacements({AdsServer::Offer(21, 5, "1")});
  controller->ShowInterstitial("iCross");
  ASSERT_TRUE(RunUntil([&] { return CrossAdsInterstitialAd::instance.Get() != nullptr; }));
  driver.Step();
  EXPECT_EQ(driver.TextOf(std::string(kInterstitial) + "/Background/Controls/Timer/Center/Seconds"), "3");
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  // The content names no badge, so its node is switched off and leaves no empty picture.
  EXPECT_FALSE(platform::FindObject(std::string(kInterstitial) + "/Background/Slide/Panel/Badge")->ActiveSelf());
  ASSERT_TRUE(driver.Tap(std::string(kInterstitial) + "/Background"));
  EXPECT_TRUE(platform::device::OpenedLinks().empty());  // no web address: not opened
  EXPECT_TRUE(log.Contains("CrossAds: link not opened, it is no web address: javascript:alert(1)"));
  // Just past the three seconds, after which the close button can be tapped.
  RunFor(3.1);
  ASSERT_TRUE(driver.Tap(std::string(kInterstitial) + "/Background/Controls/Close"));
  EXPECT_EQ(closes, 1);
  // True once the content was complete and false when closing used it up.
  EXPECT_EQ(interstitial, (std::vector<bool>{true, false}));
  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  EXPECT_EQ(FieldOf(ads.Validations()[0], "aid"), "1");
}

TEST_F(CrossAdsTest, BannerShowsWhenCompleteAndHidingRemovesViewAndPlacement) {
  server.SetJson("crossads.php", Content({"link", "banner"}));
  cross->ShowBanner();
  // A banner needs no separate show call: it opens by itself as soon as its picture is there.
  ASSERT_TRUE(RunUntil([&] { return cross->IsBannerVisible(); }));
  EXPECT_EQ(banner, std::vector<bool>{true});
  cross->ShowBanner();  // visible: nothing more
  EXPECT_EQ(Posts(), 1u);
  driver.Step();  // the view's start
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  auto* picture = platform::FindObject("CrossAds/CrossAdsBannerAd/Img")->GetComponent<platform::Image>();
  EXPECT_EQ(picture->sprite, CrossAds::GetResource(Url("banner")));
  cross->HideBanner();
  EXPECT_EQ(banner, (std::vector<bool>{true, false}));
  // The view goes away with the frame; until then the destroyed object could still be found.
  driver.Step();
  EXPECT_EQ(platform::FindObject("CrossAds/CrossAdsBannerAd"), nullptr);
  EXPECT_FALSE(CrossAdsBanner::instance);
  cross->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return cross->IsBannerVisible(); }));
  // Hiding dropped the placement, so a second request was needed, but its picture came from the
  // cache and the downloads stay at one.
  EXPECT_EQ(Posts(), 2u);
  EXPECT_EQ(Requests("GET").size(), 1u);
}

TEST_F(CrossAdsTest, HubGuardedSubscriptionsAddAnOwnerOnceAndRemoveOnlyWhatIsThere) {
  // Any component can be the owner of a subscription; this one only serves as a key.
  auto* owner = platform::GameObject::Create("Listener")->AddComponent<platform::CanvasGroup>();
  int calls = 0;
  CrossAdsEvents::eventInterstitialClosed.RemoveGuarded(owner);  // not subscribed: nothing happens
  CrossAdsEvents::OnInterstitialClosedEvent(owner, [&] { ++calls; });
  // Same owner, so the second handler is not added, and the call count below is 1 and not 2.
  CrossAdsEvents::OnInterstitialClosedEvent(owner, [&] { ++calls; });
  CrossAdsEvents::InvokeInterstitialClosed();
  EXPECT_EQ(calls, 1);
  CrossAdsEvents::eventInterstitialClosed.RemoveGuarded(owner);
  // Removing twice is allowed and changes nothing, so a listener need not remember whether it has
  // already left.
  CrossAdsEvents::eventInterstitialClosed.RemoveGuarded(owner);
  CrossAdsEvents::InvokeInterstitialClosed();
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

// There is one cross-promotion per run. It outlives a scene change together with its open view.
TEST_F(CrossAdsTest, ASecondCrossPromotionRemovesItselfAndTheFirstKeepsItsViewAcrossScenes) {
  auto* second = platform::GameObject::Create("Again")->AddComponent<CrossAds>();
  EXPECT_EQ(CrossAds::Agent.Get(), cross);
  // True without a frame in between: the newcomer gives way as soon as it is added and never takes
  // over Agent.
  EXPECT_TRUE(second->Object()->IsDestroyed());
  server.SetJson("crossads.php", Content({"link", "banner"}));
  cross->ShowBanner();
  ASSERT_TRUE(RunUntil([&] { return cross->IsBannerVisible(); }));
  ASSERT_TRUE(platform::LoadScene("Main"));
  driver.Step();
  EXPECT_EQ(CrossAds::Agent.Get(), cross);
  EXPECT_TRUE(cross->IsBannerVisible());
  // A single entry means that the scene change neither hid the banner nor raised its event again.
  EXPECT_EQ(banner, std::vector<bool>{true});
}

}  // namespace

namespace {

// A cross-promotion that cannot load only says so; the controller's watcher moves the order on.
TEST_F(CrossAdsTest, UnavailableSlideshowIsPassedOnAndTheWatcherMovesToTheNextProvider) {
  server.SetAnswer("crossads.php", Answer("down", 503));
  controller->SetUserConsent(true);
  AdsAdapterCrossAds::Register();
  AdsAdapterTest::Register();
  driver.Step();
  int rewards = 0;
  controller->OnRewardedVideoCompleted.AddListener([&] { ++rewards; });
  // The order "1-0" tries the cross-promotion first and then the test adapter, which supplies the
  // reward awaited below.
  ads.ScriptPlacements({AdsServer::Offer(30, 1, "1-0")});
  controller->ShowRewardedVideo("rvDuelReward");
  // The first request to "crossads.php" shows that the controller has reached provider 1 and is
  // waiting for it.
  ASSERT_TRUE(RunUntil([&] { return !attempts.empty(); }));
  EXPECT_FALSE(AdsAdapterCrossAds::Adapter->IsRewardedVideoAvailable());
  AdsAdapterCrossAds::Adapter->ShowRewardedVideo();  // asked to show what is not there: a failed showing
  EXPECT_TRUE(Logged("rewardedVideo failed to show / was cancelled"));
  // The placement goes on retrying without handing over, so only the controller's watcher can end
  // the wait; 12 s of game time leave room for that.
  ASSERT_TRUE(RunUntil([&] { return rewards == 1; }, 12));
  EXPECT_TRUE(Logged("AdapterAvailabiltyWatcher(RewardedVideo) => SKIP"));
  EXPECT_EQ(CrossAdsRewardedSlideshowAd::instance.Get(), nullptr);
  // The slideshow was reported only as unavailable, so the reward cannot have come from it.
  EXPECT_TRUE(std::find(slideshow.begin(), slideshow.end(), true) == slideshow.end());
}

}  // namespace

namespace {

// Each step acts in a window that includes its start and excludes its end, here from 4 to 4.5.
// Steps that follow one another can so share a boundary without both writing the opacity there.
TEST(CrossAdsHelper, OpacityStepsActFromTheirStartUpToButNotAtTheirEnd) {
  using Step = void (*)(platform::GameObject*, double, double, double);
  struct Case {
    const char* name;
    Step step;
    double time;
    float expected;
  };
  // The fades run in a straight line across the window: at 4.25, (4.25 - 4) / 0.5 = 0.5 in either
  // direction. At 4.5, 3.9 and 5 the time lies outside, and the opacity must stay as it was.
  const Case cases[] = {
      {"fade in at its start", &CrossAdsHelper::CanvasGroupFadeIn, 4, 0},
      {"fade in half way", &CrossAdsHelper::CanvasGroupFadeIn, 4.25, 0.5f},
      {"fade in at its end leaves it", &CrossAdsHelper::CanvasGroupFadeIn, 4.5, 0.3f},
      {"fade out half way", &CrossAdsHelper::CanvasGroupFadeOut, 4.25, 0.5f},
      {"fade out before its start leaves it", &CrossAdsHelper::CanvasGroupFadeOut, 3.9, 0.3f},
      {"show inside", &CrossAdsHelper::CanvasGroupShow, 4.4, 1},
      {"hide inside", &CrossAdsHelper::CanvasGroupHide, 4, 0},
      {"hide after leaves it", &CrossAdsHelper::CanvasGroupHide, 5, 0.3f},
  };
  platform::HeadlessDriver driver;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* node = platform::GameObject::Create("Node");
    // A start value that no step in the table produces, so 0.3 afterwards proves that nothing was
    // written.
    node->AddComponent<platform::CanvasGroup>()->alpha = 0.3f;
    c.step(node, c.time, 4, 4.5);
    EXPECT_FLOAT_EQ(node->GetComponent<platform::CanvasGroup>()->alpha, c.expected);
  }
}

TEST(CrossAdsHelper, TabletIsAScreenWhoseSidesDifferByLessThanHalf) {
  platform::HeadlessDriver driver;
  // The longer side is divided by the shorter one, so turning the screen changes nothing. 1600 by
  // 1200 gives 1.33 and is a tablet; 1500 by 1000 gives exactly 1.5 and no longer is.
  const std::pair<platform::device::ScreenSize, bool> cases[] = {
      {{1600, 1200}, true}, {{1200, 1600}, true}, {{1920, 1080}, false}, {{1500, 1000}, false}, {{1000, 1000}, true}};
  for (const auto& [size, tablet] : cases) {
    platform::device::SetScreenSize(size);
    EXPECT_EQ(CrossAdsHelper::IsDeviceTablet(), tablet) << size.width << "x" << size.height;
  }
  // The screen size is global device state; without the reset the last size would stay set after
  // this test.
  platform::device::Reset();
}

}  // namespace
