/*
 * Drives the lobby for adventure runs, the rows of finished runs listed in it and the window of
 * possible drops. The lobby requests its data in Start and stays hidden until the answer arrives;
 * Refresh then rebuilds both lists from Data, and later taps redraw just the level, loot or timer.
 * The chosen hero, the free runs and the tickets together decide whether a run can be started,
 * which StartAdventure then carries out. A finished run gives up its bag first and its box second,
 * the box being shown by PresentPanel.
 */
#include "dungeon/adventure_panel.h"

#include <algorithm>
#include <string>

#include "dungeon/adventure_entry.h"
#include "heroes/hero_selection_element.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "chests/present_panel.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(AdventurePanel);
VARNHOLD_COMPONENT(AdventureElement);
VARNHOLD_COMPONENT(AdventureDropPanel);

namespace {

// Both are looked up with GetItemAmount: a ticket permits a start when no free run is left, and at
// least one potion unlocks the toggle.
constexpr int32_t kDungeonTicket = 17;
constexpr int32_t kPotion = 451;
// Goes with m_PresentId at both places that open a run's box, so the two calls must keep passing
// the same kind.
constexpr int32_t kPresentKind = 4;

void SetInteractable(const platform::Ref<platform::Button>& button, bool on) {
  if (platform::Button* b = button.Get()) b->interactable = on;
}

}  // namespace

// ---- finished-run rows ----

void AdventureElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_LevelText, "Level");
  parts.Bind(m_Time, "Time");
  parts.Bind(m_Present, "Present");
  parts.Bind(m_PresentCheck, "Present/Check");
  parts.Bind(m_Bag, "Bag");
  parts.Bind(m_BagCheck, "Bag/Check");
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
}

void AdventureElement::Awake() { BindParts("prefab/AdventureElement"); }

void AdventureElement::Refresh() {
  const std::shared_ptr<DataAdventure> record = RecordOrRemove();
  if (!record) return;
  const DataAdventure& e = *record;
  ui::SetText(m_LevelText, Language::Get("AdventureElement.Level", e.m_Level));
  if (platform::CanvasGroup* present = m_Present.Get()) present->alpha = 1;
  if (platform::GameObject* check = m_PresentCheck.Get()) check->SetActive(e.m_PresentOpen != 0);
  const bool bag = !e.m_Bag.empty();
  // The bag is hidden through its alpha, so its object stays active while it can't be seen.
  if (platform::CanvasGroup* group = m_Bag.Get()) group->alpha = bag ? 1.0f : 0.0f;
  // Without a bag the check mark stays off, whatever m_BagOpen says.
  if (platform::GameObject* check = m_BagCheck.Get()) check->SetActive(bag && e.m_BagOpen != 0);
  // A present id of 0 means that the box is still being worked out: the button says so and takes
  // no taps. With an id such as 12 it offers to collect.
  const bool ready = e.m_PresentId != 0;
  ui::SetText(m_ButtonText, Language::Get(ready ? "DuelResultElement.Collect" : "DuelResultElement.Calculating"));
  SetInteractable(m_Button, ready);
  UpdateTime();
}

// The age grows with the clock, so this one text is set each frame while the rest of the row waits
// for Refresh.
void AdventureElement::Update() { UpdateTime(); }

void AdventureElement::UpdateTime() {
  if (const std::shared_ptr<DataAdventure> record = Record()) ui::SetText(m_Time, ui::ResultAge(record->m_Timestamp));
}

void AdventureElement::OnButtonClick() {
  Server::Log("AdventureElement.OnButtonClick()");
  const std::shared_ptr<DataAdventure> record = Record();
  // Without a box the button takes no taps.
  if (!record || record->m_PresentId == 0) return;
  // With no bag, or one already opened, the tap goes straight to the box. A filled, unopened bag
  // is looted by request first, and RequestAdventureLoot then opens the box.
  if (record->m_Bag.empty() || record->m_BagOpen != 0) {
    PresentPanel::Show(kPresentKind, record->m_PresentId, false);
    return;
  }
  RequestFactory::AdventureLoot(platform::Bind(this, &AdventureElement::RequestAdventureLoot), record->m_Id);
}

void AdventureElement::RequestAdventureLoot(bool result) {
  // A failed request leaves the row as it was, so the same tap can be tried again.
  if (!result) return;
  Refresh();
  // Looked up anew because the answer may have replaced the record that was read at the tap.
  if (const std::shared_ptr<DataAdventure> record = Record())
    PresentPanel::Show(kPresentKind, record->m_PresentId, false);
}

// ---- lobby ----

int AdventurePanel::SortAdventure::Compare(const DataAdventure& e1, const DataAdventure& e2) {
  // The newer run comes first: timestamps 200 and 100 give -1, 100 and 200 give 1, equal ones 0.
  // Comparing rather than subtracting keeps large differences from being cut down to an int.
  if (e2.m_Timestamp < e1.m_Timestamp) return -1;
  return e1.m_Timestamp < e2.m_Timestamp ? 1 : 0;
}

AdventurePanel* AdventurePanel::Show() { return Open(); }

void AdventurePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ResultHeadline, "Panel/ResultHeadline/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_LevelLabel, "Panel/InfoControl/LevelLabel");
  parts.Bind(m_LevelText, "Panel/InfoControl/Level");
  parts.Bind(m_LevelPlus, "Panel/InfoControl/LevelPlus");
  parts.Bind(m_LevelMinus, "Panel/InfoControl/LevelMinus");
  parts.Bind(m_LootLabel, "Panel/InfoControl/LootLabel");
  parts.Bind(m_LootValue, "Panel/InfoControl/Loot/Value");
  parts.Bind(m_FreeLabel, "Panel/InfoControl/FreeLabel");
  parts.Bind(m_TextFree, "Panel/InfoControl/Free");
  parts.Bind(m_TicketsLabel, "Panel/InfoControl/TicketsLabel");
  parts.Bind(m_TicketsAmount, "Panel/InfoControl/Tickets/Amount");
  parts.Bind(m_PotionLabel, "Panel/InfoControl/PotionLabel");
  parts.Bind(m_PotionAmount, "Panel/InfoControl/Potion/Amount");
  parts.Bind(m_PotionToggle, "Panel/InfoControl/PotionToggle");
  parts.Bind(m_HeroList, "Panel/InfoControl/List/Scrollable/Rect/Content");
  parts.Bind(m_ButtonRewardsText, "Panel/InfoControl/ButtonRewards/Text");
  parts.Bind(m_ButtonStart, "Panel/InfoControl/ButtonStart");
  parts.Bind(m_ButtonStartText, "Panel/InfoControl/ButtonStart/Text");
  parts.Bind(m_ResultControl, "Panel/ResultControl");
  parts.Bind(m_ResultList, "Panel/ResultControl/List/Scrollable/Rect/Content");
  // The handler takes a signed step, so one operation serves both directions: 1 goes a level up,
  // -1 a level down.
  parts.Operation("OnClickLevel", [this](int32_t i) { OnClickLevel(i); });
  parts.Operation("OnClickRewards", [this] { OnClickRewards(); });
  parts.Operation("RequestAdventureStart", [this] { RequestAdventureStart(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void AdventurePanel::Awake() {
  PreparePanel(this, true);
  m_Template = platform::LoadTemplate("prefab/AdventureElement");
  ui::SetText(m_Headline, Language::Get("AdventurePanel.Headline"));
  ui::SetText(m_ResultHeadline, Language::Get("AdventurePanel.Result.Headline"));
  ui::SetText(m_LevelLabel, Language::Get("AdventurePanel.Info.Level"));
  ui::SetText(m_LootLabel, Language::Get("AdventurePanel.Info.Loot"));
  ui::SetText(m_FreeLabel, Language::Get("AdventurePanel.Info.Free"));
  ui::SetText(m_TicketsLabel, Language::Get("AdventurePanel.Info.Tickets"));
  ui::SetText(m_PotionLabel, Language::Get("AdventurePanel.Info.Potion"));
  ui::SetText(m_ButtonRewardsText, Language::Get("AdventurePanel.Info.Rewards"));
  ui::SetText(m_ButtonStartText, Language::Get("AdventurePanel.Info.ButtonStart"));
  m_Free = 0;
  m_Tickets = 0;
  m_Visible = false;
  // The level saved by OnClickLevel is taken up again; a stored value of 0 or less becomes 1.
  m_Level = Config::m_AdventureLevel > 0 ? Config::m_AdventureLevel : 1;
  // The callback captures nothing, so it doesn't depend on this lobby still being there when it is
  // called.
  PresentPanel::SetAdventureRowsRefresh([] { AdventureElement::RefreshAll(); });
  // m_Visible is still false here, so this call hides the lobby, clears the result list and
  // returns early.
  Refresh();
}

void AdventurePanel::Start() { RequestFactory::Adventure(platform::Bind(this, &AdventurePanel::RequestAdventure)); }

void AdventurePanel::RequestAdventure(bool result) {
  if (!result) {
    // The lobby is still hidden at this point, so a failed request closes it without an empty
    // window having been shown.
    ClosePanel();
    return;
  }
  m_Visible = true;
  Refresh();
}

void AdventurePanel::Refresh() {
  SetVisibleCovering(m_Visible);
  Helper::DestroyChilds(m_ResultList.Get());
  // Visibility and the result list are dealt with before this return, so a hidden lobby keeps no
  // old result rows.
  if (!m_Visible) return;

  // Must come before UpdateTimer below, which reads m_Tickets to set the start button.
  m_Tickets = Helper::GetItemAmount(kDungeonTicket);
  ui::SetText(m_TicketsAmount, Helper::NumberFormatter(m_Tickets));

  // The rows are drawn unmarked, so no hero is chosen any more.
  Helper::DestroyChilds(m_HeroList.Get());
  m_Heroes.clear();
  m_HeroSelection = 0;
  const auto heroTemplate = platform::LoadTemplate("prefab/HeroSelectionElement");
  if (heroTemplate && m_HeroList) {
    for (const auto& [id, hero] : Data::m_Hero) {
      if (!hero) continue;
      // A busy hero gets a row as well; the last argument tells the row about it.
      HeroSelectionElement* row =
          HeroSelectionElement::Place(*heroTemplate, m_HeroList.Get(), id, Helper::IsHeroBusy(id));
      if (!row) continue;
      row->SetExternalNotification(platform::Bind(this, &AdventurePanel::SetHeroSelection));
      m_Heroes.emplace_back(row);
    }
  }

  UpdateLevel();

  // A record with m_PresentOpen 2 is done with and gets no row. Those with 0 or 1 stay listed, and
  // 1 puts the check mark on the box.
  std::vector<std::shared_ptr<DataAdventure>> open;
  for (const auto& [id, record] : Data::m_Adventure)
    if (record && record->m_PresentOpen != 2) open.push_back(record);
  // The test "< 0" turns the three-way result into the strict order that the sort requires; "<= 0"
  // would break it for equal timestamps. Being stable, the sort leaves such runs in the order of
  // Data::m_Adventure.
  std::stable_sort(open.begin(), open.end(),
                   [](const auto& a, const auto& b) { return SortAdventure::Compare(*a, *b) < 0; });
  if (m_Template && m_ResultList) {
    for (const auto& record : open) {
      platform::GameObject* copy = platform::Instantiate(*m_Template, m_ResultList.Get());
      if (auto* row = copy ? copy->GetComponent<AdventureElement>() : nullptr) row->Initialize(*record);
    }
  }

  // The hero choice was reset above, so this turns the start button off until a row reports a
  // hero.
  UpdateTimer();
  UpdateLoot();

  const int32_t potions = Helper::GetItemAmount(kPotion);
  ui::SetText(m_PotionAmount, std::to_string(potions));
  if (platform::Toggle* toggle = m_PotionToggle.Get()) {
    // Each refresh switches the potion off again, so its use has to be chosen anew. Without a
    // potion in stock the toggle can't be switched on by a tap.
    toggle->interactable = potions > 0;
    toggle->SetIsOnWithoutNotify(false);
  }
}

void AdventurePanel::Update() {
  if (m_Visible) UpdateTimer();
}

void AdventurePanel::UpdateTimer() {
  const ui::FreeCounter counter = ui::CountFree(Data::m_AdventureFree, Data::m_AdventureTimestamp,
                                                Data::m_AdventureFreeDur, Data::m_AdventureFreeMax);
  m_Free = counter.m_Free;
  ui::SetText(m_TextFree, counter.m_Text);
  // Hero 12 with 0 free runs and 1 ticket enables the button; 3 free runs without a chosen hero do
  // not.
  SetInteractable(m_ButtonStart, m_HeroSelection != 0 && (m_Free > 0 || m_Tickets >= 1));
}

void AdventurePanel::UpdateLevel() {
  ui::SetText(m_LevelText, std::to_string(m_Level));
  // At level 5 with 5 as the highest, plus is off and minus on; at level 1 minus is off.
  SetInteractable(m_LevelPlus, m_Level < Data::m_AdventureLevel);
  SetInteractable(m_LevelMinus, m_Level > 1);
}

void AdventurePanel::UpdateLoot() {
  // A level without an entry shows an empty bar, and find adds no entry for it.
  const auto found = Data::m_AdventureLoot.find(m_Level);
  if (platform::Image* value = m_LootValue.Get())
    value->SetFillAmount(found != Data::m_AdventureLoot.end() ? found->second : 0.0f);
}

void AdventurePanel::OnClickLevel(int32_t i) {
  Server::Log("AdventurePanel.OnClickLevel(" + std::to_string(i) + ")");
  // A step past either end stays put: from 1 with -1 the level remains 1, and from 5 of 5 with 1
  // it goes to 6 and back to 5.
  int32_t level = std::max(m_Level + i, 1);
  level = std::min(level, Data::m_AdventureLevel);
  m_Level = level;
  Config::m_AdventureLevel = level;
  Config::Save();
  UpdateLevel();
  UpdateLoot();
}

void AdventurePanel::OnClickRewards() {
  Server::Log("AdventurePanel.OnClickRewards()");
  AdventureDropPanel::Show();
}

void AdventurePanel::RequestAdventureStart() {
  Server::Log("AdventurePanel.RequestAdventureStart()");
  if (m_HeroSelection == 0) return;  // the button takes no taps without a hero
  const platform::Toggle* toggle = m_PotionToggle.Get();
  // A missing toggle counts as no potion.
  StartAdventure(this, m_HeroSelection, m_Level, toggle && toggle->IsOn());
}

void AdventurePanel::SetHeroSelection(int64_t id) {
  Server::Log("AdventurePanel.SetHeroSelection(" + std::to_string(id) + ")");
  // A row that is unmarked again reports -1: no hero is chosen then.
  m_HeroSelection = id > 0 ? id : 0;
  // Keeps at most one row marked: when 12 is chosen while 7 is marked, 7 is unmarked and 12 left
  // alone. With the selection at 0 no row matches, so the marks are taken off.
  for (const auto& ref : m_Heroes) {
    HeroSelectionElement* row = ref.Get();
    if (row && row->GetHeroId() != m_HeroSelection) row->SetSelected(false);
  }
  UpdateTimer();
}

// ---- drops ----

AdventureDropPanel* AdventureDropPanel::Show() { return Open(); }

void AdventureDropPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineBox, "Panel/HeadlineBox/Text");
  parts.Bind(m_LootList1, "Panel/LootControl1/List");
  parts.Bind(m_LootList2, "Panel/LootControl2/List");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void AdventureDropPanel::Awake() {
  PreparePanel(this, true);
  m_TemplateStorageElement = platform::LoadTemplate("prefab/StorageElement");
  ui::SetText(m_Headline, Language::Get("AdventureDropPanel.Headline"));
  ui::SetText(m_HeadlineBox, Language::Get("AdventureDropPanel.Box.Headline"));
  // Hidden until the drops are known; it still takes the taps on what it covers.
  SetVisible(false);
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
}

void AdventureDropPanel::Start() {
  // Drops already held in Data are shown at once; the request goes out just while that list is
  // empty.
  if (!Data::m_AdventureDrop.empty()) {
    ShowDrops();
    return;
  }
  RequestFactory::AdventureDrop(platform::Bind(this, &AdventureDropPanel::RequestAdventureDrop));
}

void AdventureDropPanel::RequestAdventureDrop(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  ShowDrops();
}

void AdventureDropPanel::ShowDrops() {
  SetVisible(true);
  Helper::DestroyChilds(m_LootList1.Get());
  Helper::DestroyChilds(m_LootList2.Get());
  if (!m_TemplateStorageElement) return;
  for (const auto& drop : Data::m_AdventureDrop) {
    if (!drop) continue;
    platform::GameObject* list = drop->m_Type == 1 ? m_LootList1.Get() : m_LootList2.Get();
    platform::GameObject* cell = list ? platform::Instantiate(*m_TemplateStorageElement, list) : nullptr;
    if (!cell) continue;
    ui::SetImage(cell->Find<platform::Image>("Icon"), Helper::GetItemIcon(drop->m_BaseId));
    if (auto* background = cell->Find<platform::Image>("Background")) {
      ui::SetImage(background, Helper::GetItemBackground(drop->m_BaseId));
      background->color = platform::Color{1, 1, 1, 1};
    }
    // The storage cell serves as a mere picture here, so its button is switched off and its amount
    // and sold marks are hidden.
    if (auto* button = cell->GetComponent<platform::Button>()) button->interactable = false;
    if (platform::GameObject* amount = cell->TryFind("Amount")) amount->SetActive(false);
    if (platform::GameObject* sold = cell->TryFind("Sold")) sold->SetActive(false);
  }
}
