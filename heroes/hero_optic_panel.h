#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

class DataHero;

// Gives a hero one of the three portraits of its attack type for portrait tickets.
class HeroOpticPanel : public DefaultPanel<HeroOpticPanel> {
 public:
  platform::ObjectRef m_Panel;
  std::shared_ptr<DataHero> m_Hero;
  int32_t m_Tickets = 0;
  int32_t m_SelectedHeroIconId = 0;

  static HeroOpticPanel* Show(const std::shared_ptr<DataHero>& dataHero);
  void RefreshHeroInfo();
  void Refresh();
  void ShowHeroIcon(platform::GameObject* tile, int32_t heroIconId);
  void OnHeroSelection(int32_t heroIconId);
  void ApproveButtonOnClick();
  void RequestHeroOptic(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Button> m_Button;
  platform::Ref<platform::Text> m_TicketAmount, m_TicketsText;
  platform::ObjectRef m_Info;
  platform::Color m_PriceColor;  // the price text's colour in the template
};
