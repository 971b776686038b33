#include "ads/ads_config.h"

#include <string>

#include "ads/ads_adapter_test.h"
#include "ads/ads_controller.h"
#include "net/server.h"
#include "platform/device.h"
#include "platform/log.h"
#include "shell/loading_panel.h"
#include "shell/message_panel.h"
#include "state/config.h"
#include "state/language.h"

void AdsConfigVarnhold::Initialize(bool live) {
  if (isInitialized) return;
  isInitialized = true;
  s_Live = live;
  Config::SetUp();
  platform::log::Debug(std::string("AdsConfigVarnhold.Initialize(") + (live ? "live" : "test") + "), consent " +
                       std::to_string(Config::m_AdsUserConsent));

  AdsController* agent = AdsController::Agent.Get();
  if (!agent) return;
  AdsController::Initialize(platform::device::GetPlatformId() == platform::device::PlatformId::IPhone ? "qv-ios"
                            : Server::AMAZON_APK                                                       ? "qv-amazon"
                                                                                                        : "qv-android");
  // Anything but the two answers leaves the consent to be asked at the first ad.
  if (Config::m_AdsUserConsent == 2) agent->SetUserConsent(true);
  if (Config::m_AdsUserConsent == 1) agent->SetUserConsent(false);

  agent->SetTestAndDebug(!live);
  if (!live) agent->OnSystemLog.AddListener([](const std::string& line) { Server::Log(line); });
  agent->OnSystemError.AddListener([](const std::string& key) {
    MessagePanel::Show(Language::Format("{0} [{1}]", Language::Get("AdsController.Error"), key));
  });
  agent->OnSystemUserConsent.AddListener([](bool given) { OnUserConsent(given); });
  agent->OnSystemWaitChanged.AddListener([](bool wait) {
    if (wait) {
      LoadingPanel::Show(true);
    } else {
      LoadingPanel::Close();
    }
  });
  AdsAdapterTest::Register();
}

void AdsConfigVarnhold::OnUserConsent(bool given) {
  Config::m_AdsUserConsent = given ? 2 : 1;
  Config::Save();
}

void AdsConfigVarnhold::Reset() {
  isInitialized = false;
  s_Live = false;
}
