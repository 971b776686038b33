#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

// The stand-ins of the ad networks' SDKs that this build links (ad_networks.h): each answers as
// its script says and records the keys, units and consent it was given, for tests and for the
// headless client. With the default scripts every SDK initialises, loads and shows at once.
namespace platform::ad_standins {

// How a stand-in answers a call: within the call, after some frames, never, or with a failure
// (after the same frames).
struct Reply {
  enum class Kind { Answer, Never, Fail };
  Kind kind = Kind::Answer;
  int frames = 0;

  static Reply AtOnce() { return {}; }
  static Reply After(int frames) { return {Kind::Answer, frames}; }
  static Reply Never() { return {Kind::Never, 0}; }
  static Reply Failure(int frames = 0) { return {Kind::Fail, frames}; }
};

struct Admob {
  Reply init, load, show;
  bool pauseOnBackground = false;
  int initializations = 0;
  std::vector<std::string> ads;  // every ad made: "rewarded UNIT", "interstitial UNIT", "banner UNIT"
  int loads = 0, shows = 0, destroyed = 0;
};

struct Applovin {
  Reply init, load, show;
  std::string sdkKey;
  int initializations = 0;
  std::vector<std::string> loads;   // "rewarded UNIT", "interstitial UNIT"
  std::vector<std::string> shows;   // the same
  std::vector<std::string> banner;  // "create UNIT", "color UNIT #000000", "show UNIT", "hide UNIT", "destroy UNIT"
};

struct Ironsource {
  Reply show, banner;
  bool available = false;  // the SDK holds a rewarded video
  std::optional<bool> consent;
  std::string appKey;
  std::map<std::string, std::string> metaData;
  bool clientSideCallbacks = true, adaptersDebug = false, integrationChecked = false, trackNetworkState = false;
  std::vector<bool> pauses;
  int shows = 0;
  std::vector<std::string> bannerCalls;  // "load", "destroy"
  std::vector<std::string> calls;        // every call in order, for the order of the set-up
};

Admob& AdmobSdk();
Applovin& ApplovinSdk();
Ironsource& IronsourceSdk();

// The ironSource SDK's rewarded video comes or goes, reported after `frames` frames (0: now).
void SetIronsourceAvailable(bool available, int frames = 0);

// The SDKs whose initialisation is scripted never to answer report that they are ready now.
void CompleteInitializations();

// Every stand-in back to its first state; callbacks still waiting are dropped.
void Reset();

}  // namespace platform::ad_standins
