#pragma once
#include <functional>
#include <memory>
#include <string_view>

#include "platform/engine/object.h"
#include "platform/engine/task.h"

namespace platform {
class Bundle;
}

// Opens the icon bundles of missions, raids and items ("/mission.asset", …) into the player
// state without blocking the frame loop, then reports and removes itself.
class AssetLoader : public platform::Component {
 public:
  // A new scene object with a loader; the openings start when the frame loop first runs it.
  // `onLoaded` runs once all three have ended (the start scene sets its m_AssetsLoaded there;
  // it guards against having gone itself).
  static AssetLoader* Load(std::function<void()> onLoaded = {});

  // The share of the three openings that have ended: 0, 1/3, 2/3 or 1.
  float GetLoadStatus() const;

  // The bundle's opening has ended, successfully or not.
  bool m_LoadedMission = false;
  bool m_LoadedRaid = false;
  bool m_LoadedItem = false;

  struct Opening {
    std::string_view logLine;
    std::string_view name;
    std::shared_ptr<platform::Bundle>* holder;
    bool AssetLoader::*loaded;
  };

 protected:
  void Start() override;
  void FixedUpdate() override;

 private:
  platform::Task OpenBundle(const Opening* opening);

  std::function<void()> onLoaded_;
};
