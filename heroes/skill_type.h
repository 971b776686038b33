/*
 * Names two sets of whole-number codes, 1 to 6 for the targets of a skill and 1 to 8 for its timed
 * effects; the ranges overlap, so a code has a meaning only together with its set.
 */
#pragma once
#include <cstdint>

// Whom a skill definition may be aimed at.
class SkillTargetType {
 public:
  static constexpr int32_t SELF = 1;
  static constexpr int32_t ALL = 2;
  static constexpr int32_t ALL_FRIEND = 3;
  static constexpr int32_t ALL_ENEMY = 4;
  static constexpr int32_t SINGLE_FRIEND = 5;
  static constexpr int32_t SINGLE_ENEMY = 6;
};

// The kinds of timed skill effects.
class SkillEffectType {
 public:
  static constexpr int32_t INCOMING_DAMAGE_REDUCTION = 1;
  static constexpr int32_t OUTGOING_DAMAGE_INCREASE = 2;
  static constexpr int32_t FOCUS_BUFF = 3;
  static constexpr int32_t FOCUS_TARGET = 4;
  static constexpr int32_t REDIRECT_BUFF = 5;
  static constexpr int32_t REDIRECT_TARGET = 6;
  static constexpr int32_t PREVENT_SKILLS = 7;
  static constexpr int32_t CHANCE_EVADE = 8;
};
