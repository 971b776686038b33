#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/audio.h"
#include "platform/device/device.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "shell/default_controller.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"
#include "tests/support/fresh_process.h"
#include "tests/support/test_support.h"

// A clean engine on the virtual clock over a copy of the client's resources (so that a test can
// add templates of its own), fresh settings and player state, on an Android phone.
class ShellTest : public test_support::FreshProcess {
 protected:
  ShellTest() {
    std::filesystem::copy(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources", resources_.Path(),
                          std::filesystem::copy_options::recursive);
    platform::resources::SetRoot(resources_.Path());
    // No game server: the main scene's own request is refused at once.
    Server::SetHost("http://127.0.0.1:" + std::to_string(refused_.Port()) + "/");
    Config::SetUp();
    Config::m_TutorialDone = 1;
    Data::Init();
    platform::device::SetPlatformId(platform::device::PlatformId::Android);
  }
  ~ShellTest() override {
    platform::ResetWorld();
    platform::resources::SetRoot("resources");
  }

  void WriteResource(const std::string& relative, const std::string& content) {
    std::ofstream(resources_.Path() / relative, std::ios::binary) << content;
  }

  // Loads the scene and runs its first frame.
  void Enter(int sceneId) {
    MySceneManager::LoadScene(sceneId);
    driver_.Step();
  }
  DefaultController* Controller() const { return platform::FindObjectOfType<DefaultController>(); }

  // Holds the back key for one frame.
  void PressBack() {
    platform::input::SetBackKey(true);
    driver_.Step();
    platform::input::SetBackKey(false);
  }

  test_support::RefusedPort refused_;
  test_support::DataDir dataDir_;
  test_support::TempDir resources_;
  platform::HeadlessDriver driver_;
};
