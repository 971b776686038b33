#pragma once
#include "shell/default_panel.h"

// The terms of use that the player must accept whenever their date changes; refusing keeps the
// player in the start scene.
class EulaAcceptancePanel : public DefaultPanel<EulaAcceptancePanel> {
 public:
  static EulaAcceptancePanel* Show();
  void OnButtonAgree();
  void OnButtonNotAgree();

 protected:
  void Awake() override;
};
