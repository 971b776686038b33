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
#include "platform/space/camera.h"
#include "platform/space/physics.h"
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
};

void Usage() {
  std::fprintf(stderr,
               "usage: varnhold [--resources DIR] [--data-dir DIR] [--server URL] [--socket HOST:PORT] [--time-limit SECONDS]"
               " [--accept-terms] [--visit-menu] [--visit-scenes] [--login NAME:PASSWORD] [--window]"
               " [--platform android|iphone|other] [--monkey SEED] [--monkey-memory FILE]\n");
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
        if (!options_.loginName.empty() && child->Name() == "LoginPanel" && !options_.monkeySeed) {
          // Back after signing in: refused.
          if (loginTried_) {
            std::printf("the login as \"%s\" was refused: stopping\n", options_.loginName.c_str());
            return false;
          }
          std::printf("signing in as \"%s\"\n", options_.loginName.c_str());
          loginTried_ = true;
          loginPanel_ = child;
          loginStep_ = 0;
        } else if (!options_.window && !options_.monkeySeed && (child->Name() == "LoginPanel" || child->Name() == "LoginButton")) {
          std::printf("the login needs a person: stopping\n");
          return false;
        }
      }
      if (!visible) seen_.erase(Key(child));
      // The monkey's player knows his password: whenever the login panel waits (he logged out,
      // or a faulty answer refused him), he signs in again once nothing covers it.
      if (visible && options_.monkeySeed && !options_.loginName.empty() && child->Name() == "LoginPanel" &&
          !SigningIn() && platform::clock::Time() >= nextSignIn_ && !platform::FindObject("Canvas/MessagePanel")) {
        std::printf("signing in as \"%s\"\n", options_.loginName.c_str());
        loginPanel_ = child;
        loginStep_ = 0;
        nextSignIn_ = platform::clock::Time() + 5;
      }
      if (visible && options_.acceptTerms && child->Name() == "EulaAcceptancePanel" && !platform::FindObject("Canvas/MessagePanel"))
        if (const platform::GameObject* agree = child->TryFind("Panel/Button1"))
          if (agreed_.insert(Key(child)).second) {
            std::printf("agreeing to the terms of use\n");
            platform::input::Tap(agree->WorldRect().Center());
          }
    }
    SignIn();
    return true;
  }

  bool InGame() const { return !scene_.empty() && scene_ != kStartScene; }
  // Filling in the login panel: no other finger meanwhile.
  bool SigningIn() const {
    const platform::GameObject* panel = loginPanel_.Get();
    return panel && Visible(panel);
  }

 private:
  // Types the name and password into the panel's fields and taps the sign-in button, one step a
  // frame, as a finger and a keyboard would.
  void SignIn() {
    platform::GameObject* panel = loginPanel_.Get();
    if (!panel || !Visible(panel)) return;
    // Tap, type, tap, type, let the button see both texts, tap it.
    const char* taps[] = {"Panel/LoginControl/NameInputField", nullptr, "Panel/LoginControl/PassInputField", nullptr,
                          nullptr, "Panel/LoginControl/Button"};
    const int step = loginStep_++;
    if (step >= static_cast<int>(std::size(taps))) {
      loginPanel_ = {};
      return;
    }
    // What an earlier try or another finger left in the field goes first.
    if (step == 1 || step == 3)
      if (const platform::InputField* field = platform::InputField::Focused())
        for (size_t n = field->GetText().size(); n > 0; --n) platform::input::EraseCharacter();
    if (step == 1) platform::input::TypeText(options_.loginName);
    if (step == 3) platform::input::TypeText(options_.loginPassword);
    if (!taps[step]) return;
    const platform::GameObject* target = panel->TryFind(taps[step]);
    if (!target) {
      std::printf("the login panel has no %s\n", taps[step]);
      loginPanel_ = {};
      return;
    }
    platform::input::Tap(target->WorldRect().Center());
  }

  platform::ObjectRef loginPanel_;  // being filled in
  int loginStep_ = 0;
  bool loginTried_ = false;
  double nextSignIn_ = 0;  // the monkey's next try at the login panel, in game time
  const Options& options_;
  std::string scene_;
  std::set<uint64_t> seen_;
  std::set<uint64_t> agreed_;
};

// What a headless visit does as a player would: taps, waits for what the tap brings about, and
// counts the error lines written meanwhile.
class Visit {
 public:
  Visit(Observer& observer, double frameTime) : observer_(observer), frameTime_(frameTime) {
    previous_ = platform::log::SetReceiver([this](platform::LogLevel level, std::string_view line) {
      errors_ += level == platform::LogLevel::Error;
      const char* tag = level == platform::LogLevel::Debug ? "" : level == platform::LogLevel::Warning ? "warning: " : "error: ";
      std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(line.size()), line.data());
    });
  }
  ~Visit() { platform::log::SetReceiver(std::move(previous_)); }
  Visit(const Visit&) = delete;
  Visit& operator=(const Visit&) = delete;

  // True when the visit went through without an error line; says how many there were otherwise.
  bool Clean() const {
    if (errors_) std::printf("visit: %zu error lines\n", errors_);
    return errors_ == 0;
  }

  // Frames on the real clock until `done` holds, at most `seconds`.
  bool Wait(const std::function<bool()>& done, double seconds = 20) {
    for (double waited = 0; waited < seconds; waited += frameTime_) {
      std::this_thread::sleep_for(std::chrono::duration<double>(frameTime_));
      platform::RunFrame(frameTime_);
      observer_.AfterFrame();
      if (done()) return true;
    }
    return false;
  }

  bool Tap(const platform::GameObject* target, const std::string& name) {
    if (!target) {
      std::printf("visit: no %s\n", name.c_str());
      return false;
    }
    std::printf("visit: tapping %s\n", name.c_str());
    platform::input::Tap(target->WorldRect().Center());
    return true;
  }
  bool Tap(const std::string& path) { return Tap(platform::FindObject(path), path); }

  // Taps and waits until `done` holds; false, with a line saying which, when it does not.
  bool TapUntil(const std::string& path, const std::function<bool()>& done, double seconds = 20) {
    if (!Tap(path)) return false;
    if (Wait(done, seconds)) return true;
    std::printf("visit: %s did not finish\n", path.c_str());
    return false;
  }

  // Nothing on its way to or from the server.
  static bool Idle() { return !platform::FindObject("ServerRequest") && !platform::FindObject("Canvas/LoadingPanel"); }
  static bool Shown(const std::string& panel) {
    const platform::GameObject* go = platform::FindObject("Canvas/" + panel);
    return go && Visible(go) && Idle();
  }
  static std::function<bool()> ShownFn(std::string panel) {
    return [panel] { return Shown(panel); };
  }
  static std::function<bool()> GoneFn(std::string path) {
    return [path] { return !platform::FindObject(path) && Idle(); };
  }
  static std::function<bool()> SceneFn(std::string name) {
    return [name] { return platform::SceneName() == name && Idle(); };
  }

 private:
  Observer& observer_;
  double frameTime_;
  size_t errors_ = 0;
  platform::log::Receiver previous_;
};

// In the main scene, opens the news, the mailbox (taking its first mail) and the story once each,
// as a player would, closing each again. False, with a line saying where, when a step does not
// come about within its time or when an error line is written meanwhile.
bool VisitMenu(Observer& observer, double frameTime) {
  Visit visit(observer, frameTime);
  const char* mail = "Canvas/MailPanel/Panel/Scrollable/Rect/Content/MailElement/Button";
  platform::ObjectRef taken;  // the row of the mail taken
  const auto takenGone = [&taken] { return !taken && Visit::Idle(); };
  bool ok = visit.Wait(Visit::Idle);
  if (!ok) std::printf("visit: waiting did not finish\n");
  if (ok && platform::FindObject("Canvas/TutorialPanel/PanelControl/ButtonContinue"))  // the text box lets the menu be tapped
    ok = visit.TapUntil("Canvas/TutorialPanel/PanelControl/ButtonContinue", Visit::Idle);
  ok = ok && visit.TapUntil("Canvas/AccountControl/MenuNews", Visit::ShownFn("NewsPanel")) &&
       visit.TapUntil("Canvas/NewsPanel/Panel/Close", Visit::GoneFn("Canvas/NewsPanel")) &&
       visit.TapUntil("Canvas/TopMenuButtons/Group1/MenuMailbox", Visit::ShownFn("MailPanel"));
  if (ok) {
    if (const platform::GameObject* row = platform::FindObject(mail)) taken = row->Parent();
    ok = visit.TapUntil(mail, takenGone);
  }
  ok = ok && visit.TapUntil("Canvas/MailPanel/Panel/Close", Visit::GoneFn("Canvas/MailPanel")) &&
       visit.TapUntil("Canvas/AccountControl/MenuStory", Visit::ShownFn("StoryPanel")) &&
       visit.TapUntil("Canvas/StoryPanel/Panel/Close", Visit::GoneFn("Canvas/StoryPanel"));
  return visit.Clean() && ok;
}

// Clears what stands in front of the scene: a running tutorial is skipped, a message closed.
bool ClearOverlays(Visit& visit) {
  for (int i = 0; i < 10; ++i) {
    if (!visit.Wait(Visit::Idle)) return false;
    if (Visit::Shown("MessagePanel")) {
      if (!visit.TapUntil("Canvas/MessagePanel/Panel/Content/Button", Visit::GoneFn("Canvas/MessagePanel"))) return false;
    } else if (const platform::GameObject* skip = platform::FindObject("Canvas/TutorialPanel/PanelControl/ButtonSkip");
               skip && skip->ActiveInHierarchy() && Visible(platform::FindObject("Canvas/TutorialPanel"))) {
      if (!visit.Tap(skip, "the tutorial's skip button") || !visit.Wait(Visit::Idle)) return false;
    } else {
      return true;
    }
  }
  return true;
}

// Taps rows of a hero list, one a time, until `count` of them are picked (their check shows).
bool PickHeroes(Visit& visit, const std::string& list, size_t count) {
  const auto picked = [list] {
    size_t n = 0;
    if (const platform::GameObject* rows = platform::FindObject(list))
      for (size_t i = 0; i < rows->ChildCount(); ++i)
        if (const platform::GameObject* check = rows->Child(i)->TryFind("Selection/Check")) n += check->ActiveInHierarchy();
    return n;
  };
  const platform::GameObject* rows = platform::FindObject(list);
  for (size_t i = 0; rows && i < rows->ChildCount() && picked() < count; ++i) {
    const size_t before = picked();
    if (!visit.Tap(rows->Child(i), list + "/" + rows->Child(i)->Name() + " #" + std::to_string(i + 1))) return false;
    visit.Wait([&] { return picked() != before; }, 1);  // a busy hero stays unpicked
    rows = platform::FindObject(list);
  }
  if (picked() >= count) return true;
  std::printf("visit: fewer than %zu heroes to pick in %s\n", count, list.c_str());
  return false;
}

// How long a duel search may take before the fight is skipped: the sandbox may have no opponent.
constexpr double kDuelSearchBound = 10;

// The duel: a search from the lobby with three heroes, the fight played to its result by picking
// each hero's target in turn, and back to the main scene. Without an opponent within the bound,
// the search is cancelled and the fight skipped.
bool VisitDuel(Visit& visit) {
  if (!visit.TapUntil("Canvas/TopMenuButtons/Group5/MenuDuels", Visit::ShownFn("DuelPanel")) ||
      !visit.TapUntil("Canvas/DuelPanel/Panel/DuelControl/ButtonDuel", Visit::ShownFn("DuelStartPanel")) ||
      !PickHeroes(visit, "Canvas/DuelStartPanel/Panel/HeroControl/List", 3) ||
      !visit.TapUntil("Canvas/DuelStartPanel/Panel/HeroControl/Button",
                      [] { return Visit::Shown("DuelSearchPanel") || platform::SceneName() == "Duel"; }))
    return false;
  if (!visit.Wait([] { return platform::SceneName() == "Duel"; }, kDuelSearchBound)) {
    std::printf("visit: no duel opponent within %.0f s, the fight is skipped\n", kDuelSearchBound);
    return (!platform::FindObject("Canvas/DuelSearchPanel") ||
            visit.TapUntil("Canvas/DuelSearchPanel/Panel/Button", Visit::GoneFn("Canvas/DuelSearchPanel"))) &&
           visit.TapUntil("Canvas/DuelStartPanel/Panel/PanelClose", Visit::GoneFn("Canvas/DuelStartPanel")) &&
           visit.TapUntil("Canvas/DuelPanel/Panel/PanelClose", Visit::GoneFn("Canvas/DuelPanel"));
  }
  // Each turn: one of the player's heroes, then one of the opponent's as its target.
  size_t turn = 0;
  const auto tile = [](const char* grid, size_t n) -> const platform::GameObject* {
    const platform::GameObject* g = platform::FindObject(grid);
    std::vector<const platform::GameObject*> tiles;
    for (size_t i = 0; g && i < g->ChildCount(); ++i)
      if (g->Child(i)->Name() != "Placeholder" && g->Child(i)->ActiveInHierarchy()) tiles.push_back(g->Child(i));
    return tiles.empty() ? nullptr : tiles[n % tiles.size()];
  };
  const auto result = [] { return Visit::Shown("MessagePanel"); };
  for (int round = 0; round < 300 && !result(); ++round) {
    if (const platform::GameObject* own = tile("Canvas/UserPanel/Grid", turn)) {
      visit.Tap(own, "the fight's hero " + own->Name());
      visit.Wait(result, 0.3);
    }
    if (const platform::GameObject* enemy = tile("Canvas/EnemyPanel/Grid", turn)) {
      visit.Tap(enemy, "the fight's target " + enemy->Name());
      visit.Wait(result, 0.7);
    } else {
      visit.Wait(result, 1.0);  // the countdown, or heroes not drawn yet: the fight goes on without taps
    }
    ++turn;
    if (platform::SceneName() != "Duel") break;
  }
  if (!result()) {
    std::printf("visit: the fight came to no result\n");
    return false;
  }
  return visit.TapUntil("Canvas/MessagePanel/Panel/Content/Button", Visit::SceneFn("Main"), 30);
}

// A screen point whose ray meets the object where nothing of the screen takes the tap, searched
// over the screen in steps of 20 units; none when it is out of view.
std::optional<platform::Vec2> ScreenPointOf(const platform::GameObject* object) {
  const platform::Camera* camera = platform::Camera::Main();
  if (!camera || !object) return std::nullopt;
  const platform::Vec2 screen{1080, 1920};
  for (float y = 10; y < screen.y; y += 20)
    for (float x = 10; x < screen.x; x += 20) {
      const platform::Ray ray = camera->ScreenPointToRay({x, y}, screen);
      platform::RaycastHit hit;
      if (platform::Physics::Raycast(ray.origin, ray.direction, 100, &hit) && hit.object == object &&
          !platform::widgets::ScreenTakes({x, y}))
        return platform::Vec2{x, y};
    }
  return std::nullopt;
}

// The dungeon: a run started from the lobby with one hero, the greeting and the screen layout
// answered, and left through the level's exit door before the start.
bool VisitDungeon(Visit& visit) {
  const std::string info = "Canvas/AdventurePanel/Panel/InfoControl";
  if (!visit.TapUntil("Canvas/TopMenuButtons/Group4/MenuAdventure", Visit::ShownFn("AdventurePanel")) ||
      !PickHeroes(visit, info + "/List/Scrollable/Rect/Content", 1) ||
      !visit.TapUntil(info + "/ButtonStart", [] { return Visit::Shown("DungeonStartPanel"); }, 30) ||
      !visit.TapUntil("Canvas/DungeonStartPanel/Panel/Button", Visit::GoneFn("Canvas/DungeonStartPanel")))
    return false;
  if (platform::FindObject("Canvas/DungeonSettingsPanel") &&
      !visit.TapUntil("Canvas/DungeonSettingsPanel/Panel/Close", Visit::GoneFn("Canvas/DungeonSettingsPanel")))
    return false;
  const platform::GameObject* door = platform::FindObject("Decoration/Exit");
  const std::optional<platform::Vec2> point = ScreenPointOf(door);
  if (!point) {
    std::printf("visit: the dungeon's exit is %s\n", door ? "out of view" : "missing");
    return false;
  }
  std::printf("visit: tapping the dungeon's exit\n");
  platform::input::Tap(*point);
  if (!visit.Wait(Visit::ShownFn("DungeonExitPanel"), 5)) {
    std::printf("visit: the dungeon's exit opened nothing\n");
    return false;
  }
  return visit.TapUntil("Canvas/DungeonExitPanel/ButtonLeave", Visit::SceneFn("Main"), 30);
}

// Visits every scene once from the main scene, as a player would: the craftsmen, storage, heroes,
// trading and chests from the bottom menu, the guild, a duel and a short dungeon run from the
// main menu, back to the main scene after each. False, with a line saying where, when a visit
// does not reach its scene or an error line is written.
bool VisitScenes(Observer& observer, double frameTime) {
  Visit visit(observer, frameTime);
  const auto home = [&visit] {
    return ClearOverlays(visit) && (platform::SceneName() == "Main" ||
                                    visit.TapUntil("Canvas/BottomMenuDefault/MenuMain", Visit::SceneFn("Main"))) &&
           ClearOverlays(visit);
  };
  bool ok = home();
  const struct {
    const char* button;
    const char* scene;
  } bottom[] = {{"MenuCraftsmen", "Craftsmen"}, {"MenuStorage", "Storage"}, {"MenuHeroes", "Heroes"},
                {"MenuTrading", "Trading"},     {"MenuChests", "Chests"}};
  for (const auto& [button, scene] : bottom) {
    ok = ok && visit.TapUntil(std::string("Canvas/BottomMenuDefault/") + button, Visit::SceneFn(scene)) &&
         ClearOverlays(visit) && visit.TapUntil("Canvas/BottomMenuDefault/MenuMain", Visit::SceneFn("Main")) && home();
  }
  ok = ok && visit.TapUntil("Canvas/TopMenuButtons/Group6/MenuGuild", Visit::SceneFn("Guild")) && ClearOverlays(visit);
  if (ok) {
    const platform::GameObject* menu = platform::FindObject("Canvas/BottomMenu");
    ok = visit.Tap(menu && menu->ChildCount() > 0 ? menu->Child(0) : nullptr, "the guild's home button") &&
         visit.Wait(Visit::SceneFn("Main")) && home();
  }
  ok = ok && VisitDuel(visit) && home();
  ok = ok && VisitDungeon(visit) && home();
  if (ok) std::printf("visit: every scene visited\n");
  return visit.Clean() && ok;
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
    ok = ok && VisitScenes(observer, 1.0 / 30);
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
  // As after logging out: the start scene shows the login panel instead of signing in. The
  // monkey's restarts keep the stored account, which is what they check.
  if (!options.loginName.empty() && (!options.monkeySeed || Config::m_SessionId.empty())) Data::m_AutoLogin = false;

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
  if (success && options.visitMenu && platform::SceneName() == "Main") success = VisitMenu(observer, 1.0 / 30);
  if (success && options.visitScenes) success = VisitScenes(observer, 1.0 / 30);
  if (!observer.InGame() && goOn) std::printf("no game scene within %.0f s\n", options.timeLimit);
  std::printf("scene \"%s\" after %llu frames:\n%s", platform::SceneName().c_str(),
              static_cast<unsigned long long>(platform::FrameCount()), platform::DumpScene().c_str());
  platform::ResetWorld();
  return success ? 0 : 1;
}
