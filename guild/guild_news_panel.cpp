/*
 * Edits one guild news entry, or writes a new one, through a single kind of request. Show stores
 * the entry's id, Start looks it up in the shared news and sets the field and buttons to match,
 * and both buttons then send that id. The shared callback refreshes the scene's news and closes
 * the panel.
 */
#include "guild/guild_news_panel.h"

#include <string>

#include "guild/guild_controller.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/language.h"

VARNHOLD_COMPONENT(GuildNewsPanel);

GuildNewsPanel* GuildNewsPanel::Show(int64_t newsId) {
  GuildNewsPanel* panel = Open();
  // The id is stored after Open returns and is read in Start, so Start must not run inside Open.
  if (panel) panel->m_NewsId = newsId;
  return panel;
}

void GuildNewsPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Operation("ClickButtonSave", [this] { ClickButtonSave(); });
  parts.Operation("ClickButtonDelete", [this] { ClickButtonDelete(); });
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_Input, "Panel/InputField");
  parts.Bind(m_Placeholder, "Panel/InputField/Placeholder");
  parts.Bind(m_ButtonDelete, "Panel/ButtonDelete");
  parts.Bind(m_DeleteText, "Panel/ButtonDelete/Text");
  parts.Bind(m_ButtonSave, "Panel/ButtonSave");
  parts.Bind(m_SaveText, "Panel/ButtonSave/Text");
}

void GuildNewsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("GuildNewsPanel.Headline"));
  ui::SetText(m_Placeholder, Language::Get("GuildNewsPanel.News.Placeholder"));
  ui::SetText(m_DeleteText, Language::Get("GuildNewsPanel.Delete"));
  ui::SetText(m_SaveText, Language::Get("GuildNewsPanel.Save"));
}

void GuildNewsPanel::Start() {
  // Id 0 skips the lookup and ends up the same as an id that is not found: an empty field and no
  // delete button.
  auto found = m_NewsId != 0 ? Data::m_GuildNews.find(m_NewsId) : Data::m_GuildNews.end();
  platform::Button* remove = m_ButtonDelete.Get();
  if (found != Data::m_GuildNews.end() && found->second) {
    const DataGuildNews& news = *found->second;
    // The field shows the text as written; it reads no markup.
    if (platform::InputField* input = m_Input.Get()) input->SetTextWithoutNotify(news.m_Text);
    if (remove) remove->Object()->SetActive(true);
    if (news.m_UserId != Data::m_Id) {
      // Another member's entry: it can be deleted, not changed.
      if (platform::InputField* input = m_Input.Get()) input->interactable = false;
      if (platform::Button* save = m_ButtonSave.Get()) save->interactable = false;
    }
  } else {
    // An id without an entry is reset to 0, so that saving sends a new entry instead of naming one
    // that is not there.
    m_NewsId = 0;
    if (remove) remove->Object()->SetActive(false);
  }
}

// The last argument tells saving (false) from deleting (true). The text goes out as typed, without
// a check for an empty field.
void GuildNewsPanel::ClickButtonSave() {
  const platform::InputField* input = m_Input.Get();
  RequestFactory::GuildNews(platform::Bind(this, &GuildNewsPanel::RequestGuildNews), m_NewsId,
                            input ? input->GetText() : "", false);
}

void GuildNewsPanel::ClickButtonDelete() {
  RequestFactory::GuildNews(platform::Bind(this, &GuildNewsPanel::RequestGuildNews), m_NewsId, "", true);
}

// On failure the panel stays open with the typed text, so the player can try again.
void GuildNewsPanel::RequestGuildNews(bool result) {
  if (!result) return;
  if (GuildController* scene = GuildController::Instance.Get()) scene->UpdateGuildNews();
  ClosePanel();
}
