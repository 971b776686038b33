#pragma once
#include <array>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

// The top bar: level, progress to the next level, and the amounts of gold, cash and guild coins.
// It refreshes itself whenever an answer merges the user record.
class TopMenu : public platform::PartsOwner {
 public:
  static inline platform::Ref<TopMenu> Instance;
  // Draws the level again and lets the three amounts count to their new values within 1 s.
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void DrawLevel();

  platform::Ref<platform::Image> m_Filler;
  platform::Ref<platform::Text> m_Percent, m_Level;
  std::array<platform::Ref<platform::Text>, 3> m_Amounts;  // in the order of their table
};
