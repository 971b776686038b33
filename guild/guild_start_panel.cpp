/*
 * Turns two lists in the shared Data, found guilds and pending requests, into rows whose buttons
 * send numbered actions to the server. SendStart asks for the lists and RequestGuildStart draws
 * them through Refresh. ClickRequest keeps the action's mode, because the answer brings only
 * success or failure, and RequestGuildRequest picks the next step from it. An action that brings
 * no membership leads back to SendStart; one that does reconnects the chat and then loads the
 * guild scene.
 */
#include "guild/guild_start_panel.h"

#include <string>

#include "guild/guild_list_row.h"
#include "guild/guild_panel.h"
#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(GuildStartPanel);

void GuildStartPanel::Configure(const platform::Properties& p) {
  // An empty path leaves the template null. Refresh hands that null on to AddGuildRow and skips a
  // row that comes back null.
  const std::string path = p.String("templateGuildListElement");
  m_TemplateGuildListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildStartPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("OnClickSearch", [this] { OnClickSearch(); });
  parts.Operation("ButtonGuildCreateOnClick", [this] { ButtonGuildCreateOnClick(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineRequest, "Panel/HeadlineRequest/Text");
  parts.Bind(m_HeadlineCreation, "Panel/HeadlineCreation/Text");
  parts.Bind(m_GuildSearchControl, "Panel/GuildSearchControl");
  parts.Bind(m_GuildSearchList, "Panel/GuildSearchControl/List/Scrollable/Rect/Content");
  parts.Bind(m_SearchName, "Panel/GuildSearchControl/Search");
  parts.Bind(m_SearchButton, "Panel/GuildSearchControl/Button/Text");
  parts.Bind(m_SearchInput, "Panel/GuildSearchControl/InputField");
  parts.Bind(m_GuildRequestControl, "Panel/GuildRequestControl");
  parts.Bind(m_GuildRequestList, "Panel/GuildRequestControl/List/Scrollable/Rect/Content");
  parts.Bind(m_GuildCreationControl, "Panel/GuildCreationControl");
  parts.Bind(m_CreationName, "Panel/GuildCreationControl/Name");
  parts.Bind(m_CreationCosts, "Panel/GuildCreationControl/Costs");
  parts.Bind(m_CreationInfo, "Panel/GuildCreationControl/Info/Text");
  parts.Bind(m_CreationButton, "Panel/GuildCreationControl/Button/Text");
  parts.Bind(m_NameInput, "Panel/GuildCreationControl/NameInputField");
}

void GuildStartPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildStartPanel.Search.Headline"));
  ui::SetText(m_HeadlineRequest, Language::Get("GuildStartPanel.Request.Headline"));
  ui::SetText(m_HeadlineCreation, Language::Get("GuildStartPanel.Creation.Headline"));
  ui::SetText(m_SearchName, Language::Get("GuildStartPanel.Search.Name"));
  ui::SetText(m_SearchButton, Language::Get("GuildStartPanel.Search.Button"));
  ui::SetText(m_CreationName, Language::Get("GuildStartPanel.Creation.Name"));
  ui::SetText(m_CreationCosts, Language::Get("GuildStartPanel.Creation.Costs"));
  ui::SetText(m_CreationInfo, Language::Get("GuildStartPanel.Creation.Info"));
  ui::SetText(m_CreationButton, Language::Get("GuildStartPanel.Creation.Button"));
  for (platform::GameObject* list : {m_GuildSearchList.Get(), m_GuildRequestList.Get()})
    if (list) Helper::DestroyChilds(list);
  m_GuildRequestMode = 0;
  // Still covering the screen while the first answer is awaited.
  SetVisible(false);
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
}

// Asks with no search text, the same call that follows a cancelled application or a declined
// invitation.
void GuildStartPanel::Start() { SendStart(""); }

void GuildStartPanel::SendStart(const std::string& search) {
  RequestFactory::GuildStart(platform::Bind(this, &GuildStartPanel::RequestGuildStart), search);
}

void GuildStartPanel::OnClickSearch() {
  // A missing input field counts as an empty search, which equals the request sent by Start.
  const platform::InputField* field = m_SearchInput.Get();
  SendStart(field ? field->GetText() : "");
}

void GuildStartPanel::ButtonGuildCreateOnClick() {
  const platform::InputField* field = m_NameInput.Get();
  // The name goes out as typed; whether it is accepted is known only from the answer in
  // RequestGuildCreate.
  RequestFactory::GuildCreate(platform::Bind(this, &GuildStartPanel::RequestGuildCreate), field ? field->GetText() : "");
}

// What the id means depends on the mode: Refresh passes a guild's id with 10 (join) and 11
// (apply), but a request's id with 12 (cancel), 13 (accept) and 14 (decline).
void GuildStartPanel::ClickRequest(int32_t mode, int64_t id) {
  Server::Log("ClickRequest(" + std::to_string(mode) + ", " + std::to_string(id) + ")");
  // Set before the request is sent, so that the answer cannot meet the mode of an earlier click.
  m_GuildRequestMode = mode;
  RequestFactory::GuildRequest(platform::Bind(this, &GuildStartPanel::RequestGuildRequest), mode, id);
}

void GuildStartPanel::ClickGuildIcon(int64_t guildId) { GuildPanel::Show(guildId); }

// Answers the first fetch, a search and the reload after a request alike. A refusal of any of them
// closes the panel, even when lists are already on show.
void GuildStartPanel::RequestGuildStart(bool result) {
  if (result) Refresh();
  else ClosePanel();
}

void GuildStartPanel::RequestGuildCreate(bool result) {
  // A refusal leaves the panel open, so the player can try another name.
  if (!result) return;
  Refresh();
  // A founder is a member too: the guild chat follows as after a join.
  ChatServer::Reconnect();
  MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
}

void GuildStartPanel::RequestGuildRequest(bool result) {
  // After a refusal the rows stay as drawn, and the next ClickRequest overwrites the stored mode.
  if (!result) return;
  // Joining (10) and accepting an invitation (13) make the player a member. Modes 11, 12 and 14 go
  // on to the reload below.
  if (m_GuildRequestMode == 13 || m_GuildRequestMode == 10) {
    // The guild chat follows the new membership.
    ChatServer::Reconnect();
    MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
    return;
  }
  m_GuildRequestMode = 0;
  // The rows change when this second answer arrives, not now: after a cancel with mode 12 the old
  // application stays on show until RequestGuildStart redraws.
  SendStart("");
}

// Rebuilds both lists from nothing on each call. The first call also makes the panel visible,
// which Awake had hidden.
void GuildStartPanel::Refresh() {
  SetVisible(true);
  const platform::Template* row = m_TemplateGuildListElement.get();
  if (platform::GameObject* list = m_GuildSearchList.Get()) {
    Helper::DestroyChilds(list);
    for (const auto& guild : Data::m_GuildSearch) {
      if (!guild) continue;
      // The closures below copy the id instead of holding the guild entry, so a later tap does not
      // depend on Data::m_GuildSearch still containing it.
      const int64_t id = guild->m_Id;
      platform::GameObject* go =
          AddGuildRow(row, list, this, guild->m_Icon, guild->m_Name,
                      Language::Get("GuildListElement.InfoExt", guild->m_Level, guild->m_Members, guild->m_MembersMax),
                      [this, id] { ClickGuildIcon(id); });
      if (!go) continue;
      // A guild with 29 of 30 members has room, one with 30 of 30 has none. The flag goes to the
      // button for joining and for applying alike.
      const bool room = guild->m_Members < guild->m_MembersMax;
      // Mode 0 lets the player in at once (10) and mode 1 takes an application (11). Any other
      // mode counts as closed and gets no action.
      if (guild->m_Mode == 0)
        ShowRowButton(go, "Button1", Language::Get("GuildStartPanel.Request.Join"), room, this,
                      [this, id] { ClickRequest(10, id); });
      else if (guild->m_Mode == 1)
        ShowRowButton(go, "Button1", Language::Get("GuildStartPanel.Request.Request"), room, this,
                      [this, id] { ClickRequest(11, id); });
      else
        ShowRowButton(go, "Button1", Language::Get("GuildStartPanel.Request.Closed"), false, this, nullptr);
    }
  }
  if (platform::GameObject* list = m_GuildRequestList.Get()) {
    Helper::DestroyChilds(list);
    for (const auto& request : Data::m_GuildRequest) {
      if (!request) continue;
      // Two ids are needed here: the request's own id for the buttons, and the guild's id for the
      // icon, which opens that guild's panel.
      const int64_t id = request->m_Id;
      const int64_t guildId = request->m_GuildId;
      platform::GameObject* go = AddGuildRow(row, list, this, request->m_Icon, request->m_Name,
                                             Language::Get("GuildListElement.Info", request->m_Level, request->m_Members),
                                             [this, guildId] { ClickGuildIcon(guildId); });
      if (!go) continue;
      // Type 1 is the player's own application, which can only be withdrawn. Type 2 is an
      // invitation and needs both buttons, accept and decline.
      if (request->m_Type == 1) {
        ShowRowButton(go, "Button1", Language::Get("GuildStartPanel.Request.Cancel"), true, this,
                      [this, id] { ClickRequest(12, id); });
      } else if (request->m_Type == 2) {
        ShowRowButton(go, "Button1", Language::Get("GuildStartPanel.Request.Accept"), true, this,
                      [this, id] { ClickRequest(13, id); });
        ShowRowButton(go, "Button2", Language::Get("GuildStartPanel.Request.Decline"), true, this,
                      [this, id] { ClickRequest(14, id); });
      } else {
        // Unknown kind: the template's caption, no action.
        ShowRowButton(go, "Button1", "", true, this, nullptr);
      }
    }
  }
}
