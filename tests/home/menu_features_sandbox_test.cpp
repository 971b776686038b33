/*
 * Plays the main menu against a running sandbox server, so the answers come from its own state and
 * are not scripted. A test starts as a new player, taps through the interface and calls Settle
 * before it checks anything. One walks through the menu's features and returns to the main scene
 * after each; the other enters a promotion code three times and follows the gold. The log must
 * hold no error line at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/scene.h"
#include "home/promotion_panels.h"
#include "home/show_control.h"
#include "shell/default_controller.h"
#include "home/main_controller.h"
#include "state/config.h"
#include "state/data.h"
#include "tests/support/sandbox_fixture.h"

namespace {

// A new player on the sandbox server, started through the start scene as on a phone.
class MenuFeaturesSandboxTest : public test_support::SandboxGameFixture {
 protected:
  bool InScene(const std::string& name) const { return platform::SceneName() == name; }
  // Asks whichever controller the current scene has. Without one the answer is 0, the same as with
  // no panel open.
  size_t OpenPanels() const {
    auto* controller = platform::FindObjectOfType<DefaultController>();
    return controller ? controller->m_PanelList.size() : 0;
  }
  // What the back key does: the top panel closes.
  void Back() {
    if (auto* controller = platform::FindObjectOfType<DefaultController>()) controller->OnAndroidBackButton();
    driver.Step();
  }
  void ExpectNoErrorLine() {
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
  }

};

TEST_F(MenuFeaturesSandboxTest, EveryFeatureOfTheMainMenuOpensAndClosesWithoutAnErrorLine) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_TRUE(driver.Tap("Canvas/BottomMenuDefault/MenuMain"));
  // Waits for the controller as well as the scene name, since the checks that follow need the menu
  // itself.
  ASSERT_TRUE(RunUntil([this] { return InScene("Main") && MainController::Instance; }, 10));
  ASSERT_TRUE(Settle());

  // The banner rotates the sandbox's shows; the first one opens the event list.
  auto* banner = platform::FindObject("Canvas/ShowControl")->GetComponent<ShowControl>();
  EXPECT_TRUE(banner->m_Initialized);
  EXPECT_EQ(Data::m_Show.size(), 4u);

  struct Feature {
    const char* button;  // below the canvas
    const char* opens;   // the panel under the canvas, or the scene
    bool scene;
    // Read for the ShowControl rows, where it picks the show and with it the panel: 0 leads to the
    // event list and 3, the last of the four, to the adventure.
    int32_t show = 0;  // the banner's show on display
  } features[] = {
      {"ShowControl", "EventListPanel", false},
      {"ShowControl", "AdventurePanel", false, 3},
      {"TopMenuButtons/Group1/MenuEvents", "EventListPanel", false},
      {"TopMenuButtons/Group2/MenuTasks", "TaskPanel", false},
      {"TopMenuButtons/Group3/MenuCompetition", "CompetitionPanel", false},
      {"TopMenuButtons/Group3/MenuCalendar", "CalendarPanelV2", false},
      {"BottomMenuDefault/MenuCraftsmen", "Craftsmen", true},
      {"BottomMenuDefault/MenuStorage", "Storage", true},
      {"BottomMenuDefault/MenuHeroes", "Heroes", true},
      {"BottomMenuDefault/MenuTrading", "Trading", true},
      {"BottomMenuDefault/MenuChests", "Chests", true},
  };
  for (const Feature& f : features) {
    SCOPED_TRACE(f.button);
    Data::m_ShowPosition = f.show;
    // The position was changed behind the banner's back, so it has to start over to put that show
    // on display.
    if (std::string(f.button) == "ShowControl") banner->Initialize();
    ASSERT_TRUE(driver.Tap(std::string("Canvas/") + f.button));
    if (f.scene) {
      ASSERT_TRUE(RunUntil([&] { return InScene(f.opens); }, 10));
      ASSERT_TRUE(Settle());
      ASSERT_TRUE(driver.Tap("Canvas/BottomMenuDefault/MenuMain"));
      ASSERT_TRUE(RunUntil([this] { return InScene("Main") && MainController::Instance; }, 10));
      // Coming back loaded a new main scene; the old banner pointer must not be used for a later
      // row.
      banner = platform::FindObject("Canvas/ShowControl")->GetComponent<ShowControl>();
    } else {
      ASSERT_TRUE(Settle());
      EXPECT_NE(platform::FindObject(std::string("Canvas/") + f.opens), nullptr);
      // Exactly one entry: the panel has to be in the list for the back key to find it, and being
      // there twice would leave one behind after Back.
      EXPECT_EQ(OpenPanels(), 1u);
      Back();
      ASSERT_TRUE(Settle());
      EXPECT_EQ(platform::FindObject(std::string("Canvas/") + f.opens), nullptr);
      EXPECT_EQ(OpenPanels(), 0u);
    }
    ASSERT_TRUE(Settle());
    // The loop does not clear the log, so an error line is reported again for later rows; the
    // first trace that shows it names the feature.
    ExpectNoErrorLine();
  }
  // The tavern's button, whatever it opens by now.
  ASSERT_TRUE(driver.Tap("Canvas/TopMenuButtons/Group2/MenuTavern"));
  ASSERT_TRUE(Settle());
  // Back is pressed only if a panel opened. Either way the player must still be in the main scene.
  if (OpenPanels() > 0) Back();
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(InScene("Main"));
  ExpectNoErrorLine();
}

TEST_F(MenuFeaturesSandboxTest, TheSampleCodeIsRedeemedOnce) {
  ASSERT_TRUE(StartAsNewPlayer());
  // Kept as the base, so the checks hold whatever amount a new player starts with.
  const int32_t gold = Data::m_Gold;

  // A blank in front is part of the code; the right one counts once.
  const struct {
    const char* code;
    bool granted;
  } tries[] = {{" VARNHOLD", false}, {"VARNHOLD", true}, {"VARNHOLD", false}};
  for (const auto& [code, granted] : tries) {
    SCOPED_TRACE(code);
    PromotionPanel::Show();
    driver.Step();
    ASSERT_TRUE(driver.Type("Canvas/PromotionPanel/Panel/Frame/InputField", code));
    driver.Step();
    ASSERT_TRUE(driver.Tap("Canvas/PromotionPanel/Panel/Button"));
    ASSERT_TRUE(Settle());
    ASSERT_EQ(PromotionRewardPanel::Instance.Get() != nullptr, granted);
    if (granted) {
      const platform::GameObject* list = platform::FindObject("Canvas/PromotionRewardPanel/Panel/List");
      ASSERT_EQ(list->ChildCount(), 3u);
      // The entry is reached through its real name, as the list's children are made at run time.
      // The gold comes first.
      EXPECT_EQ(driver.TextOf("Canvas/PromotionRewardPanel/Panel/List/" + list->Child(0)->Name() + "/Amount"), "1500");
      EXPECT_EQ(Data::m_Gold, gold + 1500);
      ASSERT_TRUE(driver.Tap("Canvas/PromotionRewardPanel/Panel/Button"));
    } else {
      EXPECT_NE(PromotionPanel::Instance.Get(), nullptr);  // refused: the message shows over the entry
      EXPECT_NE(platform::FindObject("Canvas/MessagePanel"), nullptr);
      // Two steps back: the first closes the message on top, the second the entry beneath it.
      Back();
      Back();
    }
    ASSERT_TRUE(Settle());
  }
  // Checked again after the third try, which must not pay a second time.
  EXPECT_EQ(Data::m_Gold, gold + 1500);
  // On screen both refusals look alike to this test, so the server's output has to show that one
  // was for a used code and one for an invalid one.
  EXPECT_NE(sandbox_.Output().find("promotion.php Response.Promotion.Used"), std::string::npos);
  EXPECT_NE(sandbox_.Output().find("promotion.php Response.Promotion.Invalid"), std::string::npos);
  ExpectNoErrorLine();
}

}  // namespace
