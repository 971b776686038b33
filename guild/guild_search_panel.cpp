/*
 * Lists guilds found by name and opens the profile of the one clicked. Start() sends a first
 * search and the button sends further ones with the typed text; both answers arrive in
 * RequestGuildSearch(). On success Refresh() rebuilds the rows from Data::m_GuildSearch, which
 * holds the latest result.
 */
#include "guild/guild_search_panel.h"

#include <string>

#include "guild/guild_list_row.h"
#include "guild/guild_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildSearchPanel);

void GuildSearchPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateGuildListElement");
  m_TemplateGuildListElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void GuildSearchPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ButtonSearchOnClick", [this] { ButtonSearchOnClick(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_GuildSearchControl, "Panel/GuildSearchControl");
  parts.Bind(m_GuildSearchList, "Panel/GuildSearchControl/List/Scrollable/Rect/Content");
  parts.Bind(m_SearchName, "Panel/GuildSearchControl/Search");
  parts.Bind(m_SearchButton, "Panel/GuildSearchControl/Button/Text");
  parts.Bind(m_SearchInput, "Panel/GuildSearchControl/InputField");
}

void GuildSearchPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildSearchPanel.Headline"));
  ui::SetText(m_SearchName, Language::Get("GuildSearchPanel.Search.Name"));
  ui::SetText(m_SearchButton, Language::Get("GuildSearchPanel.Search.Button"));
  if (platform::GameObject* list = m_GuildSearchList.Get()) Helper::DestroyChilds(list);
  SetVisible(false);
  // The panel is invisible until the first answer, but it must already catch clicks, or they would
  // reach the screen beneath.
  if (auto* group = GetComponent<platform::CanvasGroup>()) group->blocksRaycasts = group->coversWhenClear = true;
}

void GuildSearchPanel::Start() {
  RequestFactory::GuildSearch(platform::Bind(this, &GuildSearchPanel::RequestGuildSearch), "");
}

void GuildSearchPanel::ButtonSearchOnClick() {
  const platform::InputField* field = m_SearchInput.Get();
  RequestFactory::GuildSearch(platform::Bind(this, &GuildSearchPanel::RequestGuildSearch), field ? field->GetText() : "");
}

void GuildSearchPanel::ClickGuildIcon(int64_t guildId) { GuildPanel::Show(guildId); }

// Serves the first search and the later ones alike, so a refusal closes the panel even when it
// already shows a list.
void GuildSearchPanel::RequestGuildSearch(bool result) {
  if (result) Refresh();
  else ClosePanel();
}

void GuildSearchPanel::Refresh() {
  SetVisible(true);
  platform::GameObject* list = m_GuildSearchList.Get();
  if (!list) return;
  // The old rows go first, otherwise each search would append to the previous result.
  Helper::DestroyChilds(list);
  for (const auto& guild : Data::m_GuildSearch) {
    if (!guild) continue;
    // The click handler takes a copy of the id, so it doesn't depend on the search entry, which a
    // later search may replace while the row exists.
    const int64_t id = guild->m_Id;
    AddGuildRow(m_TemplateGuildListElement.get(), list, this, guild->m_Icon, guild->m_Name,
                Language::Get("GuildListElement.InfoExt", guild->m_Level, guild->m_Members, guild->m_MembersMax),
                [this, id] { ClickGuildIcon(id); });
  }
}
