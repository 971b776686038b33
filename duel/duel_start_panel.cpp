/*
 * Leads the player from picking a team to waiting for an opponent. The pick panel builds one row
 * per hero in Start, then polls the rows on each frame to count the selection and switch the
 * button; a tap passes the chosen ids to Duel. The search panel keeps no state of its own: it
 * reads Duel::m_Search and Duel::m_SearchTimestamp on each frame, shows the waiting time and
 * closes once the search has ended.
 */
#include "duel/duel_start_panel.h"

#include <chrono>
#include <string>

#include "duel/duel.h"
#include "duel/duel_panel.h"
#include "heroes/hero_selection_element.h"
#include "net/server.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(DuelStartPanel);
VARNHOLD_COMPONENT(DuelSearchPanel);

namespace {

// Scales channels from 0-255 to the 0-1 range of platform::Color; 191 becomes about 0.75.
platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

}  // namespace

// ---- hero pick ----

DuelStartPanel* DuelStartPanel::Show() { return Open(); }

void DuelStartPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeroControl, "Panel/HeroControl");
  parts.Bind(m_FreeLabel, "Panel/HeroControl/FreeLabel");
  parts.Bind(m_TextFree, "Panel/HeroControl/Free");
  parts.Bind(m_TicketsLabel, "Panel/HeroControl/TicketsLabel");
  parts.Bind(m_TicketsAmount, "Panel/HeroControl/Tickets/Amount");
  parts.Bind(m_HeroSelectionStatus, "Panel/HeroControl/SelectionStatus");
  parts.Bind(m_List, "Panel/HeroControl/List");
  parts.Bind(m_Button, "Panel/HeroControl/Button");
  parts.Bind(m_ButtonText, "Panel/HeroControl/Button/Text");
  parts.Bind(m_HeadlineInfo, "Panel/HeadlineInfo/Text");
  parts.Bind(m_Info, "Panel/Info");
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void DuelStartPanel::Awake() {
  PreparePanel(this, true);
  m_Heroes.clear();
  m_HeroSelectionElement = platform::LoadTemplate("prefab/HeroSelectionElement");
  ui::SetText(m_Headline, Language::Get("DuelStartPanel.Headline"));
  ui::SetText(m_FreeLabel, Language::Get("DuelStartPanel.Hero.Free"));
  ui::SetText(m_TicketsLabel, Language::Get("DuelStartPanel.Hero.Tickets"));
  ui::SetText(m_ButtonText, Language::Get("DuelStartPanel.Hero.Button"));
  ui::SetText(m_HeadlineInfo, Language::Get("DuelStartPanel.Note.Headline"));
  ui::SetText(m_Info, Language::Get("DuelStartPanel.Note.Text"));
}

void DuelStartPanel::Start() {
  StartPanel();
  ui::SetText(m_TicketsAmount, Helper::NumberFormatter(Helper::GetItemAmount(13)));
  Helper::DestroyChilds(m_List.Get());
  m_Heroes.clear();
  if (m_HeroSelectionElement && m_List) {
    for (const auto& [id, hero] : Data::m_Hero) {
      if (!hero) continue;
      // Busy heroes get a row too, with the busy flag passed along. A null result is not stored.
      if (HeroSelectionElement* row =
              HeroSelectionElement::Place(*m_HeroSelectionElement, m_List.Get(), id, Helper::IsHeroBusy(id)))
        m_Heroes.emplace_back(row);
    }
  }
  Refresh();
}

// Selection is polled here, so a tap on a hero row shows in the count and the button by the next
// update.
void DuelStartPanel::Update() { Refresh(); }

void DuelStartPanel::Refresh() {
  int32_t n = 0;
  for (const auto& ref : m_Heroes) {
    // A row may be gone while its reference is still in the list, so it is tested before use.
    if (const HeroSelectionElement* row = ref.Get(); row && row->IsSelected()) ++n;
  }
  ui::SetText(m_HeroSelectionStatus, Language::Get("HeroSelectionPanel.SelectedHeroes", n, kTeamSize));
  if (platform::Text* status = m_HeroSelectionStatus.Get())
    status->color = n == kTeamSize ? Rgba(67, 46, 0, 255) : Rgba(191, 0, 0, 255);
  if (platform::Button* button = m_Button.Get()) button->interactable = n == kTeamSize;
  const FreeDuelCounter counter = FreeDuelCounter::Count();
  m_Free = counter.m_Free;
  ui::SetText(m_TextFree, counter.m_Text);
}

void DuelStartPanel::OnButtonClick() {
  Server::Log("DuelStartPanel.OnButtonClick()");
  int64_t ids[kTeamSize] = {0, 0, 0};
  int32_t taken = 0;
  for (const auto& ref : m_Heroes) {
    const HeroSelectionElement* row = ref.Get();
    if (!row || !row->IsSelected()) continue;
    // Leaving here also keeps a fourth picked hero from being written past the end of ids.
    if (taken == kTeamSize) return;  // the button is off unless exactly three are picked
    ids[taken++] = row->GetHeroId();
  }
  if (taken != kTeamSize) return;
  // The ids go out in the order of the rows, not in the order in which the player tapped them.
  Duel::RequestDuelSearch(ids[0], ids[1], ids[2]);
}

// ---- search ----

DuelSearchPanel* DuelSearchPanel::Show() { return Open(); }

void DuelSearchPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Content, "Panel/Text");
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Operation("CancelOnClick", [this] { CancelOnClick(); });
}

void DuelSearchPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("DuelSearchPanel.Headline"));
  ui::SetText(m_ButtonText, Language::Get("All.Cancel"));
  Refresh();
}

void DuelSearchPanel::Update() {
  Refresh();
  // This is how the panel closes after a cancel as well as after any other end of the search:
  // whatever clears m_Search, the next update sees it.
  if (!Duel::m_Search) ClosePanel();
}

void DuelSearchPanel::Refresh() {
  // The cast drops fractions: 1.9 seconds count as 1 and take the singular text, while 0.5 counts
  // as 0 and takes the plural one.
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(platform::clock::Now() - Duel::m_SearchTimestamp).count();
  const std::string time =
      s == 1 ? Language::Get("DuelSearchPanel.Timer.Second") : Language::Get("DuelSearchPanel.Timer.Seconds", s);
  ui::SetText(m_Content, Language::Get("DuelSearchPanel.Content", time));
}

// Sends the request and leaves the panel open; Update closes it when m_Search turns false.
void DuelSearchPanel::CancelOnClick() { Duel::RequestDuelCancel(); }
