#include "duel/duel.h"

#include <string>
#include <string_view>

#include "net/server.h"
#include "platform/clock.h"
#include "state/data.h"
#include "state/json_read.h"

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
void Duel::ResponseDuelEnd(const platform::JsonValue& entry) {
  Arrived("ResponseDuelEnd", entry);
  // The fight ran on the server: the own heroes come back with the life it left them.
  for (const char* key : {"hero1", "hero2", "hero3"}) {
    const platform::JsonValue hero = entry[key];
    int64_t id = 0;
    if (!JsonRead::Get(hero, "id", id)) continue;
    const auto found = Data::m_Hero.find(id);
    if (found == Data::m_Hero.end()) continue;
    DataHero& record = *found->second;
    if (JsonRead::Get(hero, "life", record.m_Life)) record.m_LifeTimestamp = platform::clock::Now();
  }
}
void Duel::ResponseDuelReconnect(const platform::JsonValue& entry) { Arrived("ResponseDuelReconnect", entry); }
void Duel::ResponseDuelHeal(const platform::JsonValue& entry) { Arrived("ResponseDuelHeal", entry); }
void Duel::ResponseDuelEvade(const platform::JsonValue& entry) { Arrived("ResponseDuelEvade", entry); }
