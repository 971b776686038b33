/*
 * Runs a guild market in memory where items trade for guild coins. Creating an entry takes the
 * offered items or the request's coins from its owner at once; settling it passes them on or gives
 * them back and removes the entry. Items, names and sessions are reached through the callbacks in
 * ExchangeCallers, coins through GuildCoinsOf. Create and Settle return null on success or the
 * message key of a refusal, and make their checks before they move anything, so a refused command
 * leaves the market and both balances as they were.
 */
#include "tools/sandbox/exchange_pages.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/world.h"

namespace sandbox {
namespace {

using platform::JsonNode;

constexpr int32_t kTicket = 42;
constexpr int32_t kActionsAtStart = 3;

struct Entry {
  int32_t id = 0, mode = 0;  // 1 offer, 2 request
  int32_t user = 0, guild = 0;
  std::string name;
  int32_t base = 0, amount = 0, price = 0;  // the price of the whole entry
};

// Everything below is guarded by the pages' mutex.
std::vector<Entry>& Market() {
  // Two entries of members of each sample guild, priced by the definitions' rule.
  static std::vector<Entry> market = {
      {1, 1, 9001, 1, "Hilda", 101, 10, 30}, {2, 2, 9002, 1, "Bram", 102, 5, 15},
      {3, 1, 9011, 2, "Sigrun", 51, 2, 46},  {4, 2, 9012, 2, "Tove", 2711, 1, 50},
      {5, 1, 9021, 3, "Ragna", 1111, 1, 75},  {6, 2, 9022, 3, "Ulf", 52, 3, 90},
  };
  return market;
}

// Starts well above the sample entries' ids 1 to 6, so that a new entry cannot share an id with
// them; Settle finds entries by id alone.
int32_t& NextEntry() {
  static int32_t next = 100;
  return next;
}

std::map<int32_t, int32_t>& Actions() {  // by account
  static std::map<int32_t, int32_t> actions;
  return actions;
}

// An account seen for the first time gets its starting actions; later calls return the stored
// count, which the caller may change through the reference.
int32_t& ActionsOf(int32_t account) { return Actions().try_emplace(account, kActionsAtStart).first->second; }

const SampleExchange* Definition(int32_t base) {
  for (const SampleExchange& e : Exchanges())
    if (e.id == base) return &e;
  return nullptr;
}

int32_t IntParam(const httplib::Request& req, const char* name) {
  try {
    // Text that is no number, or one too large, throws and counts as 0 like a missing parameter.
    // Digits followed by other text give the leading number.
    return req.has_param(name) ? std::stoi(req.get_param_value(name)) : 0;
  } catch (...) {
    return 0;
  }
}

std::string Refusal(const char* key) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 0).Set("msg", key);
  return platform::WriteJson(answer);
}

// The client's rule: the modifier times 0.01 times the unit price, rounded up, for each unit.
int32_t EntryPrice(const SampleExchange& e, int32_t amount, int32_t mod) {
  const float unit = static_cast<float>(mod) * 0.01f * static_cast<float>(e.price);
  // Rounding comes before the multiplication, so it weighs on each unit: a price of 3 at modifier
  // 75 is 2.25, rounded to 3, and ten units cost 30 rather than 23.
  return std::max(1, amount) * static_cast<int32_t>(std::ceil(unit));
}

// Who fulfils a request gets 80 percent of its price, rounded up: 16 coins pay 13. The rest goes
// to nobody.
int32_t RequestShare(int32_t price) { return static_cast<int32_t>(std::ceil(static_cast<float>(price) * 0.8f)); }

JsonNode MarketList() {
  JsonNode list = JsonNode::Array();
  for (const Entry& e : Market()) {
    JsonNode row = JsonNode::Object();
    row.Set("id", e.id).Set("mode", e.mode).Set("guild_id", e.guild).Set("user_id", e.user).Set("user_name", e.name);
    row.Set("price", e.price).Set("base_id", e.base).Set("amount", e.amount).Set("quality", 1).Set("mp", 0);
    list.Add(row);
  }
  return list;
}

// A new entry takes an exchange action, or else an exchange ticket.
const char* SpendAction(int32_t account, const ExchangeCallers& callers) {
  // Free actions go first, so a ticket is touched only when none is left.
  if (ActionsOf(account) > 0) {
    --ActionsOf(account);
    return nullptr;
  }
  if (callers.held(account, kTicket) < 1) return "Response.Guild.Exchange";
  callers.change(account, kTicket, -1);
  return nullptr;
}

const char* Create(int32_t account, const std::string& player, bool offer, const httplib::Request& req,
                   const ExchangeCallers& callers) {
  const int32_t base = IntParam(req, offer ? "offer_id" : "request_base_id");
  const int32_t amount = IntParam(req, offer ? "offer_amount" : "request_amount");
  const int32_t mod = IntParam(req, offer ? "offer_mod" : "request_mod");
  const SampleExchange* e = Definition(base);
  // An item must be open to this direction of trade; one that may be offered need not be open to
  // requests.
  if (!e || (offer ? e->offer : e->request) != 1) return "Response.Guild.Exchange";
  // This also stops parameters that were missing or unreadable, since they arrive as 0.
  if (mod < 75 || mod > 125 || amount < 1 || amount > e->amount) return "Response.Guild.Exchange";
  if (offer && callers.held(account, base) < amount) return "Response.Guild.Exchange";
  const int32_t price = EntryPrice(*e, amount, mod);
  if (!offer && GuildCoinsOf(account) < price) return "Response.Guild.Coins";
  // Stays the last check, because it already spends something: a refusal after it would cost the
  // player an action or a ticket without an entry.
  if (const char* refusal = SpendAction(account, callers)) return refusal;
  // The market holds the offered items and the request's coins until the entry ends.
  if (offer) callers.change(account, base, -amount);
  else GuildCoinsOf(account) -= price;
  // The guild is stored as it is now and does not follow the owner if he changes guild later.
  Market().push_back({NextEntry()++, offer ? 1 : 2, account, GuildOf(account), player, base, amount, price});
  return nullptr;
}

const char* Settle(int32_t account, const std::string& command, int32_t id, const ExchangeCallers& callers) {
  auto found = std::find_if(Market().begin(), Market().end(), [id](const Entry& e) { return e.id == id; });
  if (found == Market().end()) return "Response.Guild.Exchange";
  // A copy, so that the values stay usable whatever happens to the market's list.
  const Entry e = *found;
  const bool own = e.user == account;
  if (command == "cancel-offer" || command == "cancel-request") {
    // Only the owner may cancel, and the command must fit the entry's kind. He gets back the full
    // items or coins, but not the action or ticket spent on creating it.
    if (!own || e.mode != (command == "cancel-offer" ? 1 : 2)) return "Response.Guild.Exchange";
    if (e.mode == 1) callers.change(account, e.base, e.amount);
    else GuildCoinsOf(account) += e.price;
  } else if (command == "accept-offer") {
    if (own || e.mode != 1) return "Response.Guild.Exchange";
    if (GuildCoinsOf(account) < e.price) return "Response.Guild.Coins";
    GuildCoinsOf(account) -= e.price;
    // The seller is paid the full price at once. The items come out of the market, as they left
    // him when the offer was made.
    GuildCoinsOf(e.user) += e.price;
    callers.change(account, e.base, e.amount);
  } else if (command == "accept-request") {
    if (own || e.mode != 2) return "Response.Guild.Exchange";
    if (callers.held(account, e.base) < e.amount) return "Response.Guild.Exchange";
    callers.change(account, e.base, -e.amount);
    // The requester only receives here; his coins were taken when he made the request, and the
    // helper's share below is paid out of them.
    callers.change(e.user, e.base, e.amount);
    GuildCoinsOf(account) += RequestShare(e.price);
  } else {
    return "Response.Guild.Exchange";
  }
  // Reached only by a command that went through; the refusals above return early and leave the
  // entry on the market.
  Market().erase(std::find_if(Market().begin(), Market().end(), [id](const Entry& m) { return m.id == id; }));
  return nullptr;
}

}  // namespace

// Takes no lock itself, so the caller must hold the pages' mutex: even reading may add the account
// to the actions.
void AddExchangeUserFields(int32_t account, platform::JsonNode& user) { user.Set("guild_exchange", ActionsOf(account)); }

void AddExchangePages(httplib::Server& server, std::mutex& mutex, ExchangeCallers callers) {
  // The mutex is held by reference and must outlive the server's handlers; the callbacks are
  // copied.
  server.Post("/guild_exchange.php", [&mutex, callers](const httplib::Request& req, httplib::Response& res) {
    // Held for the whole request, so the checks and the transfers of a trade cannot mix with
    // another request's. The callbacks run under it and must not lock this mutex again.
    std::lock_guard lock(mutex);
    const int32_t account = callers.account(req.get_param_value("sid"));
    if (account == 0) return res.set_content(Refusal("Response.Session.Invalid"), "application/json");
    std::printf("sandbox: guild_exchange.php for account %d\n", account);
    std::fflush(stdout);
    // Comes before every command, so a player who has left his guild can neither see the market
    // nor cancel his own entries.
    if (GuildOf(account) == 0) return res.set_content(Refusal("Response.Guild.NoGuild"), "application/json");
    const std::string command = req.get_param_value("do");
    // Stays null when no command was sent, and the request then simply lists the market.
    const char* refusal = nullptr;
    if (command == "create-offer" || command == "create-request")
      refusal = Create(account, callers.name(account), command == "create-offer", req, callers);
    else if (!command.empty())
      refusal = Settle(account, command, IntParam(req, "id"), callers);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    JsonNode answer = callers.answer(account);
    answer.Set("aGuildExchange", MarketList());
    res.set_content(platform::WriteJson(answer), "application/json");
  });
}

}  // namespace sandbox
