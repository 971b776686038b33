#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "state/data_guild.h"

// One entry of the weekly raid schedule: its days, start time and raid with the cost, edited on a
// copy and saved on its own. Only ranks 8 and 9 may change it; others see it locked.
class GuildRaidPlanElement : public platform::PartsOwner {
 public:
  static constexpr int32_t kDays = 7;
  static constexpr int32_t kMinutesPerDay = 1440;

  std::shared_ptr<DataGuildRaidPlan> m_ElementSource;  // as stored
  std::shared_ptr<DataGuildRaidPlan> m_Element;        // the copy being edited
  platform::ObjectRef m_Control;

  void Initialize(std::shared_ptr<DataGuildRaidPlan> plan);
  void Refresh();
  void OnClickDay(int32_t day);
  void OnClickActive(bool value);
  void OnClickTime(int32_t value);
  void OnClickRaid(int32_t value);
  void OnClickSave();
  void RequestGuildRaidPlanSave(bool result);

  // The flag that day button `day` (1 to 7; "Day7" is flag 0) toggles, none for another value.
  static bool* DayFlag(DataGuildRaidPlan& plan, int32_t day);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Toggle> m_Active;
  platform::Ref<platform::Text> m_ActiveLabel, m_SaveText, m_Time, m_RaidName, m_Costs;
  platform::Ref<platform::Button> m_Save, m_RaidNext, m_RaidPrev, m_TimeNext, m_TimePrev;
  platform::Ref<platform::Image> m_RaidIcon;
  platform::Ref<platform::Button> m_Day[kDays];
};

// The guild's two schedule entries side by side. Shown once the schedule's answer arrives, also
// after a refusal (then with the stored entries or the defaults).
class GuildRaidPlanPanel : public DefaultPanel<GuildRaidPlanPanel> {
 public:
  static GuildRaidPlanPanel* Show();
  void Refresh();
  void RequestGuildRaidPlan(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Headline2;
  platform::Ref<GuildRaidPlanElement> m_Plan1, m_Plan2;
};
