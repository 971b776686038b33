/*
 * Shows a hero's skill slots and lets the player fill, change and upgrade them. HeroSkillPanel
 * hands the hero to four HeroSkillControls, which either open SkillSelectionPanel for their slot
 * or ask for approval and send an upgrade request. Slot numbers 1, 2, 11 and 12 tie everything
 * together: they select the hero's fields, colours, prices and the action text sent to the server.
 * Nothing is changed locally after a request; a successful answer makes the open panels look the
 * hero up again in Data::m_Hero and redraw. HeroSkillElement is the passive view, which just
 * forwards its tap.
 */
#include "heroes/hero_skill_panel.h"

#include <cmath>

#include "heroes/hero_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/approval_panel.h"
#include "shell/color_helper.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroSkillElement);
VARNHOLD_COMPONENT(HeroSkillControl);
VARNHOLD_COMPONENT(HeroSkillPanel);
VARNHOLD_COMPONENT(SkillSelectionPanel);

namespace {

// The ticket id is used both as an item id, for the owned amount, and as a currency id in the
// approval dialog.
constexpr int32_t kGold = 1, kCash = 2, kSkillTickets = 14;
constexpr int32_t kMaxSkillLevel = 40;

platform::Color ToColor(const Color32& c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

void SetActive(const platform::ObjectRef& part, bool on) {
  if (platform::GameObject* go = part.Get()) go->SetActive(on);
}
// Overload for typed component references: it switches the object that carries the component, not
// the component itself.
template <class T>
void SetActive(const platform::Ref<T>& part, bool on) {
  if (T* c = part.Get()) c->Object()->SetActive(on);
}

void SetColor(const platform::Ref<platform::Image>& part, platform::Color color) {
  if (platform::Image* image = part.Get()) image->color = color;
}

// Opacity and input are set together because a group with alpha 0 would otherwise still catch
// taps.
void SetGroup(const platform::Ref<platform::CanvasGroup>& part, float alpha, bool input) {
  platform::CanvasGroup* group = part.Get();
  if (!group) return;
  group->alpha = alpha;
  group->interactable = input;
  group->blocksRaycasts = input;
}

std::string SlotText(int32_t slot) { return Language::Get(Language::Format("HeroSkillType:{0}", slot)); }
std::string SkillName(int32_t skillId) { return Language::Get(Language::Format("SkillName:{0}", skillId)); }

std::string SkillDesc(int32_t skillId, int32_t level) {
  const float value = Helper::GetSkillValue(skillId, level);
  return Language::Get(Language::Format("SkillDesc:{0}", skillId), value, Helper::GetSkillDuration(skillId));
}

std::string SkillCooldown(int32_t skillId) { return Language::Format("{0}s", Helper::GetSkillCooldown(skillId)); }

// Returns null for an id that is not in Data::m_Hero; callers then keep the record they already
// hold.
std::shared_ptr<DataHero> FindHero(int64_t id) {
  auto it = Data::m_Hero.find(id);
  return it == Data::m_Hero.end() ? nullptr : it->second;
}

}  // namespace

// The result 0 also stands for an empty slot, so callers cannot tell an unknown slot number from a
// slot without a skill.
int32_t HeroSkillId(const DataHero& hero, int32_t slot) {
  switch (slot) {
    case 1: return hero.m_SkillId1;
    case 2: return hero.m_SkillId2;
    case 11: return hero.m_SkillId11;
    case 12: return hero.m_SkillId12;
    default: return 0;
  }
}

int32_t HeroSkillLevel(const DataHero& hero, int32_t slot) {
  switch (slot) {
    case 1: return hero.m_SkillLevel1;
    case 2: return hero.m_SkillLevel2;
    case 11: return hero.m_SkillLevel11;
    case 12: return hero.m_SkillLevel12;
    default: return 0;
  }
}

// ---- HeroSkillCard ----

void HeroSkillCard::DeclareCardParts(platform::Parts& parts) {
  parts.Bind(m_Frame, "Frame");
  // The banner is bound twice: as an object to show or hide it, and as an image to tint it.
  parts.Bind(m_Banner, "Banner");
  parts.Bind(m_BannerImage, "Banner");
  parts.Bind(m_BannerText, "Banner/Text");
  parts.Bind(m_Skill, "Skill");
  parts.Bind(m_Icon, "Skill/Icon");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Desc, "Desc");
  parts.Bind(m_Cooldown, "Cooldown");
}

// The frame is left out on purpose of this switch: HeroSkillElement keeps it as the outline of an
// empty slot, and HeroSkillControl toggles it separately.
void HeroSkillCard::ShowCard(bool on) {
  SetActive(m_Banner, on);
  SetActive(m_Skill, on);
  SetActive(m_Name, on);
  SetActive(m_Desc, on);
  SetActive(m_Cooldown, on);
}

void HeroSkillCard::ShowSlot(int32_t slotId) {
  SetColor(m_Frame, ToColor(Helper::GetSkillColor(slotId, true)));
  SetColor(m_BannerImage, ToColor(Helper::GetSkillColor(slotId, false)));
  ui::SetText(m_BannerText, SlotText(slotId));
}

// ---- HeroSkillElement ----

void HeroSkillElement::DeclareParts(platform::Parts& parts) {
  DeclareCardParts(parts);
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
}

void HeroSkillElement::Awake() { BindParts("prefab/HeroSkillElement"); }

void HeroSkillElement::OnButtonClick() { OnClick.Invoke(); }

// The slot number is unused, since an empty slot has the same neutral frame whatever its kind. The
// old texts stay in the hidden parts until Set overwrites them.
void HeroSkillElement::ShowEmpty(int32_t) {
  SetColor(m_Frame, ui::ToPlatform(ColorHelper::GetColorFromString("#9A938488")));
  ShowCard(false);
}

void HeroSkillElement::Set(int32_t slotId, int32_t skillId, int32_t skillLevel) {
  if (skillId == 0) {
    ShowEmpty(slotId);
    return;
  }
  ShowCard(true);
  ShowSlot(slotId);
  ui::SetImage(m_Icon.Get(), Helper::GetSkillIcon(skillId));
  std::string name = SkillName(skillId);
  // A level of 0 or below leaves the name without a level suffix.
  if (skillLevel > 0) name += " <color=#0008>(" + Language::Get("All.Level", skillLevel) + ")</color>";
  ui::SetText(m_Name, name);
  ui::SetText(m_Desc, SkillDesc(skillId, skillLevel));
  ui::SetText(m_Cooldown, SkillCooldown(skillId));
}

// ---- HeroSkillControl ----

void HeroSkillControl::DeclareParts(platform::Parts& parts) {
  DeclareCardParts(parts);
  parts.Bind(m_ButtonChange, "ButtonChange");
  parts.Bind(m_ChangeGroup, "ButtonChange");
  parts.Bind(m_ChangeText, "ButtonChange/Text");
  parts.Bind(m_ButtonImprove, "ButtonImprove");
  parts.Bind(m_ImproveGroup, "ButtonImprove");
  parts.Bind(m_ImproveText, "ButtonImprove/Text");
  parts.Operation("ButtonChangeOnClick", [this] { ButtonChangeOnClick(); });
  parts.Operation("ButtonImproveOnClick", [this] { ButtonImproveOnClick(); });
}

void HeroSkillControl::Awake() {
  // The group sits on the control's own object, so it is fetched directly rather than bound by
  // path. SetGroup tolerates its absence, in which case a closed slot is not dimmed.
  m_Group = GetComponent<platform::CanvasGroup>();
  BindParts("prefab/HeroSkillPanel");
}

// Copies skill id and level out of the record, so the control must be initialized again after the
// server replaces that record; calling Refresh alone would redraw the old values. A null hero
// gives an empty, open slot whose buttons do nothing.
void HeroSkillControl::Initialize(const std::shared_ptr<DataHero>& hero, int32_t id) {
  m_Hero = hero;
  m_BaseHero = hero ? Base::m_Hero.Find(hero->m_BaseId) : nullptr;
  m_Id = id;
  m_IsActive = true;
  m_SkillId = hero ? HeroSkillId(*hero, id) : 0;
  m_SkillLevel = hero ? HeroSkillLevel(*hero, id) : 0;
  Refresh();
}

// The hero and skill fields keep their former values here. Refresh returns before reading them
// while m_IsActive is false, and the next Initialize overwrites them.
void HeroSkillControl::SetInactive(int32_t id) {
  m_Id = id;
  m_IsActive = false;
  Refresh();
}

void HeroSkillControl::Refresh() {
  // Everything is first reset to the open look, because the same control is redrawn in different
  // states and would otherwise keep the dimming or hidden buttons of the last one.
  SetGroup(m_Group, 1, true);
  // A control turned from closed to open (the class was upgraded) shows its parts again.
  ShowCard(m_IsActive);
  SetActive(m_ButtonChange, m_IsActive);
  SetActive(m_ButtonImprove, m_IsActive);
  SetActive(m_Frame, m_IsActive);
  if (!m_IsActive) {
    SetGroup(m_Group, 0.5f, false);
    return;
  }
  ShowSlot(m_Id);
  if (m_SkillId != 0) {
    ui::SetImage(m_Icon.Get(), Helper::GetSkillIcon(m_SkillId));
    // White removes the dark tint that the question mark of an empty slot leaves on the same
    // image.
    SetColor(m_Icon, {1, 1, 1, 1});
    ui::SetText(m_Name, Language::Format("<b>{0}</b>  <color=#0008>(Level {1})</color>", SkillName(m_SkillId), m_SkillLevel));
    ui::SetText(m_Desc, SkillDesc(m_SkillId, m_SkillLevel));
    ui::SetText(m_Cooldown, SkillCooldown(m_SkillId));
    // Heroes whose class has quality 0, or whose class is not found, cannot swap a skill once it
    // is set; they can still improve it.
    const bool changeable = m_BaseHero && m_BaseHero->m_Quality != 0;
    SetActive(m_ButtonChange, changeable);
    SetGroup(m_ChangeGroup, 1, true);
    ui::SetText(m_ChangeText, Language::Get("All.Select") + "...");
    // At level 40 the button disappears. The reset above switches it on again at each redraw, so a
    // lower-level skill gets it back.
    SetActive(m_ButtonImprove, m_SkillLevel < kMaxSkillLevel);
    SetGroup(m_ImproveGroup, 1, true);
    ui::SetText(m_ImproveText, Language::Get("HeroSkillControl.ButtonImprove"));
    return;
  }
  // An empty slot offers a single action. The change button stays active but is transparent and
  // takes no input, while the improve button is relabelled and opens the skill selection.
  ui::SetImage(m_Icon.Get(), assets::Resource(assets::kQuestion));
  SetColor(m_Icon, ToColor(Color32{67, 46, 0, 64}));
  ui::SetText(m_Name, "");
  ui::SetText(m_Desc, Language::Get("HeroSkillControl.SelectSkill"));
  ui::SetText(m_Cooldown, "");
  SetGroup(m_ChangeGroup, 0, false);
  SetGroup(m_ImproveGroup, 1, true);
  ui::SetText(m_ImproveText, Language::Get("All.Select") + "...");
}

// The step grows by one at levels 10, 20 and 30, and the second slot of each kind costs double.
// Raising slot 2 from level 25 takes 2 * 3 = 6 tickets. Slots outside the four known ones fall
// through to 99.
int32_t HeroSkillControl::GetRequiredTickets(int32_t slot, int32_t level) {
  const int32_t step = level < 10 ? 1 : level < 20 ? 2 : level < 30 ? 3 : 4;
  if (slot == 1 || slot == 11) return step;
  if (slot == 2 || slot == 12) return 2 * step;
  return 99;
}

// Cash is the price for duel slots: from level 5, slot 1 costs 6 and slot 2 costs 12. The 999 is
// the fallback for other slots, which ButtonImproveOnClick avoids by asking for gold there.
int32_t HeroSkillControl::GetRequiredCash(int32_t slot, int32_t level) {
  if (slot == 1) return level + 1;
  if (slot == 2) return 2 * level + 2;
  return 999;
}

// Gold is the price for adventure slots. Both the factor and the level enter, so the price jumps
// at each tier: slot 11 costs 500 * 10 = 5000 from level 9 and 1000 * 11 = 11000 from level 10.
// Slot 12 costs twice that. Duel slots get the fallback 999999.
int32_t HeroSkillControl::GetRequiredGold(int32_t slot, int32_t level) {
  const int32_t factor = level <= 9 ? 500 : level < 20 ? 1000 : level < 30 ? 2000 : 4000;
  if (slot == 11) return factor * (level + 1);
  if (slot == 12) return 2 * factor * (level + 1);
  return 999999;
}

void HeroSkillControl::ButtonChangeOnClick() {
  // An empty slot is ignored here, since its selection is opened by the improve button.
  if (m_SkillId != 0 && m_Hero) SkillSelectionPanel::Show(m_Hero, m_Id);
}

void HeroSkillControl::ButtonImproveOnClick() {
  if (!m_Hero) return;
  if (m_SkillId == 0) {
    SkillSelectionPanel::Show(m_Hero, m_Id);
    return;
  }
  // Tickets are charged for each kind of slot, joined by cash for duel slots or gold for adventure
  // slots. An adventure skill in slot 11 at level 9, for example, is listed with 1 ticket and 5000
  // gold. The request goes out when the player approves.
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("ApprovalHeroSkillPanel.Headline"));
  approval->SetContent(Language::Get("ApprovalHeroSkillPanel.Content", Helper::GetSkillGain(m_SkillId)));
  approval->AddItem(kSkillTickets);
  approval->AddCurrency(kSkillTickets, GetRequiredTickets());
  if (m_Id == 1 || m_Id == 2) approval->AddCurrency(kCash, GetRequiredCash());
  else approval->AddCurrency(kGold, GetRequiredGold());
  approval->OnApprove.AddListener(this, [this] { ButtonImproveApprove(); });
}

void HeroSkillControl::ButtonImproveApprove() {
  if (!m_Hero) return;
  // The slot number becomes part of the action, such as "upgrade11" for the first adventure slot.
  // No price is sent with it.
  RequestFactory::HeroSkill(platform::Bind(this, &HeroSkillControl::RequestHeroSkill), "upgrade" + std::to_string(m_Id),
                            m_Hero->m_Id, m_SkillId);
}

void HeroSkillControl::RequestHeroSkill(bool result) {
  if (!result) return;
  // Each panel may have been closed while the request was running, so each instance is checked.
  // The panel refresh also initializes this control again with the new level.
  if (SkillSelectionPanel* selection = SkillSelectionPanel::Instance.Get()) selection->Refresh();
  if (HeroSkillPanel* panel = HeroSkillPanel::Instance.Get()) panel->Refresh();
  if (HeroPanel* hero = HeroPanel::Instance.Get()) hero->Refresh();
}

// ---- HeroSkillPanel ----

HeroSkillPanel* HeroSkillPanel::Show(const std::shared_ptr<DataHero>& hero) {
  HeroSkillPanel* panel = Open();
  // The hero is assigned after Open returns, so Awake must not use it; the first reader is Start.
  if (panel) panel->m_Hero = hero;
  return panel;
}

void HeroSkillPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_List, "Panel/List");
  parts.Bind(m_HeroSkillDuel1, "Panel/List/HeroSkillControl1");
  parts.Bind(m_HeroSkillDuel2, "Panel/List/HeroSkillControl2");
  parts.Bind(m_HeroSkillAdventure1, "Panel/List/HeroSkillControl3");
  parts.Bind(m_HeroSkillAdventure2, "Panel/List/HeroSkillControl4");
  parts.Bind(m_Tickets, "Panel/SkillTickets/Amount");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void HeroSkillPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("HeroSkillPanel.Headline"));
}

void HeroSkillPanel::Start() { Refresh(); }

void HeroSkillPanel::Refresh() {
  // The answers replace the hero's record: take the current one.
  if (m_Hero) {
    if (auto current = FindHero(m_Hero->m_Id)) m_Hero = current;
  }
  if (!m_Hero) return;
  auto base = Base::m_Hero.Find(m_Hero->m_BaseId);
  // A class that is not found counts as quality 0, which keeps the second slots closed.
  const int32_t quality = base ? base->m_Quality : 0;
  if (HeroSkillControl* c = m_HeroSkillDuel1.Get()) c->Initialize(m_Hero, 1);
  if (HeroSkillControl* c = m_HeroSkillAdventure1.Get()) c->Initialize(m_Hero, 11);
  // The first slot of each kind is open to any hero, the second just to classes of quality 2 or 3.
  // Checking this at each refresh lets a class change open the slots while the dialog is showing.
  const bool second = quality == 2 || quality == 3;
  if (HeroSkillControl* c = m_HeroSkillDuel2.Get()) second ? c->Initialize(m_Hero, 2) : c->SetInactive(2);
  if (HeroSkillControl* c = m_HeroSkillAdventure2.Get()) second ? c->Initialize(m_Hero, 12) : c->SetInactive(12);
  RefreshTickets();
}

void HeroSkillPanel::RefreshTickets() { ui::SetText(m_Tickets, Helper::NumberFormatter(Helper::GetItemAmount(kSkillTickets))); }

void HeroSkillPanel::ClosePanel() {
  // Hides the base version in order to redraw the hero dialog, if it is open, before this panel
  // goes away.
  if (HeroPanel* hero = HeroPanel::Instance.Get()) hero->Refresh();
  DefaultPanel::ClosePanel();
}

// ---- SkillSelectionPanel ----

SkillSelectionPanel* SkillSelectionPanel::Show(const std::shared_ptr<DataHero>& hero, int32_t slot) {
  SkillSelectionPanel* panel = Open();
  if (!panel) return nullptr;
  // Hero and slot are set after Open, so the list request that needs the hero is sent from Start
  // and not from Awake.
  panel->m_Hero = hero;
  panel->m_Slot = slot;
  return panel;
}

void SkillSelectionPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateSkillSelectionElement");
  m_TemplateSkillSelectionElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void SkillSelectionPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_List, "Panel/List");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

// Prepared with false, unlike the skill dialog; the panel is made visible when the skill list
// arrives.
void SkillSelectionPanel::Awake() { PreparePanel(this, false); }

void SkillSelectionPanel::Start() {
  ui::SetText(m_Headline, Language::Get("SkillSelectionPanel.Headline:1"));
  if (!m_Hero) return;
  RequestFactory::HeroSkillList(platform::Bind(this, &SkillSelectionPanel::RequestHeroSkillList), m_Hero->m_Id);
}

void SkillSelectionPanel::RequestHeroSkillList(bool result) {
  if (!result) return;
  SetVisible(true);
  Refresh();
}

// Must run before the rows are built, because AddSkillElement compares against m_SkillId to choose
// button and label.
void SkillSelectionPanel::SetSkill() {
  m_SkillId = m_Hero ? HeroSkillId(*m_Hero, m_Slot) : 0;
  m_SkillLevel = m_Hero ? HeroSkillLevel(*m_Hero, m_Slot) : 0;
}

// Levels come from the data filled for the list request; a skill without an entry counts as level
// 0.
int32_t SkillSelectionPanel::GetHeroSkillLevel(int32_t id) {
  auto it = Data::m_HeroSkill.find(id);
  return it == Data::m_HeroSkill.end() ? 0 : it->second;
}

void SkillSelectionPanel::Refresh() {
  // The old rows go first, so a panel without a hero ends up with an empty list and repeated
  // refreshes do not add duplicates.
  Helper::DestroyChilds(m_List.Get());
  if (m_Hero) {
    if (auto current = FindHero(m_Hero->m_Id)) m_Hero = current;
  }
  if (!m_Hero) return;
  SetSkill();
  for (int32_t id : Helper::GetSkillList(m_Hero->m_BaseId, m_Slot)) {
    const bool current = id == m_SkillId;
    // The skill in the slot takes its level from the hero's record, the others from
    // Data::m_HeroSkill.
    AddSkillElement(id, current ? m_SkillLevel : GetHeroSkillLevel(id), current);
  }
}

void SkillSelectionPanel::AddSkillElement(int32_t skillId, int32_t skillLevel, bool isActive) {
  platform::GameObject* list = m_List.Get();
  if (!list || !m_TemplateSkillSelectionElement) return;
  platform::GameObject* row = platform::Instantiate(*m_TemplateSkillSelectionElement, list);
  row->SetName("SkillSelectionElement:" + std::to_string(skillId));
  if (auto* frame = row->Find<platform::Image>("Frame")) frame->color = ToColor(Helper::GetSkillColor(m_Slot, true));
  if (auto* banner = row->Find<platform::Image>("Banner")) banner->color = ToColor(Helper::GetSkillColor(m_Slot, false));
  ui::SetText(row, "Banner/Text", SlotText(m_Slot));
  ui::SetImage(row->Find<platform::Image>("Skill/Icon"), Helper::GetSkillIcon(skillId));
  ui::SetText(row, "Name", Language::Get("SkillSelectionElement.Name", SkillName(skillId), skillLevel));
  ui::SetText(row, "Desc", SkillDesc(skillId, skillLevel));
  ui::SetText(row, "Cooldown", SkillCooldown(skillId));
  platform::GameObject* buttonObject = row->Find("Button");
  auto* button = buttonObject ? buttonObject->GetComponent<platform::Button>() : nullptr;
  if (!button) return;
  button->onClick.RemoveAllListeners();
  // The skill already in the slot gets no button, as choosing it again would change nothing. The
  // other rows read "Select" for an empty slot and "Change..." for a filled one.
  if (m_SkillId != 0 && isActive) {
    buttonObject->SetActive(false);
    return;
  }
  buttonObject->SetActive(true);
  ui::SetText(row, "Button/Text", m_SkillId == 0 ? Language::Get("All.Select") : Language::Get("All.Change") + "...");
  // The id is captured by value, since the parameter is gone by the time the button is tapped.
  button->onClick.AddListener(this, [this, skillId] { ButtonSelectOnClick(skillId); });
}

void SkillSelectionPanel::ButtonSelectOnClick(int32_t skillId) {
  if (!m_Hero) return;
  m_SelectedSkillId = skillId;
  // Filling an empty slot and replacing a skill use the same action, for example "change2" for the
  // second duel slot.
  RequestFactory::HeroSkill(platform::Bind(this, &SkillSelectionPanel::RequestHeroSkill), "change" + std::to_string(m_Slot),
                            m_Hero->m_Id, skillId);
}

void SkillSelectionPanel::RequestHeroSkill(bool result) {
  // On failure the panel stays open with its rows unchanged, so the player can pick again.
  if (!result) return;
  // The skill dialog sets its controls up again from the hero's new record.
  if (HeroSkillPanel* panel = HeroSkillPanel::Instance.Get()) panel->Refresh();
  if (HeroPanel* hero = HeroPanel::Instance.Get()) hero->Refresh();
  ClosePanel();
}
