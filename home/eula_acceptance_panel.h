#pragma once
#include "shell/default_panel.h"
#include "home/eula_panel.h"

// The terms of use that the player must accept whenever their date changes; refusing keeps the
// player in the start scene.
class EulaAcceptancePanel : public DefaultPanel<EulaAcceptancePanel> {
 public:
  static EulaAcceptancePanel* Show();
  void OnButtonAgree();
  void OnButtonNotAgree();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  EulaTexts m_Texts;
  platform::Ref<platform::Button> m_Agree, m_Refuse;
  platform::Ref<platform::Text> m_AgreeText, m_RefuseText;
};
