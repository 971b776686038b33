#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

class BaseHero;

// The hero classes for hire (qualities 0 and 1), each with its values, gains per level and price;
// buying one fills a free hero slot. Built once when it opens.
class HeroMarketPanel : public DefaultPanel<HeroMarketPanel> {
 public:
  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_List;
  bool m_FreeSlot = false;
  int32_t m_HireHeroBaseId = 0;

  static HeroMarketPanel* Show() { return Open(); }

  void AddMarketHero(const BaseHero& hero);
  void ButtonHeroHireOnClick(int32_t heroBaseId);
  void ButtonHeroDetailsOnClick(int32_t heroBaseId);
  void ButtonHeroHireApprove();
  void RequestHeroHire(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline;
};
