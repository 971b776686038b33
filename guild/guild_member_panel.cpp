/*
 * Draws the guild's members and open requests and sends the player's answers to them. Start hides
 * the panel and asks for the member list; the reply fills shared Data, from which Refresh rebuilds
 * both lists. Answering a request does not edit a row but loads the list again, so the rows follow
 * the reloaded data. Leaving asks for confirmation first and ends in the main scene. The
 * guild_profile functions pass portrait taps to an opener installed from outside, so SetProfile
 * has to run before the first tap.
 */
#include "guild/guild_member_panel.h"

#include <string>

#include "guild/guild_controller.h"
#include "guild/guild_member_count_panel.h"
#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "shell/ui.h"
#include "shell/user_icon.h"
#include "shell/yes_no_panel.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(GuildMemberPanel);

namespace guild_profile {
namespace {
// A static inside a function is built on its first use, so SetProfile works even when called
// during start-up, whatever order the source files are initialised in. It starts out empty, which
// ShowAdmin tests for.
std::function<void(int64_t)>& ShowOpener() {
  static std::function<void(int64_t)> show;
  return show;
}
std::function<void()>& Closer() {
  static std::function<void()> close;
  return close;
}
}  // namespace

// Replaces both functions together. Passing empty ones makes ShowAdmin log an error and Close do
// nothing.
void SetProfile(std::function<void(int64_t)> showAdmin, std::function<void()> close) {
  ShowOpener() = std::move(showAdmin);
  Closer() = std::move(close);
}
void ShowAdmin(int64_t userId) {
  if (ShowOpener()) ShowOpener()(userId);
  else platform::log::Error("guild_profile.ShowAdmin(): no profile opener installed (player " + std::to_string(userId) + ")");
}
void Close() {
  // Installed with the opener: without one there is no profile to close.
  if (Closer()) Closer()();
}
}  // namespace guild_profile

namespace {
// Turns 0 to 255 channels into the engine's 0 to 1 range, so 192 becomes about 0.75.
platform::Color Opaque(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The portrait's button and the row's texts, shared by members and requests.
void DrawPerson(platform::GameObject* row, const platform::Component* owner, const std::string& icon,
                const std::string& name, int32_t level, std::function<void()> openProfile) {
  if (auto* portrait = row->Find<UserIcon>("Symbol/UserIcon")) portrait->Set(icon);
  if (platform::GameObject* symbol = row->TryFind("Symbol")) {
    if (auto* button = symbol->GetComponent<platform::Button>()) {
      // Actions already on the button are dropped first, so that one tap runs just the action
      // added here.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener(owner, std::move(openProfile));
    }
  }
  // Names are written by players; escaping keeps markup characters in them from being read as
  // formatting.
  ui::SetText(row, "Name", platform::EscapeMarkup(name));
  ui::SetText(row, "Level", Language::Get("All.Level", level));
}

// A null caption hides the button, and the action is then ignored. Rows with a single answer use
// this to remove their second button.
void RowButton(platform::GameObject* row, const char* name, const char* caption, const platform::Component* owner,
               std::function<void()> action) {
  platform::GameObject* go = row->TryFind(name);
  if (!go) return;
  go->SetActive(caption != nullptr);
  if (!caption) return;
  ui::SetText(go, "Text", Language::Get(caption));
  if (auto* button = go->GetComponent<platform::Button>()) {
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(owner, std::move(action));
  }
}
}  // namespace

GuildMemberPanel* GuildMemberPanel::Show() { return Open(); }

// Any status other than 2 or 3 gives green, so 1 and unknown values look alike. Refresh does not
// ask for a colour at status 0.
platform::Color GuildMemberPanel::StatusColor(int32_t status) {
  if (status == 2) return Opaque(192, 192, 64);
  if (status == 3) return Opaque(192, 32, 32);
  return Opaque(64, 192, 64);
}

void GuildMemberPanel::Configure(const platform::Properties& p) {
  // Pairs each property key with the field it fills. An empty path leaves the template null, and
  // Refresh then skips the rows of that list.
  for (auto [key, field] : {std::pair{"templateGuildMemberListElement", &m_TemplateGuildMemberListElement},
                            std::pair{"templateGuildRequestListElement", &m_TemplateGuildRequestListElement}}) {
    const std::string path = p.String(key);
    *field = path.empty() ? nullptr : platform::LoadTemplate(path);
  }
}

void GuildMemberPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickLeave", [this] { ClickLeave(); });
  parts.Operation("ClickMemberCount", [this] { ClickMemberCount(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineRequest, "Panel/HeadlineRequest/Text");
  parts.Bind(m_LeaveText, "Panel/Button/Text");
  parts.Bind(m_MaxText, "Panel/ButtonMax/Text");
  parts.Bind(m_MemberControl, "Panel/MemberControl");
  parts.Bind(m_MemberList, "Panel/MemberControl/List/Scrollable/Rect/Content");
  parts.Bind(m_Count, "Panel/MemberControl/Count");
  parts.Bind(m_RequestControl, "Panel/RequestControl");
  parts.Bind(m_RequestList, "Panel/RequestControl/List/Scrollable/Rect/Content");
}

void GuildMemberPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildMemberPanel.Headline"));
  ui::SetText(m_HeadlineRequest, Language::Get("GuildMemberPanel.Request.Headline"));
  ui::SetText(m_LeaveText, Language::Get("GuildMemberPanel.LeaveGuild"));
  ui::SetText(m_MaxText, Language::Get("GuildMemberPanel.EditMemberCount"));
  // Removes whatever rows the layout brings along, so that none show before the first reply.
  for (const auto* list : {&m_MemberList, &m_RequestList})
    if (platform::GameObject* go = list->Get()) Helper::DestroyChilds(go);
}

void GuildMemberPanel::Start() {
  Refresh(false);
  RefreshMemberList();
}

// Also runs when the member list cannot be loaded, so the scene's log is refreshed in that case
// too.
void GuildMemberPanel::ClosePanel() {
  if (GuildController* scene = GuildController::Instance.Get()) scene->RefreshGuildLog();
  DefaultPanel::ClosePanel();
}

void GuildMemberPanel::RefreshMemberList() {
  RequestFactory::GuildMembers(platform::Bind(this, &GuildMemberPanel::RequestGuildMembers));
}

// Serves the first load and the reload after an answered request alike; a failed reload therefore
// closes a panel that was already showing.
void GuildMemberPanel::RequestGuildMembers(bool result) {
  if (result) Refresh(true);
  else ClosePanel();
}

void GuildMemberPanel::Refresh(bool visible) {
  SetVisible(visible);
  if (!visible) {
    // Still covering the screen while the list is awaited.
    if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
    return;
  }
  if (platform::GameObject* list = m_MemberList.Get()) {
    // The rows are rebuilt from nothing on each visible refresh; without this a reload would
    // append a second copy of the list.
    Helper::DestroyChilds(list);
    for (const auto& member : Data::m_GuildMember) {
      if (!member || !m_TemplateGuildMemberListElement) continue;
      platform::GameObject* row = platform::Instantiate(*m_TemplateGuildMemberListElement, list);
      // The tap action keeps a copy of the id rather than the member record, so it does not depend
      // on the record still being there after a reload.
      DrawPerson(row, this, member->m_Icon, member->m_Name, member->m_Level, [this, id = member->m_Id] { ClickUserIcon(id); });
      ui::SetText(row, "Rank", Helper::GetGuildRankName(member->m_Rank));
      if (auto* rank = row->Find<platform::Text>("Rank")) {
        const Color32 c = Helper::GetGuildRankColor(member->m_Rank);
        rank->color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
      }
      if (platform::GameObject* status = row->TryFind("Status")) {
        auto* group = status->GetComponent<platform::CanvasGroup>();
        if (!group) group = status->AddComponent<platform::CanvasGroup>();
        // Status 0 makes the sign fully transparent instead of switching the object off, so the
        // object stays active in the row.
        group->alpha = member->m_Status == 0 ? 0.0f : 1.0f;
        if (auto* tint = status->Find<platform::Image>("Color"); tint && member->m_Status != 0)
          tint->color = StatusColor(member->m_Status);
      }
    }
  }
  if (platform::GameObject* list = m_RequestList.Get()) {
    Helper::DestroyChilds(list);
    for (const auto& request : Data::m_GuildRequest) {
      if (!request || !m_TemplateGuildRequestListElement) continue;
      platform::GameObject* row = platform::Instantiate(*m_TemplateGuildRequestListElement, list);
      DrawPerson(row, this, request->m_Icon, request->m_Name, request->m_Level,
                 [this, id = request->m_UserId] { ClickUserIcon(id); });
      // Two ids are in play: the portrait opens the profile by m_UserId, while the buttons answer
      // the request by its own m_Id. They must not be swapped.
      const int64_t id = request->m_Id;
      // Type 1 can be declined with mode 24 or accepted with mode 23. Any other type can just be
      // cancelled with mode 22, so the second button is hidden.
      if (request->m_Type == 1) {
        RowButton(row, "Button1", "GuildMemberPanel.Request.Decline", this, [this, id] { ClickRequest(24, id); });
        RowButton(row, "Button2", "GuildMemberPanel.Request.Accept", this, [this, id] { ClickRequest(23, id); });
      } else {
        RowButton(row, "Button1", "All.Cancel", this, [this, id] { ClickRequest(22, id); });
        RowButton(row, "Button2", nullptr, this, nullptr);
      }
    }
  }
  ui::SetText(m_Count, Language::Get("GuildMemberPanel.Member.Count", static_cast<int32_t>(Data::m_GuildMember.size()),
                                     Data::m_Guild->m_MembersMax));
}

void GuildMemberPanel::ClickUserIcon(int64_t userId) { guild_profile::ShowAdmin(userId); }

void GuildMemberPanel::ClickRequest(int32_t mode, int64_t id) {
  Server::Log("ClickRequest(" + std::to_string(mode) + "," + std::to_string(id) + ")");
  RequestFactory::GuildRequest(platform::Bind(this, &GuildMemberPanel::RequestGuildRequest), mode, id);
}

// Success starts the load again, and the lists change once that reply reaches RequestGuildMembers.
// On failure the rows stay as they are.
void GuildMemberPanel::RequestGuildRequest(bool result) {
  if (result) RefreshMemberList();
}

void GuildMemberPanel::ClickLeave() {
  YesNoPanel* question = YesNoPanel::Show();
  if (!question) return;
  question->SetHeadline(Language::Get("YesNoPanel.LeaveGuild.Headline"));
  question->SetContent(Language::Get("YesNoPanel.LeaveGuild.Content"));
  question->SetYes(Language::Get("YesNoPanel.LeaveGuild.Yes"));
  question->SetNo(Language::Get("YesNoPanel.LeaveGuild.No"));
  question->OnClickYes.AddListener(this, [this] { ClickLeaveYes(); });
}

// Leaving is sent as an admin request on the player's own id.
void GuildMemberPanel::ClickLeaveYes() {
  Server::Log("ClickLeaveYes");
  RequestFactory::GuildAdmin(platform::Bind(this, &GuildMemberPanel::RequestGuildAdmin), Data::m_Id, 0);
}

// The test below reads Data::m_GuildId, so the id must already be updated when this callback runs.
// The chat reconnects before the scene changes, and the main scene is loaded whether or not the id
// is 0. A failed request leaves the panel open.
void GuildMemberPanel::RequestGuildAdmin(bool result) {
  if (!result) return;
  // Out of the guild: the socket leaves the guild's chat.
  if (Data::m_GuildId == 0) ChatServer::Reconnect();
  MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
}

void GuildMemberPanel::ClickMemberCount() { GuildMemberCountPanel::Show(); }
