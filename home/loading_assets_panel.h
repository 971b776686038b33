#pragma once
#include "platform/engine/event.h"
#include "shell/default_panel.h"

// The question before a download over mobile data: names the size; its one button continues.
class LoadingAssetsPanel : public DefaultPanel<LoadingAssetsPanel> {
 public:
  platform::Event<> OnContinue;

  static LoadingAssetsPanel* Show();
  // The size in MiB, shown with one decimal place.
  void Initialize(float sizeMiB);
  void OnClickButton();

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Info, m_ButtonText;
  platform::Ref<platform::Button> m_Button;
};
