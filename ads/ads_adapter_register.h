#pragma once
#include "ads/ads_controller.h"
#include "platform/object.h"

// The one instance of an adapter kind: added to the controller's object and registered on the
// first call; later calls, and calls without a controller, do nothing.
template <class T>
void RegisterAdsAdapter(platform::Ref<T>& adapter) {
  if (adapter) return;
  AdsController* agent = AdsController::Agent.Get();
  if (!agent) return;
  adapter = agent->Object()->template AddComponent<T>();
  AdsController::RegisterAdapter(adapter.Get());
}
