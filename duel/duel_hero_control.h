#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/device/audio.h"
#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

class DuelHero;
class EffectDuelSkillActivate;
class EffectDuelValue;
class EffectDuelSkillTarget;

// The hero element of a tile ("prefab/DuelHeroElement"): its parts, bound once.
class DuelHeroElement : public platform::PartsOwner {
 public:
  platform::Ref<platform::Text> m_Level;
  platform::ObjectRef m_Touch;
  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Text> m_Value;
  platform::Ref<platform::Image> m_LifeBar;
  platform::Ref<platform::Image> m_AttackType;
  platform::Ref<EffectDuelSkillActivate> m_SkillActivate;
  platform::Ref<EffectDuelSkillTarget> m_SkillTarget;
  platform::ObjectRef m_Effects1, m_Effects2;

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override { BindParts("prefab/DuelHeroElement"); }
};

// One hero of the fight scene: portrait, level, attack kind, life bar and timed effects; on the
// player's side also the name, the weapon button and the skill buttons with their fillers. It
// turns the fight's events into animations and hands the player's taps to the fight scene; it
// never talks to the server. The hero record belongs to the duel state; the tile writes the life
// and the timers that the events report into it.
class DuelHeroControl : public platform::PartsOwner {
 public:
  static constexpr int32_t MODE_USER = 1;
  static constexpr int32_t MODE_ENEMY = 2;

  platform::ObjectRef m_Skill0, m_Skill1, m_Skill2, m_Skill3;
  int32_t m_Mode = MODE_USER;
  platform::ObjectRef m_HeroElement;
  platform::Ref<DuelHeroElement> m_Element;
  platform::Ref<platform::Image> m_LifeBar;
  std::shared_ptr<DuelHero> m_Hero;
  platform::Ref<platform::Image> m_Filler0, m_Filler1, m_Filler2, m_Filler3;
  std::shared_ptr<platform::audio::Source> m_AudioSource;

  void SetHero(std::shared_ptr<DuelHero> hero);
  void Refresh();
  int64_t GetHeroId() const;

  void Attacker();
  void DefenderDamage(int32_t damage, int32_t life);
  void DefenderHeal(int32_t heal, int32_t life);
  void DefenderEvade();
  void ConfirmTarget();
  // `timer`: milliseconds until the skill can be used again.
  void SkillActivate(int32_t skill, int32_t timer);
  void SkillTarget(int32_t skillId);
  // `duration` in milliseconds.
  void SkillEffectInsert(int32_t id, int32_t type, int32_t duration);
  void SetSelectable(bool selectable);
  void SetPreventSkills(bool prevent);

  void OnClickHero();
  void OnClickSkill(int32_t slot);

  static bool IsHeroRow1(int32_t baseId);

  // The row that holds the hero element.
  platform::GameObject* Row() const { return m_Row.Get(); }

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::GameObject* SkillButton(int32_t slot) const;
  platform::CanvasGroup* SkillGroup(int32_t slot) const;
  int32_t SkillId(int32_t slot) const;
  void SetButton(int32_t slot, float alpha, bool interactable) const;
  // The value animation on the element's "Value", added when it is not there yet.
  EffectDuelValue* Value() const;

  platform::ObjectRef m_Row;
  // The tile's own parts; the buttons' only on the player's side.
  platform::ObjectRef m_Row1, m_Row2;
  platform::Ref<platform::Text> m_NameText;
  std::array<platform::Ref<platform::Image>, 4> m_ButtonIcons;
  std::array<platform::Ref<platform::CanvasGroup>, 4> m_ButtonGroups;
  platform::Ref<platform::Image> m_WeaponBackground;
};
