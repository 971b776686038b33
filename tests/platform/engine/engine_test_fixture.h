/*
 * Gives each engine test an empty resources folder and a headless driver, and undoes both the
 * world and the global resources root afterwards. Tests write the files they need first, then load
 * them by path.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "platform/ui/widgets.h"
#include "tests/support/fresh_process.h"

// A clean engine on the virtual clock with a temporary resources tree of its own.
class EngineTest : public test_support::FreshProcess {
 protected:
  EngineTest() {
    // mkdtemp writes the unique name over the X's in place, so it needs a string it may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "varnhold-engine-XXXXXX").string();
    resources_ = mkdtemp(pattern.data());
    platform::resources::SetRoot(resources_);
  }
  ~EngineTest() override {
    // The world goes while driver_ still exists, since members are destroyed only after this body.
    platform::ResetWorld();
    platform::resources::SetRoot("resources");
    // With the error code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(resources_, ec);
  }

  void WriteResource(const std::string& relative, const std::string& content) {
    std::filesystem::path file = resources_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
  }

  platform::GameObject* MakeCanvas() {
    platform::GameObject* canvas = platform::GameObject::Create("Canvas");
    canvas->AddComponent<platform::Canvas>();
    return canvas;
  }

  std::filesystem::path resources_;
  platform::HeadlessDriver driver_;
};
