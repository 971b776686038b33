/*
 * Checks the axis values of on-screen joysticks driven in two ways, by simulated touches and by
 * the test driver. The fixture writes a canvas with one stick of each kind as a resource,
 * instantiates it and keeps pointers to both components. Touches are followed by a driver step
 * before the sticks are read; values held by the driver can be read at once.
 */
#include <string>

#include "platform/ui/input.h"
#include "platform/ui/joystick.h"
#include "tests/platform/engine/engine_test_fixture.h"

namespace {

using platform::Vec2;

class Sticks : public EngineTest {
 protected:
  Sticks() {
    // Written first, since Instantiate looks it up by name. Background is placed relative to its
    // parent, so its resting centre on the canvas is (500 + 200 + 50, 1200 + 250 + 50) = (750,
    // 1500).
    WriteResource("Sticks.json", R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Fixed", "rect": [100, 1500, 300, 300], "components": [{"type": "Image"}, {"type": "FixedJoystick", "radius": 100}]},
      {"name": "Floating", "rect": [500, 1200, 500, 600], "components": [{"type": "Image"}, {"type": "FloatingJoystick", "radius": 50}],
       "children": [{"name": "Background", "rect": [200, 250, 100, 100], "components": [{"type": "Image", "raycastTarget": false}]}]}]})");
    platform::Instantiate("Sticks");
    fixed_ = platform::FindObject("Canvas/Fixed")->GetComponent<platform::FixedJoystick>();
    floating_ = platform::FindObject("Canvas/Floating")->GetComponent<platform::FloatingJoystick>();
  }
  platform::FixedJoystick* fixed_ = nullptr;
  platform::FloatingJoystick* floating_ = nullptr;
};

}  // namespace

TEST_F(Sticks, AFingerPushesAFixedStickFromItsCentreUpToFullLength) {
  // The centre is (250, 1650); up is a positive vertical value.
  platform::input::TouchDown({250, 1650});
  platform::input::TouchMove({300, 1650});
  driver_.Step();
  EXPECT_FLOAT_EQ(fixed_->Horizontal(), 0.5f);
  EXPECT_FLOAT_EQ(fixed_->Vertical(), 0);
  EXPECT_TRUE(fixed_->IsHeld());
  // (300, -400) over the radius 100 is (3, -4), of length 5; divided by 5, with up positive, that
  // is (0.6, 0.8).
  platform::input::TouchMove({250 + 300, 1650 - 400});  // far out: limited to length 1
  driver_.Step();
  EXPECT_FLOAT_EQ(fixed_->Horizontal(), 0.6f);
  EXPECT_FLOAT_EQ(fixed_->Vertical(), 0.8f);
  platform::input::TouchUp({550, 1250});
  driver_.Step();
  EXPECT_EQ(fixed_->Horizontal(), 0);
  EXPECT_EQ(fixed_->Vertical(), 0);
  EXPECT_FALSE(fixed_->IsHeld());
}

TEST_F(Sticks, AFloatingStickCentresOnTheFingerAndHidesWhenLetGoUnlessAskedNotTo) {
  platform::GameObject* background = platform::FindObject("Canvas/Floating/Background");
  EXPECT_FALSE(background->ActiveSelf());
  platform::input::TouchDown({600, 1300});
  platform::input::TouchMove({600, 1330});
  driver_.Step();
  EXPECT_TRUE(background->ActiveSelf());
  EXPECT_FLOAT_EQ(background->WorldRect().Center().x, 600);
  EXPECT_FLOAT_EQ(background->WorldRect().Center().y, 1300);
  // 30 units down over a radius of 50.
  EXPECT_FLOAT_EQ(floating_->Vertical(), -0.6f);
  platform::input::TouchUp({600, 1330});
  driver_.Step();
  EXPECT_FALSE(background->ActiveSelf());
  EXPECT_EQ(floating_->Vertical(), 0);

  floating_->SetAlwaysVisible(true);
  floating_->m_SnapToRest = true;
  EXPECT_TRUE(background->ActiveSelf());
  // Inside the stick's area but away from its rest: a background left at the finger would have x
  // at 900.
  platform::input::Tap({900, 1700});
  driver_.Step();
  EXPECT_TRUE(background->ActiveSelf());
  EXPECT_FLOAT_EQ(background->WorldRect().Center().x, 750);  // back at its rest
}

TEST_F(Sticks, TheDriverHoldsAStickAtGivenValuesUntilReleased) {
  EXPECT_TRUE(driver_.HoldStick("Canvas/Fixed", {1, 1}));  // each axis on its own, not the circle
  driver_.RunFrames(3);
  EXPECT_EQ(fixed_->Horizontal(), 1);
  EXPECT_EQ(fixed_->Vertical(), 1);
  // Replaces the earlier hold without a frame in between; -2 is limited to -1.
  driver_.HoldStick("Canvas/Fixed", {-2, 0.1f});
  EXPECT_EQ(fixed_->Horizontal(), -1);
  EXPECT_FLOAT_EQ(fixed_->Vertical(), 0.1f);
  EXPECT_TRUE(driver_.ReleaseStick("Canvas/Fixed"));
  EXPECT_EQ(fixed_->Direction().x, 0);
  platform::LogCapture log;
  // The first path names no object, the second an object without a joystick.
  EXPECT_FALSE(driver_.HoldStick("Canvas/Nothing", {1, 0}));
  EXPECT_FALSE(driver_.HoldStick("Canvas", {1, 0}));
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
}
