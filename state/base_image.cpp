/*
 * Decides whether a named image exists and which path names it. One installed lookup, shared by
 * all callers, answers for bundles and resources alike; without it only the resources are asked.
 * Find builds on Exists and falls back to the question mark.
 */
#include "state/base_image.h"

#include "platform/engine/resources.h"

namespace assets {
namespace {
Lookup& Current() {
  static Lookup lookup;
  return lookup;
}
}  // namespace

void SetLookup(Lookup lookup) { Current() = std::move(lookup); }

bool Exists(AssetSource source, std::string_view name) {
  if (Current()) return Current()(source, name);
  // With no lookup set, an item image such as "sword1" is reported missing, so Find returns the
  // question mark.
  return source == AssetSource::Resources && (platform::SpriteExists(name) || platform::TemplateExists(name));
}

std::string PathOf(const Image& image) {
  switch (image.m_Source) {
    case AssetSource::ItemBundle: return "item/" + image.m_Name;
    case AssetSource::MissionBundle: return "mission/" + image.m_Name;
    case AssetSource::RaidBundle: return "raid/" + image.m_Name;
    case AssetSource::IconBundle: return "icon/" + image.m_Name;
    case AssetSource::Resources: break;
  }
  return image.m_Name;
}

Image Resource(std::string_view path) { return Image{AssetSource::Resources, std::string(path)}; }

Image Find(AssetSource source, std::string_view name) {
  if (Exists(source, name)) return Image{source, std::string(name)};
  return Resource(kQuestion);
}
}  // namespace assets
