/*
 * Shows how many members the guild has against its maximum and changes that maximum one request at
 * a time. Refresh reads the shared guild record and member list, decides which buttons react and
 * stores the price of the next place, which the raise click later shows. Either click first opens
 * a question, and the request goes out from that question's approval. Both requests end in the
 * same callback, which redraws from the shared data on success.
 */
#include "guild/guild_member_count_panel.h"

#include <string>

#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/approval_panel.h"
#include "shell/ui.h"
#include "shell/yes_no_panel.h"
#include "state/base.h"
#include "state/data.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildMemberCountPanel);

namespace {
constexpr int32_t kGold = 1;
constexpr int32_t kFloor = 10;  // the smallest maximum this panel lowers to
}  // namespace

GuildMemberCountPanel* GuildMemberCountPanel::Show() { return Open(); }

void GuildMemberCountPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickIncreaseMembers", [this] { ClickIncreaseMembers(); });
  parts.Operation("ClickDecreaseMembers", [this] { ClickDecreaseMembers(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineCount, "Panel/HeadlineCount/Text");
  parts.Bind(m_Info, "Panel/InfoControl");
  parts.Bind(m_CountControl, "Panel/CountControl");
  parts.Bind(m_NowLabel, "Panel/CountControl/MembersNow");
  parts.Bind(m_NowValue, "Panel/CountControl/MembersNow/Value");
  parts.Bind(m_MaxLabel, "Panel/CountControl/MembersMax");
  parts.Bind(m_MaxValue, "Panel/CountControl/MembersMax/Value");
  parts.Bind(m_Increase, "Panel/CountControl/ButtonIncrease");
  parts.Bind(m_IncreaseText, "Panel/CountControl/ButtonIncrease/Text");
  parts.Bind(m_Decrease, "Panel/CountControl/ButtonDecrease");
  parts.Bind(m_DecreaseText, "Panel/CountControl/ButtonDecrease/Text");
}

void GuildMemberCountPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildMemberCountPanel.Headline"));
  ui::SetText(m_HeadlineCount, Language::Get("GuildMemberCountPanel.Count.Headline"));
  ui::SetText(m_Info, Language::Get("GuildMemberCountPanel.Info.Text"));
  ui::SetText(m_NowLabel, Language::Get("GuildMemberCountPanel.Count.MembersNow"));
  ui::SetText(m_MaxLabel, Language::Get("GuildMemberCountPanel.Count.MembersMax"));
  ui::SetText(m_DecreaseText, Language::Get("GuildMemberCountPanel.Count.ButtonDecrease"));
  ui::SetText(m_IncreaseText, Language::Get("GuildMemberCountPanel.Count.ButtonIncrease"));
}

void GuildMemberCountPanel::Start() { Refresh(); }

// Dereferences Data::m_Guild without a test, so the guild record must be loaded before the panel
// starts.
void GuildMemberCountPanel::Refresh() {
  const int32_t members = static_cast<int32_t>(Data::m_GuildMember.size());
  const DataGuild& guild = *Data::m_Guild;
  ui::SetText(m_NowValue, std::to_string(members));
  ui::SetText(m_MaxValue, std::to_string(guild.m_MembersMax));
  // The price is looked up under the maximum that raising would give: with 20 places now, the
  // record for 21 is read. A null result keeps the button from reacting and makes the raise click
  // return at once.
  m_BaseCosts = Base::GetBaseCosts(BaseCosts::GUILD_MEMBER, guild.m_MembersMax + 1);
  if (platform::Button* increase = m_Increase.Get())
    increase->interactable = m_BaseCosts && guild.m_Level >= m_BaseCosts->m_Level && Data::m_GuildRank > 7;
  // Both size tests are strict. With 10 members and a maximum of 11, lowering to 10 is allowed;
  // with 11 members in 11 places, or a maximum already at 10, it is not.
  if (platform::Button* decrease = m_Decrease.Get())
    decrease->interactable = Data::m_GuildRank >= 8 && members < guild.m_MembersMax && guild.m_MembersMax > kFloor;
}

void GuildMemberCountPanel::ClickIncreaseMembers() {
  if (!m_BaseCosts) return;
  ApprovalPanel* approval = ApprovalPanel::Show();
  if (!approval) return;
  approval->SetHeadline(Language::Get("GuildApprovalPanel.IncreaseMembers.Headline"));
  approval->SetContent(Language::Get("GuildApprovalPanel.IncreaseMembers.Content"));
  // Shows the price stored by the last Refresh. It is for display: the request sent on approval
  // carries no amount.
  approval->AddGuildCurrency(kGold, m_BaseCosts->m_Gold);
  approval->OnApprove.AddListener(this, [this] { ClickApproveIncreaseMembers(); });
}

void GuildMemberCountPanel::ClickApproveIncreaseMembers() {
  RequestFactory::GuildSettingsSlot(platform::Bind(this, &GuildMemberCountPanel::RequestGuildSettingsSlot), "slot");
}

void GuildMemberCountPanel::ClickDecreaseMembers() {
  YesNoPanel* question = YesNoPanel::Show();
  if (!question) return;
  question->SetHeadline(Language::Get("YesNoPanel.DecreaseMembers.Headline"));
  question->SetContent(Language::Get("YesNoPanel.DecreaseMembers.Content"));
  question->SetNo(Language::Get("YesNoPanel.DecreaseMembers.No"));
  question->SetYes(Language::Get("YesNoPanel.DecreaseMembers.Yes"));
  question->OnClickYes.AddListener(this, [this] { ClickApproveDecreaseMembers(); });
}

void GuildMemberCountPanel::ClickApproveDecreaseMembers() {
  RequestFactory::GuildSettingsSlot(platform::Bind(this, &GuildMemberCountPanel::RequestGuildSettingsSlot),
                                    "slot-decrease");
}

// Refresh takes the new maximum from Data::m_Guild, so that record has to be updated before this
// callback runs. After a failure the old figures and the old price stay.
void GuildMemberCountPanel::RequestGuildSettingsSlot(bool result) {
  if (result) Refresh();
}
