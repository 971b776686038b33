/*
 * Gives the advertising tests a controller wired to a loopback server, together with a fake
 * network adapter whose answers each test picks. A test adds adapters, scripts the server's
 * placement reply and asks the controller for an ad. The controller then calls the adapters, and
 * these answer from inside the same call through the static AdsController::Agent. What the
 * controller raises is appended to the fixture's vectors in order, so a test can assert on whole
 * sequences as well as on final values.
 */
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "ads/ads_adapter_test.h"
#include "ads/ads_config.h"
#include "ads/ads_controller.h"
#include "ads/ads_user_consent_panel.h"
#include "platform/device/device.h"
#include "platform/engine/object.h"
#include "tests/support/ads_server.h"
#include "tests/support/game_fixture.h"

// An ad network's SDK as the tests script it: how it answers a load and a show.
class ScriptedAdapter : public IAdsAdapter {
 public:
  // Ready reports an ad at once and Skip hands over at once. Silent reports neither, which leaves
  // the controller to its own availability watcher.
  enum class Load { Silent, Ready, Skip };
  // CompleteTwice sends the same completion twice within one call, as a duplicate callback would.
  // Nothing leaves the show without any outcome.
  enum class Show { Complete, CompleteTwice, Fail, Nothing };

  ScriptedAdapter(int32_t id, Load load, Show show) : id_(id), load_(load), show_(show) {}

  void Initialize() override {}
  int32_t GetId() const override { return id_; }
  void SetUserConsent(bool consent) override { consents.push_back(consent); }
  void LoadRewardedVideo() override {
    ++loads;
    // Set before Answer, because the callback runs inside this call and the controller may ask for
    // availability straight away.
    if (load_ == Load::Ready) ready = true;
    Answer(&AdsController::InvokeRewardedVideoAvailabilityChanged, &AdsController::InvokeAdapterSkipRewardedVideo);
  }
  void ShowRewardedVideo() override {
    ++shows;
    AdsController* c = AdsController::Agent.Get();
    if (show_ == Show::Complete || show_ == Show::CompleteTwice) c->InvokeRewardedVideoCompleted();
    if (show_ == Show::CompleteTwice) c->InvokeRewardedVideoCompleted();
    if (show_ == Show::Fail) c->InvokeRewardedVideoFailed();
  }
  bool IsRewardedVideoAvailable() const override { return ready; }
  void LoadInterstitial() override {
    ++loads;
    if (load_ == Load::Ready) ready = true;
    Answer(&AdsController::InvokeInterstitialAvailabilityChanged, &AdsController::InvokeAdapterSkipInterstitial);
  }
  void ShowInterstitial() override {
    ++shows;
    if (show_ == Show::Complete || show_ == Show::CompleteTwice) AdsController::Agent->InvokeInterstitialClosed();
    if (show_ == Show::CompleteTwice) AdsController::Agent->InvokeInterstitialClosed();
    if (show_ == Show::Fail) AdsController::Agent->InvokeInterstitialFailed();
  }
  bool IsInterstitialAvailable() const override { return ready; }
  void ShowBanner() override {
    ++banners;
    // A banner has no separate load, so the Load choice decides its outcome and the Show choice
    // plays no part.
    if (load_ == Load::Ready) AdsController::Agent->InvokeBannerVisible();
    if (load_ == Load::Skip) AdsController::Agent->InvokeAdapterSkipBanner();
  }
  void HideBanner() override { ++hides; }

  int loads = 0, shows = 0, banners = 0, hides = 0;
  // Shared by rewarded videos and interstitials and not cleared by a show: after one Ready load
  // both kinds stay available.
  bool ready = false;
  std::vector<bool> consents;

 private:
  // Takes the two controller callbacks as member pointers so that both ad kinds share one
  // decision. With Silent neither is called.
  void Answer(void (AdsController::*available)(bool), void (AdsController::*skip)()) {
    AdsController* c = AdsController::Agent.Get();
    if (load_ == Load::Ready) (c->*available)(true);
    if (load_ == Load::Skip) (c->*skip)();
  }
  int32_t id_;
  Load load_;
  Show show_;
};

// The controller on its object, talking to the loopback advertising server, with everything it
// raises recorded.
class AdsTest : public test_support::GameFixture {
 protected:
  AdsTest() {
    platform::device::SetSystemLanguage(platform::device::SystemLanguage::English);
    auto* object = platform::GameObject::Create("AdsController");
    controller = object->AddComponent<AdsController>();
    AdsController::Initialize("qv-android");
    controller->SetRemoteConnection(ads.Url(), 3, 0.5);
    // The listeners are attached after Initialize, so the vectors hold only what is raised from
    // here on.
    controller->OnSystemLog.AddListener([this](const std::string& line) { lines.push_back(line); });
    controller->OnSystemError.AddListener([this](const std::string& key) { errors.push_back(key); });
    controller->OnSystemWaitChanged.AddListener([this](bool wait) { waits.push_back(wait); });
    controller->OnSystemUserConsent.AddListener([this](bool consent) { consents.push_back(consent); });
    controller->OnRewardedVideoAvailabilityChanged.AddListener([this](bool a) { availability.push_back(a); });
  }
  ScriptedAdapter* Add(int32_t id, ScriptedAdapter::Load load = ScriptedAdapter::Load::Silent,
                       ScriptedAdapter::Show show = ScriptedAdapter::Show::Complete) {
    // The component lives on the controller's object, which owns it; the returned pointer is only
    // borrowed. The adapter is reached when its id appears in the provider order.
    auto* adapter = controller->Object()->AddComponent<ScriptedAdapter>(id, load, show);
    AdsController::RegisterAdapter(adapter);
    return adapter;
  }

  // Frames that take no game time, so no watcher moves while a transfer finishes.
  bool Settle(const std::function<bool()>& done) { return driver.WaitFor(done, std::chrono::seconds(5)); }
  // Until the placement reply has been read.
  bool Answered(size_t replies = 1) {
    // The count covers the whole test, so waiting for a second reply needs replies = 2.
    return RunUntil([&] { return Count("Response: ") >= replies; });
  }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const auto& line : lines) n += line.starts_with(prefix);
    return n;
  }
  // Compares whole lines, unlike Count, which matches prefixes.
  bool Logged(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

  test_support::AdsServer ads;
  AdsController* controller = nullptr;
  std::vector<std::string> lines;
  std::vector<std::string> errors;
  std::vector<bool> waits;
  std::vector<bool> consents;
  std::vector<bool> availability;
};
