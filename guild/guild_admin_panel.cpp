/*
 * Lets a guild member with enough rank change another member's rank or remove them, and lets the
 * leader dissolve the guild. Show stores the player's id, Start checks it against the loaded
 * profile and opens the groups that the two ranks allow, and Refresh sets the toggles. The three
 * click methods send the same request with a different number and note that number in
 * m_RequestRank. The answer brings only success or failure, so RequestGuildAdmin reads
 * m_RequestRank to choose what follows.
 */
#include "guild/guild_admin_panel.h"

#include <string>

#include "guild/guild_member_panel.h"
#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "shell/user_icon.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(GuildAdminPanel);

namespace {
// A group of the panel at full strength and taking input, or faded and not.
void Arm(platform::GameObject* group, bool armed) {
  // A group missing from the layout is skipped, and one without a CanvasGroup gets it here, so the
  // layout need not provide one.
  if (!group) return;
  auto* canvas = group->GetComponent<platform::CanvasGroup>();
  if (!canvas) canvas = group->AddComponent<platform::CanvasGroup>();
  canvas->alpha = armed ? 1.0f : 0.5f;
  canvas->interactable = armed;
  canvas->blocksRaycasts = armed;
}
}  // namespace

GuildAdminPanel* GuildAdminPanel::Show(int64_t userId) {
  GuildAdminPanel* panel = Open();
  // Start compares this id with the loaded profile, so it has to be set before Start runs; with
  // the default 0 the panel would normally close itself again.
  if (panel) panel->m_UserId = userId;
  return panel;
}

void GuildAdminPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButtonRank", [this] { ClickButtonRank(); });
  parts.Operation("ClickButtonKick", [this] { ClickButtonKick(); });
  parts.Operation("ClickButtonDelete", [this] { ClickButtonDelete(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineRank, "Panel/HeadlineRank/Text");
  parts.Bind(m_HeadlineKick, "Panel/HeadlineKick/Text");
  parts.Bind(m_HeadlineDelete, "Panel/HeadlineDelete/Text");
  parts.Bind(m_RankControl, "Panel/RankControl");
  for (size_t i = 0; i < std::size(kRanks); ++i) {
    // The part names carry the rank, not the index: i = 1 gives kRanks[1] = 8 and binds "Rank8"
    // and "Rank8/Label". A new entry in kRanks needs a toggle of that name in the layout and room
    // in both arrays.
    const std::string toggle = "Panel/RankControl/Rank" + std::to_string(kRanks[i]);
    parts.Bind(m_RankToggle[i], toggle);
    parts.Bind(m_RankLabel[i], toggle + "/Label");
  }
  parts.Bind(m_RankButtonText, "Panel/RankControl/Button/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_KickControl, "Panel/KickControl");
  parts.Bind(m_KickInfo, "Panel/KickControl/Info");
  parts.Bind(m_KickToggle, "Panel/KickControl/Toggle");
  parts.Bind(m_KickLabel, "Panel/KickControl/Toggle/Label");
  parts.Bind(m_KickButton, "Panel/KickControl/Button");
  parts.Bind(m_KickText, "Panel/KickControl/Button/Text");
  parts.Bind(m_DeleteControl, "Panel/DeleteControl");
  parts.Bind(m_DeleteInfo, "Panel/DeleteControl/Info");
  parts.Bind(m_DeleteToggle, "Panel/DeleteControl/Toggle");
  parts.Bind(m_DeleteLabel, "Panel/DeleteControl/Toggle/Label");
  parts.Bind(m_DeleteButton, "Panel/DeleteControl/Button");
  parts.Bind(m_DeleteText, "Panel/DeleteControl/Button/Text");
}

void GuildAdminPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildAdminPanel.Headline"));
  ui::SetText(m_HeadlineRank, Language::Get("GuildAdminPanel.Rank.Headline"));
  ui::SetText(m_HeadlineKick, Language::Get("GuildAdminPanel.Kick.Headline"));
  ui::SetText(m_HeadlineDelete, Language::Get("GuildAdminPanel.Delete.Headline"));
  for (size_t i = 0; i < std::size(kRanks); ++i)
    ui::SetText(m_RankLabel[i], Language::Get("GuildRank:" + std::to_string(kRanks[i])));
  ui::SetText(m_RankButtonText, Language::Get("GuildAdminPanel.Rank.Button"));
  ui::SetText(m_KickInfo, Language::Get("GuildAdminPanel.Kick.Info"));
  ui::SetText(m_KickLabel, Language::Get("GuildAdminPanel.Kick.Toggle"));
  ui::SetText(m_KickText, Language::Get("GuildAdminPanel.Kick.Button"));
  ui::SetText(m_DeleteInfo, Language::Get("GuildAdminPanel.Delete.Info"));
  ui::SetText(m_DeleteLabel, Language::Get("GuildAdminPanel.Delete.Toggle"));
  ui::SetText(m_DeleteText, Language::Get("GuildAdminPanel.Delete.Button"));
}

void GuildAdminPanel::Start() {
  // Needs a loaded profile: m_UserInfo is dereferenced unchecked.
  const DataUserInfo& user = *Data::m_UserInfo;
  // The profile is the one last loaded: acting on it for another player would change the wrong
  // member's rank.
  if (user.m_Id != m_UserId) {
    platform::log::Warning("GuildAdminPanel: the loaded profile is of player " + std::to_string(user.m_Id) +
                           ", not of " + std::to_string(m_UserId));
    ClosePanel();
    return;
  }
  if (platform::GameObject* info = m_InfoControl.Get()) {
    if (auto* portrait = info->Find<UserIcon>("Icon/UserIcon")) portrait->Set(user.m_Icon);
    // The name is text chosen by a player, so it is escaped before it goes into a text part that
    // may interpret markup.
    ui::SetText(info, "Name", platform::EscapeMarkup(user.m_Name));
    ui::SetText(info, "Level", Language::Get("All.Level", user.m_Level));
  }
  // Refresh ticks the toggle that matches m_Rank, so this has to come before the call at the end.
  // The label of the present rank is coloured blue here once and keeps marking it while another
  // toggle is chosen.
  m_Rank = user.m_GuildRank;
  for (size_t i = 0; i < std::size(kRanks); ++i)
    if (platform::Text* label = m_RankLabel[i].Get(); label && kRanks[i] == m_Rank) label->color = {0, 0, 192 / 255.0f, 1};
  // Dissolving is open to a rank 9 player on their own profile. Removing needs another player's
  // profile, an own rank above 5 and one above the member's: rank 8 can remove a 5 or a 1 but not
  // another 8, while rank 9 can remove an 8.
  const bool self = m_UserId == Data::m_Id;
  Arm(m_DeleteControl.Get(), self && Data::m_GuildRank == 9);
  Arm(m_KickControl.Get(), !self && Data::m_GuildRank > 5 && Data::m_GuildRank > m_Rank);
  Refresh();
}

void GuildAdminPanel::Refresh() {
  for (size_t i = 0; i < std::size(kRanks); ++i) {
    platform::Toggle* toggle = m_RankToggle[i].Get();
    if (!toggle) continue;
    // Ranks 9 and 8 can be given by rank 9 alone, ranks 5 and 1 by anyone above 5. A player of
    // rank 8 therefore finds the first two toggles locked and the last two open.
    toggle->interactable = kRanks[i] >= 8 ? Data::m_GuildRank == 9 : Data::m_GuildRank > 5;
    // Set without notifying, so that showing the current state does not count as a click. A rank
    // outside kRanks leaves the four toggles off.
    toggle->SetIsOnWithoutNotify(kRanks[i] == m_Rank);
  }
  // Both confirmations start unticked, which keeps the remove and dissolve buttons locked until
  // the player ticks them.
  for (const auto* tick : {&m_KickToggle, &m_DeleteToggle})
    if (platform::Toggle* t = tick->Get()) t->SetIsOnWithoutNotify(false);
}

void GuildAdminPanel::Update() {
  // Polled each frame instead of listening to the toggles. A missing toggle counts as unticked and
  // locks its button; the fade that Arm puts on the whole group applies on top of this.
  if (platform::Button* kick = m_KickButton.Get()) kick->interactable = m_KickToggle && m_KickToggle->IsOn();
  if (platform::Button* remove = m_DeleteButton.Get()) remove->interactable = m_DeleteToggle && m_DeleteToggle->IsOn();
}

void GuildAdminPanel::ClickButtonRank() {
  Server::Log("ClickButtonRank()");
  // The first three toggles are tested in the order 9, 8, 5, and the first one that is on wins.
  // The toggle for rank 1 needs no test, since 1 is what remains when none of them is on.
  int32_t rank = 1;
  for (size_t i = 0; i < 3; ++i) {
    if (platform::Toggle* toggle = m_RankToggle[i].Get(); toggle && toggle->IsOn()) {
      rank = kRanks[i];
      break;
    }
  }
  m_Rank = m_RequestRank = rank;
  RequestFactory::GuildAdmin(platform::Bind(this, &GuildAdminPanel::RequestGuildAdmin), m_UserId, rank);
}

void GuildAdminPanel::ClickButtonKick() {
  // 0 stands for removal and -1 for dissolving, both outside the ranks in kRanks, so one request
  // covers the three actions.
  m_RequestRank = 0;
  RequestFactory::GuildAdmin(platform::Bind(this, &GuildAdminPanel::RequestGuildAdmin), m_UserId, 0);
}

void GuildAdminPanel::ClickButtonDelete() {
  m_RequestRank = -1;
  RequestFactory::GuildAdmin(platform::Bind(this, &GuildAdminPanel::RequestGuildAdmin), m_UserId, -1);
}

void GuildAdminPanel::RequestGuildAdmin(bool result) {
  // On failure the panel stays open, so the player can try again.
  if (!result) return;
  if (m_RequestRank == -1) {
    // Without a guild now, as after leaving: the socket leaves the guild's chat.
    if (Data::m_GuildId == 0) ChatServer::Reconnect();
    // The main scene replaces the guild's screens, so the message and the refresh of the member
    // list below are skipped.
    MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
    return;
  }
  const char* message = m_RequestRank == 9 ? "UserPanel.MessageBox.Leader"
                        : m_RequestRank == 0 ? "UserPanel.MessageBox.Kick"
                                             : "UserPanel.MessageBox.Rank";
  MessagePanel::Show(Language::Get(message));
  // The member list is refreshed only if its panel is open. The profile is closed along with this
  // panel because it still shows the rank from before the change.
  if (GuildMemberPanel* members = GuildMemberPanel::Instance.Get()) members->RefreshMemberList();
  guild_profile::Close();
  ClosePanel();
}
