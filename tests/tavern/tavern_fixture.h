#pragma once
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"
#include "tests/chests/reward_fixture.h"

namespace tavern_test {

// One move of a dice game's record.
struct Move {
  int d1, d2, no;
};

inline std::string Moves(const std::vector<Move>& moves) {
  std::string out = "[";
  for (size_t i = 0; i < moves.size(); ++i) {
    if (i) out += ",";
    out += "{\"d1\":" + std::to_string(moves[i].d1) + ",\"d2\":" + std::to_string(moves[i].d2) +
           ",\"no\":" + std::to_string(moves[i].no) + "}";
  }
  return out + "]";
}

// An answer carrying the dice game's record.
inline std::string GameAnswer(long long id, int result, int opponentPoints, int playerPoints,
                              const std::vector<Move>& opponent, const std::vector<Move>& player) {
  return "{\"rc\":1,\"TavernRaradoved\":{\"id\":" + std::to_string(id) + ",\"result\":" + std::to_string(result) +
         ",\"points1\":" + std::to_string(opponentPoints) + ",\"points2\":" + std::to_string(playerPoints) +
         ",\"aMove1\":" + Moves(opponent) + ",\"aMove2\":" + Moves(player) + "}}";
}

class TavernFixture : public reward_test::RewardFixture {
 protected:
  platform::GameObject* Node(const std::string& path) const { return platform::FindObject(path); }
  // The children of `parent` that are not on their way out.
  static std::vector<platform::GameObject*> LiveChildren(const platform::GameObject* parent) {
    std::vector<platform::GameObject*> out;
    for (size_t k = 0; parent && k < parent->ChildCount(); ++k)
      if (!parent->Child(k)->IsDestroyed()) out.push_back(parent->Child(k));
    return out;
  }
  // A tap on the object's centre, as a finger gives it; true when an interactable control there takes it.
  bool TapObject(const platform::GameObject* object) { return driver.Tap(object); }
};

}  // namespace tavern_test
