/*
 * Runs the fight screen: builds one tile per hero from the two sides in Duel, routes the server's
 * fight events to tiles by hero id, and turns the player's clicks into target and skill requests.
 * m_SelectionAction holds the state of a choice: 0 idle, 1 waiting for an attack target, 2 to 4
 * waiting for the target of skill 1 to 3. The first click marks the permitted tiles and stores
 * their hero ids in m_SelectTargets; the next click on a hero sends the request if that hero is
 * among them, and ends the choice either way.
 */
#include "duel/duel_controller.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "duel/duel.h"
#include "duel/duel_effect_element.h"
#include "duel/duel_effects.h"
#include "duel/duel_hero_control.h"
#include "heroes/skill_type.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(DuelController);

namespace {

using Tiles = std::vector<platform::Ref<DuelHeroControl>>;

// A tile that has gone or holds no hero is skipped, so a tile returned from here has its m_Hero
// set. UpdateHero and DuelAttack rely on this when they use the hero without a check of their own.
DuelHeroControl* FirstWith(const Tiles& tiles, int64_t heroId) {
  for (const auto& ref : tiles) {
    DuelHeroControl* tile = ref.Get();
    if (tile && tile->m_Hero && tile->m_Hero->m_Id == heroId) return tile;
  }
  return nullptr;
}

bool Holds(const std::vector<int64_t>& ids, int64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// A side's headline and its three tiles, in grid order.
void BuildSide(const DuelUser* user, const platform::Ref<platform::Text>& name, const platform::Ref<platform::Text>& level,
               const char* tileTemplate, platform::GameObject* grid, Tiles& tiles) {
  // Without a user the headline keeps its text and no tile is made; without a grid only the
  // headline is filled.
  if (!user) return;
  ui::SetText(name, user->m_Name);
  ui::SetText(level, std::to_string(user->m_Level));
  if (!grid) return;
  // The loop goes over addresses of the three slots, which avoids copying the shared pointers. An
  // empty slot gives no tile, so a side may show fewer than three.
  for (const auto* hero : {&user->m_Hero1, &user->m_Hero2, &user->m_Hero3}) {
    if (!*hero) continue;
    platform::GameObject* copy = platform::Instantiate(tileTemplate, grid);
    auto* tile = copy ? copy->GetComponent<DuelHeroControl>() : nullptr;
    if (!tile) continue;
    // The hero's id is appended to the object's name: hero 42 ends in ":42".
    copy->SetName(copy->Name() + ":" + std::to_string((*hero)->m_Id));
    // The tile gets the shared record, so a later ParseDuelUser that refills it reaches the tile
    // without a rebuild.
    tile->SetHero(*hero);
    tiles.push_back(tile);
  }
}

}  // namespace

void DuelController::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_GridUser, "UserPanel/Grid");
  parts.Bind(m_GridEnemy, "EnemyPanel/Grid");
  parts.Bind(m_UserName, "UserPanel/Headline/Text");
  parts.Bind(m_UserLevel, "UserPanel/Headline/Icon/Level");
  parts.Bind(m_EnemyName, "EnemyPanel/Headline/Text");
  parts.Bind(m_EnemyLevel, "EnemyPanel/Headline/Icon/Level");
  parts.Bind(m_ConnectionLost, "ConnectionLost");
  parts.Bind(m_ConnectionLostText, "ConnectionLost/Text");
  parts.Bind(m_Countdown, "Countdown");
  parts.Bind(m_EffectDuelAttack, "Attack");
}

void DuelController::Awake() {
  Instance = this;
  m_UserControl.clear();
  m_EnemyControl.clear();
  BindParts("scene/Duel");
  // The layout's placeholders go.
  Helper::DestroyChilds(m_GridUser.Get());
  Helper::DestroyChilds(m_GridEnemy.Get());
  ui::SetText(m_ConnectionLostText, Language::Get("Duel.ConnectionLost"));
  // Blanked here because InitEnemy leaves the opponent's headline alone while there is no second
  // user.
  ui::SetText(m_EnemyName, "");
  ui::SetText(m_EnemyLevel, "");
  ClearSelection();
}

void DuelController::Start() {
  MySceneManager::FadeIn();
  if (platform::GameObject* sign = m_ConnectionLost.Get()) sign->SetActive(false);
  Refresh();
}

void DuelController::Update() {
  // Duel's handlers can run inside this call, so tiles, selection and even the scene may be
  // different when it returns.
  ChatServer::Pump();
  // A message of the pump may have replaced the scene.
  if (Instance != platform::Ref<DuelController>(this)) return;
  if (platform::GameObject* sign = m_ConnectionLost.Get()) sign->SetActive(!ChatServer::m_IsConnected);
  if (const auto down = platform::input::PrimaryDown()) {
    if (platform::GameObject* ripple = platform::Instantiate("prefab/DuelTouch", Object()))
      duel_screen::PlaceCenterAt(ripple, {down->x, down->y, 0});
  }
}

void DuelController::OnDestroy() {
  // Clears only its own entry: if the next scene's controller has already registered itself, that
  // one has to stay.
  if (Instance == platform::Ref<DuelController>(this)) Instance = {};
}

// --- building ---

void DuelController::Refresh() {
  // The tile lists must be empty before the sides are built, because BuildSide only appends.
  Clear();
  InitUser();
  InitEnemy();
  InitCountdown();
}

void DuelController::Clear() {
  // The lists go before the objects, so that no lookup meets a tile that is being destroyed.
  m_UserControl.clear();
  m_EnemyControl.clear();
  Helper::DestroyChilds(m_GridUser.Get());
  Helper::DestroyChilds(m_GridEnemy.Get());
}

void DuelController::InitUser() {
  BuildSide(Duel::m_User1.get(), m_UserName, m_UserLevel, "prefab/DuelHeroControl1", m_GridUser.Get(), m_UserControl);
}

void DuelController::InitEnemy() {
  BuildSide(Duel::m_User2.get(), m_EnemyName, m_EnemyLevel, "prefab/DuelHeroControl2", m_GridEnemy.Get(),
            m_EnemyControl);
}

void DuelController::InitCountdown() {
  // An earlier countdown that ran out took its element with it.
  platform::GameObject* countdown = m_Countdown.Get();
  if (!countdown || countdown->IsDestroyed()) return;
  const auto now = platform::clock::Now();
  // A start time that has passed, or was never set, hides the countdown. This is the usual case
  // when a scene is rebuilt in the middle of a fight.
  if (Duel::m_StartTimestamp > now) {
    countdown->SetActive(true);
    auto* effect = countdown->GetComponent<EffectDuelCountdown>();
    // A repeated Refresh finds the component of the earlier one and restarts it with the current
    // start time instead of adding a second.
    if (!effect) effect = countdown->AddComponent<EffectDuelCountdown>();
    effect->Initialize(Duel::m_StartTimestamp);
    Server::Log("InitCountdown(" +
                std::to_string(std::chrono::duration<double>(Duel::m_StartTimestamp - now).count()) + ")");
  } else {
    countdown->SetActive(false);
  }
}

DuelHeroControl* DuelController::GetDuelHeroControl(int64_t heroId) const {
  // The player's side is searched first and wins if an id were on both sides.
  if (DuelHeroControl* tile = FirstWith(m_UserControl, heroId)) return tile;
  return FirstWith(m_EnemyControl, heroId);
}

// --- fight events ---

void DuelController::DuelAttack(int64_t heroId, int64_t targetId) {
  DuelHeroControl* attacker = GetDuelHeroControl(heroId);
  if (!attacker) return;
  // The attacker's tile reacts even when the target has no tile; only the effect between the two
  // is left out then.
  attacker->Attacker();
  DuelHeroControl* defender = GetDuelHeroControl(targetId);
  platform::GameObject* from = attacker->m_HeroElement.Get();
  platform::GameObject* to = defender ? defender->m_HeroElement.Get() : nullptr;
  if (!from || !to || !m_EffectDuelAttack) return;
  m_EffectDuelAttack->Initialize(attacker->m_Hero->m_WeaponBaseId, duel_screen::CenterOf(from),
                                 duel_screen::CenterOf(to));
}

void DuelController::DuelDefend(int64_t heroId, int32_t damage, int32_t life) {
  if (DuelHeroControl* tile = GetDuelHeroControl(heroId)) tile->DefenderDamage(damage, life);
}

void DuelController::DuelHeal(int64_t heroId, int32_t heal, int32_t life) {
  if (DuelHeroControl* tile = GetDuelHeroControl(heroId)) tile->DefenderHeal(heal, life);
}

void DuelController::DuelEvade(int64_t heroId) {
  if (DuelHeroControl* tile = GetDuelHeroControl(heroId)) tile->DefenderEvade();
}

void DuelController::DuelTarget(int64_t sourceId, int64_t targetId) {
  // Confirms only the player's own targeting. When an opponent's hero aims at one of the player's,
  // neither loop finds a match, since the source is looked up among the own tiles and the target
  // among the enemy's.
  for (const auto& ref : m_UserControl) {
    if (DuelHeroControl* tile = ref.Get(); tile && tile->GetHeroId() == sourceId) tile->ConfirmTarget();
  }
  for (const auto& ref : m_EnemyControl) {
    if (DuelHeroControl* tile = ref.Get(); tile && tile->GetHeroId() == targetId) tile->ConfirmTarget();
  }
}

void DuelController::DuelSkillActivate(int64_t heroId, int32_t skill, int32_t timer) {
  Server::Log("DuelSkillActivate(" + std::to_string(heroId) + ", " + std::to_string(skill) + ", " +
              std::to_string(timer) + ")");
  // The opponent's tiles are not searched: skill ids and cooldowns are filled for the player's
  // heroes only.
  if (DuelHeroControl* tile = FirstWith(m_UserControl, heroId)) tile->SkillActivate(skill, timer);
}

void DuelController::DuelSkillTarget(int64_t heroId, int32_t skillId) {
  Server::Log("DuelSkillTarget(" + std::to_string(heroId) + ", " + std::to_string(skillId) + ")");
  if (DuelHeroControl* tile = GetDuelHeroControl(heroId)) tile->SkillTarget(skillId);
}

void DuelController::DuelSkillEffectInsert(int64_t heroId, int32_t id, int32_t type, int32_t duration) {
  if (DuelHeroControl* tile = GetDuelHeroControl(heroId)) tile->SkillEffectInsert(id, type, duration);
}

void DuelController::DuelSkillEffectRemove(int32_t id) {
  // The event names no hero, so the effect elements of both sides are searched.
  for (DuelEffectElement* effect : platform::FindObjectsOfType<DuelEffectElement>()) {
    if (effect->m_Id == id) effect->Destroy();
  }
}

void DuelController::UpdateHero(int64_t heroId, int32_t life) {
  // Writes into the record shared with Duel, so the side in m_User1 changes along with the tile.
  // Opponents are not updated here.
  if (DuelHeroControl* tile = FirstWith(m_UserControl, heroId)) tile->m_Hero->m_Life = life;
}

void DuelController::DuelEnd(int32_t result) {
  // Any result other than 1 shows the losing text, including the 0 that an absent value gives.
  const bool won = result == 1;
  MessagePanel* dialog = MessagePanel::Show();
  if (!dialog) return;
  dialog->SetHeadline(Language::Get(won ? "DuelController.MessageBox.Winner.Headline"
                                        : "DuelController.MessageBox.Looser.Headline"));
  dialog->SetContent(Language::Get(won ? "DuelController.MessageBox.Winner.Content"
                                       : "DuelController.MessageBox.Looser.Content"));
  // The main scene is loaded when the dialog closes, so the fight stays on screen behind the
  // result until then.
  dialog->OnClose.AddListener(this, [this] { DuelEndApprove(); });
}

void DuelController::DuelEndApprove() { MySceneManager::LoadScene(MySceneManager::SCENE_MAIN); }

// --- the player's choices ---

void DuelController::ClearSelection() {
  // Resets the stored choice only. Marks on the tiles are taken off by Unmark, or vanish when
  // Refresh rebuilds the tiles.
  m_SelectionHeroId = 0;
  m_SelectionAction = 0;
  m_SelectTargets.clear();
}

void DuelController::ResetSelection() { ClearSelection(); }

void DuelController::Unmark(Tiles& side) {
  for (const auto& ref : side) {
    if (DuelHeroControl* tile = ref.Get()) tile->SetSelectable(false);
  }
}

void DuelController::OnClickHero(const DuelHero& hero, int32_t mode) {
  Server::Log("OnClickHero(" + std::to_string(hero.m_Id) + ", " + std::to_string(mode) + ")");
  if (m_SelectionAction == 0) {
    // Nothing is being chosen yet, so a click on an opponent has no attacker to belong to and is
    // ignored.
    if (mode != DuelHeroControl::MODE_USER) return;
    m_SelectionAction = 1;
    m_SelectionHeroId = hero.m_Id;
    Server::Log("SelectionAction=1, SelectionHeroId=" + std::to_string(hero.m_Id));
    int32_t livingMelee = 0;
    for (const auto& ref : m_EnemyControl) {
      const DuelHeroControl* tile = ref.Get();
      if (tile && tile->m_Hero && tile->m_Hero->m_Life >= 1 && tile->m_Hero->m_Attack == 1) ++livingMelee;
    }
    // While a melee hero of the opponent lives, only ranged heroes reach past it.
    for (const auto& ref : m_EnemyControl) {
      DuelHeroControl* tile = ref.Get();
      if (!tile || !tile->m_Hero || tile->m_Hero->m_Life == 0) continue;
      // Say a melee and a magic hero of the opponent live. A magic or melee attacker may then pick
      // only the melee hero, a ranged one may pick both; once the melee hero has fallen, every
      // attacker may pick the magic hero.
      if (livingMelee == 0 || hero.m_Attack == 2 || tile->m_Hero->m_Attack == 1) {
        tile->SetSelectable(true);
        m_SelectTargets.push_back(tile->m_Hero->m_Id);
      }
    }
    return;
  }
  // A second click on a hero that is not permitted, the player's own included, cancels the choice
  // without a request. Only enemy tiles can be marked in this state, so only they are unmarked.
  if (m_SelectionAction == 1) {
    if (Holds(m_SelectTargets, hero.m_Id)) {
      Server::Log("Selection Target clicked!");
      Duel::RequestDuelTarget(m_SelectionHeroId, hero.m_Id);
    }
    Unmark(m_EnemyControl);
    ClearSelection();
    return;
  }
  if (Holds(m_SelectTargets, hero.m_Id)) {
    Server::Log("Selection for Skill clicked!");
    // The state is one above the skill number: state 3 sends skill 2.
    Duel::RequestDuelSkill(m_SelectionHeroId, m_SelectionAction - 1, hero.m_Id);
  }
  // A skill may have marked either side and the state does not say which, so both are unmarked.
  Unmark(m_UserControl);
  Unmark(m_EnemyControl);
  ClearSelection();
}

void DuelController::OnClickSkill(const DuelHero& hero, int32_t mode, int32_t skill) {
  Server::Log("OnClickSkiill(" + std::to_string(hero.m_Id) + ", " + std::to_string(mode) + ", " +
              std::to_string(skill) + ")");
  // While a choice is open, a skill click is ignored and does not cancel it.
  if (m_SelectionAction != 0 || mode != DuelHeroControl::MODE_USER) return;
  // Other numbers have no skill id to look up, so they are sent unchanged and without a target.
  if (skill < 1 || skill > 3) {
    Duel::RequestDuelSkill(hero.m_Id, skill, 0);
    return;
  }
  const int32_t skillId = skill == 1 ? hero.m_SkillId1 : skill == 2 ? hero.m_SkillId2 : hero.m_SkillId3;
  const int32_t kind = Helper::GetSkillTarget(skillId);
  // Only skills for one chosen hero need a second click; the rest are sent at once with target 0.
  if (kind != SkillTargetType::SINGLE_FRIEND && kind != SkillTargetType::SINGLE_ENEMY) {
    Duel::RequestDuelSkill(hero.m_Id, skill, 0);
    return;
  }
  // Shifted by one because 1 already stands for an attack: skill 3 is stored as 4, and OnClickHero
  // subtracts the one again when it sends.
  const int32_t choice = skill + 1;
  Server::Log("SelectionAction=" + std::to_string(choice) + ", SelectionHeroId=" + std::to_string(hero.m_Id));
  m_SelectionAction = choice;
  m_SelectionHeroId = hero.m_Id;
  // For a friendly skill the acting hero is among the choices too. Fallen heroes are left out, and
  // the melee rule of attacks does not apply here.
  for (const auto& ref : kind == SkillTargetType::SINGLE_FRIEND ? m_UserControl : m_EnemyControl) {
    DuelHeroControl* tile = ref.Get();
    if (!tile || !tile->m_Hero || tile->m_Hero->m_Life == 0) continue;
    tile->SetSelectable(true);
    m_SelectTargets.push_back(tile->m_Hero->m_Id);
  }
}
