/*
 * Sets the ad controller up for this app: it loads the settings, hands over the app id, the stored
 * consent and the server address, connects the controller's events to panels and log, and then
 * registers the adapters. The controller's own values come first, because the cross-promotion and
 * the ironSource adapter read the app id and the consent back from it. An answer to the consent
 * dialog returns through OnUserConsent and is saved for the next start.
 */
#include "ads/ads_config.h"

#include <string>

#include "ads/ads_adapter_admob.h"
#include "ads/ads_adapter_applovin.h"
#include "ads/ads_adapter_cross_ads.h"
#include "ads/ads_adapter_ironsrc.h"
#include "ads/ads_adapter_test.h"
#include "ads/ads_controller.h"
#include "ads/ads_user_consent_panel.h"
#include "ads/cross_ads.h"
#include "ads/list_extension.h"
#include "build_config.h"
#include "net/server.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "state/config.h"
#include "state/language.h"

void AdsConfigVarnhold::Initialize(bool live) {
  if (isInitialized) return;
  // Set before the controller is looked up, so a first call in a scene without one also counts as
  // the single run.
  isInitialized = true;
  s_Live = live;
  // Has to come before the stored consent is read below.
  Config::SetUp();
  platform::log::Debug(std::string("AdsConfigVarnhold.Initialize(") + (live ? "live" : "test") + "), consent " +
                       std::to_string(Config::m_AdsUserConsent));

  AdsController* agent = AdsController::Agent.Get();
  if (!agent) return;
  const bool iphone = platform::device::GetPlatformId() == platform::device::PlatformId::IPhone;
  AdsController::Initialize(iphone ? "qv-ios" : Server::AMAZON_APK ? "qv-amazon" : "qv-android");
  AdsUserConsentPanel::appName = "Varnhold";
  AdsUserConsentPanel::appIcon = platform::LoadSprite("ios/icon_1024_1024");
  // Anything but the two answers leaves the consent to be asked at the first ad. No adapter is
  // registered yet: the ironSource adapter reads the controller's consent when it initialises.
  if (Config::m_AdsUserConsent == 2) agent->SetUserConsent(true);
  // The stored 1 and 2 equal UserConsent::No and UserConsent::Yes.
  if (Config::m_AdsUserConsent == 1) agent->SetUserConsent(false);

  agent->SetTestAndDebug(!live);
  agent->SetRemoteConnection((live ? Server::ADS_HOST : Server::ADS_TEST_HOST) + "ads.php", 3, 0.5);
  if (!live) agent->OnSystemLog.AddListener([](const std::string& line) { Server::Log(line); });
  agent->OnSystemError.AddListener([](const std::string& key) {
    MessagePanel::Show(Language::Format("{0} [{1}]", Language::Get("AdsController.Error"), key));
  });
  agent->OnSystemUserConsent.AddListener([](bool given) { OnUserConsent(given); });
  // Called for each offline request, so the order is drawn anew each time. Ids without a
  // registered adapter are passed over later by TakeAdapter.
  agent->RegisterGetOfflineProviderDelegate([] {
    std::vector<int32_t> order{11, 12, 14, 1};
    ListExtension::Shuffle(order);
    return order;
  });
  agent->OnSystemWaitChanged.AddListener([](bool wait) {
    if (wait) {
      LoadingPanel::Show(true);
    } else {
      LoadingPanel::Close();
    }
  });

  AdsAdapterAdmob::Register();
  if (AdsAdapterAdmob* admob = AdsAdapterAdmob::Adapter.Get())
    admob->SetLiveRewardedVideo(iphone ? build::kAdmobRewardedIos : build::kAdmobRewardedOther);
  AdsAdapterIronsrc::Register();
  if (AdsAdapterIronsrc* iron = AdsAdapterIronsrc::Adapter.Get())
    iron->SetAppId(iphone ? build::kIronsrcKeyIos : build::kIronsrcKeyOther);
  AdsAdapterApplovin::Register();
  if (AdsAdapterApplovin* applovin = AdsAdapterApplovin::Adapter.Get()) {
    applovin->SetSdkKey(build::kApplovinSdkKey);
    applovin->SetLiveRewardedVideo(iphone ? build::kApplovinRewardedIos : build::kApplovinRewardedOther);
  }
  if (CrossAds* cross = CrossAds::Agent.Get()) {
    // GetGameId returns the id given to AdsController::Initialize above, so that call must come
    // first.
    cross->Init(agent->GetGameId());
    cross->SetProviderUrl(Server::ADS_HOST + "crossads.php");
  }
  AdsAdapterCrossAds::Register();
  AdsAdapterTest::Register();
}

void AdsConfigVarnhold::OnUserConsent(bool given) {
  // Neither value is 0, so the next start hands the answer to SetUserConsent and the dialog is not
  // needed again.
  Config::m_AdsUserConsent = given ? 2 : 1;
  Config::Save();
}

void AdsConfigVarnhold::Reset() {
  isInitialized = false;
  s_Live = false;
  CrossAds::Reset();
}
