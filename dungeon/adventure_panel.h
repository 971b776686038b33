#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"
#include "shell/ui.h"
#include "state/data.h"

class HeroSelectionElement;

// One finished run whose reward box is not opened to the end: its level, age, bag and box. The
// row reads its record by run id every time, since answers replace the records.
class AdventureElement : public ui::ResultRow<AdventureElement, Data::m_Adventure> {
 public:
  int64_t m_Adventure = 0;  // the run's id
  static constexpr int64_t AdventureElement::*kId = &AdventureElement::m_Adventure;

  void Refresh();
  void UpdateTime();
  void OnButtonClick();
  void RequestAdventureLoot(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_LevelText, m_Time, m_ButtonText;
  platform::Ref<platform::CanvasGroup> m_Present, m_Bag;
  platform::ObjectRef m_PresentCheck, m_BagCheck;
  platform::Ref<platform::Button> m_Button;
};

// The adventure lobby: the level to play and its expected loot, free runs and tickets, the
// potion, the hero, the start of a run, and the finished runs with their bags and boxes.
class AdventurePanel : public DefaultPanel<AdventurePanel> {
 public:
  // Finished runs, newest first.
  struct SortAdventure {
    static int Compare(const DataAdventure& e1, const DataAdventure& e2);
  };

  std::shared_ptr<const platform::Template> m_Template;
  platform::ObjectRef m_Panel, m_InfoControl, m_ResultControl, m_ResultList;
  platform::Ref<platform::Text> m_TextFree;
  platform::Ref<platform::Button> m_ButtonStart;
  int32_t m_Free = 0;
  int32_t m_Tickets = 0;
  int32_t m_Level = 1;
  bool m_Visible = false;
  std::vector<platform::Ref<HeroSelectionElement>> m_Heroes;
  int64_t m_HeroSelection = 0;  // 0 while no hero is chosen

  static AdventurePanel* Show();
  void Refresh();
  void UpdateTimer();
  void UpdateLevel();
  void UpdateLoot();
  void OnClickLevel(int32_t i);
  void OnClickRewards();
  void RequestAdventureStart();
  void SetHeroSelection(int64_t id);
  void RequestAdventure(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_ResultHeadline, m_LevelLabel, m_LootLabel, m_FreeLabel, m_TicketsLabel,
      m_PotionLabel, m_ButtonRewardsText, m_ButtonStartText, m_LevelText, m_TicketsAmount, m_PotionAmount;
  platform::Ref<platform::Button> m_LevelPlus, m_LevelMinus;
  platform::Ref<platform::Image> m_LootValue;
  platform::Ref<platform::Toggle> m_PotionToggle;
  platform::ObjectRef m_HeroList;
};

// What a run can drop: the first group in one list, every other group in the second.
class AdventureDropPanel : public DefaultPanel<AdventureDropPanel> {
 public:
  platform::ObjectRef m_LootList1, m_LootList2;
  std::shared_ptr<const platform::Template> m_TemplateStorageElement;

  static AdventureDropPanel* Show();
  void ShowDrops();
  void RequestAdventureDrop(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineBox;
};
