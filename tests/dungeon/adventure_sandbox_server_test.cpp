#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dungeon/adventure_panel.h"
#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/end_panels.h"
#include "heroes/hero_selection_element.h"
#include "platform/engine/scene.h"
#include "dungeon/enemy_controller.h"
#include "dungeon/stats.h"
#include "chests/present_panel.h"
#include "home/main_controller.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "tests/support/sandbox_fixture.h"

namespace {

constexpr const char* kInfo = "Canvas/AdventurePanel/Panel/InfoControl";
constexpr const char* kRows = "Canvas/AdventurePanel/Panel/ResultControl/List/Scrollable/Rect/Content";

// A new player on the sandbox server itself, started through the start scene as on a phone.
class AdventureSandboxServerTest : public test_support::SandboxGameFixture {
 protected:
  AdventurePanel* OpenLobby() {
    AdventurePanel* lobby = AdventurePanel::Show();
    EXPECT_TRUE(Settle());
    return lobby;
  }
};

TEST_F(AdventureSandboxServerTest, ARunStartedFromTheLobbyPlayedAndLeftIsListedWithItsBagAndBox) {
  ASSERT_TRUE(StartAsNewPlayer());
  ASSERT_EQ(Data::m_Hero.size(), 1u);  // his first hero

  // The level-1 player's menu button is locked, so the lobby is opened directly.
  AdventurePanel* lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  EXPECT_EQ(Data::m_AdventureLevel, 3);
  EXPECT_EQ(lobby->m_Free, 2);
  ASSERT_EQ(lobby->m_Heroes.size(), 1u);
  lobby->m_Heroes[0]->OnClick();
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/ButtonStart"));
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }, 30));
  driver.Step();
  const int64_t run = Data::m_Dungeon->m_Id;
  platform::GameObject* enemies = platform::FindObject("Enemy");
  ASSERT_EQ(enemies->ChildCount(), 2u);
  // The loading overlay goes, the greeting waits for its button, and beneath it a first run asks
  // for the screen layout.
  RunFor(2);
  ASSERT_TRUE(driver.Tap("Canvas/DungeonStartPanel/Panel/Button"));
  ASSERT_TRUE(driver.Tap("Canvas/DungeonSettingsPanel/Panel/Close"));

  // The barrel's potion goes into the bag; both rats fall, which fulfils the level's one task, so
  // the task list gives way to the exit button, and the run is left through the exit panel.
  auto* barrel = platform::FindObject("Decoration")->GetComponentInChildren<DecorationLoot>();
  ASSERT_TRUE(barrel);
  barrel->OnClick();
  EXPECT_EQ(DungeonController::Instance->m_Loot, (std::vector<std::pair<int32_t, int32_t>>{{451, 1}}));
  for (size_t k = 0; k < enemies->ChildCount(); ++k) enemies->Child(k)->GetComponent<EnemyController>()->ReceiveDamage(1000);
  RunFor(1);
  ASSERT_TRUE(DungeonTaskControl::Instance && DungeonTaskControl::Instance->m_AllTasksDone);
  ASSERT_TRUE(driver.Tap("Canvas/DungeonTaskControl/Exit"));
  driver.Step();
  ASSERT_TRUE(DungeonExitPanel::instance);
  ASSERT_TRUE(driver.Tap("Canvas/DungeonExitPanel/ButtonLeave"));
  ASSERT_TRUE(RunUntil([] { return MainController::Instance.Get() != nullptr; }, 30)) << sandbox_.Output();
  ASSERT_TRUE(Settle());

  lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->IsVisible());
  EXPECT_EQ(lobby->m_Free, 1);
  const platform::GameObject* rows = platform::FindObject(kRows);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->ChildCount(), 1u);
  const int32_t potions = Helper::GetItemAmount(451);
  ASSERT_TRUE(driver.Tap(std::string(kRows) + "/AdventureElement/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Helper::GetItemAmount(451), potions + 1) << "the bag the run log carried out";
  ASSERT_TRUE(PresentPanel::Instance);
  EXPECT_EQ(PresentPanel::Instance->m_Type, 4);
  ASSERT_TRUE(driver.Tap("Canvas/PresentPanel/Button"));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Data::m_Adventure.at(run)->m_PresentOpen, 1);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, platform::LogLevel::Error) << line.text;
}

}  // namespace

// The world's numbers make a fight of it: the hero wears a rat down in a dozen blows, and its bites
// wear him down too, so standing among them long enough ends the run.
TEST_F(AdventureSandboxServerTest, TheSandboxsRatsAndHeroHurtEachOther) {
  ASSERT_TRUE(StartAsNewPlayer());
  AdventurePanel* lobby = OpenLobby();
  ASSERT_TRUE(lobby && lobby->m_Heroes.size() == 1u);
  lobby->m_Heroes[0]->OnClick();
  ASSERT_TRUE(driver.Tap(std::string(kInfo) + "/ButtonStart"));
  ASSERT_TRUE(RunUntil([] { return DungeonController::Instance.Get() != nullptr; }, 30));
  driver.Step();
  Stats& hero = *DungeonController::Instance->m_PlayerStats;
  platform::GameObject* enemies = platform::FindObject("Enemy");
  ASSERT_GT(enemies->ChildCount(), 0u);
  Stats& rat = *enemies->Child(0)->GetComponent<EnemyController>()->m_Stats;
  int bites = 0, blows = 0;
  for (int i = 0; i < 200; ++i) {
    const int bite = DungeonHelper::GetAttackDamage(rat, hero);
    const int blow = DungeonHelper::GetAttackDamage(hero, rat);
    EXPECT_GE(bite, 1);
    EXPECT_GE(blow, 1);
    bites += bite;
    blows += blow;
  }
  // Averages over 200 draws: a rat dies in 8 to 15 blows, the hero in 40 to 100 bites.
  const double blowsToKill = rat.m_LifeMax / (blows / 200.0);
  const double bitesToKill = hero.m_LifeMax / (bites / 200.0);
  EXPECT_GE(blowsToKill, 8);
  EXPECT_LE(blowsToKill, 15);
  EXPECT_GE(bitesToKill, 40);
  EXPECT_LE(bitesToKill, 100);
}
