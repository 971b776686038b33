// The client, headless: starts in the start scene and runs frames on the real clock until the
// first game scene is reached or the time limit passes. Prints each scene and panel as it opens
// and the final scene tree; exits 0 once a game scene is reached.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/widgets.h"
#include "platform/window/window.h"
#include "state/config.h"
#include "state/data.h"
#include "tools/player/monkey_player.h"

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
  // A desktop window instead of the headless run: until it is closed, or the time limit when
  // one is given.
  bool window = false;
  bool timeLimitGiven = false;
  // The phone the client runs as: an Android phone in the window (Escape is its back key),
  // else what the device layer says.
  std::optional<platform::device::PlatformId> platformId;
  // A seeded random player plays until the time limit (tools/monkey).
  std::optional<uint64_t> monkeySeed;
};

void Usage() {
  std::fprintf(stderr,
               "usage: varnhold [--resources DIR] [--data-dir DIR] [--server URL] [--socket HOST:PORT] [--time-limit SECONDS]"
               " [--accept-terms] [--visit-menu] [--window] [--platform android|iphone|other] [--monkey SEED]\n");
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
    if (arg == "--window") {
      options.window = true;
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

uint64_t Key(const platform::GameObject* object) {
  const platform::Handle h = object->GetHandle();
  return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

bool Visible(const platform::GameObject* object) {
  const auto* group = object->GetComponent<platform::CanvasGroup>();
  return object->ActiveInHierarchy() && (!group || group->alpha > 0);
}

// Watches the screen between frames: reports new scenes and panels, and plays the one part of the
// player that a headless run needs.
class Observer {
 public:
  explicit Observer(const Options& options) : options_(options) {}

  // False once the run cannot go on without a person (a login form or button).
  bool AfterFrame() {
    if (platform::SceneName() != scene_) {
      scene_ = platform::SceneName();
      seen_.clear();
      std::printf("scene %s\n", scene_.c_str());
    }
    platform::GameObject* canvas = platform::FindObject("Canvas");
    if (!canvas) return true;
    for (size_t i = 0; i < canvas->ChildCount(); ++i) {
      platform::GameObject* child = canvas->Child(i);
      const bool visible = Visible(child) && !child->IsDestroyed();
      if (visible && (child->Name().ends_with("Panel") || child->Name() == "LoginButton") &&
          seen_.insert(Key(child)).second) {
        std::printf("panel %s\n", child->Name().c_str());
        if (child->Name() == "MessagePanel")
          if (const auto* text = child->TryFind("Panel/Content/Text"))
            if (const auto* t = text->GetComponent<platform::Text>()) std::printf("  \"%s\"\n", t->GetText().c_str());
        if (!options_.window && !options_.monkeySeed && (child->Name() == "LoginPanel" || child->Name() == "LoginButton")) {
          std::printf("the login needs a person: stopping\n");
          return false;
        }
      }
      if (!visible) seen_.erase(Key(child));
      if (visible && options_.acceptTerms && child->Name() == "EulaAcceptancePanel" && !platform::FindObject("Canvas/MessagePanel"))
        if (const platform::GameObject* agree = child->TryFind("Panel/Button1"))
          if (agreed_.insert(Key(child)).second) {
            std::printf("agreeing to the terms of use\n");
            platform::input::Tap(agree->WorldRect().Center());
          }
    }
    return true;
  }

  bool InGame() const { return !scene_.empty() && scene_ != kStartScene; }

 private:
  const Options& options_;
  std::string scene_;
  std::set<uint64_t> seen_;
  std::set<uint64_t> agreed_;
};

// In the main scene, opens the news, the mailbox (taking its first mail) and the story once each,
// as a player would, closing each again. False, with a line saying where, when a step does not
// come about within its time or when an error line is written meanwhile.
bool VisitMenu(Observer& observer, double frameTime) {
  size_t errors = 0;
  platform::log::Receiver previous = platform::log::SetReceiver([&errors](platform::LogLevel level, std::string_view line) {
    errors += level == platform::LogLevel::Error;
    const char* tag = level == platform::LogLevel::Debug ? "" : level == platform::LogLevel::Warning ? "warning: " : "error: ";
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
  });
  const auto idle = [] { return !platform::FindObject("ServerRequest") && !platform::FindObject("Canvas/LoadingPanel"); };
  const auto shown = [idle](const char* panel) {
    return [idle, panel] {
      const platform::GameObject* go = platform::FindObject(std::string("Canvas/") + panel);
      return go && Visible(go) && idle();
    };
  };
  const auto gone = [idle](std::string path) { return [idle, path] { return !platform::FindObject(path) && idle(); }; };
  const char* mail = "Canvas/MailPanel/Panel/Scrollable/Rect/Content/MailElement/Button";
  platform::ObjectRef taken;  // the row of the mail taken
  const auto takenGone = [&taken, idle] { return !taken && idle(); };
  const struct {
    std::string tap;  // none: only wait
    std::function<bool()> until;
  } steps[] = {
      {"", idle},
      {"Canvas/TutorialPanel/PanelControl/ButtonContinue", idle},  // the text box lets the menu be tapped
      {"Canvas/AccountControl/MenuNews", shown("NewsPanel")},
      {"Canvas/NewsPanel/Panel/Close", gone("Canvas/NewsPanel")},
      {"Canvas/TopMenuButtons/Group1/MenuMailbox", shown("MailPanel")},
      {mail, takenGone},
      {"Canvas/MailPanel/Panel/Close", gone("Canvas/MailPanel")},
      {"Canvas/AccountControl/MenuStory", shown("StoryPanel")},
      {"Canvas/StoryPanel/Panel/Close", gone("Canvas/StoryPanel")},
  };
  bool ok = true;
  for (const auto& step : steps) {
    if (!step.tap.empty()) {
      const platform::GameObject* target = platform::FindObject(step.tap);
      if (!target) {
        if (step.tap.find("Tutorial") != std::string::npos) continue;  // no tutorial running
        std::printf("visit: no %s\n", step.tap.c_str());
        ok = false;
        break;
      }
      if (step.tap == mail) taken = target->Parent();
      std::printf("visit: tapping %s\n", step.tap.c_str());
      platform::input::Tap(target->WorldRect().Center());
    }
    bool reached = false;
    for (int frame = 0; frame < 600 && !reached; ++frame) {
      std::this_thread::sleep_for(std::chrono::duration<double>(frameTime));
      platform::RunFrame(frameTime);
      observer.AfterFrame();
      reached = step.until();
    }
    if (!reached) {
      std::printf("visit: %s did not finish\n", step.tap.empty() ? "waiting" : step.tap.c_str());
      ok = false;
      break;
    }
  }
  platform::log::SetReceiver(std::move(previous));
  if (errors) std::printf("visit: %zu error lines\n", errors);
  return ok && errors == 0;
}

// The window: the player plays until closing it; the settings are saved on the way out.
int RunWindow(const Options& options, Observer& observer) {
  platform::window::Window window;
  if (!window.IsOpen()) {
    std::fprintf(stderr, "varnhold: the window cannot be opened: %s\n", window.Error().c_str());
    platform::ResetWorld();
    return 1;
  }
  observer.AfterFrame();
  window.Run(options.timeLimitGiven ? options.timeLimit : 0, [&observer] { observer.AfterFrame(); });
  Config::Save();
  platform::ResetWorld();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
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
  if (!options.server.empty()) Server::SetHost(options.server);
  if (!options.socketHost.empty()) ChatServer::SetEndpoint(options.socketHost, options.socketPort);
  platform::clock::UseSystem();
  if (options.platformId) platform::device::SetPlatformId(*options.platformId);
  else if (options.window) platform::device::SetPlatformId(platform::device::PlatformId::Android);

  // The settings first: clearing the player state reads the tutorial's done flag.
  Config::SetUp();
  Data::Init();

  if (!platform::LoadScene(kStartScene)) {
    std::fprintf(stderr, "varnhold: the start scene \"%s\" cannot be loaded from %s\n", kStartScene,
                 options.resources.c_str());
    return 1;
  }

  Observer observer(options);
  if (options.window) return RunWindow(options, observer);
  using Steady = std::chrono::steady_clock;
  const auto start = Steady::now();
  auto last = start;
  auto next = start;
  std::optional<monkey::Player> monkey;
  if (options.monkeySeed) monkey.emplace(*options.monkeySeed);
  bool goOn = observer.AfterFrame();
  while (goOn && (!observer.InGame() || monkey) && !platform::device::QuitRequested() &&
         std::chrono::duration<double>(Steady::now() - start).count() < options.timeLimit) {
    const int fps = platform::device::TargetFrameRate() > 0 ? platform::device::TargetFrameRate() : 30;
    next += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(1.0 / fps));
    std::this_thread::sleep_until(next);
    const auto now = Steady::now();
    platform::RunFrame(std::chrono::duration<double>(now - last).count());
    last = now;
    goOn = observer.AfterFrame() && (!monkey || monkey->AfterFrame());
  }
  if (monkey) {
    monkey->PrintSummary();
    platform::ResetWorld();
    return goOn ? 0 : 1;
  }
  // One more frame: the first scene's objects start.
  if (observer.InGame()) platform::RunFrame(1.0 / 30);

  bool success = observer.InGame();
  if (success && options.visitMenu && platform::SceneName() == "Main") success = VisitMenu(observer, 1.0 / 30);
  if (!observer.InGame() && goOn) std::printf("no game scene within %.0f s\n", options.timeLimit);
  std::printf("scene \"%s\" after %llu frames:\n%s", platform::SceneName().c_str(),
              static_cast<unsigned long long>(platform::FrameCount()), platform::DumpScene().c_str());
  platform::ResetWorld();
  return success ? 0 : 1;
}
