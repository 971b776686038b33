/*
 * Checks the loading overlay that covers the scene while something is awaited. Show and Close are
 * static and work on one shared instance: nested shows don't add up, and a single close ends the
 * overlay for all of them. Left alone, it closes itself after its lifetime, and its wheel turns by
 * the clock's time, not by counting frames.
 */
#include "shell/loading_panel.h"

#include <cmath>

#include "platform/engine/clock.h"
#include "tests/shell/shell_fixture.h"

class LoadingPanelTest : public ShellTest {
 protected:
  void SetUp() override { Enter(MySceneManager::SCENE_HEROES); }
  bool BackgroundOn() { return LoadingPanel::Instance->GetComponent<platform::Image>()->Enabled(); }
};

TEST_F(LoadingPanelTest, NestedShowsShareOneOverlayWhoseBackgroundStaysAsItWas) {
  LoadingPanel::Show(true);
  LoadingPanel::Show(false);
  driver_.Step();
  EXPECT_EQ(platform::FindObjectsOfType<LoadingPanel>().size(), 1u);
  EXPECT_TRUE(BackgroundOn());
  EXPECT_EQ(Controller()->GetPanel(), "None");  // never on the panel stack
  LoadingPanel::Close();
  EXPECT_FALSE(LoadingPanel::IsVisible());  // the first Close ends it for every waiter
  LoadingPanel::Close();
  driver_.Step();
  EXPECT_EQ(platform::FindObject("Canvas/LoadingPanel"), nullptr);
  LoadingPanel::Show(false);
  EXPECT_FALSE(BackgroundOn());
}

TEST_F(LoadingPanelTest, TheOverlayClosesItselfTwentySecondsAfterItStarted) {
  LoadingPanel::Show(true);
  driver_.Step();
  // The lifetime counts from the start step, so the time is read after it.
  double started = LoadingPanel::Instance->m_StartTime;
  driver_.RunFor(19.9);
  EXPECT_TRUE(LoadingPanel::IsVisible());
  driver_.RunFor(0.2);
  EXPECT_FALSE(LoadingPanel::IsVisible());
  EXPECT_GT(platform::clock::Time() - started, LoadingPanel::kLifetime);
}

TEST_F(LoadingPanelTest, TheWheelStandsInOneOfTwelvePositionsFromTheFrameTime) {
  LoadingPanel::Show(true);
  for (int i = 0; i < 20; ++i) {
    driver_.Step();
    const auto& q = LoadingPanel::Instance->m_Load->Object()->localRotation;
    double degrees = std::atan2(q.z, q.w) * 2 * 180 / 3.14159265358979;
    int step = static_cast<int>(std::floor(platform::clock::Time() * 15)) % 12;
    // At 0.5 s, for example, 0.5 * 15 = 7.5 gives step 7, thus -210 degrees, which is the same as
    // 150.
    double expected = std::remainder(-30.0 * step, 360.0);
    EXPECT_NEAR(std::remainder(degrees - expected, 360.0), 0, 0.01) << platform::clock::Time();
    EXPECT_EQ(q.x, 0);
    EXPECT_EQ(q.y, 0);
  }
}
