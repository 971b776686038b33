#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

class BaseHero;

// Raises a hero to the next quality of its class: the hero now and ten levels lower in the next
// class, the skills that come with the step, and the price, with the first reason that stops it.
class HeroUpgradePanel : public DefaultPanel<HeroUpgradePanel> {
 public:
  struct Costs {
    int32_t tickets = 0, cash = 0, minLevel = 0;
  };

  int64_t m_HeroId = 0;
  platform::ObjectRef m_Panel;
  std::shared_ptr<const platform::Template> m_TemplateHeroSkillElement;

  static HeroUpgradePanel* Show(int64_t heroId);
  // The step's price and minimum level for a class of that quality, counting the player's heroes.
  static Costs GetCosts(int32_t quality);
  // The level the upgraded hero starts at.
  static int32_t GetPreviewLevel(int32_t level);
  void ApproveButtonOnClick();
  void RequestHeroUpgrade(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Button> m_Button;
  platform::Ref<platform::Text> m_Error, m_CashAmount, m_TicketAmount, m_Tickets;
  platform::ObjectRef m_Hero1, m_Hero2, m_Skills;
};
