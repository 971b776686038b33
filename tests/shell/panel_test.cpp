/*
 * Drives real panels through Show, ClosePanel, the back key and scene changes, and checks that
 * three records agree: the class's Instance, the controller's m_PanelList and the objects in the
 * scene. Instance and the list change at once on a close, while the object leaves only at the end
 * of the frame, which is why many checks step the driver first. PanelTest enters the Heroes scene
 * and so has a controller. PanelWithoutControllerTest enters nothing by itself, so that its tests
 * can choose a scene without a controller or stay without a Canvas.
 */
#include <gmock/gmock.h>

#include "platform/device/audio.h"
#include "platform/engine/registry.h"
#include "shell/message_panel.h"
#include "shell/yes_no_panel.h"
#include "tests/shell/shell_fixture.h"

namespace {
// A panel with a closing step of its own, as the mailbox has.
class MailboxTestPanel : public DefaultPanel<MailboxTestPanel> {
 public:
  static MailboxTestPanel* Show() { return Open(); }
  // Plays its sound and then hands over to the base class, which does the actual closing. The
  // sound makes it countable whether a closing went through this method or around it.
  void ClosePanel() {
    SoundHelper::Play(Sound::MailboxCloseMenu);
    DefaultPanel::ClosePanel();
  }

 protected:
  void Awake() override { PreparePanel(this, true); }
};
VARNHOLD_COMPONENT(MailboxTestPanel);

// Lists the stack from bottom to top. An entry whose object has died appears as "<ended>" instead
// of being dereferenced, so a stale entry shows up in the comparison.
std::vector<std::string> StackNames(const DefaultController& c) {
  std::vector<std::string> names;
  for (const auto& entry : c.m_PanelList) names.push_back(entry ? entry->Name() : "<ended>");
  return names;
}

// Adds each comparison as 0 or 1, which gives the number of times exactly this clip is in the
// audio history.
int Played(const std::string& clip) {
  int n = 0;
  for (const auto& p : platform::audio::History()) n += p.clip == clip;
  return n;
}
}  // namespace

class PanelTest : public ShellTest {
 protected:
  void SetUp() override {
    WriteResource("prefab/MailboxTestPanel.json", R"({"components": [{"type": "MailboxTestPanel"}]})");
    // Sounds at a low saved volume are never played, so without this the closing sound counted
    // below could be missing for the wrong reason.
    Config::m_VolumeSound = 1;
    Enter(MySceneManager::SCENE_HEROES);
    driver_.RunFor(1);  // the back key acts only 0.5 s after the last action, the app's start included
  }
};

// The second Show closes the open panel before the new one takes its place, so the stack never
// holds two entries of one class.
TEST_F(PanelTest, ShowOfAnOpenClassLeavesOneEntryWithTheNewPanelOnTop) {
  MessagePanel* first = MessagePanel::Show("one");
  MessagePanel* second = MessagePanel::Show("two");
  // Comparing the addresses is meaningful because the first object still exists until the frame
  // ends, so its memory can't have been reused.
  ASSERT_NE(first, second);
  EXPECT_EQ(MessagePanel::Instance.Get(), second);
  EXPECT_THAT(StackNames(*Controller()), ::testing::ElementsAre("MessagePanel"));
  EXPECT_EQ(Controller()->m_PanelList.back().Get(), second->Object());
  driver_.Step();  // the old one leaves at the end of the frame; its destruction step must not clear Instance
  EXPECT_EQ(MessagePanel::Instance.Get(), second);
  EXPECT_EQ(platform::FindObjectsOfType<MessagePanel>().size(), 1u);
}

TEST_F(PanelTest, PanelsOfTwoClassesStackInOrderAndCloseFromTheTop) {
  MessagePanel::Show("below");
  YesNoPanel* question = YesNoPanel::Show();
  EXPECT_THAT(StackNames(*Controller()), ::testing::ElementsAre("MessagePanel", "YesNoPanel"));
  EXPECT_EQ(Controller()->GetPanel(), "YesNoPanel");
  EXPECT_GT(question->Object()->SiblingIndex(), MessagePanel::Instance->Object()->SiblingIndex());  // drawn above
  // Switched on before the close, whose log line is checked below.
  Server::LOGGING = true;
  platform::LogCapture log;
  question->ClosePanel();
  EXPECT_TRUE(log.Contains("DefaultController.UnregisterPanel(): YesNoPanel unregistered."));
  EXPECT_EQ(Controller()->GetPanel(), "MessagePanel");
  // No frame has run since the close: Instance must be empty already, not only once the object is
  // destroyed.
  EXPECT_FALSE(YesNoPanel::Instance);
  MessagePanel::Instance->ClosePanel();
  EXPECT_EQ(Controller()->GetPanel(), "None");
}

// Hiding is not closing. Instance and the stack entry stay, so the back key still finds the panel
// as the topmost one.
TEST_F(PanelTest, AHiddenPanelStaysOnTheStackTakesNoTouchesAndTheBackKeyClosesIt) {
  MessagePanel* panel = MessagePanel::Show("hidden");
  panel->SetVisible(false);
  EXPECT_FALSE(panel->IsVisible());
  driver_.Step();
  EXPECT_FALSE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  EXPECT_EQ(Controller()->GetPanel(), "MessagePanel");
  EXPECT_TRUE(MessagePanel::Instance);
  PressBack();
  driver_.Step();
  EXPECT_FALSE(MessagePanel::Instance);
  EXPECT_EQ(platform::FindObject("Canvas/MessagePanel"), nullptr);
}

TEST_F(PanelTest, TheBackKeySkipsAPanelsOwnClosingWhileItsShowRunsIt) {
  const std::string closing = "sfx/Mailbox_Close_Menu";
  MailboxTestPanel::Show();
  // Replacement runs the class's own ClosePanel, so the count is one here and must still be one
  // after the back key has closed the second panel.
  MailboxTestPanel::Show();  // closes the open one through its own ClosePanel
  driver_.Step();
  EXPECT_EQ(Played(closing), 1);
  PressBack();
  driver_.Step();
  EXPECT_EQ(Played(closing), 1);
  EXPECT_FALSE(MailboxTestPanel::Instance);
  EXPECT_EQ(Controller()->GetPanel(), "None");
}

TEST_F(PanelTest, AListenerThatOpensANewerPanelOfTheClassKeepsItReachable) {
  MessagePanel* first = MessagePanel::Show("first");
  MessagePanel* second = nullptr;
  // The listener runs in the middle of the first panel's closing and moves Instance to the second.
  // The rest of that closing must notice that Instance is no longer its own and leave it alone, or
  // the second panel would stay on screen with nothing pointing to it.
  first->OnClose.AddListener([&] { second = MessagePanel::Show("second"); });
  driver_.Step();
  ASSERT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  ASSERT_NE(second, nullptr);
  driver_.Step();
  EXPECT_EQ(MessagePanel::Instance.Get(), second);
  EXPECT_EQ(Controller()->GetPanel(), "MessagePanel");
  EXPECT_EQ(platform::FindObjectsOfType<MessagePanel>().size(), 1u);
  // A later Show still finds and replaces it.
  MessagePanel* third = MessagePanel::Show("third");
  driver_.Step();
  EXPECT_EQ(platform::FindObjectsOfType<MessagePanel>(), std::vector<MessagePanel*>{third});
}

TEST_F(PanelTest, APanelDestroyedWithoutClosingLeavesNoStaleEntry) {
  MessagePanel::Show("gone");
  YesNoPanel::Show();
  // Goes around ClosePanel, so the panel gets no chance to unregister in the usual way.
  platform::Destroy(YesNoPanel::Instance->Object());
  driver_.Step();
  EXPECT_FALSE(YesNoPanel::Instance);
  EXPECT_EQ(Controller()->GetPanel(), "MessagePanel");
  // A dead entry left on top would swallow this press, and MessagePanel would need a second one.
  PressBack();
  EXPECT_FALSE(MessagePanel::Instance);  // the first press closes the real top panel
}

TEST_F(PanelTest, AClosedPanelTakesNoTapAndTheMenuBelowItDoes) {
  const char* kMenuMain = "Canvas/BottomMenuDefault/MenuMain";
  // The lambdas capture nothing, so they convert to plain function pointers and both ways of
  // closing can run through the same steps.
  const std::pair<const char*, void (*)()> closings[] = {
      {"ClosePanel", [] { MessagePanel::Instance->ClosePanel(); }},
      {"Destroy", [] { MessagePanel::Destroy(); }},
  };
  for (const auto& [how, close] : closings) {
    SCOPED_TRACE(how);
    // The first round ends in the Main scene, so the second has to load Heroes again to start from
    // the same place.
    Enter(MySceneManager::SCENE_HEROES);
    MessagePanel::Show("covering the menu");
    driver_.Step();
    EXPECT_FALSE(driver_.Tap(kMenuMain));  // the open dialog's backdrop takes it
    EXPECT_EQ(platform::SceneName(), "Heroes");
    close();
    driver_.Step();
    EXPECT_EQ(platform::FindObject("Canvas/MessagePanel"), nullptr);
    EXPECT_EQ(Controller()->GetPanel(), "None");
    EXPECT_TRUE(driver_.Tap(kMenuMain));
    EXPECT_EQ(platform::SceneName(), "Main");
  }
}

// Both panels are left open on purpose: nothing closes them, and the handles must still be empty
// in the new scene.
TEST_F(PanelTest, ASceneChangeClearsEveryInstance) {
  MessagePanel::Show("a");
  YesNoPanel::Show();
  Enter(MySceneManager::SCENE_TRADING);
  EXPECT_FALSE(MessagePanel::Instance);
  EXPECT_FALSE(YesNoPanel::Instance);
  EXPECT_EQ(Controller()->GetPanel(), "None");
}

class PanelWithoutControllerTest : public ShellTest {};

TEST_F(PanelWithoutControllerTest, APanelInTheStartSceneWorksWithoutAStack) {
  int overlays = 0;
  // The fixture marks the tutorial as done, which alone would keep the count at zero. Clearing it
  // makes the zero at the end show that the missing controller is the reason.
  Config::m_TutorialDone = 0;
  DefaultController::SetTutorialOverlay([&] { ++overlays; });
  Enter(MySceneManager::SCENE_WELCOME);
  MessagePanel* panel = MessagePanel::Show("hello");
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->m_DefaultController);
  // Both calls would normally go to the controller, and here they have to cope with its absence.
  panel->ShowTutorial();
  panel->ClosePanel();
  driver_.Step();
  EXPECT_FALSE(MessagePanel::Instance);
  EXPECT_EQ(overlays, 0);
}

TEST_F(PanelWithoutControllerTest, OpeningAndClosingRefreshTheTutorialOverlayUntilItIsDone) {
  int overlays = 0;
  Config::m_TutorialDone = 0;
  DefaultController::SetTutorialOverlay([&] { ++overlays; });
  Enter(MySceneManager::SCENE_CHESTS);
  overlays = 0;  // what the scene opened of its own as it started
  MessagePanel::Show("x");
  EXPECT_EQ(overlays, 1);
  // Registering the same object twice neither adds an entry nor refreshes the overlay, so the
  // count stays at one.
  Controller()->RegisterPanel(MessagePanel::Instance->Object());  // already there: nothing
  EXPECT_EQ(overlays, 1);
  MessagePanel::Instance->ClosePanel();
  EXPECT_EQ(overlays, 2);
  // From here on an opening no longer refreshes the overlay, so the count stays at the two of the
  // earlier open and close.
  Config::m_TutorialDone = 1;
  MessagePanel::Show("y");
  EXPECT_EQ(overlays, 2);
}

// No scene is entered, so there is no Canvas. Show has to return null and leave Instance empty,
// and the error names the class that was asked for.
TEST_F(PanelWithoutControllerTest, ShowWithoutACanvasReportsAndMakesNothing) {
  platform::LogCapture log;
  EXPECT_EQ(MessagePanel::Show("nowhere"), nullptr);
  EXPECT_FALSE(MessagePanel::Instance);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "MessagePanel.Show(): the scene has no \"Canvas\""));
}
