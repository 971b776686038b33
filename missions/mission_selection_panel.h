#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "state/base_records.h"
#include "state/data_player.h"

// One mission on the region map: its icon in the type colour, the level it needs or, for a boss or
// event enemy, the time the enemy stays. A tap opens the team picker for the mission; a mission of
// the same definition already running takes no tap.
class MissionSelectionElement : public platform::PartsOwner {
 public:
  std::shared_ptr<const BaseMission> m_BaseMission;
  std::shared_ptr<const DataEnemy> m_Enemy;

  void Initialize(std::shared_ptr<const BaseMission> baseMission, std::shared_ptr<const DataEnemy> enemy);
  static std::shared_ptr<DataMission> GetMission(int32_t baseMissionId);
  void ShowHero(int64_t heroId, const std::string& goName);
  void ButtonOnClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  void RefreshCountdown();

  platform::Ref<platform::Image> m_Image, m_Icon, m_Background, m_MissionBorder;
  platform::Ref<platform::Text> m_Text, m_MissionBorderText;
  platform::Ref<platform::Button> m_Button;
  platform::ObjectRef m_Mission;
};

// The region map: one region's picture with a marker per mission that can be started there, and
// two buttons that step to the neighbouring regions. Hidden until the server has sent the enemies.
class MissionSelectionPanel : public DefaultPanel<MissionSelectionPanel> {
 public:
  int32_t m_Region = 0;
  int32_t m_LastRegion = 6;
  bool m_Visible = false;
  std::shared_ptr<const platform::Template> m_TemplateMissionSelectionElement;

  static MissionSelectionPanel* Show();
  // Plays the map's closing sound, then closes.
  void ClosePanel();
  void Refresh();
  void SetRegion(int32_t region);
  static std::shared_ptr<DataEnemy> GetEnemy(int32_t missionId);
  static bool IsMissionEvent(const BaseMission& baseMission);
  void ButtonRegionNavOnClick(int32_t i);
  void RequestMission(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Name;
  platform::Ref<platform::Image> m_MapImage;
  platform::ObjectRef m_Map;
  platform::Ref<platform::Button> m_NavL, m_NavR;
};
