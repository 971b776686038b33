#pragma once
#include <cstdint>

#include "shell/default_panel.h"

class GuildIcon;

// The guild's settings: its emblem with level and progress, the sales tax, the access mode and
// the description. Every member reads them; ranks 8 and 9 change them. Hidden until the guild
// record arrives; closed when it is refused.
class GuildSettingsPanel : public DefaultPanel<GuildSettingsPanel> {
 public:
  static constexpr int32_t kTaxMax = 30;

  platform::ObjectRef m_IconControl, m_InfoControl, m_TaxControl, m_AccessControl;
  int32_t m_Tax = 0;   // the tax being edited, 0 to 30
  int32_t m_Mode = 0;  // 0 open, 1 by application, 2 closed

  static GuildSettingsPanel* Show();
  void Refresh(bool visible);
  void RefreshTax();
  void RefreshGuildIcon();
  void ClickChangeTax(int32_t step);
  void ClickSaveTax();
  void ClickSaveMode();
  void ClickSaveInfo();
  void ClickChangeIcon();
  void RequestGuild(bool result);
  void RequestGuildSettingsTax(bool result);
  void RequestGuildSettingsMode(bool result);
  void RequestGuildSettingsInfo(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineInfo, m_HeadlineTax, m_HeadlineAccess;
  platform::Ref<GuildIcon> m_GuildIcon;
  platform::Ref<platform::Text> m_Level, m_ProgressValue, m_IconButtonText;
  platform::Ref<platform::Image> m_Progress;
  platform::Ref<platform::InputField> m_InfoInput;
  platform::Ref<platform::Text> m_InfoButtonText;
  platform::Ref<platform::Text> m_TaxInfo, m_TaxLabel, m_TaxValue, m_TaxButtonText;
  platform::Ref<platform::Button> m_TaxMinus, m_TaxPlus;
  platform::Ref<platform::Text> m_AccessInfo, m_AccessButtonText;
  platform::Ref<platform::Toggle> m_ModeToggle[3];
  platform::Ref<platform::Text> m_ModeLabel[3];
};
