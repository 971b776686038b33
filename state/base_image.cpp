#include "state/base_image.h"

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
  return source == AssetSource::Resources;
}

Image Resource(std::string_view path) { return Image{AssetSource::Resources, std::string(path)}; }

Image Find(AssetSource source, std::string_view name) {
  if (Exists(source, name)) return Image{source, std::string(name)};
  return Resource(kQuestion);
}
}  // namespace assets
