#include "heroes/hero_selection_element.h"

#include <string>

#include "heroes/mercenary.h"
#include "platform/registry.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"

VARNHOLD_COMPONENT(HeroSelectionElement);

void HeroSelectionElement::Awake() {
  if (auto* button = GetComponent<platform::Button>()) button->onClick.AddListener(this, [this] { OnClick(); });
}

void HeroSelectionElement::Initialize(int64_t id) {
  m_HeroId = id;
  SetSelected(false);
  const bool mercenary = id <= 0;
  const auto found = Data::m_Hero.find(id);
  const DataHero* hero = !mercenary && found != Data::m_Hero.end() ? found->second.get() : nullptr;
  if (!mercenary && !hero) return;
  ui::SetImage(Find<platform::Image>("Background"),
               mercenary ? Mercenary::Background() : Helper::GetHeroBackground(hero->m_BaseId));
  ui::SetImage(Find<platform::Image>("Background/Icon"), mercenary ? Mercenary::Icon() : hero->GetIcon());
  ui::SetText(Object(), "Name", mercenary ? Mercenary::Name() : hero->m_Name);
  ui::SetText(Object(), "Level/Text", std::to_string(mercenary ? Mercenary::Level() : hero->m_Level));
  DrawLife();
}

void HeroSelectionElement::Update() { DrawLife(); }

void HeroSelectionElement::DrawLife() {
  auto* bar = Object()->TryFind("LifeBorder/LifeBar");
  auto* image = bar ? bar->GetComponent<platform::Image>() : nullptr;
  if (!image) return;
  if (m_HeroId <= 0) {
    image->SetFillAmount(1);
    return;
  }
  const auto found = Data::m_Hero.find(m_HeroId);
  const DataHero* hero = found != Data::m_Hero.end() ? found->second.get() : nullptr;
  image->SetFillAmount(hero && hero->m_LifeMax > 0 ? static_cast<float>(hero->GetLife()) / hero->m_LifeMax : 0.0f);
}

void HeroSelectionElement::SetSelected(bool selected) {
  m_Selected = selected;
  DrawSelection();
}

void HeroSelectionElement::DrawSelection() {
  if (auto* frame = Find<platform::Image>("Selection"))
    frame->color = m_Selected ? platform::Color{0, 191 / 255.0f, 0, 1}
                              : platform::Color{218 / 255.0f, 207 / 255.0f, 186 / 255.0f, 1};
  if (platform::GameObject* check = Find("Selection/Check")) check->SetActive(m_Selected);
}

void HeroSelectionElement::OnClick() {
  SetSelected(!m_Selected);
  m_ExternalNotification.Invoke(m_Selected ? m_HeroId : -1);
}
