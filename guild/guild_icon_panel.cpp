/*
 * Edits a guild emblem as a set of list indices and turns them into a code on each refresh. Start
 * fills the part lists, finds the indices of the guild's present emblem and asks the server for
 * the owned parts; the panel stays hidden until that succeeds. From then on each click changes an
 * index and calls Refresh, which rebuilds m_Icon, the preview, the price and the button states.
 * Save and buy both send m_Icon, so it must be current, and their replies come back through the
 * Request methods.
 */
#include "guild/guild_icon_panel.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "guild/guild_icon.h"
#include "guild/guild_settings_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildIconPanel);

namespace {
constexpr int32_t kGold = 1;
constexpr int32_t kBorder = static_cast<int32_t>(BaseIconType::TYPE_GUILD_BORDER);
constexpr int32_t kSymbolType = static_cast<int32_t>(BaseIconType::TYPE_GUILD_SYMBOL);
// The default code's part, for a list with nothing to select.
constexpr std::string_view kDefaultPart = "a1";

// Returns a view into the record, valid only while the list keeps that record alive. An index out
// of range or a null entry gives the default part, so an empty list still yields a usable code.
std::string_view NameAt(const std::vector<std::shared_ptr<BaseIcon>>& list, int32_t at) {
  if (at < 0 || static_cast<size_t>(at) >= list.size() || !list[at]) return kDefaultPart;
  return list[at]->m_Name;
}

template <class List>
std::string_view CodeAt(const List& list, int32_t at) {
  if (at < 0 || static_cast<size_t>(at) >= list.size()) return kDefaultPart;
  return list[at];
}

// An unknown code selects index 0, which is "a1" in both colour lists. Indices are not
// interchangeable between the lists: "c1" is 6 among the shield colours but 5 among the symbol
// colours.
int32_t IndexOf(const std::vector<std::string>& list, std::string_view code) {
  auto found = std::find(list.begin(), list.end(), code);
  return found == list.end() ? 0 : static_cast<int32_t>(found - list.begin());
}

// A uniform pick among the available parts of a kind; none when there is nothing to pick.
std::shared_ptr<BaseIcon> PickAvailable(int32_t type) {
  std::vector<std::shared_ptr<BaseIcon>> available;
  for (const auto& [id, icon] : Base::m_Icon)
    if (icon && icon->m_Type == type && GuildIconPanel::IconIsAvailable(*icon)) available.push_back(icon);
  if (available.empty()) {
    platform::log::Warning(std::string("GuildIconPanel: no ") + (type == kBorder ? "shield" : "symbol") +
                           " is free or owned; the random emblem keeps the one chosen");
    return nullptr;
  }
  // The size is passed as the upper bound, so Range has to exclude it for the result to be a valid
  // index.
  return available[platform::random::Range(0, static_cast<int>(available.size()))];
}
}  // namespace

GuildIconPanel* GuildIconPanel::Show() { return Open(); }

// Ownership is judged by id against the guild's list, which makes the answer for a priced part
// meaningful only once that list has arrived.
bool GuildIconPanel::IconIsAvailable(const BaseIcon& icon) {
  return icon.m_Price == 0 || std::find(Data::m_GuildIcon.begin(), Data::m_GuildIcon.end(), icon.m_Id) != Data::m_GuildIcon.end();
}

void GuildIconPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickShield", [this](int32_t step) { ClickShield(step); });
  parts.Operation("ClickSymbol", [this](int32_t step) { ClickSymbol(step); });
  parts.Operation("ClickColorBorder", [this](int32_t step) { ClickColorBorder(step); });
  parts.Operation("ClickColorInside", [this](int32_t step) { ClickColorInside(step); });
  parts.Operation("ClickColorSymbol", [this](int32_t step) { ClickColorSymbol(step); });
  parts.Operation("ClickRivet", [this](int32_t step) { ClickRivet(step); });
  parts.Operation("ButtonRandomOnClick", [this] { ButtonRandomOnClick(); });
  parts.Operation("ButtonSaveOnClick", [this] { ButtonSaveOnClick(); });
  parts.Operation("ButtonBuyOnClick", [this] { ButtonBuyOnClick(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineConfig, "Panel/HeadlineConfig/Text");
  parts.Bind(m_GuildIcon, "Panel/IconControl/GuildIcon");
  parts.Bind(m_ConfigControl, "Panel/ConfigControl");
  parts.Bind(m_RandomText, "Panel/ConfigControl/RandomButton/Text");
  parts.Bind(m_ShieldLabel, "Panel/ConfigControl/Shield");
  parts.Bind(m_ColorInsideLabel, "Panel/ConfigControl/ColorInside");
  parts.Bind(m_ColorBorderLabel, "Panel/ConfigControl/ColorBorder");
  parts.Bind(m_SymbolLabel, "Panel/ConfigControl/Symbol");
  parts.Bind(m_ColorSymbolLabel, "Panel/ConfigControl/ColorSymbol");
  parts.Bind(m_SaveButton, "Panel/ConfigControl/Button");
  parts.Bind(m_SaveText, "Panel/ConfigControl/Button/Text");
  parts.Bind(m_GoldControl, "Panel/GoldControl");
  parts.Bind(m_GoldInfo, "Panel/GoldControl/Info");
  parts.Bind(m_Gold, "Panel/GoldControl/Gold");
  parts.Bind(m_CosmeticControl, "Panel/CosmeticControl");
  parts.Bind(m_Banner, "Panel/CosmeticControl/Banner/Text");
  parts.Bind(m_CosmeticName, "Panel/CosmeticControl/Name");
  parts.Bind(m_BuyButton, "Panel/CosmeticControl/Button");
  parts.Bind(m_PriceText, "Panel/CosmeticControl/Button/Price");
}

void GuildIconPanel::Awake() {
  PreparePanel(this, false);
  ui::SetText(m_Headline, Language::Get("GuildIconPanel.Headline"));
  ui::SetText(m_HeadlineConfig, Language::Get("GuildIconPanel.Config.Headline"));
  ui::SetText(m_RandomText, Language::Get("GuildIconPanel.Config.Random"));
  ui::SetText(m_ShieldLabel, Language::Get("GuildIconPanel.Config.Shield"));
  ui::SetText(m_ColorInsideLabel, Language::Get("GuildIconPanel.Config.ColorInside"));
  ui::SetText(m_ColorBorderLabel, Language::Get("GuildIconPanel.Config.ColorBorder"));
  ui::SetText(m_SymbolLabel, Language::Get("GuildIconPanel.Config.Symbol"));
  ui::SetText(m_ColorSymbolLabel, Language::Get("GuildIconPanel.Config.ColorSymbol"));
  ui::SetText(m_SaveText, Language::Get("GuildIconPanel.Config.Save"));
  ui::SetText(m_GoldInfo, Language::Get("GuildIconPanel.Gold.Info"));
  ui::SetText(m_Banner, Language::Get("GuildIconPanel.Cosmetic.Banner"));
}

void GuildIconPanel::Start() {
  // The lists keep the iteration order of Base::m_Icon, which is therefore the order the arrows
  // step through. Entries are appended without clearing, so this must run once per panel.
  for (const auto& [id, icon] : Base::m_Icon) {
    if (!icon) continue;
    if (icon->m_Type == kBorder) m_ListShield.push_back(icon);
    else if (icon->m_Type == kSymbolType) m_ListSymbol.push_back(icon);
  }
  std::string code = Data::m_Guild->m_Icon;
  // The fixed offsets below need all 14 characters; a code of another length is replaced as a
  // whole by the default.
  if (code.size() != GuildIcon::kDefaultCode.size()) code = GuildIcon::kDefaultCode;
  const std::string_view view = code;
  m_SelectShield = Helper::GetIconListElement(m_ListShield, view.substr(0, 2));
  m_SelectSymbol = Helper::GetIconListElement(m_ListSymbol, view.substr(6, 2));
  m_SelectColorBorder = IndexOf(m_ArrayColorShield, view.substr(2, 2));
  m_SelectColorInside = IndexOf(m_ArrayColorShield, view.substr(4, 2));
  m_SelectColorSymbol = IndexOf(m_ArrayColorSymbol, view.substr(8, 2));
  RequestFactory::GuildIconData(platform::Bind(this, &GuildIconPanel::RequestGuildIconData));
  // Hides the panel through its canvas group as long as m_IsVisible is false; the reply calls
  // Refresh again to show it.
  Refresh();
}

void GuildIconPanel::RequestGuildIconData(bool result) {
  if (!result) return;
  m_IsVisible = true;
  Refresh();
}

void GuildIconPanel::Refresh() {
  auto* group = GetComponent<platform::CanvasGroup>();
  // Returns before m_Icon and m_Price are computed, so neither is current while the panel is
  // hidden. Turning off raycasts lets clicks reach what lies behind.
  if (!m_IsVisible) {
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    return;
  }
  group->alpha = 1;
  group->interactable = true;
  group->blocksRaycasts = true;
  const int32_t gold = Data::m_Guild->m_Gold;
  ui::SetText(m_Gold, Helper::NumberFormatter(gold));
  // The order of the fields is the one GuildIcon::Set reads: shield, border colour, inside colour,
  // symbol, symbol colour. The rivet part is constant, as both rivet lists hold the single entry
  // "00".
  m_Icon = std::string(NameAt(m_ListShield, m_SelectShield)) + std::string(CodeAt(m_ArrayColorShield, m_SelectColorBorder)) +
           std::string(CodeAt(m_ArrayColorShield, m_SelectColorInside)) + std::string(NameAt(m_ListSymbol, m_SelectSymbol)) +
           std::string(CodeAt(m_ArrayColorSymbol, m_SelectColorSymbol)) + "0000";
  if (GuildIcon* preview = m_GuildIcon.Get()) preview->Set(m_Icon);
  // Has to come before the button states, which depend on the m_Price it computes.
  RefreshCosmetic();
  const bool editor = Data::m_GuildRank > 7;
  // An emblem with an unowned part cannot be saved until that part is bought. With a price of 300
  // Save is off, and Buy is on for an editor if the guild has at least 300 gold.
  if (platform::Button* save = m_SaveButton.Get()) save->interactable = editor && m_Price == 0;
  if (platform::Button* buy = m_BuyButton.Get()) buy->interactable = editor && gold >= m_Price;
}

// Computes the price before looking for the section, so Save is still governed correctly when the
// layout has none. An unowned shield at 300 with an owned symbol at 200 gives 300 and lists only
// the shield.
void GuildIconPanel::RefreshCosmetic() {
  m_Price = 0;
  std::vector<std::string> names;
  // Counts a part only if it exists and is not available; a missing entry adds nothing, matching
  // the default part that NameAt puts in its place.
  const auto add = [&](const std::vector<std::shared_ptr<BaseIcon>>& list, int32_t at, const char* label) {
    if (at < 0 || static_cast<size_t>(at) >= list.size() || !list[at] || IconIsAvailable(*list[at])) return;
    m_Price += list[at]->m_Price;
    names.push_back(Language::Get(label));
  };
  add(m_ListShield, m_SelectShield, "GuildIconPanel.Config.Shield");
  add(m_ListSymbol, m_SelectSymbol, "GuildIconPanel.Config.Symbol");
  platform::GameObject* section = m_CosmeticControl.Get();
  if (!section) return;
  auto* group = section->GetComponent<platform::CanvasGroup>();
  if (!group) group = section->AddComponent<platform::CanvasGroup>();
  // Hides by alpha instead of deactivating, so the object stays active and only its input is
  // switched off.
  group->alpha = names.empty() ? 0.0f : 1.0f;
  group->interactable = group->blocksRaycasts = !names.empty();
  if (names.empty()) return;
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
  ui::SetText(m_CosmeticName, joined);
  ui::SetText(m_PriceText, Helper::NumberFormatter(m_Price));
  // Red only when the gold falls short; an exact match keeps the normal colour, in line with the
  // test that enables Buy.
  if (platform::Text* price = m_PriceText.Get())
    price->color = Data::m_Guild->m_Gold < m_Price ? platform::Color{1, 0, 0, 1}
                                                   : platform::Color{68 / 255.0f, 46 / 255.0f, 1 / 255.0f, 1};
}

// The selection is passed by reference, so this one method serves each of the arrow pairs and
// wraps at both ends.
void GuildIconPanel::Step(int32_t& selection, int32_t step, size_t count) {
  // Nothing to step through: no selection changes (and no remainder by zero).
  if (count == 0) {
    platform::log::Warning("GuildIconPanel: no emblem part of this kind is defined; nothing to step through");
    return;
  }
  const int64_t n = static_cast<int64_t>(count);
  // The sum is taken in 64 bits so that it cannot overflow. With 21 entries, 20 plus 1 gives 21 %
  // 21 = 0, while 0 minus 1 gives -1, since the remainder keeps the sign of the dividend, and the
  // next line turns that into 20.
  int64_t next = (static_cast<int64_t>(selection) + step) % n;
  if (next < 0) next = n - 1;
  selection = static_cast<int32_t>(next);
  Refresh();
}

void GuildIconPanel::ClickShield(int32_t step) { Step(m_SelectShield, step, m_ListShield.size()); }
void GuildIconPanel::ClickSymbol(int32_t step) { Step(m_SelectSymbol, step, m_ListSymbol.size()); }
void GuildIconPanel::ClickColorBorder(int32_t step) { Step(m_SelectColorBorder, step, m_ArrayColorShield.size()); }
void GuildIconPanel::ClickColorInside(int32_t step) { Step(m_SelectColorInside, step, m_ArrayColorShield.size()); }
void GuildIconPanel::ClickColorSymbol(int32_t step) { Step(m_SelectColorSymbol, step, m_ArrayColorSymbol.size()); }
void GuildIconPanel::ClickRivet(int32_t step) { Step(m_SelectRivet, step, m_ArrayRivet.size()); }

// Shield and symbol are drawn only from free or owned parts, then turned from a record into a list
// index by name. Colours have no price and are drawn from their whole lists.
void GuildIconPanel::ButtonRandomOnClick() {
  if (auto shield = PickAvailable(kBorder)) m_SelectShield = Helper::GetIconListElement(m_ListShield, shield->m_Name);
  if (auto symbol = PickAvailable(kSymbolType)) m_SelectSymbol = Helper::GetIconListElement(m_ListSymbol, symbol->m_Name);
  m_SelectRivet = platform::random::Range(0, static_cast<int>(m_ArrayRivet.size()));
  m_SelectColorBorder = platform::random::Range(0, static_cast<int>(m_ArrayColorShield.size()));
  m_SelectColorInside = platform::random::Range(0, static_cast<int>(m_ArrayColorShield.size()));
  m_SelectColorSymbol = platform::random::Range(0, static_cast<int>(m_ArrayColorSymbol.size()));
  m_SelectColorRivet = platform::random::Range(0, static_cast<int>(m_ArrayColorRivet.size()));
  // One refresh after all the picks, so the preview and price never show a half-changed emblem.
  Refresh();
}

// Sends the code as the last Refresh built it; the button is enabled only when that code costs
// nothing.
void GuildIconPanel::ButtonSaveOnClick() {
  RequestFactory::GuildIconSave(platform::Bind(this, &GuildIconPanel::RequestGuildIconSave), m_Icon);
}

// A refused save leaves the panel open with the selection intact. On success the settings panel is
// updated if it is there, and closing comes last.
void GuildIconPanel::RequestGuildIconSave(bool result) {
  if (!result) return;
  Refresh();
  if (GuildSettingsPanel* settings = GuildSettingsPanel::Instance.Get()) settings->RefreshGuildIcon();
  ClosePanel();
}

void GuildIconPanel::ButtonBuyOnClick() {
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("GuildIconPanel.Headline"));
  approval->SetContent(Language::Get("GuildIconPanel.Buy.Approval"));
  // The amount is the price at the moment of the click, whereas m_Icon is read only when the
  // player approves.
  approval->AddGuildCurrency(kGold, m_Price);
  approval->OnApprove.AddListener(this, [this] {
    RequestFactory::GuildIconBuy(platform::Bind(this, &GuildIconPanel::RequestGuildIconBuy), m_Icon);
  });
}

// The panel stays open after a purchase. Refresh checks ownership again, so once the parts are in
// the guild's list the price falls to 0 and Save becomes available to an editor.
void GuildIconPanel::RequestGuildIconBuy(bool result) {
  if (result) Refresh();
}
