/*
 * Loads a guild's public card by id and shows it, with a button to join or apply for players who
 * have no guild. Start clears and hides the panel and sends the request; its reply fills
 * Data::m_GuildInfo, which Refresh draws and the click handlers read again later. The first
 * button's caption and state come from the guild's access mode and free places. A successful join
 * or application shows a message and closes the card.
 */
#include "guild/guild_panel.h"

#include <string>

#include "guild/guild_icon.h"
#include "guild/guild_seams.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/menu_seams.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "shell/user_icon.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildPanel);

GuildPanel* GuildPanel::Show(int64_t guildId) {
  GuildPanel* panel = Open();
  // Start sends this id with its request, so it must run after this assignment and not inside
  // Open.
  if (panel) panel->m_GuildId = guildId;
  return panel;
}

void GuildPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateGuildMemberListElement");
  m_TemplateGuildMemberListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButton1", [this] { ClickButton1(); });
  parts.Operation("ClickButton2", [this] { ClickButton2(); });
  parts.Operation("OnButtonReport", [this] { OnButtonReport(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineMember, "Panel/HeadlineMember/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_ButtonReport, "Panel/InfoControl/ButtonReport");
  parts.Bind(m_ReportText, "Panel/InfoControl/ButtonReport/Text");
  parts.Bind(m_MemberControl, "Panel/MemberControl");
  parts.Bind(m_MemberList, "Panel/MemberControl/List/Scrollable/Rect/Content");
  parts.Bind(m_Button1, "Panel/Button1");
  parts.Bind(m_Button1Text, "Panel/Button1/Text");
  parts.Bind(m_Button2, "Panel/Button2");
}

void GuildPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildPanel.Headline"));
  ui::SetText(m_HeadlineMember, Language::Get("GuildPanel.Member.Headline"));
  // The label stands without a rate for now; Refresh writes the same text again with the guild's
  // tax filled in.
  if (platform::GameObject* info = m_InfoControl.Get()) ui::SetText(info, "Tax", Language::Get("GuildPanel.Info.Tax"));
  ui::SetText(m_ReportText, Language::Get("All.Report") + "...");
  if (platform::Button* report = m_ButtonReport.Get()) report->Object()->SetActive(true);
  m_GuildRequestMode = 0;
}

// Hiding comes before the request, so the layout's own rows and buttons are gone while the reply
// is awaited.
void GuildPanel::Start() {
  Refresh(false);
  RequestFactory::GuildInfo(platform::Bind(this, &GuildPanel::RequestGuildInfo), m_GuildId);
}

void GuildPanel::RequestGuildInfo(bool result) {
  if (result) Refresh(true);
  else ClosePanel();
}

// Runs with false to clear and hide the panel, then with true to fill it. The clearing is shared
// by both passes, so a repeated visible refresh does not double the rows.
void GuildPanel::Refresh(bool visible) {
  SetVisible(visible);
  if (!visible) {
    // Still covering the screen while the card is awaited.
    if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
  }
  platform::GameObject* list = m_MemberList.Get();
  if (list) Helper::DestroyChilds(list);
  // Both buttons start hidden, and the code below brings back the first one alone, when it has a
  // caption for it.
  for (const auto* button : {&m_Button1, &m_Button2})
    if (platform::Button* b = button->Get()) b->Object()->SetActive(false);
  // Must come before m_GuildInfo is read: until the reply arrives, that shared record need not
  // hold the guild this panel was opened for.
  if (!visible) return;

  const DataGuildInfo& guild = *Data::m_GuildInfo;
  if (platform::GameObject* info = m_InfoControl.Get()) {
    if (auto* emblem = info->Find<GuildIcon>("GuildIcon")) emblem->Set(guild.m_Icon);
    // The name and the description below are player-written, so both are escaped before they reach
    // texts that read markup.
    ui::SetText(info, "Name", platform::EscapeMarkup(guild.m_Name));
    ui::SetText(info, "Level", Language::Get("All.Level", guild.m_Level));
    ui::SetText(info, "Tax", Language::Get("GuildPanel.Info.Tax", guild.m_Tax));
    ui::SetText(info, "Desc", platform::EscapeMarkup(guild.m_Info));
    ui::SetText(info, "Mode", Helper::GetGuildMode(guild.m_Mode));
  }
  for (const auto& member : guild.m_Members) {
    if (!member || !list || !m_TemplateGuildMemberListElement) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateGuildMemberListElement, list);
    if (auto* portrait = row->Find<UserIcon>("Symbol/UserIcon")) portrait->Set(member->m_Icon);
    if (platform::GameObject* symbol = row->TryFind("Symbol")) {
      if (auto* button = symbol->GetComponent<platform::Button>()) {
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener(this, [this, id = member->m_Id] { ClickUserIcon(id); });
      }
    }
    ui::SetText(row, "Name", platform::EscapeMarkup(member->m_Name));
    ui::SetText(row, "Level", Language::Get("All.Level", member->m_Level));
    ui::SetText(row, "Rank", Helper::GetGuildRankName(member->m_Rank));
    if (auto* rank = row->Find<platform::Text>("Rank")) {
      const Color32 c = Helper::GetGuildRankColor(member->m_Rank);
      rank->color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    }
    if (platform::GameObject* status = row->TryFind("Status")) {
      auto* group = status->GetComponent<platform::CanvasGroup>();
      if (!group) group = status->AddComponent<platform::CanvasGroup>();
      // The card shows no online status, so the sign is made transparent for each member drawn.
      group->alpha = 0;
    }
  }
  // A player who already has a guild gets no button at all.
  if (Data::m_GuildId != 0) return;
  platform::Button* button = m_Button1.Get();
  if (!button) return;
  // With 29 members and a maximum of 30 there is room; with 30 there is none.
  const bool room = static_cast<int32_t>(guild.m_Members.size()) < guild.m_MembersMax;
  // Mode 0 offers joining, 1 applying, and 2 shows the guild as closed. Any other mode gives no
  // caption, and the button stays hidden.
  const char* caption = guild.m_Mode == 0 ? "GuildPanel.Join" : guild.m_Mode == 1 ? "GuildPanel.Request"
                        : guild.m_Mode == 2 ? "GuildPanel.Closed" : nullptr;
  if (!caption) return;
  button->Object()->SetActive(true);
  ui::SetText(m_Button1Text, Language::Get(caption));
  // A full guild's button is shown but does not react.
  button->interactable = guild.m_Mode != 2 && room;
}

// Tests guild, room and mode again at the moment of the tap, because the shared data may have
// changed since the button was drawn.
void GuildPanel::ClickButton1() {
  Server::Log("ClickButton1()");
  if (Data::m_GuildId != 0) return;
  const DataGuildInfo& guild = *Data::m_GuildInfo;
  if (static_cast<int32_t>(guild.m_Members.size()) >= guild.m_MembersMax) return;
  // An open guild is joined with mode 10, one that takes applications gets mode 11. The mode is
  // kept in the field because the callback receives just success or failure and needs it to choose
  // its message.
  if (guild.m_Mode == 0) m_GuildRequestMode = 10;
  else if (guild.m_Mode == 1) m_GuildRequestMode = 11;
  else return;
  RequestFactory::GuildRequest(platform::Bind(this, &GuildPanel::RequestGuildRequest), m_GuildRequestMode,
                               static_cast<int64_t>(guild.m_Id));
}

// On failure the card stays open and the button can be tapped again.
void GuildPanel::RequestGuildRequest(bool result) {
  if (!result) return;
  MessagePanel::Show(Language::Get(m_GuildRequestMode == 11 ? "GuildPanel.MessageBox.Request" : "GuildPanel.MessageBox.Join"));
  ClosePanel();
}

void GuildPanel::ClickButton2() { Server::Log("ClickButton2()"); }

void GuildPanel::ClickUserIcon(int64_t userId) { menu_seams::ShowUserProfile(userId); }

void GuildPanel::OnButtonReport() {
  const DataGuildInfo& guild = *Data::m_GuildInfo;
  // The report takes the name and description as written, not the escaped forms drawn on the card,
  // with a blank line between them.
  guild_seams::ShowReport("guild-description", guild.m_Name + "\n\n" + guild.m_Info);
}
