/*
 * Runs the chest screen and its three pop-ups: choosing a chest, listing its loot, asking for an
 * opening and showing what came out. Clicks change the selection fields and Refresh redraws the
 * screen from them. Openings go out through SendOpen; RequestChestOpen takes the answer and shows
 * the panel for one or for ten chests, which reads its rows from Data::m_ResultChest. The region
 * choice travels through Config::m_ChestRegion: the region panel writes it, then calls Refresh
 * through ChestsController::Instance.
 */
#include "chests/chests_controller.h"

#include <chrono>

#include "ads/ads_controller.h"
#include "items/item_views.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(ChestsController);
VARNHOLD_COMPONENT(ChestRegionPanel);
VARNHOLD_COMPONENT(ChestResultPanel);
VARNHOLD_COMPONENT(ChestResult10Panel);

namespace {
struct ChestKind {
  int32_t key;
  const char* picture;
  const char* name;
  const char* descKeys;
  const char* descCustom;  // empty for none
};
// Indexed by chest number minus 1, so the order has to follow kCopper to kPlatinum: kKinds[2] is
// the golden chest, whose key is item 23.
constexpr ChestKind kKinds[4] = {
    {21, "chests/chest_copper", "Chests.Copper.Name", "Chests.Copper.DescKeys", "Chests.Copper.DescCustom"},
    {22, "chests/chest_silver", "Chests.Silver.Name", "Chests.Silver.DescKeys", "Chests.Silver.DescCustom"},
    {23, "chests/chest_golden", "Chests.Golden.Name", "Chests.Golden.DescKeys", "Chests.Golden.DescCustom"},
    {24, "chests/chest_platinum", "Chests.Platinum.Name", "Chests.Platinum.DescKeys", ""},
};
// These numbers are also compared with m_ChestId in the base data and sent with the opening
// request, so they cannot be renumbered here alone.
constexpr int32_t kCopper = 1, kSilver = 2, kGolden = 3, kPlatinum = 4;
// The two currencies as base item ids, so that SetButton can draw a price the same way it draws a
// key.
constexpr int32_t kGold = 1, kCash = 2;

// Greyed (alpha 0.75, no input) or usable; alpha 0 hides it.
void SetUsable(platform::GameObject* go, float alpha, bool usable) {
  if (!go) return;
  auto* group = go->GetComponent<platform::CanvasGroup>();
  // The group is added the first time a node passes through here and reused afterwards, so
  // repeated refreshes do not pile up components.
  if (!group) group = go->AddComponent<platform::CanvasGroup>();
  group->alpha = alpha;
  group->interactable = usable;
  group->blocksRaycasts = usable;
}

// The scene always shows the keys, also before the definitions are loaded: an item without
// definition gets the plain background and the icon's question mark, without a warning each time.
Image ItemBackground(int32_t baseId) {
  // Ids 1 to 5 skip the lookup and go on to GetItemBackground whether or not a definition exists.
  if (baseId > 5 && !Base::m_Item.Find(baseId)) return Helper::GetQualityBackground(0);  // 1 to 5: currencies
  return Helper::GetItemBackground(baseId);
}

void ShowItem(platform::GameObject* node, int32_t baseId) {
  if (!node) return;
  ui::SetImage(node->Find<platform::Image>("Background"), ItemBackground(baseId));
  ui::SetImage(node->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
}

// The region that the player's level falls in. It is the upper limit for the saved region choice.
int32_t PlayerRegion() { return Helper::GetRegionByLevel(Data::m_Level); }
}  // namespace

// ---- ChestsController ----

void ChestsController::DeclareParts(platform::Parts& parts) {
  // Paths run through parent nodes, so renaming a node such as Panel/OpenControl means changing
  // each path below it as well, and the names that Awake and SetButton look up inside it.
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineChest, "Panel/HeadlineChest/Text");
  parts.Bind(m_ChestButton1, "Panel/Chest1");
  parts.Bind(m_ChestButton2, "Panel/Chest2");
  parts.Bind(m_ChestButton3, "Panel/Chest3");
  parts.Bind(m_ChestButton4, "Panel/Chest4");
  parts.Bind(m_RewardControl, "Panel/RewardControl");
  parts.Bind(m_Scroll, "Panel/RewardControl/Scrollable");
  parts.Bind(m_RewardList, "Panel/RewardControl/Scrollable/Rect/Content");
  parts.Bind(m_KeysControl, "Panel/KeysControl");
  parts.Bind(m_ChestImage, "Panel/KeysControl/Chest");
  parts.Bind(m_KeyBackground, "Panel/KeysControl/Key/Background");
  parts.Bind(m_KeyIcon, "Panel/KeysControl/Key/Icon");
  parts.Bind(m_KeyAmount, "Panel/KeysControl/Key/Amount");
  parts.Bind(m_KeyMax, "Panel/KeysControl/Key/Max");
  parts.Bind(m_OpenControl, "Panel/OpenControl");
  parts.Bind(m_DescriptionKeys, "Panel/OpenControl/DescriptionKeys");
  parts.Bind(m_DescriptionCustom, "Panel/OpenControl/DescriptionCustom");
  parts.Bind(m_CopperButton, "Panel/OpenControl/ButtonCustomAds");
  parts.Bind(m_CopperText, "Panel/OpenControl/ButtonCustomAds/Text");
  parts.Bind(m_RegionControl, "Panel/RegionControl");
  parts.Bind(m_RegionText, "Panel/RegionControl/Text");
  parts.Operation("ChestOnClick", [this](int32_t i) { ChestOnClick(i); });
  parts.Operation("RegionOnClick", [this] { RegionOnClick(); });
  parts.Operation("ButtonOpenChestKey", [this](int32_t open) { ButtonOpenChestKey(open); });
  parts.Operation("ButtonOpenChestCustom", [this](int32_t open) { ButtonOpenChestCustom(open); });
}

void ChestsController::Awake() {
  DefaultController::Awake();
  Instance = this;
  // Binding comes before the texts, because they are written through the bound parts.
  BindParts("scene/Chests");
  // Both templates are loaded once here; AddReward and AddEventLabel make their copies from them
  // and do nothing while the template is missing.
  m_TemplateChestElement = platform::LoadTemplate("prefab/ChestElement");
  m_TemplateEventLabel = platform::LoadTemplate("prefab/EventLabel");
  ui::SetText(m_Headline, Language::Get("Chests.Headline"));
  for (int32_t i = 1; i <= 4; ++i)
    if (platform::Button* tab = Tab(i)) ui::SetText(tab->Object(), "Text", Language::Get(kKinds[i - 1].name));
  // These captions are the same for all chests, so they are set once. SetButton later changes just
  // the item, the amount and whether the button can be used.
  if (platform::GameObject* open = m_OpenControl.Get()) {
    ui::SetText(open, "Button1/Text", Language::Get("Chests.Open1"));
    ui::SetText(open, "ButtonCustom1/Text", Language::Get("Chests.Open1"));
    ui::SetText(open, "Button10/Text", Language::Get("Chests.Open10"));
    ui::SetText(open, "ButtonCustom10/Text", Language::Get("Chests.Open10"));
  }
  ui::SetText(m_KeyMax, Language::Get("Chests.KeysMax", kKeysMax));
}

void ChestsController::Start() {
  DefaultController::Start();
  MySceneManager::FadeIn();
  Data::m_NewChests = false;
  // A finished video leads to OnAdsComplete through this binding. PresentPanel makes a binding of
  // its own, so the handler belongs to whichever screen bound it last.
  AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); });
  DrawBottomMenu(MySceneManager::SCENE_CHESTS);
  m_SelectedChest = kCopper;
  m_SelectedOpen = 1;
  m_SelectedRegion = PlayerRegion();
  for (int32_t i = 4; i >= 1; --i)
    if (platform::Button* tab = Tab(i)) AddEventLabel(tab->Object(), "Chest." + std::to_string(i));
  // The first drawing comes after the selection is set, since Refresh takes the chest from
  // m_SelectedChest.
  Refresh();
  ShowTutorial();
}

void ChestsController::OnDestroy() {
  // Another controller may have entered itself in Instance before this one goes; its entry must
  // then stay, so the field is cleared only when it still points here.
  if (Instance == platform::Ref<ChestsController>(this)) Instance = {};
}

void ChestsController::Update() {
  // Runs each frame so that the countdown moves and the button unlocks by itself when the wait
  // ends. The other chests hide this button and need no update.
  if (m_SelectedChest == kCopper) RefreshCopperButtonCustom();
}

// Tabs are numbered from 1 like the chests. An unknown number, or a tab that is not bound, gives
// null, so callers check the result.
platform::Button* ChestsController::Tab(int32_t i) const {
  switch (i) {
    case 1: return m_ChestButton1.Get();
    case 2: return m_ChestButton2.Get();
    case 3: return m_ChestButton3.Get();
    case 4: return m_ChestButton4.Get();
    default: return nullptr;
  }
}

void ChestsController::AddEventLabel(platform::GameObject* target, const std::string& label) {
  if (target && m_TemplateEventLabel && Helper::IsEventLabelActive(label)) platform::Instantiate(*m_TemplateEventLabel, target);
}

// Redraws the whole screen from the selection and the player's data. It can be called at any time
// after Awake, and is called after each change of chest or region and after a successful opening.
void ChestsController::Refresh() {
  // The selection is brought into range first, because it indexes kKinds two steps below.
  if (m_SelectedChest < kCopper || m_SelectedChest > kPlatinum) m_SelectedChest = kCopper;
  // The chosen tab is the one that cannot be pressed, which also marks it as chosen.
  for (int32_t i = 1; i <= 4; ++i)
    if (platform::Button* tab = Tab(i)) tab->interactable = i != m_SelectedChest;
  const ChestKind& kind = kKinds[m_SelectedChest - 1];
  const int32_t keys = Helper::GetItemAmount(kind.key);
  if (m_ChestImage) m_ChestImage->SetSprite(kind.picture);
  SetKey(kind.key, keys);
  ui::SetText(m_HeadlineChest, Language::Get(kind.name));
  ui::SetText(m_DescriptionKeys, Language::Get(kind.descKeys));
  // The required amount is the number of keys, one per chest: with 7 keys the single opening is
  // usable and the tenfold one is greyed.
  SetButton("Button1", 1, kind.key, keys);
  SetButton("Button10", 10, kind.key, keys);

  // An empty key stands for no second description and is not looked up; the text is cleared so
  // that the previous chest's line does not stay.
  ui::SetText(m_DescriptionCustom, *kind.descCustom ? Language::Get(kind.descCustom) : std::string());
  if (m_SelectedChest == kSilver) {
    // Ten chests cost exactly ten times one: at a price of 150 the buttons ask for 150 and 1500.
    const int32_t price = Helper::GetSilverChestPrice(Data::m_Level);
    SetButton("ButtonCustom1", price, kGold, Data::m_Gold);
    SetButton("ButtonCustom10", 10 * price, kGold, Data::m_Gold);
  } else if (m_SelectedChest == kGolden) {
    const int32_t price = Helper::GetGoldenChestPrice(Data::m_Level);
    SetButton("ButtonCustom1", price, kCash, Data::m_Cash);
    SetButton("ButtonCustom10", 10 * price, kCash, Data::m_Cash);
  } else {
    // Item id 0 makes SetButton hide both priced buttons. Copper has the video button instead, and
    // platinum opens with keys alone.
    SetButton("ButtonCustom1", 0, 0, 0);
    SetButton("ButtonCustom10", 0, 0, 0);
  }
  if (platform::Button* ads = m_CopperButton.Get()) ads->Object()->SetActive(m_SelectedChest == kCopper);
  if (m_SelectedChest == kCopper) RefreshCopperButtonCustom();

  // Must run before the loot list is built, because it sets m_SelectedRegion, from which the
  // region level below is taken.
  RefreshRegionControl();

  // The old rows go first; otherwise each refresh would append another list below the last one.
  Helper::DestroyChilds(m_RewardList.Get());
  const int32_t regionLevel = Helper::GetLevelByRegion(m_SelectedRegion);
  for (const auto& [row, chest] : Base::m_Chest) {
    if (!chest || chest->m_ChestId != m_SelectedChest) continue;
    // Copper follows the player's level, the others the first level of the chosen region.
    const int32_t level = m_SelectedChest == kCopper ? Data::m_Level : regionLevel;
    // A minimum level of 0 means the row has no level limits. Otherwise both ends count: a row for
    // levels 10 to 19 is listed at 10 and at 19, but not at 20.
    if (chest->m_MinLevel != 0 && (level < chest->m_MinLevel || level > chest->m_MaxLevel)) continue;
    AddReward(*chest);
  }
  if (platform::ScrollRect* scroll = m_Scroll.Get()) scroll->ScrollToTop();
}

void ChestsController::SetKey(int32_t baseItemId, int32_t amount) {
  ui::SetImage(m_KeyBackground.Get(), ItemBackground(baseItemId));
  ui::SetImage(m_KeyIcon.Get(), Helper::GetItemIcon(baseItemId));
  // Exactly kKeysMax keys still count as normal: 200 is drawn in white, while 201 turns red and
  // brings up the notice about the maximum.
  const bool over = amount > kKeysMax;
  if (platform::Text* text = m_KeyAmount.Get()) {
    text->SetText(Language::Format("{0}", amount));
    text->color = over ? platform::Color{1, 0, 0, 1} : platform::Color{1, 1, 1, 1};
  }
  if (platform::Text* max = m_KeyMax.Get()) max->Object()->SetActive(over);
}

// Sets up one open button by its node name. An item id of 0 hides it and blocks its input; any
// other id draws the price and then compares it with what the player has.
void ChestsController::SetButton(const std::string& name, int32_t reqAmount, int32_t baseItemId, int32_t available) {
  platform::GameObject* open = m_OpenControl.Get();
  platform::GameObject* button = open ? open->Find(name) : nullptr;
  if (!button) return;
  if (baseItemId == 0) {
    SetUsable(button, 0, false);
    return;
  }
  platform::GameObject* item = button->Find("Item");
  ShowItem(item, baseItemId);
  if (item) ui::SetText(item, "Amount", std::to_string(reqAmount));
  // Having exactly the required amount is enough. A button that is too expensive stays visible at
  // alpha 0.75 but takes no input.
  if (available < reqAmount) SetUsable(button, 0.75f, false);
  else SetUsable(button, 1, true);
}

void ChestsController::RefreshCopperButtonCustom() {
  platform::Button* button = m_CopperButton.Get();
  const auto now = platform::clock::Now();
  // Compared before subtracting: a wait never set lies at the clock's far past.
  if (Data::m_CopperTimestamp > now) {
    // The remaining seconds are split into hours, minutes and seconds: 3725 gives 3725 / 3600 = 1,
    // 3725 / 60 % 60 = 2 and 3725 % 60 = 5.
    const int64_t total = std::chrono::duration_cast<std::chrono::seconds>(Data::m_CopperTimestamp - now).count();
    ui::SetText(m_CopperText, Language::Get("Chests.Copper.Timer", total / 3600 % 24, total / 60 % 60, total % 60));
    if (button) button->interactable = false;
  } else {
    ui::SetText(m_CopperText, Language::Get("Chests.Copper.Custom"));
    if (button) button->interactable = true;
  }
}

void ChestsController::RefreshRegionControl() {
  const int32_t own = PlayerRegion();
  // A saved 0 means no choice yet and follows the player's own region. A saved region is capped at
  // the own one: with 5 saved and 3 reached, 3 is used. The saved value itself is left alone.
  m_SelectedRegion = Config::m_ChestRegion == 0 ? own : std::min(Config::m_ChestRegion, own);
  const bool chosen = m_SelectedChest == kSilver || m_SelectedChest == kGolden;
  SetUsable(m_RegionControl.Get(), chosen ? 1.0f : 0.75f, chosen);
  // With copper or platinum selected the control is greyed and names the player's own region
  // instead of the choice.
  ui::SetText(m_RegionText, Language::Get(Language::Format("Region:{0}", chosen ? m_SelectedRegion : own)));
}

// Adds one row to the loot list. Without the list or the template it does nothing, so the rest of
// the screen still works.
void ChestsController::AddReward(const BaseChest& chest) {
  platform::GameObject* list = m_RewardList.Get();
  if (!list || !m_TemplateChestElement) return;
  platform::GameObject* row = platform::Instantiate(*m_TemplateChestElement, list);
  if (!row) return;
  ShowItem(row, chest.m_ItemId);
  const std::string name = Language::Get(Language::Format("BaseItem:{0}", chest.m_ItemId));
  // A fixed amount is written once, as in "5 Iron ore"; differing limits are written as a range,
  // as in "1-3 Iron ore".
  ui::SetText(row, "Name",
              chest.m_Min == chest.m_Max ? Language::Format("{0} {1}", chest.m_Min, name)
                                         : Language::Format("{0}-{1} {2}", chest.m_Min, chest.m_Max, name));
  // The label key joins chest and item, so an event can mark one item within one chest: chest 2
  // and item 105 give "Chest.2.105".
  AddEventLabel(row->Find("Icon"), Language::Format("Chest.{0}.{1}", m_SelectedChest, chest.m_ItemId));
}

void ChestsController::ChestOnClick(int32_t i) {
  // Other numbers leave the current selection alone, whereas Refresh would turn them into copper.
  if (i < kCopper || i > kPlatinum) return;
  m_SelectedChest = i;
  Refresh();
}

void ChestsController::RegionOnClick() { ChestRegionPanel::Show(); }

// Sends the current selection as it stands, so callers set m_SelectedChest and m_SelectedOpen
// beforehand. Mode 0 is an opening with keys, mode 1 one by the chest's other way: video, gold or
// cash.
void ChestsController::SendOpen(int32_t mode) {
  RequestFactory::TreasureOpen(platform::Bind(this, &ChestsController::RequestChestOpen), m_SelectedChest, mode,
                               m_SelectedOpen, m_SelectedRegion);
}

void ChestsController::ButtonOpenChestKey(int32_t open) {
  // The tutorial step counts as done with the click, before the server has answered.
  Data::TutorialStepDone(13);
  m_SelectedOpen = open;
  SendOpen(0);
}

// The second way to open a chest. Silver is sent at once, golden waits for approval, and copper
// first plays a video. Platinum has no such way, so the call does nothing.
void ChestsController::ButtonOpenChestCustom(int32_t open) {
  if (m_SelectedChest == kCopper) {
    // Nothing is sent yet and the count in open is not used: OnAdsComplete sends a single opening
    // once the video is done.
    if (AdsController* ads = AdsController::Agent.Get()) ads->ShowRewardedVideo(kPlacement);
  } else if (m_SelectedChest == kGolden) {
    m_SelectedOpen = open;
    ApprovalPanel* approval = ApprovalPanel::Show();
    if (!approval) return;
    approval->SetHeadline(Language::Get("Chests.Golden.Name"));
    approval->SetContent(Language::Get("ApprovalPanel.Cash.Content"));
    // The panel shows the full sum for the count clicked, so ten chests at a price of 30 show 300.
    approval->AddCurrency(kCash, open * Helper::GetGoldenChestPrice(Data::m_Level));
    // The chest is set again because the approval comes later than the click; the request then
    // names the golden chest whatever is selected by that time.
    approval->OnApprove.AddListener(this, [this] {
      m_SelectedChest = kGolden;
      SendOpen(1);
    });
  } else if (m_SelectedChest == kSilver) {
    m_SelectedOpen = open;
    SendOpen(1);
  }
}

void ChestsController::OnAdsComplete() {
  // Chest and count are set here rather than taken from the screen, since the video stands for one
  // copper chest.
  m_SelectedChest = kCopper;
  m_SelectedOpen = 1;
  SendOpen(1);
}

void ChestsController::RequestChestOpen(bool result) {
  if (!result) return;
  // m_SelectedOpen still holds the count that was sent, and it decides which result panel opens. A
  // failed request returns above and leaves the screen as it was.
  if (m_SelectedOpen == 1) ChestResultPanel::Show();
  else ChestResult10Panel::Show();
  // Redraws the key count and the button states from the player's data after the opening.
  Refresh();
}

// ---- ChestRegionPanel ----

void ChestRegionPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_MainControl, "Panel/MainControl");
  // Toggle index i belongs to region i + 1: m_Toggles[0] is bound to Region1, the last one to
  // Region6.
  for (size_t i = 0; i < m_Toggles.size(); ++i)
    parts.Bind(m_Toggles[i], "Panel/MainControl/Region" + std::to_string(i + 1));
  parts.Bind(m_ButtonText, "Panel/Button/Text");
  parts.Operation("ClickButtonRegion", [this] { ClickButtonRegion(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ChestRegionPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("ChestRegion.Headline"));
  ui::SetText(m_ButtonText, Language::Get("All.Select"));
  // With nothing saved yet the player's own region is preselected.
  m_SelectedRegion = Config::m_ChestRegion == 0 ? PlayerRegion() : Config::m_ChestRegion;
  for (size_t i = 0; i < m_Toggles.size(); ++i) {
    platform::Toggle* toggle = m_Toggles[i].Get();
    if (!toggle) continue;
    const int32_t region = static_cast<int32_t>(i + 1);
    ui::SetText(toggle->Object(), "Label", Language::Get(Language::Format("Region:{0}", region)));
    // Set without notification, because this only shows the stored choice and is not a click by
    // the player.
    toggle->SetIsOnWithoutNotify(region == m_SelectedRegion);
  }
}

void ChestRegionPanel::Start() {
  StartPanel();
  const int32_t own = PlayerRegion();
  // Region 1 can be picked at any level. With region 3 reached, toggles 1 to 3 can be used and 4
  // to 6 are locked.
  for (size_t i = 0; i < m_Toggles.size(); ++i)
    if (platform::Toggle* toggle = m_Toggles[i].Get()) toggle->interactable = i == 0 || own >= static_cast<int32_t>(i + 1);
}

void ChestRegionPanel::ClickButtonRegion() {
  int32_t chosen = 1;
  // Searched from the highest region down, so the highest toggle that is on wins. If none of 2 to
  // 6 is on, the result stays 1 without looking at the first toggle.
  for (int32_t region = 6; region >= 2; --region) {
    platform::Toggle* toggle = m_Toggles[static_cast<size_t>(region - 1)].Get();
    if (toggle && toggle->IsOn()) {
      chosen = region;
      break;
    }
  }
  m_SelectedRegion = chosen;
  // Stored before the chest screen is refreshed, because RefreshRegionControl reads the region
  // from Config and not from this panel.
  Config::m_ChestRegion = chosen;
  Config::Save();
  if (ChestsController* chests = ChestsController::Instance.Get()) chests->Refresh();
  ClosePanel();
}

void ShowResultCell(platform::GameObject& cell, const DataResultChest& row) {
  if (auto* background = cell.Find<platform::Image>("Background")) {
    ui::SetImage(background, Helper::GetItemBackground(row.m_BaseId));
    // Full white replaces whatever color the copied cell came with.
    background->color = platform::Color{1, 1, 1, 1};
  }
  ui::SetImage(cell.Find<platform::Image>("Icon"), Helper::GetItemIcon(row.m_BaseId));
  ui::SetText(&cell, "Amount", std::to_string(row.m_Amount));
}

// ---- ChestResultPanel ----

void ChestResultPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ButtonText, "Panel/Continue/Text");
  parts.Bind(m_Mailbox, "Panel/Mailbox");
  parts.Bind(m_ItemInfoControl, "Panel/ItemInfoControl");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ChestResultPanel::Awake() {
  // The item card is put in before the panel is prepared, because DeclareParts expects it at
  // Panel/ItemInfoControl.
  if (platform::GameObject* panel = Object()->TryFind("Panel"))
    item_views::Embed(panel, "prefab/ItemInfoControl", {40, 335, 820, 640}, 1.0f);
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("ChestResultPanel.Headline"));
  ui::SetText(m_ButtonText, Language::Get("ChestResultPanel.Continue"));
  ui::SetText(m_Mailbox, Language::Get("ChestResultPanel.Mailbox"));
}

void ChestResultPanel::Start() {
  StartPanel();
  // Only the first row is shown here. With no row, or an empty first one, there is nothing to
  // present and the panel closes itself.
  if (Data::m_ResultChest.empty() || !Data::m_ResultChest.front()) {
    ClosePanel();
    return;
  }
  const DataResultChest& row = *Data::m_ResultChest.front();
  if (ItemInfoControl* card = m_ItemInfoControl.Get()) {
    card->Initialize(ItemInfoControl::PANEL_CHEST);
    card->SetItem(int64_t{row.m_BaseId}, row.m_Amount);
  }
  // The mailbox notice appears only when this row carries the mailbox mark.
  if (platform::Text* mailbox = m_Mailbox.Get()) mailbox->Object()->SetActive(row.m_Mailbox == 1);
}

// ---- ChestResult10Panel ----

void ChestResult10Panel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_ButtonText, "Panel/Continue/Text");
  parts.Bind(m_Mailbox, "Panel/Mailbox");
  parts.Bind(m_ResultControl, "Panel/ResultControl");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void ChestResult10Panel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("ChestResult10Panel.Headline"));
  ui::SetText(m_ButtonText, Language::Get("All.Continue"));
  ui::SetText(m_Mailbox, Language::Get("ChestResult10Panel.Mailbox"));
}

void ChestResult10Panel::Start() {
  StartPanel();
  if (Data::m_ResultChest.empty()) return;
  // Clears the grid first, so that it holds nothing but the cells made below.
  Helper::DestroyChilds(m_ResultControl.Get());
  auto element = platform::LoadTemplate("prefab/StorageElement");
  bool mailbox = false;
  for (const auto& row : Data::m_ResultChest) {
    if (!row) continue;
    // Collected before the cell is made, so one marked row is enough for the notice even if its
    // cell could not be created.
    mailbox = mailbox || row->m_Mailbox == 1;
    platform::GameObject* cell = element && m_ResultControl ? platform::Instantiate(*element, m_ResultControl.Get()) : nullptr;
    if (!cell) continue;
    ShowResultCell(*cell, *row);
    // The storage cell has a part for sold items, which has no place in a chest result.
    if (platform::GameObject* sold = cell->TryFind("Sold")) sold->SetActive(false);
  }
  if (platform::Text* notice = m_Mailbox.Get()) notice->Object()->SetActive(mailbox);
}
