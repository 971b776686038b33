#pragma once
#include <cstdint>
#include <memory>

#include "shell/default_panel.h"

// The public card of any guild: emblem, name, level, tax, access mode, description and
// members. A player without a guild joins or applies from it. Invisible until the card's data
// arrives; closed when the server refuses it.
class GuildPanel : public DefaultPanel<GuildPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateGuildMemberListElement;
  platform::ObjectRef m_InfoControl, m_MemberControl, m_MemberList;
  int64_t m_GuildId = 0;
  int32_t m_GuildRequestMode = 0;

  static GuildPanel* Show(int64_t guildId);
  void Refresh(bool visible);
  void ClickButton1();
  void ClickButton2();
  void ClickUserIcon(int64_t userId);
  void OnButtonReport();
  void RequestGuildInfo(bool result);
  void RequestGuildRequest(bool result);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineMember, m_ReportText;
  platform::Ref<platform::Button> m_Button1, m_Button2, m_ButtonReport;
  platform::Ref<platform::Text> m_Button1Text;
};
