#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "platform/engine/callback.h"

class DataGuildRaidPlan;
class ServerRequest;

// One builder per game-server action. Each makes its request, gives it the callback, the page
// and the action's fields, and returns at once; the request sends itself on the next frame and
// calls back once the answer is checked and merged (never when its retries run out: then the
// callback's owner hears it only if it is an `AnswerWaiter`).
class RequestFactory {
 public:
  // True when the server accepted the action. Bound to the component that waits for the
  // answer (`platform::Bind(this, ...)`): once it is gone the answer is still merged into the
  // state but calls nothing.
  using Callback = platform::Callback<bool>;

  RequestFactory() = delete;

  // --- Session, account, main scene, news, mail, settings, avatar, profiles, reports ---
  // With a user id, the stored session is resumed; without one (0), a new player in `langId`.
  // The logins hand back their request, so that the start scene can tell when the transport
  // gives up on one without an answer.
  static ServerRequest* Login(Callback callback, int32_t userId, int32_t langId, const std::string& sessionId);
  static ServerRequest* LoginNamePass(Callback callback, const std::string& name, const std::string& pass);
  static ServerRequest* LoginNewAccount(Callback callback, int32_t langId);
  static ServerRequest* LoginRecovery(Callback callback);
  static void Main(Callback callback);
  static void News(Callback callback, int32_t langId);
  static void MailLoad(Callback callback);
  static void MailGet(Callback callback, int64_t mailId);
  static void SettingsLang(Callback callback, int32_t langId);
  static void SettingsNotify(Callback callback, int32_t notify);
  static void SettingsName(Callback callback, const std::string& name, const std::string& pass);
  static void Password(Callback callback, const std::string& name, const std::string& oldPass,
                       const std::string& newPass);
  static void PasswordReset(Callback callback, const std::string& mail);
  static void EmailStatus(Callback callback);
  static void EmailRequest(Callback callback, const std::string& mail, const std::string& pass);
  static void EmailVerify(Callback callback, const std::string& mail);
  static void EmailResend(Callback callback);
  static void EmailCancel(Callback callback);
  static void UserIcon(Callback callback);
  static void UserIconBuy(Callback callback, const std::string& icon);
  static void UserIconSave(Callback callback, const std::string& icon);
  static void UserIconTicket(Callback callback);
  static void UserInfo(Callback callback, int64_t userId);
  static void ReportUserContent(Callback callback, const std::string& type, const std::string& data,
                                const std::string& text);
  // `mode`: 10 join, 11 apply, 12 cancel an application, 13/14 accept/decline an invitation,
  // 21 invite a player, 22 cancel an invitation, 23/24 accept/decline an application.
  static void GuildRequest(Callback callback, int32_t mode, int64_t heroId);

  // --- Items, storage, selling and gifting, crafting and craftsmen ---
  static void ItemReset(Callback callback, int64_t itemId);
  static void ItemSlot(Callback callback, int32_t slotId);
  static void PotionStart(Callback callback, int64_t itemId);
  static void SellStart(Callback callback, bool isSell, int64_t itemId, int32_t amount, int32_t perc);
  static void SellCancel(Callback callback, int64_t itemId);
  static void SellDone(Callback callback, int64_t itemId);
  static void SellSlot(Callback callback, int64_t slotId);
  static void TaskStart(Callback callback, int32_t baseItemId, int32_t amount);
  static void TaskDone(Callback callback, int64_t artisanId, bool useTickets);
  static void ArtisanActivate(Callback callback, int64_t artisanId);
  static void ArtisanMax(Callback callback, int64_t artisanId);
  static void ArtisanSkill(Callback callback, int64_t artisanId, int32_t skillId);

  // --- Heroes, the mercenary, the stable master's mounts ---
  static void HeroUpgrade(Callback callback, int64_t heroId);
  static void HeroDismiss(Callback callback, int64_t heroId);
  static void HeroEquip(Callback callback, int64_t heroId, int64_t itemId);
  static void HeroHeal(Callback callback, int64_t heroId, int32_t mode);
  static void HeroHire(Callback callback, int64_t heroId);
  static void HeroOptic(Callback callback, int64_t heroId, int32_t iconId);
  // `command`: "change" or "upgrade" followed by the skill slot ("change11").
  static void HeroSkill(Callback callback, const std::string& command, int64_t heroId, int32_t skillId);
  static void HeroSkillList(Callback callback, int64_t heroId);
  static void HeroSlot(Callback callback, int32_t slotId);
  static void MercHire(Callback callback);
  static void Stablemaster(Callback callback, int64_t artisanId, int32_t mountId, int32_t days);

  // --- Missions, chests, reward boxes, promotions, competitions, events, calendar, tasks, tavern ---
  static void Mission(Callback callback);
  static void MissionStart(Callback callback, int32_t baseMissionId, int64_t heroId1, int64_t heroId2, int64_t heroId3);
  static void MissionDone(Callback callback, int64_t missionId, bool useTickets);
  // `region` is sent for every chest kind but 1.
  static void TreasureOpen(Callback callback, int32_t chestId, int32_t mode, int32_t amount, int32_t region);
  static void PresentStart(Callback callback, int32_t type, int64_t presentId);
  static void PresentOpen(Callback callback, int32_t mode, int64_t presentId);
  static void Promotion(Callback callback, const std::string& code);
  static void Competition(Callback callback);
  static void CompetitionResults(Callback callback, int32_t competitionId);
  static void EventList(Callback callback);
  static void EventTrade(Callback callback, bool isSell, int32_t eventId, int32_t baseId, int32_t amount);
  static void Calendar(Callback callback);
  static void CalendarSpecial(Callback callback, int32_t day);
  static void TaskUpdate(Callback callback);
  static void TavernInfo(Callback callback);
  static void TavernTaskRefresh(Callback callback);
  static void TavernTaskStart(Callback callback, int64_t id);
  static void TavernTaskPause(Callback callback, int64_t id);
  static void TavernTaskComplete(Callback callback, int64_t id, int64_t item_id);
  static void TavernReward(Callback callback, int32_t bagId);
  static void TavernRaradoved(Callback callback);
  static void TavernRaradovedMove(Callback callback, int64_t id, int32_t no);
  static void TavernRaradovedStart(Callback callback);

  // --- Guild and guild raids ---
  static void Guild(Callback callback, bool data, bool news, bool logs);
  static void GuildAdmin(Callback callback, int64_t heroId, int32_t rank);
  static void GuildBank(Callback callback, int32_t donation);
  static void GuildBuffList(Callback callback);
  static void GuildBuffRenewal(Callback callback, int64_t buffId, bool activateRenewal);
  // A buff without an id of its own (0) is named by its definition id.
  static void GuildBuffStart(Callback callback, int64_t buffId, int32_t baseId);
  static void GuildBuffUpgrade(Callback callback, int64_t buffId, int32_t baseId);
  static void GuildCreate(Callback callback, const std::string& name);
  static void GuildExchange(Callback callback);
  // `mode` 1 offers, any other value requests.
  static void GuildExchangeCreate(Callback callback, int32_t mode, int64_t itemId, int32_t amount, int32_t mod);
  static void GuildExchangeItem(Callback callback, int32_t mode, int64_t itemId, bool isOwn);
  static void GuildIconBuy(Callback callback, const std::string& icon);
  static void GuildIconData(Callback callback);
  static void GuildIconSave(Callback callback, const std::string& icon);
  static void GuildInfo(Callback callback, int64_t guildId);
  static void GuildMembers(Callback callback);
  static void GuildNews(Callback callback, int64_t newsId, const std::string& text, bool isDelete);
  static void GuildRaid(Callback callback, int32_t id);
  static void GuildRaidPlan(Callback callback);
  static void GuildRaidPlanSave(Callback callback, const DataGuildRaidPlan& plan);
  static void GuildSearch(Callback callback, const std::string& search);
  static void GuildSettingsInfo(Callback callback, const std::string& info);
  static void GuildSettingsSlot(Callback callback, const std::string& command);
  // -1 leaves a value out.
  static void GuildSettings(Callback callback, int32_t tax, int32_t mode);
  static void GuildShop(Callback callback, int32_t ads, int32_t id);
  static void GuildStart(Callback callback, const std::string& search);
  static void GuildTask(Callback callback);
  static void Raid(Callback callback, int64_t raidId);
  static void RaidAttack(Callback callback, int64_t raidId, int64_t heroId1, int64_t heroId2, int64_t heroId3);

  // --- Duels and the dungeon ---
  static void DuelResult(Callback callback);
  static void DuelResultCash(Callback callback, int64_t duelId);
  static void DuelTop(Callback callback);
  static void Adventure(Callback callback);
  static void AdventureStart(Callback callback, int64_t heroId, int32_t level, bool usePotion);
  static void AdventureLoot(Callback callback, int64_t adventureId);
  static void AdventureDrop(Callback callback);
  // The end of a run: the request, so that the dungeon can tell a lost one (it ends without
  // calling back) from one still on its way.
  static ServerRequest* AdventureExit(Callback callback, int64_t adventureId, const std::string& log);
  static ServerRequest* AdventureCancel(Callback callback, int64_t adventureId, const std::string& log);
  // The dungeon goes on at once; the answer is still checked and merged.
  static void AdventureRevive(int64_t adventureId);

 private:
  // One form field; yes/no values go through `Flag`, so a bool never slips in as a number.
  struct Field {
    Field(std::string_view n, std::string v) : name(n), value(std::move(v)) {}
    Field(std::string_view n, const char* v) : name(n), value(std::string(v)) {}
    Field(std::string_view n, int32_t v) : name(n), value(v) {}
    Field(std::string_view n, int64_t v) : name(n), value(v) {}
    Field(std::string_view n, bool v) = delete;

    std::string_view name;
    std::variant<std::string, int32_t, int64_t> value;
    bool sent = true;
  };
  static int32_t Flag(bool yes) { return yes ? 1 : 0; }
  static Field OnlyIf(bool condition, Field field) {
    field.sent = condition;
    return field;
  }
  static Field AdsValidation();

  static ServerRequest* Make(Callback callback, std::string_view page);
  static void Add(ServerRequest* request, std::initializer_list<Field> fields);
  static void Send(Callback callback, std::string_view page, std::initializer_list<Field> fields = {});
  // The logins: device fields around their own, no default fields, no spinner.
  static ServerRequest* SendLogin(Callback callback, std::initializer_list<Field> fields);
  static Field Version();
  static Field Platform();
  static Field Device();
  // "ts1" to "ts6": the local date and time now.
  static void AddLocalTime(ServerRequest* request);
};
