#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "shell/default_panel.h"

class BaseHero;
class DataHero;
class DataItem;

// The dialog of one owned hero: a header (portrait, name, level, attack type, experience) and the
// tabs equipment, skills and stats; from here the hero is re-equipped, healed, upgraded,
// re-skilled, given another portrait, dismissed, or the next hero is shown.
class HeroPanel : public DefaultPanel<HeroPanel> {
 public:
  int64_t m_HeroId = 0;
  std::shared_ptr<DataHero> m_Hero;
  std::shared_ptr<BaseHero> m_BaseHero;
  platform::ObjectRef m_Panel, m_Buttons, m_HeroInfoControl, m_EquipmentControl, m_SkillsControl, m_StatsControl;
  int32_t m_SelectedInfo = 1;
  bool m_IsHeroBusy = false;

  static HeroPanel* Show(int64_t heroId);

  void Refresh();
  void RefreshLife();
  void RefreshEquipment();
  void RefreshSkills();
  void RefreshStats();
  // "-" for 0, else the value with its sign ("+12%", "-5%"; "+7" in the plain form).
  static std::string GetFormattedValue(int32_t value, bool isPercentage);

  void OnInfoButtonClick(int32_t selectedInfo);
  void OnHeroNavClick(int32_t nav);
  void OnEquipmentChange();
  void OnHealClick();
  void OnOpticClick();
  void OnUpgradeClick();
  void OnSkillChange();
  void OnDismissClick();
  void ClickHeroDismiss();
  void RequestHeroDismiss(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline;
  platform::Ref<platform::Button> m_NavL, m_NavR, m_Heal;
  bool m_SkillCardsBound = false;
};

// One slot of the hero dialog's equipment tab: while pressed it shows the worn item's card.
class HeroEquipmentElement : public platform::Component {
 public:
  std::shared_ptr<DataItem> m_Item;
  platform::ObjectRef m_Tooltip;

  void ShowItemDetails();
  void HideItemDetails();

 protected:
  bool WantsPointer() const override { return true; }
  void OnPointerDown(const platform::PointerEvent&) override;
  void OnPointerUp(const platform::PointerEvent&) override;
  void OnDestroy() override { HideItemDetails(); }
};

// The market's read-only description of a hero class: base values, gains per level and the
// class's duel and adventure skills.
class HeroDetailsPanel : public DefaultPanel<HeroDetailsPanel> {
 public:
  int32_t m_HeroBaseId = 0;
  std::shared_ptr<BaseHero> m_BaseHero;
  platform::ObjectRef m_Panel, m_InfoControl;
  std::shared_ptr<const platform::Template> m_TemplateHeroSkillElement;

  static HeroDetailsPanel* Show(int32_t heroBaseId);
  void Refresh();

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
};
