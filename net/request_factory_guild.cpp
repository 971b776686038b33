// The guild and its raids.
#include "net/request_factory.h"
#include "state/data_guild.h"

void RequestFactory::Guild(Callback callback, bool data, bool news, bool logs) {
  Send(std::move(callback), "guild.php", {{"data", Flag(data)}, {"news", Flag(news)}, {"logs", Flag(logs)}});
}
void RequestFactory::GuildAdmin(Callback callback, int64_t heroId, int32_t rank) {
  Send(std::move(callback), "guild_admin.php", {{"rank", rank}, {"id", heroId}});
}
void RequestFactory::GuildBank(Callback callback, int32_t donation) {
  Send(std::move(callback), "guild_bank.php", {{"donation", donation}});
}

// ---- Buffs ----

void RequestFactory::GuildBuffList(Callback callback) { Send(std::move(callback), "guild_buff.php", {{"do", "list"}}); }
void RequestFactory::GuildBuffRenewal(Callback callback, int64_t buffId, bool activateRenewal) {
  Send(std::move(callback), "guild_buff.php", {{"id", buffId}, {"do", activateRenewal ? "auto-on" : "auto-off"}});
}
void RequestFactory::GuildBuffStart(Callback callback, int64_t buffId, int32_t baseId) {
  Send(std::move(callback), "guild_buff.php",
       {{"do", "start"}, OnlyIf(buffId != 0, {"id", buffId}), OnlyIf(buffId == 0, {"base_id", baseId})});
}
void RequestFactory::GuildBuffUpgrade(Callback callback, int64_t buffId, int32_t baseId) {
  Send(std::move(callback), "guild_buff.php",
       {{"do", "upgrade"}, OnlyIf(buffId != 0, {"id", buffId}), OnlyIf(buffId == 0, {"base_id", baseId})});
}

void RequestFactory::GuildCreate(Callback callback, const std::string& name) {
  Send(std::move(callback), "guild_create.php", {{"name", name}});
}

// ---- Member exchange ----

void RequestFactory::GuildExchange(Callback callback) { Send(std::move(callback), "guild_exchange.php"); }
void RequestFactory::GuildExchangeCreate(Callback callback, int32_t mode, int64_t itemId, int32_t amount, int32_t mod) {
  const bool offer = mode == 1;
  Send(std::move(callback), "guild_exchange.php",
       {{"do", offer ? "create-offer" : "create-request"},
        {offer ? "offer_id" : "request_base_id", itemId},
        {offer ? "offer_amount" : "request_amount", amount},
        {offer ? "offer_mod" : "request_mod", mod}});
}
void RequestFactory::GuildExchangeItem(Callback callback, int32_t mode, int64_t itemId, bool isOwn) {
  const std::string command = std::string(isOwn ? "cancel-" : "accept-") + (mode == 1 ? "offer" : "request");
  Send(std::move(callback), "guild_exchange.php", {{"id", itemId}, {"do", command}});
}

// ---- Emblem, profile, members, news ----

void RequestFactory::GuildIconBuy(Callback callback, const std::string& icon) {
  Send(std::move(callback), "guild_icon.php", {{"do", "buy"}, {"icon", icon}});
}
void RequestFactory::GuildIconData(Callback callback) { Send(std::move(callback), "guild_icon.php", {{"do", "data"}}); }
void RequestFactory::GuildIconSave(Callback callback, const std::string& icon) {
  Send(std::move(callback), "guild_icon.php", {{"do", "save"}, {"icon", icon}});
}
void RequestFactory::GuildInfo(Callback callback, int64_t guildId) {
  Send(std::move(callback), "guild_info.php", {{"id", guildId}});
}
void RequestFactory::GuildMembers(Callback callback) { Send(std::move(callback), "guild_members.php"); }
void RequestFactory::GuildNews(Callback callback, int64_t newsId, const std::string& text, bool isDelete) {
  Send(std::move(callback), "guild_news.php",
       {{"id", newsId}, OnlyIf(isDelete, {"delete", 1}), OnlyIf(!isDelete, {"text", text})});
}

// ---- Raids and their weekly schedule ----

void RequestFactory::GuildRaid(Callback callback, int32_t id) {
  Send(std::move(callback), "guild_raid.php", {{"id", id}});
}
void RequestFactory::GuildRaidPlan(Callback callback) {
  ServerRequest* request = Make(std::move(callback), "guild_raid_plan.php");
  Add(request, {{"do", "show"}});
  AddLocalTime(request);
}
void RequestFactory::GuildRaidPlanSave(Callback callback, const DataGuildRaidPlan& plan) {
  ServerRequest* request = Make(std::move(callback), "guild_raid_plan.php");
  Add(request, {{"do", "save"}});
  AddLocalTime(request);
  Add(request, {{"entry", plan.m_Entry},
                {"active", Flag(plan.m_Active)},
                {"base_id", plan.m_BaseId},
                {"day0", Flag(plan.m_Day0)},
                {"day1", Flag(plan.m_Day1)},
                {"day2", Flag(plan.m_Day2)},
                {"day3", Flag(plan.m_Day3)},
                {"day4", Flag(plan.m_Day4)},
                {"day5", Flag(plan.m_Day5)},
                {"day6", Flag(plan.m_Day6)},
                {"start", plan.m_TimeStart}});
}
void RequestFactory::Raid(Callback callback, int64_t raidId) {
  Send(std::move(callback), "raid.php", {{"id", raidId}});
}
void RequestFactory::RaidAttack(Callback callback, int64_t raidId, int64_t heroId1, int64_t heroId2, int64_t heroId3) {
  Send(std::move(callback), "raid_attack.php",
       {{"id", raidId}, {"hero1", heroId1}, {"hero2", heroId2}, {"hero3", heroId3}});
}

// ---- Search, settings, shop, tasks ----

void RequestFactory::GuildSearch(Callback callback, const std::string& search) {
  Send(std::move(callback), "guild_search.php", {{"search", search}});
}
void RequestFactory::GuildSettingsInfo(Callback callback, const std::string& info) {
  Send(std::move(callback), "guild_settings.php", {{"do", "info"}, {"info", info}});
}
void RequestFactory::GuildSettingsSlot(Callback callback, const std::string& command) {
  Send(std::move(callback), "guild_settings.php", {{"do", command}});
}
void RequestFactory::GuildSettings(Callback callback, int32_t tax, int32_t mode) {
  Send(std::move(callback), "guild_settings.php",
       {OnlyIf(tax != -1, {"tax", tax}), OnlyIf(mode != -1, {"mode", mode})});
}
void RequestFactory::GuildShop(Callback callback, int32_t ads, int32_t id) {
  Send(std::move(callback), "guild_shop.php", {{"ads", ads}, {"id", id}, AdsValidation()});
}
void RequestFactory::GuildStart(Callback callback, const std::string& search) {
  Send(std::move(callback), "guild_start.php", {{"search", search}});
}
void RequestFactory::GuildTask(Callback callback) { Send(std::move(callback), "guild_task.php"); }
