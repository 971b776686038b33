#pragma once
#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "shell/panel_base.h"

// The busy overlay: a stepping wheel over an optional dimming background. It is no stack panel;
// while it exists the back key does nothing, and it closes itself 20 s after it started.
class LoadingPanel : public PanelBase {
 public:
  static constexpr double kLifetime = 20;

  static inline platform::Ref<LoadingPanel> Instance;
  platform::Ref<platform::Image> m_Load;
  double m_StartTime = 0;

  // Nested waits share one overlay: a second Show changes nothing.
  static void Show(bool showBackground);
  void ShowBackground(bool showBackground);
  static void Close();
  static bool IsVisible();

 protected:
  void DeclareParts(platform::Parts& parts) override { parts.Bind(m_Load, "Load"); }
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;
};
