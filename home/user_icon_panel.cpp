/*
 * Builds a portrait code from the chosen part of each category and sends it to the server. Awake
 * wires the widgets, Start sorts Base::m_Icon into one list per category and turns the stored code
 * into list positions, and the server's answer makes the panel visible. A change of choice ends in
 * Refresh, which alone works out m_Icon and m_Price; saving and buying send that m_Icon. The table
 * kCategories drives the loops and fixes the order of the code.
 */
#include "home/user_icon_panel.h"

#include <algorithm>
#include <chrono>

#include "ads/ads_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/random.h"
#include "shell/approval_panel.h"
#include "home/main_controller.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "shell/user_icon.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(UserIconPanel);

// One row of the category table. The two member pointers let a loop reach the list and the chosen
// position of any category through this->*, without a switch over the types.
struct UserIconPanel::Category {
  const char* label;  // the text object of the config control
  const char* key;    // its language key, named whole so a search finds it
  BaseIconType type;
  IconList UserIconPanel::*list;
  int32_t UserIconPanel::*select;
  size_t offset;  // in the avatar code
};

// Rows must stay in the order of their offsets, because Refresh appends the parts in table order
// while Start reads them back by offset. The gap between Tattoo at 22 and Background at 26 is the
// skin colour, which has no list and so no row.
const std::array<UserIconPanel::Category, 13> UserIconPanel::kCategories = {{
    {"Head", "UserIconPanel.Config.Head", BaseIconType::TYPE_USER_HEAD, &UserIconPanel::m_ListHead,
     &UserIconPanel::m_SelectHead, 0},
    {"Hair", "UserIconPanel.Config.Hair", BaseIconType::TYPE_USER_HAIR1, &UserIconPanel::m_ListHair,
     &UserIconPanel::m_SelectHair, 2},
    {"Eyes", "UserIconPanel.Config.Eyes", BaseIconType::TYPE_USER_EYES, &UserIconPanel::m_ListEyes,
     &UserIconPanel::m_SelectEyes, 4},
    {"Lashes", "UserIconPanel.Config.Lashes", BaseIconType::TYPE_USER_LASHES, &UserIconPanel::m_ListLashes,
     &UserIconPanel::m_SelectLashes, 6},
    {"Nose", "UserIconPanel.Config.Nose", BaseIconType::TYPE_USER_NOSE, &UserIconPanel::m_ListNose,
     &UserIconPanel::m_SelectNose, 8},
    {"Mouth", "UserIconPanel.Config.Mouth", BaseIconType::TYPE_USER_MOUTH, &UserIconPanel::m_ListMouth,
     &UserIconPanel::m_SelectMouth, 10},
    {"Ears", "UserIconPanel.Config.Ears", BaseIconType::TYPE_USER_EARS, &UserIconPanel::m_ListEars,
     &UserIconPanel::m_SelectEars, 12},
    {"Chin", "UserIconPanel.Config.Chin", BaseIconType::TYPE_USER_CHIN, &UserIconPanel::m_ListChin,
     &UserIconPanel::m_SelectChin, 14},
    {"Collar", "UserIconPanel.Config.Collar", BaseIconType::TYPE_USER_COLLAR, &UserIconPanel::m_ListCollar,
     &UserIconPanel::m_SelectCollar, 16},
    {"Accessory", "UserIconPanel.Config.Accessory", BaseIconType::TYPE_USER_ACCESSORY, &UserIconPanel::m_ListAccessory,
     &UserIconPanel::m_SelectAccessory, 18},
    {"Wrinkle", "UserIconPanel.Config.Wrinkle", BaseIconType::TYPE_USER_WRINKLE, &UserIconPanel::m_ListWrinkle,
     &UserIconPanel::m_SelectWrinkle, 20},
    {"Tattoo", "UserIconPanel.Config.Tattoo", BaseIconType::TYPE_USER_TATTOO, &UserIconPanel::m_ListTattoo,
     &UserIconPanel::m_SelectTattoo, 22},
    {"Background", "UserIconPanel.Config.Background", BaseIconType::TYPE_USER_BACKGROUND,
     &UserIconPanel::m_ListBackground, &UserIconPanel::m_SelectBackground, 26},
}};

namespace {
// The two digits of the skin colour follow the twelve parts before them: 12 * 2 = 24.
constexpr size_t kSkinOffset = 24;
// A category without any definition still writes a two-character field, so the code keeps its length.
constexpr const char* kNoPart = "00";
constexpr platform::Color kPriceColor = {68 / 255.0f, 46 / 255.0f, 1 / 255.0f, 1};
constexpr platform::Color kPriceShortColor = {1, 0, 0, 1};

// Reads the two characters at offset. The bounds check is needed because substr throws when the
// offset lies past the end; a code that is too short gives an empty string instead.
std::string Field(const std::string& code, size_t offset) {
  return offset < code.size() ? code.substr(offset, 2) : std::string();
}
}  // namespace

// The category operations take a step from the layout and hand it on to the matching Click method.
// CosmeticControl is bound twice, once as an object and once as the canvas group that Refresh
// shows and hides.
void UserIconPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_TicketButton, "Panel/Button");
  parts.Bind(m_TicketText, "Panel/Button/Text");
  parts.Bind(m_TicketAmount, "Panel/Tickets/Amount");
  parts.Bind(m_TicketIcon, "Panel/Tickets/Icon");
  parts.Bind(m_ConfigControl, "Panel/ConfigControl");
  parts.Bind(m_RandomButton, "Panel/ConfigControl/RandomButton");
  parts.Bind(m_SaveButton, "Panel/ConfigControl/SaveButton");
  parts.Bind(m_CosmeticControl, "Panel/CosmeticControl");
  parts.Bind(m_CosmeticGroup, "Panel/CosmeticControl");
  parts.Bind(m_CosmeticName, "Panel/CosmeticControl/Name");
  parts.Bind(m_BuyButton, "Panel/CosmeticControl/Button");
  parts.Bind(m_PriceText, "Panel/CosmeticControl/Button/Price");
  parts.Bind(m_UserIcon, "Panel/PortraitControl/UserIcon");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("Head", [this](int32_t i) { ClickHead(i); });
  parts.Operation("Hair", [this](int32_t i) { ClickHair(i); });
  parts.Operation("Eyes", [this](int32_t i) { ClickEyes(i); });
  parts.Operation("Lashes", [this](int32_t i) { ClickLashes(i); });
  parts.Operation("Nose", [this](int32_t i) { ClickNose(i); });
  parts.Operation("Mouth", [this](int32_t i) { ClickMouth(i); });
  parts.Operation("Ears", [this](int32_t i) { ClickEars(i); });
  parts.Operation("Chin", [this](int32_t i) { ClickChin(i); });
  parts.Operation("Collar", [this](int32_t i) { ClickCollar(i); });
  parts.Operation("Accessory", [this](int32_t i) { ClickAccessory(i); });
  parts.Operation("Wrinkle", [this](int32_t i) { ClickWrinkle(i); });
  parts.Operation("Tattoo", [this](int32_t i) { ClickTattoo(i); });
  parts.Operation("Background", [this](int32_t i) { ClickBackground(i); });
  parts.Operation("SkinColor", [this](int32_t i) { ClickSkinColor(i); });
}

void UserIconPanel::Awake() {
  // Hidden until the editor's data arrives.
  PreparePanel(this, false);
  platform::GameObject* panel = m_Panel.Get();
  platform::GameObject* config = m_ConfigControl.Get();
  if (panel) {
    ui::SetText(panel, "Headline/Text", Language::Get("UserIconPanel.Headline"));
    ui::SetText(panel, "HeadlineConfig/Text", Language::Get("UserIconPanel.Config.Headline"));
  }
  if (config) {
    ui::SetText(config, "RandomButton/Text", Language::Get("UserIconPanel.Config.Random"));
    // The label is the name of the text object below ConfigControl, so renaming an object there
    // means changing the table too.
    for (const Category& c : kCategories) ui::SetText(config, c.label, Language::Get(c.key));
    ui::SetText(config, "SkinColor", Language::Get("UserIconPanel.Config.SkinColor"));
    ui::SetText(config, "SaveButton/Text", Language::Get("All.Save"));
  }
  ui::OnClick(m_RandomButton, this, [this] { ButtonRandomOnClick(); });
  ui::OnClick(m_SaveButton, this, [this] { ButtonSaveOnClick(); });
  ui::OnClick(m_BuyButton, this, [this] { ButtonBuyOnClick(); });
  ui::OnClick(m_TicketButton, this, [this] { ButtonTickets(); });
  // Start appends to these lists, so they have to be empty before it runs.
  for (const Category& c : kCategories) (this->*c.list).clear();
  m_IsEvent = false;
  Refresh();
}

// The lists must be filled before the stored code is read, since each two-character field is
// looked up in its list to get a position. The server request comes after that, so the choices are
// ready when the answer shows the panel.
void UserIconPanel::Start() {
  StartPanel();
  AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); });
  // The order of Base::m_Icon becomes the order in which the player steps through a category.
  for (const auto& [id, icon] : Base::m_Icon) {
    if (!icon) continue;
    for (const Category& c : kCategories)
      if (icon->m_Type == static_cast<int32_t>(c.type)) (this->*c.list).push_back(icon);
  }
  const std::string& code = Data::m_Icon;
  for (const Category& c : kCategories) {
    if (c.type == BaseIconType::TYPE_USER_BACKGROUND) continue;
    // Shorter codes lack the later fields. The parts at offsets 18, 20 and 22 are read only if the
    // code has at least 24 characters; otherwise they start at position 0.
    const bool carried = c.offset < 18 || code.size() > 23;
    this->*c.select = carried ? Helper::GetIconListElement(this->*c.list, Field(code, c.offset)) : 0;
  }
  // Skin colour and background need the full 28 characters (26 + 2). A shorter code gets colour 0
  // and the background named "00".
  if (code.size() > 27) {
    const std::string skin = Field(code, kSkinOffset);
    // std::stoi throws on text without a number, so both characters are checked first. The clamp
    // then keeps the colour in range: "07" gives 7 and "45" gives 12.
    const bool digits = skin.size() == 2 && std::isdigit(static_cast<unsigned char>(skin[0])) &&
                        std::isdigit(static_cast<unsigned char>(skin[1]));
    m_SelectSkinColor = digits ? std::clamp(std::stoi(skin), 0, kSkinColors - 1) : 0;
    m_SelectBackground = Helper::GetIconListElement(m_ListBackground, Field(code, 26));
  } else {
    m_SelectSkinColor = 0;
    m_SelectBackground = Helper::GetIconListElement(m_ListBackground, "00");
  }
  if (Helper::IsEventLabelActive("UserIcon")) {
    // From here on the ticket button shows the amounts 4 and 10 in place of 2 and 5.
    m_IsEvent = true;
    if (platform::Button* button = m_TicketButton.Get()) platform::Instantiate("prefab/EventLabel", button->Object());
  }
  RequestFactory::UserIcon(platform::Bind(this, &UserIconPanel::RequestUserIcon));
  Refresh();
}

void UserIconPanel::Update() {
  // The waiting time is measured against the clock, so the countdown has to be redrawn each frame.
  if (m_IsVisible) RefreshTicketButton();
}

// A part is free to use if it costs nothing or if its id is among the player's parts in
// Data::m_UserIcon.
bool UserIconPanel::IconIsAvailable(const BaseIcon& icon) {
  return icon.m_Price == 0 ||
         std::find(Data::m_UserIcon.begin(), Data::m_UserIcon.end(), icon.m_Id) != Data::m_UserIcon.end();
}

// A position outside the list is moved to the nearest end, so -1 gives the first part. The pointer
// is borrowed: the list keeps the ownership, and the result is good only while the part stays in
// it.
const BaseIcon* UserIconPanel::Selected(const IconList& list, int32_t select) {
  if (list.empty()) return nullptr;
  return list[static_cast<size_t>(std::clamp<int32_t>(select, 0, static_cast<int32_t>(list.size()) - 1))].get();
}

// Works everything out anew from the lists and positions, so it can be called after any change.
// While the panel is hidden it stops after SetVisible and leaves m_Icon, m_Price and m_Tickets as
// they were.
void UserIconPanel::Refresh() {
  SetVisible(m_IsVisible);
  if (!m_IsVisible) return;

  std::string code;
  std::vector<std::string> names;
  // Without this reset the price would grow with each refresh.
  m_Price = 0;
  for (const Category& c : kCategories) {
    const BaseIcon* part = Selected(this->*c.list, this->*c.select);
    // The colour goes in just before the background, which puts it at offset 24. Colour 7 is
    // written as "07", as a single digit would shift the background field.
    if (c.type == BaseIconType::TYPE_USER_BACKGROUND) code += Language::Format("{0:D2}", m_SelectSkinColor);
    code += part ? part->m_Name : kNoPart;
    // Only parts the player does not own yet count: two of them at 5 and 8 tickets make a price of
    // 13, and both category names are kept for the purchase line.
    if (part && !IconIsAvailable(*part)) {
      m_Price += part->m_Price;
      names.push_back(Language::Get(c.key));
    }
  }
  m_Icon = code;
  if (UserIcon* preview = m_UserIcon.Get()) preview->Set(m_Icon);

  m_Tickets = Helper::GetItemAmount(kTicketItem);
  ui::SetText(m_TicketAmount, Helper::NumberFormatter(m_Tickets));
  ui::SetImage(m_TicketIcon.Get(), Helper::GetItemIcon(kTicketItem));
  RefreshTicketButton();

  if (platform::CanvasGroup* cosmetic = m_CosmeticGroup.Get()) {
    // The control is made transparent and unresponsive instead of being deactivated when there is
    // nothing to buy.
    cosmetic->alpha = names.empty() ? 0.0f : 1.0f;
    cosmetic->interactable = !names.empty();
  }
  if (!names.empty()) {
    std::string shown;
    // One or two categories are listed by name, joined with a comma; from three on only their
    // number is shown.
    if (names.size() <= 2) {
      for (size_t i = 0; i < names.size(); ++i) shown += (i ? ", " : "") + names[i];
    } else {
      shown = Language::Get("UserIconPanel.Cosmetic.Elements", static_cast<int32_t>(names.size()));
    }
    ui::SetText(m_CosmeticName, shown);
    ui::SetText(m_PriceText, Helper::NumberFormatter(m_Price));
    // Exactly enough tickets will do. With 12 tickets and a price of 13 the price turns red and
    // the buy button is disabled.
    const bool affordable = m_Tickets >= m_Price;
    if (platform::Text* price = m_PriceText.Get()) price->color = affordable ? kPriceColor : kPriceShortColor;
    if (platform::Button* buy = m_BuyButton.Get()) buy->interactable = affordable;
  }
  // Saving stays closed while a chosen part still has to be bought.
  if (platform::Button* save = m_SaveButton.Get()) save->interactable = m_Price == 0;
}

void UserIconPanel::RefreshTicketButton() {
  // The cast drops fractions, so with less than a second left the wait counts as 0 and the button
  // opens.
  const auto wait = std::chrono::duration_cast<std::chrono::seconds>(Data::m_IconTimestamp - platform::clock::Now());
  platform::Button* button = m_TicketButton.Get();
  if (wait.count() > 0) {
    const int64_t s = wait.count();
    // Split into hours, minutes and seconds: 3725 seconds give 1, 2 and 5.
    ui::SetText(m_TicketText, Language::Get("UserIconPanel.Ticket.ButtonTime", s / 3600, s / 60 % 60, s % 60));
    if (button) button->interactable = false;
  } else {
    ui::SetText(m_TicketText, m_IsEvent ? Language::Get("UserIconPanel.Ticket.ButtonTickets", 4, 10)
                                        : Language::Get("UserIconPanel.Ticket.ButtonTickets", 2, 5));
    if (button) button->interactable = true;
  }
}

// Moves the caller's position by i, since select is a reference to the member, and redraws. The
// position wraps at both ends: with 5 parts, 4 + 1 gives 0, and 0 - 1 gives -1, which becomes 4.
void UserIconPanel::Step(const IconList& list, int32_t& select, int32_t i) {
  // Nothing to step through in a category without definitions.
  if (!list.empty()) {
    const int32_t size = static_cast<int32_t>(list.size());
    select = (select + i) % size;
    if (select < 0) select = size - 1;
  }
  Refresh();
}

// These handlers differ only in the list and position they pair; a mismatched pair would wrap one
// category by the size of another.
void UserIconPanel::ClickHead(int32_t i) { Step(m_ListHead, m_SelectHead, i); }
void UserIconPanel::ClickHair(int32_t i) { Step(m_ListHair, m_SelectHair, i); }
void UserIconPanel::ClickEyes(int32_t i) { Step(m_ListEyes, m_SelectEyes, i); }
void UserIconPanel::ClickLashes(int32_t i) { Step(m_ListLashes, m_SelectLashes, i); }
void UserIconPanel::ClickNose(int32_t i) { Step(m_ListNose, m_SelectNose, i); }
void UserIconPanel::ClickMouth(int32_t i) { Step(m_ListMouth, m_SelectMouth, i); }
void UserIconPanel::ClickEars(int32_t i) { Step(m_ListEars, m_SelectEars, i); }
void UserIconPanel::ClickChin(int32_t i) { Step(m_ListChin, m_SelectChin, i); }
void UserIconPanel::ClickCollar(int32_t i) { Step(m_ListCollar, m_SelectCollar, i); }
void UserIconPanel::ClickAccessory(int32_t i) { Step(m_ListAccessory, m_SelectAccessory, i); }
void UserIconPanel::ClickWrinkle(int32_t i) { Step(m_ListWrinkle, m_SelectWrinkle, i); }
void UserIconPanel::ClickTattoo(int32_t i) { Step(m_ListTattoo, m_SelectTattoo, i); }
void UserIconPanel::ClickBackground(int32_t i) { Step(m_ListBackground, m_SelectBackground, i); }

// The colour only goes forward, whatever the argument: 12 is followed by 0.
void UserIconPanel::ClickSkinColor(int32_t) {
  m_SelectSkinColor = (m_SelectSkinColor + 1) % kSkinColors;
  Refresh();
}

// Draws among parts that are free or owned, so a random choice adds nothing to the price. Range
// has to leave out its upper bound here, because the result is used as an index.
void UserIconPanel::ButtonRandomOnClick() {
  for (const Category& c : kCategories) {
    if (c.type == BaseIconType::TYPE_USER_BACKGROUND) m_SelectSkinColor = platform::random::Range(0, kSkinColors);
    IconList available;
    for (const auto& [id, icon] : Base::m_Icon)
      if (icon && icon->m_Type == static_cast<int32_t>(c.type) && IconIsAvailable(*icon)) available.push_back(icon);
    // A category with nothing available keeps its choice.
    if (available.empty()) continue;
    const auto& pick = available[static_cast<size_t>(platform::random::Range(0, static_cast<int>(available.size())))];
    // The draw is an index into the shorter list of available parts, while the choice is a
    // position in the full category list, so the part is looked up again by name.
    this->*c.select = Helper::GetIconListElement(this->*c.list, pick->m_Name);
  }
  Refresh();
}

// Sends the code the last Refresh built, which is the one the preview shows.
void UserIconPanel::ButtonSaveOnClick() {
  RequestFactory::UserIconSave(platform::Bind(this, &UserIconPanel::RequestUserIconSave), m_Icon);
}

// On failure the panel stays open and keeps the player's choice. On success the main screen takes
// the code from Data::m_Icon, not from the panel's own m_Icon.
void UserIconPanel::RequestUserIconSave(bool ok) {
  if (!ok) return;
  if (MainController* menu = MainController::Instance.Get()) menu->SetUserIcon(Data::m_Icon);
  ClosePanel();
}

// Nothing is bought here: the request goes out only when the approval panel calls
// ButtonBuyApprove.
void UserIconPanel::ButtonBuyOnClick() {
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("UserIconPanel.Headline"));
  approval->SetContent(Language::Get("UserIconPanel.Buy.Approval"));
  approval->AddItem(kTicketItem);
  approval->AddCurrency(kTicketItem, m_Price);
  approval->OnApprove.AddListener(this, [this] { ButtonBuyApprove(); });
}

void UserIconPanel::ButtonBuyApprove() {
  RequestFactory::UserIconBuy(platform::Bind(this, &UserIconPanel::RequestUserIconBuy), m_Icon);
}

// Refresh asks IconIsAvailable again, so parts that are now listed as owned leave the price, and
// saving opens once it reaches 0.
void UserIconPanel::RequestUserIconBuy(bool ok) {
  if (ok) Refresh();
}

// The reward comes back through the callback bound in Start, which leads to OnAdsComplete and from
// there to the ticket request.
void UserIconPanel::ButtonTickets() {
  if (AdsController* ads = AdsController::Agent.Get()) ads->ShowRewardedVideo(kPlacement);
}

void UserIconPanel::OnAdsComplete() {
  RequestFactory::UserIconTicket(platform::Bind(this, &UserIconPanel::RequestUserIconTicket));
}

void UserIconPanel::RequestUserIconTicket(bool ok) {
  if (!ok) return;
  // The gain is the new amount less m_Tickets, which still holds the amount of the last refresh:
  // 10 now and 7 before give 3. The message must therefore come before Refresh, which overwrites
  // m_Tickets.
  MessagePanel::Show(Language::Get("UserIconPanel.Message.GainTickets", Helper::GetItemAmount(kTicketItem) - m_Tickets));
  Refresh();
}

// Setting m_IsVisible lets Refresh go past its early return for the first time, so this call draws
// the whole editor.
void UserIconPanel::RequestUserIcon(bool ok) {
  if (!ok) return;
  m_IsVisible = true;
  Refresh();
}
