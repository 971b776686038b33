#include "tools/player/tour.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/space/camera.h"
#include "platform/space/physics.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/widgets.h"

namespace tour {

namespace {

uint64_t Key(const platform::GameObject* object) {
  const platform::Handle h = object->GetHandle();
  return (static_cast<uint64_t>(h.generation) << 32) | h.index;
}

bool Visible(const platform::GameObject* object) {
  const auto* group = object->GetComponent<platform::CanvasGroup>();
  return object->ActiveInHierarchy() && (!group || group->alpha > 0);
}

}  // namespace

bool Observer::AfterFrame() {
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
      if (!role_.loginName.empty() && child->Name() == "LoginPanel" && !role_.monkey) {
        // Back after signing in: refused.
        if (loginTried_) {
          std::printf("the login as \"%s\" was refused: stopping\n", role_.loginName.c_str());
          return false;
        }
        std::printf("signing in as \"%s\"\n", role_.loginName.c_str());
        loginTried_ = true;
        loginPanel_ = child;
        loginStep_ = 0;
      } else if (!role_.window && !role_.monkey && (child->Name() == "LoginPanel" || child->Name() == "LoginButton")) {
        std::printf("the login needs a person: stopping\n");
        return false;
      }
    }
    if (!visible) seen_.erase(Key(child));
    // The monkey's player knows his password: whenever the login panel waits (he logged out,
    // or a faulty answer refused him), he signs in again once nothing covers it.
    if (visible && role_.monkey && !role_.loginName.empty() && child->Name() == "LoginPanel" &&
        !SigningIn() && platform::clock::Time() >= nextSignIn_ && !platform::FindObject("Canvas/MessagePanel")) {
      std::printf("signing in as \"%s\"\n", role_.loginName.c_str());
      loginPanel_ = child;
      loginStep_ = 0;
      nextSignIn_ = platform::clock::Time() + 5;
    }
    if (visible && role_.acceptTerms && child->Name() == "EulaAcceptancePanel" && !platform::FindObject("Canvas/MessagePanel"))
      if (const platform::GameObject* agree = child->TryFind("Panel/Button1"))
        if (agreed_.insert(Key(child)).second) {
          std::printf("agreeing to the terms of use\n");
          platform::input::Tap(agree->WorldRect().Center());
        }
  }
  SignIn();
  return true;
}

bool Observer::SigningIn() const {
  const platform::GameObject* panel = loginPanel_.Get();
  return panel && Visible(panel);
}

void Observer::SignIn() {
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
  if (step == 1) platform::input::TypeText(role_.loginName);
  if (step == 3) platform::input::TypeText(role_.loginPassword);
  if (!taps[step]) return;
  const platform::GameObject* target = panel->TryFind(taps[step]);
  if (!target) {
    std::printf("the login panel has no %s\n", taps[step]);
    loginPanel_ = {};
    return;
  }
  platform::input::Tap(target->WorldRect().Center());
}

namespace {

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

}  // namespace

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

namespace {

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

}  // namespace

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

}  // namespace tour
