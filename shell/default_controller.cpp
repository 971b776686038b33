/*
 * Runs what the scenes share: the chat connection, the list of open panels, the bottom menu with
 * its badges, and the back key. DrawBottomMenu binds the menu's buttons through the kMenu table
 * and switches on the badge refresh, which FixedUpdate then repeats at every step. m_PanelList
 * keeps panels in order of registration, so its last entry is the top one, both for GetPanel and
 * for the back key. Registering or removing a panel also refreshes the tutorial, which may depend
 * on what is open.
 */
#include "shell/default_controller.h"

#include <algorithm>

#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/ui/input.h"
#include "shell/color_helper.h"
#include "shell/loading_panel.h"
#include "shell/sound.h"
#include "shell/tutorial_panel.h"
#include "shell/ui.h"
#include "shell/yes_no_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/helper.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(DefaultController);

namespace {
// A static inside the function is built on first use, so the overlay can be set during start-up
// whatever order other files initialise in. It is empty until SetTutorialOverlay fills it.
std::function<void()>& TutorialOverlay() {
  static std::function<void()> show;
  return show;
}
}  // namespace

struct DefaultController::MenuEntry {
  const char* button;
  // A pointer to member lets one table row name the reference to fill, whichever controller
  // instance is using the table.
  platform::Ref<platform::Button> DefaultController::*field;
  const char* label;
  int scene;
  Sound sound;
  const char* eventLabel;  // none for the home button
};

// The row number is the button's identity elsewhere: m_Badges, the Click calls and the badge
// updates use it directly. Moving a row means changing those numbers too; 5, for example, has to
// stay the chests.
const DefaultController::MenuEntry DefaultController::kMenu[6] = {
    {"MenuMain", &DefaultController::m_MenuMain, "Menu.Home", MySceneManager::SCENE_MAIN, Sound::MainOpenTab, nullptr},
    {"MenuCraftsmen", &DefaultController::m_MenuCraftsmen, "Menu.Craftsmen", MySceneManager::SCENE_CRAFTSMEN,
     Sound::CraftingOpenTab, "Artisan"},
    {"MenuStorage", &DefaultController::m_MenuStorage, "Menu.Storage", MySceneManager::SCENE_STORAGE,
     Sound::StorageOpenTab, "Storage"},
    {"MenuHeroes", &DefaultController::m_MenuHeroes, "Menu.Heroes", MySceneManager::SCENE_HEROES,
     Sound::MissionsOpenTab, "Mission"},
    {"MenuTrading", &DefaultController::m_MenuTrading, "Menu.Trading", MySceneManager::SCENE_TRADING,
     Sound::TradingOpenTab, "Trading"},
    {"MenuChests", &DefaultController::m_MenuChests, "Menu.Chests", MySceneManager::SCENE_CHESTS,
     Sound::ChestsOpenTab, "Chest"},
};

void DefaultController::SetTutorialOverlay(std::function<void()> show) { TutorialOverlay() = std::move(show); }

void DefaultController::Awake() {
  m_Scene = 0;
  m_BottomMenuActive = false;
  // A key still held from the scene before is the press that brought the player here: it counts as
  // this scene's last back action, so one press is one back.
  if (platform::input::BackKeyHeld()) m_BackTime = platform::clock::Time();
  // Every scene that pumps the socket shows its new chat lines on the ticker.
  if (platform::GameObject* canvas = platform::FindObject("Canvas"); canvas && !canvas->TryFind("ChatControl"))
    platform::Instantiate("prefab/ChatControl", canvas);
}

void DefaultController::Start() { ChatServer::Begin(); }

void DefaultController::DropEndedPanels() {
  // A panel can be destroyed without being unregistered; its reference then tests false and is
  // removed here.
  std::erase_if(m_PanelList, [](const platform::ObjectRef& panel) { return !panel; });
}

void DefaultController::RegisterPanel(platform::GameObject* go) {
  DropEndedPanels();
  // Registering a panel twice keeps its first place in the order and does not refresh the tutorial
  // again.
  if (std::find(m_PanelList.begin(), m_PanelList.end(), platform::ObjectRef(go)) != m_PanelList.end()) return;
  m_PanelList.emplace_back(go);
  ShowTutorial();
}

void DefaultController::UnregisterPanel(platform::GameObject* go) {
  auto it = std::find(m_PanelList.begin(), m_PanelList.end(), platform::ObjectRef(go));
  // A panel that is not in the list is ignored, so a second call for the same object does no harm.
  if (it == m_PanelList.end()) return;
  Server::Log("DefaultController.UnregisterPanel(): " + go->Name() + " unregistered.");
  m_PanelList.erase(it);
  ShowTutorial();
}

void DefaultController::ShowTutorial() {
  // The tutorial is refreshed until the setting becomes 1. An installed overlay replaces
  // TutorialPanel rather than adding to it.
  if (Config::m_TutorialDone == 1) return;
  if (TutorialOverlay()) TutorialOverlay()();
  else TutorialPanel::Instantiate();
}

std::string DefaultController::GetPanel() {
  DropEndedPanels();
  return m_PanelList.empty() ? "None" : m_PanelList.back()->Name();
}

// Null until DrawBottomMenu has bound the button, or when the menu has no button of that name;
// callers have to check.
platform::Button* DefaultController::MenuButton(int index) const { return (this->*kMenu[index].field).Get(); }

void DefaultController::DrawBottomMenu(int scene) {
  m_Scene = scene;
  m_BottomMenuActive = true;
  // The packed badge state is not negative, so -1 matches none and forces the first refresh to do
  // its work.
  m_BadgesShown = -1;
  // Scenes share one bottom menu template; a scene may also carry its own.
  platform::GameObject* menu = platform::FindObject("BottomMenuDefault");
  if (!menu) {
    if (platform::GameObject* canvas = platform::FindObject("Canvas"))
      menu = platform::Instantiate("prefab/BottomMenuDefault", canvas);
  }
  if (!menu) {
    platform::log::Error("DefaultController.DrawBottomMenu(): no \"BottomMenuDefault\" in the scene");
    return;
  }
  for (int i = 0; i < 6; ++i) {
    const MenuEntry& entry = kMenu[i];
    auto* button = menu->Find<platform::Button>(entry.button);
    // Stored even when null, so no reference to a button of an earlier menu is left behind.
    this->*entry.field = button;
    if (!button) continue;
    platform::GameObject* go = button->Object();
    ui::SetText(go, "Label", Language::Get(entry.label));
    // Badges start off. UpdateBottomMenuNew later sets rows 1, 3, 4 and 5 only.
    m_Badges[i].Set(go, false);
    // The current scene's button is greyed and gets no click listener here, so pressing it does
    // not load the same scene again.
    if (entry.scene == m_Scene) {
      const platform::Color grey{0.5f, 0.5f, 0.5f, 1};
      if (auto* label = go->Find<platform::Text>("Label")) label->color = grey;
      if (auto* icon = go->Find<platform::Image>("Icon")) icon->color = grey;
    } else {
      button->onClick.AddListener(this, [this, i] { Click(i); });
    }
  }
  UpdateBottomMenuNew();
  UpdateBottomMenuEvent();
}

void DefaultController::UpdateBottomMenuNew() {
  // Read once: this runs at every step.
  static const platform::Color kFull = ui::ToPlatform(ColorHelper::GetColorFromString("#FF0000"));
  static const platform::Color kMarker = ui::ToPlatform(ColorHelper::GetColorFromString("#DCB300"));
  // The key limit wins over m_MarkerChest. When neither applies the colour is null, and the chest
  // badge stays off even if m_NewChests is set.
  const platform::Color* colour = Helper::IsKeysMax(200) ? &kFull : Config::m_MarkerChest ? &kMarker : nullptr;
  const bool chestsOn = colour && Data::m_NewChests;
  // While neither what the badges show nor the tree changed, they still show it.
  const int shown = Data::m_NewCraftsmen | Data::m_NewHeroes << 1 | Data::m_NewTrading << 2 | chestsOn << 3 |
                    (colour == &kFull ? 1 : colour ? 2 : 0) << 4;
  // Each flag has its own bit and the colour sits above them: new craftsmen and new chests in the
  // full colour give 1 + 8 + 16 = 25. The tree counter is compared as well, since a changed tree
  // may have lost a badge.
  if (shown == m_BadgesShown && platform::TreeChanges() == m_BadgesTree) return;

  const struct {
    int index;
    bool show;
  } badges[] = {{1, Data::m_NewCraftsmen}, {3, Data::m_NewHeroes}, {4, Data::m_NewTrading}};
  for (const auto& badge : badges)
    if (platform::Button* button = MenuButton(badge.index)) m_Badges[badge.index].Set(button->Object(), badge.show);
  if (platform::Button* chests = MenuButton(5)) {
    m_Badges[5].Set(chests->Object(), chestsOn);
    if (platform::Image* icon = colour ? m_Badges[5].Icon(chests->Object()) : nullptr) icon->color = *colour;
  }
  m_BadgesShown = shown;
  // Read again after the updates, because setting badges may itself change the tree; a value taken
  // earlier would then make the next step repeat the work.
  m_BadgesTree = platform::TreeChanges();
}

void DefaultController::UpdateBottomMenuEvent() {
  // Starts at 1 because the home row has no event label to look up.
  for (int i = 1; i < 6; ++i) {
    platform::Button* button = MenuButton(i);
    // Called again after the main scene's answer: one label per button is enough.
    if (button && !button->Object()->TryFind("EventLabel") && Helper::IsEventLabelActive(kMenu[i].eventLabel))
      platform::Instantiate("prefab/EventLabel", button->Object());
  }
}

void DefaultController::Click(int index) {
  SoundHelper::Play(kMenu[index].sound);
  MySceneManager::LoadScene(kMenu[index].scene);
}
void DefaultController::ClickHome() { Click(0); }
void DefaultController::ClickCraftsmen() { Click(1); }
void DefaultController::ClickStorage() { Click(2); }
void DefaultController::ClickHeroes() { Click(3); }
void DefaultController::ClickTrading() { Click(4); }
void DefaultController::ClickChests() { Click(5); }

void DefaultController::FixedUpdate() {
  ChatServer::Pump();
  Data::UpdateNotifications(m_Scene);
  if (m_BottomMenuActive) UpdateBottomMenuNew();
  // The back key is handled on Android only; chat, notifications and badges above run on every
  // platform.
  if (platform::device::GetPlatformId() != platform::device::PlatformId::Android) return;
  if (!platform::input::BackKeyHeld() || LoadingPanel::IsVisible()) return;
  // The key is polled, not received as an event, so one press can span many steps. Requiring more
  // than kBackKeyInterval since the last action makes a short press count once, while a key kept
  // down repeats at that pace.
  if (platform::clock::Time() - m_BackTime <= kBackKeyInterval) return;
  m_BackTime = platform::clock::Time();
  OnAndroidBackButton();
}

// One press undoes one level: first the top panel, then the move away from the main scene, and on
// the main scene with no panel open it asks whether to quit.
void DefaultController::OnAndroidBackButton() {
  DropEndedPanels();
  if (!m_PanelList.empty()) {
    // Straight to the object: the panel's own ClosePanel and its extra work do not run.
    platform::GameObject* top = m_PanelList.back().Get();
    // Unregistering comes first, while the object still exists and its name can be logged. The
    // tutorial refresh inside it then already sees the panel below as the top one.
    UnregisterPanel(top);
    platform::Destroy(top);
  } else if (m_Scene != MySceneManager::SCENE_MAIN) {
    MySceneManager::LoadScene(MySceneManager::SCENE_MAIN);
  } else if (YesNoPanel* quit = YesNoPanel::Show()) {
    quit->SetHeadline(Language::Get("YesNoPanel.Quit.Headline"));
    quit->SetContent(Language::Get("YesNoPanel.Quit.Content"));
    quit->SetYes(Language::Get("YesNoPanel.Quit.Yes"));
    quit->SetNo(Language::Get("All.Cancel"));
    // Only the yes answer is given a listener here; the quit waits for that click.
    quit->OnClickYes.AddListener(this, [this] { ClickQuit(); });
  }
}

void DefaultController::ClickQuit() { platform::device::Quit(); }

void DefaultController::OnApplicationPause(bool paused) { ChatServer::OnAppPause(paused); }
