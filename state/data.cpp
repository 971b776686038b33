/*
 * Holds the code that resets and updates the process-wide player state. Init sets the values that
 * Clear leaves alone and then runs Clear, which swaps in empty collections and records, unloads
 * the icon bundles and draws a new request code. Clear reads Config::m_TutorialDone, so the
 * settings have to be loaded before either runs. TutorialStepDone moves the tutorial on in Config
 * and saves it, while UpdateNotifications passes a due notification to SetNotificationMarker,
 * which raises the matching flag.
 */
#include "state/data.h"

#include <random>
#include <string>

#include "build_config.h"
#include "platform/device/bundle.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "state/client_log.h"
#include "state/config.h"
#include "state/notification.h"

namespace {
template <class T>
void Renew(std::shared_ptr<T>& record) {
  record = std::make_shared<T>();
}

// Seeded once, on the first call; later calls continue the same sequence.
std::mt19937& Random() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}
}  // namespace

void Data::Init() {
  m_AutoLogin = true;
  m_ShowPosition = 0;
  // The handles are dropped before Clear runs, so its UnloadAssets finds them empty and makes no
  // Close call.
  m_BundleMission.reset();
  m_BundleRaid.reset();
  m_BundleItem.reset();
  m_AdsRequestCode = 0;
  // Clear keeps these for the next account; at process start they hold nothing yet.
  m_Support.clear();
  m_Icon.clear();
  m_CalendarDaysSpecial1 = m_CalendarDaysSpecial2 = 0;
  m_CopperTimestamp = m_MercTimestamp = m_AdventureTimestamp = kMinTime;
  m_DuelPoints = m_DuelFreeMax = m_DuelFreeDur = 0;
  m_AdventureLevel = m_AdventureFree = m_AdventureFreeMax = m_AdventureFreeDur = 0;
  Clear();
}

void Data::Clear() {
  // New, empty collections and records; screens still holding the old ones keep them.
  m_Craftsman = {};
  m_Hero = {};
  m_Item = {};
  m_Sell = {};
  m_Mission = {};
  m_Enemy = {};
  m_Mail = {};
  m_Calendar = {};
  m_News = {};
  m_DuelResult = {};
  m_Buff = {};
  m_Adventure = {};
  m_AdventureLoot = {};
  m_AdventureDrop = {};
  m_Event = {};
  m_ResultChest = {};
  m_DuelTops = {};
  m_GuildSearch = {};
  m_GuildRequest = {};
  m_GuildMember = {};
  m_GuildLog = {};
  m_GuildShop = {};
  m_GuildExchange = {};
  m_GuildNews = {};
  m_GuildRaidPlan = {};
  m_Show = {};
  m_HeroSkill = {};
  m_TavernTask = {};
  Renew(m_Present);
  Renew(m_ResultTask);
  Renew(m_ResultMission);
  Renew(m_ResultPresent);
  Renew(m_ResultRaid);
  Renew(m_Competition);
  Renew(m_CompetitionResults);
  Renew(m_Dungeon);
  Renew(m_GuildTask);
  Renew(m_Guild);
  Renew(m_UserInfo);
  Renew(m_GuildInfo);
  Renew(m_Raid);
  Renew(m_TavernRaradoved);

  m_Latest = build::kAppVersion;
  m_Outdated = 0;

  // Account and session.
  m_SessionId = "0-NONE";
  // Zero lies outside the range of drawn codes, so the refresh at the end of Clear accepts its
  // first draw.
  m_RequestValidationCode = 0;
  m_Id = 0;
  m_Register = 0;
  m_LangId = 1;
  m_Exp = 0;
  m_Notify = 2;
  m_Name.clear();
  m_Email.clear();
  m_EmailRequest.clear();
  m_Level = m_Gold = m_Cash = m_Hp = 0;

  // Read once, so that the timestamps set from it below are exactly equal.
  const platform::WallTime now = platform::clock::Now();
  m_CalendarTimestamp = now;
  m_CalendarShow = false;
  m_ItemSlot = m_HeroSlot = m_SellSlot = 0;
  m_GuildId = m_GuildRank = m_GuildCoins = m_GuildExchanges = 0;

  // Daily tasks and personal buffs.
  m_TaskTimestamp = kMinTime;
  m_TaskBox1 = m_TaskBox2 = 0;
  m_TaskType = {};
  m_TaskValue = {};
  m_TaskTarget = {};
  m_BuffTimestamp.fill(kMinTime);
  m_BuffValue = {};

  m_DuelFree = 0;
  m_DuelTimestamp = m_IconTimestamp = m_TavernTimestamp = now;

  // Markers: only the events are shown as new after a clear.
  m_NewCraftsmen = m_NewHeroes = m_NewTrading = m_NewChests = false;
  m_NewMailbox = m_NewGuild = m_NewSettings = false;
  m_NewRaid = m_NewGuildShop = m_NewCompetition = m_NewTasks = false;
  m_NewEvents = true;

  Renew(m_ChatGlobal);
  Renew(m_ChatGuild);

  m_TutorialVisible = Config::m_TutorialDone != 1;

  m_UserIcon = {};
  m_GuildIcon = {};

  UnloadAssets();
  RefreshRequestValidationCode();
}

// Draws from 1 to 999999998, both included, until the code differs from the current one, so a
// refresh always changes it and never yields 0.
void Data::RefreshRequestValidationCode() {
  std::uniform_int_distribution<int32_t> code(1, 999'999'998);
  int32_t next;
  do {
    next = code(Random());
  } while (next == m_RequestValidationCode);
  m_RequestValidationCode = next;
}

void Data::UnloadAssets() {
  ClientLog::Log("Data.UnloadAssets()");
  // Mission, raid, item: each closed together with the images taken from it.
  for (auto* bundle : {&m_BundleMission, &m_BundleRaid, &m_BundleItem}) {
    // An empty handle or a bundle already closed skips Close. The reset then gives up only this
    // reference; another owner keeps the object, but finds it closed.
    if (*bundle && (*bundle)->IsOpen()) (*bundle)->Close(true);
    bundle->reset();
  }
}

// Only the current step counts, which makes a repeated report harmless: at step 5 the first call
// with 5 moves on to 6, and a second call with 5 returns at once.
void Data::TutorialStepDone(int stepId) {
  if (stepId != Config::m_TutorialStep) return;
  Config::m_TutorialStep = stepId + 1;
  m_TutorialVisible = true;
  ClientLog::Log("TutorialStepDone(" + std::to_string(stepId) + ")");
  OnTutorialStep().Invoke();
  // Finishing step 16 gets here with 17. The event is raised before this line, so its listeners
  // see the new step but not yet the done flag. The save comes last to store both together.
  if (Config::m_TutorialStep == 17) Config::m_TutorialDone = 1;
  Config::Save();
}

platform::Event<>& Data::OnTutorialStep() {
  static platform::Event<> event;
  return event;
}

void Data::UpdateNotifications(int sceneId) {
  if (!Notification::IsReady()) return;
  if (auto due = Notification::Get()) SetNotificationMarker(due->m_EventType, sceneId);
}

// Raises flags but never lowers one. Kind 1 in scene 4 sets m_NewCraftsmen, whereas kind 1 in
// scene 2 changes nothing because the player is already there.
void Data::SetNotificationMarker(int kind, int sceneId) {
  struct Marker {
    int kind;
    bool* flag;
    int scene;
  };
  // Kinds 1 craftsman, 2 mission, 3 sale, 6 copper chest; the others mark nothing.
  const Marker markers[] = {{1, &m_NewCraftsmen, 2}, {2, &m_NewHeroes, 4}, {3, &m_NewTrading, 5}, {6, &m_NewChests, 6}};
  for (const Marker& m : markers) {
    if (m.kind == kind && m.scene != sceneId) *m.flag = true;
  }
}
