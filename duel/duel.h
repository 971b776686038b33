#pragma once
#include "platform/json.h"

// The duels' side of the socket: one handler per duel message code. Each takes the whole entry of
// the message's "r" list and reads its own fields. The lobby, the search panel and the fight scene
// are not here yet; until they are, a handler only writes a debug line that its event arrived,
// and the end of a duel also brings the heroes' remaining life into their records.
class Duel {
 public:
  static void ResponseDuelSearch(const platform::JsonValue& entry);            // 41
  static void ResponseDuelStart(const platform::JsonValue& entry);             // 42
  static void ResponseDuelCancel(const platform::JsonValue& entry);            // 43
  static void ResponseDuelAttack(const platform::JsonValue& entry);            // 44
  static void ResponseDuelDefend(const platform::JsonValue& entry);            // 45
  static void ResponseDuelTarget(const platform::JsonValue& entry);            // 46
  static void ResponseDuelSkillActivate(const platform::JsonValue& entry);     // 47
  static void ResponseDuelSkillTarget(const platform::JsonValue& entry);       // 48
  static void ResponseDuelSkillEffectInsert(const platform::JsonValue& entry); // 49
  static void ResponseDuelSkillEffectRemove(const platform::JsonValue& entry); // 50
  static void ResponseDuelEnd(const platform::JsonValue& entry);               // 51
  static void ResponseDuelReconnect(const platform::JsonValue& entry);         // 52
  static void ResponseDuelHeal(const platform::JsonValue& entry);              // 61
  static void ResponseDuelEvade(const platform::JsonValue& entry);             // 62
};
