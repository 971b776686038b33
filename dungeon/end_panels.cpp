/*
 * Runs the two dialogs that can end a dungeon run, one for the hero's death and one for the way
 * out. Each panel binds its parts and fills its texts in Awake, settles in Start which choices it
 * offers, and hands the player's decision to the DungeonController, which carries out the revive
 * or the exit. A revive takes a detour: the click starts a rewarded video, and only the callback
 * bound in Start asks the controller to revive. A static reference per dialog, set in Awake and
 * cleared in OnDestroy, tells which panel is open.
 */
#include "dungeon/end_panels.h"

#include "ads/ads_config.h"
#include "ads/ads_controller.h"
#include "dungeon/dungeon_controller.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/loading_panel.h"
#include "shell/ui.h"
#include "state/language.h"

VARNHOLD_COMPONENT(DungeonDiePanel);
VARNHOLD_COMPONENT(DungeonExitPanel);

namespace {

// Long enough for the phone to have turned before the video asks for its orientation.
constexpr double kTurnWait = 5;
constexpr double kExitPanelPause = 0.5;

}  // namespace

// ---- death panel ----

DungeonDiePanel* DungeonDiePanel::Show() {
  // The old panel goes first, so a failure below leaves no death panel open and returns null.
  Close();
  platform::GameObject* canvas = platform::FindObject("Canvas");
  platform::GameObject* copy = canvas ? platform::Instantiate(kTemplate, canvas) : nullptr;
  if (!copy) {
    Server::LogError("DungeonDiePanel.Show() no canvas or no template");
    return nullptr;
  }
  return copy->GetComponent<DungeonDiePanel>();
}

void DungeonDiePanel::Close() {
  if (DungeonDiePanel* open = Instance.Get()) platform::Destroy(open->Object());
  // Cleared here as well, so Instance is empty at once and does not depend on when OnDestroy runs.
  Instance = {};
}

void DungeonDiePanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(headline_, "Panel/Headline/Text");
  parts.Bind(text_, "Panel/Control/Text");
  parts.Bind(m_ButtonRegen, "Panel/Buttons/ButtonRegen");
  parts.Bind(regenText_, "Panel/Buttons/ButtonRegen/Text");
  parts.Bind(leave_, "Panel/Buttons/ButtonLeave");
  parts.Bind(leaveText_, "Panel/Buttons/ButtonLeave/Text");
  parts.Operation("OnClickRegen", [this] { OnClickRegen(); });
  parts.Operation("OnClickLeave", [this] { OnClickLeave(); });
}

void DungeonDiePanel::Awake() {
  Instance = this;
  // The text and button references are empty until the parts are bound, so this has to precede the
  // SetText calls.
  BindParts(kTemplate);
  ui::SetText(headline_, Language::Get("DungeonDiePanel.Headline"));
  ui::SetText(text_, Language::Get("DungeonDiePanel.Text"));
  ui::SetText(regenText_, Language::Get("DungeonDiePanel.ButtonRegen"));
  ui::SetText(leaveText_, Language::Get("DungeonDiePanel.ButtonLeave"));
  RefreshButtons();
}

void DungeonDiePanel::Start() {
  AdsController::BindRewardedVideo(this, [this] { OnAdsComplete(); });
  const DungeonController* controller = DungeonController::Instance.Get();
  // A run whose revive is already used loses the button altogether. Emptying the reference makes
  // RefreshButtons skip it.
  if (controller && controller->m_Revive != 0) {
    if (platform::Button* regen = m_ButtonRegen.Get()) platform::Destroy(regen->Object());
    m_ButtonRegen = {};
  }
  RefreshButtons();
}

void DungeonDiePanel::Update() { RefreshButtons(); }

// Derives both locks from the controller's state and stores nothing itself, so calling it every
// frame is enough to follow an exit that starts or fails. Without a controller, leaving stays
// clickable and reviving does not.
void DungeonDiePanel::RefreshButtons() {
  const DungeonController* controller = DungeonController::Instance.Get();
  const bool leaving = controller && controller->ExitPending();
  if (platform::Button* regen = m_ButtonRegen.Get())
    regen->interactable = !leaving && controller && controller->m_Revive == 0;
  if (platform::Button* leave = leave_.Get()) leave->interactable = !leaving;
}

void DungeonDiePanel::OnClickRegen() {
  Server::Log("DungeonDiePanel.OnClickRegen()");
  StartTask(ReviveVideo());
}

// Outside Android a landscape game is first turned to portrait, with the loading panel covering
// the turn; in the other cases the video is requested at once. The controller is read only before
// the wait, and the ads agent is looked up after it.
platform::Task DungeonDiePanel::ReviveVideo() {
  const DungeonController* controller = DungeonController::Instance.Get();
  if (platform::device::GetPlatformId() != platform::device::PlatformId::Android && controller &&
      controller->m_ScreenMode == DungeonController::SCREEN_MODE_LANDSCAPE) {
    LoadingPanel::Show(true);
    platform::device::SetOrientation(platform::device::Orientation::Portrait);
    co_await platform::Seconds(kTurnWait);
    LoadingPanel::Close();
  }
  if (AdsController* ads = AdsController::Agent.Get()) ads->ShowRewardedVideo(AdsConfigVarnhold::RV_ADVENTURE_REVIVE);
}

void DungeonDiePanel::OnAdsComplete() {
  if (DungeonController* controller = DungeonController::Instance.Get()) controller->PlayerRevive();
}

void DungeonDiePanel::OnClickLeave() {
  Server::Log("DungeonDiePanel.OnClickLeave()");
  DungeonController* controller = DungeonController::Instance.Get();
  if (!controller) return;
  // The panel stays, locked, until the scene changes: a refused or lost exit unlocks it again.
  controller->DungeonExit(false);
  // Locks the buttons right away instead of at the next Update.
  RefreshButtons();
}

void DungeonDiePanel::OnDestroy() {
  // A replaced panel may be destroyed after its successor has registered, so it clears Instance
  // only if that still points to itself.
  if (Instance.Get() == this) Instance = {};
}

// ---- exit panel ----

bool DungeonExitPanel::IsReady() {
  // With the last panel closed at 12.0, a call at 12.3 gives false and one at 12.5 gives true,
  // provided none is open.
  return !instance && platform::clock::Time() - instanceActivity >= kExitPanelPause;
}

void DungeonExitPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(headline_, "Panel/Headline/Text");
  parts.Bind(continueText_, "ButtonContinue/Text");
  parts.Bind(leave_, "ButtonLeave");
  parts.Bind(leaveText_, "ButtonLeave/Text");
  parts.Operation("OnClickContinue", [this] { OnClickContinue(); });
  parts.Operation("OnClickLeave", [this] { OnClickLeave(); });
}

void DungeonExitPanel::Awake() {
  instance = this;
  BindParts(kTemplate);
  ui::SetText(headline_, Language::Get("DungeonExitPanel.Headline"));
  ui::SetText(continueText_, Language::Get("DungeonExitPanel.ButtonContinue"));
  ui::SetText(leaveText_, Language::Get("DungeonExitPanel.ButtonLeave"));
}

void DungeonExitPanel::Start() {
  // Decided once: a chase that ends while the panel is open does not unlock it.
  const DungeonController* controller = DungeonController::Instance.Get();
  // Without a controller no chase can be known, and leaving stays possible.
  if (platform::Button* leave = leave_.Get()) leave->interactable = !(controller && controller->EnemiesChasing());
}

void DungeonExitPanel::OnClickContinue() { platform::Destroy(Object()); }

void DungeonExitPanel::OnClickLeave() {
  Server::Log("DungeonExitPanel.OnClickLeave()");
  if (DungeonController* controller = DungeonController::Instance.Get()) controller->DungeonExit(true);
}

void DungeonExitPanel::OnDestroy() {
  if (instance.Get() == this) instance = {};
  // Every way of closing ends here, so the pause that IsReady checks also starts after a click on
  // continue.
  instanceActivity = platform::clock::Time();
}
