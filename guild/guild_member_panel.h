#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "shell/default_panel.h"

// The guild's people: the members with rank and status, the open applications to the guild and
// its invitations, answered here; leaving the guild; the member-slot panel. Invisible until the
// member list arrives; closed when the server refuses it.
class GuildMemberPanel : public DefaultPanel<GuildMemberPanel> {
 public:
  std::shared_ptr<const platform::Template> m_TemplateGuildMemberListElement;
  std::shared_ptr<const platform::Template> m_TemplateGuildRequestListElement;
  platform::ObjectRef m_MemberControl, m_MemberList;
  platform::ObjectRef m_RequestControl, m_RequestList;

  static GuildMemberPanel* Show();
  // Asks the scene to reload its log, then closes.
  void ClosePanel();
  void Refresh(bool visible);
  void RefreshMemberList();
  void ClickUserIcon(int64_t userId);
  void ClickRequest(int32_t mode, int64_t id);
  void ClickLeave();
  void ClickLeaveYes();
  void ClickMemberCount();
  void RequestGuildMembers(bool result);
  void RequestGuildRequest(bool result);
  void RequestGuildAdmin(bool result);

  // The status sign's tint by a member's status (1 to 3; 0 shows no sign).
  static platform::Color StatusColor(int32_t status);

 protected:
  void Configure(const platform::Properties& p) override;
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineRequest, m_LeaveText, m_MaxText, m_Count;
};

// The player's profile in guild-admin mode (UserPanel::Show(userId, true)) and its closing, which
// live in home/ above: home/ installs both when the program starts; a test may replace them.
namespace guild_profile {
void SetProfile(std::function<void(int64_t userId)> showAdmin, std::function<void()> close);
void ShowAdmin(int64_t userId);
void Close();
}  // namespace guild_profile
