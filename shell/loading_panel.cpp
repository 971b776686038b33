/*
 * Shows one shared busy wheel over the scene. Show copies the template, whose Awake enters it in
 * Instance; FixedUpdate turns the wheel and closes the overlay when its time is up.
 */
#include "shell/loading_panel.h"

#include <cmath>
#include <numbers>

#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"

VARNHOLD_COMPONENT(LoadingPanel);

void LoadingPanel::Show(bool showBackground) {
  if (IsVisible()) return;
  platform::GameObject* canvas = platform::FindObject("Canvas");
  if (!canvas) {
    platform::log::Error("LoadingPanel.Show(): the scene has no \"Canvas\"");
    return;
  }
  platform::Instantiate("prefab/LoadingPanel", canvas);
  // Checked again because Instance is set only if the copy was made and its Awake ran.
  if (IsVisible()) Instance->ShowBackground(showBackground);
}

void LoadingPanel::ShowBackground(bool showBackground) {
  if (auto* background = GetComponent<platform::Image>()) background->SetEnabled(showBackground);
}

void LoadingPanel::Close() {
  if (IsVisible()) platform::Destroy(Instance->Object());
}

bool LoadingPanel::IsVisible() {
  LoadingPanel* panel = Instance.Get();
  // An object marked as destroyed counts as gone, so a Show right after Close makes a new overlay.
  return panel && !panel->Object()->IsDestroyed();
}

void LoadingPanel::Awake() {
  Instance = this;
  Object()->SetName("LoadingPanel");
  BindPanelParts();
}

void LoadingPanel::Start() {
  m_StartTime = platform::clock::Time();
}

void LoadingPanel::FixedUpdate() {
  double now = platform::clock::Time();
  if (now - m_StartTime > kLifetime) {
    Close();
    return;
  }
  if (!m_Load) return;
  // Twelve positions 30 degrees apart, 15 steps a second, clockwise, from the global frame time.
  int step = static_cast<int>(std::floor(now * 15)) % 12;
  // A quaternion about z takes half the angle. At 0.25 s the step is 3, so the wheel stands at -90
  // degrees: half is -45, giving z -0.71 and w 0.71.
  double half = -30.0 * step * std::numbers::pi / 180.0 / 2;
  m_Load->Object()->localRotation = {0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
}

void LoadingPanel::OnDestroy() {
  // A newer overlay may already have taken Instance; only the own entry is cleared.
  if (Instance == platform::Ref<LoadingPanel>(this)) Instance = {};
}
