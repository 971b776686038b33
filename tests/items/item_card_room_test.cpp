#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/scene.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

using test_support::IsBelow;
using test_support::IsInside;

// Each dialog that shows an item card, opened as the gallery opens it (with an item on the card)
// and drawn by the window's back end at every phone shape: every text of the card is drawn at
// least 24 canvas units high, at the size it asked for, and lies inside the dialog's frame.
class ItemCardRoomTest : public test_support::FreshProcess, public ::testing::WithParamInterface<const char*> {};

TEST_P(ItemCardRoomTest, ItsTextsAreReadableAndInsideTheDialog) {
  const std::string panel = GetParam();
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  std::string reason;
  ASSERT_TRUE(test_support::OpenAsInGallery(stage, panel, &reason)) << reason;
  const platform::GameObject* frame = platform::FindObject("Canvas/" + panel + "/Panel");
  const platform::GameObject* card = platform::FindObject("Canvas/" + panel + "/Panel/ItemInfoControl");
  ASSERT_TRUE(frame && card);
  for (const gallery::Shape& shape : gallery::kShapes) {
    SCOPED_TRACE(shape.name);
    gallery::ScreenCapture capture(shape.width, shape.height);
    ASSERT_TRUE(capture.Ready());
    capture.Draw();
    int texts = 0;
    for (const auto& drawn : capture.Texts()) {
      if (!IsBelow(drawn.draw.object, card)) continue;
      ++texts;
      const std::string path = gallery::PathOf(drawn.draw.object);
      for (const platform::TextRun& run : drawn.draw.runs) EXPECT_GE(run.size * drawn.draw.scale, 24) << path;
      EXPECT_TRUE(IsInside(drawn.draw.rect, frame->WorldRect())) << path;
      if (drawn.inked) {
        EXPECT_TRUE(IsInside(drawn.ink, frame->WorldRect())) << path;
        // A text shrunk to fit its rectangle draws letters lower than the x-height of its size.
        EXPECT_GE(drawn.ink.h, 0.5f * drawn.draw.runs.front().size * drawn.draw.scale) << path;
      }
    }
    EXPECT_GE(texts, 2) << "the card shows its item";
    for (const gallery::Finding& f : capture.Check(card)) EXPECT_NE(f.check, "fit") << f.subject << ": " << f.detail;
  }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, ItemCardRoomTest,
                         ::testing::Values("SellPanel", "GuildExchangeCreatePanel", "ItemDonePanel", "ChestResultPanel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
