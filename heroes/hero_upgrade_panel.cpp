/*
 * Shows what raising one hero to the next class brings and costs, and sends the request for it.
 * Show stores the hero's id, and Start reads it later to fill both hero columns, the prices, the
 * skills and the error line from Data and Base. The view is a snapshot taken in Start and does not
 * follow later changes. Approving sends the id to the server, and only a successful answer
 * refreshes the heroes scene and closes the dialogs.
 */
#include "heroes/hero_upgrade_panel.h"

#include <algorithm>
#include <vector>

#include "heroes/hero_panel.h"
#include "heroes/hero_skill_panel.h"
#include "heroes/heroes_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroUpgradePanel);

namespace {

constexpr int32_t kUpgradeTickets = 16;

// Keyed by the hero's present class, not the one he is raised to. A class missing here yields an
// empty list, so Start adds no skill rows for it.
std::vector<int32_t> StepSkills(int32_t heroBaseId) {
  switch (heroBaseId) {
    case 1: return {101, 102, 103, 1211};
    case 2: return {201, 202, 203, 1221};
    case 3: return {301, 302, 303, 1231};
    case 11: return {401, 402, 1311, 1312};
    case 12: return {501, 502, 1321, 1322};
    case 13: return {601, 602, 1331, 1332};
    default: return {};
  }
}

std::string Price(int32_t price, bool lacking) {
  return Language::Format(lacking ? "<color=#bf0000>{0}</color>" : "{0}", price);
}

// Shared by both columns. Name and icon come from the same hero in either case, so the two differ
// only in background, level and the three values passed in.
void FillHero(platform::GameObject* root, const DataHero& hero, int32_t backgroundClass, int32_t level, int32_t damage,
              int32_t armor, int32_t life) {
  if (!root) return;
  ui::SetText(root, "HeroElement/Name", hero.m_Name);
  ui::SetImage(root->Find<platform::Image>("HeroElement/Background/Icon"), hero.GetIcon());
  ui::SetImage(root->Find<platform::Image>("HeroElement/Background"), Helper::GetHeroBackground(backgroundClass));
  ui::SetText(root, "HeroElement/Level/Text", Language::Format("{0}", level));
  ui::SetText(root, "Damage", std::to_string(damage));
  ui::SetText(root, "Armor", std::to_string(armor));
  ui::SetText(root, "Life", std::to_string(life));
}

}  // namespace

// The id has to be set before Start runs, as Start looks the hero up by it and closes the panel if
// nothing is found.
HeroUpgradePanel* HeroUpgradePanel::Show(int64_t heroId) {
  HeroUpgradePanel* panel = Open();
  if (panel) panel->m_HeroId = heroId;
  return panel;
}

// The values stand in the order tickets, cash, minimum level. For qualities 1 and 2 the price
// grows with the count from Helper: with two blue heroes a quality 1 step costs 25 * 3 = 75
// tickets and 250 * 3 = 750 cash. The + 1 keeps the price above zero when the count is 0.
HeroUpgradePanel::Costs HeroUpgradePanel::GetCosts(int32_t quality) {
  switch (quality) {
    case 0: return {5, 100, 21};
    case 1: {
      const int32_t n = Helper::getHeroBlueCount();
      return {25 * (n + 1), 250 * (n + 1), 31};
    }
    case 2: {
      const int32_t e = Helper::getHeroEpicCount();
      return {50 * (e + 1), 500 * (e + 1), 41};
    }
    default: return {};
  }
}

// Level 25 gives 15. Levels up to 11 give 1, so the factor level - 1 in Start never turns
// negative.
int32_t HeroUpgradePanel::GetPreviewLevel(int32_t level) { return std::max(1, level - 10); }

void HeroUpgradePanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateHeroSkillElement");
  m_TemplateHeroSkillElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void HeroUpgradePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Hero1, "Panel/UpgradeControl/Hero1");
  parts.Bind(m_Hero2, "Panel/UpgradeControl/Hero2");
  parts.Bind(m_Tickets, "Panel/UpgradeTickets/Amount");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_CashAmount, "Panel/Button/CashAmount");
  parts.Bind(m_TicketAmount, "Panel/Button/TicketAmount");
  parts.Bind(m_Skills, "Panel/Skills");
  parts.Bind(m_Error, "Panel/Error");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ApproveButtonOnClick", [this] { ApproveButtonOnClick(); });
}

void HeroUpgradePanel::Awake() {
  PreparePanel(this, true);
  if (platform::GameObject* panel = m_Panel.Get()) {
    ui::SetText(panel, "Headline/Text", Language::Get("HeroUpgradePanel.Headline"));
    ui::SetText(panel, "HeadlineSkills/Text", Language::Get("HeroUpgradePanel.Skills.Headline"));
  }
}

void HeroUpgradePanel::Start() {
  auto found = Data::m_Hero.find(m_HeroId);
  std::shared_ptr<DataHero> hero = found == Data::m_Hero.end() ? nullptr : found->second;
  if (!hero) {
    ClosePanel();
    return;
  }
  auto base = Base::m_Hero.Find(hero->m_BaseId);
  const int32_t quality = base ? base->m_Quality : 0;
  const Costs costs = GetCosts(quality);
  const int32_t tickets = Helper::GetItemAmount(kUpgradeTickets);

  FillHero(m_Hero1.Get(), *hero, hero->m_BaseId, hero->m_Level, hero->m_Damage, hero->m_Armor, hero->m_LifeMax);
  // The next class lies 10 ids further on: 1 leads to 11.
  const int32_t nextId = hero->m_BaseId + 10;
  const int32_t level = GetPreviewLevel(hero->m_Level);
  auto next = Base::m_Hero.Find(nextId);
  // Stands in when the next class has no record, so that c has something to refer to; it must live
  // as long as c.
  BaseHero empty;
  const BaseHero& c = next ? *next : empty;
  // Level 1 has the bare base value and each further level adds one growth step. A level 25 hero
  // previews at 15, so his damage is m_Damage + 14 * m_DamageLevel.
  FillHero(m_Hero2.Get(), *hero, nextId, level, c.m_Damage + c.m_DamageLevel * (level - 1),
           c.m_Armor + c.m_ArmorLevel * (level - 1), c.m_Life + c.m_LifeLevel * (level - 1));

  ui::SetText(m_Tickets, Language::Format("{0}", tickets));
  const bool lackCash = Data::m_Cash < costs.cash;
  const bool lackTickets = tickets < costs.tickets;
  ui::SetText(m_CashAmount, Price(costs.cash, lackCash));
  ui::SetText(m_TicketAmount, Price(costs.tickets, lackTickets));
  bool possible = !lackCash && !lackTickets;

  Helper::DestroyChilds(m_Skills.Get());
  if (platform::GameObject* skills = m_Skills.Get()) {
    for (int32_t id : StepSkills(hero->m_BaseId)) {
      auto skill = Base::m_Skill.Find(id);
      if (!skill || !m_TemplateHeroSkillElement) continue;
      platform::GameObject* view = platform::Instantiate(*m_TemplateHeroSkillElement, skills);
      if (auto* element = view->GetComponent<HeroSkillElement>()) element->Set(skill->m_Slot, id, 0);
    }
    if (next && next->m_Quality == 3) {
      if (platform::GameObject* epic = platform::Instantiate("prefab/HeroSkillEpic", skills))
        ui::SetText(epic, "Text", Language::Get("HeroUpgradePanel.Skill.Epic"));
    }
  }

  const auto worn = std::count_if(Data::m_Item.begin(), Data::m_Item.end(),
                                  [this](const auto& entry) { return entry.second && entry.second->m_HeroId == m_HeroId; });
  platform::Text* error = m_Error.Get();
  if (error) error->Object()->SetActive(false);
  std::string reason;
  // Only one reason is shown, and the level comes before worn equipment. Lacking cash or tickets
  // gives no text here, as the red price already tells it.
  if (hero->m_Level < costs.minLevel) reason = Language::Get("HeroUpgradePanel.Error.MinLevel", costs.minLevel);
  else if (worn > 0) reason = Language::Get("HeroUpgradePanel.Error.Equipment");
  if (!reason.empty()) {
    possible = false;
    if (error) {
      error->SetText(reason);
      error->Object()->SetActive(true);
    }
  }
  if (platform::Button* button = m_Button.Get()) button->interactable = possible;
}

void HeroUpgradePanel::ApproveButtonOnClick() {
  RequestFactory::HeroUpgrade(platform::Bind(this, &HeroUpgradePanel::RequestHeroUpgrade), m_HeroId);
}

// On failure the panel stays open as it was. On success the hero's own dialog, if open, is closed
// too instead of being redrawn.
void HeroUpgradePanel::RequestHeroUpgrade(bool result) {
  if (!result) return;
  if (HeroesController* scene = HeroesController::Instance.Get()) scene->Refresh();
  if (HeroPanel* hero = HeroPanel::Instance.Get()) hero->ClosePanel();
  ClosePanel();
}
