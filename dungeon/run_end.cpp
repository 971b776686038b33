// The dungeon controller's side of the run itself: the bag, the tasks, the hero's death and its
// one revive, and the end of the run by exit or cancel with the run log.
#include <algorithm>
#include <cstdint>
#include <string>

#include "dungeon/dungeon_controller.h"
#include "dungeon/dungeon_pieces.h"
#include "dungeon/dungeon_screen.h"
#include "dungeon/end_panels.h"
#include "dungeon/player_controller.h"
#include "dungeon/run_log.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "net/server_request.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "shell/sound.h"
#include "shell/yes_no_panel.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

namespace {

constexpr int32_t kTaskGold = 3;
constexpr int32_t kTaskCash = 4;
constexpr int32_t kTaskItems = 5;

void SetEnemiesActive(const platform::ObjectRef& parent, bool active, bool resetChase) {
  const platform::GameObject* enemies = parent.Get();
  if (!enemies) return;
  for (size_t i = 0; i < enemies->ChildCount(); ++i)
    if (auto* enemy = enemies->Child(i)->GetComponent<EnemyController>()) enemy->SetActive(active, resetChase);
}

int32_t RunCheck() {
  return run_log::CheckValue(Data::m_Id, Data::m_Dungeon->m_Id, Data::m_Dungeon->m_Hero->m_Id);
}

}  // namespace

void DungeonController::Looting(int32_t baseId, int32_t amount) {
  const auto entry = std::find_if(m_Loot.begin(), m_Loot.end(), [baseId](const auto& e) { return e.first == baseId; });
  if (entry == m_Loot.end())
    m_Loot.emplace_back(baseId, amount);
  else
    entry->second += amount;
  if (platform::GameObject* backpack = m_Backpack.Get())
    if (auto* button = backpack->GetComponent<platform::Button>()) button->interactable = true;
  if (baseId == 2)
    ExecuteDungeonTask(kTaskCash, amount);
  else if (baseId == 1)
    ExecuteDungeonTask(kTaskGold, amount);
  else if (baseId >= 301 && baseId <= 349)
    ExecuteDungeonTask(kTaskItems, amount);
}

void DungeonController::ExecuteDungeonTask(int32_t taskId, int32_t amount) {
  Server::Log("ExecuteDungeonTask(" + std::to_string(taskId) + ", " + std::to_string(amount) + ")");
  for (const auto& task : Data::m_Dungeon->m_TaskList) {
    if (!task || task->m_Id != taskId) continue;
    task->m_Value = static_cast<int32_t>(
        std::min<int64_t>(task->m_Amount, static_cast<int64_t>(task->m_Value) + amount));
  }
  if (DungeonTaskControl* list = DungeonTaskControl::Instance.Get()) list->Refresh();
}

void DungeonController::OnClickButtonBackpack() { dungeon_screen::OpenLootPanel(m_Loot); }

void DungeonController::PlayerDie() {
  Server::Log("DungeonController.PlayerDie()");
  SetEnemiesActive(m_ParentEnemy, false, false);
  // A poison tick or a late blow on the dead hero keeps the open panel: a new one would cut off
  // the revive video on its way.
  if (DungeonDiePanel::Instance) return;
  DungeonDiePanel::Show();
}

void DungeonController::PlayerRevive() {
  Server::Log("DungeonController.PlayerRevive()");
  RefreshScreenMode();
  DungeonDiePanel::Close();
  if (Stats* stats = m_PlayerStats.get()) {
    // At least 1: a hero with a tiny maximum would otherwise come back dead.
    stats->m_Life = std::max<int32_t>(1, DungeonHelper::Round(static_cast<double>(stats->m_LifeMax) * 0.2));
  }
  ++m_Revive;
  UpdatePlayerLife();
  const DataDungeon& dungeon = *Data::m_Dungeon;
  if (PlayerController* player = m_Player.Get()) player->SetMapPosition(dungeon.m_StartX, dungeon.m_StartY);
  SetEnemiesActive(m_ParentEnemy, true, true);
  RequestFactory::AdventureRevive(dungeon.m_Id);
}

void DungeonController::OnClickButtonDungeonCancel() {
  platform::log::Debug("ButtonCancel");
  if (ExitPending()) return;  // an exit or cancel is already on its way
  if (const DungeonTaskControl* list = DungeonTaskControl::Instance.Get(); list && list->m_AllTasksDone) return;
  YesNoPanel* question = YesNoPanel::Show();
  if (!question) return;
  question->SetHeadline(Language::Get("YesNoPanel.DungeonCancel.Headline"));
  question->SetContent(Language::Get("YesNoPanel.DungeonCancel.Content"));
  question->SetYes(Language::Get("YesNoPanel.DungeonCancel.Yes"));
  question->SetNo(Language::Get("All.Cancel"));
  question->OnClickYes.RemoveAllListeners();
  question->OnClickYes.AddListener(this, [this] { DungeonCancel(); });
}

void DungeonController::DungeonCancel() {
  // The question may have been answered after an exit was sent.
  if (ExitPending()) return;
  const int32_t life = m_PlayerStats ? m_PlayerStats->m_Life : 0;
  const int32_t potion = m_Player ? m_Player->m_Potion : 0;
  const std::string log = run_log::Base64(run_log::CancelText(RunCheck(), life, potion));
  platform::log::Debug("Dungeon Cancel");
  m_ExitRequest = RequestFactory::AdventureCancel(platform::Bind(this, &DungeonController::RequestAdventureExit),
                                                  Data::m_Dungeon->m_Id, log);
}

void DungeonController::DungeonExit(bool isAlive) {
  if (ExitPending()) return;  // a second tap while the first exit is on its way
  const int32_t life = m_PlayerStats ? m_PlayerStats->m_Life : 0;
  const int32_t potion = m_Player ? m_Player->m_Potion : 0;
  const std::string log = run_log::Base64(run_log::ExitText(isAlive, RunCheck(), m_Loot, life, potion));
  m_ExitRequest = RequestFactory::AdventureExit(platform::Bind(this, &DungeonController::RequestAdventureExit),
                                                Data::m_Dungeon->m_Id, log);
}

void DungeonController::RequestAdventureExit(bool result) {
  Server::Log(std::string("DungeonController.RequestAdventureExit(") + (result ? "True" : "False") + ")");
  m_ExitRequest = {};
  if (!result) return;  // refused: the run stays open, free to leave or give up again
  if (Music* music = Music::Instance.Get()) music->Mute(false);
  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
}

bool DungeonController::ExitPending() const {
  const ServerRequest* request = m_ExitRequest.Get();
  return request && !request->IsDestroyed() && !request->Object()->IsDestroyed();
}
