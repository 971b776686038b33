/*
 * Shows the guild exchange as a filtered list and handles a single entry in a second panel. Start
 * requests the list, and Refresh then draws it from Data::m_GuildExchange; mode changes, filter
 * toggles and finished actions all end in Refresh as well. A tap on a row opens
 * GuildExchangeInfoPanel with a copy of the entry. Its button hands that copy back to
 * GuildExchangePanel::ExecuteRequest, and a successful answer closes the info panel and redraws
 * the list. The list panel must therefore still exist when the button is tapped.
 */
#include "guild/guild_exchange_panel.h"

#include <cmath>
#include <string>

#include "guild/guild_exchange_create_panel.h"
#include "items/item_info_control.h"
#include "items/item_views.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildExchangePanel);
VARNHOLD_COMPONENT(GuildExchangeInfoPanel);

namespace {

constexpr const char* kRowTemplate = "prefab/GuildExchangeListElement";
// The index is the toggle's number and also the result of Band, so labels, toggles and bands have
// to keep the same order.
constexpr const char* kRegionLabels[] = {"GuildExchangePanel.GuildOnly", "Region:1", "Region:2", "Region:3",
                                         "Region:4",                     "Region:5", "Region:6"};

platform::Color Rgba(int r, int g, int b, int a) { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

// A missing root or path is ignored, so callers can pass parts that a layout lacks.
void SetShown(const platform::GameObject* root, std::string_view path, bool on) {
  if (platform::GameObject* go = root ? root->TryFind(path) : nullptr) go->SetActive(on);
}

platform::Button* ButtonOf(const platform::GameObject* root, std::string_view path) {
  platform::GameObject* go = root ? root->TryFind(path) : nullptr;
  return go ? go->GetComponent<platform::Button>() : nullptr;
}

// The filter toggle of an item's level: 0 for none, the bands of 20 levels up to 100, then one
// band to 200; -1 above (or below) them, where nothing filters.
int Band(int32_t level) {
  if (level == 0) return 0;
  if (level < 1 || level > 200) return -1;
  if (level > 100) return 6;
  // Subtracting one first keeps the upper edge in its band: level 20 gives 19 / 20 + 1 = 1, level
  // 21 gives 2 and level 100 gives 5.
  return (level - 1) / 20 + 1;
}

// Decides between cancelling and accepting: the button's text, its condition and the flag sent to
// the server all follow from it.
bool IsOwn(const DataGuildExchange& element) { return element.m_UserId == Data::m_Id; }

// The price on an action button: "Cancel" for an own entry, else the coins.
void DrawPriceButton(const platform::GameObject* root, const DataGuildExchange& element) {
  // Serves both the list rows and the info panel, which use the same child names under "Button".
  // Each part is set in both cases, so nothing depends on how the template left it.
  const bool own = IsOwn(element);
  SetShown(root, "Button/Text", own);
  SetShown(root, "Button/Coins", !own);
  SetShown(root, "Button/Coins/Icon", !own);
  if (own) ui::SetText(root, "Button/Text", Language::Get("All.Cancel"));
  else ui::SetText(root, "Button/Coins", Language::Format("{0}", GuildExchangePanel::GetPrice(element)));
}

}  // namespace

int32_t GuildExchangePanel::GetPrice(const DataGuildExchange& element) {
  // An offer costs its full price; for a request the amount shown is 80 per cent, rounded up.
  if (element.m_Mode == 1) return element.m_Price;
  // In single precision, as the price is shown everywhere: 25 gives 20, 11 gives 9.
  const float share = static_cast<float>(element.m_Price) * 0.8f;
  // 0.8f lies slightly above 0.8, so the product has to be rounded to float before std::ceil. In
  // double precision 25 times 0.8f is about 20.0000003, which would round up to 21.
  return static_cast<int32_t>(std::ceil(share));
}

GuildExchangePanel* GuildExchangePanel::Show() { return Open(); }

void GuildExchangePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_ItemControl, "Panel/ItemControl");
  parts.Bind(m_ItemList, "Panel/ItemControl/List/Scrollable/Rect/Content");
  parts.Bind(m_RegionControl, "Panel/RegionControl");
  platform::Ref<platform::Toggle>* toggles[] = {&m_ToggleRegion0, &m_ToggleRegion1, &m_ToggleRegion2, &m_ToggleRegion3,
                                                &m_ToggleRegion4, &m_ToggleRegion5, &m_ToggleRegion6};
  // Binds toggle i to "Region" plus i, which ties the array's order to the names in the layout.
  for (size_t i = 0; i < std::size(toggles); ++i) parts.Bind(*toggles[i], "Panel/RegionControl/Region" + std::to_string(i));
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickMode", [this](int32_t mode) { ClickMode(mode); });
  parts.Operation("ClickCreate", [this] { ClickCreate(); });
}

// Returned in band order, so that IsSelection can index it with the result of Band. An entry is
// null where the toggle is missing, and callers have to check for that.
std::array<platform::Toggle*, 7> GuildExchangePanel::Toggles() const {
  return {m_ToggleRegion0.Get(), m_ToggleRegion1.Get(), m_ToggleRegion2.Get(), m_ToggleRegion3.Get(),
          m_ToggleRegion4.Get(), m_ToggleRegion5.Get(), m_ToggleRegion6.Get()};
}

void GuildExchangePanel::Awake() {
  // The panel stays unseen from here until Refresh calls SetVisible(true).
  PreparePanel(this, false);
  // Still covering the screen while the list is awaited.
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
  // Loaded once and kept, since each Refresh creates all its rows anew.
  m_Template = platform::LoadTemplate(kRowTemplate);
  ui::SetText(m_Panel.Get(), "Headline/Text", Language::Get("GuildExchangePanel.Headline"));
  const auto toggles = Toggles();
  for (size_t i = 0; i < toggles.size(); ++i)
    if (toggles[i]) ui::SetText(toggles[i]->Object(), "Label", Language::Get(kRegionLabels[i]));
}

void GuildExchangePanel::Start() {
  RequestFactory::GuildExchange(platform::Bind(this, &GuildExchangePanel::RequestGuildExchange));
  // One character per toggle, '1' for on: "1100000" shows items without a level and levels 1 to
  // 20. A string of another length is ignored, and the toggles keep their state from the layout.
  const std::string& saved = Config::m_GuildExchangeSelection;
  const auto toggles = Toggles();
  if (saved.size() == toggles.size())
    for (size_t i = 0; i < toggles.size(); ++i)
      if (toggles[i]) toggles[i]->SetIsOnWithoutNotify(saved[i] == '1');
  // Only now: restoring the toggles saves nothing.
  for (platform::Toggle* toggle : toggles)
    if (toggle) toggle->onValueChanged.AddListener(this, [this](bool x) { OnRegionClick(x); });
}

void GuildExchangePanel::RequestGuildExchange(bool result) {
  // Without a list there is nothing to show, so a failed first request closes the panel, still
  // unseen.
  if (result) Refresh();
  else ClosePanel();
}

// Rebuilds the whole panel from Data without asking the server. One pass counts both modes, since
// both mode buttons show numbers, but draws rows only for the current mode.
void GuildExchangePanel::Refresh() {
  SetVisible(true);
  if (platform::GameObject* list = m_ItemList.Get()) Helper::DestroyChilds(list);
  int32_t offers = 0, requests = 0, shownOffers = 0, shownRequests = 0;
  for (const auto& element : Data::m_GuildExchange) {
    if (!element) continue;
    if (element->m_Mode == 1) ++offers;
    if (element->m_Mode == 2) ++requests;
    // The totals are counted before the filter and the shown numbers after it, so the order of
    // these lines matters.
    if (!IsSelection(*element)) continue;
    if (element->m_Mode == 1) ++shownOffers;
    if (element->m_Mode == 2) ++shownRequests;
    if (element->m_Mode == m_Mode) DrawRow(*element);
  }
  platform::GameObject* panel = m_Panel.Get();
  // Drawn with the first list: until then the panel shows nothing.
  if (panel) {
    ui::SetImage(panel->Find<platform::Image>("Ticket/Background"), Helper::GetItemBackground(kTicket));
    ui::SetImage(panel->Find<platform::Image>("Ticket/Icon"), Helper::GetItemIcon(kTicket));
  }
  ui::SetText(panel, "Ticket/Amount", Helper::GetItemAmountFormatted(kTicket));
  // Shows the total alone when the filter hides nothing: 12 of 12 gives "12", 5 of 12 gives
  // "5/12".
  const auto count = [](int32_t shown, int32_t total) {
    return shown == total ? Language::Format("{0}", total) : Language::Format("{0}/{1}", shown, total);
  };
  ui::SetText(panel, "ButtonMode1/Text", Language::Get("GuildExchangePanel.ButtonMode1", count(shownOffers, offers)));
  ui::SetText(panel, "ButtonMode2/Text", Language::Get("GuildExchangePanel.ButtonMode2", count(shownRequests, requests)));
  // The button of the current mode is off, which also marks the mode being shown.
  if (platform::Button* one = ButtonOf(panel, "ButtonMode1")) one->interactable = m_Mode != 1;
  if (platform::Button* two = ButtonOf(panel, "ButtonMode2")) two->interactable = m_Mode != 2;
  ui::SetText(panel, "ButtonCreate/Text",
              Language::Get(m_Mode == 1 ? "GuildExchangePanel.ButtonCreateMode1" : "GuildExchangePanel.ButtonCreateMode2"));
  // A new entry needs either a ticket in the player's items or an action left; one of them is
  // enough.
  if (platform::Button* create = ButtonOf(panel, "ButtonCreate"))
    create->interactable = Helper::GetItemAmount(kTicket) > 0 || Data::m_GuildExchanges > 0;
  ui::SetText(panel, "Actions", Language::Get("GuildExchangePanel.Actions", Data::m_GuildExchanges));
}

// Adds one row to the list. The element must have its m_Item set, as IsSelection also requires.
void GuildExchangePanel::DrawRow(const DataGuildExchange& element) {
  platform::GameObject* list = m_ItemList.Get();
  if (!list || !m_Template) return;
  platform::GameObject* row = platform::Instantiate(*m_Template, list);
  const DataItem& item = *element.m_Item;
  if (auto* tile = row->Find<platform::Image>("Item")) tile->color = Rgba(0, 132, 0, 255);
  ui::SetImage(row->Find<platform::Image>("Item/Background"), Helper::GetItemBackground(item.m_BaseId));
  ui::SetImage(row->Find<platform::Image>("Item/Icon"), Helper::GetItemIcon(item.m_BaseId));
  ui::SetText(row, "UserName", platform::EscapeMarkup(element.m_UserName));
  // Names from the player's own guild are drawn stronger, with alpha 190 against 92 for the
  // others.
  if (auto* user = row->Find<platform::Text>("UserName"))
    user->color = Rgba(0, 0, 0, element.m_GuildId == Data::m_GuildId ? 190 : 92);
  const std::string name = Language::Get(Language::Format("BaseItem:{0}", item.m_BaseId));
  // An amount of 0 means an uncounted item: the row then shows the name alone and no number on the
  // tile.
  const bool counted = item.m_Amount >= 1;
  SetShown(row, "Item/Amount", counted);
  if (counted) {
    ui::SetText(row, "ItemName", Language::Format("{0} {1}", item.m_Amount, name));
    ui::SetText(row, "Item/Amount", Language::Format("{0}", item.m_Amount));
  } else {
    ui::SetText(row, "ItemName", name);
  }
  DrawPriceButton(row, element);
  // The tile and the price button do the same thing: they open the entry. Nothing is bought or
  // cancelled from the row itself. The id is captured by value because Data may have replaced the
  // element by the time of the tap.
  for (const char* path : {"Item", "Button"}) {
    platform::Button* button = ButtonOf(row, path);
    if (!button) continue;
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, [this, id = element.m_Id] { ClickPreviewItem(id); });
  }
}

bool GuildExchangePanel::IsSelection(const DataGuildExchange& element) const {
  const auto base = Base::m_Item.Find(element.m_Item->m_BaseId);
  // An item without a base record counts as level 0 and so follows the first toggle.
  const int band = Band(base ? base->m_Level : 0);
  // Levels outside the bands have no toggle, so these items are shown whatever the filter says;
  // the same goes for a band whose toggle is missing.
  if (band < 0) return true;
  const platform::Toggle* toggle = Toggles()[static_cast<size_t>(band)];
  return !toggle || toggle->IsOn();
}

// Writes the string that Start reads back, character i for toggle i. It ignores the new value it
// is given and reads all toggles again, since the whole selection is saved.
void GuildExchangePanel::OnRegionClick(bool) {
  std::string selection;
  for (const platform::Toggle* toggle : Toggles()) selection += toggle && toggle->IsOn() ? '1' : '0';
  Config::m_GuildExchangeSelection = selection;
  Config::Save();
  Refresh();
}

void GuildExchangePanel::ClickMode(int32_t mode) {
  // Both modes are already in Data, so switching only redraws.
  m_Mode = mode;
  Refresh();
}

// The new entry takes the mode of the list on view.
void GuildExchangePanel::ClickCreate() { GuildExchangeCreatePanel::Show(m_Mode); }

// Searches Data again at the time of the tap; if the entry has gone since the row was drawn,
// nothing opens.
void GuildExchangePanel::ClickPreviewItem(int32_t id) {
  for (const auto& element : Data::m_GuildExchange)
    if (element && element->m_Id == id) {
      GuildExchangeInfoPanel::Show(*element);
      return;
    }
}

void GuildExchangePanel::ExecuteRequest(const DataGuildExchange& element) {
  // The rows drawn are those of m_Mode, so the mode sent matches the entry opened from them. The
  // last argument tells the server call whether the entry is the player's own.
  RequestFactory::GuildExchangeItem(platform::Bind(this, &GuildExchangePanel::RequestGuildExchangeItem), m_Mode,
                                    element.m_Id, IsOwn(element));
}

void GuildExchangePanel::RequestGuildExchangeItem(bool result) {
  // A refusal keeps both panels; the request layer showed why.
  if (!result) return;
  if (GuildExchangeInfoPanel* info = GuildExchangeInfoPanel::Instance.Get()) info->ClosePanel();
  Refresh();
}

// ---- one entry ----

GuildExchangeInfoPanel* GuildExchangeInfoPanel::Show(const DataGuildExchange& dataGuildExchange) {
  GuildExchangeInfoPanel* panel = Open();
  if (!panel) return nullptr;
  // Copying the entry alone would still share its item through the pointer, so the item is copied
  // as well. The panel can then keep showing the entry even if Data replaces its list meanwhile.
  auto copy = std::make_shared<DataGuildExchange>(dataGuildExchange);
  copy->m_Item = std::make_shared<DataItem>(*dataGuildExchange.m_Item);
  panel->m_Element = std::move(copy);
  return panel;
}

void GuildExchangeInfoPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
}

void GuildExchangeInfoPanel::Awake() {
  // The card is embedded before PreparePanel so that its path can be bound, and m_Panel is not
  // usable until then.
  if (platform::GameObject* panel = Object()->TryFind("Panel"))
    item_views::Embed(panel, "prefab/ItemInfoControl", {40, 90, 820, 640}, 0.85f);
  PreparePanel(this, true);
  ui::SetText(m_Panel.Get(), "Headline/Text", Language::Get("GuildExchangePanel.Headline"));
}

// Draws the entry once; the button's state is not updated while the panel stays open.
void GuildExchangeInfoPanel::Start() {
  if (!m_Element) return;  // made without an entry: nothing to show
  const DataGuildExchange& element = *m_Element;
  const DataItem& item = *element.m_Item;
  if (ItemInfoControl* card = m_ItemInfoControl.Get()) {
    card->Initialize(ItemInfoControl::PANEL_STORAGE);
    card->SetItem(element.m_Item);
    // The card's own button would use or reset an item that is not the player's.
    if (platform::GameObject* own = card->Object()->TryFind("Button")) own->SetActive(false);
  }
  platform::GameObject* panel = m_Panel.Get();
  DrawPriceButton(panel, element);
  const bool own = IsOwn(element);
  const bool request = element.m_Mode != 1;
  // An own entry can be cancelled at any time. An offer needs its price in the guild's coins, and
  // a request needs the player to hold the full amount: with 9 of 10 wanted items the button stays
  // off.
  if (platform::Button* button = ButtonOf(panel, "Button")) {
    if (own) button->interactable = true;
    else if (!request) button->interactable = Data::m_GuildCoins >= element.m_Price;
    else button->interactable = Helper::GetItemAmount(item.m_BaseId) >= item.m_Amount;
  }
  // The player's own stock of the item matters only when serving another's request, so the tile
  // with that amount is hidden otherwise.
  const bool wanted = request && !own;
  SetShown(panel, "Item", wanted);
  if (wanted && panel) {
    ui::SetImage(panel->Find<platform::Image>("Item/Background"), Helper::GetItemBackground(item.m_BaseId));
    ui::SetImage(panel->Find<platform::Image>("Item/Icon"), Helper::GetItemIcon(item.m_BaseId));
    ui::SetText(panel, "Item/Amount", Helper::GetItemAmountFormatted(item.m_BaseId));
  }
}

// The request runs through the list panel, whose callback handles the answer; without that panel
// the tap does nothing. This panel stays open until a success closes it.
void GuildExchangeInfoPanel::OnButtonClick() {
  if (!m_Element) return;
  if (GuildExchangePanel* list = GuildExchangePanel::Instance.Get()) list->ExecuteRequest(*m_Element);
}
