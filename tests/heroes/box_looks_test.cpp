#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/engine/scene.h"
#include "platform/ui/theme.h"
#include "platform/ui/widgets.h"
#include "tests/support/drawn_dialog.h"
#include "tests/support/fresh_process.h"

namespace {

// Small boxes that hold a number or stand for a wave: left bare, the theme paints them in one of
// its plain surfaces, and a player takes them for pictures that failed to load.
class BoxLooksTest : public test_support::FreshProcess {
 protected:
  // Whether the last draw painted `o` as a plain surface of the theme.
  static bool DrawnBare(const gallery::ScreenCapture& capture, const platform::GameObject* o) {
    const platform::Theme* theme = platform::theme::Current();
    for (const platform::ImageDraw& draw : capture.Images()) {
      if (draw.object != o) continue;
      if (draw.sprite || !theme) return false;
      for (const platform::Look* look : {&theme->panel, &theme->card, &theme->inset})
        if (draw.color == look->fill) return true;
      return false;
    }
    return false;
  }

  gallery::Stage stage{std::filesystem::path(VARNHOLD_SOURCE_DIR) / "resources"};
};

// The sample mission has one wave: its attack picture in its own colours, and no box where it has
// no wave.
TEST_F(BoxLooksTest, TheMissionPickersWaveBoxesAreNeverBareSurfaces) {
  std::string reason;
  ASSERT_TRUE(test_support::OpenAsInGallery(stage, "HeroSelectionPanel", &reason)) << reason;
  gallery::ScreenCapture capture(1080, 1920);
  ASSERT_TRUE(capture.Ready());
  capture.Draw();
  for (const char* wave : {"Wave1", "Wave2", "Wave3"}) {
    const platform::GameObject* box =
        platform::FindObject(std::string("Canvas/HeroSelectionPanel/Panel/MissionInfoControl/") + wave);
    ASSERT_TRUE(box) << wave;
    EXPECT_FALSE(DrawnBare(capture, box)) << wave;
  }
  const auto* first = platform::FindObject("Canvas/HeroSelectionPanel/Panel/MissionInfoControl/Wave1");
  const auto* picture = first->GetComponent<platform::Image>();
  ASSERT_TRUE(picture->sprite);
  EXPECT_EQ(picture->sprite->path, "misc/attack1");
  EXPECT_EQ(picture->color, (platform::Color{1, 1, 1, 1}));  // a box's colour would tint it
}

// A ranking row's reward rank: a box of its own colour, its number read against it.
TEST_F(BoxLooksTest, TheRankingRowsRewardRankReadsOnItsOwnBox) {
  ASSERT_TRUE(stage.Open(*gallery::FindScreen("Main/Scene")));
  platform::GameObject* row = platform::Instantiate("prefab/CompetitionUserElement", platform::FindObject("Canvas"));
  ASSERT_TRUE(row);
  row->SetRect({80, 800, 920, 100});
  const platform::GameObject* box = row->TryFind("Reward");
  platform::GameObject* rank = row->TryFind("Reward/Rank");
  ASSERT_TRUE(box && rank);
  rank->GetComponent<platform::Text>()->SetText("3");
  gallery::ScreenCapture capture(1080, 1920);
  ASSERT_TRUE(capture.Ready());
  capture.Draw();
  EXPECT_FALSE(DrawnBare(capture, box));
  const auto* drawn = test_support::DrawnText(capture, rank);
  ASSERT_TRUE(drawn && drawn->inked);
  EXPECT_GE(drawn->contrast, gallery::kMinContrast);
}

}  // namespace
