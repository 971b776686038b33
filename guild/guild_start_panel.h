#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

// The whole guild feature of a player without a guild: guilds to join or apply to, the
// player's applications and invitations, and the founding of a guild by name. Invisible until
// the first list arrives; closed when a list is refused. Joining, accepting an invitation or
// founding reconnects the socket client, so that the guild chat follows, and enters the guild scene.
class GuildStartPanel : public DefaultPanel<GuildStartPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateGuildListElement;
  platform::ObjectRef m_GuildSearchControl, m_GuildSearchList;
  platform::ObjectRef m_GuildRequestControl, m_GuildRequestList;
  platform::ObjectRef m_GuildCreationControl;
  int32_t m_GuildRequestMode = 0;

  static GuildStartPanel* Show() { return Open(); }
  void OnClickSearch();
  void ButtonGuildCreateOnClick();
  void ClickRequest(int32_t mode, int64_t id);
  void ClickGuildIcon(int64_t guildId);
  void Refresh();
  void RequestGuildStart(bool result);
  void RequestGuildCreate(bool result);
  void RequestGuildRequest(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  void SendStart(const std::string& search);
  platform::Ref<platform::Text> m_Headline, m_HeadlineRequest, m_HeadlineCreation;
  platform::Ref<platform::Text> m_SearchName, m_SearchButton;
  platform::Ref<platform::Text> m_CreationName, m_CreationCosts, m_CreationInfo, m_CreationButton;
  platform::Ref<platform::InputField> m_SearchInput, m_NameInput;
};
