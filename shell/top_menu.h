#pragma once
#include "platform/object.h"

// The top bar: level, progress to the next level, and the amounts of gold, cash and guild coins.
class TopMenu : public platform::Component {
 public:
  static inline platform::Ref<TopMenu> Instance;
  // Draws the level again and lets the three amounts count to their new values within 1 s.
  void Refresh();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void DrawLevel();
};
