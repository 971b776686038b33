#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"

class DataDungeonTask;

// The dungeon's own screen pieces under the dungeon controller's canvas: the task list that
// turns into the exit button, the backpack's loot panel, the loot pop-up, the message line, the
// loading overlay, the start panel, the tap ripple and the minimap.

// The level's tasks, one row each under a headline; once every task is done the list gives way
// to the exit button for the rest of the run.
class DungeonTaskControl : public platform::PartsOwner {
 public:
  static inline platform::Ref<DungeonTaskControl> Instance;

  std::shared_ptr<const platform::Template> m_Template;
  bool m_AllTasksDone = false;
  platform::Ref<platform::Image> m_ExitAttack;

  // Re-evaluates the tasks after one of them advanced.
  void Refresh();
  void OnClickExit();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::CanvasGroup> list_, exit_;
  platform::Ref<platform::Text> exitText_;
};

// One row of the task list: the headline, or one task with its progress.
class DungeonTaskElement : public platform::PartsOwner {
 public:
  std::shared_ptr<DataDungeonTask> m_DataDungeonTask;  // none for the headline
  platform::Ref<platform::Text> m_Text;

  void SetHeadline();
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Image> icon_;
};

// The backpack's panel: one tile per looted item, in the order of first looting.
class DungeonLootPanel : public platform::PartsOwner {
 public:
  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_List;

  // Base id and amount.
  void Initialize(const std::vector<std::pair<int32_t, int32_t>>& loot);
  void OnClose();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> headline_;
};

// The pop-up of one loot: fades in, waits, then flies into the backpack button and goes.
class LootInfo : public platform::Component {
 public:
  platform::Ref<platform::Image> m_Icon;
  platform::Ref<platform::Text> m_Name;
  platform::Vec2 m_TargetPosition;
  platform::Ref<platform::CanvasGroup> m_CanvasGroup;
  double m_Time = 0;
  int32_t m_Phase = 1;

  void SetLoot(int32_t baseId, int32_t amount);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// The one message line; it fades out and goes.
class DungeonMessage : public platform::Component {
 public:
  static constexpr float FADE_DURATION = 1.5f;

  platform::Ref<platform::Text> m_Text;
  platform::Color m_Color;
  double m_Time = 0;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
};

// Covers the level while it is being built, for 2 s.
class DungeonLoad : public platform::Component {
 public:
  double m_Time = 0;

 protected:
  void Start() override;
  void Update() override;
};

// The greeting at the start of a run; its button closes it.
class DungeonStartPanel : public platform::PartsOwner {
 public:
  void OnButtonClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> headline_, text_, button_;
};

// The ripple of a tap: it shrinks to a point while it grows opaque up to 0.8.
class DungeonTouch : public platform::Component {
 public:
  float m_Duration = 0.25f;
  double m_Time = 0;  // when it ends
  platform::Color m_Color;
  platform::Ref<platform::Image> m_Image;

 protected:
  void Configure(const platform::Properties& p) override;
  void Awake() override;
  void Update() override;
};

// The overhead view: follows the hero at height 15.
class Minimap : public platform::Component {
 protected:
  void Update() override;
};

namespace dungeon_screen {
// The loot pop-up of this loot under the dungeon controller.
void ShowLoot(int32_t baseId, int32_t amount);
// The backpack's panel under the dungeon controller, filled with this loot.
void OpenLootPanel(const std::vector<std::pair<int32_t, int32_t>>& loot);
}  // namespace dungeon_screen
