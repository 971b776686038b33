#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

class DataHero;

// Heals a wounded hero for one cash or with the player's healing points; follows the hero's own
// regeneration every frame and closes once he is whole.
class HealingPanel : public DefaultPanel<HealingPanel> {
 public:
  std::shared_ptr<DataHero> m_Hero;
  platform::Ref<platform::Button> m_ButtonCash, m_ButtonHeal;
  platform::Ref<platform::Text> m_TextCash, m_TextHeal;
  int32_t m_AmountCash = 0;
  int32_t m_AmountHeal = 0;

  static HealingPanel* Show(const std::shared_ptr<DataHero>& hero);
  void RefreshButtons();
  void ButtonCashOnClick();
  void ButtonHealOnClick();
  void RequestHeroHeal(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The hero's record as the last answer left it (answers replace records).
  void TakeCurrentRecord();

  platform::Ref<platform::Text> m_Headline, m_Text, m_HealingPoints;
};
