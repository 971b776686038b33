/*
 * Draws the card of one item and, depending on the screen in m_Panel, its price lines and action
 * button. The item is either held in m_Held or looked up by m_Id in Data. Each SetItem ends in
 * Refresh, which gets the item, finds its BaseItem and runs DrawItem and then DrawAction. Button
 * clicks go to the listeners the owner has added. The panel kind and the hero must be set before
 * the item, since they do not redraw the card by themselves.
 */
#include "items/item_info_control.h"

#include <chrono>
#include <cmath>

#include "items/item_type.h"
#include "items/set_panel.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(ItemInfoControl);

namespace {

constexpr int32_t kGold = 1, kCash = 2, kGuildCoins = 3;

// Switches the whole object of a part on or off; a part that was not bound is skipped.
void Show(const platform::Component* part, bool on) {
  if (part) part->Object()->SetActive(on);
}
template <class T>
void Show(const platform::Ref<T>& part, bool on) {
  Show(part.Get(), on);
}

// Switches the part on as well, because an earlier item may have left it hidden.
void ShowText(const platform::Ref<platform::Text>& part, std::string text) {
  Show(part, true);
  ui::SetText(part, std::move(text));
}

// Hides a group while its object stays active. All three fields change together, so that an
// invisible group takes no clicks and does not block what lies behind it.
void SetGroup(platform::CanvasGroup* group, bool on) {
  if (!group) return;
  group->alpha = on ? 1.0f : 0.0f;
  group->interactable = on;
  group->blocksRaycasts = on;
}

std::string Key(std::string_view pattern, int64_t value) { return Language::Format(pattern, value); }

}  // namespace

void ItemInfoControl::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Background, "Item/Background");
  parts.Bind(m_Icon, "Item/Icon");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Type, "Type");
  parts.Bind(m_Level, "Level");
  parts.Bind(m_Stats, "Stats");
  parts.Bind(m_Masterpiece, "Masterpiece");
  parts.Bind(m_ButtonSet, "ButtonSet");
  parts.Bind(m_ButtonSetGroup, "ButtonSet");
  parts.Bind(m_Attributes, "Attributes");
  // The template counts attributes from 0 but info lines from 1: m_Attribute[0] is Attribute0,
  // m_Info[0] is Info1.
  for (size_t i = 0; i < m_Attribute.size(); ++i) parts.Bind(m_Attribute[i], "Attribute" + std::to_string(i));
  for (size_t i = 0; i < m_Info.size(); ++i) parts.Bind(m_Info[i], "Info" + std::to_string(i + 1));
  parts.Bind(m_Button, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Bind(m_Rating, "Rating");
  parts.Bind(m_RatingValue, "Rating/Label/Value");
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
  parts.Operation("OnButtonSetClick", [this] { OnButtonSetClick(); });
}

void ItemInfoControl::Awake() {
  if (m_Prepared) return;  // an owner gave it an item before it woke
  Prepare();
  Clear();
}

// Binds the parts once, from Awake or from the first Refresh, whichever comes first. The
// CanvasGroup is added if the template has none, because Refresh hides and shows the card through
// it.
void ItemInfoControl::Prepare() {
  if (m_Prepared) return;
  m_Prepared = true;
  if (!GetComponent<platform::CanvasGroup>()) Object()->AddComponent<platform::CanvasGroup>();
  BindParts("ItemInfoControl");
}

// A held item takes precedence over m_Id. With null, GetItem falls back to looking up m_Id.
void ItemInfoControl::SetItem(std::shared_ptr<DataItem> item) {
  m_Held = std::move(item);
  Refresh();
}

// On most screens the id names a record in Data. For a chest or an exchange request it is a base
// id with no record behind it, so a temporary item is made: id 1 with amount 500 on a chest card
// becomes 500 of base item 1.
void ItemInfoControl::SetItem(int64_t id) {
  m_Id = id;
  m_Held = nullptr;
  if (id != 0 && (m_Panel == PANEL_CHEST || m_Panel == PANEL_EXCHANGE_REQUEST)) {
    m_Held = std::make_shared<DataItem>();
    m_Held->m_BaseId = static_cast<int32_t>(id);
    m_Held->m_Amount = m_Panel == PANEL_CHEST ? m_Amount : 0;
  }
  Refresh();
}

void ItemInfoControl::SetItem(int64_t id, int32_t amount) {
  // Stored first, since SetItem(id) copies the amount into a chest item and draws at once. It
  // stays set for later items until it is replaced.
  m_Amount = amount;
  SetItem(id);
}

// The hero counts as busy when any mission lists him in one of its three places. This is worked
// out here once, not at each redraw.
void ItemInfoControl::SetHeroId(int64_t id) {
  m_HeroId = id;
  m_HeroBusy = false;
  for (const auto& [missionId, mission] : Data::m_Mission)
    if (mission && (mission->m_HeroId1 == id || mission->m_HeroId2 == id || mission->m_HeroId3 == id)) m_HeroBusy = true;
}

void ItemInfoControl::AddExternalNotification(ExternalNotification listener) {
  m_ExternalNotification.push_back(std::move(listener));
}

std::shared_ptr<DataItem> ItemInfoControl::GetItem() const {
  if (m_Held) return m_Held;
  if (m_Id == 0) return nullptr;
  // Items put up for sale live in their own map, so the trading screen searches m_Sell and the
  // others m_Item.
  const RecordMap<DataItem>& source = m_Panel == PANEL_TRADING ? Data::m_Sell : Data::m_Item;
  auto found = source.find(m_Id);
  return found == source.end() ? nullptr : found->second;
}

// The range tests rely on the ItemType values of each weapon and armour group being consecutive.
// It reads m_BaseItem, so Refresh must have set that first.
bool ItemInfoControl::IsAttributesVisible() const {
  if (!m_BaseItem) return false;
  const int32_t t = m_BaseItem->m_Type;
  return (t >= ItemType::MELEE_1H && t <= ItemType::RANGED_2H) ||
         (t >= ItemType::LIGHT_HEAD && t <= ItemType::LIGHT_FEET) ||
         (t >= ItemType::HEAVY_HEAD && t <= ItemType::HEAVY_FEET) || t == ItemType::SHIELD || t == ItemType::NECKLACE ||
         t == ItemType::RING;
}

std::string ItemInfoControl::GetAttributeString(int32_t id, int32_t value) {
  if (id == 0) return {};
  return Language::Format("{0} +{1}%", Language::Get(Key("ItemOption:{0}", id)), value);
}

void ItemInfoControl::OnButtonClick() {
  const std::vector<ExternalNotification> listeners = m_ExternalNotification;  // a listener may close the card
  for (const ExternalNotification& listener : listeners) listener(m_Id);
}

void ItemInfoControl::OnButtonSetClick() {
  if (m_BaseItem) SetPanel::Show(m_BaseItem->m_SetId, m_HeroId);
}

// Prepare comes first because an owner may set an item before Awake has run. With no item the card
// turns invisible and m_BaseItem is cleared, so the set button finds nothing to open.
void ItemInfoControl::Refresh() {
  Prepare();
  std::shared_ptr<DataItem> item = GetItem();
  auto* group = GetComponent<platform::CanvasGroup>();
  if (!item) {
    m_BaseItem = nullptr;
    SetGroup(group, false);
    return;
  }
  SetGroup(group, true);
  m_BaseItem = Base::m_Item.Find(item->m_BaseId);
  // An item whose base id is unknown still gets a card: a blank BaseItem stands in, because
  // DrawItem and DrawAction use m_BaseItem without testing it.
  if (!m_BaseItem) {
    auto blank = std::make_shared<BaseItem>();
    blank->m_Id = item->m_BaseId;
    m_BaseItem = std::move(blank);
  }
  DrawItem(*item);
  DrawAction(*item);
}

// The card is reused for one item after another, so each optional part is set in both cases, shown
// or hidden.
void ItemInfoControl::DrawItem(const DataItem& item) {
  const BaseItem& base = *m_BaseItem;
  const bool equipment = ItemType::IsEquipment(base.m_Type);

  ui::SetImage(m_Background.Get(), Helper::GetItemBackground(item.m_BaseId));
  if (platform::Image* background = m_Background.Get()) background->color = {1, 1, 1, 1};
  ui::SetImage(m_Icon.Get(), Helper::GetItemIcon(item.m_BaseId));

  std::string name = Language::Get(Key("BaseItem:{0}", item.m_BaseId));
  // An amount given by the owner wins over the item's own: with m_Amount 3 and an item amount of
  // 10 the name starts with 3. If both are 0 the name stands alone.
  if (m_Amount != 0)
    name = Language::Format("{0} {1}", m_Amount, name);
  else if (item.m_Amount >= 1)
    name = Language::Format("{0} {1}", item.m_Amount, name);
  ui::SetText(m_Name, std::move(name));

  Show(m_Masterpiece, item.m_Masterpiece == 1);

  const bool hasSet = base.m_SetId != 0;
  SetGroup(m_ButtonSetGroup.Get(), hasSet);

  if (item.m_BaseId == kGold || item.m_BaseId == kCash || item.m_BaseId == kGuildCoins) {
    Show(m_Type, false);
  } else {
    std::string type = Language::Get(Key("ItemType:{0}", base.m_Type));
    // Resources of level 1 and above also name the region their level belongs to, in brackets
    // after the type.
    if (base.m_Type == ItemType::RESOURCE && base.m_Level >= 1)
      type = Language::Format("{0} ({1})", type,
                              Language::Get(Key("Region.Short:{0}", Helper::GetRegionByLevel(base.m_Level))));
    ShowText(m_Type, std::move(type));
  }

  if (base.m_Level == 0)
    Show(m_Level, false);
  else if (equipment)
    ShowText(m_Level, Language::Get("ItemInfoControl.RequiredLevel", Helper::GetRequiredByLevel(base.m_Level)));
  else
    ShowText(m_Level, Language::Get("ItemInfoControl.Level", base.m_Level));

  // One line has room for one value, so the first that is not zero wins: damage, then armour, then
  // life. Quality scales all three. Potions without such values show their description instead.
  if (base.m_Damage != 0)
    ShowText(m_Stats, Language::Get("ItemInfoControl.Damage", Helper::GetQualityValue(base.m_Damage, item.m_Quality)));
  else if (base.m_Armor != 0)
    ShowText(m_Stats, Language::Get("ItemInfoControl.Armor", Helper::GetQualityValue(base.m_Armor, item.m_Quality)));
  else if (base.m_Life != 0)
    ShowText(m_Stats, Language::Get("ItemInfoControl.Life", Helper::GetQualityValue(base.m_Life, item.m_Quality)));
  else if (base.m_Type == ItemType::POTION || base.m_Type == ItemType::POTION_DUNGEON)
    ShowText(m_Stats, Language::Get(Key("PotionInfo:{0}", item.m_BaseId)));
  else
    Show(m_Stats, false);

  Show(m_Attributes, IsAttributesVisible());
  for (size_t i = 0; i < m_Attribute.size(); ++i) {
    const bool on = item.m_AttributeId[i] != 0;
    Show(m_Attribute[i], on);
    if (on) ui::SetText(m_Attribute[i], GetAttributeString(item.m_AttributeId[i], item.m_AttributeValue[i]));
  }

  // Everything that depends on the screen is switched off here, so DrawAction must run afterwards
  // and shows just what it needs.
  for (const auto& info : m_Info) Show(info, false);
  Show(m_Button, false);

  SetGroup(m_Rating.Get(), equipment);
  if (equipment) ui::SetText(m_RatingValue, std::to_string(Helper::GetItemRating(item)));
}

void ItemInfoControl::ShowButton(const std::string& key, bool interactable) {
  Show(m_Button, true);
  if (platform::Button* button = m_Button.Get()) button->interactable = interactable;
  ui::SetText(m_ButtonText, Language::Get(key));
}

// Adds what the screen in m_Panel needs; a kind without a case keeps the info lines and the button
// hidden.
void ItemInfoControl::DrawAction(const DataItem& item) {
  switch (m_Panel) {
    case PANEL_TRADING: {
      ShowText(m_Info[0], Language::Get("ItemInfoControl.SellPrice"));
      ShowText(m_Info[1], Language::Get("ItemInfoControl.PriceGold", Helper::NumberFormatter(item.m_PriceGold)));
      const auto now = platform::clock::Now();
      // An offer runs until its timestamp and can be cancelled; from that moment on, the button
      // changes to the done text. The time left is worked out at each draw.
      if (now < item.m_Timestamp) {
        const double seconds = std::chrono::duration<double>(item.m_Timestamp - now).count();
        ShowText(m_Info[2], Language::Get("ItemInfoControl.Selling"));
        std::string remaining;
        // Priced offers count in hours and those with a gold price of 0 in minutes, both rounded
        // up: 5400 seconds read as 2 hours, 90 seconds as 2 minutes. The last hour has its own
        // text.
        if (item.m_PriceGold != 0)
          remaining = seconds <= 3600 ? Language::Get("ItemInfoControl.RemainingHour1")
                                      : Language::Get("ItemInfoControl.RemainingHours",
                                                      static_cast<int64_t>(std::ceil(seconds / 3600)));
        else
          remaining = Language::Get("ItemInfoControl.RemainingMinutes", static_cast<int64_t>(std::ceil(seconds / 60)));
        ShowText(m_Info[3], std::move(remaining));
        ShowButton("ItemInfoControl.ButtonSellCancel", true);
      } else {
        ShowButton("ItemInfoControl.ButtonSellDone", true);
      }
      break;
    }
    case PANEL_EQUIP:
      // The item's own hero id decides between putting on and taking off; either is blocked while
      // the card's hero is on a mission.
      ShowButton(item.m_HeroId != 0 ? "ItemInfoControl.ButtonUnequip" : "ItemInfoControl.ButtonEquip", !m_HeroBusy);
      break;
    case PANEL_HERO:
      ShowButton("All.Change", true);
      break;
    case PANEL_STORAGE:
      // Potions can be used, and other items with a base id above kResettableAbove can be reset.
      // The rest get no button.
      if (m_BaseItem->m_Type == ItemType::POTION)
        ShowButton("ItemInfoControl.ButtonUse", true);
      else if (item.m_BaseId > kResettableAbove)
        ShowButton("ItemInfoControl.ButtonReset", true);
      break;
    default:
      break;
  }
}
