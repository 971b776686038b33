#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "state/base_records.h"

class HeroSelectionElement;

// The mission team picker: what the mission is, one row per hero and one for the hired
// mercenary, how many are chosen out of three, the duration the chosen team would take, and the
// start. A dungeon mission first asks to spend one crystal of its region.
class HeroSelectionPanel : public DefaultPanel<HeroSelectionPanel> {
 public:
  static constexpr int32_t kTeamSize = 3;

  int32_t m_MissionId = 0;
  std::shared_ptr<const BaseMission> m_BaseMission;
  int64_t m_HeroId1 = 0, m_HeroId2 = 0, m_HeroId3 = 0;
  platform::ObjectRef m_MissionInfoControl, m_HeroSelectionControl;
  platform::Ref<platform::Text> m_HeroSelectionStatus;
  std::vector<platform::Ref<HeroSelectionElement>> m_Heroes;

  static HeroSelectionPanel* Show(int32_t missionId);
  void Refresh();
  void OnButtonClick();
  void OnButtonClickDungeon();
  void OnLootClick();
  void RequestMissionStart(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void DrawMission();
  HeroSelectionElement* AddRow(int64_t id, bool busy);

  std::shared_ptr<const platform::Template> m_TemplateHero;
  platform::Ref<platform::Text> m_Headline, m_HeadlineHero, m_Name, m_Type, m_Climax, m_Duration, m_RewardAmount,
      m_CrystalAmount, m_StartText;
  platform::Ref<platform::Image> m_Icon, m_RewardBackground, m_RewardIcon, m_Crystal, m_CrystalBackground,
      m_CrystalIcon, m_Wave1, m_Wave2, m_Wave3;
  platform::ObjectRef m_List;
  platform::Ref<platform::Button> m_Start;
};
