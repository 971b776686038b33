/*
 * Runs the dungeon's settings dialog, the timed buff badges and the two flashing damage numbers.
 * The dialog hands each change to the dungeon controller and reads Config only to show the choice
 * in force. A badge is armed by Set and then driven by Update, which fills its image, deals damage
 * ticks to the hero and destroys the badge when its time is over. The flashes share DamagePulse,
 * where Pulse starts the animation and Update draws it, while the subclass supplies the text, the
 * length and a static instance for callers.
 */
#include "dungeon/dungeon_effects.h"

#include <cmath>
#include <numbers>
#include <string>

#include "dungeon/dungeon_controller.h"
#include "dungeon/player_controller.h"
#include "platform/engine/clock.h"
#include "platform/engine/registry.h"
#include "shell/ui.h"
#include "state/config.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(DungeonSettingsPanel);
VARNHOLD_COMPONENT(DungeonBuffElement);
VARNHOLD_COMPONENT(BloodyBorders);
VARNHOLD_COMPONENT(TargetDamage);

namespace {

double Now() { return platform::clock::Time(); }

constexpr double kTickGap = 0.5;
// Frames land on a due time only up to the clock's rounding; a tick due then is not put off a frame.
constexpr double kTimeSlack = 1e-9;

}  // namespace

void DungeonSettingsPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_FormatControl, "Panel/FormatControl");
  parts.Bind(m_GraphicsControl, "Panel/GraphicsControl");
  parts.Bind(m_SliderBrightness, "Panel/GraphicsControl/BrightnessValue");
  parts.Bind(m_SliderVolume, "Panel/GraphicsControl/VolumeValue");
  parts.Bind(headline_, "Panel/Headline/Text");
  parts.Bind(formatHeadline_, "Panel/HeadlineFormat/Text");
  parts.Bind(casualLeft_, "Panel/FormatControl/ControlCasualLeft");
  parts.Bind(casualRight_, "Panel/FormatControl/ControlCasualRight");
  parts.Bind(pro_, "Panel/FormatControl/ControlPro");
  parts.Bind(casualLeftLabel_, "Panel/FormatControl/ControlCasualLeft/Label");
  parts.Bind(casualRightLabel_, "Panel/FormatControl/ControlCasualRight/Label");
  parts.Bind(proLabel_, "Panel/FormatControl/ControlPro/Label");
  parts.Bind(brightnessLabel_, "Panel/GraphicsControl/Brightness");
  parts.Bind(volumeLabel_, "Panel/GraphicsControl/Volume");
  parts.Operation("OnClickCasualLeft", [this] { OnClickCasualLeft(); });
  parts.Operation("OnClickCasualRight", [this] { OnClickCasualRight(); });
  parts.Operation("OnClickPro", [this] { OnClickPro(); });
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

// BindParts has to come first, because the labels and sliders used below are the references named
// in DeclareParts.
void DungeonSettingsPanel::Awake() {
  BindParts("dungeon/prefab/DungeonSettingsPanel");
  ui::SetText(headline_, Language::Get("DungeonSettingsPanel.Headline"));
  ui::SetText(formatHeadline_, Language::Get("DungeonSettingsPanel.Format.Headline"));
  ui::SetText(casualLeftLabel_, Language::Get("DungeonSettingsPanel.Format.CasualLeft"));
  ui::SetText(casualRightLabel_, Language::Get("DungeonSettingsPanel.Format.CasualRight"));
  ui::SetText(proLabel_, Language::Get("DungeonSettingsPanel.Format.Pro"));
  ui::SetText(brightnessLabel_, Language::Get("DungeonSettingsPanel.Graphics.Brightness"));
  ui::SetText(volumeLabel_, Language::Get("DungeonSettingsPanel.Graphics.Volume"));
  if (platform::Slider* slider = m_SliderBrightness.Get())
    slider->onValueChanged.AddListener(this, [this](float) { OnChangeBrightness(); });
  if (platform::Slider* slider = m_SliderVolume.Get())
    slider->onValueChanged.AddListener(this, [this](float) { OnChangeVolume(); });
}

// The listeners are attached since Awake, so the stored values are set without notifying. A
// notifying set would send them back to the controller as if the player had moved the sliders.
void DungeonSettingsPanel::Start() {
  RefreshLayoutButtons();
  if (platform::Slider* slider = m_SliderBrightness.Get()) slider->SetValueWithoutNotify(Config::m_AdventureBrightness);
  if (platform::Slider* slider = m_SliderVolume.Get()) slider->SetValueWithoutNotify(Config::m_AdventureVolume);
}

// Disables the button of the mode in force and enables the other two. Mode 1, landscape, disables
// pro_ and leaves both casual buttons usable.
void DungeonSettingsPanel::RefreshLayoutButtons() {
  const int32_t mode = Config::m_AdventureScreenMode;
  if (platform::Button* b = casualLeft_.Get()) b->interactable = mode != DungeonController::SCREEN_MODE_PORTRAIT_LEFT;
  if (platform::Button* b = casualRight_.Get()) b->interactable = mode != DungeonController::SCREEN_MODE_PORTRAIT_RIGHT;
  if (platform::Button* b = pro_.Get()) b->interactable = mode != DungeonController::SCREEN_MODE_LANDSCAPE;
}

// The buttons are redrawn from Config, not from the argument, so SetScreenMode must have stored
// the mode by the time it returns. Without a controller the old choice stays marked.
void DungeonSettingsPanel::SetMode(int32_t mode) {
  if (DungeonController* controller = DungeonController::Instance.Get()) controller->SetScreenMode(mode);
  RefreshLayoutButtons();
}

void DungeonSettingsPanel::OnClickCasualLeft() { SetMode(DungeonController::SCREEN_MODE_PORTRAIT_LEFT); }
void DungeonSettingsPanel::OnClickCasualRight() { SetMode(DungeonController::SCREEN_MODE_PORTRAIT_RIGHT); }
void DungeonSettingsPanel::OnClickPro() { SetMode(DungeonController::SCREEN_MODE_LANDSCAPE); }

void DungeonSettingsPanel::OnChangeBrightness() {
  DungeonController* controller = DungeonController::Instance.Get();
  if (controller && m_SliderBrightness) controller->SetBrightness(m_SliderBrightness->Value());
}

void DungeonSettingsPanel::OnChangeVolume() {
  DungeonController* controller = DungeonController::Instance.Get();
  if (controller && m_SliderVolume) controller->SetVolume(m_SliderVolume->Value());
}

void DungeonSettingsPanel::ClosePanel() { platform::Destroy(Object()); }

void DungeonBuffElement::Awake() {
  if (platform::GameObject* filler = Object()->TryFind("Filler")) m_Filler = filler->GetComponent<platform::Image>();
  if (platform::GameObject* icon = Object()->TryFind("Icon")) icon_ = icon->GetComponent<platform::Image>();
}

void DungeonBuffElement::Set(int32_t skillId, float duration) {
  const double now = Now();
  m_SkillId = skillId;
  m_Duration = duration;
  m_Time = now + duration;
  // Cleared before the switch, so that a badge set again for another skill does not keep the ticks
  // of the one before.
  m_Next = 0;
  if (platform::Image* filler = m_Filler.Get()) filler->SetFillAmount(0);
  platform::Image* icon = icon_.Get();
  switch (skillId) {
    case Stats::DebuffSlow:
    case Stats::DebuffFire:
    case Stats::DebuffPoison:
      ui::SetImage(icon, assets::Find(AssetSource::Resources, "skill/adventure" + std::to_string(skillId)));
      // The first tick comes one gap after the start, not at once. Slow shares the icon path but
      // keeps m_Next at 0 and so deals no damage.
      if (skillId != Stats::DebuffSlow) m_Next = now + kTickGap;
      break;
    default:
      ui::SetImage(icon, Helper::GetSkillIcon(skillId));
      break;
  }
}

void DungeonBuffElement::Update() {
  const double now = Now();
  const double left = m_Time - now;
  // Expiry is tested before the tick, so a frame past the end deals nothing. A frame exactly at
  // the end still ticks: 2 s of fire seen at 0.5, 1, 1.5 and 2 s costs 4 life.
  if (left < 0) {
    platform::Destroy(Object());
    return;
  }
  // The image fills up as time runs out: with 1 s left of 4 it stands at 0.75. A duration of 0
  // shows it full instead of dividing by zero.
  if (platform::Image* filler = m_Filler.Get())
    filler->SetFillAmount(m_Duration > 0 ? static_cast<float>(1 - left / m_Duration) : 1);
  if (m_Next != 0 && now + kTimeSlack >= m_Next) {
    // The next tick counts from this frame, not from the due time, so a long frame costs one tick
    // and not several. A tick due at 10.5 but seen at 10.6 is followed by one at 11.1.
    m_Next = now + kTickGap;
    if (PlayerController* hero = PlayerController::instance.Get()) hero->ReceiveDamage(nullptr, 1);
  }
}

// The setup runs on the first enable only, so enabling the object again does not blank a flash
// under way.
void DamagePulse::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  m_CanvasGroup = GetComponent<platform::CanvasGroup>();
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0;
  m_Value = FindValue();
}

// A new hit restarts a running flash and replaces its number; the two values are not added up.
void DamagePulse::Pulse(int32_t value) {
  m_StartTime = Now();
  m_IsRunning = true;
  if (platform::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 1;
  if (platform::Text* text = m_Value.Get()) text->SetText("-" + std::to_string(value));
}

void DamagePulse::Update() {
  if (!m_IsRunning) return;
  platform::CanvasGroup* group = m_CanvasGroup.Get();
  if (!group) return;
  const double elapsed = Now() - m_StartTime;
  // Half a sine wave over the duration, then held at 0. With 0.6 s the alpha is about 0.71 at 0.15
  // s, 1 at 0.3 s and 0 again at 0.6 s.
  group->alpha = elapsed > m_Duration ? 0 : static_cast<float>(std::fabs(std::sin(std::numbers::pi * elapsed / m_Duration)));
}

void BloodyBorders::Awake() {
  instance = this;
  m_Duration = 1;
}

void BloodyBorders::OnDestroy() {
  // Cleared only while it still names this object, so that an old border destroyed late does not
  // unregister its successor.
  if (instance.Get() == this) instance = {};
}

platform::Text* BloodyBorders::FindValue() {
  platform::GameObject* value = Object()->TryFind("Value");
  return value ? value->GetComponent<platform::Text>() : nullptr;
}

void TargetDamage::Awake() {
  instance = this;
  m_Duration = 0.6f;
}

void TargetDamage::OnDestroy() {
  if (instance.Get() == this) instance = {};
}

platform::Text* TargetDamage::FindValue() { return GetComponent<platform::Text>(); }
