#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene.h"
#include "shell/default_controller.h"
#include "shell/effects.h"
#include "shell/tutorial_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "tests/support/sandbox_fixture.h"

// A new player's tutorial against the sandbox world from its first step, tapping what the overlay
// marks.
namespace {

class TutorialSandboxTest : public test_support::SandboxGameFixture {
 protected:
  TutorialSandboxTest() {
    Config::m_TutorialDone = 0;
    Config::m_TutorialStep = 1;
  }

  static std::string PathOf(const platform::GameObject* go) {
    std::string path = go->Name();
    for (const platform::GameObject* up = go->Parent(); up; up = up->Parent()) path = up->Name() + "/" + path;
    return path;
  }

  // The objects the markers sit on.
  static std::vector<platform::GameObject*> Marked() {
    std::vector<platform::GameObject*> marked;
    for (EffectCrosshair* marker : platform::FindObjectsOfType<EffectCrosshair>())
      if (!marker->Object()->IsDestroyed() && marker->Object()->Parent()) marked.push_back(marker->Object()->Parent());
    return marked;
  }
  static std::string MarkedList() {
    std::string list;
    for (platform::GameObject* go : Marked()) list += "\n  " + PathOf(go);
    return list.empty() ? " none" : list;
  }
  // What the overlay sees on top.
  static std::string TopPanel() {
    auto* controller = platform::FindObjectOfType<DefaultController>();
    return "\ntop panel: " + (controller ? controller->GetPanel() : std::string("no controller"));
  }
  // A pattern ending in ':' stands for any row of that prefix ("Hero:").
  static bool Matches(const std::string& path, std::string_view pattern) {
    if (pattern.ends_with(':')) {
      const size_t at = path.rfind('/');
      return std::string_view(path).substr(at == std::string::npos ? 0 : at + 1).starts_with(pattern);
    }
    return path == pattern || path.ends_with("/" + std::string(pattern));
  }

  bool HideHint() {
    if (!Data::m_TutorialVisible || driver.Tap("Canvas/TutorialPanel/PanelControl/ButtonContinue")) return true;
    ADD_FAILURE() << "the hint's continue button takes no tap";
    return false;
  }

  // As the player: the hint's text box out of the way, the list scrolled to the marked object, and
  // a tap on it.
  bool TapMarked(std::string_view pattern) {
    platform::GameObject* target = nullptr;
    for (platform::GameObject* go : Marked())
      if (!target && Matches(PathOf(go), pattern)) target = go;
    if (!target) {
      ADD_FAILURE() << "step " << Config::m_TutorialStep << " in " << platform::SceneName() << " marks no " << pattern
                    << "; it marks:" << MarkedList() << TopPanel();
      return false;
    }
    if (!HideHint()) return false;
    if (PathOf(target).find("/Scrollable/") != std::string::npos && !driver.ScrollTo(PathOf(target))) return false;
    if (!driver.Tap(target)) {
      ADD_FAILURE() << "step " << Config::m_TutorialStep << ": the tap does not reach " << PathOf(target);
      return false;
    }
    RunFor(1);  // a scene's fade, a dialog's opening
    return Settle();
  }
};

TEST_F(TutorialSandboxTest, ANewPlayerWalksTheStepsByTappingWhatTheyMark) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_TRUE(TutorialPanel::Instance);

  struct Move {
    int step;          // the step the player is on before the tap
    const char* tap;   // what he taps among the marked objects
    bool marked = true;  // else a path: what he taps on his own
    const char* typed = nullptr;  // and, for a field, what he types into it
  } walk[] = {
      {1, "Craftsman:1/Button"},
      {2, "StorageItem:211"},
      {2, "CraftingControl/Button"},
      {3, "Craftsman:1/Button"},  // speeds the craft up with crafting tickets
      {3, "ApprovalPanel/Panel/Button"},
      {4, "ItemDonePanel/Panel/Button"},
      {4, "MenuHeroes"},
      {4, "HeroSlot:1"},
      {5, "ButtonEquipment"},
      {6, "StorageItem:1111"},
      {6, "ItemInfoControl/Button"},
      {7, "EquipPanel/Panel/PanelClose"},
      {7, "HeroPanel/Panel/PanelClose"},
      {7, "HeroControl/Button"},
      {7, "Mission:101"},
      {8, "Hero:"},
      {8, "HeroSelectionControl/Button"},
      {9, "Mission:101/Button"},  // speeds the mission up with mission tickets
      {9, "ApprovalPanel/Panel/Button"},
      {10, "MissionDonePanel/Panel/ButtonContinue"},
      {10, "MenuTrading"},
      {10, "SellInfoControl/Button"},
      {11, "StorageItem:"},
      {11, "SellPanel/Panel/SellControl/SellButton"},
      {12, "MessagePanel/Panel/Content/Button"},  // the sale's message
      {12, "MenuStorage"},
      {12, "StorageItemPlus"},
      {13, "Canvas/ApprovalPanel/Panel/Button", false},  // buys the room
      {13, "MenuChests"},
      {13, "OpenControl/Button1"},
      {14, "ChestResultPanel/Panel/Continue"},
      {14, "MenuMain"},
      {14, "MenuSettings"},
      {15, "NameButton"},
      {16, "Canvas/UsernamePanel/Panel/AccessControl/InputFieldName", false, "Wanderer"},
      {16, "Canvas/UsernamePanel/Panel/AccessControl/InputFieldPassword1", false, "secret1"},
      {16, "Canvas/UsernamePanel/Panel/AccessControl/InputFieldPassword2", false, "secret1"},
      {16, "Canvas/UsernamePanel/Panel/AccessControl/Button", false},
      {16, "Canvas/MessagePanel/Panel/Content/Button", false},  // the name is his
      {16, "Canvas/SettingsPanel/Panel/Close", false},
      {16, "ChatControl/Icon"},
  };
  for (const Move& move : walk) {
    SCOPED_TRACE(std::to_string(move.step) + ": " + move.tap);
    ASSERT_EQ(Config::m_TutorialStep, move.step) << "in " << platform::SceneName() << ", marked:" << MarkedList();
    if (move.marked) {
      ASSERT_TRUE(TapMarked(move.tap));
    } else if (move.typed) {
      ASSERT_TRUE(HideHint());
      ASSERT_TRUE(driver.Type(move.tap, move.typed));
      ASSERT_TRUE(Settle());
    } else {
      ASSERT_TRUE(HideHint());
      ASSERT_TRUE(driver.Tap(move.tap)) << "marked:" << MarkedList();
      ASSERT_TRUE(Settle());
    }
  }
  // The chat's opening ends the tutorial: the end texts, no markers, and no overlay once he
  // quits it, not even in the next scene.
  EXPECT_EQ(Config::m_TutorialStep, 17);
  EXPECT_EQ(Config::m_TutorialDone, 1);
  ASSERT_TRUE(TutorialPanel::Instance);
  EXPECT_EQ(driver.TextOf("Canvas/TutorialPanel/PanelControl/Headline/Text"), Language::Get("TutorialEnd.Headline"));
  EXPECT_EQ(MarkedList(), " none");
  ASSERT_TRUE(driver.Tap("Canvas/TutorialPanel/PanelControl/ButtonContinue"));
  EXPECT_FALSE(TutorialPanel::Instance);
  ASSERT_TRUE(driver.Tap("Canvas/ChatPanel/Panel/Close")) << driver.Dump();
  ASSERT_TRUE(driver.Tap("MenuCraftsmen"));
  RunFor(1);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(platform::SceneName(), "Craftsmen");
  EXPECT_FALSE(TutorialPanel::Instance);
}

}  // namespace
