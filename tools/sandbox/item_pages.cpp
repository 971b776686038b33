/*
 * Turns the requests of the crafting, storage and trading scenes into changes of a player's world.
 * Rule functions return a refusal key, or null after changing the world, and the registering
 * helpers turn that into a refusal or the player's fresh state. Each rule makes its checks before
 * it takes anything, so a refusal leaves the world as it was. Crafting and selling span two
 * requests: the start takes the goods and sets an end time, and a later request compares that time
 * with the clock and settles. The plain storage pages only echo a change and touch no world.
 */
#include "tools/sandbox/item_pages.h"

#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/players.h"

namespace sandbox {

using platform::JsonNode;

namespace {

// Null when no recipe has the id. A recipe's id is also the base id of the item it makes, which is
// why SellSeconds can look up an item here and TaskDone can store the task's id as an item.
const sandbox::SampleRecipe* FindRecipe(int id) {
  for (const auto& r : sandbox::Recipes())
    if (r.id == id) return &r;
  return nullptr;
}

// What the trading scene reads of an item's definition: its value and its selling time.
struct ItemDefinition {
  // A cash value above 0 takes precedence over gold when a sale is priced.
  int gold = 0, cash = 0, selling = 0;
};
// The table is built on the first call and never changed afterwards, so returned pointers stay
// valid, but later changes to the definitions are not seen. Null means an unknown item.
const ItemDefinition* FindItemDefinition(int base) {
  static const std::map<int, ItemDefinition> items = [] {
    std::map<int, ItemDefinition> table;
    platform::JsonDocument doc;
    const std::string text = sandbox::BaseDefinitions();
    // If the text does not parse, the table stays empty for the whole run and every sale is then
    // refused as "Invalid".
    if (!doc.Parse(text)) return table;
    const auto number = [](const platform::JsonValue& v) { return static_cast<int>(v.GetInt64().value_or(0)); };
    // Assigning by id means that a repeated id keeps its last row.
    for (const auto& row : doc.Root()["aBaseItem"].Items())
      table[number(row["id"])] = {number(row["gold"]), number(row["cash"]), number(row["selling"])};
    return table;
  }();
  const auto it = items.find(base);
  return it == items.end() ? nullptr : &it->second;
}

// How long a sale lasts, as the sell dialog shows it: the selling time of the pieces, shortened
// for crafted ones by their craftsman's reputation, stretched for a higher price.
int SellSeconds(const World& w, int base, const ItemDefinition& item, int perc, int amount) {
  int selling = item.selling;
  if (const sandbox::SampleRecipe* recipe = FindRecipe(base)) {
    // Stays 0 when the player lacks the recipe's craftsman, which leaves the selling time uncut.
    // The value read is the craftsman's fourth skill, the one RaiseSkill calls 4.
    int reputation = 0;
    for (const Craftsman& c : w.craftsmen)
      if (c.base == recipe->craftsman) reputation = c.skill[3];
    // The cut flattens as reputation grows, and the pieces meet at 20, 40 and 80 with 0.8, 0.7 and
    // 0.6. A reputation of 30 gives 0.8 - 0.05 = 0.75. The floor of 0.2 used below is reached at
    // 480.
    const double cut = reputation <= 20 ? 1.0 - 0.01 * reputation : reputation <= 40 ? 0.8 - 0.005 * (reputation - 20)
                       : reputation <= 80 ? 0.7 - 0.0025 * (reputation - 40) : 0.6 - 0.001 * (reputation - 80);
    selling = static_cast<int>(std::ceil(static_cast<float>(std::max(cut, 0.2)) * static_cast<float>(selling)));
  }
  // Integer division rounds the share up to the next ten: 51 to 60 percent all give 0.6, and 100
  // gives 1. Above 100 the steps are whole numbers, so 101 to 110 give 2 and 141 to 150 give 6.
  // Two pieces with a selling time of 60 at 110 percent take 2 * 2 * 60 = 240 seconds.
  const float factor = perc <= 50 ? 0.5f : perc <= 100 ? static_cast<float>((perc + 9) / 10) / 10.0f
                                                        : static_cast<float>((perc - 91) / 10 + 1);
  return static_cast<int>(std::ceil(factor * static_cast<float>(amount) * static_cast<float>(selling)));
}

// The pages of the craftsmen and the storage; each returns a refusal key, or none after changing
// the world.
const char* TaskStart(World& w, int recipeId, int amount) {
  const sandbox::SampleRecipe* r = FindRecipe(recipeId);
  Craftsman* c = r ? w.FindKind(r->craftsman) : nullptr;
  // The craftsman is null for an unknown recipe as well as for a kind the player has not
  // activated, so r is known to be set from here on.
  if (!c || amount < 1 || amount > 50) return "Invalid";
  // A recipe with amount 0 makes a single piece per task. This follows the range check, so a
  // request for 0 is still refused.
  if (r->amount == 0) amount = 1;
  if (c->task != 0) return "Response.Craftsman.Busy";
  if (w.Held(r->material) < r->need * amount) return "Response.Craftsman.Materials";
  w.Change(r->material, -r->need * amount);
  // Each point of the third skill takes 0.2 percent off, so 50 points cut a craft of 100 seconds
  // to about 90. Rounding up happens per craft, before the number of crafts is multiplied in.
  const int perCraft = static_cast<int>(std::ceil((1.0f - 0.002f * static_cast<float>(c->skill[2])) * static_cast<float>(r->duration)));
  c->task = r->id;
  // Counts pieces, not crafts: three crafts of a recipe that yields 5 store 15. The max turns a
  // yield of 0 into one piece.
  c->taskAmount = amount * std::max(1, r->amount);
  c->end = std::chrono::steady_clock::now() + std::chrono::seconds(perCraft * amount);
  return nullptr;
}

// Settles a craftsman's task, finished or cut short with tickets. The result is filled only on
// success and travels back through worldPage's extra.
const char* TaskDone(World& w, int id, int tickets, std::optional<JsonNode>& resultTask) {
  Craftsman* c = w.Find(id);
  if (!c || c->task == 0) return "Invalid";
  const int left = SecondsLeft(*c);
  if (left > 0) {
    if (tickets != 1) return "Response.Craftsman.NotReady";
    // One of item 11 per started 240 seconds: 1 to 240 seconds left cost one, 241 cost two.
    const int cost = (left + 239) / 240;
    if (w.Held(11) < cost) return "Response.Craftsman.Price";
    w.Change(11, -cost);
  }
  const int crafts = std::max(1, c->taskAmount);
  const int gain = 20 * crafts;
  int levels = 0;
  c->exp += gain;
  // A loop, because one task can cross several levels. Each level takes its own cost and the
  // remainder carries over; it ends only if CraftsmanExp is above 0.
  while (c->exp >= sandbox::CraftsmanExp(c->level)) {
    c->exp -= sandbox::CraftsmanExp(c->level);
    ++c->level;
    ++levels;
  }
  w.Change(c->task, c->taskAmount);
  JsonNode item = JsonNode::Object();
  item.Set("id", c->task).Set("base_id", c->task).Set("amount", c->taskAmount);
  JsonNode result = JsonNode::Object();
  result.Set("id", c->id).Set("gain_exp", gain).Set("gain_lvl", levels).Set("mailbox", 0).Set("item", item);
  resultTask = result;
  // Cleared last, since the item and the result above are read from these fields. A task of 0 is
  // what marks the craftsman as free for TaskStart.
  c->task = 0;
  c->taskAmount = 0;
  return nullptr;
}

// Adds a craftsman of the given kind. The first activation row for the kind decides, and a kind
// can be owned only once.
const char* Activate(World& w, int base) {
  for (const auto& a : sandbox::Activations()) {
    if (a.craftsman != base) continue;
    if (w.FindKind(base) || a.level > w.level) return "Invalid";
    if (a.cash > 0) {
      if (w.cash < a.cash) return "Response.Craftsman.Price";
      w.cash -= a.cash;
    } else {
      if (w.gold < a.gold) return "Response.Craftsman.Price";
      w.gold -= a.gold;
    }
    // The new id is one above the highest in use, or 1 for an empty list, so it cannot clash with
    // a craftsman already there.
    int id = 0;
    for (const Craftsman& c : w.craftsmen) id = std::max(id, c.id);
    w.craftsmen.push_back(MakeCraftsman(id + 1, base));
    return nullptr;
  }
  return "Invalid";
}

const char* RaiseSkill(World& w, int id, int skill) {
  Craftsman* c = w.Find(id);
  // Kind 5 can raise only skills 3 and 4, and kind 6 none at all.
  if (!c || skill < 1 || skill > 4 || (c->base == 5 && skill <= 2) || c->base == 6) return "Invalid";
  int& value = c->skill[skill - 1];
  if (value >= c->skillMax) return "Invalid";
  // Skill 1 to 4 needs one of item 51 to 54, and the gold grows with the current value: going from
  // 3 to 4 costs 400. Both are checked before either is taken.
  const int shard = 50 + skill, gold = value * 100 + 100;
  if (w.Held(shard) < 1 || w.gold < gold) return "Response.Craftsman.Price";
  w.Change(shard, -1);
  w.gold -= gold;
  ++value;
  return nullptr;
}

// Hires a mount from the stable master at the client's prices: gold for mounts 1 to 3, cash for
// 4 and 5, the base price times 1, 2.5 or 5.5 for 1, 3 or 7 days; the stable master's level must
// reach the mount's number, and no mount may be hired already.
const char* HireMount(World& w, int id, int mount, int days) {
  Craftsman* c = w.Find(id);
  if (!c || c->base != 6 || mount < 1 || mount > 5 || (days != 1 && days != 3 && days != 7)) return "Invalid";
  // An expired mount does not block a new hire, though its number stays in the world until it is
  // overwritten.
  if (w.mount > 0 && w.mountEnd > std::chrono::steady_clock::now()) return "Invalid";
  if (c->level < mount) return "Invalid";
  static constexpr int kBase[5] = {400, 2000, 10000, 20, 40};
  // The factors are doubled and halved again to keep 2.5 and 5.5 in whole numbers: mount 1 for 7
  // days costs 400 * 11 / 2 = 2200 gold, mount 4 for 3 days 20 * 5 / 2 = 50 cash.
  const int price = kBase[mount - 1] * (days == 1 ? 2 : days == 3 ? 5 : 11) / 2;
  int& purse = mount < 4 ? w.gold : w.cash;
  if (purse < price) return "Response.Craftsman.Price";
  purse -= price;
  w.mount = mount;
  w.mountEnd = std::chrono::steady_clock::now() + std::chrono::hours(24 * days);
  return nullptr;
}

// The next slot of a kind (storage cells, sale slots) at its price row, gold where the row asks
// gold, else diamonds; `owned` is the player's count of that kind.
const char* BuySlot(World& w, int& owned, const sandbox::SamplePricedSlot* row, int slot, const char* tooDear) {
  // Slots are bought strictly in order, so a repeated request for the same slot is refused instead
  // of being paid twice. A null row means that no such slot is for sale.
  if (!row || slot != owned + 1) return "Invalid";
  int& purse = row->gold > 0 ? w.gold : w.cash;
  const int price = row->gold > 0 ? row->gold : row->cash;
  if (purse < price) return tooDear;
  purse -= price;
  // Written through the reference, so the caller's itemSlots or sellSlots rises.
  owned = slot;
  return nullptr;
}

// Raises the limit that RaiseSkill checks, by one, at a price equal to the present limit: going
// from 10 to 11 costs 10 cash.
const char* RaiseCap(World& w, int id) {
  Craftsman* c = w.Find(id);
  if (!c || c->base == 6) return "Invalid";
  if (w.cash < c->skillMax) return "Response.Craftsman.Price";
  w.cash -= c->skillMax;
  ++c->skillMax;
  return nullptr;
}

}  // namespace

// The handlers hold players by reference, so it must outlive the server.
void AddItemPages(httplib::Server& server, Players& players) {
  // The pages that change the player's world and its purse: it comes back whole, or a refusal.
  const auto worldPage = [&server, &players](const char* page, auto action) {
    // The page name and the action are captured by value because these locals are gone when a
    // request arrives. The name stays valid as it is a string literal.
    server.Post(std::string("/") + page, players.OnSession([&players, page, action](Account* a, const httplib::Request& req, httplib::Response& res) {
      std::optional<JsonNode> extra;
      const char* refusal = action(players.worlds[a->id], req, extra);
      std::printf("sandbox: %s %s\n", page, refusal ? refusal : "done");
      std::fflush(stdout);
      // The answer is built only after the action ran, so it carries the changed world and, for a
      // finished task, its result.
      res.set_content(refusal ? Refusal(refusal) : players.AnswerText(*a, extra), "application/json");
    }));
  };
  worldPage("task_start.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    return TaskStart(w, IntParam(req, "id"), IntParam(req, "amount"));
  });
  worldPage("task_done.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>& extra) {
    return TaskDone(w, IntParam(req, "id"), IntParam(req, "tickets"), extra);
  });
  worldPage("craftsman_activate.php",
           [](World& w, const httplib::Request& req, std::optional<JsonNode>&) { return Activate(w, IntParam(req, "id")); });
  worldPage("craftsman_skill.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    return RaiseSkill(w, IntParam(req, "id"), IntParam(req, "skill"));
  });
  worldPage("craftsman_max.php",
           [](World& w, const httplib::Request& req, std::optional<JsonNode>&) { return RaiseCap(w, IntParam(req, "id")); });
  worldPage("stablemaster.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    return HireMount(w, IntParam(req, "id"), IntParam(req, "mount"), IntParam(req, "days"));
  });
  worldPage("item_slot.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    const int slot = IntParam(req, "id");
    return BuySlot(w, w.itemSlots, sandbox::FindStorageSlot(slot), slot, "Response.Storage.Price");
  });
  worldPage("sell_slot.php", [](World& w, const httplib::Request& req, std::optional<JsonNode>&) {
    const int slot = IntParam(req, "id");
    return BuySlot(w, w.sellSlots, sandbox::FindSellSlot(slot), slot, "Response.Sell.Price");
  });

  // The storage pages answer the change the request asks for, without checking holdings.
  const auto action = [&server, &players](const char* page, std::function<void(const httplib::Request&, JsonNode&)> change) {
    // Here the page name includes the slash, which the log skips with page + 1.
    server.Post(page, players.OnSession([page, change](Account*, const httplib::Request& req, httplib::Response& res) {
      JsonNode answer = JsonNode::Object();
      answer.Set("rc", 1);
      change(req, answer);
      std::printf("sandbox: %s id %d\n", page + 1, IntParam(req, "id"));
      std::fflush(stdout);
      res.set_content(platform::WriteJson(answer), "application/json");
    }));
  };
  // Builds a list with a single row whose base_id is 0, paired with the key to store it under.
  const auto gone = [](const char* key, int32_t id) {
    JsonNode list = JsonNode::Array();
    JsonNode row = JsonNode::Object();
    row.Set("id", id).Set("base_id", 0);
    list.Add(row);
    return std::pair<std::string, JsonNode>{key, list};
  };
  action("/potion_start.php", [gone](const httplib::Request& req, JsonNode& answer) {
    auto [key, list] = gone("aItem", IntParam(req, "id"));
    answer.Set(key, list);
  });
  action("/item_reset.php", [](const httplib::Request&, JsonNode&) {});
  // The trading scene: a sale takes the items out of storage at the chosen share of their value
  // and lasts by their selling time; a running sale is cancelled with the items back, an ended
  // one pays the price less the guild's tax, and a gift its share to the guild.
  const auto trading = [&server, &players](const char* page, auto change) {
    // Works like worldPage, but also hands the rule the account, which it needs for the roster and
    // the guild.
    server.Post(page, players.OnSession([&players, page, change](Account* a, const httplib::Request& req, httplib::Response& res) {
      const char* refusal = change(*a, players.worlds[a->id], req);
      std::printf("sandbox: %s id %d %s\n", page + 1, IntParam(req, "id"), refusal ? refusal : "done");
      std::fflush(stdout);
      res.set_content(refusal ? Refusal(refusal) : players.AnswerText(*a), "application/json");
    }));
  };
  trading("/sell_start.php", [&players](Account& a, World& w, const httplib::Request& req) -> const char* {
    const int32_t base = IntParam(req, "id"), perc = IntParam(req, "perc");
    const bool gift = req.get_param_value("do") == "gift";
    // A piece that is no stack comes as amount 0.
    const int32_t amount = std::max(IntParam(req, "amount"), 1);
    const ItemDefinition* item = FindItemDefinition(base);
    // Only base ids above 100 can be sold, at 50 to 150 percent of their value; a gift must be
    // sent at exactly 100.
    if ((!gift && req.get_param_value("do") != "sell") || !item || base <= 100 || perc < 50 || perc > 150 || (gift && perc != 100))
      return "Invalid";
    if (w.Held(base) < amount || players.rosters[a.id].worn.count(base)) return "Response.Sell.Item";
    // An ended sale still fills its slot until sell_done collects it, since only that page and
    // sell_cancel remove sales.
    if (static_cast<int>(w.sales.size()) >= w.sellSlots) return "Response.Sell.Slot";
    const int value = item->cash > 0 ? item->cash : item->gold;
    // Rounded up per piece before multiplying: a value of 15 at 110 percent is 16.5, so 17 each
    // and 34 for two.
    const int price = static_cast<int>(std::ceil(static_cast<float>(value) * static_cast<float>(perc) * 0.01f)) * amount;
    const int seconds = gift ? 180 : SellSeconds(w, base, *item, perc, amount);
    // A gift stores the guild's share in place of a price, a quarter of the value rounded up per
    // piece: a value of 10 gives 3.
    World::Sale sale = World::MakeSale(w.nextSaleId++, base, amount, gift ? (value + 3) / 4 * amount : price, seconds);
    sale.gift = gift ? 1 : 0;
    w.sales.push_back(sale);
    w.Change(base, -amount);
    return nullptr;
  });
  const auto findSale = [](World& w, int64_t id) {
    return std::find_if(w.sales.begin(), w.sales.end(), [id](const World::Sale& s) { return s.id == id; });
  };
  trading("/sell_cancel.php", [findSale](Account&, World& w, const httplib::Request& req) -> const char* {
    auto sale = findSale(w, IntParam(req, "id"));
    if (sale == w.sales.end()) return "Invalid";
    // The counterpart of the check in sell_done: a sale with time left can only be cancelled, an
    // ended one only collected.
    if (sale->SecondsLeft() == 0) return "Response.Sell.Ended";
    w.Change(sale->base, sale->amount);
    // The id is noted before the erase, which invalidates the iterator.
    w.salesGone.push_back(sale->id);
    w.sales.erase(sale);
    return nullptr;
  });
  trading("/sell_done.php", [findSale](Account& a, World& w, const httplib::Request& req) -> const char* {
    auto sale = findSale(w, IntParam(req, "id"));
    if (sale == w.sales.end()) return "Invalid";
    if (sale->SecondsLeft() > 0) return "Response.Sell.Running";
    // The guild is looked up when the sale is collected, so membership at that moment decides, not
    // at the start of the sale.
    const int32_t guild = sandbox::GuildOf(a.id);
    // The giver gets no gold. Without a guild the share goes to nobody, and the sale is still
    // removed.
    if (sale->gift) {
      if (guild != 0) sandbox::PayGuild(guild, sale->gold);
    } else {
      // The tax is a percentage rounded up: 5 percent of 110 gold is 5.5, so the guild gets 6 and
      // the player 104. Without a guild the full price is paid out.
      const int tax = guild != 0 ? static_cast<int>(std::ceil(static_cast<float>(sale->gold) * 0.01f *
                                                              static_cast<float>(sandbox::GuildTaxOf(guild))))
                                 : 0;
      w.gold += sale->gold - tax;
      if (tax > 0) sandbox::PayGuild(guild, tax);
    }
    w.salesGone.push_back(sale->id);
    w.sales.erase(sale);
    return nullptr;
  });
}

}  // namespace sandbox
