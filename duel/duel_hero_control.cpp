/*
 * Keeps one hero's tile in step with the fight, for the player's side or the other by m_Mode.
 * SetHero builds the look from a prefab copy; after that the event methods write new life or
 * wait-end times into the shared DuelHero and start animations on the copy, and Refresh, called
 * every frame, turns those values into bar and filler amounts. Skill buttons are bound for the
 * player's side only. Taps go the other way: the tile drops those on a dead hero or a skill still
 * waiting and hands the rest to DuelController.
 */
#include "duel/duel_hero_control.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "duel/duel.h"
#include "duel/duel_controller.h"
#include "duel/duel_effect_element.h"
#include "duel/duel_effects.h"
#include "heroes/skill_type.h"
#include "net/server.h"
#include "platform/engine/log.h"
#include "platform/engine/properties.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(DuelHeroControl);
VARNHOLD_COMPONENT(DuelHeroElement);

namespace {

constexpr float kAttackCycle = 6;  // seconds between two attacks of a hero

// The share of a wait still to run: (end - now) limited to 0 ... length, over the length; 0 for
// a length of 0.
float Remaining(platform::WallTime end, float length) {
  if (length <= 0) return 0;
  const double left = std::chrono::duration<double>(end - platform::clock::Now()).count();
  return static_cast<float>(std::clamp(left, 0.0, static_cast<double>(length)) / length);
}

void SetFill(const platform::Ref<platform::Image>& image, float amount) {
  if (image) image->SetFillAmount(amount);
}

const char* Flag(bool flag) { return flag ? "True" : "False"; }

}  // namespace

void DuelHeroControl::Configure(const platform::Properties& p) {
  // DeclareParts reads m_Mode, so the mode has to be known before Awake binds the parts.
  m_Mode = static_cast<int32_t>(p.Number("mode", MODE_USER));
}

void DuelHeroControl::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Row1, "Row1");
  parts.Bind(m_Row2, "Row2");
  parts.Operation("OnClickHero", [this] { OnClickHero(); });
  // A tile of the other side stops here: its name, button and filler refs stay empty, which
  // SetFill and SetButton tolerate.
  if (m_Mode != MODE_USER) return;
  parts.Operation("OnClickSkill", [this](int32_t slot) { OnClickSkill(slot); });
  parts.Bind(m_NameText, "Name");
  parts.Bind(m_WeaponBackground, "Skills/Skill0/Background");
  // Pointers to the named fields let one loop bind them by slot. Each button path is bound twice,
  // as the object and as its canvas group.
  platform::ObjectRef* buttons[] = {&m_Skill0, &m_Skill1, &m_Skill2, &m_Skill3};
  platform::Ref<platform::Image>* fillers[] = {&m_Filler0, &m_Filler1, &m_Filler2, &m_Filler3};
  for (int32_t slot = 0; slot <= 3; ++slot) {
    const std::string button = "Skills/Skill" + std::to_string(slot);
    parts.Bind(*buttons[slot], button);
    parts.Bind(m_ButtonGroups[slot], button);
    parts.Bind(m_ButtonIcons[slot], button + "/Icon");
    parts.Bind(*fillers[slot], button + "/Filler");
  }
}

void DuelHeroControl::Awake() {
  m_AudioSource = platform::audio::CreateSource();
  // The object's own name is part of the path its parts are bound under, so it can't be renamed
  // alone.
  BindParts("prefab/" + Object()->Name());
}

void DuelHeroControl::Update() {
  // Refreshing each frame keeps the fillers draining between events, as the timers are fixed
  // wall-clock instants and nothing else ticks them down.
  if (m_Hero) Refresh();
}

bool DuelHeroControl::IsHeroRow1(int32_t baseId) {
  // Classes with these ids stand in Row1, all others in Row2.
  return baseId == 1 || baseId == 11 || baseId == 21 || baseId == 31;
}

int64_t DuelHeroControl::GetHeroId() const { return m_Hero ? m_Hero->m_Id : 0; }

platform::GameObject* DuelHeroControl::SkillButton(int32_t slot) const {
  switch (slot) {
    case 0: return m_Skill0.Get();
    case 1: return m_Skill1.Get();
    case 2: return m_Skill2.Get();
    case 3: return m_Skill3.Get();
    default: return nullptr;
  }
}

int32_t DuelHeroControl::SkillId(int32_t slot) const {
  if (!m_Hero) return 0;
  switch (slot) {
    case 1: return m_Hero->m_SkillId1;
    case 2: return m_Hero->m_SkillId2;
    case 3: return m_Hero->m_SkillId3;
    // Slot 0 is the weapon and has no skill id, so it yields 0 just as an empty skill slot does.
    default: return 0;
  }
}

platform::CanvasGroup* DuelHeroControl::SkillGroup(int32_t slot) const {
  return slot >= 0 && slot <= 3 ? m_ButtonGroups[static_cast<size_t>(slot)].Get() : nullptr;
}

// Slots outside 0 to 3 and buttons never bound are ignored, so callers needn't check the mode.
void DuelHeroControl::SetButton(int32_t slot, float alpha, bool interactable) const {
  if (platform::CanvasGroup* group = SkillGroup(slot)) {
    group->alpha = alpha;
    group->interactable = interactable;
  }
}

void DuelHeroElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Level, "Level/Text");
  parts.Bind(m_Touch, "Touch");
  parts.Bind(m_Icon, "Icon");
  parts.Bind(m_Value, "Value");
  parts.Bind(m_LifeBar, "LifeBorder/LifeBar");
  parts.Bind(m_AttackType, "AttackType");
  parts.Bind(m_SkillActivate, "SkillActivate");
  parts.Bind(m_SkillTarget, "SkillTarget");
  parts.Bind(m_Effects1, "Effects1");
  parts.Bind(m_Effects2, "Effects2");
}

EffectDuelValue* DuelHeroControl::Value() const {
  DuelHeroElement* element = m_Element.Get();
  platform::Text* text = element ? element->m_Value.Get() : nullptr;
  if (!text) return nullptr;
  auto* effect = text->GetComponent<EffectDuelValue>();
  // EffectDuelValue removes itself once faded, so a new one is added then; while one still runs it
  // is reused and the newer number replaces the older.
  return effect ? effect : text->Object()->AddComponent<EffectDuelValue>();
}

void DuelHeroControl::SetHero(std::shared_ptr<DuelHero> hero) {
  // Ownership is shared: life and timers written by this tile are seen by every other holder of
  // the DuelHero. Null leaves the old picture standing but makes Update and taps do nothing.
  m_Hero = std::move(hero);
  if (!m_Hero) return;
  const auto definition = Base::m_Hero.Find(m_Hero->m_BaseId);

  m_AudioSource->SetVolume(Config::m_VolumeSound * 0.5f);
  switch (m_Hero->m_Attack) {
    case 1: m_AudioSource->SetClip("dungeon/audio/attackMelee"); break;
    case 2: m_AudioSource->SetClip("dungeon/audio/attackRanged"); break;
    case 3: m_AudioSource->SetClip("dungeon/audio/attackMagic"); break;
    default: break;
  }

  platform::GameObject* row1 = m_Row1.Get();
  platform::GameObject* row2 = m_Row2.Get();
  if (!row1 || !row2) return;
  // Both rows are emptied, since the previous hero's copy may sit in the row this one doesn't use.
  Helper::DestroyChilds(row1);
  Helper::DestroyChilds(row2);
  const bool first = IsHeroRow1(m_Hero->m_BaseId);
  platform::GameObject* row = first ? row1 : row2;
  row->SetActive(true);
  (first ? row2 : row1)->SetActive(false);
  m_Row = row;
  platform::GameObject* copy = platform::Instantiate("prefab/DuelHeroElement", row);
  DuelHeroElement* element = copy ? copy->GetComponent<DuelHeroElement>() : nullptr;
  m_HeroElement = copy;
  m_Element = element;
  if (!element) return;
  duel_screen::SetScale(copy, 1);

  ui::SetText(element->m_Level, std::to_string(m_Hero->m_Level));
  if (platform::GameObject* touch = element->m_Touch.Get()) touch->SetActive(false);
  ui::SetImage(element->m_Icon.Get(), Helper::GetHeroImage(m_Hero->m_IconId));
  if (platform::Text* value = element->m_Value.Get()) value->SetEnabled(false);
  m_LifeBar = element->m_LifeBar;
  if (platform::Image* attack = element->m_AttackType.Get()) {
    ui::SetImage(attack, Helper::GetAttackIcon(m_Hero->m_Attack));
    // A class without a definition keeps the template's tint.
    if (!definition)
      platform::log::Warning("DuelHeroControl: hero class " + std::to_string(m_Hero->m_BaseId) +
                             " has no definition; its attack badge keeps the plain tint");
    if (definition) {
      // The class's quality picks a translucent tint: black for 0, green for 1, blue for 2, orange
      // for 3. Any other quality keeps the template's.
      switch (definition->m_Quality) {
        case 0: attack->color = {0, 0, 0, 64 / 255.0f}; break;
        case 1: attack->color = {0, 127 / 255.0f, 0, 127 / 255.0f}; break;
        case 2: attack->color = {0, 47 / 255.0f, 1, 127 / 255.0f}; break;
        case 3: attack->color = {1, 127 / 255.0f, 0, 127 / 255.0f}; break;
        default: break;
      }
    }
  }

  if (m_Mode == MODE_USER) {
    ui::SetText(m_NameText, m_Hero->m_Name);
    const int32_t weapon = m_Hero->m_WeaponBaseId;
    ui::SetImage(m_WeaponBackground.Get(),
                 weapon != 0 ? Helper::GetItemBackground(weapon) : Helper::GetQualityBackground(0));
    ui::SetImage(m_ButtonIcons[0].Get(), weapon != 0 ? Helper::GetItemIcon(weapon) : BaseItem::GetIconByName("slot0"));
    for (int32_t slot = 1; slot <= 3; ++slot) {
      const int32_t skillId = SkillId(slot);
      platform::Image* icon = m_ButtonIcons[static_cast<size_t>(slot)].Get();
      if (skillId != 0) {
        ui::SetImage(icon, Helper::GetSkillIcon(skillId));
      } else {
        ui::SetImage(icon, assets::Resource(assets::kTransparent));
        SetButton(slot, 0, false);
      }
    }
  }
  Refresh();
}

void DuelHeroControl::Refresh() {
  if (!m_Hero) return;
  // The cast avoids integer division: 30 of 120 gives 0.25, where whole numbers would give 0. A
  // maximum of 0 shows an empty bar.
  SetFill(m_LifeBar, m_Hero->m_LifeMax > 0 ? static_cast<float>(m_Hero->m_Life) / m_Hero->m_LifeMax : 0.0f);
  const bool own = m_Mode == MODE_USER;
  if (own && m_Hero->m_Life > 0) {
    SetFill(m_Filler0, Remaining(m_Hero->m_Timer0, kAttackCycle));
    if (m_Hero->m_SkillId1 != 0) SetFill(m_Filler1, Remaining(m_Hero->m_Timer1, m_Hero->m_SkillCooldown1));
    if (m_Hero->m_SkillId2 != 0) SetFill(m_Filler2, Remaining(m_Hero->m_Timer2, m_Hero->m_SkillCooldown2));
    if (m_Hero->m_SkillId3 != 0) SetFill(m_Filler3, Remaining(m_Hero->m_Timer3, m_Hero->m_SkillCooldown3));
  }
  if (m_Hero->m_Life != 0) return;
  if (platform::GameObject* element = m_HeroElement.Get()) {
    if (auto* group = element->GetComponent<platform::CanvasGroup>()) {
      group->alpha = 0.25f;
      group->interactable = false;
    }
  }
  if (!own) return;
  // The block above skips dead heroes, so without this the fillers would freeze where they stood.
  for (const auto* filler : {&m_Filler0, &m_Filler1, &m_Filler2, &m_Filler3}) SetFill(*filler, 0);
  SetButton(0, 0.25f, false);
  // Repeated each frame while life is 0, so buttons freed by a skill lock that ends after death
  // are disabled again by the next Refresh. Skills keep a faint 0.25, empty slots stay at 0.
  for (int32_t slot = 1; slot <= 3; ++slot) SetButton(slot, SkillId(slot) != 0 ? 0.25f : 0.0f, false);
}

void DuelHeroControl::Attacker() {
  m_AudioSource->Play();
  // The six seconds match kAttackCycle, so the filler starts full; a longer wait would hold it at
  // full until six are left, a shorter one would start it part-way.
  if (m_Hero) m_Hero->m_Timer0 = platform::clock::Now() + std::chrono::seconds(6);
}

void DuelHeroControl::DefenderDamage(int32_t damage, int32_t life) {
  Server::Log("DefenderDamage()");
  if (EffectDuelValue* value = Value()) value->SetDamage(damage);
  // The life is taken as given, not worked out from the damage, which serves the floating number
  // only.
  if (m_Hero) m_Hero->m_Life = life;
  Refresh();
}

void DuelHeroControl::DefenderHeal(int32_t heal, int32_t life) {
  Server::Log("DefenderHeal()");
  if (EffectDuelValue* value = Value()) value->SetHealing(heal);
  if (m_Hero) m_Hero->m_Life = life;
  Refresh();
}

void DuelHeroControl::DefenderEvade() {
  Server::Log("DefenderEvade()");
  if (EffectDuelValue* value = Value()) value->SetEvade();
}

void DuelHeroControl::ConfirmTarget() {
  platform::GameObject* row = m_Row.Get();
  if (!row) return;
  row->AddComponent<EffectImageBlink>()->Initialize(1, 0.1f, 0, {0.9f, 0.9f, 0.9f, 1});
}

void DuelHeroControl::SkillActivate(int32_t skill, int32_t timer) {
  Server::Log("SkillActivate(" + std::to_string(skill) + ", " + std::to_string(timer) + ")");
  // The timer is in milliseconds, while Refresh divides by the skill's cooldown in seconds: 4000
  // against a cooldown of 8 starts the filler at 0.5.
  const auto ready = platform::clock::Now() + std::chrono::milliseconds(timer);
  if (m_Hero) {
    if (skill == 1) m_Hero->m_Timer1 = ready;
    if (skill == 2) m_Hero->m_Timer2 = ready;
    if (skill == 3) m_Hero->m_Timer3 = ready;
  }
  if (EffectDuelSkillActivate* effect = m_Element ? m_Element->m_SkillActivate.Get() : nullptr)
    effect->Initialize(SkillId(skill));
}

void DuelHeroControl::SkillTarget(int32_t skillId) {
  Server::Log("SkillTarget(" + std::to_string(skillId) + ")");
  // Takes a skill id as it is, where SkillActivate takes a slot number and looks the id up in this
  // hero.
  if (EffectDuelSkillTarget* effect = m_Element ? m_Element->m_SkillTarget.Get() : nullptr) effect->Initialize(skillId);
}

void DuelHeroControl::SkillEffectInsert(int32_t id, int32_t type, int32_t duration) {
  DuelHeroElement* element = m_Element.Get();
  if (!element) return;
  // REDIRECT_TARGET icons go in the second row of effects, everything else in the first.
  platform::GameObject* row = (type == SkillEffectType::REDIRECT_TARGET ? element->m_Effects2 : element->m_Effects1).Get();
  if (!row) return;
  platform::GameObject* icon = platform::Instantiate("prefab/DuelEffectElement", row);
  auto* effect = icon ? icon->GetComponent<DuelEffectElement>() : nullptr;
  // The hero id lets the icon find this tile again to lock and unlock its buttons; no ref is kept
  // here, as the icon removes itself.
  if (effect) effect->Initialize(GetHeroId(), id, type, duration);
}

void DuelHeroControl::SetSelectable(bool selectable) {
  Server::Log(std::string("SetSelectable(") + Flag(selectable) + ")");
  platform::GameObject* row = m_Row.Get();
  auto* image = row ? row->GetComponent<platform::Image>() : nullptr;
  if (!image) return;
  image->color = selectable ? platform::Color{1, 1, 0, 0.6f} : platform::Color{0, 0, 0, 32 / 255.0f};
}

void DuelHeroControl::SetPreventSkills(bool prevent) {
  Server::Log(std::string("SetPreventSkills(") + Flag(prevent) + ")");
  for (int32_t slot = 1; slot <= 3; ++slot) {
    // The weapon button in slot 0 is left as it is, and a slot with no skill must not be made
    // visible by the unlock.
    if (SkillId(slot) != 0) SetButton(slot, prevent ? 0.5f : 1.0f, !prevent);
  }
}

void DuelHeroControl::OnClickHero() {
  if (!m_Hero || m_Hero->m_Life <= 0) return;
  if (DuelController* scene = DuelController::Instance.Get()) scene->OnClickHero(*m_Hero, m_Mode);
}

void DuelHeroControl::OnClickSkill(int32_t slot) {
  if (!m_Hero || m_Hero->m_Life <= 0) return;
  // Slot 0 passes without a look at m_Timer0. A skill must exist and its wait must be over, by the
  // same timer that drives its filler.
  if (slot >= 1 && slot <= 3) {
    if (SkillId(slot) == 0) return;
    const platform::WallTime ready = slot == 1 ? m_Hero->m_Timer1 : slot == 2 ? m_Hero->m_Timer2 : m_Hero->m_Timer3;
    if (platform::clock::Now() < ready) return;
  }
  if (DuelController* scene = DuelController::Instance.Get()) scene->OnClickSkill(*m_Hero, m_Mode, slot);
}
