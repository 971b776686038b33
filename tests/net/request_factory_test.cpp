/*
 * Calls the builders of RequestFactory one after another and compares what reaches the test server
 * with a table of expected pages and fields. Each row holds the call, its page and its own fields;
 * the loop adds the default fields, checks the pending request object, waits for it to finish and
 * then inspects the POST. Field order is part of the expectation. Session id, ads code, installer
 * data and clock are fixed beforehand, because the expected values are derived from them. A new
 * builder is covered by adding a row.
 */
#include "net/request_factory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "net/server_request.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/scene.h"
#include "state/ads_helper.h"
#include "state/data.h"
#include "state/data_guild.h"
#include "state/helper.h"
#include "tests/support/game_fixture.h"

namespace {

using test_support::Fields;
using Cb = RequestFactory::Callback;

// The builder call as written, for the failure message, and the call itself.
#define CALL(...) #__VA_ARGS__, [&](Cb cb) { RequestFactory::__VA_ARGS__; }

// Selects what the loop expects around a row's own fields. Plain requests carry the default fields
// and report to one listener. Login requests go without the default fields and the loading
// display. NoCallback is like Plain, but nothing listens for the result.
enum class Kind { Plain, Login, NoCallback };

// One builder call with the request it must produce. The CALL macro fills the first two members
// from a single expression, so the text in a failure message cannot drift from the call that was
// made.
struct Row {
  const char* call;
  // Receives the callback from the loop, which lets each row report into a result list of its own.
  std::function<void(Cb)> send;
  std::string page;
  Fields fields;  // the action's own, in order, before the default fields
  // Has a default, so only the login rows and the one without a callback need to name it.
  Kind kind = Kind::Plain;
};

// Appends in the order given and never sorts or merges, since the comparison depends on field
// order. The head is taken by value and extended, which leaves the caller's list as it was.
Fields Join(Fields head, const Fields& middle, const Fields& tail = {}) {
  head.insert(head.end(), middle.begin(), middle.end());
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// A local moment whose calendar parts the raid schedule's "ts1" to "ts6" must carry.
platform::WallTime LocalMoment() {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so these two lines mean March 2026 and must come
  // out as "ts1" 2026 and "ts2" 3.
  local.tm_year = 2026 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 7;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 2;
  // A negative value lets mktime work out whether daylight saving applies on that day. A fixed 0
  // or 1 could move the hour away from 9 in some time zones.
  local.tm_isdst = -1;
  // mktime reads the parts as local time, so the expected fields are the same whatever time zone
  // the test runs in.
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

// Adds nothing to the base fixture and only gives the test its own suite name.
class RequestFactoryTest : public test_support::GameFixture {};

// One test walks the whole table, so the state set up here is shared by the rows. A builder that
// picks its fields by argument appears once for each form under test, for example GuildBuffRenewal
// with true and with false.
TEST_F(RequestFactoryTest, EveryBuilderPostsItsPageAndFieldsInOrder) {
  // Comes back as "sid" in the expected default fields of the rows that are not logins.
  Data::m_SessionId = "s1d-77";
  // The "avc" field answers this code, so it must be the same number that is passed to
  // AnswerChallenge for the expected value.
  Data::m_AdsRequestCode = 4711;
  // Installer name and mode are pinned because the login requests send both, as "inst_name" and
  // "inst_mode".
  platform::device::SetInstallerName("com.android.vending");
  platform::device::SetInstallMode(platform::device::InstallMode::Store);
  // Computed with the same helper the game state offers, so the rows check that the answer is sent
  // in the right place, not how it is calculated.
  const std::string avc = std::to_string(AdsHelper::AnswerChallenge(4711));
  const std::string did = platform::device::DeviceId();
  // The parts of LocalMoment as plain numbers without leading zeros: minute 5 is "5" and not "05".
  const Fields ts{{"ts1", "2026"}, {"ts2", "3"}, {"ts3", "7"}, {"ts4", "9"}, {"ts5", "5"}, {"ts6", "2"}};
  // Wraps a login's own fields in what the login requests share: version and platform come first,
  // installer name and mode last. The own fields must therefore stay in the middle, for example
  // "mode", "did" and "lang".
  const auto login = [&](const Fields& own) {
    return Join({{"vers", platform::device::AppVersion()}, {"pf", std::to_string(Helper::GetPlatformId())}}, own,
                {{"inst_name", "com.android.vending"}, {"inst_mode", "Store"}});
  };
  // The 3 is the entry number and is expected back as "entry". Only days 2 and 5 are switched off;
  // the others are expected as "1", so a plan starts with its days switched on.
  DataGuildRaidPlan plan(3);
  plan.m_Active = true;
  plan.m_BaseId = 4;
  plan.m_Day2 = false;
  plan.m_Day5 = false;
  // Sent unchanged as "start", with no conversion into hours and minutes.
  plan.m_TimeStart = 1215;

  // The calls made by CALL capture by reference, so the plan must outlive this table. Ids such as
  // 5000000000 do not fit in 32 bits and would come out changed if a builder narrowed them.
  // Several rows come in pairs to fix a choice: GuildBuffStart sends "base_id" when the id is 0
  // and otherwise "id", GuildSettings leaves out an argument of -1, and a login with user 0 sends
  // the language instead of "uid" and "sid". Empty texts are still sent as fields.
  const std::vector<Row> rows{
      // Session and account
      {CALL(Login(cb, 0, 3, "stale")), "login.php", login({{"mode", "1"}, {"did", did}, {"lang", "3"}}), Kind::Login},
      {CALL(Login(cb, 812, 3, "")), "login.php", login({{"mode", "1"}, {"did", did}, {"uid", "812"}, {"sid", ""}}),
       Kind::Login},
      {CALL(LoginNamePass(cb, "Ragna", "p&ss word")), "login.php",
       login({{"did", did}, {"mode", "2"}, {"name", "Ragna"}, {"pass", "p&ss word"}}), Kind::Login},
      {CALL(LoginNewAccount(cb, 2)), "login.php", login({{"did", did}, {"init", "1"}, {"lang", "2"}}), Kind::Login},
      {CALL(LoginRecovery(cb)), "login.php", login({{"did", did}, {"mode", "3"}}), Kind::Login},
      {CALL(Main(cb)), "main.php", {}},
      {CALL(News(cb, 1)), "news.php", {{"lang", "1"}}},
      {CALL(MailLoad(cb)), "mail_load.php", {}},
      {CALL(MailGet(cb, -5000000000)), "mail_get.php", {{"id", "-5000000000"}}},
      {CALL(SettingsLang(cb, 12)), "settings.php", {{"do", "lang"}, {"lang", "12"}}},
      {CALL(SettingsNotify(cb, 0)), "settings.php", {{"do", "notify"}, {"notify", "0"}}},
      {CALL(SettingsName(cb, "Ragna", "pw")), "settings.php", {{"do", "name"}, {"name", "Ragna"}, {"pass", "pw"}}},
      {CALL(Password(cb, "Ragna", "old1", "new2")), "password.php",
       {{"name", "Ragna"}, {"old", "old1"}, {"new", "new2"}}},
      {CALL(PasswordReset(cb, "r@example.org")), "password_reset.php", {{"mail", "r@example.org"}}},
      {CALL(EmailStatus(cb)), "email.php", {{"do", "status"}}},
      {CALL(EmailRequest(cb, "r@example.org", "pw")), "email.php",
       {{"do", "request"}, {"value", "r@example.org"}, {"pass", "pw"}}},
      {CALL(EmailVerify(cb, "K7Q2")), "email.php", {{"do", "verify"}, {"value", "K7Q2"}}},
      {CALL(EmailResend(cb)), "email.php", {{"do", "resend"}}},
      {CALL(EmailCancel(cb)), "email.php", {{"do", "cancel"}}},
      // Avatar, profiles, reports, guild requests
      {CALL(UserIcon(cb)), "user_icon.php", {{"do", "data"}}},
      {CALL(UserIconBuy(cb, "0102030405060708091011121314")), "user_icon.php",
       {{"do", "buy"}, {"icon", "0102030405060708091011121314"}}},
      {CALL(UserIconSave(cb, "0102030405060708091011121314")), "user_icon.php",
       {{"do", "save"}, {"icon", "0102030405060708091011121314"}}},
      {CALL(UserIconTicket(cb)), "user_icon.php", {{"do", "ticket"}, {"avc", avc}}},
      {CALL(UserInfo(cb, 7000000001)), "user_info.php", {{"id", "7000000001"}}},
      {CALL(ReportUserContent(cb, "guild-description", "Iron Fist\n\nWe trade & craft", "")), "report.php",
       {{"type", "guild-description"}, {"data", "Iron Fist\n\nWe trade & craft"}, {"text", ""}}},
      {CALL(GuildRequest(cb, 21, 4400000000)), "guild_request.php", {{"mode", "21"}, {"id", "4400000000"}}},
      // Items, storage, trading, crafting
      {CALL(ItemReset(cb, 9000000001)), "item_reset.php", {{"id", "9000000001"}}},
      {CALL(ItemSlot(cb, 21)), "item_slot.php", {{"id", "21"}}},
      {CALL(PotionStart(cb, 55)), "potion_start.php", {{"id", "55"}}},
      {CALL(SellStart(cb, true, 9000000001, 3, 85)), "sell_start.php",
       {{"do", "sell"}, {"id", "9000000001"}, {"amount", "3"}, {"perc", "85"}}},
      {CALL(SellStart(cb, false, 42, 1, 100)), "sell_start.php",
       {{"do", "gift"}, {"id", "42"}, {"amount", "1"}, {"perc", "100"}}},
      {CALL(SellCancel(cb, 43)), "sell_cancel.php", {{"id", "43"}}},
      {CALL(SellDone(cb, 44)), "sell_done.php", {{"id", "44"}}},
      {CALL(SellSlot(cb, 6)), "sell_slot.php", {{"id", "6"}}},
      {CALL(TaskStart(cb, 1105, 4)), "task_start.php", {{"id", "1105"}, {"amount", "4"}}},
      {CALL(TaskDone(cb, 2, false)), "task_done.php", {{"id", "2"}, {"tickets", "0"}}},
      {CALL(ArtisanActivate(cb, 5)), "craftsman_activate.php", {{"id", "5"}}},
      {CALL(ArtisanMax(cb, 5)), "craftsman_max.php", {{"id", "5"}}},
      {CALL(ArtisanSkill(cb, 5, 3)), "craftsman_skill.php", {{"id", "5"}, {"skill", "3"}}},
      // Heroes
      {CALL(HeroUpgrade(cb, 300)), "hero_upgrade.php", {{"id", "300"}}},
      {CALL(HeroDismiss(cb, 301)), "hero_dismiss.php", {{"id", "301"}}},
      {CALL(HeroEquip(cb, 302, 8000000002)), "hero_equip.php", {{"id", "302"}, {"item_id", "8000000002"}}},
      {CALL(HeroHeal(cb, 303, 2)), "hero_heal.php", {{"id", "303"}, {"mode", "2"}}},
      {CALL(HeroHire(cb, 7)), "hero_hire.php", {{"id", "7"}}},
      {CALL(HeroOptic(cb, 304, 9)), "hero_optic.php", {{"id", "304"}, {"icon_id", "9"}}},
      {CALL(HeroSkill(cb, "change11", 305, 61)), "hero_skill.php",
       {{"do", "change11"}, {"id", "305"}, {"skill_id", "61"}}},
      {CALL(HeroSkillList(cb, 305)), "hero_skill.php", {{"do", "list"}, {"id", "305"}}},
      {CALL(HeroSlot(cb, 4)), "hero_slot.php", {{"id", "4"}}},
      {CALL(MercHire(cb)), "merc_hire.php", {}},
      {CALL(Stablemaster(cb, 6, 2, 7)), "stablemaster.php", {{"id", "6"}, {"mount", "2"}, {"days", "7"}}},
      // Missions, chests, reward boxes, competitions, events, calendar, tasks
      {CALL(Mission(cb)), "mission.php", {}},
      {CALL(MissionStart(cb, 17, 300, 301, 0)), "mission_start.php",
       {{"id", "17"}, {"hero_id1", "300"}, {"hero_id2", "301"}, {"hero_id3", "0"}}},
      {CALL(MissionDone(cb, 6000000003, true)), "mission_done.php", {{"id", "6000000003"}, {"tickets", "1"}}},
      {CALL(TreasureOpen(cb, 1, 1, 1, 4)), "treasure_open.php",
       {{"id", "1"}, {"mode", "1"}, {"open", "1"}, {"avc", avc}}},
      {CALL(TreasureOpen(cb, 2, 0, 2, 3)), "treasure_open.php",
       {{"id", "2"}, {"mode", "0"}, {"open", "2"}, {"avc", avc}, {"region", "3"}}},
      {CALL(PresentStart(cb, 2, 901)), "present_start.php", {{"type", "2"}, {"id", "901"}}},
      {CALL(PresentOpen(cb, 1, 901)), "present_open.php", {{"mode", "1"}, {"id", "901"}, {"avc", avc}}},
      {CALL(Promotion(cb, "SPRING-26")), "promotion.php", {{"code", "SPRING-26"}}},
      {CALL(Competition(cb)), "competition.php", {}},
      {CALL(CompetitionResults(cb, 41)), "competition_results.php", {{"id", "41"}}},
      {CALL(EventList(cb)), "event.php", {{"do", "list"}}},
      {CALL(EventTrade(cb, true, 8, 1201, 5)), "event.php",
       {{"do", "sell"}, {"event_id", "8"}, {"base_id", "1201"}, {"amount", "5"}}},
      {CALL(EventTrade(cb, false, 8, 1201, 1)), "event.php",
       {{"do", "buy"}, {"event_id", "8"}, {"base_id", "1201"}, {"amount", "1"}}},
      {CALL(Calendar(cb)), "calendar.php", {}},
      {CALL(CalendarSpecial(cb, 14)), "calendar.php", {{"do", "special"}, {"day", "14"}}},
      {CALL(TaskUpdate(cb)), "task_update.php", {}},
      // Tavern
      {CALL(TavernInfo(cb)), "tavern.php", {{"do", "info"}}},
      {CALL(TavernTaskRefresh(cb)), "tavern.php", {{"do", "task-refresh"}, {"avc", avc}}},
      {CALL(TavernTaskStart(cb, 71)), "tavern.php", {{"do", "task-start"}, {"id", "71"}}},
      {CALL(TavernTaskPause(cb, 71)), "tavern.php", {{"do", "task-pause"}, {"id", "71"}}},
      {CALL(TavernTaskComplete(cb, 71, 0)), "tavern.php", {{"do", "task-complete"}, {"id", "71"}, {"item_id", "0"}}},
      {CALL(TavernReward(cb, 3)), "tavern.php", {{"do", "reward"}, {"id", "3"}}},
      {CALL(TavernRaradoved(cb)), "tavern_raradoved.php", {}},
      {CALL(TavernRaradovedMove(cb, 5000000005, 6)), "tavern_raradoved.php",
       {{"do", "move"}, {"id", "5000000005"}, {"no", "6"}}},
      {CALL(TavernRaradovedStart(cb)), "tavern_raradoved.php", {{"do", "start"}}},
      // Guild
      {CALL(Guild(cb, true, true, true)), "guild.php", {{"data", "1"}, {"news", "1"}, {"logs", "1"}}},
      {CALL(Guild(cb, false, false, true)), "guild.php", {{"data", "0"}, {"news", "0"}, {"logs", "1"}}},
      {CALL(GuildAdmin(cb, 812, 0)), "guild_admin.php", {{"rank", "0"}, {"id", "812"}}},
      {CALL(GuildBank(cb, 0)), "guild_bank.php", {{"donation", "0"}}},
      {CALL(GuildBuffList(cb)), "guild_buff.php", {{"do", "list"}}},
      {CALL(GuildBuffRenewal(cb, 33, true)), "guild_buff.php", {{"id", "33"}, {"do", "auto-on"}}},
      {CALL(GuildBuffRenewal(cb, 33, false)), "guild_buff.php", {{"id", "33"}, {"do", "auto-off"}}},
      {CALL(GuildBuffStart(cb, 0, 4)), "guild_buff.php", {{"do", "start"}, {"base_id", "4"}}},
      {CALL(GuildBuffStart(cb, 33, 4)), "guild_buff.php", {{"do", "start"}, {"id", "33"}}},
      {CALL(GuildBuffUpgrade(cb, 0, 5)), "guild_buff.php", {{"do", "upgrade"}, {"base_id", "5"}}},
      {CALL(GuildBuffUpgrade(cb, 34, 5)), "guild_buff.php", {{"do", "upgrade"}, {"id", "34"}}},
      {CALL(GuildCreate(cb, "Iron Fist")), "guild_create.php", {{"name", "Iron Fist"}}},
      {CALL(GuildExchange(cb)), "guild_exchange.php", {}},
      {CALL(GuildExchangeCreate(cb, 1, 8000000009, 2, 75)), "guild_exchange.php",
       {{"do", "create-offer"}, {"offer_id", "8000000009"}, {"offer_amount", "2"}, {"offer_mod", "75"}}},
      {CALL(GuildExchangeCreate(cb, 2, 1103, 4, 125)), "guild_exchange.php",
       {{"do", "create-request"}, {"request_base_id", "1103"}, {"request_amount", "4"}, {"request_mod", "125"}}},
      {CALL(GuildExchangeItem(cb, 1, 61, true)), "guild_exchange.php", {{"id", "61"}, {"do", "cancel-offer"}}},
      {CALL(GuildExchangeItem(cb, 2, 62, true)), "guild_exchange.php", {{"id", "62"}, {"do", "cancel-request"}}},
      {CALL(GuildExchangeItem(cb, 1, 63, false)), "guild_exchange.php", {{"id", "63"}, {"do", "accept-offer"}}},
      {CALL(GuildExchangeItem(cb, 0, 64, false)), "guild_exchange.php", {{"id", "64"}, {"do", "accept-request"}}},
      {CALL(GuildIconBuy(cb, "a1b2")), "guild_icon.php", {{"do", "buy"}, {"icon", "a1b2"}}},
      {CALL(GuildIconData(cb)), "guild_icon.php", {{"do", "data"}}},
      {CALL(GuildIconSave(cb, "a1b2")), "guild_icon.php", {{"do", "save"}, {"icon", "a1b2"}}},
      {CALL(GuildInfo(cb, 4400000000)), "guild_info.php", {{"id", "4400000000"}}},
      {CALL(GuildMembers(cb)), "guild_members.php", {}},
      {CALL(GuildNews(cb, 0, "Raid at eight", false)), "guild_news.php", {{"id", "0"}, {"text", "Raid at eight"}}},
      {CALL(GuildNews(cb, 19, "ignored", true)), "guild_news.php", {{"id", "19"}, {"delete", "1"}}},
      {CALL(GuildRaid(cb, 2)), "guild_raid.php", {{"id", "2"}}},
      {CALL(GuildRaidPlan(cb)), "guild_raid_plan.php", Join({{"do", "show"}}, ts)},
      {CALL(GuildRaidPlanSave(cb, plan)), "guild_raid_plan.php",
       Join({{"do", "save"}}, ts,
            {{"entry", "3"}, {"active", "1"}, {"base_id", "4"}, {"day0", "1"}, {"day1", "1"}, {"day2", "0"},
             {"day3", "1"}, {"day4", "1"}, {"day5", "0"}, {"day6", "1"}, {"start", "1215"}})},
      {CALL(GuildSearch(cb, "")), "guild_search.php", {{"search", ""}}},
      {CALL(GuildSettingsInfo(cb, "We trade")), "guild_settings.php", {{"do", "info"}, {"info", "We trade"}}},
      {CALL(GuildSettingsSlot(cb, "slot-decrease")), "guild_settings.php", {{"do", "slot-decrease"}}},
      {CALL(GuildSettings(cb, 7, -1)), "guild_settings.php", {{"tax", "7"}}},
      {CALL(GuildSettings(cb, -1, 2)), "guild_settings.php", {{"mode", "2"}}},
      {CALL(GuildSettings(cb, -1, -1)), "guild_settings.php", {}},
      {CALL(GuildShop(cb, 0, 3)), "guild_shop.php", {{"ads", "0"}, {"id", "3"}, {"avc", avc}}},
      {CALL(GuildStart(cb, "Iron")), "guild_start.php", {{"search", "Iron"}}},
      {CALL(GuildTask(cb)), "guild_task.php", {}},
      {CALL(Raid(cb, 3300000000)), "raid.php", {{"id", "3300000000"}}},
      {CALL(RaidAttack(cb, 3300000000, 300, 301, 302)), "raid_attack.php",
       {{"id", "3300000000"}, {"hero1", "300"}, {"hero2", "301"}, {"hero3", "302"}}},
      // Duels and the dungeon
      {CALL(DuelResult(cb)), "duel_result.php", {{"do", "list"}}},
      {CALL(DuelResultCash(cb, 2200000000)), "duel_result.php", {{"do", "cash"}, {"id", "2200000000"}}},
      {CALL(DuelTop(cb)), "duel_top.php", {}},
      {CALL(Adventure(cb)), "adventure2.php", {{"do", "list"}}},
      {CALL(AdventureStart(cb, 300, 4, false)), "adventure2.php",
       {{"do", "start"}, {"hero_id", "300"}, {"level", "4"}, {"version", platform::device::AppVersion()}}},
      {CALL(AdventureStart(cb, 300, 4, true)), "adventure2.php",
       {{"do", "start"}, {"hero_id", "300"}, {"level", "4"}, {"version", platform::device::AppVersion()},
        {"potion", "1"}}},
      {CALL(AdventureLoot(cb, 77)), "adventure2.php", {{"do", "loot"}, {"id", "77"}}},
      {CALL(AdventureDrop(cb)), "adventure2.php", {{"do", "drop"}}},
      {CALL(AdventureExit(cb, 77, "eyJrIjoidiJ9")), "adventure2.php",
       {{"do", "exit"}, {"id", "77"}, {"log", "eyJrIjoidiJ9"}}},
      {CALL(AdventureCancel(cb, 77, "eyJrIjoidiJ9")), "adventure2.php",
       {{"do", "cancel"}, {"id", "77"}, {"log", "eyJrIjoidiJ9"}}},
      {"AdventureRevive(77)", [](Cb) { RequestFactory::AdventureRevive(77); }, "adventure2.php",
       {{"do", "revive"}, {"id", "77"}}, Kind::NoCallback},
  };

  // Answers are registered before the first call, so no request meets a page without one. Pages
  // that occur in several rows simply get the same answer again. The callbacks are expected to
  // report true for this reply.
  for (const Row& row : rows) server.SetJson(row.page, R"({"rc":1})");
  for (const Row& row : rows) {
    SCOPED_TRACE(row.call);
    platform::clock::UseVirtual(LocalMoment());  // every row is built at the same local moment
    // The server's list keeps growing over the rows, so the request of this row is recognised by
    // the count before it.
    const size_t sentBefore = server.Requests().size();
    // A list and not a single flag, so that a callback that runs twice is noticed as well as one
    // that never runs.
    std::vector<bool> results;
    // The callback writes to a local of this pass, so the request has to finish before the pass
    // ends; the wait below takes care of that.
    row.send(platform::Unowned([&results](bool ok) { results.push_back(ok); }));

    // The request object exists from the call until its answer has been handled. Its settings can
    // only be checked in between, and these pointers must not be used after the wait.
    const std::vector<ServerRequest*> made = platform::FindObjectsOfType<ServerRequest>();
    // Stops the test when there is not exactly one request, since the next lines read the first
    // element.
    ASSERT_EQ(made.size(), 1u);
    const bool login = row.kind == Kind::Login;
    EXPECT_EQ(made[0]->m_UseDefaultParams, !login);
    EXPECT_EQ(made[0]->m_ShowLoading, !login);
    // Shows that the callback was really attached to the request, and that the row without a
    // callback attached none.
    EXPECT_EQ(made[0]->OnComplete.ListenerCount(), row.kind == Kind::NoCallback ? 0u : 1u);
    Fields expected = row.fields;
    // Read while the request is still pending, so a change of the code during the wait cannot slip
    // into the expected value.
    const std::string rvc = std::to_string(Data::m_RequestValidationCode);
    // The default fields follow the row's own ones, "sid" before "rvc". A login must not carry
    // them, so its list stays as written in the table.
    if (!login) expected.insert(expected.end(), {{"sid", "s1d-77"}, {"rvc", rvc}});

    // The disappearance of the request object marks the end of the exchange. If that does not
    // happen, the test stops here instead of reading an unfinished list.
    ASSERT_TRUE(RunUntil([] { return platform::FindObjectsOfType<ServerRequest>().empty(); }));
    const auto sent = server.Requests();
    // Exactly one more than before: a repeated or additional request would fail here, and the
    // reads of the last entry below are known to belong to this row.
    ASSERT_EQ(sent.size(), sentBefore + 1);
    EXPECT_EQ(sent.back().method, "POST");
    EXPECT_EQ(sent.back().page, row.page);
    // Compares names, values and order in one go, so a field too many fails as surely as a missing
    // or misplaced one.
    EXPECT_EQ(sent.back().fields, expected);
    // One successful report for a row with a callback and none for the row without.
    EXPECT_EQ(results, row.kind == Kind::NoCallback ? std::vector<bool>{} : std::vector<bool>{true});
  }
}

#undef CALL

}  // namespace
