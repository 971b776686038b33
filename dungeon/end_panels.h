#pragma once
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

// The dialog at the hero's death: one revive per run after a rewarded video watched to the end,
// or leaving, which ends the run as failed. Not a stack panel: one instance at a time, under
// the scene's "Canvas". While the exit it sent is on its way both buttons are locked; a refused
// or lost exit gives them back, so the dead hero is never left without a way out.
class DungeonDiePanel : public platform::PartsOwner {
 public:
  static constexpr const char* kTemplate = "dungeon/prefab/DungeonDiePanel";
  static inline platform::Ref<DungeonDiePanel> Instance;

  platform::Ref<platform::Button> m_ButtonRegen;

  // Replaces an open death panel with a new one.
  static DungeonDiePanel* Show();
  static void Close();

  void OnClickRegen();
  void OnClickLeave();
  void OnAdsComplete();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Task ReviveVideo();
  void RefreshButtons();

  platform::Ref<platform::Text> headline_, text_, regenText_, leaveText_;
  platform::Ref<platform::Button> leave_;
};

// The dialog at the level's exit: leave, which ends the run as successful, or continue. Leaving
// is offered only if no enemy chased the hero when the panel opened. A new one opens only half
// a second after the last one closed.
class DungeonExitPanel : public platform::PartsOwner {
 public:
  static constexpr const char* kTemplate = "dungeon/prefab/DungeonExitPanel";
  static inline platform::Ref<DungeonExitPanel> instance;
  static inline double instanceActivity = 0;  // when the last exit panel closed

  static bool IsReady();

  void OnClickContinue();
  void OnClickLeave();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Text> headline_, continueText_, leaveText_;
  platform::Ref<platform::Button> leave_;
};
