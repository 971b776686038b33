/*
 * Fills the guild scene from the shared Data state and leads its taps to the guild's panels. Awake
 * binds the parts and wires the side menu, Start sends the guild request, and a good answer
 * reaches RequestGuild, which rebuilds the news and log lists. Those lists are snapshots, so a
 * change in Data shows only after UpdateGuildNews or UpdateGuildLog has run again. The bottom
 * menu's badges work the other way: Update reads their flags from Data each frame.
 */
#include "guild/guild_controller.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "guild/guild_bank_panel.h"
#include "guild/guild_buff_panel.h"
#include "guild/guild_exchange_panel.h"
#include "guild/guild_icon.h"
#include "guild/guild_member_panel.h"
#include "guild/guild_news_panel.h"
#include "guild/guild_raid_panel.h"
#include "guild/guild_search_panel.h"
#include "guild/guild_settings_panel.h"
#include "guild/guild_shop_panel.h"
#include "guild/guild_task_panel.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "platform/engine/callback.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "shell/ui.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(GuildController);

namespace {

// "dd.MM.yyyy" in local time.
std::string LocalDate(platform::WallTime t) {
  // localtime_r fills the caller's own struct, where localtime would return one shared by the
  // whole process. A date with a four-digit year takes 10 characters and the terminator, well
  // within the buffer.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

// One button of the bottom menu. The pointers to members let a constant table name the field to
// fill and the method to call before a controller exists.
struct BottomEntry {
  platform::ObjectRef GuildController::*field;
  const char* label;
  const char* icon;
  void (GuildController::*click)();
};

// Buttons are created in this order, and DrawBottomGuildMenu treats the first two rows differently
// by index, so a row inserted at the top shifts which badges it clears. ClickHome is inherited;
// its member pointer converts implicitly to the derived class.
const BottomEntry kBottom[] = {
    {&GuildController::m_MenuMain2, "Menu.Home", "menu/home", &GuildController::ClickHome},
    {&GuildController::m_MenuRaid, "Menu.GuildRaids", "menu/guildraids", &GuildController::ClickGuildRaid},
    {&GuildController::m_MenuBank, "Menu.GuildBank", "menu/guildbank", &GuildController::ClickGuildBank},
    {&GuildController::m_MenuShop, "Menu.GuildShop", "menu/guildshop", &GuildController::ClickGuildShop},
    {&GuildController::m_MenuExchange, "Menu.GuildExchange", "menu/guildexchange", &GuildController::ClickGuildExchange},
};

// One entry of the side menu. Its object is already in the scene and bound in DeclareParts, so
// unlike a bottom entry it needs no icon and its field is read, not written.
struct SideEntry {
  platform::ObjectRef GuildController::*field;
  const char* label;
  void (GuildController::*click)();
};

const SideEntry kSide[] = {
    {&GuildController::m_MenuSettings, "Menu.GuildSettings", &GuildController::ClickGuildSettings},
    {&GuildController::m_MenuMembers, "Menu.GuildMembers", &GuildController::ClickMembers},
    {&GuildController::m_MenuBuffs, "Menu.GuildBuffs", &GuildController::ClickBuffs},
    {&GuildController::m_MenuTasks, "Menu.GuildTasks", &GuildController::ClickTasks},
    {&GuildController::m_MenuSearch, "Menu.GuildSearch", &GuildController::ClickSearch},
};

// Makes click the button's sole listener: older ones are removed first, so binding the same entry
// twice still gives one call per tap. A missing entry or one without a button is passed over.
void BindTap(platform::GameObject* entry, GuildController* owner, void (GuildController::*click)()) {
  auto* button = entry ? entry->GetComponent<platform::Button>() : nullptr;
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(owner, [owner, click] { (owner->*click)(); });
}

}  // namespace

// The five objects of the bottom menu have no path here because DrawBottomGuildMenu creates them
// and stores their references itself; only their parent is bound.
void GuildController::DeclareParts(platform::Parts& parts) {
  parts.Bind(m_Panel, "Panel");
  parts.Bind(m_Headline, "Panel/Headline/Text");
  parts.Bind(m_HeadlineLog, "Panel/HeadlineLog/Text");
  parts.Bind(m_PanelPlus, "Panel/PanelPlus");
  parts.Bind(m_NewsList, "Panel/NewsControl/Scrollable/Rect/Content");
  parts.Bind(m_LogList, "Panel/LogControl/Scrollable/Rect/Content");
  parts.Bind(m_BottomMenu, "BottomMenu");
  parts.Bind(m_MenuSettings, "MenuSettings");
  parts.Bind(m_MenuMembers, "MenuMembers");
  parts.Bind(m_MenuBuffs, "MenuBuffs");
  parts.Bind(m_MenuTasks, "MenuTasks");
  parts.Bind(m_MenuSearch, "MenuSearch");
  parts.Bind(m_SearchIcon, "MenuSearch/GuildIcon");
  parts.Operation("ClickNewsAdd", [this] { ClickNewsAdd(); });
}

void GuildController::Awake() {
  DefaultController::Awake();
  Instance = this;
  // Must come before the drawing and the texts below, which read the references bound here.
  BindParts("scene/Guild");
  DrawBottomGuildMenu();
  ui::SetText(m_Headline, Language::Get("Guild.News.Headline"));
  ui::SetText(m_HeadlineLog, Language::Get("Guild.Log.Headline"));
  // Decided once per visit: a rank change shows at the next load of the scene.
  if (platform::GameObject* plus = m_PanelPlus.Get()) plus->SetActive(Data::m_GuildRank > 5);
  for (const SideEntry& entry : kSide) {
    platform::GameObject* go = (this->*entry.field).Get();
    if (!go) continue;
    ui::SetText(go, "Label", Language::Get(entry.label));
    ui::SetBadge(go, false);
    BindTap(go, this, entry.click);
  }
}

void GuildController::Start() {
  DefaultController::Start();
  MySceneManager::FadeIn();
  if (GuildIcon* emblem = m_SearchIcon.Get()) emblem->SetMenuGuildless();
  // Clears the buttons made in Awake before making new ones, so the menu still ends up with five
  // entries, and the fields then refer to the new set.
  DrawBottomGuildMenu();
  // The last flag asks for the log; RefreshGuildLog sends the same request with that flag alone.
  RequestFactory::Guild(platform::Bind(this, &GuildController::RequestGuild), true, true, true);
}

void GuildController::Update() { UpdateBottomGuildMenuNew(); }

void GuildController::OnDestroy() {
  // Cleared only while it still refers to this object: if the next controller's Awake has already
  // run, Instance is that one's and has to stay.
  if (Instance == platform::Ref<GuildController>(this)) Instance = {};
}

// Empties the menu and fills it from kBottom. The old buttons go before the template is checked,
// so without a template the menu stays empty.
void GuildController::DrawBottomGuildMenu() {
  auto button = platform::LoadTemplate("prefab/BottomMenuButton");
  platform::GameObject* menu = m_BottomMenu.Get();
  if (!menu) return;
  Helper::DestroyChilds(menu);
  if (!button) return;
  for (size_t i = 0; i < std::size(kBottom); ++i) {
    const BottomEntry& entry = kBottom[i];
    platform::GameObject* go = platform::Instantiate(*button, menu);
    // Stores the new button in the field named by the row, which is where the badge update looks
    // for it.
    this->*entry.field = platform::ObjectRef(go);
    ui::SetText(go, "Label", Language::Get(entry.label));
    if (auto* icon = go->Find<platform::Image>("Icon")) {
      icon->Object()->SetActive(true);
      ui::SetImage(icon, assets::Resource(entry.icon));
    }
    // Turns the badge off for bank, shop and exchange, indices 2 to 4. Home, raid and shop are
    // then set each frame; bank and exchange get no further update here.
    if (i >= 2) ui::SetBadge(go, false);
    BindTap(go, this, entry.click);
  }
}

void GuildController::UpdateBottomGuildMenuNew() {
  // Three flags share the home badge, so it stays lit until the last of them is cleared. The
  // button is looked up on every call, which lets the badge follow a redrawn menu.
  m_BadgeMain2.Set(m_MenuMain2.Get(), Data::m_NewCraftsmen || Data::m_NewHeroes || Data::m_NewTrading);
  m_BadgeRaid.Set(m_MenuRaid.Get(), Data::m_NewRaid);
  m_BadgeShop.Set(m_MenuShop.Get(), Data::m_NewGuildShop);
}

void GuildController::UpdateGuildNews() {
  platform::GameObject* list = m_NewsList.Get();
  if (!list) return;
  Helper::DestroyChilds(list);
  auto row = platform::LoadTemplate("prefab/GuildNewsElement");
  if (!row) return;
  std::vector<std::shared_ptr<DataGuildNews>> news;
  for (const auto& [id, entry] : Data::m_GuildNews)
    if (entry) news.push_back(entry);
  // Newest first. The stable sort keeps entries with equal timestamps in the container's order, so
  // they don't swap places between two redraws.
  std::stable_sort(news.begin(), news.end(), [](const auto& a, const auto& b) { return a->m_Timestamp > b->m_Timestamp; });
  // The rank is read at each rebuild, whereas the plus button keeps what Awake decided.
  const bool editor = Data::m_GuildRank > 5;
  for (const auto& entry : news) {
    platform::GameObject* go = platform::Instantiate(*row, list);
    // The format carries its own color tag, so only the inserted name and text are escaped;
    // otherwise a tag typed by a player would be read as markup.
    ui::SetText(go, "Text",
                Language::Format(kNewsFormat, platform::EscapeMarkup(entry->m_Name), LocalDate(entry->m_Timestamp),
                                 platform::EscapeMarkup(entry->m_Text)));
    auto* button = go->GetComponent<platform::Button>();
    if (!button) continue;
    button->interactable = editor;
    button->onClick.RemoveAllListeners();
    // Captures the id by value, so a tap doesn't depend on the entry still being in Data.
    if (editor) button->onClick.AddListener(this, [this, id = entry->m_Id] { ClickNews(id); });
  }
}

// Rebuilds the log in the order Data holds it, without sorting. The text comes from the entry's
// type: type 3 looks up "GuildLog:3".
void GuildController::UpdateGuildLog() {
  platform::GameObject* list = m_LogList.Get();
  if (!list) return;
  Helper::DestroyChilds(list);
  auto row = platform::LoadTemplate("prefab/GuildLogElement");
  if (!row) return;
  for (const auto& entry : Data::m_GuildLog) {
    if (!entry) continue;
    const std::string key = Language::Format("GuildLog:{0}", entry->m_Type);
    const std::string user = platform::EscapeMarkup(entry->m_UserName);
    const std::string approval = platform::EscapeMarkup(entry->m_ApprovalUserName);
    std::string text;
    // The names present decide the arguments: none, the user alone, or both. With only an approval
    // name the last case applies and the user argument is empty, so the approval name remains the
    // second one.
    if (entry->m_UserName.empty() && entry->m_ApprovalUserName.empty()) text = Language::Get(key);
    else if (entry->m_ApprovalUserName.empty()) text = Language::Get(key, user);
    else text = Language::Get(key, user, approval);
    platform::GameObject* go = platform::Instantiate(*row, list);
    ui::SetText(go, "Text", Language::Format(kLogFormat, LocalDate(entry->m_Timestamp), text));
  }
}

void GuildController::RefreshGuildLog() {
  RequestFactory::Guild(platform::Bind(this, &GuildController::RequestGuildLog), false, false, true);
}

void GuildController::RequestGuild(bool result) {
  // A failed request leaves both lists as they were.
  if (!result) return;
  UpdateBottomGuildMenuNew();
  UpdateGuildNews();
  UpdateGuildLog();
}

void GuildController::RequestGuildLog(bool result) {
  if (result) UpdateGuildLog();
}

void GuildController::ClickNews(int64_t newsId) {
  Server::Log("ClickNews(" + std::to_string(newsId) + ")");
  GuildNewsPanel::Show(newsId);
}
// There is no existing entry to pass, so the id is 0.
void GuildController::ClickNewsAdd() { GuildNewsPanel::Show(0); }
void GuildController::ClickSearch() { GuildSearchPanel::Show(); }
void GuildController::ClickMembers() { GuildMemberPanel::Show(); }
void GuildController::ClickBuffs() { GuildBuffPanel::Show(); }
void GuildController::ClickGuildSettings() { GuildSettingsPanel::Show(); }
void GuildController::ClickGuildBank() { GuildBankPanel::Show(); }
void GuildController::ClickGuildRaid() { GuildRaidPanel::Show(); }
void GuildController::ClickGuildShop() { GuildShopPanel::Show(); }
void GuildController::ClickGuildExchange() { GuildExchangePanel::Show(); }
void GuildController::ClickTasks() { GuildTaskPanel::Show(); }
