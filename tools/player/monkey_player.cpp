#include "tools/player/monkey_player.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "net/server_request.h"
#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/engine/clock.h"
#include "platform/engine/frame.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/driver.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "state/config.h"
#include "state/data.h"

namespace monkey {

namespace {

constexpr size_t kRemembered = 50;
constexpr const char* kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 _-.!?<>&\"'\\";

// A name, with its place among its siblings of the same name ("#2") after the first: the rows
// of a list count as different controls.
std::string NameOf(const platform::GameObject* object) {
  const platform::GameObject* parent = object->Parent();
  if (!parent) return object->Name();
  size_t before = 0;
  for (size_t i = 0; i < parent->ChildCount() && parent->Child(i) != object; ++i)
    before += parent->Child(i)->Name() == object->Name();
  return before == 0 ? object->Name() : object->Name() + "#" + std::to_string(before + 1);
}

std::string PathOf(const platform::GameObject* object) {
  std::string path = NameOf(object);
  for (const platform::GameObject* p = object->Parent(); p; p = p->Parent()) path = NameOf(p) + "/" + path;
  return path;
}

// Faded out to nothing by a canvas group of its own or above: a player does not see it, even
// where it still takes touches.
bool FadedOut(const platform::GameObject* object) {
  for (const platform::GameObject* o = object; o; o = o->Parent())
    for (const platform::CanvasGroup* group : o->GetComponents<platform::CanvasGroup>())
      if (group->Enabled() && group->alpha < 0.01f) return true;
  return false;
}

bool OnScreen(const platform::Rect& rect) {
  const platform::Vec2 centre = rect.Center();
  return rect.w > 0 && rect.h > 0 && centre.x >= 0 && centre.y >= 0 &&
         centre.x <= platform::Canvas::kDefaultWidth && centre.y <= platform::Canvas::kDefaultHeight;
}

}  // namespace

std::vector<platform::Selectable*> Reachable() {
  platform::layout::Refresh();
  std::vector<platform::Selectable*> found;
  for (platform::Selectable* control : platform::FindObjectsOfType<platform::Selectable>()) {
    const platform::GameObject* object = control->Object();
    if (control->IsDestroyed() || object->IsDestroyed() || !object->ActiveInHierarchy() || !control->IsInteractable())
      continue;
    const platform::Rect rect = object->WorldRect();
    if (!OnScreen(rect) || FadedOut(object)) continue;
    const platform::Component* target = platform::widgets::PointerTargetAt(rect.Center());
    if (target == control) found.push_back(control);
  }
  return found;
}

namespace {

bool SpinnerShown() {
  const platform::GameObject* loading = platform::FindObject("Canvas/LoadingPanel");
  return loading && loading->ActiveInHierarchy();
}

size_t ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096 / (1024 * 1024);
}

}  // namespace

Player::Player(uint64_t seed, std::filesystem::path memory)
    : random_(seed), backKey_(random_() % 2 == 1), memory_(std::move(memory)) {
  // A line each: "tap PATH", "opens PATH\tPATH" (what its tap opened), "closes PATH" (its tap
  // closed its panel), "quits PATH" (its tap ended the app) and "scene NAME" (reached).
  if (!memory_.empty()) {
    std::ifstream in(memory_);
    for (std::string line; std::getline(in, line);) {
      const size_t space = line.find(' ');
      if (space == std::string::npos || space + 1 >= line.size()) continue;
      const std::string kind = line.substr(0, space), what = line.substr(space + 1);
      const size_t tab = what.find('\t');
      if (kind == "tap") tapped_.insert(what);
      else if (kind == "opens" && tab != std::string::npos && tab > 0) opens_[what.substr(0, tab)].insert(what.substr(tab + 1));
      else if (kind == "closes") closes_.insert(what);
      else if (kind == "quits") quits_.insert(what);
      else if (kind == "scene") reached_.insert(what);
    }
  }
  // The scenes the app has, to head for those not reached yet on this device.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(platform::resources::Root() / "scene", ec))
    if (entry.path().extension() == ".json") sceneNames_.insert(entry.path().stem().string());
  if (backKey_) platform::device::SetPlatformId(platform::device::PlatformId::Android);
  std::printf("monkey: seed %llu, %s\n", static_cast<unsigned long long>(seed),
              backKey_ ? "an Android phone with a back key" : "a phone without a back key");
}

double Player::Uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
size_t Player::Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random_); }

void Player::Remember(const std::string& line) const {
  if (!memory_.empty()) std::ofstream(memory_, std::ios::app) << line << '\n';
}

void Player::Note(std::string action) {
  ++actions_;
  std::printf("monkey: action %llu at %.1f s in %s: %s\n", static_cast<unsigned long long>(actions_),
              platform::clock::Time(), platform::SceneName().c_str(), action.c_str());
  lastActions_.push_back(std::move(action));
  if (lastActions_.size() > kRemembered) lastActions_.pop_front();
}

bool Player::Fail(const std::string& why) {
  std::printf("monkey: FAILED at %.1f s in %s: %s\nmonkey: the last %zu actions:\n", platform::clock::Time(),
              platform::SceneName().c_str(), why.c_str(), lastActions_.size());
  for (const std::string& action : lastActions_) std::printf("monkey:   %s\n", action.c_str());
  std::printf("monkey: the screen:\n%s", platform::DumpScene().c_str());
  return false;
}

bool Player::CheckStuck() {
  const double now = platform::clock::Time();
  if (!Reachable().empty()) lastTappable_ = lastFree_ = now;
  else if (SpinnerShown() || platform::http::RunningTransfers() > 0) lastFree_ = now;
  if (now - lastFree_ > kStuckSeconds)
    return Fail("stuck: nothing to tap and nothing on its way for " + std::to_string(static_cast<int>(kStuckSeconds)) +
                " s");
  if (now - lastTappable_ > kLongestWait)
    return Fail("stuck: a spinner or transfer and nothing to tap for " + std::to_string(static_cast<int>(kLongestWait)) +
                " s");
  return true;
}

bool Player::CheckRequests() {
  const double now = platform::clock::Time();
  for (ServerRequest* request : platform::FindObjectsOfType<ServerRequest>()) {
    const platform::Handle h = request->GetHandle();
    if (requestsSeen_.insert((static_cast<uint64_t>(h.generation) << 32) | h.index).second) requestTimes_.push_back(now);
  }
  while (!requestTimes_.empty() && requestTimes_.front() < now - kStormWindow) requestTimes_.pop_front();
  if (requestTimes_.size() <= kStormRequests) return true;
  return Fail("a request storm: " + std::to_string(requestTimes_.size()) + " requests within " +
              std::to_string(static_cast<int>(kStormWindow)) + " s");
}

bool Player::AfterFrame() {
  const double now = platform::clock::Time();
  if (scenes_.insert(platform::SceneName()).second) std::printf("monkey: scene %s\n", platform::SceneName().c_str());
  if (!platform::SceneName().empty() && reached_.insert(platform::SceneName()).second)
    Remember("scene " + platform::SceneName());
  // Which account this start plays: the next start must log in to the same one, unless the
  // player chose another at the login panel (after logging out or a refused automatic login).
  if (!loginShown_)
    for (const char* path : {"Canvas/LoginPanel", "Canvas/LoginButton"})
      if (const platform::GameObject* login = platform::FindObject(path))
        loginShown_ = loginShown_ || (login->ActiveInHierarchy() && !FadedOut(login));
  if (Data::m_Id != account_ && Data::m_Id != 0) {
    account_ = Data::m_Id;
    std::printf("monkey: account %lld%s\n", static_cast<long long>(account_),
                loginShown_ ? ", chosen at the login panel" : "");
  }
  if (now >= nextMemory_) {
    nextMemory_ = now + 10;
    std::printf("monkey: memory %zu MB\n", ResidentMegabytes());
  }
  if (!CheckStuck() || !CheckRequests()) return false;
  if (platform::device::QuitRequested() && !lastTap_.empty() && quits_.insert(lastTap_).second)
    Remember("quits " + lastTap_);

  // What the last action holds for a moment.
  if (now >= releaseAt_) {
    if (backHeld_) platform::input::SetBackKey(false);
    if (paused_) platform::SetApplicationPaused(false);
    if (unfocused_) platform::SetApplicationFocus(true);
    if (stick_) platform::input::SetStick({0, 0});
    backHeld_ = paused_ = unfocused_ = stick_ = false;
  }
  // Before the action, which may wait longer.
  if (now >= nextAction_) {
    nextAction_ = now + Uniform(0.2, 1.2);
    Act();
  }
  return true;
}

void Player::Snapshot(const std::vector<platform::Selectable*>& controls, std::string tapped) {
  beforeLastTap_.clear();
  for (const platform::Selectable* control : controls) beforeLastTap_.insert(PathOf(control->Object()));
  lastTap_ = std::move(tapped);
  sceneAtLastTap_ = platform::SceneName();
  haveSnapshot_ = true;
}

void Player::FollowWhatOpened(const std::vector<platform::Selectable*>& controls) {
  if (!haveSnapshot_) return;
  std::set<std::string> opened;
  for (const platform::Selectable* control : controls) {
    std::string path = PathOf(control->Object());
    if (!beforeLastTap_.contains(path)) opened.insert(std::move(path));
  }
  if (opened.empty()) return;
  if (opened != walk_) {
    walk_ = opened;
    read_ = false;
  }
  if (lastTap_.empty()) return;
  // A control gone with its panel closed it: what shows again is where the player came from.
  // One that led to another scene opened it.
  bool stayed = platform::SceneName() != sceneAtLastTap_;
  if (!stayed)
    for (const platform::Selectable* control : platform::FindObjectsOfType<platform::Selectable>()) {
      const platform::GameObject* object = control->Object();
      if (!control->IsDestroyed() && !object->IsDestroyed() && object->ActiveInHierarchy() && PathOf(object) == lastTap_) {
        stayed = true;
        break;
      }
    }
  if (!stayed) {
    if (closes_.insert(lastTap_).second) Remember("closes " + lastTap_);
    return;
  }
  for (const std::string& path : opened)
    if (opens_[lastTap_].insert(path).second) Remember("opens " + lastTap_ + "\t" + path);
}

bool Player::LeadsSomewhereNew(const std::string& path, int depth, std::set<std::string>& seen) const {
  if (!tapped_.contains(path)) return true;
  if (depth == 0 || !seen.insert(path).second) return false;
  const auto opened = opens_.find(path);
  if (opened == opens_.end()) return false;
  for (const std::string& next : opened->second)
    if (LeadsSomewhereNew(next, depth - 1, seen)) return true;
  return false;
}

void Player::Tap(platform::Selectable* control, const std::vector<platform::Selectable*>& controls) {
  const platform::Vec2 at = control->Object()->WorldRect().Center();
  const std::string path = PathOf(control->Object());
  Snapshot(controls, path);
  tappedThisStart_.insert(path);
  if (tapped_.insert(path).second) Remember("tap " + path);
  Note("tap " + path);
  platform::input::Tap(at);
  if (dynamic_cast<platform::InputField*>(control) && Uniform(0, 1) < 0.7) {
    std::string text;
    for (size_t n = 1 + Pick(14); n > 0; --n) text.push_back(kLetters[Pick(std::char_traits<char>::length(kLetters))]);
    Note("type \"" + text + "\"");
    platform::input::TypeText(text);
    platform::input::SubmitText();
  }
}

void Player::Act() {
  const double now = platform::clock::Time();
  std::vector<platform::Selectable*> controls = Reachable();
  FollowWhatOpened(controls);
  std::vector<platform::Selectable*> inWalk;
  for (platform::Selectable* control : controls)
    if (walk_.contains(PathOf(control->Object()))) inWalk.push_back(control);
  // A lone control that just opened (a notice's button, a search's cancel) is read first, as a
  // player waits for what he asked for.
  if (!read_ && controls.size() == 1 && inWalk.size() == 1) {
    read_ = true;
    const double wait = Uniform(3, 10);
    Note("read " + PathOf(controls.front()->Object()) + " for " + std::to_string(static_cast<int>(wait)) + " s");
    nextAction_ = now + wait;
    return;
  }
  const double roll = Uniform(0, 1);
  // Now and then straight for a scene never reached on this device, by a control whose name
  // carries the scene's, as a player follows a button's label.
  std::vector<platform::Selectable*> towards;
  for (platform::Selectable* control : controls)
    for (const std::string& scene : sceneNames_)
      if (!reached_.contains(scene) && control->Object()->Name().find(scene) != std::string::npos) {
        towards.push_back(control);
        break;
      }
  if (roll < 0.6 && !towards.empty() && Uniform(0, 1) < kGoalShare) {
    Tap(towards[Pick(towards.size())], controls);
    return;
  }
  if (roll < 0.6 && !controls.empty()) {
    // Mostly deeper into what the last taps opened, and there mostly towards something not
    // tapped yet on this device, so that the player gets further than the first screens' most
    // numerous buttons take him; else something not tapped in this start. What closed its
    // panel before waits in a walk until the rest of it has been tapped in this start, and what
    // ended the app is left alone while there is something else.
    std::vector<platform::Selectable*> from = controls;
    if (!inWalk.empty() && Uniform(0, 1) < kWalkShare) {
      std::vector<platform::Selectable*> staying, exploring;
      bool untried = false;
      for (platform::Selectable* control : inWalk) {
        const std::string path = PathOf(control->Object());
        if (quits_.contains(path)) continue;
        staying.push_back(control);
        if (closes_.contains(path)) continue;
        exploring.push_back(control);
        untried = untried || !tappedThisStart_.contains(path);
      }
      from = untried ? exploring : !staying.empty() ? staying : inWalk;
    }
    std::vector<platform::Selectable*> fresh, unseen;
    for (platform::Selectable* control : from) {
      const std::string path = PathOf(control->Object());
      std::set<std::string> seen;
      if (LeadsSomewhereNew(path, kLeadDepth, seen)) fresh.push_back(control);
      if (!tappedThisStart_.contains(path)) unseen.push_back(control);
    }
    if (!fresh.empty() && Uniform(0, 1) < 0.7) from = fresh;
    else if (!unseen.empty() && Uniform(0, 1) < 0.7) from = unseen;
    Tap(from[Pick(from.size())], controls);
    return;
  }
  if (roll < 0.7) {
    std::vector<platform::ScrollRect*> lists;
    for (platform::ScrollRect* list : platform::FindObjectsOfType<platform::ScrollRect>())
      if (!list->IsDestroyed() && list->Object()->ActiveInHierarchy()) lists.push_back(list);
    if (!lists.empty()) {
      const platform::GameObject* list = lists[Pick(lists.size())]->Object();
      const platform::Vec2 start = list->WorldRect().Center();
      const platform::Vec2 delta{static_cast<float>(Uniform(-400, 400)), static_cast<float>(Uniform(-900, 900))};
      Note("drag " + PathOf(list));
      platform::input::TouchDown(start);
      for (int i = 1; i <= 4; ++i) platform::input::TouchMove({start.x + delta.x * i / 4, start.y + delta.y * i / 4});
      platform::input::TouchUp({start.x + delta.x, start.y + delta.y});
      return;
    }
  }
  if (roll < 0.78) {
    Note(backKey_ ? "back key" : "back key (no effect without one)");
    Snapshot(controls, {});
    platform::input::SetBackKey(true);
    backHeld_ = true;
    releaseAt_ = now + 0.1;
    return;
  }
  if (roll < 0.86) {
    const double wait = Uniform(1, 5);
    Note("wait " + std::to_string(static_cast<int>(wait)) + " s");
    nextAction_ = now + wait;
    releaseAt_ = now;
    return;
  }
  if (roll < 0.9) {
    const bool pause = Uniform(0, 1) < 0.5;
    Note(pause ? "pause and resume" : "lose and regain the focus");
    if (pause) {
      paused_ = true;
      platform::SetApplicationPaused(true);
    } else {
      unfocused_ = true;
      platform::SetApplicationFocus(false);
    }
    releaseAt_ = now + Uniform(0.5, 3);
    return;
  }
  if (roll < 0.95 && platform::SceneName() == "Dungeon") {
    const platform::Vec2 axes{static_cast<float>(Uniform(-1, 1)), static_cast<float>(Uniform(-1, 1))};
    Note("stick " + std::to_string(axes.x) + "," + std::to_string(axes.y));
    platform::input::SetStick(axes);
    stick_ = true;
    releaseAt_ = now + Uniform(0.5, 2);
    return;
  }
  const platform::Vec2 at{static_cast<float>(Uniform(0, platform::Canvas::kDefaultWidth)),
                          static_cast<float>(Uniform(0, platform::Canvas::kDefaultHeight))};
  Note("tap at " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)));
  Snapshot(controls, {});
  platform::input::Tap(at);
}

void Player::PrintSummary() const {
  std::string scenes;
  for (const std::string& scene : scenes_) scenes += (scenes.empty() ? "" : " ") + scene;
  std::printf("monkey: %llu actions, %zu requests, scenes reached: %s\n", static_cast<unsigned long long>(actions_),
              requestsSeen_.size(), scenes.c_str());
  // What the next start must log in to: none once the player logged out or a login is under way.
  if (Config::m_UserId != 0 && !Config::m_SessionId.empty()) std::printf("monkey: stored account %d\n", Config::m_UserId);
  else std::printf("monkey: stored account none\n");
}

}  // namespace monkey
