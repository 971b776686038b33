#pragma once
#include <cstdint>
#include <functional>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_panel.h"

class GuildIcon;
class UserIcon;

// What the profile opens of the guild screens: a guild's info card and the administration of a
// member of the own guild. Tests may replace both.
namespace profile_seams {
void SetShowGuild(std::function<void(int64_t guildId)> show);
void ShowGuild(int64_t guildId);  // GuildPanel::Show unless a test replaced it
void SetShowGuildAdmin(std::function<void(int64_t userId)> show);
void ShowGuildAdmin(int64_t userId);  // GuildAdminPanel::Show unless a test replaced it
}  // namespace profile_seams

// Any player's profile, the own one included: avatar, name, level, duel rank, heroes and guild.
// A guild officer (rank 8 and above) invites a guildless player or, in administration mode,
// opens the administration of a member; anyone else's chat lines can be blocked from here.
class UserPanel : public DefaultPanel<UserPanel> {
 public:
  static constexpr int32_t kOfficerRank = 8;
  static constexpr int32_t kLeaderRank = 9;
  static constexpr int32_t kModeInvite = 21;

  platform::ObjectRef m_InfoControl;
  platform::ObjectRef m_GuildControl;
  platform::ObjectRef m_HeroControl;
  platform::ObjectRef m_DuelRankElement;
  int64_t m_UserId = 0;
  bool m_Admin = false;
  platform::Ref<platform::Button> m_Button1;
  platform::Ref<platform::Button> m_Button2;
  int32_t m_GuildRequestMode = 0;

  static UserPanel* Show(int64_t userId, bool isAdmin);
  void ClickGuild();
  void ClickButton1();
  void ClickButton2();
  void RequestUserInfo(bool result);
  void RequestGuildRequest(bool result);
  void Refresh(bool visible);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;

 private:
  bool CanInvite() const;
  bool CanAdminister() const;  // the admin button is offered (enabled or not)
  void ShowButton(const platform::Ref<platform::Button>& button, const platform::Ref<platform::Text>& text,
                  const char* key, bool enabled);
  // The duel rank widget of the info control: icon, rank name and points.
  void DrawDuelRank(int32_t points);

  platform::Ref<platform::Text> m_Headline, m_HeadlineGuild, m_HeadlineHero, m_Name, m_Level, m_GuildName, m_GuildLevel,
      m_GuildRank, m_Button1Text, m_Button2Text;
  platform::Ref<UserIcon> m_UserIcon;
  platform::Ref<GuildIcon> m_GuildIcon;
  platform::ObjectRef m_NoGuild, m_HeroList;
  platform::Ref<platform::Button> m_GuildButton;
};
