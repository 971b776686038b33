/*
 * Fits the stored banner position to the current number of shows.
 */
#include "progression/show_control.h"

#include "platform/log.h"
#include "platform/registry.h"
#include "state/data.h"

VARNHOLD_COMPONENT(ShowControl);

void ShowControl::Initialize() {
  m_Initialized = !Data::m_Show.empty();
  if (!m_Initialized) return;
  Data::m_ShowPosition %= static_cast<int32_t>(Data::m_Show.size());
  // The remainder keeps the dividend's sign: with 5 shows, -7 % 5 is -2, and adding 5 gives index
  // 3.
  if (Data::m_ShowPosition < 0) Data::m_ShowPosition += static_cast<int32_t>(Data::m_Show.size());
  platform::log::Warning("ShowControl.Initialize(): the banner's entries are not drawn yet");
}
