/*
 * Puts process-wide state back by calling the modules' own resets, assigning build defaults to
 * public statics, and clearing hooks and listeners. It runs straight through on the calling
 * thread. A new static holder needs a line here, or its value carries over from one test to the
 * next.
 */
#include "tests/support/fresh_process.h"

#include "ads/ads_config.h"
#include "ads/ads_user_consent_panel.h"
#include "chests/present_panel.h"
#include "duel/duel.h"
#include "dungeon/end_panels.h"
#include "home/home_seams.h"
#include "home/user_panel.h"
#include "net/answer_merged.h"
#include "net/chat_server.h"
#include "net/server.h"
#include "platform/device/ad_networks_standin.h"
#include "platform/device/audio.h"
#include "platform/device/device.h"
#include "platform/device/notifications.h"
#include "platform/engine/event.h"
#include "platform/engine/random.h"
#include "platform/engine/sprite.h"
#include "platform/space/camera.h"
#include "platform/ui/draw.h"
#include "platform/ui/input.h"
#include "shell/default_controller.h"
#include "shell/menu_seams.h"
#include "state/base.h"
#include "state/base_image.h"
#include "state/config.h"
#include "state/data.h"
#include "state/data_chat.h"
#include "state/language.h"
#include "state/notification.h"

namespace test_support {

// Runs twice per test through FreshProcess: before a derived fixture's members are constructed,
// and again after they are destroyed. Nothing here may therefore rely on a fixture's server,
// driver or directories.
void ResetStaticHolders() {
  platform::input::Reset();
  platform::device::Reset();
  platform::audio::Reset();
  platform::notifications::Reset();
  platform::random::Script({});
  assets::SetLookup(nullptr);
  platform::sprites::ResetSources();
  platform::draw::SetBackend(nullptr);
  platform::lighting::SetAmbientLight({});

  Server::SetHost(build::kHost);
  Server::ADS_HOST = build::kAdsHost;
  Server::ADS_TEST_HOST = build::kAdsTestHost;
  Server::LOGGING = false;
  Server::m_RC = 0;
  Server::m_ErrorMessage.clear();
  // A listener can capture objects of the test that added it, and one left behind would be called
  // after those are gone.
  AnswerMerged::Merged.RemoveAllListeners();
  Data::OnTutorialStep().RemoveAllListeners();
  ChatServer::Reset();
  Duel::Reset();

  Config::Reset();
  Language::Reset();
  Base::Reset();
  Notification::Reset();
  DataChat::SetTicker(nullptr);
  Data::Init();  // after the settings: clearing the player state reads the tutorial's flag

  AdsConfigVarnhold::Reset();
  platform::ad_standins::Reset();
  AdsUserConsentPanel::appName = "MyApp";
  AdsUserConsentPanel::appIcon = nullptr;
  DefaultController::SetTutorialOverlay(nullptr);

  menu_seams::SetRefreshMenuNew(nullptr);
  PresentPanel::SetDuelRowsRefresh(nullptr);
  DungeonExitPanel::instanceActivity = 0;

  // Installed again rather than cleared, unlike the two profile hooks that follow.
  home_seams::Install();
  profile_seams::SetShowGuild(nullptr);
  profile_seams::SetShowGuildAdmin(nullptr);
}

}  // namespace test_support
