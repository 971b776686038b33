#pragma once

#include "shell/default_panel.h"

// Redeeming a promotion code: the code goes to the server exactly as typed; what it grants is
// shown by the reward dialog, which replaces this entry once the server has accepted the code.
class PromotionPanel : public DefaultPanel<PromotionPanel> {
 public:
  platform::Ref<platform::InputField> m_Code;
  platform::Ref<platform::Button> m_Button;

  static PromotionPanel* Show() { return Open(); }
  void ButtonOnClick();
  void RequestPromotion(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Update() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Info, m_Placeholder, m_ButtonText;
};

// The items a redeemed code granted, in the server's order, each with its amount.
class PromotionRewardPanel : public DefaultPanel<PromotionRewardPanel> {
 public:
  static PromotionRewardPanel* Show() { return Open(); }

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_Info, m_ButtonText;
  platform::ObjectRef m_List;
};
