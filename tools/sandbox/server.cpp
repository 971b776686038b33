// The sandbox game server for development: serves the sample world on loopback. Not part of the
// client. Usage: varnhold_sandbox --world DIR [--port N] [--socket-port N] [--faults SEED:RATE] (N 0: any free port;
// the chat and duel socket listens at the HTTP port + 1, or any free port when that one is taken,
// unless told otherwise)
// DIR holds what varnhold_sandbox_world wrote: "assets/<name>" bundles; the accounts it creates
// are kept in DIR/accounts.json between runs.
#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/json.h"
#include "tools/sandbox/account_pages.h"
#include "tools/sandbox/ad_pages.h"
#include "tools/sandbox/adventure_pages.h"
#include "tools/sandbox/chat_socket.h"
#include "tools/sandbox/chest_pages.h"
#include "tools/sandbox/duel_pages.h"
#include "tools/sandbox/event_pages.h"
#include "tools/sandbox/exchange_pages.h"
#include "tools/sandbox/faults.h"
#include "tools/sandbox/guild_pages.h"
#include "tools/sandbox/hero_pages.h"
#include "tools/sandbox/home_pages.h"
#include "tools/sandbox/item_pages.h"
#include "tools/sandbox/players.h"
#include "tools/sandbox/raid_pages.h"
#include "tools/sandbox/tavern_pages.h"
#include "tools/sandbox/world.h"

namespace {

void Usage() {
  std::fprintf(stderr,
               "usage: varnhold_sandbox --world DIR [--port N] [--socket-port N] [--faults SEED:RATE]\n");
}

// A port from 0 (any free one) to 65535; none for anything else.
std::optional<int> ParsePort(const char* text) {
  char* end = nullptr;
  const long port = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || port < 0 || port > 65535) return std::nullopt;
  return static_cast<int>(port);
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path world;
  int port = 8080;
  int socketPort = -1;  // beside the HTTP port
  std::optional<sandbox::faults::Plan> faults;
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "sandbox: %s needs a value\n", arg.c_str());
      Usage();
      return 2;
    }
    if (arg == "--world") {
      world = argv[i + 1];
    } else if (arg == "--port" || arg == "--socket-port") {
      const std::optional<int> n = ParsePort(argv[i + 1]);
      if (!n) {
        std::fprintf(stderr, "sandbox: %s takes a port from 0 to 65535, not %s\n", arg.c_str(), argv[i + 1]);
        return 2;
      }
      (arg == "--port" ? port : socketPort) = *n;
    } else if (arg == "--faults") {
      faults = sandbox::faults::ParseSpec(argv[i + 1]);
      if (!faults) {
        std::fprintf(stderr, "sandbox: --faults takes SEED:RATE (a share or a percentage), not %s\n", argv[i + 1]);
        return 2;
      }
    } else {
      std::fprintf(stderr, "sandbox: unknown argument %s\n", arg.c_str());
      Usage();
      return 2;
    }
  }
  if (world.empty()) {
    Usage();
    return 2;
  }

  std::vector<sandbox::AssetFile> assets;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(world / "assets", ec)) {
    if (auto bytes = sandbox::ReadFile(entry.path()); bytes && entry.is_regular_file())
      assets.push_back({entry.path().filename().string(), std::move(*bytes)});
  }
  if (ec || assets.empty()) {
    std::fprintf(stderr, "sandbox: no bundles in %s/assets (run varnhold_sandbox_world first)\n", world.c_str());
    return 1;
  }
  std::sort(assets.begin(), assets.end(), [](const auto& a, const auto& b) { return a.name < b.name; });

  // Every answer carries the asset list, as the login's does.
  sandbox::Players players(world / "accounts.json", sandbox::AssetListJson(assets));
  httplib::Server server;
  sandbox::AddAccountPages(server, players);
  sandbox::AddHomePages(server, players);
  sandbox::AddItemPages(server, players);
  sandbox::AddHeroPages(server, players);
  sandbox::AddEventPages(server, players);
  sandbox::AddChestPages(server, players);
  sandbox::AddDuelPages(server, players);
  sandbox::AddAdPages(server);

  // What the page families ask of the accounts and worlds: the account of a session, a player's
  // name, and the held amount of a base id (1 being gold) and its change.
  const auto accountOf = [&](const std::string& sid) {
    sandbox::Account* a = players.accounts.FindBySession(sid);
    return a ? a->id : 0;
  };
  const auto nameOf = [&](int32_t id) {
    sandbox::Account* a = players.accounts.Find(id);
    return a && !a->name.empty() ? a->name : "Player" + std::to_string(id);
  };
  const auto heldWithGold = [&](int32_t id, int32_t base) { return base == 1 ? players.worlds[id].gold : players.worlds[id].Held(base); };
  const auto changeWithGold = [&](int32_t id, int32_t base, int32_t by) {
    if (base == 1) players.worlds[id].gold += by;
    else players.worlds[id].Change(base, by);
  };
  const auto answerOf = [&](int32_t id) { return players.Answer(*players.accounts.Find(id), true); };
  const auto iconOf = [&](int32_t id) {
    return players.accounts.Find(id) ? players.worlds[id].icon : sandbox::SampleAvatar(id);
  };
  sandbox::AddGuildPages(server, players.accounts.Mutex(), {accountOf, nameOf, [&](int32_t id) { return &players.worlds[id].gold; }, iconOf});
  // A hero attacks a raid or enters the dungeon when he is the player's and on no mission.
  const auto ownFreeHero = [&players](int32_t account, int64_t heroId) {
    const sandbox::HeroRoster& r = players.rosters[account];
    const bool own = std::any_of(r.heroes.begin(), r.heroes.end(), [heroId](const sandbox::SandboxHero& h) { return h.id == heroId; });
    const bool busy = std::any_of(r.missions.begin(), r.missions.end(), [heroId](const sandbox::SandboxMission& m) {
      return std::find(std::begin(m.heroIds), std::end(m.heroIds), heroId) != std::end(m.heroIds);
    });
    return own && !busy;
  };
  const auto heroName = [&players](int32_t account, int64_t heroId) {
    const sandbox::HeroRoster& r = players.rosters[account];
    const auto h = std::find_if(r.heroes.begin(), r.heroes.end(), [heroId](const sandbox::SandboxHero& h) { return h.id == heroId; });
    return h != r.heroes.end() ? sandbox::HeroName(*h) : std::string();
  };
  // The guild raids.
  sandbox::AddRaidPages(server, players.accounts.Mutex(),
                        {accountOf, nameOf, sandbox::GuildOf, sandbox::GuildRankOf, sandbox::GuildLevelOf, ownFreeHero, heroName});
  // The tavern; its bags are reward boxes of kinds 11 to 13, a new box for every purchase.
  int64_t nextBagBox = 600;
  sandbox::AddTavernPages(
      server, players.accounts.Mutex(),
      {accountOf, heldWithGold, changeWithGold, [](int32_t) { return 1; }, answerOf,
       [&](int32_t id, int32_t type) {
         sandbox::World::Box& box = players.worlds[id].boxes[type];
         box = {nextBagBox++, type, 0};
         return sandbox::PresentRecord(box);
       }});
  // The dungeon: free runs and tickets, a small level of its own for every run (two rooms joined by
  // a corridor, a barrel with a potion and two rats), and the finished runs with their bags and
  // reward boxes of kind 4 (answered by the box pages).
  sandbox::AddAdventurePages(
      server, players.accounts.Mutex(),
      {accountOf, heldWithGold, changeWithGold, ownFreeHero, answerOf, [&players](int32_t account, int64_t heroId) {
         for (const auto& [item, on] : players.rosters[account].worn)
           if (const sandbox::SampleWearable* w = sandbox::FindWearable(static_cast<int32_t>(item)); on == heroId && w && sandbox::SlotOf(w->type) == 0)
             return w->id;
         return 0;
       }});
  // The guild exchange: its items are the players' own, its coins the guild coins.
  sandbox::AddExchangePages(server, players.accounts.Mutex(),
                            {accountOf, nameOf, [&](int32_t id, int32_t base) { return players.worlds[id].Held(base); },
                             [&](int32_t id, int32_t base, int32_t by) { players.worlds[id].Change(base, by); }, answerOf});

  for (const auto& asset : assets) {
    server.Get("/" + std::string(sandbox::kAssetPath) + asset.name,
               [bytes = asset.bytes, name = asset.name](const httplib::Request&, httplib::Response& res) {
                 std::printf("sandbox: GET asset %s (%zu bytes)\n", name.c_str(), bytes.size());
                 std::fflush(stdout);
                 res.set_content(bytes, "application/octet-stream");
               });
  }

  if (faults) sandbox::faults::Install(server, *faults);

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
  const sandbox::SessionLookup lookup = [&](const std::string& sid) {
    std::lock_guard lock(players.accounts.Mutex());
    std::optional<sandbox::ChatPlayer> player;
    if (const sandbox::Account* a = players.accounts.FindBySession(sid)) {
      platform::JsonNode heroes = platform::JsonNode::Array();
      for (const sandbox::SandboxHero& h : players.rosters[a->id].heroes) heroes.Add(sandbox::HeroRecord(h));
      player = sandbox::ChatPlayer{a->id, a->name.empty() ? "Player" + std::to_string(a->id) : a->name,
                                   sandbox::GuildOf(a->id), platform::WriteJson(heroes)};
    }
    return player;
  };
  const sandbox::DuelRecorder record = [&](const sandbox::DuelOutcome& outcome) { sandbox::RecordDuel(players, outcome); };
  int chatPort = sandbox::StartChatSocket(socketPort < 0 ? port + 1 : socketPort, lookup, 20, 1, record);
  // The next port is only a default: when another program holds it, any free one will do, since
  // the line below names it.
  if (chatPort < 0 && socketPort < 0) chatPort = sandbox::StartChatSocket(0, lookup, 20, 1, record);
  if (chatPort < 0) {
    std::fprintf(stderr, "sandbox: cannot listen for the chat socket\n");
    return 1;
  }
  std::printf("sandbox: chat socket on 127.0.0.1:%d\n", chatPort);
  std::fflush(stdout);
  server.listen_after_bind();
  return 0;
}
