#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "state/data_adventure.h"
#include "state/data_chat.h"
#include "state/data_guild.h"
#include "state/data_player.h"
#include "state/data_record.h"
#include "state/data_result.h"
#include "state/data_tavern.h"
#include "state/data_world.h"

namespace platform {
class Bundle;
template <class... Args>
class Event;
}  // namespace platform

// Everything the client knows about the signed-in player and the player's world. A static
// holder for the whole process: the response parsers and the socket client fill it, screens
// read it and set only the client-side values and the markers of new content.
class Data {
 public:
  Data() = delete;

  // Dictionaries of the player's own objects, by 64-bit id.
  inline static RecordMap<DataCraftsman> m_Craftsman;
  inline static RecordMap<DataHero> m_Hero;
  inline static RecordMap<DataItem> m_Item;  // storage, including worn items
  inline static RecordMap<DataItem> m_Sell;  // on sale, with end time and gold price
  inline static RecordMap<DataMission> m_Mission;
  inline static RecordMap<DataEnemy> m_Enemy;
  inline static RecordMap<DataMail> m_Mail;
  inline static RecordMap<DataDuelResult> m_DuelResult;
  inline static RecordMap<DataBuff> m_Buff;
  inline static RecordMap<DataAdventure> m_Adventure;
  inline static RecordMap<DataGuildNews> m_GuildNews;

  // Dictionaries keyed by a 32-bit number.
  inline static std::map<int32_t, std::shared_ptr<DataCalendar>> m_Calendar;  // by day
  inline static std::map<int32_t, std::shared_ptr<DataEvent>> m_Event;
  inline static std::map<int32_t, std::shared_ptr<DataGuildRaidPlan>> m_GuildRaidPlan;  // by entry
  inline static std::map<int32_t, float> m_AdventureLoot;  // dungeon level -> reward scale
  inline static std::map<int32_t, int32_t> m_HeroSkill;    // skill id -> level

  // Lists, in the server's order.
  inline static RecordList<DataNews> m_News;
  inline static RecordList<DataDuelTop> m_DuelTops;
  inline static RecordList<DataResultChest> m_ResultChest;
  inline static RecordList<DataAdventureDrop> m_AdventureDrop;
  inline static RecordList<DataTavernTask> m_TavernTask;
  inline static RecordList<DataGuildSearch> m_GuildSearch;
  inline static RecordList<DataGuildRequest> m_GuildRequest;
  inline static RecordList<DataGuildMember> m_GuildMember;
  inline static RecordList<DataGuildShop> m_GuildShop;
  inline static RecordList<DataGuildLog> m_GuildLog;
  inline static RecordList<DataGuildExchange> m_GuildExchange;
  inline static RecordList<DataShow> m_Show;
  inline static std::vector<std::string> m_UserIcon;   // avatar parts the player owns
  inline static std::vector<std::string> m_GuildIcon;  // emblem parts the guild owns

  // Single records; never empty.
  inline static std::shared_ptr<DataPresent> m_Present = std::make_shared<DataPresent>();
  inline static std::shared_ptr<DataResultTask> m_ResultTask = std::make_shared<DataResultTask>();
  inline static std::shared_ptr<DataResultMission> m_ResultMission = std::make_shared<DataResultMission>();
  inline static std::shared_ptr<DataResultPresent> m_ResultPresent = std::make_shared<DataResultPresent>();
  inline static std::shared_ptr<DataResultRaid> m_ResultRaid = std::make_shared<DataResultRaid>();
  inline static std::shared_ptr<DataTavernRaradoved> m_TavernRaradoved = std::make_shared<DataTavernRaradoved>();
  inline static std::shared_ptr<DataDungeon> m_Dungeon = std::make_shared<DataDungeon>();
  inline static std::shared_ptr<DataGuild> m_Guild = std::make_shared<DataGuild>();
  inline static std::shared_ptr<DataGuildTask> m_GuildTask = std::make_shared<DataGuildTask>();
  inline static std::shared_ptr<DataGuildInfo> m_GuildInfo = std::make_shared<DataGuildInfo>();
  inline static std::shared_ptr<DataRaid> m_Raid = std::make_shared<DataRaid>();
  inline static std::shared_ptr<DataUserInfo> m_UserInfo = std::make_shared<DataUserInfo>();
  inline static std::shared_ptr<DataCompetition> m_Competition = std::make_shared<DataCompetition>();
  inline static std::shared_ptr<DataCompetitionResults> m_CompetitionResults =
      std::make_shared<DataCompetitionResults>();

  // Chat channels, filled by the socket client.
  inline static std::shared_ptr<DataChat> m_ChatGlobal = std::make_shared<DataChat>();
  inline static std::shared_ptr<DataChat> m_ChatGuild = std::make_shared<DataChat>();

  // Account, currencies and session.
  inline static std::string m_SessionId;  // "0-NONE" when no session exists
  inline static int32_t m_RequestValidationCode = 0;
  inline static int32_t m_AdsRequestCode = 0;
  inline static std::string m_Latest;  // newest app version the server announces
  inline static int32_t m_Outdated = 0;
  inline static std::string m_Support;
  inline static int32_t m_Id = 0;
  inline static int32_t m_Register = 0;  // 1: the account has a name and a password
  inline static int32_t m_LangId = 0;
  inline static int32_t m_Notify = 0;  // notification level 0, 1 or 2
  inline static std::string m_Name;
  inline static std::string m_Email;
  inline static std::string m_EmailRequest;
  inline static std::string m_Icon;  // avatar code
  inline static int32_t m_Exp = 0, m_Level = 0;
  inline static int32_t m_Gold = 0, m_Cash = 0;
  inline static int32_t m_Hp = 0;
  inline static int32_t m_GuildCoins = 0;
  inline static int32_t m_GuildId = 0;
  inline static int32_t m_GuildRank = 0;
  inline static int32_t m_GuildExchanges = 0;
  inline static int32_t m_ItemSlot = 0, m_HeroSlot = 0, m_SellSlot = 0;

  // Counters and timers of the features; times are local.
  inline static platform::WallTime m_CalendarTimestamp = kMinTime;
  inline static int32_t m_CalendarDaysSpecial1 = 0, m_CalendarDaysSpecial2 = 0;
  inline static bool m_CalendarShow = false;
  inline static int32_t m_DuelPoints = 0;
  inline static int32_t m_DuelFree = 0;
  inline static platform::WallTime m_DuelTimestamp = kMinTime;
  inline static int32_t m_DuelFreeMax = 0;
  inline static int32_t m_DuelFreeDur = 0;
  inline static int32_t m_AdventureLevel = 0;
  inline static int32_t m_AdventureFree = 0;
  inline static platform::WallTime m_AdventureTimestamp = kMinTime;
  inline static int32_t m_AdventureFreeMax = 0;
  inline static int32_t m_AdventureFreeDur = 0;
  inline static platform::WallTime m_TaskTimestamp = kMinTime;
  inline static int32_t m_TaskBox1 = 0, m_TaskBox2 = 0;
  inline static std::array<int32_t, 5> m_TaskType{}, m_TaskValue{}, m_TaskTarget{};
  inline static std::array<platform::WallTime, 7> m_BuffTimestamp{};  // element 0 is buff kind 1
  inline static std::array<int32_t, 7> m_BuffValue{};
  inline static platform::WallTime m_IconTimestamp = kMinTime;
  inline static platform::WallTime m_TavernTimestamp = kMinTime;
  inline static platform::WallTime m_CopperTimestamp = kMinTime;
  inline static platform::WallTime m_MercTimestamp = kMinTime;

  // Markers of new content (menu badges).
  inline static bool m_NewCraftsmen = false;
  inline static bool m_NewHeroes = false;
  inline static bool m_NewTrading = false;
  inline static bool m_NewChests = false;
  inline static bool m_NewMailbox = false;
  inline static bool m_NewGuild = false;
  inline static bool m_NewSettings = false;
  inline static bool m_NewRaid = false;
  inline static bool m_NewGuildShop = false;
  inline static bool m_NewCompetition = false;
  inline static bool m_NewEvents = false;
  inline static bool m_NewTasks = false;

  // Client-side values.
  inline static bool m_TutorialVisible = false;
  inline static bool m_AutoLogin = true;
  inline static int32_t m_ShowPosition = 0;

  // Opened icon bundles, empty when not open.
  inline static std::shared_ptr<platform::Bundle> m_BundleMission;
  inline static std::shared_ptr<platform::Bundle> m_BundleRaid;
  inline static std::shared_ptr<platform::Bundle> m_BundleItem;

  // The first-use set-up: the values the holder has at process start, then Clear. The process
  // runs it once at start, after the settings are set up; tests run it to start from that state.
  static void Init();
  // The full reset of the player state, at first use and before each login chosen on the login
  // panel. Keeps the values the next "User" record brings anyway (see data.cpp).
  static void Clear();
  static void RefreshRequestValidationCode();
  static void UnloadAssets();
  static void TutorialStepDone(int stepId);
  // Raised when TutorialStepDone advances the step, before it is saved: the overlay redraws
  // itself for the new step.
  static platform::Event<>& OnTutorialStep();
  static void UpdateNotifications(int sceneId);
  // The marker of a due in-app notification of `kind`, unless the player is in its scene.
  static void SetNotificationMarker(int kind, int sceneId);
};
