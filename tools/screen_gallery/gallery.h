#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/screen_gallery/screen_check.h"

// The screen gallery: every scene and every panel of the client opened as a player meets it,
// drawn offscreen by the window's back end at a few phone shapes and checked for legibility.
namespace gallery {

// Whose client shows the screens: a new player's before anything happened, or the sandbox's
// sample player "demo" after a login on the sandbox server, with his items, heroes and guild.
enum class Staging { NewPlayer, Played };
inline constexpr Staging kStagings[] = {Staging::NewPlayer, Staging::Played};
// "new" and "played", as the command line names them.
const char* NameOf(Staging staging);

struct Shape {
  const char* name;
  int width, height;  // output pixels
};
// A 9:16 phone, a long 9:20 phone and a 3:4 tablet.
inline constexpr Shape kShapes[] = {{"9x16", 540, 960}, {"9x20", 540, 1200}, {"3x4", 720, 960}};

struct Screen {
  std::string scene;  // the scene it is shown in
  std::string name;   // "Scene" for the scene itself, else the panel's template name
  // Opens it once its scene stands; true when it opened.
  std::function<bool()> open;
  // What the checks cover: the object of this path (none: the whole screen).
  std::string root;
  // Only in the played staging: a state that follows a player's action, staged before `open`
  // through the sandbox's own answers; true when it went through.
  std::function<bool()> act = {};
  std::string Id() const { return scene + "/" + name; }
};
// How the exceptions file and --only name a screen at a staging: the new player's as it is,
// the played one's with "played:" before it ("played:Main/NewsPanel").
std::string StagedId(const Screen& screen, Staging staging);
// Where its pictures go below the output directory, per shape.
std::filesystem::path PictureOf(const Screen& screen, Staging staging, const Shape& shape);
// The screens a staging shows: every screen, and for the played one the states after an action.
std::vector<std::pair<const Screen*, Staging>> StagedScreens();
// The screen and staging of a staged id, or a null screen.
std::pair<const Screen*, Staging> FindStaged(const std::string& stagedId);
inline constexpr const char* kSceneItself = "Scene";

// Every scene, every panel template under "prefab/" and the dungeon's own panels.
const std::vector<Screen>& Screens();
const Screen* FindScreen(const std::string& id);

// The client as a new player meets it, without a game server: fresh settings and state, the
// sandbox world's English texts, the game's own resources, an Android phone, the virtual clock.
// Played: the same client logged in as "demo" on a sandbox server of its own, which runs while
// this lives; every screen after a login of its own through the start scene, from the files
// the first login downloaded.
class Stage {
 public:
  explicit Stage(std::filesystem::path resources, Staging staging = Staging::NewPlayer);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Loads its scene anew and opens it; false (with the reason) when it would not open.
  bool Open(const Screen& screen, std::string* reason = nullptr);
  // Draws what stands at one shape, writes it to `png` unless empty, and checks it.
  std::vector<Finding> Shoot(const Screen& screen, const Shape& shape, const std::filesystem::path& png = {});

 private:
  struct State;
  bool LogIn(std::string* reason);
  std::unique_ptr<State> state_;
  Staging staging_;
  std::vector<Finding> missing_;  // pictures the screen asked for and did not find
};

// A fault that is known and accepted for now, with its reason; "*" as subject stands for any.
struct Exception {
  std::string screen, check, subject, reason;
};
// One per line: screen | check | subject | reason; "#" begins a comment line.
std::vector<Exception> ReadExceptions(const std::filesystem::path& file);
bool WriteExceptions(const std::filesystem::path& file, const std::vector<Exception>& exceptions);
const Exception* Excusing(const std::vector<Exception>& exceptions, const std::string& screen, const Finding& finding);
// What a fresh entry says when the file is rewritten from the results.
std::string DefaultReason(const std::string& check);

// The exceptions file kept with the gallery.
std::filesystem::path ExceptionsFile(const std::filesystem::path& sourceDir);

}  // namespace gallery
