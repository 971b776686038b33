#include "duel/duel.h"

#include <string>
#include <string_view>

#include "net/server.h"

namespace {
void Arrived(std::string_view handler, const platform::JsonValue& entry) {
  Server::Log("Duel::" + std::string(handler) + ": " + entry.ToJson());
}
}  // namespace

void Duel::ResponseDuelSearch(const platform::JsonValue& entry) { Arrived("ResponseDuelSearch", entry); }
void Duel::ResponseDuelStart(const platform::JsonValue& entry) { Arrived("ResponseDuelStart", entry); }
void Duel::ResponseDuelCancel(const platform::JsonValue& entry) { Arrived("ResponseDuelCancel", entry); }
void Duel::ResponseDuelAttack(const platform::JsonValue& entry) { Arrived("ResponseDuelAttack", entry); }
void Duel::ResponseDuelDefend(const platform::JsonValue& entry) { Arrived("ResponseDuelDefend", entry); }
void Duel::ResponseDuelTarget(const platform::JsonValue& entry) { Arrived("ResponseDuelTarget", entry); }
void Duel::ResponseDuelSkillActivate(const platform::JsonValue& entry) { Arrived("ResponseDuelSkillActivate", entry); }
void Duel::ResponseDuelSkillTarget(const platform::JsonValue& entry) { Arrived("ResponseDuelSkillTarget", entry); }
void Duel::ResponseDuelSkillEffectInsert(const platform::JsonValue& entry) { Arrived("ResponseDuelSkillEffectInsert", entry); }
void Duel::ResponseDuelSkillEffectRemove(const platform::JsonValue& entry) { Arrived("ResponseDuelSkillEffectRemove", entry); }
void Duel::ResponseDuelEnd(const platform::JsonValue& entry) { Arrived("ResponseDuelEnd", entry); }
void Duel::ResponseDuelReconnect(const platform::JsonValue& entry) { Arrived("ResponseDuelReconnect", entry); }
void Duel::ResponseDuelHeal(const platform::JsonValue& entry) { Arrived("ResponseDuelHeal", entry); }
void Duel::ResponseDuelEvade(const platform::JsonValue& entry) { Arrived("ResponseDuelEvade", entry); }
