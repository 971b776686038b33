#pragma once
#include <cstdint>

#include "platform/engine/clock.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

// The buff kinds: personal ones 1 to 7 (Data::m_BuffTimestamp / m_BuffValue at kind - 1) and the
// guild's 101 to 107 (records of Data::m_Buff).
class BuffType {
 public:
  static constexpr int32_t POTION_ARTISAN_PRECISION = 1;
  static constexpr int32_t POTION_ARTISAN_SPEED = 2;
  static constexpr int32_t POTION_HERO_DAMAGE = 3;
  static constexpr int32_t POTION_HERO_ARMOR = 4;
  static constexpr int32_t STABLEMASTER_MOUNT = 5;
  static constexpr int32_t POTION_ARTISAN_EXP = 6;
  static constexpr int32_t POTION_HERO_EXP = 7;
  static constexpr int32_t GUILD_HERO_DAMAGE = 101;
  static constexpr int32_t GUILD_HERO_ARMOR = 102;
  static constexpr int32_t GUILD_HERO_HEALING = 103;
  static constexpr int32_t GUILD_HERO_EXP = 104;
  static constexpr int32_t GUILD_BOSS_CHANCE = 105;
  static constexpr int32_t GUILD_MERC_DURATION = 106;
  static constexpr int32_t GUILD_ARTISAN_EXP = 107;
};

// A strip of badges for the buffs that help the screen it sits on; its kind ("listType" in the
// layout) says which. It fills itself once, when it starts; badges leave when their buffs end.
class BuffList : public platform::Component {
 public:
  static constexpr int32_t BUFF_LIST_MISSION = 1;
  static constexpr int32_t BUFF_LIST_ARTISAN = 2;
  static constexpr int32_t BUFF_LIST_RAID = 3;
  static constexpr int32_t BUFF_LIST_DUEL = 4;
  static constexpr int32_t BUFF_LIST_ADVENTURE = 5;

  int32_t m_Type = 0;

  bool IsVisible(int32_t baseId) const;

 protected:
  void Configure(const platform::Properties& p) override;
  void Start() override;

 private:
  void AddBadge(int32_t buffType, platform::WallTime timestamp, float value);
};

// One badge: icon, value, a frame in the colour of its origin and a filler that grows as the
// buff's time runs out (the mount's stays empty).
class BuffElement : public platform::Component {
 public:
  platform::WallTime m_Timestamp{};
  int32_t m_BuffType = 0;
  float m_Duration = 1;
  platform::Ref<platform::Image> m_Filler;

  void Initialize(int32_t buffType, platform::WallTime timestamp, float value);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void DrawFiller(double secondsLeft);
};
