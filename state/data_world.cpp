#include "state/data_world.h"

#include "platform/device/bundle.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/engine/log.h"
#include "state/client_log.h"
#include "state/data.h"

void DataEvent::LoadAssets() {
  if (m_AssetLoaded) return;
  constexpr std::string_view kPath = "/event.asset";
  // A file not downloaded yet is no fault; a broken one the bundle service reports itself.
  auto bundle = platform::files::Exists(kPath) ? platform::Bundle::Open(kPath) : nullptr;
  if (!bundle) {
    // Stays unloaded: the next call tries again, once the file has been downloaded.
    ClientLog::Log("Bundle event not found!");
    return;
  }
  if (bundle->Contains(m_Icon)) {
    m_AssetIcon = bundle->LoadSprite(m_Icon);
  } else {
    ClientLog::Log("File " + m_Icon + " not found in bundle + event!");
  }
  bundle->Close(false);
  m_AssetLoaded = true;
}

const std::string& DataShow::GetTarget() const {
  return platform::device::GetPlatformId() == platform::device::PlatformId::IPhone ? m_TargetIos : m_TargetAndroid;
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
