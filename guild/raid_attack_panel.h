#pragma once
#include <cstdint>
#include <memory>

#include "guild/raid_panel.h"
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

// The result of one raid attack: the heroes sent, the boss after the fight, the damage of the
// fight's three attacks with their sum, and the battle log.
class RaidAttackPanel : public DefaultPanel<RaidAttackPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateHero;
  platform::ObjectRef m_HeroControl, m_RaidControl, m_LogControl;

  static RaidAttackPanel* Show();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void AddHero(int64_t id);

  RaidStatusParts m_Status;
  platform::Ref<platform::Text> m_Headline, m_HeadlineHero, m_HeadlineLog, m_ButtonText, m_Log;
  platform::Ref<platform::Text> m_Attack1, m_Attack2, m_Attack3, m_AttackSum;
};
