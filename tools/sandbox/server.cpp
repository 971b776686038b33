// The sandbox game server for development: serves the sample world on loopback. Not part of the
// client. Usage: varnhold_sandbox --world DIR [--port N] (N 0: any free port)
// DIR holds what varnhold_sandbox_world wrote: "assets/<name>" bundles; the accounts it creates
// are kept in DIR/accounts.json between runs.
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/md5.h"
#include "tools/sandbox/world.h"

namespace {

using platform::JsonNode;

struct Account {
  int32_t id = 0;
  std::string sid;
  std::string name;
  std::string passDigest;  // MD5 of the id, ":" and the password; empty without a password
  std::string device;
  int32_t lang = 2;
};

std::string RandomHex(size_t digits) {
  static std::random_device device;
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < digits; ++i) out.push_back(hex[device() % 16]);
  return out;
}

std::string PassDigest(int32_t id, const std::string& pass) {
  return platform::md5::OfBytes(std::to_string(id) + ":" + pass);
}

std::optional<std::string> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The accounts, kept in a JSON file so that a client's stored login still works after a restart.
class Accounts {
 public:
  explicit Accounts(std::filesystem::path file) : file_(std::move(file)) {
    if (auto text = ReadFile(file_)) {
      platform::JsonDocument doc;
      if (!doc.Parse(*text) || !doc.Root().IsArray()) {
        std::fprintf(stderr, "sandbox: %s is no account list, starting empty\n", file_.c_str());
      }
      for (const auto& row : doc.Root().Items()) {
        Account a;
        a.id = static_cast<int32_t>(row["id"].GetInt64().value_or(0));
        a.sid = std::string(row["sid"].GetString().value_or(""));
        a.name = std::string(row["name"].GetString().value_or(""));
        a.passDigest = std::string(row["pass"].GetString().value_or(""));
        a.device = std::string(row["did"].GetString().value_or(""));
        a.lang = static_cast<int32_t>(row["lang"].GetInt64().value_or(2));
        if (a.id > 0) accounts_[a.id] = a;
      }
    }
    if (accounts_.empty()) {
      // A registered sample player for the login panel's name and password.
      Account demo{1000, "", "demo", "", "", 2};
      demo.passDigest = PassDigest(demo.id, "demo");
      accounts_[demo.id] = demo;
      Save();
    }
  }

  std::mutex& Mutex() { return mutex_; }

  Account& Create(const std::string& device, int32_t lang) {
    const int32_t id = accounts_.rbegin()->first + 1;
    Account& a = accounts_[id];
    a.id = id;
    a.device = device;
    a.lang = lang >= 1 && lang <= 12 ? lang : 2;
    return a;
  }
  Account* Find(int32_t id) {
    auto it = accounts_.find(id);
    return it == accounts_.end() ? nullptr : &it->second;
  }
  Account* FindByName(const std::string& name, const std::string& pass) {
    for (auto& [id, a] : accounts_)
      if (!a.name.empty() && a.name == name && a.passDigest == PassDigest(id, pass)) return &a;
    return nullptr;
  }
  Account* FindByDevice(const std::string& device) {
    Account* last = nullptr;
    for (auto& [id, a] : accounts_)
      if (!device.empty() && a.device == device) last = &a;
    return last;
  }
  Account* FindBySession(const std::string& sid) {
    for (auto& [id, a] : accounts_)
      if (!sid.empty() && a.sid == sid) return &a;
    return nullptr;
  }

  void Save() const {
    JsonNode list = JsonNode::Array();
    for (const auto& [id, a] : accounts_) {
      JsonNode row = JsonNode::Object();
      row.Set("id", a.id).Set("sid", a.sid).Set("name", a.name).Set("pass", a.passDigest).Set("did", a.device);
      row.Set("lang", a.lang);
      list.Add(row);
    }
    const std::filesystem::path temp = file_.string() + ".new";
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << platform::WriteJson(list);
      if (!out) {
        std::fprintf(stderr, "sandbox: cannot write %s\n", temp.c_str());
        return;
      }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file_, ec);
    if (ec) std::fprintf(stderr, "sandbox: cannot replace %s: %s\n", file_.c_str(), ec.message().c_str());
  }

 private:
  std::filesystem::path file_;
  std::map<int32_t, Account> accounts_;
  std::mutex mutex_;
};

std::string Refusal(const char* key) {
  JsonNode answer = JsonNode::Object();
  answer.Set("rc", 0).Set("msg", key);
  return platform::WriteJson(answer);
}

JsonNode UserRecord(const Account& a) {
  JsonNode user = JsonNode::Object();
  user.Set("sid", a.sid).Set("latest", VARNHOLD_SANDBOX_VERSION).Set("outdated", 0);
  user.Set("support", "SBX" + std::to_string(a.id)).Set("notify", 1).Set("id", a.id);
  user.Set("register", a.name.empty() ? 0 : 1).Set("lang_id", a.lang).Set("exp", 0);
  user.Set("name", a.name.empty() ? "Player" + std::to_string(a.id) : a.name).Set("mail", "");
  user.Set("level", 1).Set("gold", 500).Set("cash", 25).Set("hp", 100);
  user.Set("item_slot", 40).Set("hero_slot", 2).Set("sell_slot", 4).Set("copper_ts", 600);
  return user;
}

// The start of every player: two craftsmen and a few materials.
void AddStartRecords(JsonNode& answer) {
  JsonNode craftsmen = JsonNode::Array();
  for (int base = 1; base <= 2; ++base) {
    JsonNode c = JsonNode::Object();
    c.Set("id", base).Set("base_id", base).Set("level", 1).Set("exp", 0);
    craftsmen.Add(c);
  }
  JsonNode items = JsonNode::Array();
  const int32_t materials[][2] = {{101, 6}, {102, 6}};
  for (size_t i = 0; i < std::size(materials); ++i) {
    JsonNode item = JsonNode::Object();
    item.Set("id", static_cast<int32_t>(i + 1)).Set("base_id", materials[i][0]).Set("amount", materials[i][1]);
    items.Add(item);
  }
  answer.Set("aItem", items).Set("aCraftsman", craftsmen);
}

int32_t IntParam(const httplib::Request& req, const char* name) {
  const std::string text = req.get_param_value(name);
  try {
    return text.empty() ? 0 : std::stoi(text);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path world;
  int port = 8080;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--world") {
      world = argv[i + 1];
    } else if (arg == "--port") {
      port = std::atoi(argv[i + 1]);
    } else {
      std::fprintf(stderr, "sandbox: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (world.empty() || port < 0) {
    std::fprintf(stderr, "usage: varnhold_sandbox --world DIR [--port N]\n");
    return 2;
  }

  std::vector<sandbox::AssetFile> assets;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(world / "assets", ec)) {
    if (auto bytes = ReadFile(entry.path()); bytes && entry.is_regular_file())
      assets.push_back({entry.path().filename().string(), std::move(*bytes)});
  }
  if (ec || assets.empty()) {
    std::fprintf(stderr, "sandbox: no bundles in %s/assets (run varnhold_sandbox_world first)\n", world.c_str());
    return 1;
  }
  std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  platform::JsonDocument assetList;
  const std::string assetListText = sandbox::AssetListJson(assets);
  assetList.Parse(assetListText);

  Accounts accounts(world / "accounts.json");
  httplib::Server server;

  // Every answer carries the asset list, as the login's does.
  const auto answerFor = [&](Account& a, bool startRecords) {
    JsonNode answer = JsonNode::Object();
    answer.Set("rc", 1);
    JsonNode list = JsonNode::Array();
    for (const auto& row : assetList.Root().Items()) {
      JsonNode file = JsonNode::Object();
      for (const auto& m : row.Members()) {
        if (auto s = m.value.GetString()) file.Set(m.key, *s);
        else file.Set(m.key, m.value.GetInt64().value_or(0));
      }
      list.Add(file);
    }
    answer.Set("aServerAsset", list);
    JsonNode security = JsonNode::Object();
    security.Set("arc", static_cast<int32_t>(std::random_device()() % 100000));
    answer.Set("Security", security).Set("User", UserRecord(a));
    if (startRecords) AddStartRecords(answer);
    return platform::WriteJson(answer);
  };

  server.Post("/login.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(accounts.Mutex());
    const std::string device = req.get_param_value("did");
    const int32_t mode = IntParam(req, "mode");
    Account* a = nullptr;
    const char* refusal = "Response.Login.Session";
    bool created = false;
    if (IntParam(req, "init") == 1 || (mode == 1 && !req.has_param("uid"))) {
      a = &accounts.Create(device, IntParam(req, "lang"));
      created = true;
    } else if (mode == 1) {
      a = accounts.Find(IntParam(req, "uid"));
      if (a && (a->sid.empty() || a->sid != req.get_param_value("sid"))) a = nullptr;
    } else if (mode == 2) {
      a = accounts.FindByName(req.get_param_value("name"), req.get_param_value("pass"));
      refusal = "Response.Login.Password";
    } else if (mode == 3) {
      a = accounts.FindByDevice(device);
      refusal = "Response.Login.Recovery";
    }
    if (!a) {
      std::printf("sandbox: login mode %d refused\n", mode);
      res.set_content(Refusal(refusal), "application/json");
      return;
    }
    a->sid = std::to_string(a->id) + "-" + RandomHex(32);
    accounts.Save();
    std::printf("sandbox: login mode %d: %s account %d, language %d\n", created ? 1 : mode,
                created ? "new" : "known", a->id, a->lang);
    std::fflush(stdout);
    res.set_content(answerFor(*a, created), "application/json");
  });

  server.Post("/main.php", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(accounts.Mutex());
    Account* a = accounts.FindBySession(req.get_param_value("sid"));
    res.set_content(a ? answerFor(*a, true) : Refusal("Response.Session.Invalid"), "application/json");
  });

  // The storage and trading pages. The sandbox keeps no items per account, so these answer the
  // change the request asks for on the start records (ids 1 and 2), without checking holdings.
  const auto action = [&](const char* page, std::function<void(const httplib::Request&, JsonNode&)> change) {
    server.Post(page, [&, page, change](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(accounts.Mutex());
      Account* a = accounts.FindBySession(req.get_param_value("sid"));
      if (!a) {
        res.set_content(Refusal("Response.Session.Invalid"), "application/json");
        return;
      }
      JsonNode answer = JsonNode::Object();
      answer.Set("rc", 1);
      change(req, answer);
      std::printf("sandbox: %s id %d\n", page + 1, IntParam(req, "id"));
      std::fflush(stdout);
      res.set_content(platform::WriteJson(answer), "application/json");
    });
  };
  const auto gone = [](const char* key, int32_t id) {
    JsonNode list = JsonNode::Array();
    JsonNode row = JsonNode::Object();
    row.Set("id", id).Set("base_id", 0);
    list.Add(row);
    return std::pair<std::string, JsonNode>{key, list};
  };
  action("/item_slot.php", [](const httplib::Request& req, JsonNode& answer) {
    JsonNode user = JsonNode::Object();
    user.Set("item_slot", IntParam(req, "id"));
    answer.Set("User", user);
  });
  action("/sell_slot.php", [](const httplib::Request& req, JsonNode& answer) {
    JsonNode user = JsonNode::Object();
    user.Set("sell_slot", IntParam(req, "id"));
    answer.Set("User", user);
  });
  action("/potion_start.php", [&](const httplib::Request& req, JsonNode& answer) {
    auto [key, list] = gone("aItem", IntParam(req, "id"));
    answer.Set(key, list);
  });
  action("/item_reset.php", [](const httplib::Request&, JsonNode&) {});
  action("/sell_start.php", [&](const httplib::Request& req, JsonNode& answer) {
    const int32_t id = IntParam(req, "id");
    auto [key, list] = gone("aItem", id);
    answer.Set(key, list);
    // The start records: item 1 holds ore (101), item 2 wood (102), 5 gold each, selling 1 s.
    const int32_t amount = std::max(IntParam(req, "amount"), 1);
    const bool gift = req.get_param_value("do") == "gift";
    JsonNode sales = JsonNode::Array();
    JsonNode sale = JsonNode::Object();
    sale.Set("id", 1000 + id).Set("base_id", id == 2 ? 102 : 101).Set("amount", IntParam(req, "amount"));
    sale.Set("ts", gift ? 180 : amount).Set("price_gold", gift ? 0 : (5 * IntParam(req, "perc") + 99) / 100 * amount);
    sales.Add(sale);
    answer.Set("aSell", sales);
  });
  action("/sell_cancel.php", [&](const httplib::Request& req, JsonNode& answer) {
    auto [key, list] = gone("aSell", IntParam(req, "id"));
    answer.Set(key, list);
  });
  action("/sell_done.php", [&](const httplib::Request& req, JsonNode& answer) {
    auto [key, list] = gone("aSell", IntParam(req, "id"));
    answer.Set(key, list);
  });

  for (const auto& asset : assets) {
    server.Get("/" + std::string(sandbox::kAssetPath) + asset.name,
               [bytes = asset.bytes, name = asset.name](const httplib::Request&, httplib::Response& res) {
                 std::printf("sandbox: GET asset %s (%zu bytes)\n", name.c_str(), bytes.size());
                 std::fflush(stdout);
                 res.set_content(bytes, "application/octet-stream");
               });
  }

  // Port 0: any free one, which the line below names.
  const int requested = port;
  if (port == 0) port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
  if (port <= 0) {
    std::fprintf(stderr, "sandbox: cannot listen on 127.0.0.1:%d\n", requested);
    return 1;
  }
  std::printf("sandbox: serving %zu bundles on http://127.0.0.1:%d/\n", assets.size(), port);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
