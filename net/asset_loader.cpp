/*
 * Opens the mission, raid and item bundles into the player state and connects image names to them.
 * Load installs the lookups and creates the loader; Start begins one task per bundle, and each
 * task raises its own flag when it ends. FixedUpdate polls those flags, calls the callback once
 * all are up and destroys the loader object. The bundles and lookups outlive it, since neither is
 * kept in the loader.
 */
#include "net/asset_loader.h"

#include <string>
#include <utility>

#include "net/server.h"
#include "net/server_asset.h"
#include "net/server_resources.h"
#include "platform/device/bundle.h"
#include "platform/device/files.h"
#include "platform/engine/resources.h"
#include "platform/engine/sprite.h"
#include "state/base_image.h"
#include "state/data.h"

namespace {

// Pointers to the holder and the flag let one coroutine serve the three bundles; GetLoadStatus
// divides by the number of rows here.
const AssetLoader::Opening kOpenings[] = {
    {"AssetLoader.LoadAssetsMission()", "mission", &Data::m_BundleMission, &AssetLoader::m_LoadedMission},
    {"AssetLoader.LoadAssetsRaid()", "raid", &Data::m_BundleRaid, &AssetLoader::m_LoadedRaid},
    {"AssetLoader.LoadAssetsItem()", "item", &Data::m_BundleItem, &AssetLoader::m_LoadedItem},
};

bool InBundle(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name) {
  return bundle && bundle->IsOpen() && bundle->Contains(name);
}

// What the definitions' images may name: the open bundles of the player state, the icon parts'
// images, which outlive their bundle, and the resources.
bool AssetExists(AssetSource source, std::string_view name) {
  switch (source) {
    case AssetSource::ItemBundle: return InBundle(Data::m_BundleItem, name);
    case AssetSource::MissionBundle: return InBundle(Data::m_BundleMission, name);
    case AssetSource::RaidBundle: return InBundle(Data::m_BundleRaid, name);
    case AssetSource::IconBundle: return icon_images::Find(name) != nullptr;
    case AssetSource::Resources: break;
  }
  // The resources hold images and the object templates the definitions name.
  return platform::SpriteExists(name) || platform::TemplateExists(name);
}

std::shared_ptr<const platform::Sprite> BundleSprite(const std::shared_ptr<platform::Bundle>& bundle, std::string_view name) {
  // Null covers a bundle that is absent or closed as well as a name it lacks.
  return InBundle(bundle, name) ? bundle->LoadSprite(name) : nullptr;
}

// The images drawn from the bundles: the three opened here, the icon parts' images and the
// events' icons once looked up.
void InstallSpriteSources() {
  // Each lambda reads the holder when an image is asked for, so a bundle opened or replaced later
  // is used without setting the source again.
  platform::sprites::SetSource("item", [](std::string_view n) { return BundleSprite(Data::m_BundleItem, n); });
  platform::sprites::SetSource("mission", [](std::string_view n) { return BundleSprite(Data::m_BundleMission, n); });
  platform::sprites::SetSource("raid", [](std::string_view n) { return BundleSprite(Data::m_BundleRaid, n); });
  platform::sprites::SetSource("icon", [](std::string_view n) -> std::shared_ptr<const platform::Sprite> {
    return icon_images::Find(n);
  });
  platform::sprites::SetSource("event", [](std::string_view n) -> std::shared_ptr<const platform::Sprite> {
    for (const auto& [id, event] : Data::m_Event)
      if (event && event->m_AssetIcon && event->m_Icon == n) return event->m_AssetIcon;
    return nullptr;
  });
}

bool IsOpen(const std::shared_ptr<platform::Bundle>& bundle) { return bundle && bundle->IsOpen(); }

}  // namespace

AssetLoader* AssetLoader::Load(std::function<void()> onLoaded) {
  assets::SetLookup(&AssetExists);
  InstallSpriteSources();
  auto* loader = platform::GameObject::Create("AssetLoader")->AddComponent<AssetLoader>();
  loader->onLoaded_ = std::move(onLoaded);
  return loader;
}

float AssetLoader::GetLoadStatus() const {
  int ended = 0;
  for (const auto& opening : kOpenings) ended += this->*opening.loaded ? 1 : 0;
  // Two ended tasks give about 0.67; a failed opening counts as ended too.
  return static_cast<float>(ended) / 3.0f;
}

void AssetLoader::Start() {
  for (const auto& opening : kOpenings) StartTask(OpenBundle(&opening));
}

platform::Task AssetLoader::OpenBundle(const Opening* opening) {
  Server::Log(opening->logLine);
  // A bundle still open from before is kept, and only its flag is raised.
  if (!IsOpen(*opening->holder)) {
    const std::string path = ServerAsset::LocalPathOf(opening->name);
    opening->holder->reset();
    if (platform::files::Exists(path)) {
      auto done = co_await platform::Await(platform::Bundle::OpenAsync(path));
      *opening->holder = done->Result();  // none when the opening failed
    }
  }
  // Reached as well when the file is missing or did not open, leaving the holder empty; otherwise
  // the status would stop short of 1 and the callback would never run.
  this->*opening->loaded = true;
}

void AssetLoader::FixedUpdate() {
  if (IsDestroyed() || GetLoadStatus() < 1.0f) return;
  // The exchange empties the member before the call, so the callback cannot run twice.
  if (onLoaded_) std::exchange(onLoaded_, nullptr)();
  platform::Destroy(Object());
}
