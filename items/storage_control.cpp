/*
 * Turns one panel mode into a grid of cells and reports taps on them. The calls that set the
 * panel, mode, task item or level bands store their arguments and run Refresh, which drops the
 * selection, rebuilds m_Items through CollectItems and draws through ShowPanel. Collecting also
 * settles m_Slots and m_Plus, which the drawing reads to add empty, plus and locked cells, so it
 * has to come first. Taps end in OnClickItem or OnClickPlus, which pass them to the registered
 * listeners.
 */
#include "items/storage_control.h"

#include <algorithm>
#include <string>

#include "net/server.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(StorageControl);

namespace {

constexpr const char* kCellTemplate = "prefab/StorageElement";
// Three full rows of kRowCells; ShowPanel pads shorter grids up to this with locked cells.
constexpr int32_t kMinimumCells = 15;
constexpr int32_t kRowCells = 5;

// Takes channels from 0 to 255 and scales them to 0 to 1, so an alpha of 127 becomes about 0.5.
platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
const platform::Color kWhite{1, 1, 1, 1};
const platform::Color kBlack{0, 0, 0, 1};

// The parts of one cell, looked up once per cell as it is made.
struct Cell {
  platform::GameObject* root = nullptr;
  platform::Image* own = nullptr;
  platform::Button* button = nullptr;
  platform::Image* icon = nullptr;
  platform::Image* background = nullptr;
  platform::Text* amount = nullptr;
  platform::GameObject* sold = nullptr;

  // A lookup may leave a part null, so code using a cell tests each part before touching it.
  explicit Cell(platform::GameObject* cell) : root(cell) {
    own = cell->GetComponent<platform::Image>();
    button = cell->GetComponent<platform::Button>();
    icon = cell->Find<platform::Image>("Icon");
    background = cell->Find<platform::Image>("Background");
    amount = cell->Find<platform::Text>("Amount");
    sold = cell->Find("Sold");
  }
  // Switches the whole object that carries the part, not just the component; a null part is
  // ignored.
  static void Show(platform::Component* part, bool on) {
    if (part) part->Object()->SetActive(on);
  }
  void ShowBackground(const platform::Color& tint) {
    Show(background, true);
    if (background) background->color = tint;
  }
  void SetButton(bool on) {
    if (!button) return;
    button->SetEnabled(on);
    button->interactable = on;
  }
};

// A hero id of 0 means no hero holds the item. Storage mode 2 and the sales list skip this test.
bool IsUnequipped(const DataItem& item) { return item.m_HeroId == 0; }

}  // namespace

void StorageControl::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_List, "Control/Area/Scrollable/Rect/Content");
  parts.Bind(m_ButtonMode1, "ButtonMode1");
  parts.Bind(m_ButtonMode1Text, "ButtonMode1/Text");
  parts.Bind(m_ButtonMode2, "ButtonMode2");
  parts.Bind(m_ButtonMode2Text, "ButtonMode2/Text");
  parts.Operation("SetMode", [this](int32_t mode) { SetMode(mode); });
}

void StorageControl::Awake() { Prepare(); }

void StorageControl::Prepare() {
  if (m_Prepared) return;
  // Set before the work below, so a nested call returns at once. Refresh, ShowPanel and AddCell
  // can therefore all call Prepare without binding twice.
  m_Prepared = true;
  BindParts("StorageControl");
  m_TemplateStorageItem = platform::LoadTemplate(kCellTemplate);
}

// Leaves the craftsman, the level bands and the task item as earlier calls set them.
void StorageControl::Initialize(int32_t panel) {
  m_Panel = panel;
  Refresh();
}

// The six flags switch level bands of recipes on or off, r1 for the lowest and r6 for the highest.
// Only the crafting list reads them, through IsRecipeSelected.
void StorageControl::Initialize(int32_t panel, int32_t craftsmanId, bool r1, bool r2, bool r3, bool r4, bool r5,
                                bool r6) {
  m_Panel = panel;
  m_CraftsmanId = craftsmanId;
  m_SelectedRegion = {r1, r2, r3, r4, r5, r6};
  Refresh();
}

void StorageControl::InitializeTavernTask(int32_t baseId) {
  // Stored before Refresh, because the tavern filter in CollectItems compares against it during
  // that call.
  m_BaseId = baseId;
  m_Panel = PANEL_TAVERN_TASK;
  Refresh();
}

// Only PANEL_STORAGE looks at the mode. There, a value other than 1 or 2 lists nothing and leaves
// the slot counts as they were.
void StorageControl::SetMode(int32_t i) {
  m_Mode = i;
  Refresh();
}

void StorageControl::SetSelectedRegion(bool r1, bool r2, bool r3, bool r4, bool r5, bool r6) {
  m_SelectedRegion = {r1, r2, r3, r4, r5, r6};
  Refresh();
}

// Listeners add up and are called in the order they were added; one added twice hears each tap
// twice.
void StorageControl::AddExternalNotification(ExternalNotification listener) {
  m_ExternalNotification.push_back(std::move(listener));
}

void StorageControl::SetPlusNotification(PlusNotification listener) { m_PlusNotification = std::move(listener); }

// The selection goes first, since its pulse runs on a cell that ShowPanel is about to destroy.
// Clearing it here tells no listener, so an owner that shows the selected item must clear that
// display itself.
void StorageControl::Refresh() {
  Prepare();
  HideSelection();
  m_Items.clear();
  DrawModeButtons();
  CollectItems();
  ShowPanel();
}

void StorageControl::DrawModeButtons() {
  const bool storage = m_Panel == PANEL_STORAGE;
  struct ModeButton {
    const platform::Ref<platform::Button>& button;
    const platform::Ref<platform::Text>& text;
    int32_t mode;
    const char* key;
  };
  for (const ModeButton& b : {ModeButton{m_ButtonMode1, m_ButtonMode1Text, 1, "StoragePanel.Storage.ButtonMode1"},
                              ModeButton{m_ButtonMode2, m_ButtonMode2Text, 2, "StoragePanel.Storage.ButtonMode2"}}) {
    platform::Button* button = b.button.Get();
    if (!button) continue;
    button->Object()->SetActive(storage);
    if (!storage) continue;
    ui::SetText(b.text, Language::Get(b.key));
    // The button of the current mode is disabled, which also marks it as the active one.
    button->interactable = m_Mode != b.mode;
  }
}

// Keeps the address of the map, not the records, so the map must outlive m_Items; callers pass
// Data::m_Item and Data::m_Sell. Null records are skipped.
void StorageControl::ListOwned(const RecordMap<DataItem>& source, const std::function<bool(const DataItem&)>& keep) {
  for (const auto& [id, item] : source)
    if (item && keep(*item)) m_Items.push_back({id, &source, nullptr});
}

// The base id doubles as the item id, so a tap on such a cell reports a base id to the listeners.
void StorageControl::ListPseudo(int32_t baseId) {
  auto pseudo = std::make_shared<DataItem>();
  pseudo->m_Id = baseId;
  pseudo->m_BaseId = baseId;
  m_Items.push_back({baseId, nullptr, std::move(pseudo)});
}

// Appends to m_Items and so relies on Refresh having emptied it. Where m_Slots is set to the
// number listed, the grid gets no empty cells; storage mode 1 and trading use the player's slot
// count instead.
void StorageControl::CollectItems() {
  auto listed = [this] { return static_cast<int32_t>(m_Items.size()); };
  switch (m_Panel) {
    case PANEL_STORAGE:
      if (m_Mode == 1) {
        ListOwned(Data::m_Item, [](const DataItem& i) { return IsUnequipped(i) && i.m_BaseId > 100; });
        m_Slots = Data::m_ItemSlot;
        // The slots still to be bought at the player's level: with 25 owned and a highest
        // reachable value of 30, five plus cells follow.
        m_Plus = GetCostsMaxValue(BaseCosts::STORAGE_SLOT) - m_Slots;
      } else if (m_Mode == 2) {
        // Items with base ids 11 to 79 are listed whether or not a hero holds them.
        ListOwned(Data::m_Item, [](const DataItem& i) { return i.m_BaseId >= 11 && i.m_BaseId <= 79; });
        m_Slots = listed();
        m_Plus = 0;
      }
      break;
    case PANEL_EQUIP:
      ListOwned(Data::m_Item, [](const DataItem& i) { return IsUnequipped(i) && i.m_BaseId > 1000; });
      m_Slots = listed();
      break;
    case PANEL_TRADING:
      // Running and ended sales are both listed; AddSlotItem tells them apart by their timestamp.
      ListOwned(Data::m_Sell, [](const DataItem&) { return true; });
      m_Slots = Data::m_SellSlot;
      m_Plus = GetCostsMaxValue(BaseCosts::SALE_SLOT) - m_Slots;
      break;
    case PANEL_CRAFTING:
      CollectRecipes();
      m_Slots = listed();
      m_Plus = 0;
      break;
    case PANEL_SELL:
      ListOwned(Data::m_Item, [](const DataItem& i) { return IsUnequipped(i) && i.m_BaseId > 100; });
      m_Slots = listed();
      m_Plus = 0;
      break;
    case PANEL_EXCHANGE_OFFER:
      ListOwned(Data::m_Item, [](const DataItem& i) {
        // Exchange records are looked up by base id; an item without one is left out.
        auto exchange = Base::m_Exchange.Find(i.m_BaseId);
        return IsUnequipped(i) && exchange && exchange->m_Offer == 1;
      });
      m_Slots = listed();
      m_Plus = 0;
      break;
    case PANEL_EXCHANGE_REQUEST:
      // These are definitions the player need not own, so they are listed as pseudo items.
      for (const auto& [id, exchange] : Base::m_Exchange)
        if (exchange->m_Request == 1) ListPseudo(exchange->m_Id);
      m_Slots = listed();
      m_Plus = 0;
      break;
    case PANEL_TAVERN_TASK:
      ListOwned(Data::m_Item, [this](const DataItem& i) { return IsUnequipped(i) && i.m_BaseId == m_BaseId; });
      m_Slots = listed();
      m_Plus = 0;
      break;
    default:  // PANEL_NONE, PANEL_TICKETS: nothing listed, counts unchanged
      break;
  }
}

// Lists the recipes of one craftsman that pass the level tests. If the craftsman is not in Data,
// the list stays empty and only a warning is logged.
void StorageControl::CollectRecipes() {
  auto found = Data::m_Craftsman.find(m_CraftsmanId);
  if (found == Data::m_Craftsman.end() || !found->second) {
    platform::log::Warning("StorageControl: no craftsman " + std::to_string(m_CraftsmanId) + " to list recipes of");
    return;
  }
  const DataCraftsman& craftsman = *found->second;
  for (const auto& [id, recipe] : Base::m_Recipe) {
    // Recipes name the craftsman's base id, not the record id held in m_CraftsmanId.
    if (recipe->m_Craftsman != craftsman.m_BaseId) continue;
    auto item = Base::m_Item.Find(recipe->m_Id);
    if (!item) {
      Server::Log("Invalid Key: Base.m_Item[" + std::to_string(recipe->m_Id) + "]");
      continue;
    }
    // A craftsman of level 30 gets recipes for items up to and including level 30.
    if (item->m_Level > craftsman.m_Level) continue;
    if (!IsRecipeSelected(item->m_Level)) continue;
    ListPseudo(recipe->m_Id);
  }
}

// Looks the record up again on each call. The returned pointer keeps the record alive for the
// caller even if the map drops it meanwhile.
std::shared_ptr<DataItem> StorageControl::GetItem(const ListedItem& listed) const {
  if (listed.m_Pseudo) return listed.m_Pseudo;
  if (!listed.m_Source) return nullptr;
  auto found = listed.m_Source->find(listed.m_Id);
  return found == listed.m_Source->end() ? nullptr : found->second;
}

// Compares ids only; a true result does not prove that the record still exists.
bool StorageControl::Contains(int64_t id) const {
  return std::any_of(m_Items.begin(), m_Items.end(), [id](const ListedItem& l) { return l.m_Id == id; });
}

int64_t StorageControl::GetFirstElement() const { return m_Items.empty() ? 0 : m_Items.front().m_Id; }

int32_t StorageControl::GetItemValue() const {
  int32_t value = 0;
  for (const ListedItem& listed : m_Items) {
    auto item = GetItem(listed);
    if (!item) continue;
    auto base = Base::m_Item.Find(item->m_BaseId);
    if (!base) {
      Server::Log("Invalid Key: Base.m_Item[" + std::to_string(item->m_BaseId) + "]");
      continue;
    }
    if (base->m_ValueGold == 0) continue;
    // An amount of 0 counts as one piece: a value of 40 gives 40 for amount 0 and 120 for amount
    // 3.
    value += Helper::GetItemValue(*item) * std::max(item->m_Amount, 1);
  }
  return value;
}

// The highest value among the entity's cost rows whose level the player has reached, or 0 if there
// is none. With rows of value 20 at level 1, 30 at level 10 and 40 at level 20, a player of level
// 12 gets 30.
int32_t StorageControl::GetCostsMaxValue(int32_t entityId) {
  int32_t max = 0;
  for (const auto& [id, costs] : Base::m_Costs)
    if (costs->m_EntityId == entityId && costs->m_Level <= Data::m_Level) max = std::max(max, costs->m_Value);
  return max;
}

// Level 0 passes whatever the flags say. Other levels fall into bands of twenty with inclusive
// upper ends: 20 reads flag 0, 21 reads flag 1, and everything above 100 reads flag 5.
bool StorageControl::IsRecipeSelected(int32_t level) const {
  if (level == 0) return true;
  size_t band = 0;
  if (level <= 20)
    band = 0;
  else if (level <= 40)
    band = 1;
  else if (level <= 60)
    band = 2;
  else if (level <= 80)
    band = 3;
  else if (level <= 100)
    band = 4;
  else
    band = 5;
  return m_SelectedRegion[band];
}

// Gives a sort key that moves the 150s ahead of the 120s, 130s and 140s, and the 250s ahead of the
// 220s, 230s and 240s. Base id 153 becomes 123 and 121 becomes 131. The groups trade places one
// for one, so different base ids never share a key.
int32_t StorageControl::GetSortingId(int32_t baseId) {
  const int32_t group = baseId / 10, digit = baseId % 10;
  if (baseId < 100 || baseId > 300) return baseId;
  switch (group) {
    case 12:
      return 130 + digit;
    case 13:
      return 140 + digit;
    case 14:
      return 150 + digit;
    case 15:
      return 120 + digit;
    case 22:
      return 230 + digit;
    case 23:
      return 240 + digit;
    case 24:
      return 250 + digit;
    case 25:
      return 220 + digit;
    default:
      return baseId;
  }
}

// Negative when a comes first, 0 for equal keys, positive when b comes first.
int32_t StorageControl::SortBySorting(const DataItem& a, const DataItem& b) {
  return GetSortingId(a.m_BaseId) - GetSortingId(b.m_BaseId);
}

int32_t StorageControl::SortByBaseId(const DataItem& a, const DataItem& b) { return a.m_BaseId - b.m_BaseId; }

void StorageControl::ShowPanel() {
  Prepare();
  platform::GameObject* list = m_List.Get();
  if (!list) return;
  // Cells leave at the end of the frame; switched off now, they take no place and no tap.
  for (size_t i = 0; i < list->ChildCount(); ++i) {
    platform::GameObject* cell = list->Child(i);
    cell->SetActive(false);
    // Removal waits for the end of the frame, so the child indices stay valid throughout this
    // loop.
    platform::Destroy(cell);
  }

  // Holds the looked-up record beside its entry, so sorting needs no further map lookups and the
  // record stays alive until its cell is drawn.
  struct Drawn {
    ListedItem listed;
    std::shared_ptr<DataItem> item;
  };
  std::vector<Drawn> drawn;
  // Entries whose record has gone drop out here and are missing from the rebuilt m_Items as well.
  for (const ListedItem& listed : m_Items)
    if (auto item = GetItem(listed)) drawn.push_back({listed, std::move(item)});
  // A stable sort keeps items with equal keys in the order they were collected.
  std::stable_sort(drawn.begin(), drawn.end(),
                   [](const Drawn& a, const Drawn& b) { return SortBySorting(*a.item, *b.item) < 0; });
  // Rebuilt in sorted order, so GetFirstElement returns the item of the first cell.
  m_Items.clear();
  for (Drawn& d : drawn) {
    m_Items.push_back(d.listed);
    AddSlotItem(*d.item);
  }

  for (int32_t i = static_cast<int32_t>(m_Items.size()); i < m_Slots; ++i) AddSlotEmpty();
  for (int32_t i = 0; i < m_Plus; ++i) AddSlotPlus();
  // Locked cells fill up to 15, or beyond that to a whole row. A total of 12 gets 3 locked cells,
  // 17 gets 3 to reach 20, and 20 gets none.
  const int32_t total = m_Slots + m_Plus;
  int32_t locked = 0;
  if (total < kMinimumCells)
    locked = kMinimumCells - total;
  else if (total % kRowCells != 0)
    locked = kRowCells - total % kRowCells;
  for (int32_t i = 0; i < locked; ++i) AddSlotLocked();
}

// Returns null when the list or the template is missing; the AddSlot methods then draw nothing.
platform::GameObject* StorageControl::AddCell() {
  Prepare();
  platform::GameObject* list = m_List.Get();
  if (!list || !m_TemplateStorageItem) return nullptr;
  return platform::Instantiate(*m_TemplateStorageItem, list);
}

void StorageControl::AddSlotItem(const DataItem& item) {
  platform::GameObject* object = AddCell();
  if (!object) return;
  Cell cell(object);
  // Without a definition the cell is still drawn and can be tapped, but keeps the template's name
  // and pictures.
  auto base = Base::m_Item.Find(item.m_BaseId);
  if (base) object->SetName("StorageItem:" + std::to_string(item.m_BaseId));
  cell.ShowBackground(kWhite);
  Cell::Show(cell.icon, true);
  if (base) {
    ui::SetImage(cell.background, Helper::GetQualityBackground(base->m_Quality));
    ui::SetImage(cell.icon, base->GetIcon());
  }
  if (cell.icon) {
    // On the crafting panel, recipes that cannot be made now are drawn half transparent but stay
    // selectable.
    const bool faded = m_Panel == PANEL_CRAFTING && !Helper::IsRecipeCraftable(item.m_BaseId);
    cell.icon->color = faded ? Rgba(255, 255, 255, 127) : kWhite;
  }
  Cell::Show(cell.amount, item.m_Amount > 0);
  if (cell.amount && item.m_Amount > 0) cell.amount->SetText(std::to_string(item.m_Amount));
  const bool sold = m_Panel == PANEL_TRADING && item.m_Timestamp < platform::clock::Now();
  if (cell.sold) {
    cell.sold->SetActive(sold);
    if (sold) ui::SetText(cell.sold, "Text", Language::Get("StorageControl.Sold"));
  }
  cell.SetButton(true);
  if (cell.button) {
    // The listener outlives this call, so it copies the id instead of holding the item reference,
    // and resolves the cell through an ObjectRef at the time of the tap.
    const int64_t id = item.m_Id;
    const platform::ObjectRef ref(object);
    cell.button->onClick.AddListener(this, [this, id, ref] { OnClickItem(id, ref.Get()); });
  }
}

void StorageControl::AddSlotEmpty() {
  platform::GameObject* object = AddCell();
  if (!object) return;
  Cell cell(object);
  cell.ShowBackground(kBlack);
  if (cell.background) cell.background->SetSprite("misc/white");
  Cell::Show(cell.icon, false);
  Cell::Show(cell.amount, false);
  if (cell.sold) cell.sold->SetActive(false);
  // A free slot holds nothing to select, so its button is off and no listener is added.
  cell.SetButton(false);
}

void StorageControl::AddSlotPlus() {
  platform::GameObject* object = AddCell();
  if (!object) return;
  object->SetName("StorageItemPlus");
  Cell cell(object);
  cell.ShowBackground(kBlack);
  if (cell.background) cell.background->SetSprite("misc/white");
  Cell::Show(cell.icon, true);
  if (cell.icon) {
    cell.icon->SetSprite("misc/plus");
    cell.icon->color = Rgba(218, 207, 186, 128);
  }
  Cell::Show(cell.amount, false);
  if (cell.sold) cell.sold->SetActive(false);
  cell.SetButton(true);
  // No cell number is passed: whichever plus cell is tapped, the owner gets the same call.
  if (cell.button) cell.button->onClick.AddListener(this, [this] { OnClickPlus(); });
}

void StorageControl::AddSlotLocked() {
  platform::GameObject* object = AddCell();
  if (!object) return;
  Cell cell(object);
  cell.ShowBackground(Rgba(32, 32, 32, 64));
  Cell::Show(cell.icon, false);
  Cell::Show(cell.amount, false);
  if (cell.sold) cell.sold->SetActive(false);
  cell.SetButton(false);
  // Only locked cells tint their own image. Each redraw makes new cells, so the tint never has to
  // be undone.
  if (cell.own) cell.own->color = Rgba(176, 160, 128, 64);
}

// Tapping id 7 selects it and tells 7; tapping it again clears it and tells 0. Tapping 9 while 7
// is selected moves the selection and tells only 9.
void StorageControl::OnClickItem(int64_t id, platform::GameObject* cell) {
  Server::Log("StoragePanel.OnClickItem(" + std::to_string(id) + ")");
  int64_t told = id;
  if (id != m_SelectedItem) {
    ShowSelection(id, cell);
  } else {
    HideSelection();
    told = 0;
  }
  // A listener may close the grid's panel: call a copy of the list.
  const std::vector<ExternalNotification> listeners = m_ExternalNotification;
  for (const ExternalNotification& listener : listeners) listener(told);
}

void StorageControl::OnClickPlus() {
  Server::Log("StoragePanel.OnClickPlus()");
  if (m_PlusNotification) {
    // Copied so that the callback stays valid if the call replaces the member or closes the panel.
    const PlusNotification listener = m_PlusNotification;
    listener();
  }
}

// The old selection must go first, because HideSelection resets m_SelectedItem. The id must not be
// 0: HideSelection reads 0 as nothing selected and would leave the pulse running. Listeners are
// not told.
void StorageControl::ShowSelection(int64_t id, platform::GameObject* cell) {
  HideSelection();
  m_SelectedItem = id;
  m_SelectedEffect = StartSelectionPulse(cell);
}

void StorageControl::HideSelection() {
  if (m_SelectedItem == 0) return;
  m_SelectedItem = 0;
  StopSelectionPulse(m_SelectedEffect);
}
