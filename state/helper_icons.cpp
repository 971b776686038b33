/*
 * Picks images for quality levels and finds avatar and emblem parts, which Base stores under a key
 * made of type prefix and name.
 */
#include "platform/engine/log.h"
#include "state/base.h"
#include "state/client_log.h"
#include "state/helper.h"
#include "state/language.h"

Image Helper::GetQualityBackground(int32_t quality) {
  // Loaded on the first call and kept for the rest of the run.
  static const Image kBackgrounds[] = {assets::Resource("bg0"), assets::Resource("bg1"), assets::Resource("bg2"),
                                       assets::Resource("bg3"), assets::Resource("bg4")};
  // Qualities outside 1 to 4 share bg0.
  return kBackgrounds[quality >= 1 && quality <= 4 ? quality : 0];
}

// Null for an unknown part, after logging its key.
std::shared_ptr<BaseIcon> Helper::GetBaseIcon(BaseIconType type, std::string_view name) {
  std::string key = Language::Format("{0}_{1}", BaseIcon::GetTypePrefix(type), name);
  auto icon = Base::m_Icon.Find(key);
  if (!icon) ClientLog::Log("Id not found: " + key);
  return icon;
}

Image Helper::GetIcon(BaseIconType type, std::string_view name) {
  auto icon = GetBaseIcon(type, name);
  // An unloaded part draws as nothing rather than as no image at all.
  if (!icon || !icon->m_Sprite) return assets::Resource(assets::kTransparent);
  return *icon->m_Sprite;
}

int32_t Helper::GetIconListElement(const std::vector<std::shared_ptr<BaseIcon>>& list, std::string_view name) {
  for (size_t i = 0; i < list.size(); ++i) {
    // Ids carry a prefix, so only the ending is compared; null entries are passed over.
    if (list[i] && list[i]->m_Id.ends_with(name)) return static_cast<int32_t>(i);
  }
  return 0;
}
