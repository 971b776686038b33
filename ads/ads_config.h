#pragma once
#include <cstdint>

// Binds the ad mediation to this app, once per process, when the start scene starts: the app id,
// the consent dialog's name and icon, the stored consent, the advertising server of the build, the
// listeners that turn the controller's events into the app's dialogs, spinner and settings, the
// offline order, the five adapters with their keys and units, and the cross-promotion.
class AdsConfigVarnhold {
 public:
  AdsConfigVarnhold() = delete;

  // The placements, as the features pass them.
  static constexpr const char* RV_DAILY_TASKS_3 = "rvDailyTasks3";
  static constexpr const char* RV_DAILY_TASKS_5 = "rvDailyTasks5";
  static constexpr const char* RV_COPPER_CHEST = "rvCopperChest";
  static constexpr const char* RV_GUILD_SHOP = "rvGuildShop";
  static constexpr const char* RV_DUEL_REWARD = "rvDuelReward";
  static constexpr const char* RV_ADVENTURE_REWARD = "rvAdventureReward";
  static constexpr const char* RV_ADVENTURE_REVIVE = "rvAdventureRevive";
  static constexpr const char* RV_OPTIC = "rvOptic";
  static constexpr const char* RV_TAVERN_TASKS = "rvTavernTasks";
  static constexpr const char* RV_TAVERN_BAG_1 = "rvTavernBag1";
  static constexpr const char* RV_TAVERN_BAG_2 = "rvTavernBag2";
  static constexpr const char* RV_TAVERN_BAG_3 = "rvTavernBag3";
  static constexpr const char* RV_CALENDAR = "rvCalendar";

  // Acts on its first call in the process only: sets up the settings (the first use of `Config`
  // in the start scene) and, when the scene holds the controller, configures it.
  static void Initialize(bool live);
  static bool IsInitialized() { return isInitialized; }
  static bool IsLive() { return s_Live; }
  // The listener of the controller's consent answers: stores 2 or 1 and saves the settings.
  static void OnUserConsent(bool given);

  static void Reset();  // a fresh process (tests): also the cross-promotion's cache and hub

 private:
  static inline bool isInitialized = false;
  static inline bool s_Live = false;
};
