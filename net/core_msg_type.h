/*
 * Holds the numbers that tell one message on the socket from another, as plain int32_t constants,
 * the same type ChatServer::AddRoute takes for a code. Both ends of the connection must agree on
 * each value, so changing one here alone breaks that message.
 */
#pragma once
#include <cstdint>

// The message codes of the chat and duel socket. Client requests: 10-13 and 31-34; server
// answers: 20-23, 41-52, 61 and 62.
class CoreMsgType {
 public:
  CoreMsgType() = default;

  static constexpr int32_t REQUEST_LOGIN = 10;
  static constexpr int32_t REQUEST_CHAT_GLOBAL = 11;
  static constexpr int32_t REQUEST_CHAT_GUILD = 12;
  static constexpr int32_t REQUEST_REFRESH = 13;

  static constexpr int32_t RESPONSE_LOGIN = 20;
  static constexpr int32_t RESPONSE_CHAT_GLOBAL = 21;
  static constexpr int32_t RESPONSE_CHAT_GUILD = 22;
  static constexpr int32_t RESPONSE_CHAT_NOTIFICATION = 23;

  // Duel requests have no method of their own in ChatServer; they go out through its AddSending.
  static constexpr int32_t REQUEST_DUEL_SEARCH = 31;
  static constexpr int32_t REQUEST_DUEL_CANCEL = 32;
  static constexpr int32_t REQUEST_DUEL_TARGET = 33;
  static constexpr int32_t REQUEST_DUEL_SKILL = 34;

  // Codes for handlers registered with AddRoute; a number used twice would have its second handler
  // refused.
  static constexpr int32_t RESPONSE_DUEL_SEARCH = 41;
  static constexpr int32_t RESPONSE_DUEL_START = 42;
  static constexpr int32_t RESPONSE_DUEL_CANCEL = 43;
  static constexpr int32_t RESPONSE_DUEL_ATTACK = 44;
  static constexpr int32_t RESPONSE_DUEL_DEFEND = 45;
  static constexpr int32_t RESPONSE_DUEL_TARGET = 46;
  static constexpr int32_t RESPONSE_DUEL_SKILL_ACTIVATE = 47;
  static constexpr int32_t RESPONSE_DUEL_SKILL_TARGET = 48;
  static constexpr int32_t RESPONSE_DUEL_SKILL_EFFECT_INSERT = 49;
  static constexpr int32_t RESPONSE_DUEL_SKILL_EFFECT_REMOVE = 50;
  static constexpr int32_t RESPONSE_DUEL_END = 51;
  static constexpr int32_t RESPONSE_DUEL_RECONNECT = 52;
  // Numbered apart from 41-52, so a range test over that block misses these two.
  static constexpr int32_t RESPONSE_DUEL_HEAL = 61;
  static constexpr int32_t RESPONSE_DUEL_EVADE = 62;
};
