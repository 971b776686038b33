/*
 * Changes one hero's equipment by joining three views: the ten slots, the storage grid and an item
 * card. A tap in the slots or the grid arrives at EquipPanel::OnItemClick, which refreshes the
 * opposite view and gives the item's id to the card. The card's notification leads to
 * OnButtonClickEquipmentChange, which sends the request, and a successful answer redraws the
 * views. An id of 0 stands for no item. Show has to store the hero id before Start runs, since
 * Start passes it on to the slots and the card.
 */
#include "heroes/equip_panel.h"

#include <algorithm>
#include <string>

#include "heroes/hero_panel.h"
#include "items/item_info_control.h"
#include "items/storage_control.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(EquipmentControl);
VARNHOLD_COMPONENT(EquipPanel);

namespace {
constexpr platform::Color kWhite{1, 1, 1, 1};
constexpr platform::Color kPlaceholder{176 / 255.0f, 160 / 255.0f, 128 / 255.0f, 128 / 255.0f};

// The views the dialog embeds, each copied from its own template and placed in the dialog. `list`
// names a part whose template is taller than the room given here: it is cut to end at the room's
// foot, so what it scrolls stays inside the dialog. The grid hides its mode tabs here, so it is
// raised by their band and its cells start right under the storage heading.
struct Embedded {
  const char* path;
  platform::Rect rect;
  const char* list;
};
constexpr Embedded kViews[] = {{"prefab/EquipmentControl", {40, 140, 1000, 385}, nullptr},
                               {"prefab/ItemInfoControl", {130, 540, 820, 640}, nullptr},
                               {"prefab/StorageControl", {40, 1140, 1000, 720}, "Control"}};

// Keeps the list's top and changes only its height: in a room 720 high, a list starting at 100
// becomes 620 high. One that starts below the room's foot gets height 0 rather than a negative
// one.
void FitList(platform::GameObject* view, const Embedded& room) {
  platform::GameObject* list = room.list ? view->TryFind(room.list) : nullptr;
  if (!list) return;
  platform::Rect rect = list->LocalRect();
  rect.h = std::max(0.0f, room.rect.h - rect.y);
  list->SetRect(rect);
}
}  // namespace

void EquipmentControl::DeclareParts(platform::Parts& parts) { parts.Bind(m_List, "List"); }

void EquipmentControl::Awake() { Prepare(); }

// Awake and Refresh both call this, so the cells are built once, whichever comes first. The first
// call also resets m_HeroId and m_Panel, so an owner has to set them after it has run.
void EquipmentControl::Prepare() {
  if (m_Prepared) return;
  m_Prepared = true;
  BindParts("prefab/EquipmentControl");
  m_HeroId = 0;
  m_Panel = PANEL_NONE;
  Helper::DestroyChilds(m_List.Get());
  m_Template = platform::LoadTemplate("prefab/StorageElement");
  // m_Prepared is already set here, so a failure is not retried: m_Equipment stays empty and
  // Refresh skips the missing cells.
  if (!m_Template || !m_List) return;
  for (int32_t i = 0; i < 10; ++i) {
    platform::GameObject* cell = platform::Instantiate(*m_Template, m_List.Get());
    cell->SetName(Language::Format("ItemSlot:{0}", i));
    // The index is the slot number, the same one Helper::GetItemSlot gives for an item in Refresh.
    m_Equipment[static_cast<size_t>(i)] = cell;
  }
}

// Works in two passes: the cells are first put back to empty slots, then the worn items are drawn
// over them. An item taken off thus leaves neither its picture nor its click behind.
void EquipmentControl::Refresh() {
  Prepare();
  m_Items.clear();
  std::vector<std::shared_ptr<DataItem>> worn;
  for (const auto& [id, item] : Data::m_Item) {
    // Without the test for 0, a control that has no hero yet would collect the items whose own
    // m_HeroId is 0.
    if (item && m_HeroId != 0 && item->m_HeroId == m_HeroId) {
      worn.push_back(item);
      m_Items.push_back(id);
    }
  }
  // This drops the selection without telling the listeners, so the owner has to bring the item
  // card in line itself, as EquipPanel::Refresh does with SetItem(0).
  HideSelection();
  auto hide = [](platform::GameObject* cell, const char* child) {
    if (platform::GameObject* part = cell->TryFind(child)) part->SetActive(false);
  };
  for (int32_t i = 0; i < 10; ++i) {
    platform::GameObject* cell = m_Equipment[static_cast<size_t>(i)].Get();
    if (!cell) continue;
    hide(cell, "Amount");
    hide(cell, "Sold");
    if (auto* icon = cell->Find<platform::Image>("Icon")) {
      ui::SetImage(icon, BaseItem::GetIconByName(Language::Format("slot{0}", i)));
      icon->color = kPlaceholder;
    }
    if (auto* bg = cell->Find<platform::Image>("Background")) {
      ui::SetImage(bg, Helper::GetQualityBackground(0));
      bg->color = kWhite;
    }
    if (auto* button = cell->GetComponent<platform::Button>()) {
      button->onClick.RemoveAllListeners();
      button->SetEnabled(false);
    }
  }
  for (const auto& item : worn) {
    const int32_t s = Helper::GetItemSlot(*item);
    // An item whose slot lies outside 0 to 9 is not drawn, though its id stays in m_Items and
    // Contains still finds it.
    if (s < 0 || s > 9) continue;
    platform::GameObject* cell = m_Equipment[static_cast<size_t>(s)].Get();
    if (!cell) continue;
    // An unknown base id still fills its slot, with the question mark icon and the background of
    // quality 0, and can be tapped like the others.
    auto base = Base::m_Item.Find(item->m_BaseId);
    if (auto* icon = cell->Find<platform::Image>("Icon")) {
      ui::SetImage(icon, base ? base->GetIcon() : Image{AssetSource::Resources, std::string(assets::kQuestion)});
      icon->color = kWhite;
    }
    if (auto* bg = cell->Find<platform::Image>("Background")) {
      ui::SetImage(bg, Helper::GetQualityBackground(base ? base->m_Quality : 0));
      bg->color = kWhite;
    }
    if (auto* button = cell->GetComponent<platform::Button>()) {
      button->SetEnabled(true);
      button->interactable = true;
      button->onClick.RemoveAllListeners();
      const int64_t id = item->m_Id;
      // The listener outlives this call, so it captures the id and an object reference instead of
      // the loop's item and raw cell pointer.
      const platform::ObjectRef ref(cell);
      button->onClick.AddListener(this, [this, id, ref] { OnClickItem(id, ref.Get()); });
    }
  }
}

bool EquipmentControl::Contains(int64_t id) const {
  return id != 0 && std::find(m_Items.begin(), m_Items.end(), id) != m_Items.end();
}

void EquipmentControl::AddExternalNotification(ExternalNotification listener) {
  m_ExternalNotification.push_back(std::move(listener));
}

// Tapping item 42 selects it and tells 42; tapping it again clears the selection and tells 0.
// Going straight from 42 to 57 tells 57 alone.
void EquipmentControl::OnClickItem(int64_t id, platform::GameObject* cell) {
  int64_t told = id;
  if (id == m_SelectedItem) {
    HideSelection();
    told = 0;
  } else {
    ShowSelection(id, cell);
  }
  // A listener may close the dialog: call a copy of the list.
  const std::vector<ExternalNotification> listeners = m_ExternalNotification;
  for (const ExternalNotification& listener : listeners) listener(told);
}

// The old selection has to end first, because only one pulse is remembered: overwriting
// m_SelectedEffect would leave the previous cell pulsing with nothing to stop it by.
void EquipmentControl::ShowSelection(int64_t id, platform::GameObject* cell) {
  HideSelection();
  m_SelectedItem = id;
  m_SelectedEffect = StartSelectionPulse(cell);
}

void EquipmentControl::HideSelection() {
  if (m_SelectedItem == 0) return;
  m_SelectedItem = 0;
  StopSelectionPulse(m_SelectedEffect);
}

EquipPanel* EquipPanel::Show(int64_t heroId) {
  EquipPanel* panel = Open();
  if (panel) panel->m_HeroId = heroId;
  return panel;
}

void EquipPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineStorage, "Panel/HeadlineStorage/Text");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
  parts.Bind(m_EquipmentControl, "Panel/EquipmentControl");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

// The views are copied in before PreparePanel, since DeclareParts looks for them under "Panel".
void EquipPanel::Awake() {
  if (platform::GameObject* panel = Object()->TryFind("Panel")) {
    for (const Embedded& view : kViews) {
      platform::GameObject* copy = platform::Instantiate(view.path, panel);
      if (!copy) continue;
      copy->SetRect(view.rect);
      FitList(copy, view);
    }
  }
  PreparePanel(this, true);
}

void EquipPanel::Start() {
  ui::SetText(m_Headline, Language::Get("EquipPanel.Headline"));
  ui::SetText(m_HeadlineStorage, Language::Get("Storage.Headline"));
  if (ItemInfoControl* card = m_ItemInfoControl.Get()) {
    card->Initialize(ItemInfoControl::PANEL_EQUIP);
    card->SetHeroId(m_HeroId);
    card->AddExternalNotification(platform::Bind(this, &EquipPanel::OnButtonClickEquipmentChange));
  }
  if (EquipmentControl* slots = m_EquipmentControl.Get()) {
    // The hero id has to be in place before Refresh, which picks the worn items by it.
    slots->m_HeroId = m_HeroId;
    slots->m_Panel = EquipmentControl::PANEL_EQUIP;
    slots->Refresh();
    slots->AddExternalNotification(platform::Bind(this, &EquipPanel::OnItemClick));
  }
  if (StorageControl* grid = m_StorageControl.Get()) {
    grid->Initialize(StorageControl::PANEL_EQUIP);
    grid->AddExternalNotification(platform::Bind(this, &EquipPanel::OnItemClick));
  }
  Data::TutorialStepDone(5);
}

// A tap in the grid refreshes the slots, which clears any selection there; a tap on a worn item
// refreshes the grid. The card takes the id in either case, and a cleared selection in the slots
// reaches it as 0.
void EquipPanel::OnItemClick(int64_t id) {
  StorageControl* grid = m_StorageControl.Get();
  EquipmentControl* slots = m_EquipmentControl.Get();
  if (grid && grid->Contains(id) && slots) slots->Refresh();
  if (slots && slots->Contains(id) && grid) grid->Refresh();
  if (ItemInfoControl* card = m_ItemInfoControl.Get()) card->SetItem(id);
}

// The tutorial step counts from the press, whatever the server answers. The request names only
// hero and item, not whether the item goes on or comes off.
void EquipPanel::OnButtonClickEquipmentChange(int64_t itemId) {
  Server::Log("OnButtonClickEquipmentchange(" + std::to_string(itemId) + ")");
  Data::TutorialStepDone(6);
  RequestFactory::HeroEquip(platform::Bind(this, &EquipPanel::RequestHeroEquip), m_HeroId, itemId);
}

// After a refusal the views and the selection stay as they are, so the player can try again. The
// hero dialog may not be open, hence the check.
void EquipPanel::RequestHeroEquip(bool result) {
  if (!result) return;
  if (HeroPanel* hero = HeroPanel::Instance.Get()) hero->Refresh();
  Refresh();
}

void EquipPanel::Refresh() {
  if (EquipmentControl* slots = m_EquipmentControl.Get()) slots->Refresh();
  if (StorageControl* grid = m_StorageControl.Get()) grid->Refresh();
  if (ItemInfoControl* card = m_ItemInfoControl.Get()) card->SetItem(int64_t{0});
}
