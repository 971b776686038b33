#pragma once
#include <memory>

#include "shell/default_panel.h"
#include "state/base_records.h"

// How many members the guild has and may have; ranks 8 and 9 raise the maximum by one for guild
// gold or lower it by one when a place is free and it stays at least 10. Works on the member list
// and guild record already loaded.
class GuildMemberCountPanel : public DefaultPanel<GuildMemberCountPanel> {
 public:
  platform::ObjectRef m_CountControl;
  std::shared_ptr<BaseCosts> m_BaseCosts;  // the price of the next maximum, none: no raising

  static GuildMemberCountPanel* Show();
  void Refresh();
  void ClickIncreaseMembers();
  void ClickApproveIncreaseMembers();
  void ClickDecreaseMembers();
  void ClickApproveDecreaseMembers();
  void RequestGuildSettingsSlot(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineCount, m_Info, m_NowLabel, m_NowValue, m_MaxLabel, m_MaxValue;
  platform::Ref<platform::Button> m_Increase, m_Decrease;
  platform::Ref<platform::Text> m_IncreaseText, m_DecreaseText;
};
