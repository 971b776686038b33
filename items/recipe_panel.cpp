/*
 * Runs the crafting dialog of one artisan: region toggles filter a grid of recipes, and the recipe
 * picked there is shown with its result, materials, amount and duration. Start finds the artisan,
 * restores the saved toggles, sets up the grid and begins without a recipe. The grid then calls
 * SetRecipe, which puts the amount back to 1 and draws through UpdateRecipeMaterials; the amount
 * buttons end in that same method. A craft request that succeeds refreshes the artisan scene and
 * closes the dialog.
 */
#include "items/recipe_panel.h"

#include <algorithm>
#include <cmath>

#include "items/artisan_controller.h"
#include "items/item_info_control.h"
#include "items/item_views.h"
#include "items/set_panel.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/scene.h"
#include "shell/help.h"
#include "shell/sound.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(RecipePanel);
VARNHOLD_COMPONENT(RecipeElement);

namespace {
constexpr const char* kShort = "#bf0000";
constexpr const char* kEnough = "#008000";
constexpr int32_t kBandThreshold[6] = {0, 20, 40, 60, 80, 100};
// Shares its index with kStepButtons and m_AmountButtons. Here the sign only tells which limit
// disables a button; the step a tap applies arrives as the argument of ButtonAmountNavOnClick.
constexpr int32_t kSteps[4] = {-10, -1, 1, 10};
constexpr const char* kStepButtons[4] = {"AmountMinus10", "AmountMinus", "AmountPlus", "AmountPlus10"};

// Returns the address of the setting, so one lookup serves both reading and saving. Null for a
// base id outside 1 to 5.
std::string* RegionSetting(int32_t baseId) {
  switch (baseId) {
    case 1: return &Config::m_RecipeArtisan1;
    case 2: return &Config::m_RecipeArtisan2;
    case 3: return &Config::m_RecipeArtisan3;
    case 4: return &Config::m_RecipeArtisan4;
    case 5: return &Config::m_RecipeArtisan5;
    default: return nullptr;
  }
}

// An embedded template fills the place kept for it.
void FillParent(platform::GameObject* go) {
  go->anchorMin = {0, 0};
  go->anchorMax = {1, 1};
  go->anchoredPosition = {0, 0};
  go->sizeDelta = {0, 0};
}

// Switches the whole object with its children, where EnablePart below switches a single component
// and leaves the object active.
void SetShown(platform::Component* part, bool on) {
  if (part) part->Object()->SetActive(on);
}
void EnablePart(platform::Component* part, bool on) {
  if (part) part->SetEnabled(on);
}
}  // namespace

// ---- RecipeElement ----

void RecipeElement::ShowItemDetails() {
  // Removes the tooltip of an earlier call first, so two never stand on the canvas for one row.
  HideItemDetails();
  platform::GameObject* canvas = platform::FindObject("Canvas");
  platform::GameObject* tooltip = canvas ? platform::Instantiate("prefab/RecipeTooltip", canvas) : nullptr;
  if (!tooltip) return;
  // Remembered before the card is built, so HideItemDetails can remove the tooltip even if no card
  // could be made.
  m_Tooltip = tooltip;
  // The card is its own template: copied into the tooltip unless the tooltip brings one.
  platform::GameObject* card = tooltip->TryFind("ItemInfoControl");
  if (!card && (card = platform::Instantiate("prefab/ItemInfoControl", tooltip))) FillParent(card);
  if (auto* info = card ? card->GetComponent<ItemInfoControl>() : nullptr) {
    // A material row has no stored item behind it, so a temporary record carries just the base id
    // and the amount to the card.
    auto item = std::make_shared<DataItem>();
    item->m_BaseId = m_BaseId;
    item->m_Amount = m_Amount;
    info->Initialize(ItemInfoControl::PANEL_CHEST);
    info->SetItem(item);
  }
}

void RecipeElement::HideItemDetails() {
  if (platform::GameObject* tooltip = m_Tooltip.Get()) platform::Destroy(tooltip);
  m_Tooltip = {};
}

// ---- RecipePanel ----

RecipePanel* RecipePanel::Show(int32_t artisanId) {
  RecipePanel* panel = Open();
  if (panel) panel->m_ArtisanId = artisanId;
  return panel;
}

void RecipePanel::Configure(const platform::Properties& p) {
  // An empty property loads nothing. Without a template UpdateRecipeMaterials still counts missing
  // materials but draws no rows.
  const std::string path = p.String("templateRecipeElement");
  if (!path.empty()) m_TemplateRecipeElement = platform::LoadTemplate(path);
}

void RecipePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Help, "Panel/PanelHelp");
  parts.Bind(m_HeadlineCrafting, "Panel/HeadlineCrafting/Text");
  parts.Bind(m_RegionControl, "Panel/RegionControl");
  parts.Bind(m_StorageControl, "Panel/StorageControl");
  // Object names count from 1 and the arrays from 0: index 0 is "Region1".
  for (int k = 0; k < 6; ++k) {
    const std::string region = "Panel/RegionControl/Region" + std::to_string(k + 1);
    parts.Bind(m_ToggleRegion[k], region);
    parts.Bind(m_RegionLabel[k], region + "/Label");
  }
  parts.Bind(m_CraftingControl, "Panel/CraftingControl");
  // The same object as the line above, bound again for its alpha and interactable, with which
  // SetRecipe hides it.
  parts.Bind(m_CraftingGroup, "Panel/CraftingControl");
  const std::string c = "Panel/CraftingControl/";
  parts.Bind(m_AmountLabel, c + "AmountLabel");
  parts.Bind(m_AmountText, c + "Amount");
  parts.Bind(m_DurationLabel, c + "DurationLabel");
  parts.Bind(m_Duration, c + "Duration");
  parts.Bind(m_Create, c + "Button");
  parts.Bind(m_CreateText, c + "Button/Text");
  // The button's own path once more, for a part that is enabled separately from the button.
  parts.Bind(m_CreateShadow, c + "Button");
  parts.Bind(m_ButtonSet, c + "ButtonSet");
  parts.Bind(m_ItemBackground, c + "Item/Background");
  parts.Bind(m_ItemIcon, c + "Item/Icon");
  parts.Bind(m_Name, c + "Name");
  parts.Bind(m_Type, c + "Type");
  parts.Bind(m_Level, c + "Level");
  parts.Bind(m_Attr, c + "Attr");
  parts.Bind(m_Stats, c + "Stats");
  parts.Bind(m_List, c + "List");
  for (int i = 0; i < 4; ++i) parts.Bind(m_AmountButtons[i], c + kStepButtons[i]);
  parts.Operation("ButtonAmountNavOnClick", [this](int32_t v) { ButtonAmountNavOnClick(v); });
  parts.Operation("ButtonCraftOnClick", [this] { ButtonCraftOnClick(); });
  parts.Operation("OnButtonSetClick", [this] { OnButtonSetClick(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void RecipePanel::Awake() {
  // The grid is its own template, copied into the dialog before its parts are bound.
  item_views::Embed(Object()->TryFind("Panel"), "prefab/StorageControl", {40, 220, 1000, 1040}, 1);
  PreparePanel(this, true);
  m_Id = 0;
  m_Amount = 1;
  ui::SetText(m_Headline, Language::Get("RecipePanel.Headline"));
  ui::SetText(m_HeadlineCrafting, Language::Get("RecipePanel.Crafting.Headline"));
  ui::SetText(m_AmountLabel, Language::Get("RecipePanel.Crafting.Amount"));
  ui::SetText(m_DurationLabel, Language::Get("RecipePanel.Crafting.Duration"));
  ui::SetText(m_CreateText, Language::Get("RecipePanel.Crafting.Create"));
  for (int k = 0; k < 6; ++k) ui::SetText(m_RegionLabel[k], Language::Get(Language::Format("Region:{0}", k + 1)));
}

// Looked up anew on each call, so a record replaced in Data while the dialog is open is picked up.
// Null when the id is not there.
std::shared_ptr<DataCraftsman> RecipePanel::GetArtisan() const {
  auto it = Data::m_Craftsman.find(m_ArtisanId);
  return it == Data::m_Craftsman.end() ? nullptr : it->second;
}

std::string RecipePanel::GetRegionSetting(int32_t baseId) {
  const std::string* setting = RegionSetting(baseId);
  // One character per toggle, '1' for on; an artisan without a setting gets all six on.
  return setting ? *setting : "111111";
}

void RecipePanel::Start() {
  auto artisan = GetArtisan();
  // Everything below reads the artisan, so without one the dialog closes before any of it is set
  // up.
  if (!artisan) {
    ClosePanel();
    return;
  }
  static constexpr Sound kSounds[5] = {Sound::CraftingWeaponsmithOpenMenu, Sound::CraftingArmorsmithOpenMenu,
                                       Sound::CraftingTailorOpenMenu, Sound::CraftingJewelerOpenMenu,
                                       Sound::CraftingAlchemistOpenMenu};
  // The range check guards the array: base id 1 plays entry 0, base id 5 entry 4.
  if (artisan->m_BaseId >= 1 && artisan->m_BaseId <= 5) SoundHelper::Play(kSounds[artisan->m_BaseId - 1]);
  ui::SetText(m_Headline, Language::Get(Language::Format("Craftsman:{0}", artisan->m_BaseId)));
  // Set before the button starts, which shows the topic's bubble.
  if (HelpElement* help = m_Help.Get()) help->SetTopic(Language::Format("Help.Craftsman:{0}", artisan->m_BaseId));
  for (int k = 0; k < 6; ++k) {
    auto* group = m_ToggleRegion[k] ? m_ToggleRegion[k]->GetComponent<platform::CanvasGroup>() : nullptr;
    // The level must exceed the threshold: at level 20 only the first toggle is usable, at 21 the
    // second is too. The first is exempt from the check.
    const bool usable = k == 0 || artisan->m_Level > kBandThreshold[k];
    if (group) {
      group->interactable = usable;
      group->alpha = usable ? 1.0f : 0.5f;
    }
  }
  // Must come before the grid is initialized, because the grid takes its first filter from the
  // toggles' state.
  UpdateShowRegion();
  if (StorageControl* grid = m_StorageControl.Get()) {
    auto on = [this](int k) { return m_ToggleRegion[k] && m_ToggleRegion[k]->IsOn(); };
    grid->Initialize(StorageControl::PANEL_CRAFTING, m_ArtisanId, on(0), on(1), on(2), on(3), on(4), on(5));
    grid->AddExternalNotification(platform::Bind(this, &RecipePanel::SetRecipe));
  }
  // Added after the restore, so only later changes reach OnRegionClick and get saved.
  for (auto& toggle : m_ToggleRegion)
    if (toggle) toggle->onValueChanged.AddListener(this, [this](bool value) { OnRegionClick(value); });
  // Begins with nothing picked: an id without a recipe hides the crafting part.
  SetRecipe(0);
  Data::TutorialStepDone(1);
}

void RecipePanel::UpdateShowRegion() {
  auto artisan = GetArtisan();
  if (!artisan) return;
  const std::string bands = GetRegionSetting(artisan->m_BaseId);
  // A string of another length leaves the toggles as they are and keeps the index below in range.
  if (bands.size() != 6) return;
  for (int k = 0; k < 6; ++k)
    if (m_ToggleRegion[k]) m_ToggleRegion[k]->SetIsOnWithoutNotify(bands[k] == '1');
}

// The passed value is not needed, as the string is rebuilt from all six toggles: the first and
// third on give "101000". A missing toggle counts as off.
void RecipePanel::OnRegionClick(bool) {
  std::string bands;
  for (const auto& toggle : m_ToggleRegion) bands.push_back(toggle && toggle->IsOn() ? '1' : '0');
  auto artisan = GetArtisan();
  if (std::string* setting = artisan ? RegionSetting(artisan->m_BaseId) : nullptr) {
    *setting = bands;
    Config::Save();
  }
  // Runs even when no setting was saved, so the grid follows the toggles in either case.
  RefreshStorageRegion();
}

void RecipePanel::RefreshStorageRegion() {
  StorageControl* grid = m_StorageControl.Get();
  if (!grid) return;
  auto on = [this](int k) { return m_ToggleRegion[k] && m_ToggleRegion[k]->IsOn(); };
  grid->SetSelectedRegion(on(0), on(1), on(2), on(3), on(4), on(5));
}

void RecipePanel::SetRecipe(int64_t recipeId) {
  Server::Log("RecipePanel.SetRecipe(" + std::to_string(recipeId) + ")");
  m_BaseItem = nullptr;
  m_BaseRecipe = nullptr;
  m_Id = static_cast<int32_t>(recipeId);
  // Each selection starts again at 1, since the amount chosen for another recipe may exceed what
  // this one's materials allow.
  m_Amount = 1;
  m_BaseRecipe = Base::m_Recipe.Find(m_Id);
  // A recipe shares its id with the item it makes, so the recipe's id also finds the definition.
  if (m_BaseRecipe) m_BaseItem = Base::m_Item.Find(m_BaseRecipe->m_Id);
  if (!m_BaseRecipe) {
    // The part stays active and is only made transparent; without clearing interactable its unseen
    // buttons would still take taps. The next valid recipe reverses both.
    if (m_CraftingGroup) {
      m_CraftingGroup->alpha = 0;
      m_CraftingGroup->interactable = false;
    }
    return;
  }
  if (m_CraftingGroup) {
    m_CraftingGroup->alpha = 1;
    m_CraftingGroup->interactable = true;
  }
  // Needed before UpdateRecipeMaterials, which compares the amount with it. It depends on what is
  // held and not on the chosen amount, so the amount buttons need not recompute it.
  m_MaxCraftable = GetMaxAmountCraftable();
  // A blank item replaces a missing definition, so the drawing below needs no null checks.
  const BaseItem empty;
  const BaseItem& item = m_BaseItem ? *m_BaseItem : empty;
  SetShown(m_ButtonSet.Get(), item.m_SetId != 0);
  ui::SetImage(m_ItemBackground.Get(), Helper::GetQualityBackground(item.m_Quality));
  ui::SetImage(m_ItemIcon.Get(), item.GetIcon());
  std::string name = Language::Get(Language::Format("BaseItem:{0}", m_BaseRecipe->m_Id));
  // A result amount of 5 puts "5" before the name; 0 leaves the name alone.
  if (m_BaseRecipe->m_Amount > 0) name = Language::Format("{0} {1}", m_BaseRecipe->m_Amount, name);
  ui::SetText(m_Name, std::move(name));
  ui::SetText(m_Type, Language::Get(Language::Format("ItemType:{0}", item.m_Type)));
  SetShown(m_Level.Get(), item.m_Level != 0);
  if (item.m_Level != 0) ui::SetText(m_Level, Language::Get("All.Level", item.m_Level));
  // Types from 200 up, such as resources, tickets and potions, show no attribute line.
  EnablePart(m_Attr.Get(), item.m_Type < 200);
  // Quality 0 gives exactly one attribute and so has a text without a number.
  ui::SetText(m_Attr, item.m_Quality == 0
                          ? Language::Get("RecipePanel.Crafting.RandomAttribute")
                          : Language::Get("RecipePanel.Crafting.RandomAttributes", GetRandomAttributes(item.m_Quality)));
  // Shows 80 to 120 percent of the base value, both rounded down: 33 gives 26 to 39.
  auto range = [](const char* key, int32_t value) {
    const auto low = static_cast<int64_t>(std::floor(static_cast<float>(value) * 0.8f));
    const auto high = static_cast<int64_t>(std::floor(static_cast<float>(value) * 1.2f));
    return Language::Get(key, low, high);
  };
  // Enabled first because the previous recipe may have switched it off. The first value that is
  // not zero wins, in the order damage, armor, life; potions show a text of their own, and an item
  // with none of these hides the line.
  EnablePart(m_Stats.Get(), true);
  if (item.m_Damage != 0) ui::SetText(m_Stats, range("RecipePanel.Crafting.Damage", item.m_Damage));
  else if (item.m_Armor != 0) ui::SetText(m_Stats, range("RecipePanel.Crafting.Armor", item.m_Armor));
  else if (item.m_Life != 0) ui::SetText(m_Stats, range("RecipePanel.Crafting.Life", item.m_Life));
  else if (item.m_Type == 306 || item.m_Type == 307)
    ui::SetText(m_Stats, Language::Get(Language::Format("PotionInfo:{0}", m_BaseRecipe->m_Id)));
  else EnablePart(m_Stats.Get(), false);
  UpdateRecipeMaterials();
}

int32_t RecipePanel::GetMaxAmountCraftable() const {
  if (!m_BaseRecipe) return 0;
  // The scarcest material decides, capped at kMaxAmount: holding 7 where 3 are needed allows 2, so
  // a second material that allows 5 changes nothing. One material short of a single piece gives 0.
  int32_t result = kMaxAmount;
  for (size_t slot = 0; slot < m_BaseRecipe->m_RequiredItemId.size(); ++slot) {
    const int32_t id = m_BaseRecipe->m_RequiredItemId[slot];
    const int32_t per = m_BaseRecipe->m_RequiredItemAmount[slot];
    // A slot that asks for nothing limits nothing (and must not be divided by).
    if (id == 0 || per <= 0) continue;
    result = std::min(result, Helper::GetItemAmount(id) / per);
  }
  return result;
}

// Quality 0 gives 1, quality 2 gives 3, and from quality 3 on it stays at 4.
int32_t RecipePanel::GetRandomAttributes(int32_t quality) { return std::min(quality + 1, 4); }

// Redraws what depends on the amount: material rows, step buttons, duration and the craft button.
// Call it after every change of m_Amount.
void RecipePanel::UpdateRecipeMaterials() {
  if (!m_BaseRecipe) return;
  Helper::DestroyChilds(m_List.Get());
  int32_t shortSlots = 0;
  for (size_t slot = 0; slot < m_BaseRecipe->m_RequiredItemId.size(); ++slot) {
    const int32_t id = m_BaseRecipe->m_RequiredItemId[slot];
    if (id == 0) continue;
    const int32_t need = m_BaseRecipe->m_RequiredItemAmount[slot] * m_Amount;
    const int32_t held = Helper::GetItemAmount(id);
    // Counted before the template check, so the craft button is right even when no row can be
    // drawn.
    if (held < need) ++shortSlots;
    if (!m_TemplateRecipeElement || !m_List) continue;
    auto definition = Base::m_Item.Find(id);
    const BaseItem empty;
    const BaseItem& material = definition ? *definition : empty;
    platform::GameObject* row = platform::Instantiate(*m_TemplateRecipeElement, m_List.Get());
    if (auto* element = row->GetComponent<RecipeElement>()) element->Initialize(id, need);
    if (auto* icon = row->Find<platform::Image>("Icon")) {
      icon->SetEnabled(true);
      ui::SetImage(icon, material.GetIcon());
    }
    if (auto* background = row->Find<platform::Image>("Background")) {
      background->SetEnabled(true);
      background->color = platform::Color{1, 1, 1, 1};
      ui::SetImage(background, Helper::GetQualityBackground(material.m_Quality));
    }
    // The needed amount comes first and carries the colour: needing 12 and holding 10 shows a red
    // 12, then "/ 10".
    ui::SetText(row, "Amount",
                Language::Format("<color={0}>{1}</color> / {2}", held < need ? kShort : kEnough, need, held));
  }
  // A recipe whose result amount is 0 offers no amount choice; with the step buttons hidden,
  // m_Amount stays at the 1 set by SetRecipe.
  const bool stackable = m_BaseRecipe->m_Amount != 0;
  EnablePart(m_AmountLabel.Get(), stackable);
  EnablePart(m_AmountText.Get(), stackable);
  if (stackable) ui::SetText(m_AmountText, std::to_string(m_Amount));
  for (int i = 0; i < 4; ++i) {
    platform::Button* button = m_AmountButtons[i].Get();
    if (!button) continue;
    SetShown(button, stackable);
    // A step of 10 is enabled even when less than 10 is left, as the click handler clamps the
    // result.
    button->interactable = kSteps[i] < 0 ? m_Amount > 1 : m_Amount < m_MaxCraftable;
  }
  EnablePart(m_DurationLabel.Get(), true);
  EnablePart(m_Duration.Get(), true);
  // Widened to 64 bits before multiplying, so a long duration times a large amount does not
  // overflow.
  const int64_t seconds = static_cast<int64_t>(Helper::GetRecipeDuration(*m_BaseRecipe)) * m_Amount;
  ui::SetText(m_Duration, Helper::GetDuration(std::chrono::seconds(seconds)));
  auto artisan = GetArtisan();
  // An artisan with a task under way cannot take another, and a missing artisan counts as busy.
  const bool idle = artisan && artisan->m_TaskBaseId == 0;
  if (platform::Button* create = m_Create.Get()) {
    create->SetEnabled(true);
    create->interactable = shortSlots == 0 && idle;
  }
  EnablePart(m_CreateShadow.Get(), shortSlots == 0 && idle);
  EnablePart(m_CreateText.Get(), true);
}

void RecipePanel::ButtonAmountNavOnClick(int32_t v) {
  // Clamped at both ends: from 5 with a maximum of 7, a step of 10 gives 7 and a step of -10 gives
  // 1.
  m_Amount = std::min(m_MaxCraftable, std::max(1, m_Amount + v));
  // A maximum of 0 (a material short) keeps the amount at 1.
  m_Amount = std::max(m_Amount, 1);
  UpdateRecipeMaterials();
}

void RecipePanel::ButtonCraftOnClick() {
  if (!m_BaseRecipe) return;
  // The tutorial step is done with the tap itself, whatever the server answers.
  Data::TutorialStepDone(2);
  RequestFactory::TaskStart(platform::Bind(this, &RecipePanel::RequestTaskStart), m_Id, m_Amount);
}

void RecipePanel::OnButtonSetClick() {
  if (m_BaseItem && m_BaseItem->m_SetId != 0) SetPanel::Show(m_BaseItem->m_SetId, 0);
}

void RecipePanel::RequestTaskStart(bool result) {
  // After a refusal the dialog stays open with the recipe and amount still chosen.
  if (!result) return;
  if (ArtisanController::Instance) ArtisanController::Instance->Refresh();
  ClosePanel();
}
