/*
 * Fills and drives one row of a hero picker. Place copies the template and calls Initialize, which
 * stores the id, clears the selection and draws portrait, name and level from Data::m_Hero or from
 * the Mercenary values. After that Update redraws the life bar, while taps go through OnClick to
 * SetSelected and then out through m_ExternalNotification. Rows know nothing of each other, so
 * limiting the picks is left to the listener.
 */
#include "heroes/hero_selection_element.h"

#include <string>

#include "heroes/mercenary.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(HeroSelectionElement);

void HeroSelectionElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Background, "Background");
  parts.Bind(m_Icon, "Background/Icon");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Level, "Level/Text");
  parts.Bind(m_LifeBar, "LifeBorder/LifeBar");
  parts.Bind(m_Selection, "Selection");
  parts.Bind(m_Check, "Selection/Check");
  parts.Operation("OnClick", [this] { OnClick(); });
}

void HeroSelectionElement::Awake() { BindParts("prefab/HeroSelectionElement"); }

void HeroSelectionElement::Initialize(int64_t id) {
  m_HeroId = id;
  SetSelected(false);
  const bool mercenary = id <= 0;
  const auto found = Data::m_Hero.find(id);
  const DataHero* hero = !mercenary && found != Data::m_Hero.end() ? found->second.get() : nullptr;
  if (!mercenary && !hero) return;
  ui::SetImage(m_Background.Get(), mercenary ? Mercenary::Background() : Helper::GetHeroBackground(hero->m_BaseId));
  ui::SetImage(m_Icon.Get(), mercenary ? Mercenary::Icon() : hero->GetIcon());
  ui::SetText(m_Name, mercenary ? Mercenary::Name() : hero->m_Name);
  ui::SetText(m_Level, std::to_string(mercenary ? Mercenary::Level() : hero->m_Level));
  DrawLife();
}

HeroSelectionElement* HeroSelectionElement::Place(const platform::Template& tmpl, platform::GameObject* list, int64_t id,
                                                 bool busy) {
  platform::GameObject* copy = platform::Instantiate(tmpl, list);
  auto* row = copy ? copy->GetComponent<HeroSelectionElement>() : nullptr;
  if (!row) return nullptr;
  row->Initialize(id);
  // A template without a CanvasGroup gets one here, because the group applies opacity and input
  // blocking to the row's children as well.
  auto* group = copy->GetComponent<platform::CanvasGroup>();
  if (!group) group = copy->AddComponent<platform::CanvasGroup>();
  group->alpha = busy ? 0.3f : 1.0f;
  group->interactable = !busy;
  group->blocksRaycasts = !busy;
  return row;
}

// Polled so that a life value that changes while the row is open shows without another Initialize.
void HeroSelectionElement::Update() { DrawLife(); }

void HeroSelectionElement::DrawLife() {
  platform::Image* image = m_LifeBar.Get();
  if (!image) return;
  if (m_HeroId <= 0) {
    image->SetFillAmount(1);
    return;
  }
  const auto found = Data::m_Hero.find(m_HeroId);
  const DataHero* hero = found != Data::m_Hero.end() ? found->second.get() : nullptr;
  // The cast makes this a floating-point division: 30 of 120 fills 0.25. A missing hero or a
  // maximum of 0 gives an empty bar.
  image->SetFillAmount(hero && hero->m_LifeMax > 0 ? static_cast<float>(hero->GetLife()) / hero->m_LifeMax : 0.0f);
}

void HeroSelectionElement::SetSelected(bool selected) {
  m_Selected = selected;
  Refresh();
}

void HeroSelectionElement::Refresh() {
  if (platform::Image* frame = m_Selection.Get())
    frame->color = m_Selected ? platform::Color{0, 191 / 255.0f, 0, 1}
                              : platform::Color{218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1};
  if (platform::GameObject* check = m_Check.Get()) check->SetActive(m_Selected);
}

void HeroSelectionElement::OnClick() {
  // The flag changes before the event fires, so a listener sees the new state and can undo it with
  // SetSelected(false) without causing another event.
  SetSelected(!m_Selected);
  m_ExternalNotification.Invoke(m_Selected ? m_HeroId : -1);
}
