/*
 * Shows the stored result of one raid attack as a report. Start reads Data::m_ResultRaid, so that
 * has to be filled before the panel opens; RaidHeroPanel opens it only after a successful answer.
 * The heroes come as bare ids, and AddHero looks them up in the player's current data, so name,
 * level and life are those of the moment of drawing. The boss block is left to RaidStatusParts,
 * which is bound to nodes of this panel.
 */
#include "guild/raid_attack_panel.h"

#include <string>

#include "heroes/mercenary.h"
#include "platform/engine/log.h"
#include "shell/scrolling_text.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(RaidAttackPanel);

namespace {

// Skips a path that the row lacks, but needs a row that is not null.
void SetShown(const platform::GameObject* row, const char* path, bool shown) {
  if (platform::GameObject* part = row->TryFind(path)) part->SetActive(shown);
}

std::string Damage(int32_t damage, bool dashWhenNone) {
  if (dashWhenNone && damage == 0) return "-";
  return Language::Get("RaidAttackPanel.Raid.Damage", damage);
}

}  // namespace

RaidAttackPanel* RaidAttackPanel::Show() { return Open(); }

void RaidAttackPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineHero, "Panel/HeadlineHero/Text");
  parts.Bind(m_HeadlineLog, "Panel/HeadlineLog/Text");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Bind(m_HeroControl, "Panel/HeroControl");
  parts.Bind(m_RaidControl, "Panel/RaidControl");
  parts.Bind(m_LogControl, "Panel/LogControl");
  parts.Bind(m_Log, "Panel/LogControl/Scrollable/Rect/Text");
  m_Status.Declare(parts, "Panel/RaidControl/");
  parts.Bind(m_Attack1, "Panel/RaidControl/Attack1");
  parts.Bind(m_Attack2, "Panel/RaidControl/Attack2");
  parts.Bind(m_Attack3, "Panel/RaidControl/Attack3");
  parts.Bind(m_AttackSum, "Panel/RaidControl/AttackSum");
}

void RaidAttackPanel::Awake() {
  PreparePanel(this, true);
  // Loaded here because AddHero, called from Start, copies it for each row. While it is null, no
  // rows are added.
  m_TemplateHero = platform::LoadTemplate("prefab/HeroElement");
  ui::SetText(m_Headline, Language::Get("RaidAttackPanel.Headline"));
  ui::SetText(m_HeadlineHero, Language::Get("RaidAttackPanel.Hero.Headline"));
  ui::SetText(m_HeadlineLog, Language::Get("RaidAttackPanel.Log.Headline"));
  ui::SetText(m_ButtonText, Language::Get("All.Continue"));
  if (const platform::GameObject* block = m_RaidControl.Get()) {
    ui::SetText(block, "LifeLabel", Language::Get("RaidAttackPanel.Raid.Life"));
    ui::SetText(block, "Attack1Label", Language::Get("RaidAttackPanel.Raid.Attack1"));
    ui::SetText(block, "Attack2Label", Language::Get("RaidAttackPanel.Raid.Attack2"));
    ui::SetText(block, "Attack3Label", Language::Get("RaidAttackPanel.Raid.Attack3"));
    ui::SetText(block, "AttackSumLabel", Language::Get("RaidAttackPanel.Raid.AttackSum"));
  }
}

void RaidAttackPanel::Start() {
  StartPanel();
  const DataResultRaid& result = *Data::m_ResultRaid;
  // AddHero only appends, so whatever the layout already holds in the list has to go first.
  Helper::DestroyChilds(m_HeroControl.Get());
  // Id 0 is an unused place: the ids 17, 42 and 0 give two rows. Negative ids pass, because
  // AddHero draws the mercenary for them.
  for (const int64_t id : result.m_HeroId)
    if (id != 0) AddHero(id);
  // With base id 0 there is no raid to draw, and the boss block keeps what the layout shows.
  if (Data::m_Raid->m_BaseId != 0) m_Status.Draw();
  ui::SetText(m_Attack1, Damage(result.m_DamageAttack1, false));
  // Only attacks 2 and 3 turn zero into a dash. Damages of 120, 0 and 0 with the sum 120 show 120,
  // a dash, a dash and 120, while a first attack without damage still shows its 0.
  ui::SetText(m_Attack2, Damage(result.m_DamageAttack2, true));
  ui::SetText(m_Attack3, Damage(result.m_DamageAttack3, true));
  ui::SetText(m_AttackSum, Damage(result.m_DamageSum, false));
  ui::SetScrollingText(m_Log, Helper::BattleLogFormatter(result.m_Log));
}

// Brings a new row into a common state, then fills it in one of three ways: as the mercenary, as a
// hero the player no longer has, or as one of the player's heroes. Each of the first two returns
// early, so a change meant for all rows belongs before the test for a negative id.
void RaidAttackPanel::AddHero(int64_t id) {
  platform::GameObject* control = m_HeroControl.Get();
  if (!m_TemplateHero || !control) return;
  platform::GameObject* row = platform::Instantiate(*m_TemplateHero, control);
  // A report, not a choice: the row takes no tap.
  if (auto* button = row->GetComponent<platform::Button>()) {
    button->onClick.RemoveAllListeners();
    button->interactable = false;
  }
  auto* background = row->Find<platform::Image>("Background");
  auto* icon = row->Find<platform::Image>("Background/Icon");
  auto* life = row->Find<platform::Image>("LifeBorder/LifeBar");
  // White shows the pictures in their own colours, whatever tint the template was saved with.
  for (platform::Image* image : {background, icon})
    if (image) image->color = {1, 1, 1, 1};
  // Both groups are set explicitly, so that the row does not depend on which parts the template
  // has switched on.
  for (const char* path : {"Name", "Level", "Level/Text", "LifeBorder", "LifeBorder/LifeBar"}) SetShown(row, path, true);
  for (const char* path : {"Info", "MissionBorder", "MissionBorder/Text"}) SetShown(row, path, false);
  // Handled before the lookup, because the mercenary's data comes from Mercenary and not from
  // Data::m_Hero. His life bar is drawn full.
  if (id < 0) {
    ui::SetImage(background, Mercenary::Background());
    ui::SetImage(icon, Mercenary::Icon());
    ui::SetText(row, "Name", Mercenary::Name());
    ui::SetText(row, "Level/Text", std::to_string(Mercenary::Level()));
    if (life) life->SetFillAmount(1);
    return;
  }
  // Uses find because operator[] on a standard map would insert an empty entry among the player's
  // heroes. An entry that holds null is treated like a missing one.
  const auto found = Data::m_Hero.find(id);
  const DataHero* hero = found != Data::m_Hero.end() ? found->second.get() : nullptr;
  if (!hero) {
    // A hero the player no longer has (dismissed since the attack): his place stays, empty.
    platform::log::Warning("RaidAttackPanel: hero " + std::to_string(id) +
                           " of the result is not the player's; his row is left empty");
    // Switched off so that the template's own pictures do not stand in for the missing hero.
    for (platform::Image* image : {background, icon})
      if (image) image->SetEnabled(false);
    ui::SetText(row, "Name", "");
    ui::SetText(row, "Level/Text", "");
    if (life) life->SetFillAmount(0);
    return;
  }
  const auto kind = Base::m_Hero.Find(hero->m_BaseId);
  // When Base has no entry for the hero's base id, the background falls back to quality 0; icon,
  // name and level still come from the hero himself.
  ui::SetImage(background, Helper::GetQualityBackground(kind ? kind->m_Quality : 0));
  ui::SetImage(icon, hero->GetIcon());
  ui::SetText(row, "Name", hero->m_Name);
  ui::SetText(row, "Level/Text", std::to_string(hero->m_Level));
  if (life) life->SetFillAmount(RaidPanel::Share(hero->GetLife(), hero->m_LifeMax));
}
