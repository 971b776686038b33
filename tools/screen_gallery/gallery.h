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
  std::string Id() const { return scene + "/" + name; }
};
inline constexpr const char* kSceneItself = "Scene";

// Every scene, every panel template under "prefab/" and the dungeon's own panels.
const std::vector<Screen>& Screens();
const Screen* FindScreen(const std::string& id);

// The client as a new player meets it, without a game server: fresh settings and state, the
// sandbox world's English texts, the game's own resources, an Android phone, the virtual clock.
class Stage {
 public:
  explicit Stage(std::filesystem::path resources);
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // Loads its scene anew and opens it; false (with the reason) when it would not open.
  bool Open(const Screen& screen, std::string* reason = nullptr);
  // Draws what stands at one shape, writes it to `png` unless empty, and checks it.
  std::vector<Finding> Shoot(const Screen& screen, const Shape& shape, const std::filesystem::path& png = {});

 private:
  struct State;
  std::unique_ptr<State> state_;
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
