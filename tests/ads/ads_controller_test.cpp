/*
 * Drives AdsController against a scripted ad server and scripted adapters, along the way an ad
 * takes: placement request, provider order, loading, consent, show and validation. The server's
 * replies decide the order of providers, and each adapter's Load and Show modes decide how it
 * behaves; the fixture collects the resulting errors, waits, consents and availability reports.
 * Settle and Answered wait for network traffic, while driver.Step moves time on for the ten-second
 * watcher. The last test needs no fixture and checks only the arithmetic of the server challenge.
 */
#include "ads/ads_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/device.h"
#include "platform/engine/scene.h"
#include "state/ads_helper.h"
#include "tests/ads/ads_fixture.h"

namespace {

using Load = ScriptedAdapter::Load;
using Show = ScriptedAdapter::Show;
using test_support::AdsServer;
using test_support::Answer;
using test_support::Fields;
using test_support::FieldOf;

// A screen offering a video, as the features do it.
class VideoScreen : public platform::Component {
 public:
  // Counts the completed videos this screen was paid for.
  int rewards = 0;
  // Clears the listeners of other screens before adding its own, so only the screen that offered
  // last is paid. Passing this ties the handler to the component, which keeps it from running once
  // the screen is destroyed.
  void Offer() {
    AdsController::Agent->ClearListenersAds();
    AdsController::Agent->OnRewardedVideoCompleted.AddListener(this, [this] { ++rewards; });
  }
};

// Follows one order to its end: unknown providers are dropped, a silent one is skipped by time,
// and the last skip reports the failure, ends the wait and removes the record exactly once.
TEST_F(AdsTest, ServerOrderSkipsASilentProviderAfterTenSecondsAndTheLastFailureEndsTheSequenceOnce) {
  ads.ScriptPlacements({AdsServer::Offer(77, 45, "12-13-99-11")});
  controller->SetUserConsent(true);
  ScriptedAdapter* iron = Add(12);
  ScriptedAdapter* admob = Add(11);

  controller->ShowRewardedVideo("rvCopperChest");
  EXPECT_EQ(waits, std::vector<bool>{true});
  ASSERT_TRUE(Settle([&] { return controller->rewardedVideoProvider.has_value(); }));
  ASSERT_EQ(ads.Placements().size(), 1u);
  // The typ field is 1 for a rewarded video; the interstitial test below finds 2 in its place.
  const Fields expected{{"do", "get"}, {"app", "qv-android"}, {"pid", "rvCopperChest"}, {"typ", "1"},
                        {"did", platform::device::DeviceId()}};
  EXPECT_EQ(ads.Placements()[0], expected);
  const AdsProviderData& record = *controller->rewardedVideoProvider;
  EXPECT_EQ(record.providers, (std::vector<int32_t>{12, 11}));  // 13 and 99 have no adapter
  EXPECT_EQ(record.id, 77);
  EXPECT_EQ(record.arc, 45);
  EXPECT_TRUE(record.loadAndShow);
  EXPECT_EQ(iron->loads, 1);

  // The watcher gives a provider ten seconds. At 9.9 the second adapter is untouched, and the next
  // 0.2 brings the total to 10.1, so adapter 12 is skipped and 11 starts to load.
  driver.Step(9.9);
  EXPECT_EQ(admob->loads, 0);
  driver.Step(0.2);
  EXPECT_TRUE(Logged("AdapterAvailabiltyWatcher(RewardedVideo) => SKIP"));
  EXPECT_TRUE(Logged("new adapterId = 11"));
  EXPECT_EQ(admob->loads, 1);
  driver.Step(30);  // a skip starts no second watcher
  EXPECT_EQ(controller->rewardedVideoProvider->pos, 1);
  EXPECT_TRUE(errors.empty());

  // The record stands at position 1 of two providers, so one more skip runs past the end. That
  // gives one error and the closing false in waits.
  controller->InvokeAdapterSkipRewardedVideo();
  EXPECT_EQ(errors, std::vector<std::string>{"AdsController.RewardedVideoSequenceFailed"});
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));
  EXPECT_FALSE(controller->rewardedVideoProvider.has_value());
  controller->InvokeAdapterSkipRewardedVideo();  // a late report of a finished order
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(waits.size(), 2u);

  controller->ShowRewardedVideo("rvCopperChest");  // the next tap starts over
  ASSERT_TRUE(Settle([&] { return ads.Placements().size() == 2; }));
}

// One server reply and what must come of it. The errors are listed in the order they are raised;
// providers, id and arc are compared only when record is true and are mere fillers otherwise.
struct ReplyCase {
  const char* name;
  Answer reply;
  std::vector<std::string> errors;
  bool record;
  std::vector<int32_t> providers;
  int64_t id;
  int64_t arc;
};

TEST_F(AdsTest, PlacementRepliesAreReadIntoARecordOrAnErrorThatEndsTheWait) {
  // A reply is read field by field. In 14--x-11 the empty part and the x both become 0, giving 14,
  // 0, 0, 11. The id 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows that
  // ids are read as integers. A text id costs the arc of 5 as well, yet the seq still makes a
  // record; a fractional arc leaves the id of 7 intact. An rc given as a text raises two errors,
  // since the reply then does not count as a success either.
  const std::vector<ReplyCase> cases = {
      {"order", AdsServer::Offer(77, 45, "12-11-1"), {}, true, {12, 11, 1}, 77, 45},
      {"empty and letter parts are the test adapter", AdsServer::Offer(5, 6, "14--x-11"), {}, true, {14, 0, 0, 11}, 5, 6},
      {"64-bit id and a negative challenge", AdsServer::Offer(9007199254740993, -5, "11"), {}, true, {11},
       9007199254740993, -5},
      {"no success", Answer(R"({"rc":0})"), {"AdsController.InvalidRequestData"}, false, {}, 0, 0},
      {"rc as a text", Answer(R"({"rc":"1","seq":"11"})"),
       {"AdsController.InvalidPlacement", "AdsController.InvalidRequestData"}, false, {}, 0, 0},
      {"id as a text", Answer(R"({"rc":1,"id":"7","arc":5,"seq":"12"})"), {"AdsController.InvalidPlacement"}, true,
       {12}, 0, 0},
      {"fractional challenge", Answer(R"({"rc":1,"id":7,"arc":5.5,"seq":"12"})"), {"AdsController.InvalidPlacement"},
       true, {12}, 7, 0},
      {"success without seq", Answer(R"({"rc":1,"id":3})"), {"AdsController.InvalidRequestData"}, false, {}, 0, 0},
      {"seq not a text", Answer(R"({"rc":1,"id":3,"seq":12})"), {"AdsController.InvalidRequestData"}, false, {}, 0, 0},
      {"no registered provider", AdsServer::Offer(4, 4, "13-99"), {"AdsController.RewardedVideoSequenceFailed"}, false,
       {}, 0, 0},
      {"server error page", Answer("<html>oops</html>", 500),
       {"AdsController.InvalidPlacement", "AdsController.InvalidRequestData"}, false, {}, 0, 0},
      {"no object", Answer("[1,2]"), {"AdsController.InvalidPlacement", "AdsController.InvalidRequestData"}, false, {},
       0, 0},
  };
  // Consent is given up front, so no dialog can come between a reply and its record.
  controller->SetUserConsent(true);
  for (int32_t id : {1, 11, 12, 14}) Add(id);
  Add(0);  // a silent stand-in, so no case completes
  for (size_t i = 0; i < cases.size(); ++i) {
    const ReplyCase& c = cases[i];
    SCOPED_TRACE(c.name);
    // Removes the record of the previous case, so that has_value further down speaks for the
    // current reply alone.
    controller->rewardedVideoProvider.reset();
    errors.clear();
    waits.clear();
    ads.ScriptPlacements({c.reply});
    controller->ShowRewardedVideo("rvCalendar");
    // The count runs over the whole test, one request for each case, so case i is finished when i
    // + 1 requests have been answered.
    ASSERT_TRUE(Answered(i + 1));
    EXPECT_EQ(errors, c.errors);
    ASSERT_EQ(controller->rewardedVideoProvider.has_value(), c.record);
    // A record waits for its provider; a request that ends without one ends the wait.
    EXPECT_EQ(waits, (c.record ? std::vector<bool>{true} : std::vector<bool>{true, false}));
    if (!c.record) continue;
    EXPECT_EQ(controller->rewardedVideoProvider->providers, c.providers);
    EXPECT_EQ(controller->rewardedVideoProvider->id, c.id);
    EXPECT_EQ(controller->rewardedVideoProvider->arc, c.arc);
  }
}

// A missing network delays the request but does not cancel it.
TEST_F(AdsTest, NoNetworkPausesOnceAndStillAsks) {
  ads.ScriptPlacements({AdsServer::Offer(1, 2, "11")});
  controller->SetUserConsent(true);
  Add(11);
  platform::device::SetNetworkReachability(platform::device::Reachability::None);
  controller->LoadRewardedVideo("rvOptic");
  EXPECT_TRUE(Logged("RequestPlacementProvider() Network not reachable for WebRequest"));
  // After 0.4 seconds the pause is still running and nothing has been sent. The request then goes
  // out although the reachability was never set back.
  driver.Step(0.4);
  EXPECT_TRUE(ads.Placements().empty());
  ASSERT_TRUE(Answered());
  EXPECT_TRUE(controller->rewardedVideoProvider.has_value());
  EXPECT_TRUE(waits.empty());  // a load shows no wait
}

// The whole way of a first video: wait, order, ready provider, question, show, reward and
// validation. Refusing only changes the consent; the video is shown all the same.
TEST_F(AdsTest, FirstVideoAsksForConsentOnceTheProviderIsReadyAndNoStillShowsItAndCompletesOnce) {
  ads.ScriptPlacements({AdsServer::Offer(5, 1234, "11")});
  // Reports its completion twice for one show, to prove that the second report neither pays nor
  // validates again.
  ScriptedAdapter* admob = Add(11, Load::Ready, Show::CompleteTwice);
  auto* screen = platform::GameObject::Create("Screen")->AddComponent<VideoScreen>();
  screen->Offer();

  controller->ShowRewardedVideo("rvTavernTasks");
  EXPECT_EQ(waits, std::vector<bool>{true});
  // The dialog comes only when the provider is ready, so a player is not asked about a video that
  // could not be shown anyway.
  ASSERT_TRUE(Settle([&] { return AdsUserConsentPanel::Instance.Get() != nullptr; }));
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));  // the wait is over before the question
  EXPECT_EQ(admob->shows, 0);
  EXPECT_EQ(controller->userConsent, AdsController::UserConsent::Required);

  driver.Step();
  // Show and reward are checked right after the tap without a step, so the answer itself has to
  // start the waiting video.
  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonNo"));
  EXPECT_EQ(consents, std::vector<bool>{false});
  EXPECT_EQ(controller->userConsent, AdsController::UserConsent::No);
  EXPECT_EQ(admob->shows, 1);
  EXPECT_EQ(screen->rewards, 1);  // the provider's repeated report pays nothing
  EXPECT_EQ(platform::FindObject("AdsUserConsentPanel"), nullptr);

  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  // The form repeats the placement's fields and adds the order's id, the adapter that showed the
  // video, the answer to the order's challenge 1234, and res 1 for a video seen to its end.
  const Fields validation{{"do", "val"}, {"app", "qv-android"}, {"pid", "rvTavernTasks"}, {"typ", "1"},
                          {"did", platform::device::DeviceId()}, {"id", "5"}, {"aid", "11"},
                          {"avc", std::to_string(AdsServer::Expected(1234))}, {"res", "1"}};
  EXPECT_EQ(ads.Validations()[0], validation);

  // A watched video is never shown again; the next one asks without a dialog.
  ads.ScriptPlacements({AdsServer::Offer(6, 8, "11")});
  controller->ShowRewardedVideo("rvTavernTasks");
  ASSERT_TRUE(Settle([&] { return screen->rewards == 2; }));
  EXPECT_EQ(ads.Placements().size(), 2u);
  EXPECT_EQ(consents.size(), 1u);
  controller->InvokeRewardedVideoCompleted();  // long after the video
  EXPECT_EQ(screen->rewards, 2);
}

// The watcher keeps running while the question is open, so the answer must go to the provider that
// is current by then, not to the one that prompted the question.
TEST_F(AdsTest, ConsentAnsweredAfterTheWatcherMovedOnShowsTheNextProvider) {
  ads.ScriptPlacements({AdsServer::Offer(5, 1, "11-14")});
  Add(11, Load::Ready);
  ScriptedAdapter* applovin = Add(14, Load::Silent);
  controller->ShowRewardedVideo("rvCalendar");
  ASSERT_TRUE(Settle([&] { return AdsUserConsentPanel::Instance.Get() != nullptr; }));
  // Half a second past the watcher's ten, so adapter 11 is skipped although it was ready, and 14
  // begins to load behind the open dialog.
  driver.Step(10.5);  // the player ponders
  EXPECT_EQ(applovin->loads, 1);
  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonYes"));
  EXPECT_EQ(consents, std::vector<bool>{true});
  // Not ready: the answer skips once more, past the end of the order.
  EXPECT_EQ(applovin->shows, 0);
  EXPECT_EQ(errors, std::vector<std::string>{"AdsController.RewardedVideoSequenceFailed"});
  EXPECT_FALSE(controller->rewardedVideoProvider.has_value());
}

// The test adapter registers once, completes inside the show call and leaves no validation on the
// server.
TEST_F(AdsTest, TestAdapterCompletesWithinTheShowCallAndIsNeverValidated) {
  auto* agentObject = controller->Object();
  AdsAdapterTest::Register();
  AdsAdapterTest::Register();  // once only
  EXPECT_EQ(agentObject->GetComponents<AdsAdapterTest>().size(), 1u);
  EXPECT_EQ(controller->GetAdapter(0), AdsAdapterTest::Adapter.Get());
  controller->SetUserConsent(true);
  auto* screen = platform::GameObject::Create("Screen")->AddComponent<VideoScreen>();
  screen->Offer();  // clears the fixture's availability listener too
  // Added again because Offer has just removed the fixture's own listener; without it availability
  // would stay empty and the wait below would fail.
  controller->OnRewardedVideoAvailabilityChanged.AddListener([this](bool a) { availability.push_back(a); });

  ads.ScriptPlacements({AdsServer::Offer(3, 3, "0")});
  controller->LoadRewardedVideo("rvGuildShop");
  ASSERT_TRUE(Settle([&] { return !availability.empty(); }));
  EXPECT_EQ(availability, std::vector<bool>{true});
  EXPECT_TRUE(controller->IsRewardedVideoAvailable());
  // The reward is read on the next line without waiting, since this adapter completes before the
  // call returns. Using up the loaded video also reports availability as false.
  controller->ShowRewardedVideo("rvGuildShop");
  EXPECT_EQ(screen->rewards, 1);
  EXPECT_EQ(availability, (std::vector<bool>{true, false}));

  controller->ShowInterstitial("iv");
  ASSERT_TRUE(Settle([&] { return Logged("ShowInterstitial, adapterId = 0"); }));
  // Leaves a few frames in which a validation could still arrive; checking at once would prove
  // little.
  driver.RunFrames(5);
  for (const auto& form : ads.Placements()) EXPECT_EQ(FieldOf(form, "do"), "get");
  EXPECT_TRUE(ads.Validations().empty());
}

// A reward belongs to the screen that offered last, and only for as long as that screen exists.
TEST_F(AdsTest, OnlyTheScreenStartedLastIsPaidAndAGoneScreenNever) {
  controller->SetUserConsent(true);
  AdsAdapterTest::Register();
  auto* older = platform::GameObject::Create("Older")->AddComponent<VideoScreen>();
  auto* newer = platform::GameObject::Create("Newer")->AddComponent<VideoScreen>();
  older->Offer();
  newer->Offer();
  ads.ScriptPlacements({AdsServer::Offer(1, 1, "0")});
  controller->ShowRewardedVideo("rvCopperChest");
  ASSERT_TRUE(Settle([&] { return newer->rewards == 1; }));
  EXPECT_EQ(older->rewards, 0);

  // The screen ends while its video is on its way: its handler is not run.
  int calls = 0;
  auto* gone = platform::GameObject::Create("Gone")->AddComponent<VideoScreen>();
  gone->Offer();
  // A second handler tied to the same screen. It counts outside the component, so it can still be
  // read after the screen has been destroyed.
  controller->OnRewardedVideoCompleted.AddListener(gone, [&] { ++calls; });
  controller->ShowRewardedVideo("rvCopperChest");
  platform::Destroy(gone->Object());
  // Lets the destruction take effect without moving time on, before the server's reply can
  // complete the video.
  driver.Step(0);
  // The log must show a second video, so the zero calls afterwards mean that the handler was
  // dropped, not that nothing was played.
  ASSERT_TRUE(Settle([&] { return Count("ShowRewardedVideo, adapterId = 0") == 2; }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(newer->rewards, 1);
}

// Without a server order the controller falls back on a registered delegate; the wait ends before
// the provider loads, and the video is still validated.
TEST_F(AdsTest, OfflineOrderEndsTheWaitFirstAndIsValidatedWithIdZero) {
  // With 0 as the second argument the server is never asked for an order, which the empty
  // placement list at the end confirms.
  controller->SetRemoteConnection(ads.Url(), 0, 0.5);
  controller->SetUserConsent(true);
  ScriptedAdapter* admob = Add(11, Load::Silent, Show::Complete);

  controller->ShowRewardedVideo("rvCalendar");  // no order to fall back to
  EXPECT_EQ(errors, std::vector<std::string>{"AdsController.NoOfflineSequence"});
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));

  errors.clear();
  waits.clear();
  std::vector<bool> waitAtLoad;
  controller->RegisterGetOfflineProviderDelegate([] { return std::vector<int32_t>{11}; });
  controller->ShowRewardedVideo("rvCalendar");
  EXPECT_EQ(waits, (std::vector<bool>{true, false}));
  ASSERT_TRUE(controller->rewardedVideoProvider.has_value());
  EXPECT_EQ(controller->rewardedVideoProvider->id, 0);
  EXPECT_EQ(admob->loads, 1);
  // The adapter was silent when it was loaded. Once it is ready, the availability report is enough
  // to show the video, because the request was made by a show and not by a load.
  admob->ready = true;
  controller->InvokeRewardedVideoAvailabilityChanged(true);
  EXPECT_EQ(admob->shows, 1);
  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  EXPECT_TRUE(ads.Placements().empty());
  EXPECT_EQ(FieldOf(ads.Validations()[0], "id"), "0");
  // An offline order has no challenge from the server, so 0 is answered: 0 * 7919 + 4271 gives
  // 4271.
  EXPECT_EQ(FieldOf(ads.Validations()[0], "avc"), std::to_string(AdsServer::Expected(0)));
}

// The ten-second limit also applies to a video that is ready but not shown, so the next provider
// loads and reports true a second time.
TEST_F(AdsTest, LoadedVideoLeftUnshownIsSkippedByTheWatcherAndReadinessReportedAgain) {
  controller->SetUserConsent(true);
  Add(11, Load::Ready);
  ScriptedAdapter* second = Add(12, Load::Ready);
  ads.ScriptPlacements({AdsServer::Offer(2, 2, "11-12")});
  controller->LoadRewardedVideo("rvOptic");
  ASSERT_TRUE(Settle([&] { return !availability.empty(); }));
  driver.Step(10.1);
  EXPECT_EQ(second->loads, 1);
  EXPECT_EQ(availability, (std::vector<bool>{true, true}));
  EXPECT_TRUE(waits.empty());
}

// Adapter 14 is not the one being loaded, so its error changes nothing. The same error from 11,
// the current provider, moves the order on to 12.
TEST_F(AdsTest, AnAdapterErrorSkipsOnlyWhatThatAdapterServes) {
  controller->SetUserConsent(true);
  Add(11);
  ScriptedAdapter* next = Add(12);
  ads.ScriptPlacements({AdsServer::Offer(2, 2, "11-12")});
  controller->LoadRewardedVideo("rvOptic");
  ASSERT_TRUE(Settle([&] { return controller->rewardedVideoProvider.has_value(); }));
  controller->InvokeAdapterError(14);
  EXPECT_EQ(next->loads, 0);
  controller->InvokeAdapterError(11);
  EXPECT_TRUE(Logged("InvokeAdapterError() adapterId = 11"));
  EXPECT_EQ(next->loads, 1);
}

// An interstitial that is not ready is left where it is, while one that fails during its show is
// reported to the server with res 0.
TEST_F(AdsTest, InterstitialNotReadyOnlyLogsAndFailureIsValidatedFalse) {
  controller->SetUserConsent(true);
  ScriptedAdapter* admob = Add(11, Load::Silent, Show::Fail);
  Add(12);
  ads.ScriptPlacements({AdsServer::Offer(8, 99, "11-12")});
  controller->LoadInterstitial("iv");
  ASSERT_TRUE(Settle([&] { return controller->IsActiveInterstitial(); }));
  EXPECT_EQ(controller->getInterstitialPlacementId(), "iv");
  controller->ShowInterstitial("");
  EXPECT_TRUE(Logged("Interstitial is not available"));
  // The position stays at 0 although adapter 12 is next in the order: asking too early must not
  // use up a provider.
  EXPECT_EQ(controller->interstitialProvider->pos, 0);  // no skip

  admob->ready = true;
  controller->ShowInterstitial("");
  EXPECT_EQ(admob->shows, 1);
  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  EXPECT_EQ(FieldOf(ads.Validations()[0], "typ"), "2");
  EXPECT_EQ(FieldOf(ads.Validations()[0], "res"), "0");
  EXPECT_EQ(FieldOf(ads.Validations()[0], "avc"), std::to_string(AdsServer::Expected(99)));
  EXPECT_TRUE(waits.empty());
}

// A close is validated as shown only for the interstitial the controller had shown, once.
TEST_F(AdsTest, AnInterstitialCloseCountsAsShownOnlyOnceAndOnlyAfterItsShow) {
  controller->SetUserConsent(true);
  int closes = 0;
  controller->OnInterstitialCompleted.AddListener([&] { ++closes; });
  ScriptedAdapter* admob = Add(11, Load::Ready, Show::CompleteTwice);
  ads.ScriptPlacements({AdsServer::Offer(8, 99, "11")});
  controller->LoadInterstitial("iv");
  ASSERT_TRUE(Settle([&] { return controller->IsInterstitialAvailable(); }));
  // Comes before any show, so it may only be logged. Had it counted, closes would end at 2 and
  // there would be a second validation.
  controller->InvokeInterstitialClosed();  // a close of what was loaded, never shown
  EXPECT_TRUE(Logged("interstitial closed without being shown"));
  controller->ShowInterstitial("");
  EXPECT_EQ(admob->shows, 1);
  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  // Gives the adapter's repeated completion time to cause a second validation before the count is
  // checked.
  driver.RunFrames(5);
  ASSERT_EQ(ads.Validations().size(), 1u);
  EXPECT_EQ(FieldOf(ads.Validations()[0], "res"), "1");
  EXPECT_EQ(closes, 1);

  // One that failed to show is not seen when its network closes it after all.
  ScriptedAdapter* failing = Add(12, Load::Ready, Show::Fail);
  ads.ScriptPlacements({AdsServer::Offer(9, 98, "12")});
  controller->LoadInterstitial("iv");
  ASSERT_TRUE(Settle([&] { return controller->IsInterstitialAvailable(); }));
  controller->ShowInterstitial("");
  EXPECT_EQ(failing->shows, 1);
  // The failed show has already settled this interstitial with res 0. The late close must neither
  // add a third validation nor raise closes.
  controller->InvokeInterstitialClosed();
  ASSERT_TRUE(Settle([&] { return ads.Validations().size() == 2; }));
  driver.RunFrames(5);
  ASSERT_EQ(ads.Validations().size(), 2u);
  EXPECT_EQ(FieldOf(ads.Validations()[1], "res"), "0");
  EXPECT_EQ(closes, 1);
}

// A banner record blocks further requests until HideBanner removes it.
TEST_F(AdsTest, BannerAsksOnceWhileARecordExistsAndAgainAfterHiding) {
  ScriptedAdapter* failing = Add(14, Load::Skip);
  ScriptedAdapter* admob = Add(11, Load::Ready);
  ads.ScriptPlacements({AdsServer::Offer(4, 7, "14-11")});
  // Unlike a video, a banner opens the question at once: the dialog is there right after the call,
  // with no waiting for a server reply.
  controller->ShowBanner("banner");  // consent first
  ASSERT_NE(AdsUserConsentPanel::Instance.Get(), nullptr);
  driver.Step();
  ASSERT_TRUE(driver.Tap("AdsUserConsentPanel/Panel/ButtonYes"));
  ASSERT_TRUE(Settle([&] { return !ads.Validations().empty(); }));
  // Adapter 14 skips as soon as it is asked, so both adapters are tried once and the validation
  // names 11, the one that showed the banner.
  EXPECT_EQ(failing->banners, 1);
  EXPECT_EQ(admob->banners, 1);
  EXPECT_TRUE(controller->bannerProvider->used);
  EXPECT_EQ(FieldOf(ads.Placements()[0], "pid"), "banner");
  EXPECT_EQ(FieldOf(ads.Validations()[0], "aid"), "11");

  controller->ShowBanner("banner");  // a shown banner is not asked for again
  driver.RunFrames(3);
  EXPECT_EQ(ads.Placements().size(), 1u);
  controller->HideBanner();
  EXPECT_EQ(admob->hides, 1);
  EXPECT_FALSE(controller->bannerProvider.has_value());
  controller->ShowBanner("banner");
  ASSERT_TRUE(Settle([&] { return ads.Placements().size() == 2; }));
}

// The agent is a single object for the whole run: a later controller destroys itself while it is
// being added, and the first one outlives a scene change.
TEST_F(AdsTest, ASecondControllerRemovesItselfAndTheFirstSurvivesSceneChanges) {
  auto* second = platform::GameObject::Create("Again")->AddComponent<AdsController>();
  EXPECT_EQ(AdsController::Agent.Get(), controller);
  EXPECT_TRUE(second->Object()->IsDestroyed());
  driver.Step();
  ASSERT_TRUE(platform::LoadScene("Main"));
  driver.Step();
  EXPECT_EQ(AdsController::Agent.Get(), controller);
}

// The answer is (challenge * 7919 + 4271) % 10000. For 45 that is 356355 + 4271 = 360626, so 626,
// which shows that an answer can have fewer than four digits.
TEST(AdsChallengeRule, AnswersHaveAtMostFourDigitsAndAgreeWithTheServer) {
  struct Case {
    int64_t arc;
    int32_t avc;
  };
  // The value for -1 fits a reading as an unsigned 64-bit number, whose last four digits are 1615:
  // 1615 * 7919 + 4271 = 12793456, so 3456. The 32-bit rule at the end widens -1 to 4294967295
  // instead and gives 3376, so the two functions cannot replace each other.
  for (const Case& c : {Case{0, 4271}, Case{45, 626}, Case{1, 2190}, Case{9999, 6352}, Case{-1, 3456}}) {
    SCOPED_TRACE(c.arc);
    EXPECT_EQ(AdsHelper::AnswerAdServerChallenge(c.arc), c.avc);
  }
  // Adds the ends of the 64-bit range, where a signed product would overflow and a signed
  // remainder could be negative. The answer must stay within 0 and 9999 and equal the test
  // server's own calculation.
  for (int64_t arc : {int64_t{0}, int64_t{45}, int64_t{9007199254740993}, int64_t{-1}, INT64_MIN, INT64_MAX}) {
    const int32_t avc = AdsHelper::AnswerAdServerChallenge(arc);
    EXPECT_GE(avc, 0);
    EXPECT_LE(avc, 9999);
    EXPECT_EQ(avc, AdsServer::Expected(arc));
  }
  // The game server's 32-bit challenges keep their answers.
  for (int32_t c : {0, 4711, -1, INT32_MIN, INT32_MAX})
    EXPECT_EQ(AdsHelper::AnswerChallenge(c), static_cast<int32_t>((static_cast<uint64_t>(static_cast<uint32_t>(c)) * 7919 + 4271) % 10000));
}

}  // namespace
