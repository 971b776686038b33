#pragma once
#include <memory>

#include "shell/default_panel.h"

// The plain guild search of a member: guilds with their profiles, no actions. Invisible until
// the first list arrives; closed when a list is refused.
class GuildSearchPanel : public DefaultPanel<GuildSearchPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateGuildListElement;
  platform::ObjectRef m_GuildSearchControl, m_GuildSearchList;

  static GuildSearchPanel* Show() { return Open(); }
  void ButtonSearchOnClick();
  void ClickGuildIcon(int64_t guildId);
  void Refresh();
  void RequestGuildSearch(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_SearchName, m_SearchButton;
  platform::Ref<platform::InputField> m_SearchInput;
};
