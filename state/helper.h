#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/base_image.h"
#include "state/base_records.h"

class DataItem;
class DataBuff;
class DataChatMessage;
namespace platform {
class GameObject;
}

// The game rules, lookups and formats that every screen shares. They read their arguments,
// Data and Base, and change neither.
class Helper {
 public:
  Helper() = delete;

  // --- Items (helper_items.cpp) ---
  static Image GetQualityBackground(int32_t quality);
  static Image GetItemIcon(int32_t baseId);
  static Image GetItemBackground(int32_t baseId);
  static int32_t GetItemAmount(int32_t baseId);
  // "9999", from 10000 on the thousands rounded down with "k" ("12k").
  static std::string GetItemAmountFormatted(int32_t baseId);
  // Holds at least `max` of one of the four chest keys.
  static bool IsKeysMax(int32_t max);
  static int32_t GetItemRating(const DataItem& item);
  static int32_t GetItemValue(const DataItem& item);
  static int32_t GetQualityValue(int32_t value, int32_t quality);
  static int32_t GetSellDuration(const DataItem& item);
  static double GetArtisanReputationMultiply(int32_t level);
  static int32_t GetRecipeDuration(const BaseRecipe& recipe);
  static bool IsRecipeCraftable(int32_t baseId);
  static int32_t GetItemSlot(const DataItem& item);
  static bool IsItem2HSlot(const DataItem& item);

  // --- Avatar and emblem parts (helper_items.cpp) ---
  static std::shared_ptr<BaseIcon> GetBaseIcon(BaseIconType type, std::string_view name);
  // The part's image; the transparent image when there is none.
  static Image GetIcon(BaseIconType type, std::string_view name);
  // Position of the first part whose id ends with `name`; 0 when none does.
  static int32_t GetIconListElement(const std::vector<std::shared_ptr<BaseIcon>>& list, std::string_view name);

  // --- Progression, prices and time (helper_progression.cpp) ---
  static int32_t GetUserExp(int32_t level);
  static int32_t GetHeroExp(int32_t level);
  static int32_t GetArtisanExp(int32_t baseId, int32_t level);
  static int32_t GetGuildExp(int32_t level);
  // The share of the level's experience a guild holds; 0 for a level row of no experience.
  static float GetGuildExpShare(int32_t exp, int32_t level);
  static int32_t GetRegionByLevel(int32_t level);
  static int32_t GetRequiredByLevel(int32_t level);
  static int32_t GetLevelByRegion(int32_t region);
  static int32_t GetCrystalByRegion(int32_t region);
  static int32_t GetSilverChestPrice(int32_t level);
  static int32_t GetGoldenChestPrice(int32_t level);
  static int32_t GetTavernRaradovedPrice();
  // One ticket per started 240 s; none for a wait that is over.
  static int32_t GetRequiredTickets(int32_t seconds);
  static bool IsMissionAvailable(const BaseMission& baseMission);
  // "hh:mm:ss" with the whole hours ("25:01:01"); a negative time shows as "00:00:00".
  static std::string GetDuration(int32_t seconds);
  static std::string GetDuration(std::chrono::system_clock::duration span);
  // Thousands separated by ".": "-1.500".
  static std::string NumberFormatter(int64_t number);

  // --- Heroes, skills, buffs and mounts (helper_heroes.cpp) ---
  static int32_t getHeroBlueCount();
  static int32_t getHeroEpicCount();
  static bool IsHeroBusy(int64_t id);
  static bool IsMercActive();
  static bool IsMercBusy();
  static Image GetHeroIcon(int32_t iconId);
  static Image GetHeroImage(int32_t iconId);
  static Image GetAttackIcon(int32_t attack);
  static Image GetHeroBackground(int32_t baseId);
  static Image GetArtisanIcon(int32_t baseId);
  static std::vector<int32_t> GetSkillList(int32_t baseHeroId, int32_t slot);
  static float GetSkillValue(int32_t skillId, int32_t skillLevel);
  static int32_t GetSkillDuration(int32_t skillId);
  static float GetSkillGain(int32_t skillId);
  static float GetSkillCooldown(int32_t skillId);
  static int32_t GetSkillTarget(int32_t skillId);
  static Image GetSkillIcon(int32_t skillId);
  static Color32 GetSkillColor(int32_t slotId, bool isFrame);
  // The player's buff of that kind, or a new unstored one of level 0.
  static std::shared_ptr<DataBuff> GetBuff(int32_t baseId);
  static int32_t GetBuffBaseValue(int32_t baseId);
  static float GetBuffBonusValue(int32_t baseId, int32_t level);
  static float GetBuffValue(int32_t baseId, int32_t level);
  static int32_t GetBuffCosts(int32_t baseId);
  static int32_t GetBuffDuration(int32_t baseId);
  static Image GetBuffIcon(int32_t baseId);
  static std::string GetBuffInfoShort(int32_t baseId, float value);
  static Color GetBuffBorderColor(int32_t baseId);
  static int32_t GetConcurrentBuffs(int32_t level);
  // Change of mission durations in percent (-10 for mount 1).
  static int32_t GetMissionDuration(int32_t mount);
  static Image GetMountIcon(int32_t mount);

  // --- Ranks and guild (helper_ranks.cpp) ---
  static int32_t GetDuelRank(int32_t points);
  static int32_t GetDuelRankPointsMin(int32_t rank);
  static int32_t GetDuelRankPointsMax(int32_t rank);
  static Image GetDuelRankIcon(int32_t rank);
  static int32_t GetCompetitionRank(int32_t rank, int32_t count);
  static std::string GetCompetitionTaskName(int32_t baseId);
  static std::string GetGuildRankName(int32_t rank);
  static Color32 GetGuildRankColor(int32_t rank);
  static std::string GetGuildMode(int32_t mode);
  static int32_t GetGuildMemberMax(int32_t level);
  static int32_t GetShopOfferLevel(int32_t id);

  // --- Battle log, chat notices, tasks, languages (helper_misc.cpp) ---
  // The readable lines of a mission or raid fight, each ended by "\n".
  static std::string BattleLogFormatter(std::string_view log);
  // None for a code that is no notice.
  static std::optional<std::string> FormatChatNotification(const DataChatMessage& msg);
  static std::string GetLang(int32_t id);
  static std::string GetLangName(int32_t id);
  // 1 Android, 2 iPhone, 0 any other platform.
  static int32_t GetPlatformId();
  static bool IsEventLabelActive(std::string_view label);
  static Image GetTaskIcon(int32_t type);
  static Image GetGuildTaskIcon(int32_t type);
  static std::string GetGuildTaskLabel(int32_t type);
  // Empties a list before it is filled anew; the children leave at the end of the frame.
  static void DestroyChilds(const platform::GameObject* node);
  // Asks the platform for the device's advertising identifier and, when it arrives, shows it in
  // the message dialog behind a short label. (Built in the advertising library.)
  static void GetAdvertisingIdentifier();
};
