#pragma once
#include <string>

#include "platform/engine/object.h"
#include "platform/engine/task.h"

class Fade;

// The scenes by number, and the change between them. A change replaces the whole scene at once;
// only the static holders carry over.
class MySceneManager : public platform::Component {
 public:
  static constexpr int SCENE_MAIN = 1;
  static constexpr int SCENE_CRAFTSMEN = 2;
  static constexpr int SCENE_STORAGE = 3;
  static constexpr int SCENE_HEROES = 4;
  static constexpr int SCENE_TRADING = 5;
  static constexpr int SCENE_CHESTS = 6;
  static constexpr int SCENE_GUILD = 7;
  static constexpr int SCENE_WELCOME = 8;
  static constexpr int SCENE_DUEL = 9;
  static constexpr int SCENE_DUNGEON = 10;

  // "Welcome" for 8 and for every id outside 1 to 10.
  static std::string GetSceneById(int id);
  static void LoadScene(int id);
  // Clears the scene in from black on the scene's one manager object.
  static void FadeIn();
  static MySceneManager* GetSceneManager();
  static Fade* GetFade();
  // Darkens the screen, then changes the scene; the wait ends with the scene it runs in.
  static void Load(int id);

 private:
  static platform::Task LoadAfterFade(int id);
};
