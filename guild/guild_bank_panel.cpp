/*
 * Shows the guild's gold and the donations of its members, and lets the player prepare and send a
 * donation. Start asks for the bank, and RequestGuildBank handles that answer as well as the one
 * to a donation: it clears the prepared amount and redraws from Data. Between answers,
 * ClickDonation changes m_Donation and RefreshDonation redraws just the donation part, without a
 * request.
 */
#include "guild/guild_bank_panel.h"

#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "shell/yes_no_panel.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildBankPanel);

GuildBankPanel* GuildBankPanel::Show() { return Open(); }

void GuildBankPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateGuildBankListElement");
  // Without a configured path the template stays null; Refresh then adds no member rows but still
  // draws the gold and the donation part.
  m_TemplateGuildBankListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildBankPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  // The step comes from the button in the layout, negative for the minus buttons, so one operation
  // serves the four of them.
  parts.Operation("ClickDonation", [this](int32_t step) { ClickDonation(step); });
  parts.Operation("ClickButtonDonate", [this] { ClickButtonDonate(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineMember, "Panel/HeadlineMember/Text");
  parts.Bind(m_HeadlineDonation, "Panel/HeadlineDonation/Text");
  parts.Bind(m_BankControl, "Panel/BankControl");
  parts.Bind(m_BankLabel, "Panel/BankControl/Label");
  parts.Bind(m_BankGold, "Panel/BankControl/Gold");
  parts.Bind(m_MemberControl, "Panel/MemberControl");
  parts.Bind(m_MemberList, "Panel/MemberControl/List/Scrollable/Rect/Content");
  parts.Bind(m_DonationControl, "Panel/DonationControl");
  parts.Bind(m_AmountLabel, "Panel/DonationControl/Label");
  parts.Bind(m_Amount, "Panel/DonationControl/Amount");
  parts.Bind(m_Reward, "Panel/DonationControl/Reward");
  parts.Bind(m_Coins, "Panel/DonationControl/Coins");
  parts.Bind(m_Minus, "Panel/DonationControl/ButtonMinus");
  parts.Bind(m_Plus, "Panel/DonationControl/ButtonPlus");
  parts.Bind(m_Minus10, "Panel/DonationControl/ButtonMinus10");
  parts.Bind(m_Plus10, "Panel/DonationControl/ButtonPlus10");
  parts.Bind(m_Donate, "Panel/DonationControl/Button");
  parts.Bind(m_DonateText, "Panel/DonationControl/Button/Text");
}

void GuildBankPanel::Awake() {
  PreparePanel(this, false);
  // Covering the screen while the bank is awaited.
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
  ui::SetText(m_Headline, Language::Get("GuildBankPanel.Headline"));
  ui::SetText(m_HeadlineMember, Language::Get("GuildBankPanel.Member.Headline"));
  ui::SetText(m_HeadlineDonation, Language::Get("GuildBankPanel.Donation.Headline"));
  ui::SetText(m_BankLabel, Language::Get("GuildBankPanel.Bank.Label"));
  ui::SetText(m_AmountLabel, Language::Get("GuildBankPanel.Donation.Amount"));
  ui::SetText(m_Reward, Language::Get("GuildBankPanel.Donation.Reward"));
  ui::SetText(m_DonateText, Language::Get("GuildBankPanel.Donation.Button"));
  if (platform::GameObject* list = m_MemberList.Get()) Helper::DestroyChilds(list);
}

// The same request as a donation, with amount 0.
void GuildBankPanel::Start() { RequestFactory::GuildBank(platform::Bind(this, &GuildBankPanel::RequestGuildBank), 0); }

void GuildBankPanel::RequestGuildBank(bool result) {
  if (!result) return;
  // Reset only after success: a donated amount cannot be sent again by a second click, while after
  // a failure the prepared amount stays for another try.
  m_Donation = 0;
  Refresh();
}

void GuildBankPanel::Refresh() {
  // The panel is shown here, once there is an answer to draw, and not in Awake.
  SetVisible(true);
  if (platform::GameObject* list = m_MemberList.Get()) {
    // The rows are rebuilt from scratch, so calling this again after a donation does not double
    // them. Empty member entries are skipped.
    Helper::DestroyChilds(list);
    for (const auto& member : Data::m_GuildMember) {
      if (!member || !m_TemplateGuildBankListElement) continue;
      platform::GameObject* row = platform::Instantiate(*m_TemplateGuildBankListElement, list);
      ui::SetText(row, "Name", platform::EscapeMarkup(member->m_Name));
      ui::SetText(row, "Level", Language::Get("All.Level", member->m_Level));
      ui::SetText(row, "Gold", Helper::NumberFormatter(member->m_Donation));
    }
  }
  ui::SetText(m_BankGold, Helper::NumberFormatter(Data::m_Guild->m_Gold));
  RefreshDonation();
}

void GuildBankPanel::RefreshDonation() {
  const int64_t d = m_Donation;
  const int64_t g = Data::m_Gold;
  ui::SetText(m_Amount, Helper::NumberFormatter(d));
  // One coin for each 50 gold, rounded down: 500 gold gives 10 coins, 5000 gives 100.
  ui::SetText(m_Coins, Helper::NumberFormatter(d / 50));
  const auto enable = [](const platform::Ref<platform::Button>& part, bool on) {
    if (platform::Button* button = part.Get()) button->interactable = on;
  };
  enable(m_Minus, d >= 500);
  // The limit is tested before the step is added, so the last step may pass it: from 49500 a step
  // of 500 reaches 50000, and from there neither plus button is offered. The gold test is strict:
  // with exactly 500 gold the first plus step stays locked. The sums are 64-bit and cannot
  // overflow here.
  enable(m_Plus, d <= kDonationMax && d + 500 < g);
  enable(m_Minus10, d > 4999);
  enable(m_Plus10, d <= kDonationMax && d + 5000 < g);
  enable(m_Donate, d > 0);
}

void GuildBankPanel::ClickDonation(int32_t step) {
  const int64_t next = static_cast<int64_t>(m_Donation) + step;
  // A step that would leave the range from 0 to the player's gold is ignored, not cut to fit: 3000
  // with a step of -5000 stays 3000. Adding in 64 bits keeps a large step from wrapping before the
  // test.
  if (next >= 0 && next <= Data::m_Gold) m_Donation = static_cast<int32_t>(next);
  RefreshDonation();
}

void GuildBankPanel::ClickButtonDonate() {
  YesNoPanel* question = YesNoPanel::Show();
  if (!question) return;
  question->SetHeadline(Language::Get("YesNoPanel.Donate.Headline"));
  question->SetContent(Language::Get("YesNoPanel.Donate.Content", m_Donation));
  question->SetNo(Language::Get("YesNoPanel.Donate.No"));
  question->SetYes(Language::Get("YesNoPanel.Donate.Yes"));
  // Nothing is sent until the player answers yes; any other way out of the question leaves the
  // prepared amount as it is.
  question->OnClickYes.AddListener(this, [this] {
    RequestFactory::GuildBank(platform::Bind(this, &GuildBankPanel::RequestGuildBank), m_Donation);
  });
}
