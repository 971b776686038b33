#include "ads/ads_adapter_test.h"

#include "ads/ads_controller.h"
#include "platform/registry.h"

VARNHOLD_COMPONENT(AdsAdapterTest);

void AdsAdapterTest::Register() {
  if (Adapter) return;
  AdsController* agent = AdsController::Agent.Get();
  if (!agent) return;
  Adapter = agent->Object()->AddComponent<AdsAdapterTest>();
  AdsController::RegisterAdapter(Adapter.Get());
}

void AdsAdapterTest::LoadRewardedVideo() {
  if (AdsController* agent = AdsController::Agent.Get()) agent->InvokeRewardedVideoAvailabilityChanged(true);
}

void AdsAdapterTest::ShowRewardedVideo() {
  if (AdsController* agent = AdsController::Agent.Get()) agent->InvokeRewardedVideoCompleted();
}

void AdsAdapterTest::LoadInterstitial() {
  if (AdsController* agent = AdsController::Agent.Get()) agent->InvokeInterstitialAvailabilityChanged(true);
}

void AdsAdapterTest::ShowInterstitial() {
  if (AdsController* agent = AdsController::Agent.Get()) agent->InvokeInterstitialClosed();
}
