// The client, headless: starts in the start scene and runs frames on the real clock until the
// first game scene is reached or the time limit passes. Prints each scene and panel as it opens
// and the final scene tree; exits 0 once a game scene is reached.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "build_config.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "platform/window/window.h"
#include "state/config.h"
#include "state/data.h"
#include "tools/player/monkey_player.h"
#include "tools/player/tour.h"

namespace {

constexpr const char* kStartScene = "Welcome";

struct Options {
  std::filesystem::path resources = "resources";
  std::filesystem::path dataDir;
  std::string server;
  // The chat and duel socket as HOST:PORT; the build's address when empty.
  std::string socketHost;
  int32_t socketPort = 0;
  double timeLimit = 60;
  bool acceptTerms = false;
  bool visitMenu = false;
  bool visitScenes = false;
  // Signs in at the login panel with these, as after logging out, instead of the stored account.
  // With --monkey the stored account comes first, and these are typed whenever the login panel
  // shows, as the player who knows them would.
  std::string loginName, loginPassword;
  // A desktop window instead of the headless run: until it is closed, or the time limit when
  // one is given.
  bool window = false;
  bool timeLimitGiven = false;
  // The phone the client runs as: an Android phone in the window (Escape is its back key),
  // else what the device layer says.
  std::optional<platform::device::PlatformId> platformId;
  // A seeded random player plays until the time limit (tools/monkey).
  std::optional<uint64_t> monkeySeed;
  // Where the random player keeps what it has tapped, from start to start.
  std::filesystem::path monkeyMemory;
  bool help = false, version = false;  // print and exit
};

void Usage(std::FILE* out) {
  std::fprintf(out,
               "usage: varnhold [--resources DIR] [--data-dir DIR] [--server URL] [--socket HOST:PORT] [--time-limit SECONDS]"
               " [--accept-terms] [--visit-menu] [--visit-scenes] [--login NAME:PASSWORD] [--window]"
               " [--platform android|iphone|other] [--monkey SEED] [--monkey-memory FILE] [--help] [--version]\n");
}

void Help() {
  Usage(stdout);
  const struct {
    const char* flag;
    std::string what;
  } flags[] = {
      {"--resources DIR", "read the templates and other resources from DIR (\"resources\" by default)"},
      {"--data-dir DIR", "keep the settings, the account and the downloaded files in DIR, made if missing (" +
                             platform::files::DefaultDataDir().string() + " by default)"},
      {"--server URL", std::string("the game server's base address, http:// or https:// ending in \"/\" (") + build::kHost +
                           " by default)"},
      {"--socket HOST:PORT", std::string("the chat and duel socket (") + build::kSocketHost + ":" +
                                 std::to_string(ChatServer::kDefaultPort) + " by default)"},
      {"--time-limit SECONDS", "end the run after this long (60 by default; in the window, only when given)"},
      {"--accept-terms", "agree to the terms of use when they are shown, as a player would"},
      {"--visit-menu", "in the main scene, open the news, the mailbox (taking its first mail) and the story once each"},
      {"--visit-scenes", "visit every scene once from the main scene, a duel and a short dungeon run among them"},
      {"--login NAME:PASSWORD", "start at the login panel, as after logging out, and sign in there with these"},
      {"--window", "play in a desktop window until it is closed"},
      {"--platform android|iphone|other", "the phone to run as (android in the window, else other)"},
      {"--monkey SEED", "a random player from this seed plays until the time limit"},
      {"--monkey-memory FILE", "where the random player keeps what it tapped, from start to start"},
      {"--help", "print this and exit"},
      {"--version", "print the version and exit"},
  };
  for (const auto& [flag, what] : flags) std::printf("  %-32s %s\n", flag, what.c_str());
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--accept-terms") {
      options.acceptTerms = true;
      continue;
    }
    if (arg == "--visit-menu") {
      options.visitMenu = true;
      continue;
    }
    if (arg == "--visit-scenes") {
      options.visitScenes = true;
      continue;
    }
    if (arg == "--window") {
      options.window = true;
      continue;
    }
    if (arg == "--help" || arg == "--version") {
      (arg == "--help" ? options.help : options.version) = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (arg == "--resources") {
      options.resources = value;
    } else if (arg == "--data-dir") {
      options.dataDir = value;
    } else if (arg == "--server") {
      // Every page's address is this base followed by the page's name.
      const std::string_view url = value;
      const size_t scheme = url.starts_with("http://") ? 7 : url.starts_with("https://") ? 8 : 0;
      if (scheme == 0 || url.size() <= scheme + 1 || url[scheme] == '/' || !url.ends_with('/')) {
        std::fprintf(stderr, "varnhold: --server needs an http:// or https:// address ending in \"/\", not \"%s\"\n",
                     value);
        return false;
      }
      options.server = value;
    } else if (arg == "--socket") {
      const std::string_view address = value;
      const size_t colon = address.rfind(':');
      char* end = nullptr;
      const long port = colon == std::string_view::npos ? 0 : std::strtol(value + colon + 1, &end, 10);
      if (colon == 0 || colon == std::string_view::npos || end == value + colon + 1 || *end != '\0' || port < 1 ||
          port > 65535) {
        std::fprintf(stderr, "varnhold: --socket needs HOST:PORT, not \"%s\"\n", value);
        return false;
      }
      options.socketHost = std::string(address.substr(0, colon));
      options.socketPort = static_cast<int32_t>(port);
    } else if (arg == "--platform") {
      const std::string_view name = value;
      if (name == "android") options.platformId = platform::device::PlatformId::Android;
      else if (name == "iphone") options.platformId = platform::device::PlatformId::IPhone;
      else if (name == "other") options.platformId = platform::device::PlatformId::Other;
      else {
        std::fprintf(stderr, "varnhold: --platform needs android, iphone or other, not \"%s\"\n", value);
        return false;
      }
    } else if (arg == "--monkey") {
      char* end = nullptr;
      options.monkeySeed = std::strtoull(value, &end, 10);
      if (end == value || *end != '\0') return false;
    } else if (arg == "--monkey-memory") {
      options.monkeyMemory = value;
    } else if (arg == "--login") {
      const std::string_view login = value;
      const size_t colon = login.find(':');
      if (colon == 0 || colon == std::string_view::npos || colon + 1 == login.size()) {
        std::fprintf(stderr, "varnhold: --login needs NAME:PASSWORD\n");
        return false;
      }
      options.loginName = std::string(login.substr(0, colon));
      options.loginPassword = std::string(login.substr(colon + 1));
    } else if (arg == "--time-limit") {
      char* end = nullptr;
      options.timeLimit = std::strtod(value, &end);
      // strtod also reads "nan" and "inf", which no run can be limited to.
      if (end == value || *end != '\0' || !std::isfinite(options.timeLimit) || options.timeLimit <= 0) {
        std::fprintf(stderr, "varnhold: --time-limit needs a finite number of seconds above 0, not \"%s\"\n", value);
        return false;
      }
      options.timeLimitGiven = true;
    } else {
      return false;
    }
  }
  return true;
}

// The window: the player plays until closing it; the settings are saved on the way out.
int RunWindow(const Options& options, tour::Observer& observer) {
  platform::window::Window window;
  if (!window.IsOpen()) {
    std::fprintf(stderr, "varnhold: the window cannot be opened: %s\n", window.Error().c_str());
    platform::ResetWorld();
    return 1;
  }
  observer.AfterFrame();
  if (options.visitScenes) {
    // The visit as headless, each frame drawn in the window: what the window spends on every scene.
    using Steady = std::chrono::steady_clock;
    const auto start = Steady::now();
    auto last = start;
    bool goOn = true;
    while (goOn && !observer.InGame() && !platform::device::QuitRequested() &&
           std::chrono::duration<double>(Steady::now() - start).count() < options.timeLimit) {
      std::this_thread::sleep_for(std::chrono::milliseconds(33));
      window.PumpEvents();
      const auto now = Steady::now();
      platform::RunFrame(std::chrono::duration<double>(now - last).count());
      last = now;
      goOn = observer.AfterFrame();
    }
    bool ok = observer.InGame();
    if (ok) platform::RunFrame(1.0 / 30);  // the first scene's objects start
    ok = ok && tour::VisitScenes(observer, 1.0 / 30);
    Config::Save();
    platform::ResetWorld();
    return ok ? 0 : 1;
  }
  window.Run(options.timeLimitGiven ? options.timeLimit : 0, [&observer] { observer.AfterFrame(); });
  Config::Save();
  platform::ResetWorld();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage(stderr);
    return 2;
  }
  if (options.help || options.version) {
    if (options.help) Help();
    else std::printf("varnhold %s\n", build::kAppVersion);
    return 0;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  platform::resources::SetRoot(options.resources);
  if (!options.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    if (!std::filesystem::is_directory(options.dataDir, ec)) {
      std::fprintf(stderr, "varnhold: --data-dir %s is no directory and cannot be made one\n", options.dataDir.c_str());
      return 2;
    }
    platform::files::SetDataDir(options.dataDir);
  }
  // A second client on the folder would put back a session the first has had replaced.
  std::string lockFailure;
  switch (platform::files::LockDataDir(lockFailure)) {
    case platform::files::DirLock::Held:
      break;
    case platform::files::DirLock::InUse:
      std::fprintf(stderr, "varnhold: the data folder %s is in use by another client\n",
                   platform::files::DataDir().c_str());
      return 2;
    case platform::files::DirLock::Failed:
      platform::log::Warning("varnhold: the data folder cannot be locked (" + lockFailure + "), going on without");
      break;
  }
  if (!options.server.empty()) {
    Server::SetHost(options.server);
    Server::SetAdsHost(options.server);
  }
  if (!options.socketHost.empty()) ChatServer::SetEndpoint(options.socketHost, options.socketPort);
  platform::clock::UseSystem();
  if (options.platformId) platform::device::SetPlatformId(*options.platformId);
  else if (options.window) platform::device::SetPlatformId(platform::device::PlatformId::Android);

  // The settings first: clearing the player state reads the tutorial's done flag.
  Config::SetUp();
  Data::Init();
  // As after logging out: the start scene shows the login panel instead of signing in. The
  // monkey's restarts keep the stored account, which is what they check.
  if (!options.loginName.empty() && (!options.monkeySeed || Config::m_SessionId.empty())) Data::m_AutoLogin = false;

  if (!platform::LoadScene(kStartScene)) {
    std::fprintf(stderr, "varnhold: the start scene \"%s\" cannot be loaded from %s\n", kStartScene,
                 options.resources.c_str());
    return 1;
  }

  tour::Observer observer({.startScene = kStartScene,
                           .acceptTerms = options.acceptTerms,
                           .loginName = options.loginName,
                           .loginPassword = options.loginPassword,
                           .window = options.window,
                           .monkey = options.monkeySeed.has_value()});
  if (options.window) return RunWindow(options, observer);
  using Steady = std::chrono::steady_clock;
  const auto start = Steady::now();
  auto last = start;
  auto next = start;
  std::optional<monkey::Player> monkey;
  if (options.monkeySeed) monkey.emplace(*options.monkeySeed, options.monkeyMemory);
  bool goOn = observer.AfterFrame();
  while (goOn && (!observer.InGame() || monkey) && !platform::device::QuitRequested() &&
         std::chrono::duration<double>(Steady::now() - start).count() < options.timeLimit) {
    const int fps = platform::device::TargetFrameRate() > 0 ? platform::device::TargetFrameRate() : 30;
    next += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(next);
    const auto now = Steady::now();
    platform::RunFrame(std::chrono::duration<double>(now - last).count());
    last = now;
    goOn = observer.AfterFrame() && (!monkey || observer.SigningIn() || monkey->AfterFrame());
  }
  if (monkey) {
    monkey->PrintSummary();
    platform::ResetWorld();
    return goOn ? 0 : 1;
  }
  // One more frame: the first scene's objects start.
  if (observer.InGame()) platform::RunFrame(1.0 / 30);

  bool success = observer.InGame();
  if (success && options.visitMenu && platform::SceneName() == "Main") success = tour::VisitMenu(observer, 1.0 / 30);
  if (success && options.visitScenes) success = tour::VisitScenes(observer, 1.0 / 30);
  if (!observer.InGame() && goOn) std::printf("no game scene within %.0f s\n", options.timeLimit);
  std::printf("scene \"%s\" after %llu frames:\n%s", platform::SceneName().c_str(),
              static_cast<unsigned long long>(platform::FrameCount()), platform::DumpScene().c_str());
  platform::ResetWorld();
  return success ? 0 : 1;
}
