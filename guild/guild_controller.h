#pragma once
#include <cstdint>

#include "platform/ui/parts.h"
#include "platform/ui/widgets.h"
#include "shell/default_controller.h"

class GuildIcon;

// The guild scene (scene 7), home of a guild's members: the news and the log, a side menu and
// a bottom guild menu of five entries each, and the badges of the bottom menu every frame.
// It keeps the base's scene id 0 and leaves the base's bottom menu off.
class GuildController : public DefaultController {
 public:
  static inline platform::Ref<GuildController> Instance;

  platform::ObjectRef m_Panel;
  platform::ObjectRef m_MenuMain2, m_MenuRaid, m_MenuBank, m_MenuShop, m_MenuExchange;
  platform::ObjectRef m_MenuSettings, m_MenuMembers, m_MenuBuffs, m_MenuTasks, m_MenuSearch;

  void DrawBottomGuildMenu();
  void UpdateBottomGuildMenuNew();
  void UpdateGuildNews();
  void UpdateGuildLog();
  // The log alone, fetched again.
  void RefreshGuildLog();
  void ClickNews(int64_t newsId);
  void ClickNewsAdd();
  void ClickMembers();
  void ClickBuffs();
  void ClickSearch();
  void ClickGuildSettings();
  void ClickGuildBank();
  void ClickGuildRaid();
  void ClickGuildShop();
  void ClickGuildExchange();
  void ClickTasks();
  void RequestGuild(bool result);
  void RequestGuildLog(bool result);

  // The row texts, "<color=#0000bf>{0} ({1})</color> {2}" and "{0}   {1}".
  static constexpr const char* kNewsFormat = "<color=#0000bf>{0} ({1})</color> {2}";
  static constexpr const char* kLogFormat = "{0}   {1}";

 protected:
  void DeclareParts(platform::Parts& parts) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  platform::Ref<platform::Text> m_Headline, m_HeadlineLog;
  platform::ObjectRef m_PanelPlus, m_NewsList, m_LogList, m_BottomMenu;
  platform::Ref<GuildIcon> m_SearchIcon;
  ui::Badge m_BadgeMain2, m_BadgeRaid, m_BadgeShop;  // set every frame
};
