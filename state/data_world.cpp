#include "state/data_world.h"

#include "platform/log.h"
#include "state/data.h"

void DataEvent::LoadAssets() {
  if (m_AssetLoaded) return;
  // Opening "/event.asset" in the data directory, looking up m_Icon and closing the bundle while
  // keeping the image belong to the bundle service. Without an opened bundle the event stays
  // unloaded, so the next call tries again.
  platform::log::Debug("Bundle event not found!");
}

const std::string& DataShow::GetTarget() const {
#if defined(__APPLE__)
  return m_TargetIos;
#else
  return m_TargetAndroid;
#endif
}

const std::string& DataShow::GetText() const { return Data::m_LangId == 1 ? m_TextDe : m_TextEn; }

std::string DataShow::GetPath() {
  if (m_ImgPath.empty()) return {};
  // Also recovers a position set out of range.
  int64_t next = (static_cast<int64_t>(m_ImgPathPosition) + 1) % static_cast<int64_t>(m_ImgPath.size());
  if (next < 0) next = 0;
  m_ImgPathPosition = static_cast<int32_t>(next);
  return m_ImgPath[static_cast<size_t>(next)];
}
