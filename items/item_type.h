#pragma once
#include <cstdint>

// The kinds of item (BaseItem::m_Type); the text of a kind is "ItemType:{0}" with the code.
class ItemType {
 public:
  ItemType() = delete;

  static constexpr int32_t MELEE_1H = 111;
  static constexpr int32_t MELEE_2H = 112;
  static constexpr int32_t MAGIC_2H = 113;
  static constexpr int32_t RANGED_2H = 114;
  static constexpr int32_t LIGHT_HEAD = 121;
  static constexpr int32_t LIGHT_SHOULDERS = 122;
  static constexpr int32_t LIGHT_CHEST = 123;
  static constexpr int32_t LIGHT_HANDS = 124;
  static constexpr int32_t LIGHT_LEGS = 125;
  static constexpr int32_t LIGHT_FEET = 126;
  static constexpr int32_t HEAVY_HEAD = 131;
  static constexpr int32_t HEAVY_SHOULDERS = 132;
  static constexpr int32_t HEAVY_CHEST = 133;
  static constexpr int32_t HEAVY_HANDS = 134;
  static constexpr int32_t HEAVY_LEGS = 135;
  static constexpr int32_t HEAVY_FEET = 136;
  static constexpr int32_t SHIELD = 141;
  static constexpr int32_t NECKLACE = 151;
  static constexpr int32_t RING = 152;
  static constexpr int32_t RESOURCE = 211;
  static constexpr int32_t TICKET = 301;
  static constexpr int32_t KEY = 302;
  static constexpr int32_t CRYSTAL = 303;
  static constexpr int32_t SHARD = 305;
  static constexpr int32_t POTION = 306;
  static constexpr int32_t POTION_DUNGEON = 307;

  // Types 101 to 199: worn by heroes, with a required level and a rating.
  static constexpr bool IsEquipment(int32_t type) { return type >= 101 && type <= 199; }
  static constexpr bool IsWeapon(int32_t type) { return type >= MELEE_1H && type <= RANGED_2H; }
};

// The attributes an item may carry (DataItem::m_AttributeId, a percentage in
// m_AttributeValue); the text of one is "ItemOption:{0}" with the code.
class ItemOption {
 public:
  ItemOption() = delete;

  static constexpr int32_t DAMAGE_ALL = 11;
  static constexpr int32_t DAMAGE_WARM = 12;
  static constexpr int32_t DAMAGE_COLD = 13;
  static constexpr int32_t DAMAGE_REGION1 = 14;
  static constexpr int32_t DAMAGE_REGION2 = 15;
  static constexpr int32_t DAMAGE_REGION3 = 16;
  static constexpr int32_t DAMAGE_REGION4 = 17;
  static constexpr int32_t ARMOR_ALL = 31;
  static constexpr int32_t ARMOR_WARM = 32;
  static constexpr int32_t ARMOR_COLD = 33;
  static constexpr int32_t ARMOR_REGION1 = 34;
  static constexpr int32_t ARMOR_REGION2 = 35;
  static constexpr int32_t ARMOR_REGION3 = 36;
  static constexpr int32_t ARMOR_REGION4 = 37;
  static constexpr int32_t INITIATIVE = 51;
  static constexpr int32_t CHANCE_GOLD = 52;
  static constexpr int32_t CHANCE_ITEM = 53;
};
