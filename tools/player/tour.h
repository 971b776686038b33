#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "platform/engine/object.h"

// The headless client's own player (`varnhold`): reports each scene and panel as it opens, plays
// the part of the player a headless run needs (the terms of use, the login panel), and tours the
// main menu (`--visit-menu`) or every scene (`--visit-scenes`) as a player would. Every line it
// writes goes to the standard output.
namespace tour {

// What the observer plays of the player.
struct Role {
  // The scene the client starts in; any other is a game scene.
  std::string startScene;
  bool acceptTerms = false;
  // Signs in at the login panel with these. With `monkey`, whenever the panel waits; otherwise
  // once, and a second showing means the login was refused.
  std::string loginName, loginPassword;
  // A person at the window, who signs in himself.
  bool window = false;
  // The random player plays (tools/player/monkey_player.h).
  bool monkey = false;
};

// Watches the screen between frames: reports new scenes and panels, and plays the one part of the
// player that a headless run needs.
class Observer {
 public:
  explicit Observer(Role role) : role_(std::move(role)) {}

  // False once the run cannot go on without a person (a login form or button).
  bool AfterFrame();

  bool InGame() const { return !scene_.empty() && scene_ != role_.startScene; }
  // Filling in the login panel: no other finger meanwhile.
  bool SigningIn() const;

 private:
  // Types the name and password into the panel's fields and taps the sign-in button, one step a
  // frame, as a finger and a keyboard would.
  void SignIn();

  platform::ObjectRef loginPanel_;  // being filled in
  int loginStep_ = 0;
  bool loginTried_ = false;
  double nextSignIn_ = 0;  // the monkey's next try at the login panel, in game time
  const Role role_;
  std::string scene_;
  std::set<uint64_t> seen_;
  std::set<uint64_t> agreed_;
};

// In the main scene, opens the news, the mailbox (taking its first mail) and the story once each,
// as a player would, closing each again. False, with a line saying where, when a step does not
// come about within its time or when an error line is written meanwhile.
bool VisitMenu(Observer& observer, double frameTime);

// Visits every scene once from the main scene, as a player would: the craftsmen, storage, heroes,
// trading and chests from the bottom menu, the guild, a duel and a short dungeon run from the
// main menu, back to the main scene after each. False, with a line saying where, when a visit
// does not reach its scene or an error line is written.
bool VisitScenes(Observer& observer, double frameTime);

}  // namespace tour
