#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/driver.h"
#include "platform/frame.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/widgets.h"

namespace {
constexpr double kRunSeconds = 3.0;
constexpr const char* kStartScene = "Welcome";
}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path resourcesDir = "resources";
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if ((arg == "--resources" || arg == "--data-dir") && i + 1 < argc) {
      if (arg == "--resources") resourcesDir = argv[i + 1];
      ++i;  // the data directory is taken once the services use it
    } else {
      platform::log::Warning("varnhold: ignored argument \"" + std::string(arg) + "\"");
    }
  }
  platform::resources::SetRoot(resourcesDir);
  platform::clock::UseSystem();
  platform::device::SetTargetFrameRate(30);

  // Until the start scene exists, an empty screen stands in for it.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(resourcesDir / "scene" / (std::string(kStartScene) + ".json"), ec) ||
      !platform::LoadScene(kStartScene)) {
    platform::GameObject::Create("Canvas")->AddComponent<platform::Canvas>();
  }

  platform::app::RunRealtime(kRunSeconds);
  std::printf("scene \"%s\" after %llu frames:\n%s", platform::SceneName().c_str(),
              static_cast<unsigned long long>(platform::FrameCount()), platform::DumpScene().c_str());
  platform::ResetWorld();
  return 0;
}
