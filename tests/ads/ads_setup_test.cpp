// The advertising setup of the start scene and the shuffle of the offline order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ads/ads_adapter_admob.h"
#include "ads/ads_adapter_applovin.h"
#include "ads/ads_adapter_cross_ads.h"
#include "ads/ads_adapter_ironsrc.h"
#include "ads/cross_ads.h"
#include "ads/list_extension.h"
#include "net/server.h"
#include "build_config.h"
#include "platform/device/ad_networks_standin.h"
#include "platform/engine/random.h"
#include "shell/message_panel.h"
#include "state/config.h"
#include "state/language.h"
#include "tests/ads/ads_fixture.h"

namespace {

using test_support::AdsServer;
using test_support::FieldOf;

// The cross-promotion component is created before the setup runs, because the setup hands it its
// app id and its server address.
class AdsSetupTest : public AdsTest {
 protected:
  AdsSetupTest() { cross = platform::GameObject::Create("CrossAds")->AddComponent<CrossAds>(); }
  // The setup, then the adapters' first frame; the controller keeps asking the loopback server.
  void Initialize(bool live) {
    AdsConfigVarnhold::Initialize(live);
    // The address chosen by the setup is saved first, since the next line points the controller
    // back at the loopback server. Tests of that choice must read remoteUrl, not the controller.
    remoteUrl = controller->remoteUrl;
    controller->SetRemoteConnection(ads.Url(), 3, 0.5);
    driver.Step();
  }
  std::vector<std::string> Registrations() const {
    std::vector<std::string> out;
    // The prefix is 18 characters long with its final space, so "Register Adapter: 11" gives "11".
    // The order of registration is kept.
    for (const auto& line : lines)
      if (line.starts_with("Register Adapter: ")) out.push_back(line.substr(18));
    return out;
  }
  CrossAds* cross = nullptr;
  std::string remoteUrl;
};

TEST_F(AdsSetupTest, RegistersTheFiveAdaptersOnceInOrderWithTheBuildsValues) {
  Initialize(true);
  EXPECT_EQ(Registrations(), (std::vector<std::string>{"11", "12", "14", "1", "0"}));
  EXPECT_EQ(remoteUrl, std::string(build::kAdsHost) + "ads.php");
  EXPECT_FALSE(controller->testAndDebug);
  EXPECT_EQ(controller->remoteRetry, 3);
  EXPECT_EQ(AdsAdapterAdmob::Adapter->LIVE_REWARDED_VIDEO, build::kAdmobRewardedOther);
  EXPECT_EQ(AdsAdapterAdmob::Adapter->LIVE_BANNER, "AD_UNIT_ID");
  EXPECT_EQ(platform::ad_standins::IronsourceSdk().appKey, build::kIronsrcKeyOther);
  EXPECT_EQ(platform::ad_standins::ApplovinSdk().sdkKey, build::kApplovinSdkKey);
  EXPECT_EQ(AdsAdapterApplovin::Adapter->LIVE_REWARDED_VIDEO, build::kApplovinRewardedOther);
  EXPECT_EQ(cross->GetAppId(), "qv-android");
  EXPECT_EQ(cross->GetProviderUrl(), std::string(build::kAdsHost) + "crossads.php");
  EXPECT_EQ(AdsUserConsentPanel::appName, "Varnhold");
  EXPECT_NE(AdsUserConsentPanel::appIcon, nullptr);

  // The counts are taken after the first setup and compared after the second, so a listener or
  // adapter added twice would show as a higher number.
  const size_t errorListeners = controller->OnSystemError.ListenerCount();
  const size_t waitListeners = controller->OnSystemWaitChanged.ListenerCount();
  const size_t components = controller->Object()->GetComponents<IAdsAdapter>().size();
  // Called directly and not through the helper, which would set the loopback address again and
  // hide whether the setup had touched it. The last check relies on this.
  AdsConfigVarnhold::Initialize(true);  // the start scene entered again
  driver.Step();
  EXPECT_EQ(controller->OnSystemError.ListenerCount(), errorListeners);
  EXPECT_EQ(controller->OnSystemWaitChanged.ListenerCount(), waitListeners);
  EXPECT_EQ(controller->Object()->GetComponents<IAdsAdapter>().size(), components);
  EXPECT_EQ(Registrations().size(), 5u);
  EXPECT_EQ(controller->remoteUrl, ads.Url());
}

// A run pointed at another game server asks that one for its videos and its sister games' ads, in
// either mode.
TEST_F(AdsSetupTest, TheAdsGoToTheServerTheRunWasPointedAt) {
  // Cuts the seven characters of "ads.php" off the loopback address and keeps the slash. Both page
  // addresses are then built from this base.
  const std::string base = ads.Url().substr(0, ads.Url().size() - std::string("ads.php").size());
  Server::SetAdsHost(base.substr(0, base.size() - 1));  // the final "/" is added
  // The setup is called directly, because the helper would overwrite the address under test. An
  // explicit host wins over both the live and the test host.
  for (const bool live : {true, false}) {
    AdsConfigVarnhold::Initialize(live);
    EXPECT_EQ(controller->remoteUrl, base + "ads.php") << live;
    EXPECT_EQ(cross->GetProviderUrl(), base + "crossads.php") << live;
  }
  // A real request shows that the address is used and not just stored; "pid" carries the placement
  // name.
  controller->SetUserConsent(true);
  controller->ShowRewardedVideo("rvCopperChest");
  ASSERT_TRUE(Settle([&] { return !ads.Placements().empty(); }));
  EXPECT_EQ(FieldOf(ads.Placements()[0], "pid"), "rvCopperChest");
}

TEST_F(AdsSetupTest, IphoneGetsItsAppIdUnitsAndKeysAndTheTestBuildItsServer) {
  // Set before the setup, which picks ids, units and keys by platform. It also has to replace the
  // "qv-android" that the fixture gave the controller.
  platform::device::SetPlatformId(platform::device::PlatformId::IPhone);
  Initialize(false);
  EXPECT_EQ(controller->GetGameId(), "qv-ios");
  EXPECT_EQ(cross->GetAppId(), "qv-ios");
  EXPECT_EQ(remoteUrl, std::string(build::kAdsTestHost) + "ads.php");
  EXPECT_TRUE(controller->testAndDebug);
  EXPECT_EQ(AdsAdapterAdmob::Adapter->LIVE_REWARDED_VIDEO, build::kAdmobRewardedIos);
  EXPECT_EQ(platform::ad_standins::IronsourceSdk().appKey, build::kIronsrcKeyIos);
  EXPECT_EQ(AdsAdapterApplovin::Adapter->LIVE_REWARDED_VIDEO, build::kApplovinRewardedIos);
  // Test mode: the ironSource SDK's debug set-up ran, and AdMob uses the network's test units.
  EXPECT_TRUE(platform::ad_standins::IronsourceSdk().integrationChecked);
  EXPECT_TRUE(AdsAdapterAdmob::Adapter->isTestMode);
}

TEST_F(AdsSetupTest, StoredConsentReachesTheIronsourceSdkWhenItsAdapterStarts) {
  struct Case {
    int32_t stored;
    AdsController::UserConsent controller;
    bool sdk;
  };
  // 1 and 2 stand for a given answer. 0 and the unknown 7 both end as Required, so a damaged
  // setting asks the player again, and the SDK is told false until there is a Yes.
  const Case cases[] = {{0, AdsController::UserConsent::Required, false},
                        {1, AdsController::UserConsent::No, false},
                        {2, AdsController::UserConsent::Yes, true},
                        {7, AdsController::UserConsent::Required, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // The old adapter has to be gone, which takes a frame, before a new one can start and pass on
    // its consent.
    if (AdsAdapterIronsrc* old = AdsAdapterIronsrc::Adapter.Get()) platform::Destroy(old);
    driver.Step();
    AdsConfigVarnhold::Reset();
    platform::ad_standins::Reset();
    controller->userConsent = AdsController::UserConsent::Required;
    Config::m_AdsUserConsent = c.stored;
    Initialize(true);
    EXPECT_EQ(controller->userConsent, c.controller);
    EXPECT_EQ(platform::ad_standins::IronsourceSdk().consent, std::optional<bool>(c.sdk));
  }
}

TEST_F(AdsSetupTest, EndOfTheProviderOrderShowsTheTranslatedErrorWithItsKey) {
  Language::Add("AdsController.Error", "The video could not be played.");
  Config::m_AdsUserConsent = 2;
  Initialize(true);
  // No adapter is registered as 13, so the order ends with its first entry and the controller
  // raises its error.
  ads.ScriptPlacements({AdsServer::Offer(1, 1, "13")});
  controller->ShowRewardedVideo("rvOptic");
  ASSERT_TRUE(Answered());
  // One more frame for the message panel to show its text. The translation comes from
  // "AdsController.Error", and the raised key is appended in brackets.
  driver.Step();
  EXPECT_EQ(driver.TextOf("MessagePanel/Panel/Content/Text"),
            "The video could not be played. [AdsController.RewardedVideoSequenceFailed]");
}

TEST_F(AdsSetupTest, OfflineOrderIsAFreshShuffleOfTheFourNetworksOnEveryCall) {
  Config::m_AdsUserConsent = 2;
  Initialize(true);
  ASSERT_TRUE(controller->GetOfflineProviderDelegate);
  // Three draws per call, each swapping from the back, starting at 11, 12, 14, 1. Draws 3, 0, 1
  // change only the second swap, 11 with 14, and give 14, 12, 11, 1. Draws 0, 0, 0 give 12, 14, 1,
  // 11, which is right only if the second call starts from the original list and not from the
  // first result.
  platform::random::Script({3, 0, 1, 0, 0, 0});
  EXPECT_EQ(controller->GetOfflineProviderDelegate(), (std::vector<int32_t>{14, 12, 11, 1}));
  EXPECT_EQ(controller->GetOfflineProviderDelegate(), (std::vector<int32_t>{12, 14, 1, 11}));

  // Without the server the controller takes the offline order.
  controller->remoteRetry = 0;
  // With no retries allowed the server is not asked at all, as the empty placement list below
  // confirms.
  controller->LoadRewardedVideo("rvOptic");
  ASSERT_TRUE(controller->rewardedVideoProvider.has_value());
  std::vector<int32_t> order = controller->rewardedVideoProvider->providers;
  // The six scripted draws are used up, so this shuffle may give any order. Sorting leaves only
  // the question of whether all four networks are there.
  std::sort(order.begin(), order.end());
  EXPECT_EQ(order, (std::vector<int32_t>{1, 11, 12, 14}));
  EXPECT_TRUE(ads.Placements().empty());
}

TEST(ListExtension, ShuffleLeavesShortListsAndDrawsEveryOrderAlike) {
  std::vector<int32_t> none;
  // Lists with nothing to swap must come back unchanged, without an index outside them.
  ListExtension::Shuffle(none);
  EXPECT_TRUE(none.empty());
  std::vector<int32_t> one{5};
  ListExtension::Shuffle(one);
  EXPECT_EQ(one, std::vector<int32_t>{5});

  // A fixed seed makes the counts below the same on every run.
  platform::random::Seed(42);
  std::map<std::vector<int32_t>, int> seen;
  constexpr int kDraws = 24000;
  for (int i = 0; i < kDraws; ++i) {
    std::vector<int32_t> order{11, 12, 14, 1};
    ListExtension::Shuffle(order);
    ++seen[order];
  }
  // Four entries have 4! = 24 orders, so 24000 draws give about 1000 each. The limits of 800 and
  // 1200 lie some six standard deviations away, far enough for chance and close enough to catch a
  // biased shuffle.
  EXPECT_EQ(seen.size(), 24u);
  for (const auto& [order, count] : seen) {
    EXPECT_GT(count, 800);
    EXPECT_LT(count, 1200);
  }
}

}  // namespace
