// The adapters of the three ad networks, each against its scripted SDK stand-in, through the
// controller and the loopback advertising server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_adapter_admob.h"
#include "ads/ads_adapter_applovin.h"
#include "ads/ads_adapter_ironsrc.h"
#include "platform/device/ad_networks_standin.h"
#include "platform/device/device.h"
#include "platform/engine/frame.h"
#include "tests/ads/ads_fixture.h"

namespace {

using platform::ad_standins::Reply;
using test_support::AdsServer;
using test_support::FieldOf;
using Load = ScriptedAdapter::Load;
using Show = ScriptedAdapter::Show;

// Starts with consent given; a test that needs another state sets it itself, as the ironSource
// set-up test does with false. The two counters rise once for each completion the controller
// raises, so a double payment would show as 2.
class AdNetworksTest : public AdsTest {
 protected:
  AdNetworksTest() {
    controller->SetUserConsent(true);
    controller->OnRewardedVideoCompleted.AddListener([this] { ++rewards; });
    controller->OnInterstitialCompleted.AddListener([this] { ++closes; });
  }
  // The validations sent for provider `aid`, as their "res".
  std::vector<std::string> ResultsOf(int32_t aid) const {
    // Forms are matched by "aid" as text and kept in the order sent. The size of the result
    // therefore tells how often a provider was validated, and an empty result means it never was.
    std::vector<std::string> out;
    for (const auto& form : ads.Validations())
      if (FieldOf(form, "aid") == std::to_string(aid)) out.push_back(FieldOf(form, "res"));
    return out;
  }
  int rewards = 0;
  int closes = 0;
};

TEST_F(AdNetworksTest, AdmobHandsOverUntilItsSdkHasStartedThenShowsAFreshLiveAdAndPaysOnce) {
  platform::ad_standins::Admob& sdk = platform::ad_standins::AdmobSdk();
  // Must be set before the adapter's first frame, which starts the SDK. With Never the start stays
  // pending until CompleteInitializations is called below.
  sdk.init = Reply::Never();
  AdsAdapterAdmob::Register();
  AdsAdapterAdmob::Register();  // once only
  AdsAdapterAdmob* admob = AdsAdapterAdmob::Adapter.Get();
  ASSERT_NE(admob, nullptr);
  EXPECT_EQ(controller->Object()->GetComponents<AdsAdapterAdmob>().size(), 1u);
  admob->SetLiveRewardedVideo("live-rewarded");
  ScriptedAdapter* next = Add(14);
  driver.Step();  // the adapter sets itself up on its first frame
  EXPECT_TRUE(sdk.pauseOnBackground);
  EXPECT_EQ(sdk.initializations, 1);
  EXPECT_FALSE(admob->isInitialized);

  // Each offer ends in its provider order, joined by dashes: "11-14" tries AdMob first and then
  // the scripted adapter. The second offer names AdMob alone, so the later reward can come from
  // nowhere else.
  ads.ScriptPlacements({AdsServer::Offer(3, 9, "11-14"), AdsServer::Offer(4, 77, "11")});
  controller->ShowRewardedVideo("rvOptic");
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(Logged("Admob Adapter is not initialized!"));
  EXPECT_EQ(next->loads, 1);  // moved on at once, no watcher wait
  EXPECT_TRUE(sdk.ads.empty());

  // Adapter 14 is silent and left the first attempt open. Its provider state is dropped here so
  // that the next request begins a new attempt.
  controller->rewardedVideoProvider.reset();
  platform::ad_standins::CompleteInitializations();
  EXPECT_TRUE(admob->isInitialized);
  EXPECT_TRUE(Logged("AdsAdapterAdmob.HandleInitCompleteAction()"));
  controller->ShowRewardedVideo("rvOptic");
  ASSERT_TRUE(Settle([&] { return rewards == 1; }));
  // A single entry shows that the call made before the SDK had started never reached it, and that
  // the live unit set above was used.
  EXPECT_EQ(sdk.ads, std::vector<std::string>{"rewarded live-rewarded"});
  EXPECT_EQ(sdk.shows, 1);
  EXPECT_EQ(admob->rewardedAd, nullptr);  // forgotten once rewarded
  EXPECT_TRUE(Logged("AdsAdapterAdmob.OnRewardedVideoUserEarnedReward()"));
  // The validation is a transfer of its own that ends after the reward, so it needs its own wait.
  // The reward count is read again afterwards to show that the validation did not pay a second
  // time.
  ASSERT_TRUE(Settle([&] { return ResultsOf(11).size() == 1; }));
  EXPECT_EQ(ResultsOf(11), std::vector<std::string>{"1"});
  EXPECT_EQ(rewards, 1);
}

// Runs two attempts on the same adapters. In the first the load fails and the order moves on to
// 14; in the second the load succeeds and the show fails, which ends the attempt.
TEST_F(AdNetworksTest, AdmobLoadFailureHandsOverAndShowFailureEndsTheAttemptWithoutPay) {
  platform::ad_standins::Admob& sdk = platform::ad_standins::AdmobSdk();
  AdsAdapterAdmob::Register();
  ScriptedAdapter* next = Add(14, Load::Ready, Show::Complete);
  driver.Step();

  // Only the load fails here, so the reward awaited below must come from adapter 14.
  sdk.load = Reply::Failure(2);
  ads.ScriptPlacements({AdsServer::Offer(1, 1, "11-14")});
  controller->ShowRewardedVideo("rvOptic");
  ASSERT_TRUE(Settle([&] { return rewards == 1; }));
  EXPECT_EQ(next->shows, 1);
  EXPECT_TRUE(Logged("AdsAdapterAdmob.OnRewardedVideoFailedToLoad() No fill."));
  EXPECT_EQ(AdsAdapterAdmob::Adapter->rewardedAd, nullptr);

  // Loading works again, so this attempt gets as far as AdMob's own show before it fails.
  sdk.load = Reply::AtOnce();
  sdk.show = Reply::Failure();
  controller->ShowRewardedVideo("rvOptic");
  ASSERT_TRUE(Settle([&] { return sdk.shows == 1; }));
  // Both this count and the show count of adapter 14 are still those of the first attempt: the
  // failed show neither paid nor tried the next provider.
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(next->shows, 1);  // a failed show is not handed over
  EXPECT_TRUE(Logged("rewardedVideo failed to show / was cancelled"));
  EXPECT_EQ(AdsAdapterAdmob::Adapter->rewardedAd, nullptr);
}

TEST_F(AdNetworksTest, AdmobTestModeUsesTheNetworksPublishedTestUnitsOfThePlatform) {
  struct Case {
    platform::device::PlatformId platform;
    const char* rewarded;
    const char* interstitial;
    const char* banner;
  };
  const Case cases[] = {
      {platform::device::PlatformId::Android, "ca-app-pub-3940256099942544/5224354917",
       "ca-app-pub-3940256099942544/1033173712", "ca-app-pub-3940256099942544/6300978111"},
      {platform::device::PlatformId::IPhone, "ca-app-pub-3940256099942544/1712485313",
       "ca-app-pub-3940256099942544/4411468910", "ca-app-pub-3940256099942544/2934735716"},
  };
  // Comes before Initialize, which is where the adapter takes over the test mode.
  controller->SetTestAndDebug(true);
  AdsAdapterAdmob::Register();
  AdsAdapterAdmob* admob = AdsAdapterAdmob::Adapter.Get();
  for (const Case& c : cases) {
    // The platform is changed before Initialize is called again, so one adapter can serve both
    // cases. No frame is stepped: the test calls the set-up itself.
    platform::device::SetPlatformId(c.platform);
    platform::ad_standins::AdmobSdk().ads.clear();
    admob->Initialize();
    EXPECT_TRUE(admob->isTestMode);
    admob->LoadRewardedVideo();
    admob->LoadInterstitial();
    admob->ShowBanner();
    EXPECT_EQ(platform::ad_standins::AdmobSdk().ads,
              (std::vector<std::string>{std::string("rewarded ") + c.rewarded,
                                        std::string("interstitial ") + c.interstitial,
                                        std::string("banner ") + c.banner}));
  }
  EXPECT_EQ(admob->GetAdsUnitRewardedVideo(), "");
}

TEST_F(AdNetworksTest, ApplovinWaitsForItsSdkReportsAnInterstitialClosedOnlyWhenHiddenAndRecreatesItsBanner) {
  platform::ad_standins::Applovin& sdk = platform::ad_standins::ApplovinSdk();
  // The replies are counted in frames. The start is asked for on the first step and arrives two
  // steps later, which leaves room for a load while the SDK is still down.
  sdk.init = Reply::After(2);
  // Keeps the interstitial open for five frames, so that shown and hidden can be told apart: four
  // steps leave closes at 0 and the fifth makes it 1.
  sdk.show = Reply::After(5);
  AdsAdapterApplovin::Register();
  AdsAdapterApplovin* applovin = AdsAdapterApplovin::Adapter.Get();
  // Key and unit are set before the first frame, because the adapter passes the key to the SDK
  // when it starts.
  applovin->SetSdkKey("key-1");
  applovin->SetLiveRewardedVideo("rv-1");
  driver.Step();
  EXPECT_EQ(sdk.sdkKey, "key-1");

  applovin->LoadRewardedVideo();  // before the SDK is up: handed over, nothing asked of the SDK
  EXPECT_TRUE(Logged("Applovin Adapter is not initialized!"));
  EXPECT_TRUE(sdk.loads.empty());
  driver.Step();
  driver.Step();
  EXPECT_TRUE(applovin->isInitialized);

  ads.ScriptPlacements({AdsServer::Offer(8, 3, "14")});
  // No live interstitial unit was set, so the load below names the default one.
  controller->ShowInterstitial("iPlacement");
  ASSERT_TRUE(Settle([&] { return sdk.shows.size() == 1; }));
  EXPECT_EQ(sdk.loads, std::vector<std::string>{"interstitial AD_UNIT_ID"});  // the unit keeps its placeholder
  EXPECT_EQ(closes, 0);  // showing is not closing
  for (int i = 0; i < 4; ++i) driver.Step();
  EXPECT_EQ(closes, 0);
  driver.Step();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(Logged("AdsAdapterApplovin.OnInterstitialHiddenEvent() AD_UNIT_ID"));
  ASSERT_TRUE(Settle([&] { return ResultsOf(14).size() == 1; }));
  EXPECT_EQ(ResultsOf(14), std::vector<std::string>{"1"});

  applovin->ShowBanner();
  applovin->HideBanner();
  applovin->ShowBanner();
  // The first show gives create, color and show; hiding gives hide and destroy; the second show
  // has to begin with create again. That makes eight calls, where a banner that was merely hidden
  // would need no second create.
  EXPECT_EQ(sdk.banner, (std::vector<std::string>{"create AD_UNIT_ID", "color AD_UNIT_ID #000000", "show AD_UNIT_ID",
                                                  "hide AD_UNIT_ID", "destroy AD_UNIT_ID", "create AD_UNIT_ID",
                                                  "color AD_UNIT_ID #000000", "show AD_UNIT_ID"}));
}

TEST_F(AdNetworksTest, ApplovinRewardedVideoLoadsTheLiveUnitAndPaysOnTheReward) {
  platform::ad_standins::Applovin& sdk = platform::ad_standins::ApplovinSdk();
  // The load is answered two frames later, so the show has to wait for the SDK's report and cannot
  // simply follow the request.
  sdk.load = Reply::After(2);
  AdsAdapterApplovin::Register();
  AdsAdapterApplovin::Adapter->SetLiveRewardedVideo("rv-1");
  driver.Step();
  ads.ScriptPlacements({AdsServer::Offer(2, 5, "14")});
  controller->ShowRewardedVideo("rvCalendar");
  ASSERT_TRUE(Settle([&] { return rewards == 1; }));
  // The unit appears in both lists: what was loaded is also what was shown, with one load and one
  // show for the single reward.
  EXPECT_EQ(sdk.loads, std::vector<std::string>{"rewarded rv-1"});
  EXPECT_EQ(sdk.shows, std::vector<std::string>{"rewarded rv-1"});
}

TEST_F(AdNetworksTest, IronsourceSetsUpInOrderForwardsConsentAndPauseAndShowsAHeldVideoAtOnce) {
  platform::ad_standins::Ironsource& sdk = platform::ad_standins::IronsourceSdk();
  controller->SetTestAndDebug(true);
  // Replaces the consent given by the fixture, and does so before the first frame, because the
  // adapter reads it while setting up.
  controller->SetUserConsent(false);
  AdsAdapterIronsrc::Register();
  AdsAdapterIronsrc::Adapter->SetAppId("iron-key");
  driver.Step();
  // The order is part of the check. Consent and metadata reach the SDK before Init, so it does not
  // start without them, and SetCallbacks comes last. AdvertiserId, SetAdaptersDebug and
  // ValidateIntegration belong to the debug mode switched on above.
  EXPECT_EQ(sdk.calls, (std::vector<std::string>{"SetClientSideCallbacks", "AdvertiserId", "SetAdaptersDebug",
                                                 "ValidateIntegration", "SdkVersion", "SetConsent", "SetMetaData",
                                                 "Init", "ShouldTrackNetworkState", "SetCallbacks"}));
  EXPECT_FALSE(sdk.clientSideCallbacks);
  EXPECT_TRUE(sdk.adaptersDebug);
  EXPECT_EQ(sdk.consent, std::optional<bool>(false));
  EXPECT_EQ(sdk.metaData, (std::map<std::string, std::string>{{"is_child_directed", "false"}}));
  EXPECT_EQ(sdk.appKey, "iron-key");
  EXPECT_TRUE(sdk.trackNetworkState);
  // A change after the start is passed on as well, without another set-up.
  controller->SetUserConsent(true);
  EXPECT_EQ(sdk.consent, std::optional<bool>(true));
  // The platform's pause reaches the SDK through the adapter, once for each change and with its
  // value.
  platform::SetApplicationPaused(true);
  platform::SetApplicationPaused(false);
  EXPECT_EQ(sdk.pauses, (std::vector<bool>{true, false}));

  // The SDK holds a video before the controller asks, so the show needs no availability change to
  // set it off.
  platform::ad_standins::SetIronsourceAvailable(true);
  ads.ScriptPlacements({AdsServer::Offer(6, 6, "12")});
  controller->ShowRewardedVideo("rvTavernTasks");
  ASSERT_TRUE(Settle([&] { return rewards == 1; }));
  EXPECT_EQ(sdk.shows, 1);
  EXPECT_TRUE(Logged("I got RewardedVideoAdRewardedEvent"));
  EXPECT_TRUE(Logged("I got RewardedVideoAvailabilityChangedEvent, value = False"));
}

// Covers a provider that has nothing yet and says so to nobody: the controller keeps waiting for
// it and does not turn to 14. A second attempt then has a video whose show fails.
TEST_F(AdNetworksTest, IronsourceWithoutAVideoWaitsForItsSdkAndAFailedShowHandsOver) {
  platform::ad_standins::Ironsource& sdk = platform::ad_standins::IronsourceSdk();
  AdsAdapterIronsrc::Register();
  ScriptedAdapter* next = Add(14, Load::Ready, Show::Complete);
  driver.Step();
  EXPECT_EQ(std::count(sdk.calls.begin(), sdk.calls.end(), "AdvertiserId"), 0);  // live: no debug set-up

  ads.ScriptPlacements({AdsServer::Offer(6, 6, "12-14")});
  controller->ShowRewardedVideo("rvTavernTasks");
  ASSERT_TRUE(Answered());
  // The placement reply has been read, yet adapter 14 was not asked: an ironSource adapter without
  // a video stays silent and does not skip.
  EXPECT_EQ(next->loads, 0);
  // The video turns up three frames later, well before the controller's watcher gives up on the
  // provider.
  platform::ad_standins::SetIronsourceAvailable(true, 3);
  for (int i = 0; i < 3; ++i) driver.Step();
  EXPECT_EQ(sdk.shows, 1);  // shown as soon as the SDK had one

  sdk.show = Reply::Failure();
  // Availability is set again so that the second attempt reaches the show, where the failure is
  // scripted.
  platform::ad_standins::SetIronsourceAvailable(true);
  controller->ShowRewardedVideo("rvTavernTasks");
  ASSERT_TRUE(Settle([&] { return sdk.shows == 2; }));
  EXPECT_TRUE(Logged("I got RewardedVideoAdShowFailedEvent, code: 509, description: Show Fail - No ads to show"));
  // The reward is the one from the first attempt. The wait above ends as soon as the second show
  // is asked for, and that show has paid nothing.
  EXPECT_EQ(rewards, 1);
}

// ironSource serves no interstitial here: one it never showed is not reported as closed.
TEST_F(AdNetworksTest, IronsourceInterstitialIsHandedOverAndNeverValidatedAsShown) {
  AdsAdapterIronsrc::Register();
  ScriptedAdapter* next = Add(14, Load::Ready, Show::Complete);
  driver.Step();
  EXPECT_FALSE(AdsAdapterIronsrc::Adapter->IsInterstitialAvailable());
  ads.ScriptPlacements({AdsServer::Offer(9, 2, "12-14")});
  controller->ShowInterstitial("iPlacement");
  // Waits for the validation of 14, the last step of the attempt, so that the empty result for 12
  // below is not merely read too early.
  ASSERT_TRUE(Settle([&] { return ResultsOf(14).size() == 1; }));
  EXPECT_EQ(next->shows, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(ResultsOf(12).empty());
  AdsAdapterIronsrc::Adapter->ShowInterstitial();  // asked directly: handed over, never closed
  EXPECT_EQ(closes, 1);
}

TEST_F(AdNetworksTest, IronsourceBannerLoadsAtTheBottomAndAFailedLoadHandsOver) {
  platform::ad_standins::Ironsource& sdk = platform::ad_standins::IronsourceSdk();
  AdsAdapterIronsrc::Register();
  ScriptedAdapter* next = Add(14, Load::Ready);
  driver.Step();
  // The banner request itself fails, so ironSource sees a "load" and the order moves on to 14.
  sdk.banner = Reply::Failure();
  ads.ScriptPlacements({AdsServer::Offer(3, 3, "12-14")});
  controller->ShowBanner("bPlacement");
  ASSERT_TRUE(Settle([&] { return ResultsOf(14).size() == 1; }));
  EXPECT_EQ(next->banners, 1);
  // The controller hides through the provider whose banner is visible, here 14, so no "destroy"
  // reaches the ironSource SDK. Calling that adapter directly, as below, does send it.
  controller->HideBanner();
  EXPECT_EQ(sdk.bannerCalls, std::vector<std::string>{"load"});  // the shown one was the next provider's
  AdsAdapterIronsrc::Adapter->HideBanner();
  EXPECT_EQ(sdk.bannerCalls, (std::vector<std::string>{"load", "destroy"}));
}

}  // namespace
