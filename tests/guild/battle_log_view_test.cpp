#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/ui/widgets.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

// The two fights that end in a battle log (a raid attack, a mission), opened as the gallery opens
// them with a log longer than its view and drawn by the window's back end: the log is drawn at
// its own size, never below 24 canvas units, and scrolls down to its last line.
class BattleLogViewTest : public test_support::FreshProcess, public ::testing::WithParamInterface<const char*> {};

TEST_P(BattleLogViewTest, ScrollsToItsLastLineAtItsOwnSize) {
  const std::string panel = GetParam();
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  std::string reason;
  ASSERT_TRUE(test_support::OpenAsInGallery(stage, panel, &reason)) << reason;
  const std::string log = "Canvas/" + panel + "/Panel/LogControl/Scrollable";
  auto* scroll = platform::FindObject(log) ? platform::FindObject(log)->GetComponent<platform::ScrollRect>() : nullptr;
  const platform::GameObject* text = platform::FindObject(log + "/Rect/Text");
  ASSERT_TRUE(scroll && text);
  const platform::Rect view = scroll->Object()->WorldRect();

  gallery::ScreenCapture capture(540, 960);
  ASSERT_TRUE(capture.Ready());
  const auto drawnLog = [&]() -> const gallery::ScreenCapture::DrawnText* {
    capture.Draw();
    for (const auto& drawn : capture.Texts())
      if (drawn.draw.object == text) return &drawn;
    return nullptr;
  };
  const auto* top = drawnLog();
  ASSERT_TRUE(top && top->inked);
  ASSERT_GT(text->WorldRect().h, view.h) << "the sample log is longer than its view";
  const float size = top->draw.runs.front().size * top->draw.scale;
  EXPECT_GE(size, 24);
  EXPECT_NEAR(top->ink.y, view.y, size) << "the first line at the top of the view";

  scroll->SetNormalizedPosition(0);
  const auto* bottom = drawnLog();
  ASSERT_TRUE(bottom && bottom->inked);
  // The last line ends at the foot of the view: a log shrunk into a rectangle too tall for it, or
  // cut, would leave the view's foot empty.
  EXPECT_LE(bottom->ink.y + bottom->ink.h, view.y + view.h + 0.5f);
  EXPECT_GE(bottom->ink.y + bottom->ink.h, view.y + view.h - 3 * size);
  for (const gallery::Finding& f : capture.Check(text)) EXPECT_NE(f.check, "fit") << f.subject << ": " << f.detail;
}

INSTANTIATE_TEST_SUITE_P(Fights, BattleLogViewTest, ::testing::Values("RaidAttackPanel", "MissionDonePanel"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
