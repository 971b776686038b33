#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/event.h"
#include "shell/default_panel.h"

// The cost approval: the player's holdings of the items concerned and the prices of the action.
// A price the player cannot pay is shown in dark red and keeps approve disabled.
class ApprovalPanel : public DefaultPanel<ApprovalPanel> {
 public:
  static constexpr const char* kShortfallFormat = "<color=#bf0000>{0}</color>";

  bool m_IsRequiredAvailable = true;
  platform::Event<> OnApprove;
  platform::Event<> OnCancel;
  std::shared_ptr<const platform::Template> m_TemplateItem;
  std::shared_ptr<const platform::Template> m_TemplateCurrency;

  static ApprovalPanel* Show() { return Open(); }
  void SetHeadline(std::string s);
  void SetContent(std::string s);
  void AddItem(int32_t baseId);
  void AddCurrency(int32_t baseId, int32_t reqAmount);
  void AddGuildCurrency(int32_t baseId, int32_t reqAmount);
  static int32_t GetAmount(int32_t baseId);
  static int32_t GetGuildAmount(int32_t baseId);
  // Decimal below 10000, else the whole thousands with "k" ("12k").
  static std::string GetAmountFormatted(int32_t baseId);
  void ApproveButtonOnClick();
  void CancelButtonOnClick();

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void AddPrice(int32_t baseId, int32_t reqAmount, int32_t held);

  platform::Ref<platform::Text> m_Headline, m_Content;
  platform::ObjectRef m_ItemList, m_CurrencyList;
  platform::Ref<platform::Button> m_Approve, m_Cancel;
};
