#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class DataResultMissionHero;

// What a finished mission brought: each hero's change of life and experience, the rewards or
// the line that they were lost, the enemy fought and the battle log. Repeat sends the same team
// again. Drawn once from the result as it stood when the dialog opened.
class MissionDonePanel : public DefaultPanel<MissionDonePanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateHero, m_TemplateReward;
  platform::ObjectRef m_Panel, m_MissionControl, m_HeroControl, m_RewardControl, m_LogControl;

  static MissionDonePanel* Show();
  void OnClickRepeat();
  void OnRepeat();
  void RequestMissionRepeat(bool result);
  // "+#;-#;0": a sign before any change but none.
  static std::string FormatChange(int32_t change);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  // False for the mercenary whose hire has ended, which a repeat cannot send.
  bool AddHero(const DataResultMissionHero& entry);
  void AddReward(int32_t baseId, int32_t amount);
  void DrawEnemy();

  platform::Ref<platform::Text> m_Mission, m_Region, m_BossText, m_Log;
  platform::Ref<platform::Image> m_Icon, m_IconIcon, m_BossInfo;
  platform::ObjectRef m_HeroList, m_RewardList, m_Lost;
  platform::Ref<platform::Button> m_Repeat;
  // The mission and team as the result named them when the dialog opened.
  int32_t m_BaseId = 0;
  std::vector<int64_t> m_TeamIds;
};
