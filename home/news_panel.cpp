/*
 * Fetches the announcements once when the panel starts and shows them as a list beside one opened
 * item. The server's answer rebuilds the rows from Data::m_News and settles the selection; the
 * opened item is then drawn by ShowSelection, which a click on a row uses as well. The selection
 * is kept as an id and looked up on each draw, so an entry that is gone gives an empty reader.
 */
#include "home/news_panel.h"

#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(NewsPanel);

void NewsPanel::Configure(const platform::Properties& p) {
  const std::string path = p.String("templateNewsElement");
  m_TemplateNewsElement = path.empty() ? nullptr : platform::LoadTemplate(path);
}

void NewsPanel::DeclareParts(platform::Parts& parts) {
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineText, "Panel/HeadlineText");
  parts.Bind(m_HeadlineTextText, "Panel/HeadlineText/Text");
  parts.Bind(m_Text, "Panel/TextControl/Scroll View/Viewport/Content/Text");
  parts.Bind(m_List, "Panel/NewsControl/Area/Scrollable/Rect/Content");
}

void NewsPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("NewsPanel.Headline"));
  m_Selection = 0;
  // Awake empties the wish for a certain news item, so SetAutoOpen counts when called after Awake
  // and before the answer arrives.
  m_AutoOpen.clear();
  SetVisible(false);
}

void NewsPanel::Start() {
  RequestFactory::News(platform::Bind(this, &NewsPanel::RequestNews), Data::m_LangId);
}

std::shared_ptr<DataNews> NewsPanel::GetNews(int32_t id) {
  for (const auto& news : Data::m_News)
    if (news && news->m_Id == id) return news;
  return nullptr;
}

void NewsPanel::RequestNews(bool result) {
  if (!result) {
    ClosePanel();
    return;
  }
  SetVisible(true);
  platform::GameObject* list = m_List.Get();
  if (list) Helper::DestroyChilds(list);
  for (const auto& news : Data::m_News) {
    // Without a list or template no rows appear, yet the selection below is still made and shown.
    if (!news || !list || !m_TemplateNewsElement) continue;
    platform::GameObject* row = platform::Instantiate(*m_TemplateNewsElement, list);
    ui::SetText(row, "Label", platform::EscapeMarkup(news->m_Title));
    ui::SetText(row, "Date", platform::EscapeMarkup(news->m_Date));
    if (auto* button = row->GetComponent<platform::Button>()) {
      button->onClick.RemoveAllListeners();
      // The id is copied into the listener, because the loop's reference ends long before a click.
      button->onClick.AddListener(this, [this, id = news->m_Id] { ClickNews(id); });
    }
  }
  // The first entry is the default; a match on m_NewsId replaces it, and an unknown m_AutoOpen
  // leaves it standing.
  if (!Data::m_News.empty() && Data::m_News.front()) m_Selection = Data::m_News.front()->m_Id;
  if (!m_AutoOpen.empty()) {
    for (const auto& news : Data::m_News) {
      if (news && news->m_NewsId == m_AutoOpen) {
        m_Selection = news->m_Id;
        break;
      }
    }
  }
  ShowSelection();
}

void NewsPanel::ShowSelection() {
  const auto news = GetNews(m_Selection);
  if (platform::GameObject* headline = m_HeadlineText.Get()) headline->SetActive(news != nullptr);
  if (!news) {
    ui::SetText(m_Text, "");
    return;
  }
  ui::SetText(m_HeadlineTextText, platform::EscapeMarkup(news->m_Title));
  ui::SetText(m_Text, Language::Format(kReaderFormat, platform::EscapeMarkup(news->m_Date),
                                       platform::EscapeMarkup(news->m_Text)));
}

void NewsPanel::ClickNews(int32_t id) {
  Server::Log("ClickNews(" + std::to_string(id) + ")");
  m_Selection = id;
  ShowSelection();
}
