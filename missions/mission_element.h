#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "state/data_player.h"

// One running mission in the heroes scene: icon, name and region, the team and the time left.
// Its button speeds the mission up for tickets while time is left and takes the loot once it
// has run out; either way the result dialog then shows what came back.
class MissionElement : public platform::PartsOwner {
 public:
  static constexpr int32_t kTicket = 12;  // the speed-up ticket

  std::shared_ptr<const DataMission> m_Mission;

  void Initialize(std::shared_ptr<const DataMission> dataMission);
  void Refresh();
  void ShowHero(int64_t id, const std::string& goName);
  void OnMissionButtonClick();
  void ApproveTickets();
  void RequestMissionDone(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void FixedUpdate() override;

 private:
  std::shared_ptr<const DataMission> Current();

  platform::Ref<platform::Image> m_MissionImage, m_MissionIcon;
  platform::Ref<platform::Text> m_Name, m_DurationText, m_ButtonText;
  platform::ObjectRef m_Duration, m_Button;
};
