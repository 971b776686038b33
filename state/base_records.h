#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/base_image.h"

// The rows of the game definitions held by Base. The definitions reader sets the fields
// directly; screens and rules only read them.

class BaseItem {
 public:
  int32_t m_Id = 0;
  std::string m_Icon = "none";  // image name in the item bundle
  int32_t m_Level = 0;
  int32_t m_Type = 0;
  int32_t m_SetId = 0;
  int32_t m_Damage = 0;
  int32_t m_Armor = 0;
  int32_t m_Life = 0;
  int32_t m_Quality = 0;
  int32_t m_Selling = 0;  // seconds
  int32_t m_ValueGold = 0;
  int32_t m_ValueCash = 0;  // above 0: the item's value instead of the gold value

  Image GetIcon() const;
  static Image GetIconByName(std::string_view name);
};

class BaseHero {
 public:
  int32_t m_Id = 0;
  std::string m_Icon;
  std::array<bool, 8> m_WearFlags{};  // the eighth is never set by the definitions
  int32_t m_Gold = 0;
  int32_t m_Cash = 0;
  int32_t m_Quality = 0;
  int32_t m_Life = 0;
  int32_t m_Damage = 0;
  int32_t m_Armor = 0;
  int32_t m_LifeLevel = 0;
  int32_t m_DamageLevel = 0;
  int32_t m_ArmorLevel = 0;

  bool CanEquip(int32_t itemType) const;
  Image GetBackground() const;
};

class BaseHeroIcon {
 public:
  BaseHeroIcon(int32_t id, int32_t attackType, int32_t gender, int32_t costs)
      : m_Id(id), m_AttackType(attackType), m_Gender(gender), m_Costs(costs) {}

  int32_t m_Id;
  int32_t m_AttackType;
  int32_t m_Gender;  // 1 male, 2 female
  int32_t m_Costs;   // portrait tickets
};

class BaseRecipe {
 public:
  int32_t m_Id = 0;  // base id of the crafted item
  int32_t m_Craftsman = 0;
  int32_t m_Duration = 0;  // seconds before the craftsman's speed applies
  std::array<int32_t, 4> m_RequiredItemId{};
  std::array<int32_t, 4> m_RequiredItemAmount{};
  int32_t m_Amount = 0;
};

class BaseSet {
 public:
  class BaseSetItem {
   public:
    // Alternatives: the piece is worn when any of them is.
    int32_t m_ItemR1 = 0, m_ItemR2 = 0, m_ItemR3 = 0, m_ItemR4 = 0, m_ItemR5 = 0;
  };
  class BaseSetBonus {
   public:
    int32_t m_Wear = 0;  // worn pieces needed
    int32_t m_Type = 0;  // attribute code
    int32_t m_Value = 0;
  };

  int32_t m_Id = 0;
  std::vector<BaseSetItem> m_Items;
  std::vector<BaseSetBonus> m_Bonus;
};

class BaseLoot {
 public:
  int32_t m_LootId = 0;
  int32_t m_BaseId = 0;
  int32_t m_Min = 0;
  int32_t m_Max = 0;
};

class BaseChest {
 public:
  int32_t m_ChestId = 0;  // chest kind 1 to 4
  int32_t m_ItemId = 0;
  int32_t m_Min = 0;
  int32_t m_Max = 0;
  int32_t m_MinLevel = 0;  // 0: no level bounds
  int32_t m_MaxLevel = 0;
};

class BaseDuel {
 public:
  int32_t m_GroupId = 0;
  int32_t m_BaseId = 0;
  int32_t m_Min = 0;
  int32_t m_Max = 0;
  int32_t m_MinLevel = 0;
  int32_t m_MaxLevel = 0;
};

class BaseCosts {
 public:
  // What is bought (m_EntityId).
  static constexpr int32_t CRAFTSMAN = 1, HERO_SLOT = 2, STORAGE_SLOT = 3, SALE_SLOT = 4, GUILD_MEMBER = 5;

  int32_t m_EntityId = 0;
  int32_t m_Value = 0;  // the craftsman's base id, or the number of the slot or place bought
  int32_t m_Level = 0;
  int32_t m_Gold = 0;
  int32_t m_Cash = 0;
};

class BaseLevel {
 public:
  int32_t m_ExpUser = 0;
  int32_t m_ExpHero = 0;
  int32_t m_ExpCraftsman = 0;
  int32_t m_ExpGuild = 0;
  int32_t m_ExpStablemaster = 0;
};

class BaseMission {
 public:
  int32_t m_Id = 0;
  std::string m_Icon = "none";  // image name in the mission bundle
  int32_t m_Region = 0;
  int32_t m_Level = 0;
  int32_t m_Duration = 0;
  int32_t m_ReqItem = 0;
  int32_t m_Type = 0;  // 1 normal, 2 boss, 3 dungeon, 4 event
  int32_t m_Climax = 0;
  int32_t m_Waves = 0;
  int32_t m_RewardId = 0;
  int32_t m_RewardAmount = 0;
  int32_t m_LootId = 0;
  int32_t m_MapX = 0;
  int32_t m_MapY = 0;
  int32_t m_Wave1 = 0;
  int32_t m_Wave2 = 0;
  int32_t m_Wave3 = 0;

  Image GetIcon() const;
  Image GetImage() const;
  Color32 GetTypeColor() const;
};

class BaseRaid {
 public:
  int32_t m_Id = 0;
  std::string m_Icon;  // image name in the raid bundle
  int32_t m_Exp = 0;
  int32_t m_Level = 0;
  int32_t m_Reward = 0;
  int32_t m_Gold = 0;
  int32_t m_MemberAmount = 0;
  int32_t m_MemberLevel = 0;
  int32_t m_AttackBoss = 1;
  int32_t m_AttackAdd = 1;

  Image GetIcon() const;
  Image GetImage() const;
  std::string GetName() const;
};

class BaseExchange {
 public:
  int32_t m_Id = 0;
  int32_t m_Offer = 0;    // 1: members may offer it
  int32_t m_Request = 0;  // 1: members may request it
  int32_t m_Amount = 0;
  int32_t m_Price = 0;
};

class BaseCalendar {
 public:
  int32_t m_Id = 0;
  std::array<int32_t, 25> m_BaseId{};  // element 0 is day 1
  std::array<int32_t, 25> m_Amount{};
};

class BaseSkill {
 public:
  int32_t m_Id = 0;
  int32_t m_HeroBaseId1 = 0, m_HeroBaseId2 = 0, m_HeroBaseId3 = 0;
  int32_t m_Slot = 0;
  float m_Cooldown = 0;
  float m_Duration = 0;
  int32_t m_TargetType = 0;
  float m_Value = 0;      // at skill level 0
  float m_ValueGain = 0;  // per skill level
  std::string m_Icon;     // under "skill/" in the resources
  bool m_RequireTarget = false;
  float m_RequireDistance = 0;

  float GetValue(int32_t level) const;
};

enum class BaseIconType : int32_t {
  TYPE_GUILD_BORDER = 1,
  TYPE_GUILD_INSIDE = 2,
  TYPE_GUILD_SYMBOL = 3,
  TYPE_USER_CHIN = 11,
  TYPE_USER_COLLAR = 12,
  TYPE_USER_EARS = 13,
  TYPE_USER_EYES = 14,
  TYPE_USER_HAIR1 = 15,
  TYPE_USER_HAIR2 = 16,
  TYPE_USER_HEAD = 17,
  TYPE_USER_LASHES = 18,
  TYPE_USER_MOUTH = 19,
  TYPE_USER_NECK = 20,
  TYPE_USER_NOSE = 21,
  TYPE_USER_ACCESSORY = 22,
  TYPE_USER_WRINKLE = 23,
  TYPE_USER_TATTOO = 24,
  TYPE_USER_BACKGROUND = 25,
};

class BaseIcon {
 public:
  std::string m_Id;    // type prefix, "_", two-character name
  std::string m_Name;  // the last two characters of m_Id
  int32_t m_Type = 0;  // a BaseIconType
  int32_t m_Price = 0;
  std::optional<Image> m_Sprite;
  float m_Scale = 1;
  float m_PosX = 0;
  float m_PosY = 0;

  // "user_eyes" for TYPE_USER_EYES; empty for a number that is no type.
  static std::string_view GetTypePrefix(BaseIconType type);
};

class BaseDungeonEnemy {
 public:
  int32_t m_Id = 1;
  std::string m_Name;
  std::string m_TemplatePath;
  float m_TemplatePositionY = 0;
  float m_ChaseRadius = 8;
  float m_AttackRadius = 8;
  float m_AttackDelay = 4;
  float m_AttackHeight = 1;
  float m_AgentSpeed = 1.5f;
  float m_AgentAngularSpeed = 180;  // degrees per second
  float m_AgentAcceleration = 20;
  std::shared_ptr<const ObjectTemplate> m_Template;

  // The cached template, loaded on first use; none (and tried again next time) when the
  // resources hold nothing at the path.
  std::shared_ptr<const ObjectTemplate> GetTemplate();
  void Unload() { m_Template.reset(); }
};

class BaseDungeonDecorationPosition {
 public:
  static constexpr int32_t SMALL_N = 10, SMALL_E = 11, SMALL_S = 12, SMALL_W = 13;

  int32_t m_Type = 0;
  std::array<float, 3> m_Position{0, 0, 0};
  std::array<float, 3> m_Rotation{0, 0, 0};  // degrees
  std::array<float, 3> m_Scale{1, 1, 1};
};

class BaseDungeonDecoration {
 public:
  int32_t m_Id = 0;
  std::string m_TemplatePath;
  int32_t m_TaskId = 0;
  std::string m_Name;
  std::vector<BaseDungeonDecorationPosition> m_Positions;
  std::shared_ptr<const ObjectTemplate> m_Template;

  // The first variant of that placement code, or none.
  const BaseDungeonDecorationPosition* GetPosition(int32_t type) const;
  std::shared_ptr<const ObjectTemplate> GetTemplate();
  void Unload() { m_Template.reset(); }
};
