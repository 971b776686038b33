#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "items/recipe_panel.h"
#include "platform/engine/scene.h"
#include "shell/help.h"
#include "home/settings_panel.h"
#include "state/config.h"
#include "tests/items/items_fixture.h"

namespace {

constexpr const char* kButton = "Canvas/RecipePanel/Panel/PanelHelp";
constexpr const char* kBubble = "Canvas/RecipePanel/Panel/HelpMessage";

// The help of the recipe dialog, as its own layout and the settings' layout make it.
class RecipeHelpTest : public ItemsTest {
 protected:
  RecipeHelpTest() {
    Config::m_TutorialDone = 1;
    Config::m_Help.clear();
    Config::m_MarkerHelp = true;
  }

  // The recipe dialog of a craftsman of kind `baseId`, started.
  void OpenRecipes(int32_t baseId) {
    auto artisan = std::make_shared<DataCraftsman>();
    artisan->m_Id = 10;
    artisan->m_BaseId = baseId;
    artisan->m_Level = 1;
    Data::m_Craftsman[10] = artisan;
    ASSERT_NE(RecipePanel::Show(10), nullptr);
    driver.Step();
  }
  void CloseRecipes() {
    if (RecipePanel* panel = RecipePanel::Instance.Get()) panel->ClosePanel();
    driver.Step();
  }
  static platform::GameObject* Bubble() { return platform::FindObject(kBubble); }
  // A tap on the settings' help marker toggle; the settings close again.
  void TapHelpMarker() {
    SettingsPanel::Show();
    driver.Step();
    ASSERT_TRUE(driver.Tap("Canvas/SettingsPanel/Panel/LanguageControl/ToggleHelp"));
    SettingsPanel::Instance->ClosePanel();
    driver.Step();
  }
};

TEST_F(RecipeHelpTest, TheButtonNamesItsCraftsmansTopicAndAnUnreadOnePopsUpItsBubbleASecondLater) {
  Language::Add("Help.Craftsman:1.Message", "Your weaponsmith");
  const struct {
    int32_t craftsman;
    bool seen, markers;
    const char* bubble;  // none: no bubble
  } cases[] = {{1, false, true, "Your weaponsmith"},
               {5, false, true, "Help.Default.Message"},
               {1, true, true, nullptr},
               {1, false, false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.craftsman << (c.seen ? " seen" : "") << (c.markers ? "" : " markers off"));
    const std::string topic = "Help.Craftsman:" + std::to_string(c.craftsman);
    Config::m_Help = c.seen ? std::vector<std::string>{topic} : std::vector<std::string>{};
    Config::m_MarkerHelp = c.markers;
    OpenRecipes(c.craftsman);
    ASSERT_NE(platform::FindObject(kButton), nullptr);
    EXPECT_EQ(platform::FindObject(kButton)->GetComponent<HelpElement>()->m_Topic, topic);
    RunFor(0.9);
    EXPECT_EQ(Bubble(), nullptr);
    RunFor(0.2);
    ASSERT_EQ(Bubble() != nullptr, c.bubble != nullptr);
    if (c.bubble) {
      EXPECT_EQ(driver.TextOf(std::string(kBubble) + "/Text"), c.bubble);
      // Left of the button in the dialog's header, on the screen, over none of the region tabs.
      const platform::Rect button = platform::FindObject(kButton)->WorldRect(), bubble = Bubble()->WorldRect();
      const platform::Rect regions = platform::FindObject("Canvas/RecipePanel/Panel/RegionControl")->WorldRect();
      EXPECT_LE(bubble.x + bubble.w, button.x);
      EXPECT_GE(bubble.x, 0);
      EXPECT_GE(bubble.y, 0);
      EXPECT_LE(bubble.y + bubble.h, regions.y + 0.5f);
    }
    CloseRecipes();
  }
}

TEST_F(RecipeHelpTest, TheBubbleFadesInHoldsFadesOutAndATapOpensTheTopic) {
  OpenRecipes(1);
  RunFor(1.05);
  ASSERT_NE(Bubble(), nullptr);
  const auto alpha = [] { return Bubble()->GetComponent<platform::CanvasGroup>()->alpha; };
  driver.Step(0.25);
  EXPECT_NEAR(alpha(), 0.5f, 0.1f);
  RunFor(3);
  EXPECT_FLOAT_EQ(alpha(), 1);
  RunFor(2.45);  // into the fade-out
  EXPECT_LT(alpha(), 1);
  EXPECT_GT(alpha(), 0);
  ASSERT_TRUE(driver.Tap(kBubble));
  ASSERT_TRUE(HelpPanel::Instance);
  EXPECT_EQ(HelpPanel::Instance->m_Key, "Help.Craftsman:1");
  RunFor(0.5);
  EXPECT_EQ(Bubble(), nullptr);  // gone at 6 s all the same
}

TEST_F(RecipeHelpTest, TheButtonOpensTheTopicAndCountsItAsSeenOnce) {
  Language::Add("Help.Craftsman:2", "All about armour");
  Config::m_MarkerHelp = false;  // no bubble, the button still opens the panel
  OpenRecipes(2);
  ASSERT_TRUE(driver.Tap(kButton));
  EXPECT_EQ(driver.TextOf("Canvas/HelpPanel/Panel/Headline/Text"), "HelpPanel.Headline");
  EXPECT_EQ(driver.TextOf("Canvas/HelpPanel/Panel/Text"), "All about armour");
  EXPECT_EQ(Config::m_Help, std::vector<std::string>{"Help.Craftsman:2"});
  Config::Reset();
  Config::SetUp();
  EXPECT_EQ(Config::m_Help, std::vector<std::string>{"Help.Craftsman:2"});  // saved
  std::filesystem::remove(dataDir.Path() / "config.json");
  HelpPanel::Show("Help.Craftsman:2");
  driver.Step();
  EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "config.json"));  // not saved again
}

// The settings' help marker toggle takes a bubble away at once, keeps one that was still due
// from showing, and brings the bubbles back when switched on again.
TEST_F(RecipeHelpTest, TheSettingsToggleSwitchesTheBubblesOffAndOn) {
  OpenRecipes(1);
  RunFor(1.1);
  ASSERT_NE(Bubble(), nullptr);
  TapHelpMarker();
  EXPECT_FALSE(Config::m_MarkerHelp);
  EXPECT_EQ(Bubble(), nullptr);
  CloseRecipes();

  Config::m_MarkerHelp = true;
  OpenRecipes(1);
  RunFor(0.5);
  TapHelpMarker();  // while the bubble waits
  RunFor(1);
  EXPECT_EQ(Bubble(), nullptr);
  CloseRecipes();

  TapHelpMarker();
  EXPECT_TRUE(Config::m_MarkerHelp);
  OpenRecipes(1);
  RunFor(1.1);
  EXPECT_NE(Bubble(), nullptr);
}

}  // namespace
