#pragma once
#include <cstdint>

#include "shell/default_panel.h"

// Acts on one member of the guild: gives a rank, removes the member, or, for the leader acting
// on himself, dissolves the guild. Shows the profile that the profile panel loaded, and closes
// when that profile is of another player than the one it was opened for.
class GuildAdminPanel : public DefaultPanel<GuildAdminPanel> {
 public:
  platform::ObjectRef m_RankControl, m_InfoControl, m_KickControl, m_DeleteControl;
  platform::Ref<platform::Toggle> m_KickToggle, m_DeleteToggle;
  platform::Ref<platform::Button> m_KickButton, m_DeleteButton;
  int64_t m_UserId = 0;
  int32_t m_Rank = 0;
  int32_t m_RequestRank = 0;  // 9, 8, 5 or 1: a new rank; 0 remove; -1 dissolve

  static GuildAdminPanel* Show(int64_t userId);
  void Refresh();
  void ClickButtonRank();
  void ClickButtonKick();
  void ClickButtonDelete();
  void RequestGuildAdmin(bool result);

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  static constexpr int32_t kRanks[] = {9, 8, 5, 1};
  platform::Ref<platform::Toggle> m_RankToggle[4];
  platform::Ref<platform::Text> m_RankLabel[4];
  platform::Ref<platform::Text> m_Headline, m_HeadlineRank, m_HeadlineKick, m_HeadlineDelete, m_RankButtonText;
  platform::Ref<platform::Text> m_KickInfo, m_KickLabel, m_KickText, m_DeleteInfo, m_DeleteLabel, m_DeleteText;
};
