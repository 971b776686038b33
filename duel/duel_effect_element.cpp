/*
 * Runs two short-lived pieces of the fight scene on the frame clock, both of which destroy their
 * own object. A skill effect's icon gets its picture and end time from Initialize, then ends
 * through Destroy, either from Update or on an outside call. While a PREVENT_SKILLS icon lives, it
 * reaches back to its hero's tile to lock the skill buttons. The tap ripple needs no starting
 * call: it sets itself up in Awake.
 */
#include "duel/duel_effect_element.h"

#include <string>

#include "duel/duel_effects.h"
#include "duel/duel_hero_control.h"
#include "heroes/skill_type.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"

VARNHOLD_COMPONENT(DuelEffectElement);
VARNHOLD_COMPONENT(DuelTouch);

namespace {
double Now() { return platform::clock::Time(); }

const char* EffectImage(int32_t type) {
  switch (type) {
    case SkillEffectType::INCOMING_DAMAGE_REDUCTION: return "misc/armor";
    case SkillEffectType::OUTGOING_DAMAGE_INCREASE: return "misc/damage";
    case SkillEffectType::FOCUS_BUFF: return "misc/focus_buff";
    case SkillEffectType::FOCUS_TARGET: return "misc/focus_target";
    case SkillEffectType::REDIRECT_BUFF: return "misc/redirect_buff";
    case SkillEffectType::REDIRECT_TARGET: return "misc/redirect_target";
    case SkillEffectType::PREVENT_SKILLS: return "misc/effect_prevent_skills";
    case SkillEffectType::CHANCE_EVADE: return "misc/effect_evade";
    // On null, Initialize leaves the icon's existing picture in place.
    default: return nullptr;
  }
}
}  // namespace

void DuelEffectElement::Initialize(int64_t heroId, int32_t id, int32_t type, int32_t duration) {
  Server::Log("DuelEffectElement.Initialize(" + std::to_string(heroId) + ", " + std::to_string(id) + ",  " +
              std::to_string(type) + ", " + std::to_string(duration) + ")");
  m_HeroId = heroId;
  m_Type = type;
  m_Id = id;
  if (const char* image = EffectImage(type)) {
    if (auto* picture = GetComponent<platform::Image>()) picture->SetSprite(image);
  }
  if (type == SkillEffectType::PREVENT_SKILLS) SetPreventSkills(true);
  // Milliseconds become seconds: 1500 ends the icon 1.5 s from now.
  m_EndTime = Now() + duration * 0.001;
}

void DuelEffectElement::Update() {
  if (Now() >= m_EndTime) Destroy();
}

void DuelEffectElement::Destroy() {
  // The end time and message 50 may both come in one frame: free the buttons once.
  if (m_Destroyed) return;
  m_Destroyed = true;
  if (m_Type == SkillEffectType::PREVENT_SKILLS) SetPreventSkills(false);
  platform::Destroy(Object());
}

void DuelEffectElement::SetPreventSkills(bool active) {
  // The icon stores just the hero's id, so the tile is found by searching the scene.
  for (DuelHeroControl* tile : platform::FindObjectsOfType<DuelHeroControl>()) {
    if (tile->GetHeroId() == m_HeroId) tile->SetPreventSkills(active);
  }
}

void DuelTouch::Configure(const platform::Properties& p) {
  m_Duration = static_cast<float>(p.Number("duration", m_Duration));
}

void DuelTouch::Awake() {
  // Uses m_Duration, so Configure must have run by now for a "duration" property to count.
  m_Time = Now() + m_Duration;
  m_Image = GetComponent<platform::Image>();
  if (m_Image) {
    m_Color = m_Image->color;
    m_Color.a = 0;
    m_Image->color = m_Color;
  }
  duel_screen::SetScale(Object(), 0);
}

void DuelTouch::Update() {
  const double left = m_Time - Now();
  if (left < 0) {
    platform::Destroy(Object());
    return;
  }
  // f falls from 1 to 0: with 0.1 s left of 0.25 it is 0.4, giving alpha 0.32 and scale 0.6.
  const auto f = static_cast<float>(left / m_Duration);
  if (m_Image) m_Image->color = {m_Color.r, m_Color.g, m_Color.b, 0.8f * f};
  duel_screen::SetScale(Object(), 1 - f);
}
