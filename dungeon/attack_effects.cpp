/*
 * Moves attack visuals and destroys them at the end of their path; AttackMelee only watches the
 * local x position, so something like SweepMotion must advance it.
 */
#include "dungeon/attack_effects.h"

#include "platform/engine/clock.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform3d.h"

VARNHOLD_COMPONENT(AttackRanged);
VARNHOLD_COMPONENT(AttackMelee);
VARNHOLD_COMPONENT(SweepMotion);

void AttackRanged::Configure(const platform::Properties& p) {
  m_Speed = static_cast<float>(p.Number("speed", m_Speed));
}

void AttackRanged::Update() {
  // Scaling by frame time keeps the speed independent of the frame rate: speed 10 over 0.02
  // seconds is a step of 0.2, and MoveTowards doesn't overshoot.
  platform::GameObject* self = Object();
  self->SetPosition(platform::MoveTowards(self->Position(), m_Target,
                                          static_cast<float>(platform::clock::DeltaTime()) * m_Speed));
  if (platform::Distance(self->Position(), m_Target) < 0.1f) platform::Destroy(self);
}

void AttackMelee::Start() { Object()->localPosition = {-1, 0, 0}; }

void AttackMelee::Update() {
  if (Object()->localPosition.x > 0.95f) platform::Destroy(Object());
}

void SweepMotion::Configure(const platform::Properties& p) {
  m_Speed = static_cast<float>(p.Number("speed", m_Speed));
}

void SweepMotion::Update() {
  Object()->localPosition.x += static_cast<float>(platform::clock::DeltaTime()) * m_Speed;
}
