/*
 * Runs the dialog of one owned hero, the tooltip of its equipment slots and an information sheet
 * for a base hero. HeroPanel is anchored on m_HeroId: Refresh looks up the hero, its base row and
 * its busy state by that id and then fills all three tabs, whichever is open. Switching tab or
 * hero therefore just changes a field and calls Refresh. Life is also redrawn every frame and
 * after answers that carry heroes. HeroDetailsPanel takes its content from the base tables and
 * needs m_HeroBaseId set before Start.
 */
#include "heroes/hero_panel.h"

#include <cmath>
#include <vector>

#include "heroes/equip_panel.h"
#include "heroes/healing_panel.h"
#include "heroes/hero_optic_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/hero_upgrade_panel.h"
#include "heroes/heroes_controller.h"
#include "items/item_info_control.h"
#include "net/answer_merged.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/confirmation_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroPanel);
VARNHOLD_COMPONENT(HeroEquipmentElement);
VARNHOLD_COMPONENT(HeroDetailsPanel);

namespace {

constexpr platform::Color kWhite{1, 1, 1, 1};
// The info tabs' buttons with the keys of their labels, named whole so a search finds them.
struct Tab {
  const char* button;
  const char* label;
};
constexpr Tab kTabs[3] = {{"Equipment", "HeroPanel.Button.Equipment"},
                          {"Skills", "HeroPanel.Button.Skills"},
                          {"Stats", "HeroPanel.Button.Stats"}};
// Paired by index with the slot numbers in RefreshSkills, so both arrays must keep the same order.
constexpr const char* kSkillCards[4] = {"HeroSkillElement1", "HeroSkillElement2", "HeroSkillElement11", "HeroSkillElement12"};

// One line of the stats tab. The member pointers name a field without naming a hero, so the same
// table serves whichever hero is shown. A non-null armor marks a line with two numbers, damage and
// armor; the others have a single value.
struct StatRow {
  const char* row;
  const char* label;
  int32_t DataHero::*value;
  int32_t DataHero::*armor;  // battle rows only
  bool percentage;
};

// Built on the first call and then shared: Awake writes the labels from it and RefreshStats the
// numbers. The row name is the start of the object path, so "BattleWarm" leads to
// "BattleWarm/Label", "BattleWarm/Damage" and "BattleWarm/Armor" and has to match the layout.
const std::vector<StatRow>& StatRows() {
  static const std::vector<StatRow> rows = {
      {"BattleAll", "HeroPanel.Values.All", &DataHero::m_BonusDmg1, &DataHero::m_BonusArm1, true},
      {"BattleWarm", "HeroPanel.Values.Warm", &DataHero::m_BonusDmg2, &DataHero::m_BonusArm2, true},
      {"BattleCold", "HeroPanel.Values.Cold", &DataHero::m_BonusDmg3, &DataHero::m_BonusArm3, true},
      {"BattleMelee", "HeroPanel.Values.Melee", &DataHero::m_BonusDmgMelee, &DataHero::m_BonusArmMelee, true},
      {"BattleRanged", "HeroPanel.Values.Ranged", &DataHero::m_BonusDmgRanged, &DataHero::m_BonusArmRanged, true},
      {"BattleMagic", "HeroPanel.Values.Magic", &DataHero::m_BonusDmgMagic, &DataHero::m_BonusArmMagic, true},
      {"BattleR1", "HeroPanel.Values.Region1", &DataHero::m_BonusDmg4, &DataHero::m_BonusArm4, true},
      {"BattleR2", "HeroPanel.Values.Region2", &DataHero::m_BonusDmg5, &DataHero::m_BonusArm5, true},
      {"BattleR3", "HeroPanel.Values.Region3", &DataHero::m_BonusDmg6, &DataHero::m_BonusArm6, true},
      {"BattleR4", "HeroPanel.Values.Region4", &DataHero::m_BonusDmg7, &DataHero::m_BonusArm7, true},
      {"BattleR5", "HeroPanel.Values.Region5", &DataHero::m_BonusDmg8, &DataHero::m_BonusArm8, true},
      {"BattleR6", "HeroPanel.Values.Region6", &DataHero::m_BonusDmg9, &DataHero::m_BonusArm9, true},
      {"GeneralInitiative", "HeroPanel.Values.Initiative", &DataHero::m_BonusInit, nullptr, false},
      {"GeneralExperience", "HeroPanel.Values.Experience", &DataHero::m_BonusExp, nullptr, true},
      {"MissionGold", "HeroPanel.Values.Gold", &DataHero::m_BonusGold, nullptr, true},
      {"MissionJewel", "HeroPanel.Values.ChanceJewel", &DataHero::m_BonusJewel, nullptr, true},
      {"MissionPlant", "HeroPanel.Values.ChancePlant", &DataHero::m_BonusPlant, nullptr, true},
      {"MissionDuration", "HeroPanel.Values.MissionDuration", &DataHero::m_BonusDuration, nullptr, true},
      {"AdventureSkill", "HeroPanel.Values.AdventureSkill", &DataHero::m_AdventureSkill, nullptr, false},
      {"AdventureCooldown", "HeroPanel.Values.AdventureCooldown", &DataHero::m_AdventureCooldown, nullptr, true},
      {"AdventureLoot", "HeroPanel.Values.AdventureLoot", &DataHero::m_AdventureLoot, nullptr, true},
  };
  return rows;
}

// Leaves out null entries, so OnHeroNavClick can dereference each element. The map's order is kept
// and is the order in which the arrows step through the heroes.
std::vector<std::shared_ptr<DataHero>> Heroes() {
  std::vector<std::shared_ptr<DataHero>> heroes;
  for (const auto& [id, hero] : Data::m_Hero) {
    if (hero) heroes.push_back(hero);
  }
  return heroes;
}

void SetActive(platform::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

HeroPanel* HeroPanel::Show(int64_t heroId) {
  HeroPanel* panel = Open();
  // Stored after Open has returned; Start is the first to need it, through Refresh.
  if (panel) panel->m_HeroId = heroId;
  return panel;
}

void HeroPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Buttons, "Panel/Buttons");
  parts.Bind(m_HeroInfoControl, "Panel/HeroInfoControl");
  parts.Bind(m_NavL, "Panel/HeroInfoControl/ButtonNavL");
  parts.Bind(m_NavR, "Panel/HeroInfoControl/ButtonNavR");
  parts.Bind(m_EquipmentControl, "Panel/InfoControl/Equipment");
  parts.Bind(m_Heal, "Panel/InfoControl/Equipment/Life/Button");
  parts.Bind(m_SkillsControl, "Panel/InfoControl/Skills");
  parts.Bind(m_StatsControl, "Panel/InfoControl/Stats");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("OnInfoButtonClick", [this](int32_t tab) { OnInfoButtonClick(tab); });
  parts.Operation("OnHeroNavClick", [this](int32_t nav) { OnHeroNavClick(nav); });
  parts.Operation("OnEquipmentChange", [this] { OnEquipmentChange(); });
  parts.Operation("OnHealClick", [this] { OnHealClick(); });
  parts.Operation("OnOpticClick", [this] { OnOpticClick(); });
  parts.Operation("OnUpgradeClick", [this] { OnUpgradeClick(); });
  parts.Operation("OnSkillChange", [this] { OnSkillChange(); });
  parts.Operation("OnDismissClick", [this] { OnDismissClick(); });
}

void HeroPanel::Awake() {
  PreparePanel(this, true);
  // Such an answer redraws only the life text and the heal button. The other values wait for the
  // next Refresh.
  AnswerMerged::Merged.AddListener(this, [this](const AnswerMerged& answer) {
    if (answer.Has("aHero")) RefreshLife();
  });
  ui::SetText(m_Headline, Language::Get("HeroPanel.Headline"));
  if (platform::GameObject* buttons = m_Buttons.Get()) {
    for (const Tab& tab : kTabs) ui::SetText(buttons, std::string(tab.button) + "/Text", Language::Get(tab.label));
  }
  if (platform::GameObject* equipment = m_EquipmentControl.Get()) {
    ui::SetText(equipment, "Life/Button/Text", Language::Get("HeroPanel.Heal"));
    ui::SetText(equipment, "ButtonEquipment/Text", Language::Get("HeroPanel.EquipmentChange") + "...");
    ui::SetText(equipment, "ButtonUpgrade/Text", Language::Get("HeroPanel.Upgrade"));
    ui::SetText(equipment, "ButtonDismiss/Text", Language::Get("HeroPanel.Dismiss"));
    ui::SetText(equipment, "ButtonOptic/Text", Language::Get("HeroPanel.Optic"));
  }
  if (platform::GameObject* skills = m_SkillsControl.Get())
    ui::SetText(skills, "ButtonChange/Text", Language::Get("All.Change") + "...");
  if (platform::GameObject* stats = m_StatsControl.Get()) {
    ui::SetText(stats, "HeadlineBattle/Label", Language::Get("HeroPanel.Stats.Battle"));
    ui::SetText(stats, "HeadlineGeneral/Label", Language::Get("HeroPanel.Stats.General"));
    ui::SetText(stats, "HeadlineMission/Label", Language::Get("HeroPanel.Stats.Mission"));
    ui::SetText(stats, "HeadlineAdventure/Label", Language::Get("HeroPanel.Stats.Adventure"));
    for (const StatRow& row : StatRows()) ui::SetText(stats, std::string(row.row) + "/Label", Language::Get(row.label));
  }
}

void HeroPanel::Start() {
  // With a single hero a step would lead back to the same one, so both arrows are disabled. This
  // is decided once, as Refresh does not touch them.
  const bool several = Data::m_Hero.size() > 1;
  if (platform::Button* left = m_NavL.Get()) left->interactable = several;
  if (platform::Button* right = m_NavR.Get()) right->interactable = several;
  Refresh();
  Data::TutorialStepDone(4);
}

// Reads the life anew each frame, so a change in what GetLife returns shows up without a full
// Refresh.
void HeroPanel::Update() { RefreshLife(); }

void HeroPanel::Refresh() {
  // The hero is looked up by id each time instead of trusting the old pointer, since the entry may
  // have been replaced or removed in between. An unknown id sets m_Hero to null, which the refresh
  // methods check for.
  auto found = Data::m_Hero.find(m_HeroId);
  m_Hero = found != Data::m_Hero.end() ? found->second : nullptr;
  // Taken here and not per frame: RefreshLife reuses the stored value for the heal button until
  // the next Refresh.
  m_IsHeroBusy = Helper::IsHeroBusy(m_HeroId);
  m_BaseHero = m_Hero ? Base::m_Hero.Find(m_Hero->m_BaseId) : nullptr;
  platform::GameObject* contents[3] = {m_EquipmentControl.Get(), m_SkillsControl.Get(), m_StatsControl.Get()};
  // Tabs count from 1 and the arrays from 0, hence tab - 1. With m_SelectedInfo 2 the "Skills"
  // button is disabled and only the skills content is active, while the other two buttons can be
  // tapped.
  for (int32_t tab = 1; tab <= 3; ++tab) {
    if (platform::GameObject* buttons = m_Buttons.Get()) {
      if (auto* button = buttons->Find<platform::Button>(kTabs[tab - 1].button)) button->interactable = tab != m_SelectedInfo;
    }
    SetActive(contents[tab - 1], tab == m_SelectedInfo);
  }
  if (!m_Hero) return;  // dismissed or gone with an answer: the dialog keeps what it shows
  RefreshEquipment();
  RefreshSkills();
  RefreshStats();
  platform::GameObject* header = m_HeroInfoControl.Get();
  if (!header) return;
  ui::SetImage(header->Find<platform::Image>("Hero/Background"), m_BaseHero ? m_BaseHero->GetBackground() : Helper::GetQualityBackground(0));
  ui::SetImage(header->Find<platform::Image>("Hero/Background/Icon"), m_Hero->GetIcon());
  ui::SetText(header, "Stats/Name", m_Hero->m_Name);
  ui::SetText(header, "Stats/Level", Language::Get("All.Level", m_Hero->m_Level));
  ui::SetImage(header->Find<platform::Image>("Stats/AttackType"), assets::Resource(Language::Format("misc/attack{0}", m_Hero->m_BaseId % 10)));
  // A level without an experience need shows an empty bar instead of dividing by zero. 45 of 60
  // fills the bar to 0.75 and reads 75%; the text rounds down, so 599 of 600 still reads 99%.
  const int32_t needed = Helper::GetHeroExp(m_Hero->m_Level);
  const float ratio = needed > 0 ? static_cast<float>(m_Hero->m_Exp) / static_cast<float>(needed) : 0.0f;
  if (auto* filler = header->Find<platform::Image>("Stats/Exp/Filler")) filler->SetFillAmount(ratio);
  ui::SetText(header, "Stats/Exp/Progress", Language::Format("{0}%", static_cast<int64_t>(std::floor(ratio * 100))));
}

void HeroPanel::RefreshEquipment() {
  platform::GameObject* equipment = m_EquipmentControl.Get();
  if (!equipment || !m_Hero) return;
  ui::SetImage(equipment->Find<platform::Image>("Image"), m_Hero->GetImage());
  std::vector<platform::GameObject*> slots;
  // First pass: every slot goes back to its empty look before the items are drawn. Without it, an
  // item taken off, or one of the hero shown before, would stay visible.
  for (int32_t s = 0; s < 10; ++s) {
    platform::GameObject* slot = equipment->Find("Image/Slot" + std::to_string(s));
    // Pushed even when null, so that the index in the vector stays equal to the slot number.
    slots.push_back(slot);
    if (!slot) continue;
    if (auto* bg = slot->Find<platform::Image>("Background")) {
      ui::SetImage(bg, Helper::GetQualityBackground(0));
      // The full colour must be restored because draw may have left this background at 0.7 for a
      // two-handed item.
      bg->color = kWhite;
    }
    if (auto* icon = slot->Find<platform::Image>("Icon")) {
      ui::SetImage(icon, BaseItem::GetIconByName(Language::Format("slot{0}", s)));
      icon->color = {1, 1, 1, 0.5f};
    }
    // An emptied slot must also forget its item, or pressing it would still open the old tooltip.
    if (auto* element = slot->GetComponent<HeroEquipmentElement>()) element->m_Item = nullptr;
  }
  // Indexes the vector unchecked and dereferences the item, so callers must pass a slot from 0 to
  // 9 and a non-null item. The loop below filters for both.
  auto draw = [&](int32_t s, const std::shared_ptr<DataItem>& item, float bgAlpha, float iconAlpha) {
    platform::GameObject* slot = slots[static_cast<size_t>(s)];
    if (!slot) return;
    if (auto* bg = slot->Find<platform::Image>("Background")) {
      ui::SetImage(bg, Helper::GetItemBackground(item->m_BaseId));
      bg->color = {1, 1, 1, bgAlpha};
    }
    if (auto* icon = slot->Find<platform::Image>("Icon")) {
      ui::SetImage(icon, Helper::GetItemIcon(item->m_BaseId));
      icon->color = {1, 1, 1, iconAlpha};
    }
    if (auto* element = slot->GetComponent<HeroEquipmentElement>()) element->m_Item = item;
  };
  for (const auto& [id, item] : Data::m_Item) {
    // Equipment is not stored with the hero: an item counts as worn when its m_HeroId is the
    // hero's id, so all items are searched.
    if (!item || item->m_HeroId != m_HeroId) continue;
    const int32_t s = Helper::GetItemSlot(*item);
    if (s < 0 || s > 9) continue;
    draw(s, item, 1, 1);
    // A two-handed item in slot 0 is drawn again in slot 1, paler, with 0.7 for the background and
    // 0.5 for the icon. Slot 1 then holds the same item, so pressing it opens the same tooltip.
    if (s == 0 && Helper::IsItem2HSlot(*item)) draw(1, item, 0.7f, 0.5f);
  }
  RefreshLife();
  ui::SetText(equipment, "Damage/Value", Language::Format("{0}", m_Hero->m_Damage));
  ui::SetText(equipment, "Armor/Value", Language::Format("{0}", m_Hero->m_Armor));
  // Qualities up to 2 show the upgrade button, 3 and above hide it. A hero without a base row has
  // no button either.
  SetActive(equipment->Find("ButtonUpgrade"), m_BaseHero && m_BaseHero->m_Quality < 3);
}

// Runs every frame besides the calls from RefreshEquipment and merged answers. A life of 80 out of
// 100 puts the 80 in red and enables healing unless the hero is busy; 100 out of 100 is plain text
// with the heal button disabled.
void HeroPanel::RefreshLife() {
  platform::GameObject* equipment = m_EquipmentControl.Get();
  if (!equipment || !m_Hero) return;
  const int32_t life = m_Hero->GetLife();
  const bool hurt = life < m_Hero->m_LifeMax;
  ui::SetText(equipment, "Life/Value",
              Language::Format(hurt ? "<color=#ff0000>{0}</color> / {1}" : "{0} / {1}", life, m_Hero->m_LifeMax));
  if (platform::Button* heal = m_Heal.Get()) heal->interactable = hurt && !m_IsHeroBusy;
}

void HeroPanel::RefreshStats() {
  platform::GameObject* stats = m_StatsControl.Get();
  if (!stats || !m_Hero) return;
  for (const StatRow& row : StatRows()) {
    const std::string name(row.row);
    // The armor pointer decides which objects are written: "/Damage" and "/Armor" for a pair,
    // "/Value" for a single number. In the expressions below row.value binds tighter than .*, so
    // the pointer is read from the row first and then applied to the hero.
    if (row.armor) {
      ui::SetText(stats, name + "/Damage", GetFormattedValue((*m_Hero).*row.value, row.percentage));
      ui::SetText(stats, name + "/Armor", GetFormattedValue((*m_Hero).*row.armor, row.percentage));
    } else {
      ui::SetText(stats, name + "/Value", GetFormattedValue((*m_Hero).*row.value, row.percentage));
    }
  }
}

// Turns 5 into "+5", or "+5%" for a percentage, and 0 into "-" without a percent sign. A negative
// number gets its sign from std::to_string, so only the plus is added here.
std::string HeroPanel::GetFormattedValue(int32_t value, bool isPercentage) {
  if (value == 0) return "-";
  std::string text = (value > 0 ? "+" : "") + std::to_string(value);
  return isPercentage ? text + "%" : text;
}

void HeroPanel::RefreshSkills() {
  platform::GameObject* skills = m_SkillsControl.Get();
  if (!skills || !m_Hero) return;
  const std::string headline = Language::Get("HeroPanel.Button.Skills");
  ui::SetText(skills, "HeadlineDuel/Text", Language::Format("{0} ({1})", headline, Language::Get("DuelPanel.Headline")));
  ui::SetText(skills, "HeadlineAdventure/Text", Language::Format("{0} ({1})", headline, Language::Get("AdventurePanel.Headline")));
  const int32_t slots[4] = {1, 2, 11, 12};
  for (size_t i = 0; i < 4; ++i) {
    platform::GameObject* cardObject = skills->TryFind(kSkillCards[i]);
    auto* card = cardObject ? cardObject->GetComponent<HeroSkillElement>() : nullptr;
    if (!card) continue;
    // Runs on every refresh, so the cards follow the hero when the arrows change it; only the
    // listener is tied to the first pass.
    card->Set(slots[i], HeroSkillId(*m_Hero, slots[i]), HeroSkillLevel(*m_Hero, slots[i]));
    // Bound once, so one tap opens the skill dialog once however often the dialog refreshes.
    if (!m_SkillCardsBound) card->OnClick.AddListener(this, [this] { OnSkillChange(); });
  }
  // Set after the loop and not inside it, otherwise the first card alone would get its listener.
  m_SkillCardsBound = true;
}

// Expects 1 for equipment, 2 for skills or 3 for stats. Another number matches no tab in Refresh,
// which would then hide all three contents.
void HeroPanel::OnInfoButtonClick(int32_t selectedInfo) {
  m_SelectedInfo = selectedInfo;
  Refresh();
}

// Steps through the heroes in a ring. With three heroes and the last one shown, i is 2 and a step
// of 1 gives (1 + 2) % 3 = 0, the first. From the first, a step of -1 leaves -1 after the inner
// remainder, because C++ keeps the sign, and adding the count turns it into 2, the last.
void HeroPanel::OnHeroNavClick(int32_t nav) {
  const auto heroes = Heroes();
  if (heroes.empty()) return;
  const int32_t count = static_cast<int32_t>(heroes.size());
  // Stays 0 when the shown hero is no longer in the list, so the step then counts from the first
  // one.
  int32_t i = 0;
  for (int32_t k = 0; k < count; ++k) {
    if (heroes[static_cast<size_t>(k)]->m_Id == m_HeroId) i = k;
  }
  // Kept non-negative for any step the layout may give.
  const int32_t next = ((nav + i) % count + count) % count;
  m_HeroId = heroes[static_cast<size_t>(next)]->m_Id;
  Refresh();
}

// This dialog and the upgrade dialog get just the id, so they need no check. Healing, portrait and
// skills are handed the hero object and are opened only while m_Hero is set.
void HeroPanel::OnEquipmentChange() { EquipPanel::Show(m_HeroId); }

void HeroPanel::OnHealClick() {
  if (m_Hero) HealingPanel::Show(m_Hero);
}

void HeroPanel::OnOpticClick() {
  if (m_Hero) HeroOpticPanel::Show(m_Hero);
}

void HeroPanel::OnUpgradeClick() { HeroUpgradePanel::Show(m_HeroId); }

void HeroPanel::OnSkillChange() {
  if (m_Hero) HeroSkillPanel::Show(m_Hero);
}

// Sends nothing itself. The request starts in ClickHeroDismiss, which the confirmation dialog
// calls back on approval.
void HeroPanel::OnDismissClick() {
  ConfirmationPanel* confirm = ConfirmationPanel::Show();
  if (!confirm) return;
  confirm->SetHeadline(Language::Get("ConfirmationPanel.HeroDismiss.Headline"));
  confirm->SetContent(Language::Get("ConfirmationPanel.HeroDismiss.Content"));
  confirm->SetToggle(Language::Get("ConfirmationPanel.HeroDismiss.Toggle"));
  confirm->SetButton(Language::Get("ConfirmationPanel.HeroDismiss.Button"));
  confirm->AddExternalNotificationApprove(platform::Bind(this, &HeroPanel::ClickHeroDismiss));
}

void HeroPanel::ClickHeroDismiss() {
  RequestFactory::HeroDismiss(platform::Bind(this, &HeroPanel::RequestHeroDismiss), m_HeroId);
}

void HeroPanel::RequestHeroDismiss(bool result) {
  // A refused dismissal leaves the dialog open on the same hero. After a successful one the scene
  // is redrawn, if it exists, so that the hero's tile does not linger.
  if (!result) return;
  if (HeroesController* scene = HeroesController::Instance.Get()) scene->Refresh();
  ClosePanel();
}

// The tooltip lasts as long as the press: it opens here and goes in OnPointerUp. An empty slot has
// no item and shows nothing.
void HeroEquipmentElement::OnPointerDown(const platform::PointerEvent&) {
  if (m_Item) ShowItemDetails();
}

void HeroEquipmentElement::OnPointerUp(const platform::PointerEvent&) { HideItemDetails(); }

void HeroEquipmentElement::ShowItemDetails() {
  // Keeps it to one tooltip per slot. If one were still open, overwriting m_Tooltip would lose the
  // reference needed to destroy it.
  HideItemDetails();
  platform::GameObject* canvas = platform::FindObject("Canvas");
  if (!canvas || !m_Item) return;
  platform::GameObject* tooltip = platform::Instantiate("prefab/RecipeTooltip", canvas);
  if (!tooltip) return;
  // Stored before the card is looked for, so that the tooltip is removed on release even if it
  // ends up without a card.
  m_Tooltip = tooltip;
  // The card is its own template: copied into the tooltip unless the tooltip brings one.
  platform::GameObject* cardObject = tooltip->TryFind("ItemInfoControl");
  if (!cardObject) cardObject = platform::Instantiate("prefab/ItemInfoControl", tooltip);
  if (auto* card = cardObject ? cardObject->GetComponent<ItemInfoControl>() : nullptr) {
    card->Initialize(ItemInfoControl::PANEL_CHEST);
    card->SetItem(m_Item);
  }
}

// Can be called with no tooltip open, as OnPointerUp does after a press on an empty slot.
void HeroEquipmentElement::HideItemDetails() {
  if (platform::GameObject* tooltip = m_Tooltip.Get()) platform::Destroy(tooltip);
  m_Tooltip = {};
}

HeroDetailsPanel* HeroDetailsPanel::Show(int32_t heroBaseId) {
  HeroDetailsPanel* panel = Open();
  if (panel) panel->m_HeroBaseId = heroBaseId;
  return panel;
}

void HeroDetailsPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateHeroSkillElement");
  // Without a path the template stays null, and Refresh then empties the two skill lists and adds
  // no cards.
  m_TemplateHeroSkillElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void HeroDetailsPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void HeroDetailsPanel::Awake() {
  PreparePanel(this, true);
  if (platform::GameObject* panel = m_Panel.Get()) {
    ui::SetText(panel, "Headline/Text", Language::Get("HeroDetailsPanel.Headline"));
    ui::SetText(panel, "HeadlineDuel/Text", Language::Get("HeroDetailsPanel.Duel.Headline"));
    ui::SetText(panel, "HeadlineAdventure/Text", Language::Get("HeroDetailsPanel.Adventure.Headline"));
  }
}

void HeroDetailsPanel::Start() {
  // An id without a row leaves m_BaseHero null, and Refresh then writes nothing.
  m_BaseHero = Base::m_Hero.Find(m_HeroBaseId);
  Refresh();
}

void HeroDetailsPanel::Refresh() {
  platform::GameObject* info = m_InfoControl.Get();
  if (!info || !m_BaseHero) return;
  const BaseHero& hero = *m_BaseHero;
  ui::SetText(info, "Class", Language::Get(Language::Format("BaseHero:{0}", hero.m_Id)));
  ui::SetImage(info->Find<platform::Image>("Icon"), Helper::GetHeroImage(hero.m_Id));
  ui::SetText(info, "Damage", std::to_string(hero.m_Damage));
  ui::SetText(info, "Armor", std::to_string(hero.m_Armor));
  ui::SetText(info, "Life", std::to_string(hero.m_Life));
  ui::SetText(info, "DamageLevel", Language::Get("HeroDetailsPanel.Info.PerLevel", hero.m_DamageLevel));
  ui::SetText(info, "ArmorLevel", Language::Get("HeroDetailsPanel.Info.PerLevel", hero.m_ArmorLevel));
  ui::SetText(info, "LifeLevel", Language::Get("HeroDetailsPanel.Info.PerLevel", hero.m_LifeLevel));
  platform::GameObject* panel = m_Panel.Get();
  // Each list is tied to one skill slot: "Duel" to 1 and "Adventure" to 11. Skills of slots 2 and
  // 12, which HeroPanel also shows, do not appear here.
  for (const auto& [list, slot] : {std::pair{"Duel", 1}, std::pair{"Adventure", 11}}) {
    platform::GameObject* cards = panel ? panel->TryFind(list) : nullptr;
    // Clears the list before the template is checked, so a repeated Refresh does not add the same
    // cards twice.
    Helper::DestroyChilds(cards);
    if (!cards || !m_TemplateHeroSkillElement) continue;
    for (const auto& [id, skill] : Base::m_Skill) {
      if (!skill || skill->m_HeroBaseId1 != hero.m_Id || skill->m_Slot != slot) continue;
      platform::GameObject* cardObject = platform::Instantiate(*m_TemplateHeroSkillElement, cards);
      // The level is 0 because a base hero is shown and there is no owned hero to take a skill
      // level from.
      if (auto* card = cardObject->GetComponent<HeroSkillElement>()) card->Set(slot, skill->m_Id, 0);
    }
  }
}
