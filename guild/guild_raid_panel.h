#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The guild's raid menu while no raid runs: the guild's level, experience and gold, every raid
// boss with the guild level it needs, the chosen boss's details, the summon charges with the time
// to the next one, and the summon for ranks above 5. A running raid opens its own panel instead.
class GuildRaidPanel : public DefaultPanel<GuildRaidPanel> {
 public:
  static constexpr int32_t kMaxSummons = 7;

  std::shared_ptr<const platform::Template> GuildRaidListElement;
  platform::ObjectRef m_InfoControl, m_ListControl, m_List, m_RaidControl;
  int32_t m_Selection = 0;

  static GuildRaidPanel* Show();
  void Refresh();
  void RefreshRaidControl();
  void UpdateSummonTime();
  void ClickRaid(int32_t id);
  void ClickSummon();
  void OnClickButtonRaidPlan();
  void RequestGuildRaid(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineList, m_HeadlineRaid, m_ButtonRaidPlanText, m_Summon;
  platform::Ref<platform::Button> m_Button;
};
