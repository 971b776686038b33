/*
 * Lets the player pick one of three portraits for a hero and sends the choice together with the
 * hero's id. Start exchanges the hero handed to Show for the entry in Data, reads the ticket count
 * and draws the dialog. A tap on a tile changes only m_SelectedHeroIconId and calls Refresh, which
 * derives the tiles, the gender note, the price and the approve button from it. Any answer to the
 * request refreshes the hero dialog, if there is one, and closes this one.
 */
#include "heroes/hero_optic_panel.h"

#include <cmath>
#include <string>

#include "heroes/hero_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(HeroOpticPanel);

namespace {

constexpr int32_t kPortraitTickets = 18;
constexpr platform::Color kRed{191 / 255.0f, 0, 0, 1};
constexpr const char* kTiles[3] = {"HeroIcon1", "HeroIcon2", "HeroIcon3"};

// A portrait without a row in the table (the lookups draw 21 to 23 with the pictures of 11 to 13)
// has no gender and no price: it counts as the current one's gender and cannot be bought.
std::shared_ptr<BaseHeroIcon> Portrait(int32_t id) { return Base::m_HeroIcon.Find(id); }

}  // namespace

HeroOpticPanel* HeroOpticPanel::Show(const std::shared_ptr<DataHero>& dataHero) {
  HeroOpticPanel* panel = Open();
  // Set only after Open has returned, so Awake must not rely on the hero. Start does, and without
  // a hero it draws nothing.
  if (panel) panel->m_Hero = dataHero;
  return panel;
}

void HeroOpticPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Info, "Panel/Info");
  parts.Bind(m_TicketsText, "Panel/Tickets/Amount");
  parts.Bind(m_Button, "Panel/Button");
  parts.Bind(m_TicketAmount, "Panel/Button/TicketAmount");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ApproveButtonOnClick", [this] { ApproveButtonOnClick(); });
}

void HeroOpticPanel::Awake() {
  PreparePanel(this, true);
  if (platform::GameObject* panel = m_Panel.Get()) {
    ui::SetText(panel, "Headline/Text", Language::Get("HeroOpticPanel.Headline"));
    ui::SetText(panel, "Info", Language::Get("HeroOpticPanel.GenderChange"));
  }
  // Taken before Start or Refresh can turn the price red; Refresh needs it to restore the normal
  // colour for an affordable portrait.
  if (platform::Text* price = m_TicketAmount.Get()) m_PriceColor = price->color;
}

void HeroOpticPanel::Start() {
  if (!m_Hero) return;
  // The map may hold another object for this hero than the caller's. If the id is not in the map,
  // the one handed over stays in use.
  auto it = Data::m_Hero.find(m_Hero->m_Id);
  if (it != Data::m_Hero.end() && it->second) m_Hero = it->second;
  m_SelectedHeroIconId = m_Hero->m_IconId;
  m_Tickets = Helper::GetItemAmount(kPortraitTickets);
  ui::SetText(m_TicketsText, Language::Format("{0}", m_Tickets));
  // Needed here because the first Refresh finds the worn portrait selected and returns before it
  // reaches the price colour.
  if (platform::Text* price = m_TicketAmount.Get(); price && m_Tickets <= 0) price->color = kRed;
  RefreshHeroInfo();
  Refresh();
}

void HeroOpticPanel::RefreshHeroInfo() {
  platform::GameObject* panel = m_Panel.Get();
  if (!panel || !m_Hero) return;
  const DataHero& hero = *m_Hero;
  auto base = Base::m_Hero.Find(hero.m_BaseId);
  ui::SetImage(panel->Find<platform::Image>("Hero/Background"), base ? base->GetBackground() : Helper::GetQualityBackground(0));
  ui::SetImage(panel->Find<platform::Image>("Hero/Background/Icon"), hero.GetIcon());
  ui::SetText(panel, "Stats/Name", hero.m_Name);
  ui::SetText(panel, "Stats/Level", Language::Get("All.Level", hero.m_Level));
  ui::SetImage(panel->Find<platform::Image>("Stats/AttackType"),
               assets::Resource(Language::Format("misc/attack{0}", hero.m_BaseId % 10)));
  const int32_t needed = Helper::GetHeroExp(hero.m_Level);
  // A need of 0 gives an empty bar instead of a division by zero. With 150 of 400 the ratio is
  // 0.375, and the text rounds down to 37%.
  const float ratio = needed > 0 ? static_cast<float>(hero.m_Exp) / static_cast<float>(needed) : 0.0f;
  if (auto* filler = panel->Find<platform::Image>("Stats/Exp/Filler")) filler->SetFillAmount(ratio);
  ui::SetText(panel, "Stats/Exp/Progress", Language::Format("{0}%", static_cast<int64_t>(std::floor(ratio * 100))));
}

void HeroOpticPanel::Refresh() {
  platform::GameObject* panel = m_Panel.Get();
  if (!panel || !m_Hero) return;
  const int32_t k = m_Hero->m_BaseId % 10;
  if (k >= 1 && k <= 3) {
    // The last digit of the base id picks the set: base id 12 gives k = 2 and the portraits 2, 12
    // and 32. With a last digit outside 1 to 3 the tiles stay as they are.
    const int32_t ids[3] = {k, 10 + k, 30 + k};
    for (int32_t i = 0; i < 3; ++i) ShowHeroIcon(panel->TryFind(kTiles[i]), ids[i]);
  }
  auto current = Portrait(m_Hero->m_IconId);
  auto chosen = Portrait(m_SelectedHeroIconId);
  const bool otherGender = current && chosen && chosen->m_Gender != current->m_Gender;
  if (platform::GameObject* info = m_Info.Get()) info->SetActive(otherGender);
  platform::Button* button = m_Button.Get();
  platform::Text* price = m_TicketAmount.Get();
  // The worn portrait and one without a row both offer nothing to buy, so the button is shut and
  // no price is read. This return also guards the use of chosen below.
  if (m_SelectedHeroIconId == m_Hero->m_IconId || !chosen) {
    if (button) button->interactable = false;
    ui::SetText(m_TicketAmount, "-");
    return;
  }
  ui::SetText(m_TicketAmount, Language::Format("{0}", chosen->m_Costs));
  const bool affordable = m_Tickets >= chosen->m_Costs;
  if (price) price->color = affordable ? m_PriceColor : kRed;
  if (button) button->interactable = affordable;
}

// Two ids shape a tile: the worn portrait hides its ticket price, and the selected one has its
// button disabled. On opening both are the same tile; after a tap on another they differ.
void HeroOpticPanel::ShowHeroIcon(platform::GameObject* tile, int32_t heroIconId) {
  if (!tile || !m_Hero) return;
  const bool current = heroIconId == m_Hero->m_IconId;
  auto portrait = Portrait(heroIconId);
  if (platform::GameObject* amount = tile->TryFind("TicketAmount")) amount->SetActive(!current);
  if (platform::GameObject* ticket = tile->TryFind("Ticket")) ticket->SetActive(!current);
  if (!current) ui::SetText(tile, "TicketAmount", portrait ? Language::Format("{0}", portrait->m_Costs) : "-");
  ui::SetImage(tile->Find<platform::Image>("Hero"), Helper::GetHeroImage(heroIconId));
  ui::SetImage(tile->Find<platform::Image>("Gender"),
               assets::Resource(portrait && portrait->m_Gender == 1 ? "misc/gender_male" : "misc/gender_female"));
  if (auto* button = tile->GetComponent<platform::Button>()) {
    button->interactable = heroIconId != m_SelectedHeroIconId;
    // Refresh comes through here after each tap. Without the removal the listeners would pile up
    // and one tap would select several times over.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this, heroIconId] { OnHeroSelection(heroIconId); });
  }
}

void HeroOpticPanel::OnHeroSelection(int32_t heroIconId) {
  m_SelectedHeroIconId = heroIconId;
  Refresh();
}

// Makes no check of price or choice itself: it relies on Refresh enabling the button only for
// another portrait that the tickets cover.
void HeroOpticPanel::ApproveButtonOnClick() {
  if (m_Hero)
    RequestFactory::HeroOptic(platform::Bind(this, &HeroOpticPanel::RequestHeroOptic), m_Hero->m_Id, m_SelectedHeroIconId);
}

void HeroOpticPanel::RequestHeroOptic(bool) {
  // A refusal was shown by the request layer; either way the dialog is done.
  if (HeroPanel* hero = HeroPanel::Instance.Get()) hero->Refresh();
  ClosePanel();
}
