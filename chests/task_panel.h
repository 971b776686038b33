#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "platform/engine/object.h"
#include "platform/engine/resources.h"
#include "platform/ui/widgets.h"
#include "shell/periodic_reset.h"
#include "shell/default_panel.h"

// The kinds of the daily tasks.
class TaskType {
 public:
  static constexpr int32_t TASK_SELL_ITEM = 1;
  static constexpr int32_t TASK_SELL_GOLD = 2;
  static constexpr int32_t TASK_SELL_CASH = 3;
  static constexpr int32_t TASK_MISSION_ANY = 10;
  static constexpr int32_t TASK_MISSION_REGION1 = 11;
  static constexpr int32_t TASK_MISSION_REGION2 = 12;
  static constexpr int32_t TASK_MISSION_REGION3 = 13;
  static constexpr int32_t TASK_MISSION_REGION4 = 14;
  static constexpr int32_t TASK_CRAFT_ANY = 20;
  static constexpr int32_t TASK_CRAFT_CRAFTSMAN1 = 21;
  static constexpr int32_t TASK_CRAFT_CRAFTSMAN2 = 22;
  static constexpr int32_t TASK_CRAFT_CRAFTSMAN3 = 23;
  static constexpr int32_t TASK_CRAFT_CRAFTSMAN4 = 24;
  static constexpr int32_t TASK_CRAFT_CRAFTSMAN5 = 25;
  static constexpr int32_t TASK_COLLECT_ANY = 30;
  static constexpr int32_t TASK_COLLECT_ORE = 31;
  static constexpr int32_t TASK_COLLECT_FUR = 32;
  static constexpr int32_t TASK_COLLECT_WOOL = 33;
  static constexpr int32_t TASK_COLLECT_GEMSTONE = 34;
  static constexpr int32_t TASK_COLLECT_PLANT = 35;
  static constexpr int32_t TASK_MISSION_BOSS = 41;
  static constexpr int32_t TASK_MISSION_DUNGEON = 42;
  static constexpr int32_t TASK_TICKETS_CRAFTSMAN = 51;
  static constexpr int32_t TASK_TICKETS_MISSION = 52;
};

// The five daily tasks with their progress, the two reward boxes they unlock (three and five
// tasks done) and the countdown to the daily reset, after which the new day's tasks are fetched.
class TaskPanel : public DefaultPanel<TaskPanel> {
 public:
  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_ProgressPanel;
  platform::ObjectRef m_Tasks;
  int32_t m_Done = 0;
  PeriodicReset m_Reset;

  // Closes an open task panel first; none when the panel cannot be made.
  static TaskPanel* Show();

  void Refresh();
  void OnClickOpenBox1();
  void OnClickOpenBox2();
  void RequestTaskUpdate(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void AddTaskElement(int32_t type, int32_t value, int32_t target);
  void RefreshBoxes();
  void RefreshInfo();

  platform::Ref<platform::Text> m_Headline, m_Info, m_Open1Text, m_Open2Text;
  platform::Ref<platform::Image> m_Filler;
  std::array<platform::Ref<platform::Image>, 3> m_Steps;  // "Step1", "Step2", "Step4"
  std::array<platform::Color, 3> m_StepColours{};         // as the template has them
  platform::Ref<platform::Button> m_Open1, m_Open2;
  platform::ObjectRef m_Checked1, m_Checked2;
};
