/*
 * Draws the three dialogs that show skill cards and checks that no card sticks out of its dialog.
 * Each parameter pairs a dialog with the name prefix of its cards. The test opens the dialog on a
 * stage, takes one capture and checks three views of it: the drawn images, the inked texts and the
 * findings of the capture's own check.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/scene.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

using test_support::IsBelow;
using test_support::IsInside;

struct SkillDialog {
  const char* panel;
  const char* cards;  // the prefix of its skill cards' names
};

void PrintTo(const SkillDialog& d, std::ostream* os) { *os << d.panel; }

// The dialogs that show skill cards, opened as the gallery opens them (a warrior of the sample
// world's first class) and drawn by the window's back end: each card, and
// everything drawn on it, lies inside the dialog's frame.
class SkillCardsRoomTest : public test_support::FreshProcess, public ::testing::WithParamInterface<SkillDialog> {};

TEST_P(SkillCardsRoomTest, EveryCardLiesInsideTheDialog) {
  const std::string panel = GetParam().panel;
  gallery::Stage stage(std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources");
  std::string reason;
  ASSERT_TRUE(test_support::OpenAsInGallery(stage, panel, &reason)) << reason;
  const platform::GameObject* frame = platform::FindObject("Canvas/" + panel + "/Panel");
  ASSERT_TRUE(frame);
  gallery::ScreenCapture capture(540, 960);
  ASSERT_TRUE(capture.Ready());
  capture.Draw();
  // A drawn object belongs to a card when it, or a parent below the frame, has a name starting
  // with the card prefix. The walk ends at the frame, so names above it can't match.
  const auto onACard = [&](const platform::GameObject* o) {
    for (; o && o != frame; o = o->Parent())
      if (o->Name().rfind(GetParam().cards, 0) == 0) return true;
    return false;
  };
  int cards = 0;
  for (const auto& image : capture.Images()) {
    if (!IsBelow(image.object, frame) || !onACard(image.object)) continue;
    // One image named Frame stands for one card; without this count the test would pass on a
    // dialog that drew no cards.
    if (image.object->Name() == "Frame") ++cards;
    EXPECT_TRUE(IsInside(image.rect, frame->WorldRect())) << gallery::PathOf(image.object);
  }
  for (const auto& text : capture.Texts()) {
    if (IsBelow(text.draw.object, frame) && onACard(text.draw.object) && text.inked) {
      EXPECT_TRUE(IsInside(text.ink, frame->WorldRect())) << gallery::PathOf(text.draw.object);
    }
  }
  EXPECT_GE(cards, 2);
  for (const gallery::Finding& f : capture.Check(frame)) {
    if (f.subject.find(GetParam().cards) != std::string::npos) {
      EXPECT_NE(f.check, "fit") << f.subject << ": " << f.detail;
    }
  }
}

// The panel name also becomes the test's name, so it must be unique here and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, SkillCardsRoomTest,
                         ::testing::Values(SkillDialog{"HeroDetailsPanel", "HeroSkillElement"},
                                           SkillDialog{"HeroSkillPanel", "HeroSkillControl"},
                                           SkillDialog{"SkillSelectionPanel", "SkillSelectionElement"}),
                         [](const auto& info) { return std::string(info.param.panel); });

}  // namespace
