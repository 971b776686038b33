/*
 * Checks the pieces that lie over the running dungeon: the task list with its exit button, the
 * loot panel and loot pop-ups, messages, the loading overlay and start panel, touch ripples and
 * the minimap. A test enters the scene, triggers a piece through its public call or a tap, moves
 * time on by chosen steps and reads the nodes under the canvas again. Texts and tasks have to be
 * in the static Language and Data state before the scene is entered. Many checks sit just before
 * and just after a time limit, so the step lengths add up on purpose, and changing one moves the
 * checks after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dungeon/dungeon_screen.h"
#include "dungeon/end_panels.h"
#include "platform/engine/log.h"
#include "shell/effects.h"
#include "state/language.h"
#include "tests/dungeon/combat_fixture.h"
#include "tests/support/server_logging.h"

namespace {

using platform::Vec3;

// The tests build paths from this for lookups as well as for taps, and both the list and the exit
// button lie directly below it.
constexpr const char* kTasks = "Canvas/DungeonTaskControl";

// The combat scene with texts for the screen pieces and, on request, the level's tasks.
class DungeonScreenTest : public CombatTest {
 protected:
  DungeonScreenTest() {
    Language::Add("DungeonTaskElement.Headline", "Tasks");
    Language::Add("DungeonTask:2", "Kill {0}/{1}");
    Language::Add("DungeonTask:3", "Gold {0}/{1}");
    Language::Add("DungeonTaskControl.TasksDone", "Leave");
  }

  // The task returned is the same object that the level holds, so a test can raise m_Value later
  // and the row will follow it. Tasks must be added before the scene is entered to get a row.
  static std::shared_ptr<DataDungeonTask> AddTask(int32_t id, int32_t amount) {
    auto task = std::make_shared<DataDungeonTask>(id, amount);
    Data::m_Dungeon->m_TaskList.push_back(task);
    return task;
  }

  static DungeonTaskControl* Tasks() { return DungeonTaskControl::Instance.Get(); }
  static platform::CanvasGroup* Group(const char* child) {
    return platform::FindObject(std::string(kTasks) + "/" + child)->GetComponent<platform::CanvasGroup>();
  }
  // Visibility is carried by the canvas group and not by the active flag, so a hidden part can
  // still be found by its path. Shown and Hidden each need all three fields to agree; a
  // half-switched group is neither.
  static bool Shown(const platform::CanvasGroup* group) {
    return group->alpha == 1 && group->interactable && group->blocksRaycasts;
  }
  static bool Hidden(const platform::CanvasGroup* group) {
    return group->alpha == 0 && !group->interactable && !group->blocksRaycasts;
  }
  // The living children of a node.
  static std::vector<platform::GameObject*> Living(const platform::GameObject* node) {
    std::vector<platform::GameObject*> out;
    for (size_t i = 0; node && i < node->ChildCount(); ++i)
      if (!node->Child(i)->IsDestroyed()) out.push_back(node->Child(i));
    return out;
  }
  // Row 0 is the headline, and the tasks follow from row 1 in the order they were added.
  static std::vector<platform::GameObject*> Rows() { return Living(platform::FindObject(std::string(kTasks) + "/List")); }
  // Looks only at the direct children of the canvas and keeps their order, so with two pop-ups
  // open, index 1 is the later one.
  static std::vector<platform::GameObject*> Named(const char* name) {
    std::vector<platform::GameObject*> out;
    for (platform::GameObject* child : Living(Scene()->Object()))
      if (child->Name() == name) out.push_back(child);
    return out;
  }
  static platform::Text* RowText(platform::GameObject* row) { return row->Find<platform::Text>("Text"); }
  static platform::GameObject* RowIcon(platform::GameObject* row) { return row->TryFind("Text/Icon"); }
  static platform::Vec2 Center(const platform::GameObject* go) { return go->WorldRect().Center(); }
};

TEST_F(DungeonScreenTest, TheTaskListShowsAHeadlineAndOneRowPerTaskThatEndsWhiteWithACheck) {
  auto kills = AddTask(2, 2);
  auto gold = AddTask(3, 50);
  EnterDungeon();
  ASSERT_TRUE(Tasks());
  std::vector<platform::GameObject*> rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(RowText(rows[0])->GetText(), "Tasks");
  EXPECT_FALSE(RowIcon(rows[0])->ActiveSelf());
  EXPECT_FALSE(rows[0]->GetComponent<DungeonTaskElement>()) << "the headline row keeps its text";
  EXPECT_EQ(RowText(rows[1])->GetText(), "Kill 0/2");
  EXPECT_EQ(RowText(rows[2])->GetText(), "Gold 0/50");
  EXPECT_TRUE(Shown(Group("List")));
  EXPECT_TRUE(Hidden(Group("Exit")));
  EXPECT_EQ(driver_.TextOf(std::string(kTasks) + "/Exit/Text"), "Leave");
  // Kept to show that partial progress changes the text but not the colour.
  const platform::Color open = RowText(rows[1])->color;

  // The rows follow their task every frame; the one that reaches its amount turns white at
  // alpha 91 with the check in that same frame and then stops.
  kills->m_Value = 1;
  driver_.Step();
  EXPECT_EQ(RowText(rows[1])->GetText(), "Kill 1/2");
  EXPECT_EQ(RowText(rows[1])->color, open);
  kills->m_Value = 2;
  driver_.Step();
  EXPECT_EQ(RowText(rows[1])->GetText(), "Kill 2/2");
  EXPECT_EQ(RowText(rows[1])->color, (platform::Color{1, 1, 1, 91 / 255.0f}));
  auto* check = RowIcon(rows[1])->GetComponent<platform::Image>();
  ASSERT_TRUE(check->sprite);
  EXPECT_EQ(check->sprite->path, "misc/check");
  // The component that follows the task removes itself once the amount is reached. That is why
  // setting the value back to 0 below no longer changes the row.
  EXPECT_FALSE(rows[1]->GetComponent<DungeonTaskElement>());
  kills->m_Value = 0;
  driver_.Step();
  EXPECT_EQ(RowText(rows[1])->GetText(), "Kill 2/2");
  EXPECT_NE(RowText(rows[2])->color, (platform::Color{1, 1, 1, 91 / 255.0f}));
  // Refresh() judges the tasks by their current values, so the finished task needs its amount back
  // before the next check.
  kills->m_Value = 2;

  // One task still open: the list stays.
  Tasks()->Refresh();
  EXPECT_FALSE(Tasks()->m_AllTasksDone);
  EXPECT_TRUE(Shown(Group("List")));
  EXPECT_TRUE(Hidden(Group("Exit")));

  // The last one: the list gives way to the pulsing exit button.
  gold->m_Value = 50;
  // With 2/2 and 50/50 no task is open any more, and this one call swaps the two groups and starts
  // the pulse.
  Tasks()->Refresh();
  EXPECT_TRUE(Tasks()->m_AllTasksDone);
  EXPECT_TRUE(Hidden(Group("List")));
  EXPECT_TRUE(Shown(Group("Exit")));
  platform::GameObject* exit = platform::FindObject(std::string(kTasks) + "/Exit");
  ASSERT_EQ(exit->GetComponents<EffectPulseImage>().size(), 1u);
  const EffectPulseImage* pulse = exit->GetComponent<EffectPulseImage>();
  EXPECT_TRUE(pulse->m_IsRunning);
  EXPECT_EQ(pulse->m_Duration, 1);
  EXPECT_EQ(pulse->m_Runs, 5);
  EXPECT_EQ(pulse->m_Fade, (platform::Color{1, 0.9019608f, 0.7058824f, 1}));
  // A later task event while it still pulses adds no second pulse.
  driver_.Step();
  Tasks()->Refresh();
  EXPECT_EQ(exit->GetComponents<EffectPulseImage>().size(), 1u);
  // Once the five pulses are over the image has its own colour again.
  const platform::Color own = pulse->m_Color;
  driver_.RunFor(6);
  EXPECT_TRUE(exit->GetComponents<EffectPulseImage>().empty());
  EXPECT_EQ(exit->GetComponent<platform::Image>()->color, own);
}

// With no tasks there is nothing left open, yet the exit does not appear by itself: the list is
// judged only when Refresh() runs. A second of plain frames changes nothing, and the first call
// opens the exit.
TEST_F(DungeonScreenTest, ALevelWithoutTasksShowsOnlyTheHeadlineUntilTheFirstTaskEvent) {
  EnterDungeon();
  ASSERT_EQ(Rows().size(), 1u);
  EXPECT_EQ(RowText(Rows()[0])->GetText(), "Tasks");
  EXPECT_TRUE(Hidden(Group("Exit")));
  EXPECT_FALSE(driver_.Tap(std::string(kTasks) + "/Exit")) << "a hidden exit takes no tap";
  driver_.RunFor(1);
  EXPECT_FALSE(Tasks()->m_AllTasksDone);

  Tasks()->Refresh();
  EXPECT_TRUE(Tasks()->m_AllTasksDone);
  EXPECT_TRUE(Shown(Group("Exit")));
}

TEST_F(DungeonScreenTest, TheExitButtonWarnsAndDoesNothingWhileAnEnemyChases) {
  ServerLogging logging;
  EnterDungeon();
  const std::string exit = std::string(kTasks) + "/Exit";
  platform::GameObject* attack = platform::FindObject(exit + "/Attack");
  // Far from the hero, so that it does not reach it during the test.
  driver_.RunFor(0.5);  // an exit panel opens half a second after the start at the earliest
  EnemyController* enemy = EnemyAt({1, 0, 13});
  enemy->SetChasePlayer(true);
  driver_.Step();
  EXPECT_FALSE(attack->ActiveSelf()) << "no warning while the list is open";

  // The level has no tasks, so a single Refresh() brings up the exit button. The warning needs
  // both the visible exit and a chasing enemy, and it is brought up to date with the next frame.
  Tasks()->Refresh();
  driver_.Step();
  EXPECT_TRUE(attack->ActiveSelf());
  // The tap does land on the button; it is the button's action that refuses while the enemy
  // chases.
  EXPECT_TRUE(driver_.Tap(exit));
  EXPECT_FALSE(DungeonExitPanel::instance);

  enemy->m_ChasePlayer = false;
  driver_.Step();
  EXPECT_FALSE(attack->ActiveSelf());
  // The same tap now opens the panel, so the refusal above came from the chase and left nothing
  // blocked behind.
  EXPECT_TRUE(driver_.Tap(exit));
  EXPECT_TRUE(DungeonExitPanel::instance);
}

TEST_F(DungeonScreenTest, TheLootPanelShowsOneTilePerItemInTheOrderOfLootingAndCloses) {
  auto sword = std::make_shared<BaseItem>();
  sword->m_Id = 451;
  sword->m_Quality = 3;
  Base::m_Item.Set(451, sword);
  EnterDungeon();
  // Each pair is an item id and an amount. The panel must keep this order and not sort by id,
  // which is why 451 stands between 1 and 2.
  dungeon_screen::OpenLootPanel({{1, 50}, {451, 2}, {2, 7}});
  platform::GameObject* panel = Scene()->Object()->TryFind("DungeonLootPanel");
  ASSERT_TRUE(panel);
  platform::GameObject* list = panel->TryFind("Panel/List");
  std::vector<platform::GameObject*> tiles = Living(list);
  ASSERT_EQ(tiles.size(), 3u);
  const char* amounts[] = {"50", "2", "7"};
  // Item 451 has quality 3 and gets bg3, while ids 1 and 2 get bg0.
  const char* backgrounds[] = {"bg0", "bg3", "bg0"};
  for (size_t k = 0; k < tiles.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(tiles[k]->Find<platform::Text>("Amount")->GetText(), amounts[k]);
    const auto* background = tiles[k]->Find<platform::Image>("Background");
    EXPECT_EQ(background->color, (platform::Color{1, 1, 1, 1}));
    EXPECT_EQ(background->DebugText(), backgrounds[k]);
    EXPECT_FALSE(tiles[k]->TryFind("Sold")->ActiveSelf());
  }
  // Filled again, it holds only the new loot.
  panel->GetComponent<DungeonLootPanel>()->Initialize({{2, 9}});
  driver_.Step();
  tiles = Living(list);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0]->Find<platform::Text>("Amount")->GetText(), "9");

  EXPECT_TRUE(driver_.Tap("Canvas/DungeonLootPanel/Panel/Close"));
  driver_.Step();
  EXPECT_FALSE(Scene()->Object()->TryFind("DungeonLootPanel"));
}

TEST_F(DungeonScreenTest, LootPopUpsFadeInWaitAndFlyIntoTheBackpackEachOnItsOwn) {
  EnterDungeon();
  // Measured before any pop-up exists, as the point the flight has to aim at.
  const platform::Vec2 backpack = Center(Scene()->m_Backpack.Get());
  dungeon_screen::ShowLoot(1, 30);
  std::vector<platform::GameObject*> popUps = Named("LootInfo");
  ASSERT_EQ(popUps.size(), 1u);
  platform::GameObject* first = popUps[0];
  EXPECT_EQ(first->Find<platform::Text>("Name")->GetText(), "30");
  auto* firstInfo = first->GetComponent<LootInfo>();
  const platform::Vec2 start = Center(first);

  // 0.1 s in: half faded in.
  driver_.Step(0.1);
  // The fade-in takes 0.2 s, so 0.1 s gives an alpha of one half. The second pop-up starts here,
  // 0.1 s behind the first.
  EXPECT_NEAR(first->GetComponent<platform::CanvasGroup>()->alpha, 0.5, 1e-4);
  EXPECT_EQ(firstInfo->m_TargetPosition.x, backpack.x);
  EXPECT_EQ(firstInfo->m_TargetPosition.y, backpack.y);
  dungeon_screen::ShowLoot(2, 4);
  platform::GameObject* second = Named("LootInfo")[1];
  // The first has now run for 0.21 s and is past its fade, while the second, at 0.11 s, is still
  // in it.
  driver_.Step(0.11);
  EXPECT_EQ(firstInfo->m_Phase, 2);
  EXPECT_EQ(first->GetComponent<platform::CanvasGroup>()->alpha, 1);
  EXPECT_EQ(second->GetComponent<LootInfo>()->m_Phase, 1);
  // It waits where it is for 0.4 s.
  driver_.Step(0.2);
  // The two steps make 0.39 s of waiting, just short of the 0.4 s limit. The 0.02 s step below
  // crosses it and starts phase 3, the flight.
  driver_.Step(0.19);
  EXPECT_EQ(firstInfo->m_Phase, 2);
  EXPECT_EQ(Center(first).x, start.x);
  driver_.Step(0.02);
  EXPECT_EQ(firstInfo->m_Phase, 3);
  // Then at most 3000 a second, straight at the backpack.
  driver_.Step(0.01);
  const platform::Vec2 moved = Center(first);
  const float step = std::hypot(moved.x - start.x, moved.y - start.y);
  // At 3000 units a second, a step of 0.01 s covers 30 units.
  EXPECT_NEAR(step, 30, 0.01);
  // This is the cosine of the angle between the path flown and the line to the backpack; 1 means
  // that the pop-up flies straight at it.
  const float towards = ((moved.x - start.x) * (backpack.x - start.x) + (moved.y - start.y) * (backpack.y - start.y)) /
                        (step * std::hypot(backpack.x - start.x, backpack.y - start.y));
  EXPECT_NEAR(towards, 1, 1e-4);
  // The second ended its fade in the 0.2 s step and has waited 0.19 + 0.02 + 0.01 = 0.22 s since
  // then, so it is still short of its 0.4 s.
  EXPECT_EQ(second->GetComponent<LootInfo>()->m_Phase, 2) << "the later one keeps its own time";
  // The rest of the first one's flight and a little more; the second set off 0.1 s after it.
  driver_.RunFor(std::hypot(backpack.x - moved.x, backpack.y - moved.y) / 3000 + 0.03);
  // The margin of 0.03 s is shorter than the wait the second still had ahead of it, so it must
  // still be on its way when the first one has arrived and is gone.
  ASSERT_EQ(Named("LootInfo").size(), 1u);
  EXPECT_EQ(Named("LootInfo")[0], second);
  driver_.RunFor(1);
  EXPECT_TRUE(Named("LootInfo").empty());
}

TEST_F(DungeonScreenTest, AMessageFadesOutAndTheNextOneReplacesItAtOnce) {
  EnterDungeon();
  Scene()->ShowMessage("first");
  // No frame runs between the two calls, so the second message must take the first one away at
  // once and not wait for the next frame.
  Scene()->ShowMessage("second");
  std::vector<platform::GameObject*> lines = Named("DungeonMessage");
  ASSERT_EQ(lines.size(), 1u);
  platform::GameObject* line = lines[0];
  auto* text = line->GetComponent<platform::Text>();
  EXPECT_EQ(text->GetText(), "second");
  const platform::Color colour = text->color;
  driver_.Step(0.75);
  driver_.Step(0.75);
  EXPECT_NEAR(text->color.a, 0.5, 1e-4);
  // Only the alpha fades; red, green and blue must stay as they were.
  EXPECT_EQ(text->color.r, colour.r);
  EXPECT_EQ(text->color.g, colour.g);
  EXPECT_EQ(text->color.b, colour.b);
  driver_.Step(0.55);
  EXPECT_EQ(Named("DungeonMessage").size(), 1u) << "still there at 1.3 s";
  driver_.Step(0.1);
  EXPECT_TRUE(Named("DungeonMessage").empty());

  // In later frames too, the newest is the only one.
  Scene()->ShowMessage("third");
  driver_.Step();
  Scene()->ShowMessage("fourth");
  driver_.Step();
  lines = Named("DungeonMessage");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]->GetComponent<platform::Text>()->GetText(), "fourth");
}

TEST_F(DungeonScreenTest, TheLoadingOverlayGoesAfterTwoSecondsAndTheStartPanelOnItsButton) {
  // The labels take their text when the panels are set up, so the texts are added before the scene
  // is entered.
  Language::Add("DungeonLoad.Message", "Loading");
  Language::Add("DungeonStartPanel.Headline", "Welcome");
  Language::Add("DungeonStartPanel.Text", "Find the exit");
  Language::Add("DungeonStartPanel.Button", "Go");
  Enter(MySceneManager::SCENE_DUNGEON);
  ASSERT_TRUE(Scene()->Object()->TryFind("DungeonLoad"));
  driver_.Step();
  EXPECT_EQ(driver_.TextOf("Canvas/DungeonLoad/Message"), "Loading");
  EXPECT_EQ(driver_.TextOf("Canvas/DungeonStartPanel/Panel/Headline/Text"), "Welcome");
  EXPECT_EQ(driver_.TextOf("Canvas/DungeonStartPanel/Panel/Control/Text"), "Find the exit");
  EXPECT_EQ(driver_.TextOf("Canvas/DungeonStartPanel/Panel/Button/Text"), "Go");
  driver_.Step(1.0);
  // These steps make 1.99 s, just under the limit of two seconds, and the 0.02 s step below
  // crosses it.
  driver_.Step(0.99);
  EXPECT_FALSE(Named("DungeonLoad").empty());
  driver_.Step(0.02);
  EXPECT_TRUE(Named("DungeonLoad").empty());

  EXPECT_FALSE(Named("DungeonStartPanel").empty()) << "the start panel waits for its button";
  EXPECT_TRUE(driver_.Tap("Canvas/DungeonStartPanel/Panel/Button"));
  driver_.Step();
  EXPECT_TRUE(Named("DungeonStartPanel").empty());
}

TEST_F(DungeonScreenTest, ARippleShrinksToAPointWhileItGrowsOpaque) {
  EnterDungeon();
  Scene()->Touch({500, 600});
  std::vector<platform::GameObject*> ripples = Named("DungeonTouch");
  ASSERT_EQ(ripples.size(), 1u);
  platform::GameObject* ripple = ripples[0];
  EXPECT_EQ(Center(ripple).x, 500);
  EXPECT_EQ(Center(ripple).y, 600);
  auto* image = ripple->GetComponent<platform::Image>();
  // The ripple starts invisible at full size and ends as a strong but tiny point.
  EXPECT_EQ(image->color.a, 0);
  struct Case {
    double dt;
    float scale, alpha;
  };
  // Of 0.25 s: a quarter gone, half gone, all but a little gone.
  for (const Case& c : {Case{0.0625, 0.75f, 0.2f}, Case{0.0625, 0.5f, 0.4f}, Case{0.1, 0.1f, 0.72f}}) {
    SCOPED_TRACE(c.scale);
    driver_.Step(c.dt);
    EXPECT_NEAR(ripple->localScale.x, c.scale, 1e-4);
    EXPECT_NEAR(ripple->localScale.y, c.scale, 1e-4);
    EXPECT_NEAR(image->color.a, c.alpha, 1e-4);
  }
  // This brings the total to 0.255 s, just past the end, and the ripple is removed.
  driver_.Step(0.03);
  EXPECT_TRUE(Named("DungeonTouch").empty());
}

TEST_F(DungeonScreenTest, TheMinimapFollowsTheHeroAtHeightFifteen) {
  EnterDungeon();
  platform::GameObject* minimap = platform::FindObject("Minimap");
  ASSERT_TRUE(minimap);
  EXPECT_NE(platform::Camera::Main()->Object(), minimap->TryFind("Camera")) << "the hero's camera stays the main one";
  Hero()->Object()->SetPosition({9.5f, 0, 2.25f});
  driver_.Step();
  // Read again after the frame and not taken from the values set above, because the hero's mover
  // may shift it slightly as it settles on the floor.
  const Vec3 hero = Hero()->Object()->Position();
  const Vec3 at = minimap->Position();
  EXPECT_FLOAT_EQ(at.x, hero.x);
  // The height is fixed at 15 and does not depend on the hero's own height; x and z are copied
  // from the hero.
  EXPECT_FLOAT_EQ(at.y, 15);
  EXPECT_FLOAT_EQ(at.z, hero.z);
  // While the hero walks, it is where the hero is at the end of the frame.
  driver_.HoldStick(kMove, {0, 1});
  driver_.RunFrames(5);
  // If the minimap were placed before the hero moves in a frame, it would trail by one frame's
  // walk and these checks would fail.
  EXPECT_FLOAT_EQ(minimap->Position().x, Hero()->Object()->Position().x);
  EXPECT_FLOAT_EQ(minimap->Position().z, Hero()->Object()->Position().z);
  // Makes sure that the stick really moved the hero; with a hero standing still, the two checks
  // above would prove nothing.
  EXPECT_GT(Hero()->Object()->Position().z, hero.z);
}

}  // namespace
