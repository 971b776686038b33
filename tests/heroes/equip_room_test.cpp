#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/scene.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

using test_support::IsInside;

// The equip dialog as the gallery opens it, drawn by the window's back end: the storage grid below
// the item card is a scene's grid in a smaller room, and its scroll view, with every cell it shows,
// ends inside the dialog's frame while still showing a whole row of cells.
class EquipRoomTest : public test_support::FreshProcess {};

TEST_F(EquipRoomTest, TheStorageGridScrollsInsideTheDialog) {
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  std::string reason;
  ASSERT_TRUE(test_support::OpenAsInGallery(stage, "EquipPanel", &reason)) << reason;
  const platform::GameObject* frame = platform::FindObject("Canvas/EquipPanel/Panel");
  const platform::GameObject* view = platform::FindObject("Canvas/EquipPanel/Panel/StorageControl/Control/Area/Scrollable");
  ASSERT_TRUE(frame && view);
  EXPECT_TRUE(IsInside(view->WorldRect(), frame->WorldRect()));
  EXPECT_GE(view->WorldRect().h, 180 * frame->WorldFrame().scale.y);  // one cell's height
  // The grid's mode tabs are hidden here: no empty band where they would stand.
  const platform::GameObject* heading = platform::FindObject("Canvas/EquipPanel/Panel/HeadlineStorage");
  ASSERT_TRUE(heading);
  const platform::Rect above = heading->WorldRect();
  const float gap = view->WorldRect().y - (above.y + above.h);
  EXPECT_GE(gap, 0.0f);
  EXPECT_LE(gap, 20 * frame->WorldFrame().scale.y);

  gallery::ScreenCapture capture(540, 960);
  ASSERT_TRUE(capture.Ready());
  capture.Draw();
  for (const gallery::Finding& f : capture.Check(frame)) {
    EXPECT_NE(f.check, "outside") << f.subject << ": " << f.detail;
  }
}

}  // namespace
