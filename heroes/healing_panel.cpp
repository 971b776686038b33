/*
 * Offers two ways to heal a hero, with cash or with healing points, and closes when no life is
 * missing. The amounts owned are read once in Start, while the hero's record is looked up again
 * every frame, so the missing life on the button follows him. Either button only sends a request
 * with its mode. Show has to store the hero before Start runs, because the text and the first
 * button state need him.
 */
#include "heroes/healing_panel.h"

#include <algorithm>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HealingPanel);

namespace {
// These are item ids for Helper::GetItemAmount; the modes below go with the heal request and are
// numbered separately.
constexpr int32_t kCash = 2, kHealing = 4;
constexpr int32_t kModeCash = 1, kModeHealing = 2;
}  // namespace

HealingPanel* HealingPanel::Show(const std::shared_ptr<DataHero>& hero) {
  HealingPanel* panel = Open();
  if (panel) panel->m_Hero = hero;
  return panel;
}

void HealingPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Text, "Panel/Text");
  parts.Bind(m_HealingPoints, "Panel/HealingPoints/Amount");
  parts.Bind(m_ButtonCash, "Panel/Button1");
  parts.Bind(m_ButtonHeal, "Panel/Button2");
  parts.Bind(m_TextCash, "Panel/Button1/Amount");
  parts.Bind(m_TextHeal, "Panel/Button2/Amount");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ButtonCashOnClick", [this] { ButtonCashOnClick(); });
  parts.Operation("ButtonHealOnClick", [this] { ButtonHealOnClick(); });
}

void HealingPanel::Awake() { PreparePanel(this, true); }

void HealingPanel::Start() {
  TakeCurrentRecord();
  ui::SetText(m_Headline, Language::Get("HealingPanel.Headline"));
  ui::SetText(m_Text, Language::Get("HealingPanel.Text", m_Hero ? m_Hero->m_Name : std::string()));
  m_AmountCash = Helper::GetItemAmount(kCash);
  // From 10000 on, the amount is cut to whole thousands: 12999 shows 12k.
  m_AmountHeal = Helper::GetItemAmount(kHealing);
  ui::SetText(m_HealingPoints,
              m_AmountHeal < 10000 ? std::to_string(m_AmountHeal) : Language::Format("{0}k", m_AmountHeal / 1000));
  RefreshButtons();
}

void HealingPanel::TakeCurrentRecord() {
  if (!m_Hero) return;
  auto it = Data::m_Hero.find(m_Hero->m_Id);
  // If he is not in the map, the panel goes on with the record it holds, which the shared pointer
  // keeps alive.
  if (it != Data::m_Hero.end() && it->second) m_Hero = it->second;
}

void HealingPanel::RefreshButtons() {
  const bool noCash = m_AmountCash <= 0;
  if (platform::Button* cash = m_ButtonCash.Get()) cash->interactable = !noCash;
  ui::SetText(m_TextCash, noCash ? "<color=#bf0000>1</color>" : "1");
  // At 120 of 200 life, 80 are missing: with 50 points the button shows 50, with 300 it shows 80,
  // and with none it shows 80 in red and is locked.
  const int32_t missing = m_Hero ? m_Hero->m_LifeMax - m_Hero->GetLife() : 0;
  const bool noPoints = m_AmountHeal == 0;
  if (platform::Button* heal = m_ButtonHeal.Get()) heal->interactable = !noPoints;
  ui::SetText(m_TextHeal, noPoints ? Language::Format("<color=#bf0000>{0}</color>", missing)
                                   : Language::Format("{0}", std::min(m_AmountHeal, missing)));
}

void HealingPanel::Update() {
  TakeCurrentRecord();
  if (!m_Hero) return;
  if (m_Hero->GetLife() == m_Hero->m_LifeMax) {
    ClosePanel();
    return;
  }
  RefreshButtons();
}

void HealingPanel::ButtonCashOnClick() {
  if (m_Hero) RequestFactory::HeroHeal(platform::Bind(this, &HealingPanel::RequestHeroHeal), m_Hero->m_Id, kModeCash);
}

void HealingPanel::ButtonHealOnClick() {
  if (m_Hero) RequestFactory::HeroHeal(platform::Bind(this, &HealingPanel::RequestHeroHeal), m_Hero->m_Id, kModeHealing);
}

// The hero dialog and the heroes scene have redrawn the hero from the answer by now.
void HealingPanel::RequestHeroHeal(bool result) {
  // A failed request leaves the panel open for another try.
  if (result) ClosePanel();
}
