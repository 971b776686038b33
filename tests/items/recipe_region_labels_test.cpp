#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/frame.h"
#include "platform/engine/scene.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

// The recipe dialog's six region toggles as the gallery draws them: every region's name (the
// sample world's longest is "Stonereach") reads whole, at its own size, beside the toggle's box.
class RecipeRegionLabelsTest : public test_support::FreshProcess {};

TEST_F(RecipeRegionLabelsTest, EveryRegionNameReadsWhole) {
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  std::string reason;
  ASSERT_TRUE(test_support::OpenAsInGallery(stage, "RecipePanel", &reason)) << reason;
  for (int region = 1; region <= 6; ++region) {
    const std::string path = "Canvas/RecipePanel/Panel/RegionControl/Region" + std::to_string(region) + "/Label";
    const platform::GameObject* label = platform::FindObject(path);
    ASSERT_TRUE(label) << path;
    platform::GameObject* copy = test_support::AddWholeCopy(label);
    gallery::ScreenCapture capture(1080, 1920);
    ASSERT_TRUE(capture.Ready());
    capture.Draw();
    EXPECT_TRUE(test_support::DrawnWhole(capture, label, copy)) << path;
    platform::Destroy(copy);
    platform::RunFrame(0);
  }
}

}  // namespace
