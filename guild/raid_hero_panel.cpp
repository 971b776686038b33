/*
 * Lets the player pick a team for a raid attack and sends it. Refresh places the tiles and keeps a
 * reference to each in m_Heroes. The tiles hold the selection themselves, so Update asks them
 * again and again for the current count, and OnButtonClick reads the same tiles to build the
 * request. A successful answer leads on to RaidAttackPanel.
 */
#include "guild/raid_hero_panel.h"

#include <array>
#include <string>

#include "guild/raid_attack_panel.h"
#include "guild/raid_panel.h"
#include "heroes/hero_selection_element.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(RaidHeroPanel);

RaidHeroPanel* RaidHeroPanel::Show() { return Open(); }

void RaidHeroPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateHeroSelectionElement");
  m_TemplateHeroSelectionElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void RaidHeroPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineHero, "Panel/HeadlineHero/Text");
  parts.Bind(m_HeroControl, "Panel/HeroControl");
  parts.Bind(m_HeroStatus, "Panel/HeroControl/Status");
  parts.Bind(m_HeroList, "Panel/HeroControl/List");
  parts.Bind(m_Button, "Panel/HeroControl/Button");
  parts.Bind(m_ButtonText, "Panel/HeroControl/Button/Text");
}

void RaidHeroPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("RaidHeroPanel.Headline"));
  ui::SetText(m_HeadlineHero, Language::Get("RaidHeroPanel.Hero.Headline"));
  ui::SetText(m_ButtonText, Language::Get("RaidHeroPanel.Hero.Button"));
  m_Heroes.clear();
}

void RaidHeroPanel::Start() {
  StartPanel();
  Refresh();
}

void RaidHeroPanel::Update() { UpdateHeroControl(); }

// Only adds tiles and relies on Awake having emptied m_Heroes; a second call would list each hero
// twice. Busy heroes get a tile marked as busy, whereas the mercenary appears only when he is
// active and free.
void RaidHeroPanel::Refresh() {
  for (const auto& [id, hero] : Data::m_Hero)
    if (hero) AddTile(id, Helper::IsHeroBusy(id));
  if (Helper::IsMercActive() && !Helper::IsMercBusy()) AddTile(kMercenary, false);
  UpdateHeroControl();
}

void RaidHeroPanel::AddTile(int64_t id, bool busy) {
  if (!m_TemplateHeroSelectionElement || !m_HeroList) return;
  // When no tile comes back, nothing is stored, so neither the count nor the request knows that
  // hero.
  if (HeroSelectionElement* tile =
          HeroSelectionElement::Place(*m_TemplateHeroSelectionElement, m_HeroList.Get(), id, busy))
    m_Heroes.emplace_back(tile);
}

void RaidHeroPanel::UpdateHeroControl() {
  int32_t count = 0;
  for (const auto& ref : m_Heroes)
    if (const HeroSelectionElement* tile = ref.Get(); tile && tile->IsSelected()) ++count;
  // None selected or more than kTeamSize turns the status red and disables the button, which keeps
  // such a choice from being sent.
  const bool ready = count >= 1 && count <= kTeamSize;
  ui::SetText(m_HeroStatus, Language::Get("RaidHeroPanel.Hero.Status", count, kTeamSize));
  if (platform::Text* status = m_HeroStatus.Get())
    status->color = ready ? platform::Color{67 / 255.0f, 46 / 255.0f, 0, 1} : platform::Color{191 / 255.0f, 0, 0, 1};
  if (platform::Button* button = m_Button.Get()) button->interactable = ready;
}

void RaidHeroPanel::OnButtonClick() {
  // Starts with zeros, so places not taken are sent as 0: heroes 17 and 42 give 17, 42, 0. The
  // order is that of the tiles, not of the taps.
  std::array<int64_t, kTeamSize> ids{};
  size_t taken = 0;
  for (const auto& ref : m_Heroes) {
    const HeroSelectionElement* tile = ref.Get();
    if (tile && tile->IsSelected() && taken < ids.size()) ids[taken++] = tile->GetHeroId();
  }
  // Passes exactly three ids, so a change of kTeamSize has to be carried into this call.
  RequestFactory::RaidAttack(platform::Bind(this, &RaidHeroPanel::RequestRaidAttack), Data::m_Raid->m_Id, ids[0], ids[1],
                             ids[2]);
}

void RaidHeroPanel::RequestRaidAttack(bool result) {
  // After a refusal the panel and its selection stay, and the player can try again.
  if (!result) return;
  // The raid panel may not be open. If it is, it is redrawn here, before the result opens on its
  // own.
  if (RaidPanel* raid = RaidPanel::Instance.Get()) raid->Refresh();
  RaidAttackPanel::Show();
  ClosePanel();
}
