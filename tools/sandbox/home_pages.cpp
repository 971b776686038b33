/*
 * Answers the main menu's requests from small constant tables and from each account's world. Every
 * handler is wrapped by players.OnSession, which hands it the account, and the reply starts from
 * players.Answer with the page's own keys set on top. What an account has already taken is kept in
 * two function-local static maps keyed by account id, so a restart offers the code and the mails
 * again. The handlers that grant something check first, then mark it as taken, and only then build
 * the answer, so the reply already shows the new state.
 */
#include "tools/sandbox/home_pages.h"

#include <httplib.h>

#include <cstdio>
#include <map>
#include <set>

#include "tools/sandbox/players.h"

namespace sandbox {

using platform::JsonNode;

namespace {

// Holds pointers to string literals and owns nothing; the date is a finished string that goes out
// as written, never parsed here.
struct SampleNews {
  const char* id;
  const char* title;
  const char* date;
  const char* text;
};
// Sent in this order. The banner's news row names "n2" as its target, so a changed id has to be
// changed in BannerShows too.
const SampleNews kSampleNews[] = {
    {"n2", "Winter market", "2026-12-20", "The traders of Varnhold pay more for furs until the new year."},
    {"n1", "Welcome to the sandbox", "2026-12-01", "This server answers for development only."}};

// The id must be unique within the table, because both the lookup and the memory of taken mails go
// by it alone.
struct SampleMail {
  int32_t id, sender, baseId, amount, age;  // age: seconds relative to now, negative for the past
};
// The ages are one day and one hour. Being relative, they stay the same on every load, however
// long the server has been running.
const SampleMail kSampleMails[] = {{1, 1001, 101, 3, -86400}, {2, 1301, 102, 1, -3600}};

// The main screen's banner: the harvest event, the winter market's news entry and the competition,
// pictures from the app's resources and from the downloaded "icon" bundle.
JsonNode BannerShows() {
  // Fills the keys that all banner rows share, with one target for both platforms. Keys that only
  // some rows need, such as the anchor or the font, are set by the caller on the returned row.
  const auto show = [](const char* type, const char* target, const char* source, std::initializer_list<const char*> paths,
                       const char* en, const char* de) {
    JsonNode row = JsonNode::Object();
    row.Set("type", type).Set("target_android", target).Set("target_ios", target).Set("img_source", source);
    JsonNode list = JsonNode::Array();
    for (const char* path : paths) list.Add(JsonNode(path));
    row.Set("img_path", list).Set("text_en", en).Set("text_de", de);
    return row;
  };
  JsonNode shows = JsonNode::Array();
  JsonNode harvest = show("event", "", "Resources", {"bg1", "bg2"}, "The harvest festival is on", "Das Erntefest hat begonnen");
  harvest.Set("text_anchor", "LowerCenter").Set("font_size", 40).Set("font_style", "Bold");
  shows.Add(harvest);
  // The target is the id of an entry in kSampleNews.
  shows.Add(show("news", "n2", "Resources", {"bg3"}, "Winter market", "Wintermarkt"));
  JsonNode ranking = show("competition", "", "icon", {"emblem01", "emblem02"}, "Who crafts the most this week?",
                          "Wer stellt diese Woche am meisten her?");
  ranking.Set("text_anchor", "UpperLeft").Set("font_color", "#FFF");
  shows.Add(ranking);
  // The dungeon is opened from here too: the menu's own button waits for level 3.
  shows.Add(show("adventure", "", "Resources", {"bg2"}, "The dungeon awaits", "Der Kerker wartet"));
  return shows;
}

// The sample promotion code and what it grants (base id, amount): gold, ore and copper keys.
constexpr const char* kPromotionCode = "VARNHOLD";
// Base id 1 stands for gold and is booked to the purse by the promotion handler; the other ids go
// into storage.
constexpr std::pair<int, int> kPromotionItems[] = {{1, 1500}, {101, 5}, {21, 2}};

// Looking up an unknown account with [] inserts false, which reads as "not used yet", so no
// account needs to be registered first.
std::map<int32_t, bool>& PromotionTaken() {
  static std::map<int32_t, bool> taken;  // by account
  return taken;
}

// Holds the ids of the mails taken. A first lookup creates an empty set, so a new account sees all
// the sample mails.
std::map<int32_t, std::set<int32_t>>& TakenMails() {
  static std::map<int32_t, std::set<int32_t>> taken;  // by account
  return taken;
}

// Lists the mails this account has not taken, in table order; once both are taken the result is an
// empty array, not a missing key.
JsonNode MailList(const Account& a) {
  JsonNode list = JsonNode::Array();
  for (const SampleMail& m : kSampleMails) {
    if (TakenMails()[a.id].count(m.id)) continue;
    JsonNode item = JsonNode::Object();
    item.Set("base_id", m.baseId).Set("amount", m.amount);
    JsonNode row = JsonNode::Object();
    row.Set("id", m.id).Set("sender", m.sender).Set("ts", m.age).Set("item", item);
    list.Add(row);
  }
  return list;
}

}  // namespace

// The handlers keep a reference to players, so it must outlive the server they are registered on.
void AddHomePages(httplib::Server& server, Players& players) {
  server.Post("/main.php", players.OnSession([&players](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode answer = players.Answer(*a, true);
    answer.Set("aShow", BannerShows());
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // The sample code, once per player; compared as sent, so blanks or another case do not match.
  server.Post("/promotion.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    const char* refusal = nullptr;
    // The code is checked before its use, so a wrong code gets the "Invalid" refusal even from an
    // account that has already used the right one.
    if (req.get_param_value("code") != kPromotionCode) refusal = "Response.Promotion.Invalid";
    else if (PromotionTaken()[a->id]) refusal = "Response.Promotion.Used";
    std::printf("sandbox: promotion.php %s\n", refusal ? refusal : "done");
    std::fflush(stdout);
    if (refusal) return res.set_content(Refusal(refusal), "application/json");
    // Marked before the grant, so a repeated request is refused above.
    PromotionTaken()[a->id] = true;
    World& w = players.worlds[a->id];
    JsonNode results = JsonNode::Array();
    // One pass both books and reports each item: gold rises by 1500, then five of 101 and two of
    // 21 go through Change. The answer is built after the loop, when the world already holds them.
    for (auto [base, amount] : kPromotionItems) {
      if (base == 1) w.gold += amount;
      else w.Change(base, amount);
      JsonNode result = JsonNode::Object();
      result.Set("base_id", base).Set("amount", amount).Set("mailbox", 0);
      results.Add(result);
    }
    JsonNode answer = players.Answer(*a, true);
    answer.Set("ResultListChest", results);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));

  // The game's announcements and its mails: every player gets the same sample mails, each
  // taken once (remembered while the server runs).
  server.Post("/news.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    JsonNode answer = players.Answer(*a, false);
    JsonNode news = JsonNode::Array();
    // The entries go out in their one language; the request's "lang" is only logged.
    for (const SampleNews& n : kSampleNews) {
      JsonNode row = JsonNode::Object();
      row.Set("id", n.id).Set("title", n.title).Set("date", n.date).Set("text", n.text);
      news.Add(row);
    }
    answer.Set("aNews", news);
    std::printf("sandbox: news for account %d, language %s\n", a->id, req.get_param_value("lang").c_str());
    std::fflush(stdout);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/mail_load.php", players.OnSession([&players](Account* a, const httplib::Request&, httplib::Response& res) {
    JsonNode answer = players.Answer(*a, false);
    answer.Set("aMail", MailList(*a));
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
  server.Post("/mail_get.php", players.OnSession([&players](Account* a, const httplib::Request& req, httplib::Response& res) {
    const int32_t id = IntParam(req, "id");
    const SampleMail* mail = nullptr;
    // A mail that was already taken is passed over like an unknown id, so both end in the same
    // refusal.
    for (const SampleMail& m : kSampleMails)
      if (m.id == id && !TakenMails()[a->id].count(id)) mail = &m;
    if (!mail) return res.set_content(Refusal("Response.Mail.Invalid"), "application/json");
    // Must come before MailList below, or the list in this very answer would still offer the mail.
    TakenMails()[a->id].insert(id);
    JsonNode answer = players.Answer(*a, false);
    JsonNode item = JsonNode::Object();
    // The item's id is derived from the mail's: mail 2 gives id 1002 with base id 102 and amount
    // 1, so the two sample mails never share an item id.
    item.Set("id", 1000 + mail->id).Set("base_id", mail->baseId).Set("amount", mail->amount);
    JsonNode items = JsonNode::Array();
    items.Add(item);
    answer.Set("aItem", items).Set("aMail", MailList(*a));
    std::printf("sandbox: account %d took mail %d\n", a->id, id);
    std::fflush(stdout);
    res.set_content(platform::WriteJson(answer), "application/json");
  }));
}

}  // namespace sandbox
