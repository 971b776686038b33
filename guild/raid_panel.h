#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The boss's name, attack types, picture and life bar, as the running raid's status block and the
// attack result show them; `prefix` is the block's path in its template.
struct RaidStatusParts {
  platform::Ref<platform::Text> m_Name, m_Value;
  platform::Ref<platform::Image> m_AttackBoss, m_AttackAdds, m_Icon, m_Progress;

  void Declare(platform::Parts& parts, const std::string& prefix);
  // Draws the raid of `Data::m_Raid` with its definition.
  void Draw() const;
};

// The boss status of the running raid: life, attacks left and, every frame, the time left. It
// draws nothing while no raid is held.
class RaidControl : public platform::PartsOwner {
 public:
  void Refresh();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  RaidStatusParts m_Status;
  platform::Ref<platform::Text> m_Attack, m_Time;
};

// The running guild raid: the boss status, the members' damage ranking, the attack while attacks
// are left, and the way to the weekly schedule. Closed when the server refuses the raid.
class RaidPanel : public DefaultPanel<RaidPanel> {
 public:
  static constexpr int32_t kAttacks = 3;

  std::shared_ptr<const platform::Template> m_TemplateRaidListElement;
  platform::Ref<RaidControl> m_RaidControl;
  platform::ObjectRef m_List;

  static RaidPanel* Show();
  void Refresh();
  void ClickAttack();
  void OnClickButtonRaidPlan();
  void RequestRaid(bool result);

  // "{0:0.0}%" of a part of the boss's whole life; no life at all is 0.0%.
  static std::string Percentage(int64_t part, int64_t whole);
  // The part of the boss's whole life, 0 when it has none.
  static float Share(int64_t part, int64_t whole);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineList, m_ButtonRaidPlanText, m_ButtonText;
  platform::Ref<platform::Button> m_Button;
  platform::ObjectRef m_RaidControlNode;
};
