/*
 * Answers a load request by reporting an available ad and a show request by reporting its end, so
 * the controller's flow can run without an ad network behind it.
 */
#include "ads/ads_adapter_test.h"

#include "ads/ads_controller.h"
#include "platform/engine/registry.h"

VARNHOLD_COMPONENT(AdsAdapterTest);

void AdsAdapterTest::LoadRewardedVideo() { Report(&AdsController::InvokeRewardedVideoAvailabilityChanged, true); }

void AdsAdapterTest::ShowRewardedVideo() { Report(&AdsController::InvokeRewardedVideoCompleted); }

void AdsAdapterTest::LoadInterstitial() { Report(&AdsController::InvokeInterstitialAvailabilityChanged, true); }

void AdsAdapterTest::ShowInterstitial() { Report(&AdsController::InvokeInterstitialClosed); }
