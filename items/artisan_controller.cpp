/*
 * Builds the craftsmen scene as one card per base id and keeps each card in step with the player's
 * data. The controller creates the cards first and then fills them in Refresh, choosing an artisan
 * or a locked placeholder for each. An unlocked card redraws itself every frame from the shared
 * Data records, so countdowns run down and finished work appears without a server message. Clicks
 * open a panel or send a request; a successful answer ends in the controller's Refresh, which
 * reads Data again for the whole list.
 */
#include "items/artisan_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "items/stable_panel.h"
#include "items/artisan_info_panel.h"
#include "items/item_done_panel.h"
#include "items/recipe_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "shell/approval_panel.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/base.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(ArtisanController);
VARNHOLD_COMPONENT(ArtisanElement);

namespace {
// The first three are passed to the approval panel as currencies, and kTickets also serves as the
// item id for amount and icon. kStablemaster is a craftsman base id, while kMountBuff indexes the
// buff arrays in Data.
constexpr int32_t kGold = 1, kCash = 2, kTickets = 11, kStablemaster = 6, kMountBuff = 4;
constexpr const char* kCardTemplate = "prefab/ArtisanElement";
const platform::Color kOwnedName{0, 0, 0, 190 / 255.0f};
const platform::Color kLockedName{0, 0, 0, 91 / 255.0f};

void SetActive(const platform::ObjectRef& part, bool on) {
  if (platform::GameObject* go = part.Get()) go->SetActive(on);
}
void SetActive(platform::Component* part, bool on) {
  if (part) part->Object()->SetActive(on);
}
}  // namespace

// Grows by 0.1 per level from a base of 3 and is capped at 30: level 50 gives 8, level 270 reaches
// the cap and higher levels add nothing.
double ArtisanHelper::GetMasterpiecePercentage(int32_t level) { return std::min(30.0, 3.0 + 0.1 * level); }

// ---- ArtisanController ----

void ArtisanController::Awake() {
  DefaultController::Awake();
  Instance = this;
  platform::GameObject* list = platform::FindObject("Canvas/Panel/List");
  if (!list) platform::log::Error("ArtisanController: the scene has no \"Canvas/Panel/List\"");
  m_ArtisanList = list;
  if (platform::GameObject* panel = platform::FindObject("Canvas/Panel")) {
    m_Headline = panel->Find<platform::Text>("Headline/Text");
    m_Tickets = panel->Find<platform::Text>("Tickets/Amount");
    m_TicketsIcon = panel->Find<platform::Image>("Tickets/Icon");
  }
  m_Template = platform::LoadTemplate(kCardTemplate);
}

void ArtisanController::Start() {
  DefaultController::Start();
  MySceneManager::FadeIn();
  Data::m_NewCraftsmen = false;
  ui::SetText(m_Headline, Language::Get("Craftsmen.Headline"));
  DrawBottomMenu(MySceneManager::SCENE_CRAFTSMEN);
  DrawArtisanElements();
  Refresh();
  ShowTutorial();
}

void ArtisanController::OnDestroy() {
  // Clears the pointer only while it still names this controller, so one that has already taken
  // over in its own Awake is kept.
  if (Instance == platform::Ref<ArtisanController>(this)) Instance = {};
}

// The map is emptied before the list's children are destroyed, so no entry refers to an old card.
// Without a list or template it stays empty and Refresh only draws the tickets.
void ArtisanController::DrawArtisanElements() {
  m_ArtisanElements.clear();
  platform::GameObject* list = m_ArtisanList.Get();
  if (!list || !m_Template) return;
  Helper::DestroyChilds(list);
  // The range has to match the loop in Refresh; the last id is the stablemaster's.
  for (int32_t baseId = 1; baseId <= 6; ++baseId) {
    platform::GameObject* card = platform::Instantiate(*m_Template, list);
    if (auto* element = card ? card->GetComponent<ArtisanElement>() : nullptr) m_ArtisanElements[baseId] = element;
  }
}

void ArtisanController::Refresh() {
  ui::SetText(m_Tickets, Helper::NumberFormatter(Helper::GetItemAmount(kTickets)));
  ui::SetImage(m_TicketsIcon.Get(), Helper::GetItemIcon(kTickets));
  for (int32_t baseId = 1; baseId <= 6; ++baseId) {
    // Asking count first keeps the lookup from inserting an empty entry for a card that was never
    // created.
    ArtisanElement* card = m_ArtisanElements.count(baseId) ? m_ArtisanElements[baseId].Get() : nullptr;
    if (!card) continue;
    if (auto artisan = GetArtisan(baseId)) {
      card->InitArtisan(*artisan);
    } else {
      auto costs = GetCostsArtisan(baseId);
      // A missing cost row passes level 0, which any player level of 0 or more meets;
      // InitPlaceholder looks for the price itself before it enables the button.
      card->InitPlaceholder(baseId, costs ? costs->m_Level : 0);
    }
  }
}

// Data::m_Craftsman is keyed by the artisan's own id, not the base id, hence the scan. Null means
// the player does not have this craftsman yet.
std::shared_ptr<DataCraftsman> ArtisanController::GetArtisan(int32_t baseId) {
  for (const auto& [id, artisan] : Data::m_Craftsman)
    if (artisan && artisan->m_BaseId == baseId) return artisan;
  return nullptr;
}

std::shared_ptr<const BaseCosts> ArtisanController::GetCostsArtisan(int32_t baseId) {
  for (const auto& [row, costs] : Base::m_Costs)
    if (costs && costs->m_EntityId == BaseCosts::CRAFTSMAN && costs->m_Value == baseId) return costs;
  return nullptr;
}

// ---- ArtisanElement ----

std::shared_ptr<const BaseCosts> ArtisanElement::GetCostsCraftsman(int32_t baseId) {
  return ArtisanController::GetCostsArtisan(baseId);
}

void ArtisanElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_IconBackground, "Icon/Background");
  parts.Bind(m_IconImage, "Icon/Icon");
  parts.Bind(m_IconAmount, "Icon/Amount");
  parts.Bind(m_Button, "Button");
  // The same object is bound twice: as a button for clicks and as a group for its opacity.
  parts.Bind(m_ButtonGroup, "Button");
  parts.Bind(m_ButtonText, "Button/Text");
  parts.Bind(m_Duration, "Duration");
  parts.Bind(m_DurationText, "Duration/Text");
  parts.Bind(m_Name, "Name");
  parts.Bind(m_Stats, "Stats");
  parts.Bind(m_Level, "Stats/Level");
  parts.Bind(m_Filler, "Stats/Exp/Filler");
  parts.Bind(m_Progress, "Stats/Exp/Progress");
  parts.Bind(m_ButtonTool, "ButtonTool");
  parts.Bind(m_ToolText, "ButtonTool/Text");
  parts.Operation("OnButtonClick", [this](int32_t showRecipes) { OnButtonClick(showRecipes != 0); });
  parts.Operation("OnClickTools", [this] { OnClickTools(); });
}

void ArtisanElement::Awake() { BindParts(kCardTemplate); }

// The card keeps only the id and looks the record up on each use, so a replaced or removed record
// is noticed at once. Id 0 marks a locked card.
std::shared_ptr<DataCraftsman> ArtisanElement::GetArtisanRecord() const {
  if (m_ArtisanId == 0) return nullptr;
  auto it = Data::m_Craftsman.find(m_ArtisanId);
  return it == Data::m_Craftsman.end() ? nullptr : it->second;
}

void ArtisanElement::Update() {
  auto artisan = GetArtisanRecord();
  if (!artisan) return;
  if (m_BaseId == kStablemaster) RefreshStablemaster();
  else RefreshArtisan();
}

void ArtisanElement::Initialize() {
  Object()->SetName(Language::Format("Craftsman:{0}", m_BaseId));
  ui::SetText(m_Name, Language::Get(Language::Format("Craftsman:{0}", m_BaseId)));
}

void ArtisanElement::SetDefaultIcon() {
  ui::SetImage(m_IconBackground.Get(), Helper::GetQualityBackground(0));
  ui::SetImage(m_IconImage.Get(), Helper::GetArtisanIcon(m_BaseId));
  SetActive(m_IconAmount.Get(), false);
}

// m_ArtisanId has to be set before the refresh at the end: RefreshArtisan finds the record in Data
// through it and does not use the argument.
void ArtisanElement::InitArtisan(const DataCraftsman& artisan) {
  m_ArtisanId = artisan.m_Id;
  m_BaseId = artisan.m_BaseId;
  Initialize();
  if (m_Name) m_Name->color = kOwnedName;
  SetActive(m_Stats, true);
  SetActive(m_ButtonTool, true);
  ui::SetText(m_Level, Language::Get("Craftsmen.InfoLevel", artisan.m_Level));
  // Both sides are converted to float first, as an integer division would drop the fraction. With
  // 45 of 200 the fill is 0.225 and the text, rounded down, reads 22%.
  const float fill = static_cast<float>(artisan.m_Exp) / static_cast<float>(Helper::GetArtisanExp(m_BaseId, artisan.m_Level));
  if (m_Filler) m_Filler->SetFillAmount(fill);
  ui::SetText(m_Progress, Language::Format("{0}%", static_cast<int64_t>(std::floor(fill * 100.0f))));
  SetActive(m_Duration, false);
  if (m_BaseId == kStablemaster) {
    SetActive(m_ButtonTool, false);
    RefreshStablemaster();
  } else {
    ui::SetText(m_ToolText, Language::Get("Craftsmen.Tool"));
    RefreshArtisan();
  }
}

void ArtisanElement::InitPlaceholder(int32_t baseId, int32_t reqLevel) {
  // With the id at 0, Update leaves the card alone and a click takes the activation path.
  m_ArtisanId = 0;
  m_BaseId = baseId;
  Initialize();
  if (m_Name) m_Name->color = kLockedName;
  SetActive(m_Stats, false);
  SetActive(m_Duration, false);
  SetActive(m_ButtonTool, false);
  // The card may have shown an artisan before, so a running pulse and the stablemaster's dimmed
  // button are undone here.
  StopPulse();
  if (m_ButtonGroup) m_ButtonGroup->alpha = 1;
  const bool reached = Data::m_Level >= reqLevel;
  ui::SetText(m_ButtonText, reached ? Language::Get("Craftsmen.ButtonActivate")
                                    : Language::Get("Craftsmen.InfoRequired", reqLevel));
  // Without an activation price there is nothing to approve: the card stays locked.
  if (m_Button) m_Button->interactable = reached && GetCostsCraftsman(baseId) != nullptr;
  SetDefaultIcon();
}

void ArtisanElement::ShowTask(const DataCraftsman& artisan) {
  ui::SetImage(m_IconBackground.Get(), Helper::GetItemBackground(artisan.m_TaskBaseId));
  ui::SetImage(m_IconImage.Get(), Helper::GetItemIcon(artisan.m_TaskBaseId));
  ui::SetText(m_IconAmount, std::to_string(artisan.m_TaskAmount));
  SetActive(m_IconAmount.Get(), artisan.m_TaskBaseId <= 1000);
}

// Three states: no task, task running, task finished. It runs every frame, so the change from
// running to finished comes from the clock alone.
void ArtisanElement::RefreshArtisan() {
  auto artisan = GetArtisanRecord();
  if (!artisan) return;
  // Undoes the disabling that a placeholder may have left on this button.
  if (m_Button) m_Button->interactable = true;
  if (artisan->m_TaskBaseId == 0) {
    SetDefaultIcon();
    SetActive(m_Duration, false);
    ui::SetText(m_ButtonText, Language::Get("Craftsmen.ButtonCreate"));
    return;
  }
  ShowTask(*artisan);
  const auto left = artisan->m_TaskTimestamp - platform::clock::Now();
  if (left > std::chrono::system_clock::duration::zero()) {
    SetActive(m_Duration, true);
    SetDuration(left);
    ui::SetText(m_ButtonText, Language::Get("Craftsmen.Accelerate"));
    return;
  }
  SetActive(m_Duration, false);
  ui::SetText(m_ButtonText, Language::Get("Craftsmen.Duration.Ready"));
  // The check for an existing effect matters because this branch is reached every frame while the
  // finished task waits; without it each frame would add another pulse.
  if (m_Button && !m_Button->GetComponent<EffectPulseImage>()) {
    auto* pulse = m_Button->Object()->AddComponent<EffectPulseImage>();
    pulse->m_Duration = 1;
    pulse->SetPulseColor(255, 230, 180, 255);
    pulse->BeginPulse();
  }
}

// The pulse gives the button its colour back in its next frame and goes.
void ArtisanElement::StopPulse() {
  if (auto* pulse = m_Button ? m_Button->GetComponent<EffectPulseImage>() : nullptr) pulse->StopDestroy();
}

void ArtisanElement::RefreshStablemaster() {
  ui::SetText(m_ButtonText, Language::Get("Craftsmen.ButtonHire"));
  // "Never" is the smallest time: compare before subtracting, which it would overflow.
  const platform::WallTime end = Data::m_BuffTimestamp[kMountBuff];
  const platform::WallTime now = platform::clock::Now();
  // An end equal to the current time still counts as running and shows a zero duration; the next
  // later frame resets the card.
  if (end < now) {
    SetDefaultIcon();
    SetActive(m_Duration, false);
    if (m_Button) m_Button->interactable = true;
    if (m_ButtonGroup) m_ButtonGroup->alpha = 1;
    return;
  }
  ui::SetImage(m_IconBackground.Get(), Helper::GetQualityBackground(3));
  ui::SetImage(m_IconImage.Get(), Helper::GetMountIcon(Data::m_BuffValue[kMountBuff]));
  SetActive(m_IconAmount.Get(), false);
  // While the mount buff lasts the button is disabled and dimmed; the branch above restores both
  // once it has ended.
  if (m_Button) m_Button->interactable = false;
  if (m_ButtonGroup) m_ButtonGroup->alpha = 0.25f;
  SetActive(m_Duration, true);
  SetDuration(end - now);
}

void ArtisanElement::SetDuration(std::chrono::system_clock::duration ts) { ui::SetText(m_DurationText, Helper::GetDuration(ts)); }

// The order of the checks decides the action: activation for a locked card, the stable, the
// recipes, speeding up a running task, and last collecting a finished one. A nonzero showRecipes
// opens the recipes even during a task.
void ArtisanElement::OnButtonClick(bool showRecipes) {
  auto artisan = GetArtisanRecord();
  if (!artisan) {
    auto costs = GetCostsCraftsman(m_BaseId);
    // Price and level are checked here as well, so the panel does not depend on the button's state
    // alone.
    if (!costs || Data::m_Level < costs->m_Level) return;
    ApprovalPanel* approval = ApprovalPanel::Show();
    if (!approval) return;
    const std::string name = Language::Get(Language::Format("Craftsman:{0}", m_BaseId));
    approval->SetHeadline(name);
    approval->SetContent(Language::Get("ApprovalPanel.Craftsmen.Content", name));
    approval->OnApprove.AddListener(this, [this] { OnApproveActivate(); });
    // Only one price is shown, and cash goes first: a row with 50 cash and 1000 gold asks for 50
    // cash.
    if (costs->m_Cash > 0) approval->AddCurrency(kCash, costs->m_Cash);
    else approval->AddCurrency(kGold, costs->m_Gold);
    return;
  }
  if (m_BaseId == kStablemaster) {
    StablePanel::Show(*artisan);
    return;
  }
  if (artisan->m_TaskBaseId == 0 || showRecipes) {
    RecipePanel::Show(static_cast<int32_t>(artisan->m_Id));
    return;
  }
  const auto left = artisan->m_TaskTimestamp - platform::clock::Now();
  if (left > std::chrono::system_clock::duration::zero()) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(left).count();
    // The cast to seconds cuts fractions, so 90.9 seconds count as 90. The value is limited to
    // INT32_MAX before it is narrowed, as a larger one would not fit.
    const int32_t tickets = Helper::GetRequiredTickets(static_cast<int32_t>(std::min<int64_t>(seconds, INT32_MAX)));
    ApprovalPanel* approval = ApprovalPanel::Show();
    if (!approval) return;
    approval->SetHeadline(Language::Get("ApprovalPanel.AccelerateCraftsmen.Headline"));
    approval->SetContent(Language::Get("ApprovalPanel.AccelerateCraftsmen.Content"));
    approval->AddItem(kTickets);
    approval->AddCurrency(kTickets, tickets);
    approval->OnApprove.AddListener(this, [this] { OnApproveTickets(); });
    return;
  }
  Data::TutorialStepDone(3);
  // The last argument is false for a task whose time has run out and true when tickets were
  // approved to end it early; both answers arrive in RequestTaskDone.
  RequestFactory::TaskDone(platform::Bind(this, &ArtisanElement::RequestTaskDone), artisan->m_Id, false);
}

void ArtisanElement::OnClickTools() {
  if (m_ArtisanId != 0) ArtisanInfoPanel::Show(static_cast<int32_t>(m_ArtisanId));
}

void ArtisanElement::OnApproveActivate() {
  // Sends the base id, since a locked card has no artisan id.
  RequestFactory::ArtisanActivate(platform::Bind(this, &ArtisanElement::RequestArtisanActivate), m_BaseId);
}

void ArtisanElement::OnApproveTickets() {
  Data::TutorialStepDone(3);
  RequestFactory::TaskDone(platform::Bind(this, &ArtisanElement::RequestTaskDone), m_ArtisanId, true);
}

// On failure nothing changes and the card keeps showing its task. On success the pulse is stopped
// here because RefreshArtisan starts one but does not end it.
void ArtisanElement::RequestTaskDone(bool result) {
  if (!result) return;
  StopPulse();
  ItemDonePanel::Show();
  if (ArtisanController::Instance) ArtisanController::Instance->Refresh();
}

void ArtisanElement::RequestArtisanActivate(bool result) {
  if (!result) return;
  // The answer can come after the controller is gone, hence the check. Refresh then turns the
  // placeholder into an artisan card if Data holds a record with this base id.
  if (ArtisanController::Instance) ArtisanController::Instance->Refresh();
}
