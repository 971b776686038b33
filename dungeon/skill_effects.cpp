#include "dungeon/skill_effects.h"

#include <string>

#include "net/server.h"

namespace skill_effects {
void AddAmbush(PlayerController&, EnemyController&, int32_t damage) {
  Server::Log("skill effect ambush damage " + std::to_string(damage));
}
void AddPoison(EnemyController&, int32_t damage, float duration) {
  Server::Log("skill effect poison damage " + std::to_string(damage) + " for " + std::to_string(duration));
}
void AddCold(EnemyController&, float duration) { Server::Log("skill effect cold for " + std::to_string(duration)); }
}  // namespace skill_effects
