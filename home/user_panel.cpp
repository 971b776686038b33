/*
 * Shows a player's profile from Data::m_UserInfo. Show stores whose profile is wanted, Start hides
 * the panel and requests the data, and the answer either draws it through Refresh(true) or closes
 * the panel. CanInvite and CanAdminister decide which guild actions are offered and are asked
 * again on the click. The second button has two roles, guild administration or blocking, chosen by
 * m_Admin. The guild panels are opened through profile_seams, where another function can be put in
 * their place.
 */
#include "home/user_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "duel/duel_panel.h"
#include "guild/guild_admin_panel.h"
#include "guild/guild_icon.h"
#include "guild/guild_panel.h"
#include "net/request_factory.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "home/chat_panel.h"
#include "shell/message_panel.h"
#include "shell/ui.h"
#include "shell/user_icon.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"

VARNHOLD_COMPONENT(UserPanel);

namespace profile_seams {
namespace {
// The function lives in a local static, so it is constructed on first use and can be set from
// other static initialisers in any order.
std::function<void(int64_t)>& GuildOpener() {
  static std::function<void(int64_t)> show;
  return show;
}
std::function<void(int64_t)>& AdminOpener() {
  static std::function<void(int64_t)> show;
  return show;
}
}  // namespace

void SetShowGuild(std::function<void(int64_t)> show) { GuildOpener() = std::move(show); }
// An empty function means the real panel opens, so setting an empty one brings the default back.
void ShowGuild(int64_t guildId) {
  if (GuildOpener()) GuildOpener()(guildId);
  else GuildPanel::Show(guildId);
}
void SetShowGuildAdmin(std::function<void(int64_t)> show) { AdminOpener() = std::move(show); }
void ShowGuildAdmin(int64_t userId) {
  if (AdminOpener()) AdminOpener()(userId);
  else GuildAdminPanel::Show(userId);
}
}  // namespace profile_seams

// The fields are set after Open returns and must be in place before Start runs, because Start
// sends m_UserId to the server.
UserPanel* UserPanel::Show(int64_t userId, bool isAdmin) {
  UserPanel* panel = Open();
  if (!panel) return nullptr;
  panel->m_UserId = userId;
  panel->m_Admin = isAdmin;
  return panel;
}

void UserPanel::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineGuild, "Panel/HeadlineGuild/Text");
  parts.Bind(m_HeadlineHero, "Panel/HeadlineHero/Text");
  parts.Bind(m_InfoControl, "Panel/InfoControl");
  parts.Bind(m_UserIcon, "Panel/InfoControl/IconBorder/UserIcon");
  parts.Bind(m_Name, "Panel/InfoControl/Name");
  parts.Bind(m_Level, "Panel/InfoControl/Level");
  parts.Bind(m_DuelRankElement, "Panel/InfoControl/DuelRankElement");
  parts.Bind(m_GuildControl, "Panel/GuildControl");
  parts.Bind(m_GuildButton, "Panel/GuildControl");
  parts.Bind(m_GuildIcon, "Panel/GuildControl/GuildIcon");
  parts.Bind(m_GuildName, "Panel/GuildControl/GuildName");
  parts.Bind(m_GuildLevel, "Panel/GuildControl/GuildLevel");
  parts.Bind(m_GuildRank, "Panel/GuildControl/GuildRank");
  parts.Bind(m_NoGuild, "Panel/NoGuild");
  parts.Bind(m_HeroControl, "Panel/HeroControl");
  parts.Bind(m_HeroList, "Panel/HeroControl/List");
  parts.Bind(m_Button1, "Panel/Button1");
  parts.Bind(m_Button1Text, "Panel/Button1/Text");
  parts.Bind(m_Button2, "Panel/Button2");
  parts.Bind(m_Button2Text, "Panel/Button2/Text");
  parts.Operation("ClosePanel", [this] { ClosePanel(); });
}

void UserPanel::Awake() {
  PreparePanel(this, true);
  ui::SetText(m_Headline, Language::Get("UserPanel.Headline"));
  ui::SetText(m_HeadlineGuild, Language::Get("Menu.Guild"));
  ui::SetText(m_HeadlineHero, Language::Get("UserPanel.Hero.Headline"));
  ui::OnClick(m_GuildButton, this, [this] { ClickGuild(); });
  ui::OnClick(m_Button1, this, [this] { ClickButton1(); });
  ui::OnClick(m_Button2, this, [this] { ClickButton2(); });
}

void UserPanel::Start() {
  StartPanel();
  // Clears the panel without touching Data::m_UserInfo, which may still describe the profile seen
  // before.
  Refresh(false);
  RequestFactory::UserInfo(platform::Bind(this, &UserPanel::RequestUserInfo), m_UserId);
}

void UserPanel::RequestUserInfo(bool result) {
  if (result) Refresh(true);
  else ClosePanel();
}

// The invited player must have no guild, and the viewer needs at least officer rank.
bool UserPanel::CanInvite() const { return Data::m_UserInfo->m_GuildId == 0 && Data::m_GuildRank >= kOfficerRank; }

// The check against 0 matters: two players without a guild both have id 0 and would otherwise
// count as members of the same one.
bool UserPanel::CanAdminister() const {
  return Data::m_GuildId != 0 && Data::m_GuildId == Data::m_UserInfo->m_GuildId && Data::m_GuildRank >= kOfficerRank;
}

// Refresh hides both buttons first, so a button appears only if this is called for it.
void UserPanel::ShowButton(const platform::Ref<platform::Button>& button, const platform::Ref<platform::Text>& text,
                           const char* key, bool enabled) {
  platform::Button* b = button.Get();
  if (!b) return;
  b->Object()->SetActive(true);
  b->interactable = enabled;
  ui::SetText(text, Language::Get(key));
}

void UserPanel::DrawDuelRank(int32_t points) {
  platform::GameObject* element = m_DuelRankElement.Get();
  if (auto* rank = element ? element->GetComponent<DuelRankElement>() : nullptr) rank->Set(points);
}

// Old hero rows are destroyed and both buttons hidden on every call, so a repeated refresh neither
// doubles rows nor leaves a button that no longer applies. With visible false it returns before
// reading Data::m_UserInfo.
void UserPanel::Refresh(bool visible) {
  SetVisibleCovering(visible);  // the screen beneath stays still while the profile loads
  if (platform::GameObject* list = m_HeroList.Get()) Helper::DestroyChilds(list);
  for (const auto* button : {&m_Button1, &m_Button2})
    if (platform::Button* b = button->Get()) b->Object()->SetActive(false);
  if (!visible) return;

  const DataUserInfo& info = *Data::m_UserInfo;
  if (UserIcon* icon = m_UserIcon.Get()) icon->Set(info.m_Icon);
  // Names are escaped so that markup characters in them appear as plain text.
  ui::SetText(m_Name, platform::EscapeMarkup(info.m_Name));
  ui::SetText(m_Level, Language::Get("All.Level", info.m_Level));
  DrawDuelRank(info.m_DuelPoints);

  if (platform::GameObject* list = m_HeroList.Get()) {
    for (const auto& hero : info.m_Heroes) {
      if (!hero) continue;
      platform::GameObject* row = platform::Instantiate("prefab/HeroElement", list);
      if (!row) continue;
      if (auto* background = row->TryFind("Background"))
        ui::SetImage(background->GetComponent<platform::Image>(), Helper::GetHeroBackground(hero->m_BaseId));
      if (auto* portrait = row->TryFind("Background/Icon"))
        ui::SetImage(portrait->GetComponent<platform::Image>(), Helper::GetHeroIcon(hero->m_IconId));
      ui::SetText(row, "Level/Text", std::to_string(hero->m_Level));
      ui::SetText(row, "Name", platform::EscapeMarkup(hero->m_Name));
      // The rows here are for display only: they take no click, and the life, mission and info
      // parts of the prefab are switched off.
      if (auto* button = row->GetComponent<platform::Button>()) button->interactable = false;
      for (const char* part : {"LifeBorder", "LifeBorder/LifeBar", "MissionBorder", "MissionBorder/Text", "Info"})
        if (platform::GameObject* go = row->TryFind(part)) go->SetActive(false);
    }
  }

  const bool hasGuild = info.m_GuildId != 0;
  if (platform::GameObject* none = m_NoGuild.Get()) none->SetActive(!hasGuild);
  if (platform::GameObject* guild = m_GuildControl.Get()) guild->SetActive(hasGuild);
  if (hasGuild) {
    if (GuildIcon* emblem = m_GuildIcon.Get()) emblem->Set(info.m_GuildIcon);
    ui::SetText(m_GuildName, platform::EscapeMarkup(info.m_GuildName));
    ui::SetText(m_GuildLevel, Language::Get("All.Level", info.m_GuildLevel));
    ui::SetText(m_GuildRank, Helper::GetGuildRankName(info.m_GuildRank));
  }

  if (CanInvite()) ShowButton(m_Button1, m_Button1Text, "UserPanel.Invite", true);
  if (m_Admin) {
    if (CanAdminister()) {
      const bool own = Data::m_Id == info.m_Id;
      // A leader may open the administration on their own profile; otherwise the member's rank
      // must be strictly below the viewer's, so equal ranks leave the button visible but disabled.
      const bool enabled = (Data::m_GuildRank == kLeaderRank && own) || info.m_GuildRank < Data::m_GuildRank;
      ShowButton(m_Button2, m_Button2Text, "UserPanel.Admin", enabled);
    }
  } else if (Data::m_Id != info.m_Id) {
    ShowButton(m_Button2, m_Button2Text, "UserPanel.Block", true);
  }
}

void UserPanel::ClickGuild() {
  if (Data::m_UserInfo->m_GuildId != 0) profile_seams::ShowGuild(Data::m_UserInfo->m_GuildId);
}

void UserPanel::ClickButton1() {
  // The data may have changed since the button was drawn, so the condition is checked again.
  if (!CanInvite()) return;
  m_GuildRequestMode = kModeInvite;
  RequestFactory::GuildRequest(platform::Bind(this, &UserPanel::RequestGuildRequest), kModeInvite,
                               Data::m_UserInfo->m_Id);
}

void UserPanel::RequestGuildRequest(bool result) {
  // The answer carries only success or failure, so the mode stored by the click tells what was
  // asked.
  if (!result || m_GuildRequestMode != kModeInvite) return;
  MessagePanel::Show(Language::Get("UserPanel.MessageBox.Invite"));
  ClosePanel();
}

// Follows the same choice as Refresh: administration in admin mode, blocking otherwise.
void UserPanel::ClickButton2() {
  const DataUserInfo& info = *Data::m_UserInfo;
  if (m_Admin) {
    if (CanAdminister()) profile_seams::ShowGuildAdmin(m_UserId);
    return;
  }
  if (Data::m_Id == info.m_Id) return;
  auto& blocked = Config::m_Blocked;
  // Blocking goes by the raw name, not the escaped one shown. A name already listed is not added
  // twice, and the click then ends without a message.
  if (std::find(blocked.begin(), blocked.end(), info.m_Name) != blocked.end()) return;
  blocked.push_back(info.m_Name);
  Config::Save();
  ChatPanel* chat = ChatPanel::Instance.Get();
  if (!chat) return;  // the profile stays open and says nothing
  // The name is already in the list at this point, so the chat redraws with the block in effect.
  chat->RefreshBlocked();
  chat->RefreshChat();
  MessagePanel::Show(Language::Get("UserPanel.BlockInfo"));
  ClosePanel();
}
