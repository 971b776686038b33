/*
 * Shows the dungeon's overlays: the task list with its exit button, the bag panel, flying loot
 * icons, fading messages, the loading and start panels, the tap ripple and the minimap's following
 * of the hero. Task rows share the records in Data::m_Dungeon and poll them each frame, so
 * progress appears without a call, whereas the exit button appears only through
 * DungeonTaskControl::Refresh. The short-lived pieces time themselves by the platform clock and
 * destroy their own object. ShowLoot and OpenLootPanel place their prefabs under the dungeon
 * controller's object and do nothing without one.
 */
#include "dungeon/dungeon_screen.h"

#include <cmath>
#include <string>

#include "dungeon/dungeon_controller.h"
#include "dungeon/player_controller.h"
#include "dungeon/run_seams.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "shell/effects.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(DungeonTaskControl);
VARNHOLD_COMPONENT(DungeonTaskElement);
VARNHOLD_COMPONENT(DungeonLootPanel);
VARNHOLD_COMPONENT(LootInfo);
VARNHOLD_COMPONENT(DungeonMessage);
VARNHOLD_COMPONENT(DungeonLoad);
VARNHOLD_COMPONENT(DungeonStartPanel);
VARNHOLD_COMPONENT(DungeonTouch);
VARNHOLD_COMPONENT(Minimap);

namespace {

double Now() { return platform::clock::Time(); }

constexpr const char* kTaskRow = "dungeon/prefab/DungeonTaskElement";
constexpr const char* kItemTile = "prefab/StorageElement";

// A fade group seen and usable, or neither.
void ShowGroup(platform::CanvasGroup* group, bool shown) {
  if (!group) return;
  group->alpha = shown ? 1.0f : 0.0f;
  group->interactable = shown;
  // A hidden group must also stop catching taps, or it would swallow those meant for what lies
  // beneath it.
  group->blocksRaycasts = shown;
}

// Going past the amount counts as done too, and a task with amount 0 is done from the start.
bool TaskDone(const DataDungeonTask& task) { return task.m_Value >= task.m_Amount; }

platform::Vec2 CenterOf(const platform::GameObject* go) { return go->WorldRect().Center(); }

// Moves the object within its parent so that its centre lies at the screen point.
void PlaceCenterAt(platform::GameObject* go, platform::Vec2 point) {
  const platform::Rect parent = go->Parent() ? go->Parent()->WorldRect() : platform::Rect{};
  const platform::Rect own = go->LocalRect();
  // The rectangle is relative to the parent, hence the subtraction of its origin. With the parent
  // at x 100, a point at x 400 and a width of 50, the left edge becomes 400 - 100 - 25 = 275.
  go->SetRect({point.x - parent.x - own.w / 2, point.y - parent.y - own.h / 2, own.w, own.h});
}

platform::GameObject* ControllerObject() {
  DungeonController* controller = DungeonController::Instance.Get();
  return controller ? controller->Object() : nullptr;
}

}  // namespace

// --- task list ---

void DungeonTaskControl::DeclareParts(platform::Parts& parts) {
  parts.Bind(list_, "List");
  parts.Bind(exit_, "Exit");
  parts.Bind(exitText_, "Exit/Text");
  parts.Bind(m_ExitAttack, "Exit/Attack");
  parts.Operation("OnClickExit", [this] { OnClickExit(); });
}

void DungeonTaskControl::Awake() {
  Instance = this;
  BindParts("DungeonTaskControl");
  m_Template = platform::LoadTemplate(kTaskRow);
}

void DungeonTaskControl::OnDestroy() {
  if (Instance.Get() == this) Instance = {};
}

// Builds the list anew: old children go first, then come a headline row and one row for each task
// that is not null. Data::m_Dungeon is read unchecked and must be set by now. The exit group stays
// hidden until Refresh finds the tasks done.
void DungeonTaskControl::Start() {
  platform::GameObject* list = list_ ? list_->Object() : nullptr;
  Helper::DestroyChilds(list);
  if (list && m_Template) {
    const auto row = [&]() -> DungeonTaskElement* {
      platform::GameObject* copy = platform::Instantiate(*m_Template, list);
      return copy ? copy->GetComponent<DungeonTaskElement>() : nullptr;
    };
    if (DungeonTaskElement* headline = row()) headline->SetHeadline();
    for (const auto& task : Data::m_Dungeon->m_TaskList) {
      if (!task) continue;
      DungeonTaskElement* element = row();
      if (!element) break;
      // The row holds the same record as the dungeon, not a copy of its numbers, which is what
      // lets its Update see progress.
      element->m_DataDungeonTask = task;
      element->Refresh();
    }
  }
  ui::SetText(exitText_, Language::Get("DungeonTaskControl.TasksDone"));
  ShowGroup(exit_.Get(), false);
}

// Leaves at the first unfinished task, so nothing changes until all are done. Null entries do not
// hold it back, and an empty list counts as done. The list then gives way to the exit button.
void DungeonTaskControl::Refresh() {
  for (const auto& task : Data::m_Dungeon->m_TaskList)
    if (task && !TaskDone(*task)) return;
  m_AllTasksDone = true;
  ShowGroup(list_.Get(), false);
  platform::CanvasGroup* exit = exit_.Get();
  ShowGroup(exit, true);
  // The pulse component doubles as the mark that the exit was already announced, so a further call
  // while it is present does not add a second one.
  if (!exit || exit->Object()->GetComponent<EffectPulseImage>()) return;
  auto* pulse = exit->Object()->AddComponent<EffectPulseImage>();
  pulse->SetPulseDuration(1);
  pulse->SetPulseColor(1.0f, 0.9019608f, 0.7058824f, 1.0f);
  pulse->SetPulseCount(5);
  pulse->BeginPulse();
}

// Once the tasks are done, the mark on the exit follows the chase from frame to frame. It uses the
// same test as OnClickExit and so shows when the exit will not respond.
void DungeonTaskControl::Update() {
  if (!m_AllTasksDone) return;
  const DungeonController* controller = DungeonController::Instance.Get();
  const bool chased = controller && controller->EnemiesChasing();
  if (platform::Image* attack = m_ExitAttack.Get()) attack->Object()->SetActive(chased);
}

void DungeonTaskControl::OnClickExit() {
  const DungeonController* controller = DungeonController::Instance.Get();
  // Asked afresh at the click, since the mark on the button dates from the last Update.
  if (!controller || controller->EnemiesChasing()) return;
  dungeon_run::OpenExitPanel();
}

// --- task row ---

void DungeonTaskElement::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Text, "Text");
  parts.Bind(icon_, "Text/Icon");
}

void DungeonTaskElement::Awake() { BindParts(kTaskRow); }

void DungeonTaskElement::SetHeadline() {
  m_DataDungeonTask = nullptr;
  ui::SetText(m_Text, Language::Get("DungeonTaskElement.Headline"));
  if (platform::Image* icon = icon_.Get()) icon->Object()->SetActive(false);
  // Only the component goes; the object stays in the list with its headline text. The null task
  // above makes Refresh and Update return at once should they still run.
  platform::Destroy(this);
}

void DungeonTaskElement::Refresh() {
  const DataDungeonTask* task = m_DataDungeonTask.get();
  if (!task) return;
  ui::SetText(m_Text, Language::Get("DungeonTask:" + std::to_string(task->m_Id), task->m_Value, task->m_Amount));
}

// Polls the shared record until the task is done. The row then dims to an alpha of 91/255, about
// 0.36, gets its check mark and drops this component, so its last text stays and polling ends.
void DungeonTaskElement::Update() {
  if (!m_DataDungeonTask) return;
  Refresh();
  if (!TaskDone(*m_DataDungeonTask)) return;
  if (platform::Text* text = m_Text.Get()) text->color = {1, 1, 1, 91 / 255.0f};
  if (platform::Image* icon = icon_.Get()) icon->SetSprite("misc/check");
  platform::Destroy(this);
}

// --- loot panel ---

void DungeonLootPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(headline_, "Panel/Headline/Text");
  parts.Bind(m_List, "Panel/List");
  parts.Operation("OnClose", [this] { OnClose(); });
}

void DungeonLootPanel::Awake() {
  BindParts("dungeon/prefab/DungeonLootPanel");
  m_Template = platform::LoadTemplate(kItemTile);
  ui::SetText(headline_, Language::Get("DungeonLootPanel.Headline"));
}

// Makes one tile per entry in the order given, after clearing the list. A tile that cannot be made
// is skipped, and one without a background still gets its icon and amount.
void DungeonLootPanel::Initialize(const std::vector<std::pair<int32_t, int32_t>>& loot) {
  platform::GameObject* list = m_List.Get();
  Helper::DestroyChilds(list);
  if (!list || !m_Template) return;
  for (const auto& [baseId, amount] : loot) {
    platform::GameObject* tile = platform::Instantiate(*m_Template, list);
    if (!tile) continue;
    if (auto* background = tile->Find<platform::Image>("Background")) {
      ui::SetImage(background, Helper::GetItemBackground(baseId));
      background->color = platform::Color{1, 1, 1, 1};
    }
    ui::SetImage(tile->Find<platform::Image>("Icon"), Helper::GetItemIcon(baseId));
    ui::SetText(tile, "Amount", std::to_string(amount));
    // The grid's cell also marks sold items; nothing in a bag is sold.
    if (platform::GameObject* sold = tile->TryFind("Sold")) sold->SetActive(false);
  }
}

void DungeonLootPanel::OnClose() { platform::Destroy(Object()); }

// --- loot pop-up ---

void LootInfo::Awake() {
  m_Icon = GetComponent<platform::Image>();
  m_Name = Object()->Find<platform::Text>("Name");
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  m_Phase = 1;
}

void LootInfo::SetLoot(int32_t baseId, int32_t amount) {
  // The fade-in is timed from here, so this call has to follow the creation of the pop-up
  // directly, as ShowLoot does.
  m_Time = Now();
  ui::SetImage(m_Icon.Get(), Helper::GetItemIcon(baseId));
  if (platform::Text* name = m_Name.Get()) name->SetText(Language::Format("{0}", amount));
}

void LootInfo::Start() {
  const DungeonController* controller = DungeonController::Instance.Get();
  const platform::GameObject* backpack = controller ? controller->m_Backpack.Get() : nullptr;
  // Without a backpack it stays where it is.
  m_TargetPosition = backpack ? CenterOf(backpack) : CenterOf(Object());
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0;
}

// Runs through three phases: fade in for 0.2 s, hold for 0.4 s, then fly to the target and vanish.
// Each switch restarts m_Time at the current frame, so a slow frame lengthens its phase and does
// not shorten the next.
void LootInfo::Update() {
  const double now = Now();
  const double e = now - m_Time;
  switch (m_Phase) {
    case 1:
      if (e < 0.2) {
        if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = static_cast<float>(e / 0.2);
      } else {
        if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 1;
        m_Phase = 2;
        m_Time = now;
      }
      break;
    case 2:
      if (e >= 0.4) {
        m_Phase = 3;
        m_Time = now;
      }
      break;
    default: {
      const platform::Vec2 at = CenterOf(Object());
      const float dx = m_TargetPosition.x - at.x, dy = m_TargetPosition.y - at.y;
      const float distance = std::sqrt(dx * dx + dy * dy);
      const float step = static_cast<float>(3000 * platform::clock::DeltaTime());
      // Landing on the target when it is within one step prevents overshooting and also keeps a
      // distance of 0 out of the division. At 0.02 s a frame the step is 60, so 100 units take two
      // frames: 60, then the remaining 40.
      const platform::Vec2 next = distance <= step ? m_TargetPosition
                                                   : platform::Vec2{at.x + dx / distance * step, at.y + dy / distance * step};
      PlaceCenterAt(Object(), next);
      const float left = std::hypot(m_TargetPosition.x - next.x, m_TargetPosition.y - next.y);
      if (left < 0.1f) platform::Destroy(Object());
      break;
    }
  }
}

// --- message line ---

void DungeonMessage::Awake() {
  m_Text = GetComponent<platform::Text>();
  // Kept because Update rewrites the whole colour each frame and needs the original red, green and
  // blue.
  if (platform::Text* text = m_Text.Get()) m_Color = text->color;
}

void DungeonMessage::Start() { m_Time = Now(); }

// The alpha falls evenly from 1, whatever alpha the text had at first. The line is removed once
// 90% of FADE_DURATION has passed, when it is down to about 0.1.
void DungeonMessage::Update() {
  const double e = Now() - m_Time;
  if (platform::Text* text = m_Text.Get())
    text->color = {m_Color.r, m_Color.g, m_Color.b, static_cast<float>(1 - e / FADE_DURATION)};
  if (e > 0.9 * FADE_DURATION) platform::Destroy(Object());
}

// --- loading overlay and start panel ---

void DungeonLoad::Start() {
  ui::SetText(Object(), "Message", Language::Get("DungeonLoad.Message"));
  m_Time = Now();
}

void DungeonLoad::Update() {
  // The overlay lasts a fixed 2 s from its Start and does not wait for any signal that loading has
  // ended.
  if (Now() - m_Time > 2) platform::Destroy(Object());
}

void DungeonStartPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(headline_, "Panel/Headline/Text");
  parts.Bind(text_, "Panel/Control/Text");
  parts.Bind(button_, "Panel/Button/Text");
  parts.Operation("OnButtonClick", [this] { OnButtonClick(); });
}

void DungeonStartPanel::Awake() {
  BindParts("dungeon/prefab/DungeonStartPanel");
  ui::SetText(headline_, Language::Get("DungeonStartPanel.Headline"));
  ui::SetText(text_, Language::Get("DungeonStartPanel.Text"));
  ui::SetText(button_, Language::Get("DungeonStartPanel.Button"));
}

void DungeonStartPanel::OnButtonClick() { platform::Destroy(Object()); }

// --- tap ripple and minimap ---

void DungeonTouch::Configure(const platform::Properties& p) {
  m_Duration = static_cast<float>(p.Number("duration", m_Duration));
}

void DungeonTouch::Awake() {
  // Holds the end of the ripple, not its start as m_Time does in the pieces above. A duration
  // changed after this point would not move the end.
  m_Time = Now() + m_Duration;
  m_Image = GetComponent<platform::Image>();
  if (platform::Image* image = m_Image.Get()) {
    m_Color = image->color;
    image->color.a = 0;
  }
}

void DungeonTouch::Update() {
  const double left = m_Time - Now();
  if (left < 0) {
    platform::Destroy(Object());
    return;
  }
  // Falls from 1 to 0, so the ripple shrinks to nothing while its alpha climbs from 0 to 0.8.
  // Halfway through, the scale is 0.5 and the alpha 0.4. A duration of 0 gives 0 instead of a
  // division by zero.
  const float f = m_Duration > 0 ? static_cast<float>(left / m_Duration) : 0.0f;
  if (platform::Image* image = m_Image.Get()) image->color = {m_Color.r, m_Color.g, m_Color.b, 0.8f - 0.8f * f};
  Object()->localScale = {f, f, 1};
}

// Follows the hero in x and z at a fixed height of 15, whatever the hero's own height. Without a
// hero it stays at its last place.
void Minimap::Update() {
  const PlayerController* hero = PlayerController::instance.Get();
  if (!hero) return;
  const platform::Vec3 at = hero->Object()->Position();
  Object()->SetPosition({at.x, 15, at.z});
}

// --- what the enemies, the decorations and the run open ---

namespace dungeon_screen {

void ShowLoot(int32_t baseId, int32_t amount) {
  platform::GameObject* parent = ControllerObject();
  platform::GameObject* copy = parent ? platform::Instantiate("dungeon/prefab/LootInfo", parent) : nullptr;
  if (auto* info = copy ? copy->GetComponent<LootInfo>() : nullptr) info->SetLoot(baseId, amount);
}

// Initialize needs the list and the tile template that the panel's Awake sets up, so Awake must
// have run by the time Instantiate returns; otherwise the panel would stay empty.
void OpenLootPanel(const std::vector<std::pair<int32_t, int32_t>>& loot) {
  platform::GameObject* parent = ControllerObject();
  platform::GameObject* copy = parent ? platform::Instantiate("dungeon/prefab/DungeonLootPanel", parent) : nullptr;
  if (auto* panel = copy ? copy->GetComponent<DungeonLootPanel>() : nullptr) panel->Initialize(loot);
}

}  // namespace dungeon_screen
