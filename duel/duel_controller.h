#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

class DuelHero;
class DuelHeroControl;
class EffectDuelAttack;

// The fight scene (scene 9): both sides' tiles, the countdown, the player's choices of attack
// and skill targets, every fight event the socket brings, the connection-lost sign and the
// result. It pumps the socket itself every frame; it has no panel stack and no back key.
class DuelController : public platform::PartsOwner {
 public:
  static inline platform::Ref<DuelController> Instance;

  std::vector<platform::Ref<DuelHeroControl>> m_UserControl;
  std::vector<platform::Ref<DuelHeroControl>> m_EnemyControl;
  platform::ObjectRef m_ConnectionLost;
  platform::ObjectRef m_GridUser;
  platform::ObjectRef m_GridEnemy;
  int32_t m_SelectionAction = 0;  // 0 none, 1 attack target, 2 to 4 target of skill 1 to 3
  int64_t m_SelectionHeroId = 0;
  std::vector<int64_t> m_SelectTargets;
  platform::Ref<EffectDuelAttack> m_EffectDuelAttack;
  // The scene's parts: both headlines, the sign's text and the countdown (gone once it has run out).
  platform::Ref<platform::Text> m_UserName, m_UserLevel, m_EnemyName, m_EnemyLevel;
  platform::Ref<platform::Text> m_ConnectionLostText;
  platform::ObjectRef m_Countdown;

  // The fight events, as the socket handlers read them.
  void DuelAttack(int64_t heroId, int64_t targetId);
  void DuelDefend(int64_t heroId, int32_t damage, int32_t life);
  void DuelHeal(int64_t heroId, int32_t heal, int32_t life);
  void DuelEvade(int64_t heroId);
  void DuelTarget(int64_t sourceId, int64_t targetId);
  void DuelSkillActivate(int64_t heroId, int32_t skill, int32_t timer);
  void DuelSkillTarget(int64_t heroId, int32_t skillId);
  void DuelSkillEffectInsert(int64_t heroId, int32_t id, int32_t type, int32_t duration);
  void DuelSkillEffectRemove(int32_t id);
  void UpdateHero(int64_t heroId, int32_t life);
  void DuelEnd(int32_t result);
  void ResetSelection();
  // Builds both sides and the countdown anew from the duel state.
  void Refresh();

  // The tiles' taps, for living heroes only.
  void OnClickHero(const DuelHero& hero, int32_t mode);
  void OnClickSkill(const DuelHero& hero, int32_t mode, int32_t skill);

  DuelHeroControl* GetDuelHeroControl(int64_t heroId) const;

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Clear();
  void InitUser();
  void InitEnemy();
  void InitCountdown();
  void DuelEndApprove();
  void Unmark(std::vector<platform::Ref<DuelHeroControl>>& side);
  void ClearSelection();
};
