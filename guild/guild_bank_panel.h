#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

// The guild's gold, what each member has donated, and the player's own donation, prepared in
// steps of 500 and 5000 and sent after a question; the server decides every amount.
class GuildBankPanel : public DefaultPanel<GuildBankPanel> {
 public:
  // The plus steps stop being offered above this amount.
  static constexpr int32_t kDonationMax = 49999;

  std::shared_ptr<const platform::Template> m_TemplateGuildBankListElement;
  platform::ObjectRef m_BankControl, m_MemberControl, m_DonationControl, m_MemberList;
  int32_t m_Donation = 0;  // the gold prepared for donation

  static GuildBankPanel* Show();
  void Refresh();
  void RefreshDonation();
  void ClickDonation(int32_t step);
  void ClickButtonDonate();
  void RequestGuildBank(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineMember, m_HeadlineDonation;
  platform::Ref<platform::Text> m_BankLabel, m_BankGold;
  platform::Ref<platform::Text> m_AmountLabel, m_Amount, m_Reward, m_Coins, m_DonateText;
  platform::Ref<platform::Button> m_Minus, m_Plus, m_Minus10, m_Plus10, m_Donate;
};
