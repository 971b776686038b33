#pragma once
#include <cstdint>

class EnemyController;
class PlayerController;

// The effects that some hero skills leave running over time: the ambush that carries the hero
// to its target, the poison on a target and the cold that slows it. Their course over time is
// not built yet; for now each writes a debug line with what it was given.
namespace skill_effects {
void AddAmbush(PlayerController& hero, EnemyController& target, int32_t damage);
void AddPoison(EnemyController& target, int32_t damage, float duration);
void AddCold(EnemyController& target, float duration);
}  // namespace skill_effects
