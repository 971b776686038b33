#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "shell/default_panel.h"

class DataNews;

// The news reader: the game's announcements in the player's language, fetched when it opens;
// invisible until they arrive, closed when the server refuses.
class NewsPanel : public DefaultPanel<NewsPanel> {
 public:
  static constexpr const char* kReaderFormat = "<color=#0008>{0}</color>\n\n{1}";

  std::shared_ptr<const platform::Template> m_TemplateNewsElement;
  platform::ObjectRef m_List;
  platform::Ref<platform::Text> m_Text;
  int32_t m_Selection = 0;
  std::string m_AutoOpen;

  static NewsPanel* Show() { return Open(); }
  // The news (by the server's id) to select once the list arrives.
  void SetAutoOpen(std::string newsId) { m_AutoOpen = std::move(newsId); }
  void ClickNews(int32_t id);
  static std::shared_ptr<DataNews> GetNews(int32_t id);
  void RequestNews(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void ShowSelection();
  platform::Ref<platform::Text> m_Headline, m_HeadlineTextText;
  platform::ObjectRef m_HeadlineText;
};
