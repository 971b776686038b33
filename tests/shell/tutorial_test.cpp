#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "net/server.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "shell/effects.h"
#include "shell/message_panel.h"
#include "shell/tutorial_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "tests/shell/shell_fixture.h"

namespace {

// A scene with its bottom menu and the tutorial running; the objects a step points at are
// made by each test.
class TutorialTest : public ShellTest {
 protected:
  TutorialTest() {
    Config::m_TutorialDone = 0;
    Data::m_TutorialVisible = false;
  }

  // Enters a scene holding `objects` with the overlay at `step`; `panel`, when given, is the
  // top of the stack.
  void Open(int scene, int step, const std::vector<std::string>& objects = {}, const std::string& panel = "") {
    Config::m_TutorialStep = step;
    Enter(scene);
    Controller()->DrawBottomMenu(scene);
    Data::m_TutorialVisible = false;  // hidden, unless the step finds its own screen
    for (const std::string& path : objects) Make(path);
    if (!panel.empty()) Controller()->RegisterPanel(Make(panel));
    Controller()->ShowTutorial();
    driver_.Step();  // the overlay starts and refreshes
  }

  // An object below the canvas at a path of names, made as needed.
  platform::GameObject* Make(const std::string& path) {
    platform::GameObject* at = platform::FindObject("Canvas");
    size_t from = 0;
    while (from <= path.size()) {
      const size_t slash = path.find('/', from);
      const std::string name = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      platform::GameObject* next = nullptr;
      for (size_t i = 0; i < at->ChildCount() && !next; ++i)
        if (at->Child(i)->Name() == name) next = at->Child(i);
      at = next ? next : platform::GameObject::Create(name, at);
      if (slash == std::string::npos) break;
      from = slash + 1;
    }
    return at;
  }

  // The objects carrying a marker, as paths of names below the canvas, in the order placed.
  std::vector<std::string> Marked() const {
    std::vector<std::string> out;
    for (EffectCrosshair* marker : platform::FindObjectsOfType<EffectCrosshair>()) {
      if (marker->Object()->IsDestroyed()) continue;  // removed, leaving at the end of the frame
      std::string path;
      for (const platform::GameObject* at = marker->Object()->Parent(); at && at->Name() != "Canvas"; at = at->Parent())
        path = at->Name() + (path.empty() ? "" : "/" + path);
      out.push_back(path);
    }
    return out;
  }
  std::string Headline() const { return driver_.TextOf("Canvas/TutorialPanel/PanelControl/Headline/Text"); }
  std::string Content() const { return driver_.TextOf("Canvas/TutorialPanel/PanelControl/Textbox/Text"); }
  float BoxAlpha() const { return platform::FindObject("Canvas/TutorialPanel/PanelControl")->GetComponent<platform::CanvasGroup>()->alpha; }
};

constexpr int kMain = 1, kCraftsmen = 2, kStorage = 3, kHeroes = 4, kTrading = 5, kChests = 6;
// "ItemSlot:0" and on.
std::vector<std::string> Slots(int count) {
  std::vector<std::string> slots;
  for (int i = 0; i < count; ++i) slots.push_back("ItemSlot:" + std::to_string(i));
  return slots;
}
constexpr const char* kSellGrid = "SellPanel/Panel/StorageControl/Control/Area/Scrollable/Rect/Content/";

TEST_F(TutorialTest, EachStepPicksItsTextAndMarkersForTheSceneAndThePanel) {
  const struct {
    int scene, step;
    const char* panel;
    std::vector<std::string> objects;  // made before the overlay refreshes
    const char* content;
    std::vector<std::string> marked;
    bool forced;  // Content of its own screen shows the text box
  } cases[] = {
      {kStorage, 1, "", {}, "Tutorial01.SceneOther", {"BottomMenuDefault/MenuCraftsmen"}, false},
      // The craftsmen scene brings its own cards.
      {kCraftsmen, 1, "", {}, "Tutorial01.Content", {"Panel/List/Craftsman:1/Button"}, true},
      {kCraftsmen, 2, "RecipePanel", {"StorageItem:211", "StorageItem:251", "CraftingControl/Button"}, "Tutorial02.Content",
       {"StorageItem:211", "StorageItem:251", "CraftingControl/Button"}, true},
      {kCraftsmen, 2, "YesNoPanel", {"Craftsman:1/Button"}, "Tutorial02.PanelOther", {}, false},
      {kCraftsmen, 3, "ApprovalPanel", {"ApprovalPanel/Panel/Button"}, "Tutorial03.Content", {"ApprovalPanel/Panel/Button"}, false},
      {kCraftsmen, 4, "ItemDonePanel", {"ItemDonePanel/Panel/Button"}, "Tutorial04.SceneOther", {"ItemDonePanel/Panel/Button"}, false},
      {kHeroes, 8, "HeroSelectionPanel", {"HeroSelectionControl/List/Hero:7", "HeroSelectionControl/List/Spacer",
       "HeroSelectionControl/List/Hero:9", "HeroSelectionControl/Button"}, "Tutorial08.Content",
       {"HeroSelectionControl/List/Hero:7", "HeroSelectionControl/List/Hero:9", "HeroSelectionControl/Button"}, true},
      // The heroes scene has a mission list of its own: the rows go into it.
      {kHeroes, 9, "", {"Panel/MissionControl/Scrollable/Rect/Content/Mission:101/Button",
       "Panel/MissionControl/Scrollable/Rect/Content/Other/Button"},
       "Tutorial09.Content", {"Panel/MissionControl/Scrollable/Rect/Content/Mission:101/Button"}, true},
      // The trading and storage scenes bring their own sell button and grid.
      {kTrading, 10, "", {}, "Tutorial10.Content", {"Panel/SellInfoControl/Button"}, true},
      {kTrading, 12, "MessagePanel", {"MessagePanel/Panel/Content/Button"}, "Tutorial12.SceneOther",
       {"MessagePanel/Panel/Content/Button"}, false},
      {kStorage, 12, "", {"Panel/StorageControl/Control/Area/Scrollable/Rect/Content/StorageItem:5",
       "Panel/StorageControl/Control/Area/Scrollable/Rect/Content/StorageItemPlus"}, "Tutorial12.Content",
       {"Panel/StorageControl/Control/Area/Scrollable/Rect/Content/StorageItemPlus"}, true},
      {kChests, 14, "ChestResultPanel", {"ChestResultPanel/Panel/Continue"}, "Tutorial14.SceneOther",
       {"ChestResultPanel/Panel/Continue"}, false},
      {kMain, 14, "YesNoPanel", {}, "Tutorial14.PanelOther", {"AccountControl/MenuSettings"}, false},
      {kChests, 16, "", {"ChatControl/Icon"}, "Tutorial16.Content", {"ChatControl/Icon"}, false},
      {kHeroes, 5, "HeroPanel", {"ButtonEquipment"}, "Tutorial05.Content", {"ButtonEquipment"}, true},
      {kHeroes, 5, "YesNoPanel", {"HeroSlot:1"}, "Tutorial05.PanelOther", {"HeroSlot:1"}, false},
      {kMain, 5, "", {}, "Tutorial05.SceneOther", {"BottomMenuDefault/MenuHeroes"}, false},
      {kHeroes, 6, "EquipPanel", {"StorageItem:1111", "ItemInfoControl/Button"}, "Tutorial06.Content",
       {"StorageItem:1111", "ItemInfoControl/Button"}, true},
      {kHeroes, 6, "HeroPanel", Slots(11), "Tutorial06.PanelOther", Slots(10), false},
      {kHeroes, 6, "YesNoPanel", {"HeroSlot:1"}, "Tutorial06.PanelOther", {"HeroSlot:1"}, false},
      {kHeroes, 7, "MissionSelectionPanel", {"Mission:101", "Mission:102"}, "Tutorial07.Content",
       {"Mission:101", "Mission:102"}, true},
      {kHeroes, 7, "YesNoPanel", {"HeroControl/Button"}, "Tutorial07.PanelOther", {"HeroControl/Button"}, false},
      {kStorage, 7, "", {}, "Tutorial07.SceneOther", {"BottomMenuDefault/MenuHeroes"}, false},
      {kTrading, 11, "SellPanel", {std::string(kSellGrid) + "StorageItem:5", std::string(kSellGrid) + "Other",
       std::string(kSellGrid) + "StorageItem:9", "SellPanel/Panel/SellControl/SellButton"}, "Tutorial11.Content",
       {std::string(kSellGrid) + "StorageItem:5", std::string(kSellGrid) + "StorageItem:9",
        "SellPanel/Panel/SellControl/SellButton"}, true},
      {kTrading, 11, "YesNoPanel", {}, "Tutorial11.PanelOther", {"Panel/SellInfoControl/Button"}, false},
      {kChests, 13, "", {}, "Tutorial13.Content", {"Panel/OpenControl/Button1"}, true},
      {kMain, 13, "", {}, "Tutorial13.SceneOther", {"BottomMenuDefault/MenuChests"}, false},
      // Not registered: the name step waits for the settings' name button.
      {kMain, 15, "SettingsPanel", {"NameButton"}, "Tutorial15.Content", {"NameButton"}, true},
      {kMain, 15, "", {}, "Tutorial15.PanelOther", {"AccountControl/MenuSettings"}, false},
      {kStorage, 15, "", {}, "Tutorial15.SceneOther", {"BottomMenuDefault/MenuMain"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step << " in scene " << c.scene << " under " << c.panel);
    Data::m_TutorialVisible = false;
    Open(c.scene, c.step, c.objects, c.panel);
    EXPECT_EQ(Headline(), "Tutorial" + std::string(c.step < 10 ? "0" : "") + std::to_string(c.step) + ".Headline");
    EXPECT_EQ(Content(), c.content);
    EXPECT_EQ(Marked(), c.marked);
    EXPECT_EQ(Data::m_TutorialVisible, c.forced);
    EXPECT_FLOAT_EQ(BoxAlpha(), c.forced ? 1.0f : 0.0f);
  }
}

// Over the hero or equipment dialog the step only points at their close button and keeps its text.
TEST_F(TutorialTest, TheMissionStepOverAnOpenHeroDialogPointsAtItsCloseButtonAndKeepsItsText) {
  Open(kHeroes, 7, {"Mission:101", "Mission:102"}, "MissionSelectionPanel");
  ASSERT_EQ(Content(), "Tutorial07.Content");
  for (const char* dialog : {"EquipPanel", "HeroPanel"}) {
    SCOPED_TRACE(dialog);
    Make(std::string(dialog) + "/Panel/PanelClose");
    Controller()->RegisterPanel(platform::FindObject(std::string("Canvas/") + dialog));
    TutorialPanel::Instance->Refresh();
    EXPECT_EQ(Content(), "Tutorial07.Content");
    EXPECT_EQ(Marked(), std::vector<std::string>{std::string(dialog) + "/Panel/PanelClose"});
    Controller()->UnregisterPanel(platform::FindObject(std::string("Canvas/") + dialog));
  }
}

TEST_F(TutorialTest, AMissingObjectEndsTheStepThereWithoutACrash) {
  Server::LOGGING = true;
  platform::LogCapture log;
  Open(kCraftsmen, 2, {"StorageItem:251", "CraftingControl/Button"}, "RecipePanel");  // no "StorageItem:211"
  EXPECT_EQ(Content(), "Tutorial02.Content");
  EXPECT_TRUE(Marked().empty());
  EXPECT_TRUE(log.Contains("Null reference in Tutorial"));
  EXPECT_TRUE(log.Contains("TutorialPanel.Refresh(2, 2, RecipePanel)"));
  // A missing child of a found object only costs its marker.
  Config::m_TutorialStep = 3;
  Controller()->UnregisterPanel(platform::FindObject("Canvas/RecipePanel"));
  platform::FindObject("Canvas/Panel/List/Craftsman:1")->SetName("Other");  // the scene's card, with its button
  Make("Craftsman:1");
  TutorialPanel::Instance->Refresh();
  EXPECT_EQ(Content(), "Tutorial03.Content");
  EXPECT_TRUE(Marked().empty());
}

TEST_F(TutorialTest, ACompletedStepRefreshesTheOverlayAndShowsItAgain) {
  Open(kCraftsmen, 1, {"Craftsman:1/Button"});
  driver_.Tap("Canvas/TutorialPanel/PanelControl/ButtonContinue");  // not done: only hides
  EXPECT_TRUE(TutorialPanel::Instance);
  EXPECT_FLOAT_EQ(BoxAlpha(), 0);
  EXPECT_FALSE(Data::m_TutorialVisible);
  EXPECT_FALSE(platform::FindObject("Canvas/TutorialPanel")->TryFind("Background")->ActiveSelf());
  EXPECT_FALSE(Marked().empty());  // markers stay while the text box is hidden
  Data::TutorialStepDone(1);
  EXPECT_EQ(Config::m_TutorialStep, 2);
  EXPECT_EQ(Headline(), "Tutorial02.Headline");
  EXPECT_EQ(Content(), "Tutorial02.PanelOther");
  EXPECT_FLOAT_EQ(BoxAlpha(), 1);
  // The guide button toggles the text box.
  driver_.Tap("Canvas/TutorialPanel/GuideControl");
  EXPECT_FLOAT_EQ(BoxAlpha(), 0);
  EXPECT_FLOAT_EQ(platform::FindObject("Canvas/TutorialPanel/GuideControl")->GetComponent<platform::CanvasGroup>()->alpha, 0.5f);
  driver_.Tap("Canvas/TutorialPanel/GuideControl");
  EXPECT_FLOAT_EQ(BoxAlpha(), 1);
}

TEST_F(TutorialTest, ARegisteredPlayerPassesTheNameStepAtOnce) {
  Data::m_Register = 1;
  Open(kStorage, 15);
  EXPECT_EQ(Config::m_TutorialStep, 16);
  EXPECT_EQ(Headline(), "Tutorial16.Headline");
}

TEST_F(TutorialTest, SkippingEndsTheTutorialForGoodAndKeepsTheStep) {
  Open(kCraftsmen, 1, {"Craftsman:1/Button"});
  ASSERT_TRUE(driver_.Tap("Canvas/TutorialPanel/PanelControl/ButtonSkip"));
  EXPECT_EQ(driver_.TextOf("Canvas/MessagePanel/Panel/Content/Text"), "MessagePanel.Tutorial.Skip");
  EXPECT_EQ(Config::m_TutorialDone, 1);
  EXPECT_EQ(Config::m_TutorialStep, 1);
  driver_.Step();
  EXPECT_FALSE(TutorialPanel::Instance);
  EXPECT_TRUE(Marked().empty());
  Config::Reset();
  Config::SetUp();  // saved
  EXPECT_EQ(Config::m_TutorialDone, 1);
  Data::TutorialStepDone(1);
  Controller()->ShowTutorial();
  EXPECT_EQ(Config::m_TutorialStep, 2);
  EXPECT_FALSE(TutorialPanel::Instance);
}

// A step completed in the frame the overlay is skipped reaches no overlay: the one skipped is on
// its way out and no other is made.
TEST_F(TutorialTest, AStepDoneAsTheOverlayLeavesDoesNotRefreshIt) {
  Open(kCraftsmen, 1, {"Craftsman:1/Button"});
  ASSERT_TRUE(driver_.Tap("Canvas/TutorialPanel/PanelControl/ButtonSkip"));
  Server::LOGGING = true;
  platform::LogCapture lines;
  Data::TutorialStepDone(1);
  EXPECT_EQ(Config::m_TutorialStep, 2);
  EXPECT_TRUE(lines.Contains("TutorialStepDone(1)"));
  EXPECT_FALSE(lines.Contains("TutorialPanel.Refresh("));
  EXPECT_TRUE(Marked().empty());
  driver_.Step();
  EXPECT_FALSE(platform::FindObject("Canvas/TutorialPanel"));
}

// Once the tutorial is skipped and its message closed, nothing of either stays over the bottom
// menu: a click on it opens the scene it names.
TEST_F(TutorialTest, AfterTheTutorialIsSkippedTheBottomMenuTakesItsTaps) {
  Open(kCraftsmen, 1, {"Craftsman:1/Button"});
  ASSERT_TRUE(driver_.Tap("Canvas/TutorialPanel/PanelControl/ButtonSkip"));
  ASSERT_TRUE(driver_.Tap("Canvas/MessagePanel/Panel/Content/Button"));
  driver_.Step();
  EXPECT_FALSE(platform::FindObject("Canvas/TutorialPanel"));
  EXPECT_FALSE(platform::FindObject("Canvas/MessagePanel"));
  EXPECT_TRUE(driver_.Tap("Canvas/BottomMenuDefault/MenuMain"));
  EXPECT_EQ(platform::SceneName(), "Main");
}

TEST_F(TutorialTest, AStepOutsideOneToSixteenShowsTheEnd) {
  for (const int step : {0, 17, 40}) {
    SCOPED_TRACE(step);
    Open(kChests, step);
    EXPECT_EQ(Headline(), "TutorialEnd.Headline");
    EXPECT_EQ(Content(), "TutorialEnd.Content");
    EXPECT_EQ(driver_.TextOf("Canvas/TutorialPanel/PanelControl/ButtonContinue/Text"), "TutorialPanel.ButtonQuit");
    EXPECT_FALSE(driver_.Tap("Canvas/TutorialPanel/PanelControl/ButtonSkip"));
    EXPECT_FLOAT_EQ(BoxAlpha(), 1);
  }
  // Finishing the last step ends it; continue then takes the overlay away.
  Open(kChests, 16, {"ChatControl/Icon"});
  Data::TutorialStepDone(16);
  EXPECT_EQ(Config::m_TutorialDone, 1);
  EXPECT_EQ(Headline(), "TutorialEnd.Headline");
  driver_.Tap("Canvas/TutorialPanel/PanelControl/ButtonContinue");
  driver_.Step();
  EXPECT_FALSE(TutorialPanel::Instance);
}

TEST_F(TutorialTest, TheOverlayStaysAbovePanelsAsTheyOpenAndClose) {
  Open(kCraftsmen, 1, {});  // the scene's own card
  MessagePanel* message = MessagePanel::Show("hello");
  platform::GameObject* overlay = TutorialPanel::Instance->Object();
  EXPECT_GT(overlay->SiblingIndex(), message->Object()->SiblingIndex());
  EXPECT_EQ(TutorialPanel::Instance->m_Panel, "MessagePanel");
  EXPECT_TRUE(Marked().empty());  // step 1 with a panel: headline only
  message->ClosePanel();
  EXPECT_EQ(TutorialPanel::Instance->m_Panel, "None");
  EXPECT_EQ(Marked(), std::vector<std::string>{"Panel/List/Craftsman:1/Button"});
  EXPECT_EQ(platform::FindObjectsOfType<TutorialPanel>().size(), 1u);
}

}  // namespace
