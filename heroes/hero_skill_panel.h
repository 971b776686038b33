#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/event.h"
#include "platform/ui/parts.h"
#include "shell/default_panel.h"

class BaseHero;
class DataHero;

// The skill a hero holds in a slot (1, 2 duel; 11, 12 adventure) and its level; none for
// another slot.
int32_t HeroSkillId(const DataHero& hero, int32_t slot);
int32_t HeroSkillLevel(const DataHero& hero, int32_t slot);

// The card a skill element and a skill slot share: the frame and the banner in the slot's colours
// with the slot's name, and the skill's icon, name, description and cooldown.
class HeroSkillCard : public platform::PartsOwner {
 protected:
  void DeclareCardParts(platform::Parts& parts);
  // The banner, the skill and its texts shown or hidden.
  void ShowCard(bool on);
  void ShowSlot(int32_t slotId);

  platform::Ref<platform::Image> m_Frame, m_BannerImage, m_Icon;
  platform::Ref<platform::Text> m_BannerText, m_Name, m_Desc, m_Cooldown;
  platform::ObjectRef m_Banner, m_Skill;
};

// A compact read-only view of one slot's skill; a tap raises OnClick for its owner.
class HeroSkillElement : public HeroSkillCard {
 public:
  platform::Event<> OnClick;

  void Set(int32_t slotId, int32_t skillId, int32_t skillLevel);
  void ShowEmpty(int32_t slotId);
  void OnButtonClick();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
};

// One slot of the skill dialog: the chosen skill with its change and improve buttons, or the
// half-transparent look of a slot the hero's class does not open.
class HeroSkillControl : public HeroSkillCard {
 public:
  std::shared_ptr<DataHero> m_Hero;
  std::shared_ptr<BaseHero> m_BaseHero;
  int32_t m_Id = 0;
  int32_t m_SkillId = 0;
  int32_t m_SkillLevel = 0;
  bool m_IsActive = true;

  void Initialize(const std::shared_ptr<DataHero>& hero, int32_t id);
  void SetInactive(int32_t id);
  void Refresh();
  void ButtonChangeOnClick();
  void ButtonImproveOnClick();
  int32_t GetRequiredTickets() const { return GetRequiredTickets(m_Id, m_SkillLevel); }
  int32_t GetRequiredCash() const { return GetRequiredCash(m_Id, m_SkillLevel); }
  int32_t GetRequiredGold() const { return GetRequiredGold(m_Id, m_SkillLevel); }
  // The price of raising a skill of that slot from `level` by one.
  static int32_t GetRequiredTickets(int32_t slot, int32_t level);
  static int32_t GetRequiredCash(int32_t slot, int32_t level);
  static int32_t GetRequiredGold(int32_t slot, int32_t level);
  void ButtonImproveApprove();
  void RequestHeroSkill(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::CanvasGroup> m_Group, m_ChangeGroup, m_ImproveGroup;
  platform::Ref<platform::Text> m_ChangeText, m_ImproveText;
  platform::ObjectRef m_ButtonChange, m_ButtonImprove;
};

// The skill dialog of one hero: its two duel and two adventure slots and the skill tickets.
class HeroSkillPanel : public DefaultPanel<HeroSkillPanel> {
 public:
  std::shared_ptr<DataHero> m_Hero;
  platform::ObjectRef m_List;
  platform::Ref<HeroSkillControl> m_HeroSkillDuel1, m_HeroSkillDuel2, m_HeroSkillAdventure1, m_HeroSkillAdventure2;

  static HeroSkillPanel* Show(const std::shared_ptr<DataHero>& hero);
  void Refresh();
  void RefreshTickets();
  void ClosePanel();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Tickets;
};

// The skills a slot can take, shown once the server's skill levels have arrived; a pick puts
// the skill into the slot.
class SkillSelectionPanel : public DefaultPanel<SkillSelectionPanel> {
 public:
  std::shared_ptr<DataHero> m_Hero;
  int32_t m_Slot = 0;
  int32_t m_SkillId = 0;
  int32_t m_SkillLevel = 0;
  int32_t m_SelectedSkillId = 0;
  platform::ObjectRef m_List;
  std::shared_ptr<const platform::Template> m_TemplateSkillSelectionElement;

  static SkillSelectionPanel* Show(const std::shared_ptr<DataHero>& hero, int32_t slot);
  void Refresh();
  void SetSkill();
  static int32_t GetHeroSkillLevel(int32_t id);
  void AddSkillElement(int32_t skillId, int32_t skillLevel, bool isActive);
  void ButtonSelectOnClick(int32_t skillId);
  void RequestHeroSkillList(bool result);
  void RequestHeroSkill(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline;
};
