#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class HeroSelectionElement;

// The heroes of one raid attack: a tile per owned hero (those on a mission faded and locked) and
// one for the hired mercenary when he is free; one to three picked send the attack.
class RaidHeroPanel : public DefaultPanel<RaidHeroPanel> {
 public:
  static constexpr int32_t kTeamSize = 3;
  static constexpr int64_t kMercenary = -1;

  std::shared_ptr<const platform::Template> m_TemplateHeroSelectionElement;
  platform::ObjectRef m_HeroControl;
  platform::Ref<platform::Text> m_HeroStatus;
  std::vector<platform::Ref<HeroSelectionElement>> m_Heroes;

  static RaidHeroPanel* Show();
  void Refresh();
  void UpdateHeroControl();
  void OnButtonClick();
  void RequestRaidAttack(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void AddTile(int64_t id, bool busy);

  platform::Ref<platform::Text> m_Headline, m_HeadlineHero, m_ButtonText;
  platform::Ref<platform::Button> m_Button;
  platform::ObjectRef m_HeroList;
};
