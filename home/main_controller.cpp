/*
 * Runs the main scene's menu: it finds the scene's buttons, connects them to the panels they open
 * and keeps their badges in step with the flags in Data. Awake binds and labels the buttons and
 * locks those above the player's level; Start then draws what Data already holds and asks the
 * server for news. The answer comes to RequestMain, which redraws the badges, adds the event
 * labels and opens what is due. Other screens change a flag in Data and call RefreshMenuNew to
 * make it visible.
 */
#include "home/main_controller.h"

#include <algorithm>
#include <string_view>

#include "build_config.h"
#include "duel/duel_panel.h"
#include "dungeon/adventure_panel.h"
#include "guild/guild_icon.h"
#include "guild/guild_start_panel.h"
#include "net/request_factory.h"
#include "platform/device/device.h"
#include "platform/engine/callback.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "events/calendar_panel_v2.h"
#include "events/competition_panels.h"
#include "events/event_panels.h"
#include "shell/menu_seams.h"
#include "home/show_control.h"
#include "chests/task_panel.h"
#include "tavern/tavern_panel.h"
#include "home/mail_panel.h"
#include "shell/message_panel.h"
#include "home/news_panel.h"
#include "home/settings_panel.h"
#include "shell/sound.h"
#include "home/story_panel.h"
#include "shell/ui.h"
#include "shell/user_icon.h"
#include "home/user_icon_panel.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(MainController);

// One row describes a whole button. The member pointers say which field receives it and which
// method a tap calls, so Awake can set up the feature buttons in one loop.
struct MainController::FeatureButton {
  const char* path;  // below "TopMenuButtons"
  platform::Ref<platform::Button> MainController::*field;
  const char* label;  // none for the guild button, whose label follows the guild
  void (MainController::*click)();
};

const MainController::FeatureButton MainController::kFeatures[9] = {
    {"Group1/MenuMailbox", &MainController::m_MenuMailbox, "Menu.Mailbox", &MainController::ClickMailbox},
    {"Group1/MenuEvents", &MainController::m_MenuEvents, "Menu.Events", &MainController::ClickEvent},
    {"Group2/MenuTasks", &MainController::m_MenuTasks, "Menu.Tasks", &MainController::ClickTasks},
    {"Group2/MenuTavern", &MainController::m_MenuTavern, "Menu.Tavern", &MainController::ClickTavern},
    {"Group3/MenuCompetition", &MainController::m_MenuCompetition, "Menu.Competition",
     &MainController::ClickCompetition},
    {"Group3/MenuCalendar", &MainController::m_MenuCalendar, "Menu.Calendar", &MainController::ShowCalendar},
    {"Group4/MenuAdventure", &MainController::m_MenuAdventure, "Menu.Adventure", &MainController::ClickAdventure},
    {"Group5/MenuDuels", &MainController::m_MenuDuels, "Menu.Duels", &MainController::ClickDuels},
    {"Group6/MenuGuild", &MainController::m_MenuGuild, nullptr, &MainController::ClickGuild},
};

namespace {
// The account buttons need no field of their own; RefreshMenuNew and UpdateMenuEvent find the ones
// they need by name.
struct AccountButton {
  const char* name;
  const char* text;
  void (MainController::*click)();
};
const AccountButton kAccount[] = {
    {"MenuUserIcon", "Main.UserIcon", &MainController::ClickMyPortrait},
    {"MenuWiki", "Main.Faq", &MainController::ClickFaq},
    {"MenuStory", "Main.Story", &MainController::ClickStory},
    {"MenuNews", "Main.News", &MainController::ClickNews},
    {"MenuSettings", "Menu.Settings", &MainController::ClickSettings},
};

// One dot-separated part of a version: whole numbers by their value (of any length), anything else
// as text.
bool PartBefore(std::string_view a, std::string_view b) {
  // An empty part is not a number; without that test it would count as one, since it contains no
  // other character.
  const auto number = [](std::string_view p) { return !p.empty() && p.find_first_not_of("0123456789") == p.npos; };
  if (!number(a) || !number(b)) return a < b;
  // Drops leading zeros, so "007" becomes "7". A part of zeros only becomes empty, which sorts
  // below every other number.
  const auto value = [](std::string_view p) { return p.substr(std::min(p.find_first_not_of('0'), p.size())); };
  a = value(a);
  b = value(b);
  // Without leading zeros the longer number is the larger one: 9 comes before 10 by length, 19
  // before 21 by text. Comparing digits as text cannot overflow, however long the part is.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// "1.9.0" comes before "1.10.0"; a missing part counts as 0, so "1.5" and "1.5.0" are the same.
bool VersionBefore(std::string_view a, std::string_view b) {
  // Runs until both versions are used up, so in "1.5" against "1.5.1" the third part is compared
  // as 0 against 1.
  while (!a.empty() || !b.empty()) {
    const auto take = [](std::string_view& rest) {
      const size_t dot = std::min(rest.find('.'), rest.size());
      std::string_view part = rest.substr(0, dot);
      // Skips the dot as well. The limit matters for the last part, where no dot follows and dot +
      // 1 would pass the end.
      rest.remove_prefix(std::min(dot + 1, rest.size()));
      return part.empty() ? std::string_view("0") : part;
    };
    const std::string_view pa = take(a), pb = take(b);
    // Both directions are tested because only equal parts may go on to the next; the first
    // difference decides.
    if (PartBefore(pa, pb)) return true;
    if (PartBefore(pb, pa)) return false;
  }
  return false;
}

platform::GameObject* ObjectOf(const platform::Ref<platform::Button>& button) {
  return button ? button->Object() : nullptr;
}

void Badge(const platform::Ref<platform::Button>& button, bool on) {
  if (platform::GameObject* go = ObjectOf(button)) ui::SetBadge(go, on);
}
}  // namespace

void MainController::Awake() {
  DefaultController::Awake();
  Instance = this;
  // The feature screens refresh the badges through the seam; it reaches whichever menu exists.
  menu_seams::SetRefreshMenuNew([] {
    // The function captures no menu and looks up Instance at each call, so it stays usable after
    // this menu is gone and then does nothing.
    if (MainController* menu = Instance.Get()) menu->RefreshMenuNew();
  });
  platform::device::SetOrientation(platform::device::Orientation::Portrait);

  platform::GameObject* account = platform::FindObject("AccountControl");
  m_AccountControl = account;
  DrawBottomMenu(MySceneManager::SCENE_MAIN);
  if (!account) {
    platform::log::Error("MainController: the main scene has no \"AccountControl\"");
  } else {
    m_UserIcon = account->Find<UserIcon>("MenuUserIcon/UserIcon");
    for (const AccountButton& entry : kAccount) {
      platform::GameObject* go = account->Find(entry.name);
      if (!go) continue;
      ui::SetText(go, "Text", Language::Get(entry.text));
      // The row holds a pointer to a member function, so the call needs this menu as its object.
      if (auto* button = go->GetComponent<platform::Button>())
        button->onClick.AddListener(this, [this, click = entry.click] { (this->*click)(); });
    }
  }

  platform::GameObject* groups = platform::FindObject("TopMenuButtons");
  if (!groups) platform::log::Error("MainController: the main scene has no \"TopMenuButtons\"");
  for (const FeatureButton& entry : kFeatures) {
    auto* button = groups ? groups->Find<platform::Button>(entry.path) : nullptr;
    // Assigned even when the button was not found, which leaves the field empty; the methods using
    // these fields check for that.
    this->*entry.field = button;
    if (!button) continue;
    if (entry.label) ui::SetText(button->Object(), "Label", Language::Get(entry.label));
    // Badges start switched off, and Refresh in Start turns on those whose flags are set.
    ui::SetBadge(button->Object(), false);
    button->onClick.AddListener(this, [this, click = entry.click] { (this->*click)(); });
  }

  // Decided here only: a level reached while the scene is open counts at its next load.
  Lock(m_MenuAdventure.Get(), Data::m_Level < kAdventureLevel);
  Lock(m_MenuDuels.Get(), Data::m_Level < kDuelsLevel);
}

void MainController::Lock(platform::Button* button, bool locked) {
  if (!button) return;
  platform::GameObject* go = button->Object();
  // A locked button is drawn at 70 percent opacity. Unlocking writes full white again, so a tint
  // set in the scene is lost either way.
  const platform::Color tint{1, 1, 1, locked ? 0.7f : 1.0f};
  for (const char* part : {"Icon", "Label"}) {
    if (platform::GameObject* child = go->Find(part))
      if (auto* graphic = child->GetComponent<platform::Graphic>()) graphic->color = tint;
  }
  if (platform::GameObject* banner = go->Find("Banner")) banner->SetActive(locked);
  button->interactable = !locked;
}

void MainController::Start() {
  MySceneManager::FadeIn();
  ShowTutorial();
  ShowVersionInfo();
  // Draws from the data already held, so the menu is filled before the server answers and stays
  // filled if the request fails.
  Refresh();
  RequestFactory::Main(platform::Bind(this, &MainController::RequestMain));
}

void MainController::OnDestroy() {
  // Clears the reference only while it still points to this menu; a newer menu may have set it in
  // its own Awake, and that one must stay reachable.
  if (Instance == platform::Ref<MainController>(this)) Instance = {};
}

void MainController::Refresh() {
  // The name is escaped so that markup characters in it show as plain text instead of formatting
  // the label.
  if (platform::GameObject* account = m_AccountControl.Get())
    ui::SetText(account, "Name", platform::EscapeMarkup(Data::m_Name));
  SetUserIcon(Data::m_Icon);
  // Must come before RefreshMenuNew, which draws the tasks badge from the flag set here.
  UpdateTaskNew();
  RefreshMenuNew();
}

void MainController::SetUserIcon(std::string_view icon) {
  if (UserIcon* view = m_UserIcon.Get()) view->Set(icon);
}

void MainController::UpdateTaskNew() {
  int done = 0;
  // Adds 1 for each task whose value has reached its target, so both lists must run in parallel
  // and the targets must not be shorter.
  for (size_t i = 0; i < Data::m_TaskValue.size(); ++i) done += Data::m_TaskValue[i] >= Data::m_TaskTarget[i];
  // Three finished tasks raise the flag while the first box is at 0, and five do so while the
  // second is at 0. With four finished and the first box no longer at 0, nothing changes. The flag
  // is only raised here, not cleared.
  if (done >= 3 && Data::m_TaskBox1 == 0) Data::m_NewTasks = true;
  if (done == 5 && Data::m_TaskBox2 == 0) Data::m_NewTasks = true;
}

void MainController::RefreshMenuNew() {
  Badge(m_MenuMailbox, Data::m_NewMailbox);
  Badge(m_MenuTasks, Data::m_NewTasks);
  Badge(m_MenuCompetition, Data::m_NewCompetition);
  // Without events there is nothing new to see, so a leftover flag is cleared before the badge is
  // drawn.
  if (Data::m_Event.empty()) Data::m_NewEvents = false;
  Badge(m_MenuEvents, Data::m_NewEvents);

  if (platform::GameObject* guild = ObjectOf(m_MenuGuild)) {
    auto* emblem = guild->Find<GuildIcon>("GuildIcon");
    // A guild id other than 0 requires Data::m_Guild to be set, as it is read without a check. The
    // same button shows raid news for members and guild news for players without a guild.
    if (Data::m_GuildId != 0) {
      if (emblem) emblem->Set(Data::m_Guild->m_Icon);
      ui::SetText(guild, "Label", platform::EscapeMarkup(Data::m_Guild->m_Name));
      ui::SetBadge(guild, Data::m_NewRaid);
    } else {
      if (emblem) emblem->SetMenuGuildless();
      ui::SetText(guild, "Label", Language::Get("Menu.Guild"));
      ui::SetBadge(guild, Data::m_NewGuild);
    }
  }
  if (platform::GameObject* account = m_AccountControl.Get())
    if (platform::GameObject* settings = account->Find("MenuSettings")) ui::SetBadge(settings, Data::m_NewSettings);
}

void MainController::UpdateMenuEvent() {
  UpdateBottomMenuEvent();
  platform::GameObject* account = m_AccountControl.Get();
  const struct {
    const char* name;
    platform::GameObject* button;
  } labels[] = {{"Adventure", ObjectOf(m_MenuAdventure)},
                {"Duel", ObjectOf(m_MenuDuels)},
                {"Competition", ObjectOf(m_MenuCompetition)},
                {"UserIcon", account ? account->Find("MenuUserIcon") : nullptr}};
  // Each call adds another label to the button and removes none, so calling this twice in one
  // scene would stack them.
  for (const auto& label : labels)
    if (label.button && Helper::IsEventLabelActive(label.name)) platform::Instantiate("prefab/EventLabel", label.button);
}

void MainController::ShowVersionInfo() {
  const std::string version = platform::device::AppVersion();
  // An empty latest version means there is nothing to compare with. An equal or newer app also
  // gets no message.
  if (Data::m_Latest.empty() || !VersionBefore(version, Data::m_Latest)) return;
  MessagePanel::Show(Language::Get(Data::m_Outdated != 0 ? "Main.MessageBox.VersionOutdated"
                                                         : "Main.MessageBox.VersionLatest",
                                   Data::m_Latest));
  // Recording the running version as the latest makes the next check find nothing newer, so the
  // message does not return each time the scene loads, until Data receives another value.
  Data::m_Outdated = 0;
  Data::m_Latest = version;
}

void MainController::RequestMain(bool result) {
  // After a failure the menu keeps what Start has drawn.
  if (!result) return;
  RefreshMenuNew();
  UpdateMenuEvent();
  if (!Data::m_Show.empty())
    if (auto* banner = platform::FindObject("ShowControl"); banner && banner->GetComponent<ShowControl>())
      banner->GetComponent<ShowControl>()->Initialize();
  if (Data::m_CalendarShow) {
    // Cleared before the calendar opens, so returning to this scene does not open it again.
    Data::m_CalendarShow = false;
    CalendarPanelV2::Show();
  }
}

void MainController::ClickMailbox() { MailPanel::Show(); }
void MainController::ClickEvent() { EventListPanel::Show(); }
void MainController::ClickTasks() { TaskPanel::Show(); }
void MainController::ClickTavern() { TavernPanel::Show(); }
void MainController::ClickCompetition() { CompetitionPanel::Show(); }
void MainController::ShowCalendar() { CalendarPanelV2::Show(); }
void MainController::ClickAdventure() { AdventurePanel::Show(); }
void MainController::ClickDuels() { DuelPanel::Show(); }

void MainController::ClickGuild() {
  // Members go to the guild scene, while players without a guild get a panel over the menu.
  if (Data::m_GuildId != 0) {
    SoundHelper::Play(Sound::GuildOpenTab);
    MySceneManager::LoadScene(MySceneManager::SCENE_GUILD);
  } else {
    GuildStartPanel::Show();
  }
}

void MainController::ClickMyPortrait() { UserIconPanel::Show(); }

void MainController::ClickSettings() {
  Data::TutorialStepDone(14);
  SettingsPanel::Show();
}

void MainController::ClickStory() { StoryPanel::Show(); }
void MainController::ClickNews() { NewsPanel::Show(); }

void MainController::ClickFaq() {
  // Language 1 is German; all others get the English page.
  platform::device::OpenLink(std::string(build::kWikiUrl) +
                             (Data::m_LangId == 1 ? "doku.php?id=de:start" : "doku.php?id=en:start"));
}

void MainController::ClickChangelog() {
  platform::device::OpenLink(std::string(build::kWebUrl) + (Data::m_LangId == 1 ? "/de/changelog" : "/en/changelog"));
}
