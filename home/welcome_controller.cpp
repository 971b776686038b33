#include "home/welcome_controller.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "ads/ads_config.h"
#include "net/asset_loader.h"
#include "net/chat_server.h"
#include "net/request_factory.h"
#include "net/server.h"
#include "net/server_asset.h"
#include "net/server_request.h"
#include "platform/device/files.h"
#include "platform/engine/clock.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene.h"
#include "home/eula_acceptance_panel.h"
#include "home/loading_assets_panel.h"
#include "home/login_panel.h"
#include "shell/message_panel.h"
#include "state/config.h"
#include "state/data.h"
#include "state/language.h"
#include "state/my_scene_manager.h"

VARNHOLD_COMPONENT(WelcomeController);

namespace {

using platform::device::SystemLanguage;

struct SystemLanguageId {
  SystemLanguage language;
  int32_t id;
};
constexpr SystemLanguageId kSystemLanguages[] = {
    {SystemLanguage::German, Server::LANG_DE},     {SystemLanguage::French, Server::LANG_FR},
    {SystemLanguage::Spanish, Server::LANG_ES},    {SystemLanguage::Portuguese, Server::LANG_PT},
    {SystemLanguage::Russian, Server::LANG_RU},    {SystemLanguage::Chinese, Server::LANG_ZH},
    {SystemLanguage::ChineseSimplified, Server::LANG_ZH}, {SystemLanguage::ChineseTraditional, Server::LANG_ZH},
    {SystemLanguage::Korean, Server::LANG_KO},     {SystemLanguage::Japanese, Server::LANG_JA},
    {SystemLanguage::Indonesian, Server::LANG_ID}, {SystemLanguage::Vietnamese, Server::LANG_VN},
    {SystemLanguage::Thai, Server::LANG_TH},
};

// The stored session's refusal, and the recovery's when the server knows no account of the device.
constexpr std::string_view kSessionRefused = "Response.Login.Session";
constexpr std::string_view kRecoveryRefused = "Response.Login.Recovery";

constexpr std::string_view kDownloadFailedKey = "Welcome.DownloadFailed";
// Until a texts file is on the device the key has no text of its own.
constexpr std::string_view kDownloadFailedEnglish =
    "The game data could not be loaded. Please check your Internet connection.";
constexpr std::string_view kStorageFailedKey = "Welcome.StorageFailed";
constexpr std::string_view kStorageFailedEnglish =
    "The game data cannot be stored on this device. Please free some storage space and try again.";

// A part of the scene's screen by its path below "Canvas"; a missing one is reported.
template <class T = platform::GameObject>
T* Part(std::string_view path) {
  platform::GameObject* canvas = platform::FindObject("Canvas");
  if (!canvas) {
    platform::log::Error("WelcomeController: the scene has no \"Canvas\"");
    return nullptr;
  }
  return canvas->Find<T>(path);
}

constexpr double kProgressInterval = 0.1;
constexpr double kClosingStepPause = 0.2;
constexpr float kSharesOfDownloads = 80;

}  // namespace

int32_t WelcomeController::LanguageOfSystem(SystemLanguage language) {
  for (const auto& entry : kSystemLanguages)
    if (entry.language == language) return entry.id;
  return Server::LANG_EN;
}

std::string WelcomeController::DownloadFailedText() {
  return Language::Exists(kDownloadFailedKey) ? Language::Get(kDownloadFailedKey) : std::string(kDownloadFailedEnglish);
}

std::string WelcomeController::StorageFailedText() {
  return Language::Exists(kStorageFailedKey) ? Language::Get(kStorageFailedKey) : std::string(kStorageFailedEnglish);
}

void WelcomeController::Awake() {
  Instance = this;
  m_LoadingMessage = Part<platform::Text>("Loading/Message");
  m_Info = Part<platform::Text>("Info");
  m_LoginButtonText = Part<platform::Text>("LoginButton/Text");
  m_Loading = Part<platform::CanvasGroup>("Loading");
  m_LoginButton = Part<platform::CanvasGroup>("LoginButton");
  m_ProgressFiller = Part<platform::Image>("Loading/Progress/Filler");
  m_ProgressText = Part<platform::Text>("Loading/Progress/Text");
  m_LoadingCircle = Part("Loading/LoadingCircle");
  if (auto* version = Part<platform::Text>("Version")) version->SetText("Version " + platform::device::AppVersion());
  if (auto* button = Part<platform::Button>("LoginButton")) button->onClick.AddListener(this, [this] { ClickButtonLogin(); });
  UpdateProgress(0);
}

void WelcomeController::OnDestroy() {
  if (Instance == platform::Ref<WelcomeController>(this)) Instance = {};
}

void WelcomeController::Start() {
  Server::SetUp();
  Server::ForgetSessions();
  AdsConfigVarnhold::Initialize(Server::LIVE_ADS);

  Data::m_LangId = Config::m_LangId;
  if (Data::m_LangId == 0) {
    Data::m_LangId = LanguageOfSystem(platform::device::GetSystemLanguage());
    Config::m_LangId = Data::m_LangId;
  }
  m_StartLangId = Data::m_LangId;

  if (platform::files::Exists("/lang.asset")) {
    Server::LoadResourceLang();
  } else {
    InitWelcomeLanguage();
  }
  RefreshUI();
  SetVisibleLoading(true);
  SetVisibleLoginButton(false);

  if (Data::m_AutoLogin) {
    RequestLogin();
  } else {
    LoginPanel::Show();
  }
}

void WelcomeController::FixedUpdate() {
  if (platform::GameObject* circle = m_LoadingCircle.Get()) {
    const double step = std::fmod(std::floor(platform::clock::Time() * 15), 12);
    const double halfAngle = -30.0 * step * std::numbers::pi / 180.0 / 2;
    circle->localRotation = {0, 0, static_cast<float>(std::sin(halfAngle)), static_cast<float>(std::cos(halfAngle))};
  }
  if (!m_AssetsLoaded || !m_ResourcesLoaded) return;
  UpdateProgress(100);
  if (Config::m_Eula == Language::Get("Eula.Date")) {
    MySceneManager::LoadScene(m_IsNewUser ? MySceneManager::SCENE_CRAFTSMEN : MySceneManager::SCENE_MAIN);
  } else if (!EulaAcceptancePanel::Instance) {
    EulaAcceptancePanel::Show();
  }
}

void WelcomeController::UpdateProgress(int32_t percent) {
  if (auto* filler = m_ProgressFiller.Get()) filler->SetFillAmount(static_cast<float>(percent) / 100.0f);
  if (auto* text = m_ProgressText.Get()) text->SetText(Language::Format("{0}%", percent));
}

void WelcomeController::RefreshUI() {
  if (auto* t = m_LoadingMessage.Get()) t->SetText(Language::Get("Welcome.Message"));
  if (auto* t = m_Info.Get()) t->SetText(Language::Get("Welcome.Info"));
  if (auto* t = m_LoginButtonText.Get()) t->SetText(Language::Get("Welcome.Login"));
}

void WelcomeController::InitWelcomeLanguage() {
  Language::LoadBuiltInTexts();
  RefreshUI();
}

void WelcomeController::SetGroupVisible(platform::CanvasGroup* group, bool visible) {
  if (!group) return;
  group->alpha = visible ? 1.0f : 0.0f;
  group->interactable = visible;
  group->blocksRaycasts = visible;
}

void WelcomeController::SetVisibleLoading(bool visible) { SetGroupVisible(m_Loading.Get(), visible); }
void WelcomeController::SetVisibleLoginButton(bool visible) { SetGroupVisible(m_LoginButton.Get(), visible); }

// ---- logins ----

platform::Callback<bool> WelcomeController::LoginResult(LoginKind kind) {
  m_LoginPending = true;
  ++m_Login;
  return platform::Bind(this, [this, kind](bool success) { OnLoginResult(kind, success); });
}

void WelcomeController::WatchLogin(ServerRequest* request, LoginKind kind) {
  StartTask(WaitForLogin(request, kind, m_Login));
}

platform::Task WelcomeController::WaitForLogin(platform::Ref<ServerRequest> request, LoginKind kind, uint32_t login) {
  co_await platform::Until([request] { return !request; });
  // Answered, or its answer sent the next login.
  if (!m_LoginPending || login != m_Login) co_return;
  // The transport spent its retries without an answer and calls nobody back.
  m_LoginPending = false;
  platform::log::Warning("WelcomeController: the login got no answer");
  if (kind == LoginKind::Panel) {
    LoginPanel::Show();
  } else {
    SetVisibleLoading(false);
    SetVisibleLoginButton(true);
  }
}

void WelcomeController::RequestLogin() {
  m_RecoveryTried = false;
  m_SessionLost = false;
  if (Config::m_UserId == 0) m_IsNewUser = true;
  WatchLogin(RequestFactory::Login(LoginResult(LoginKind::Automatic), Config::m_UserId, Data::m_LangId, Config::m_SessionId),
             LoginKind::Automatic);
}

void WelcomeController::OnLoginResult(LoginKind kind, bool success) {
  platform::log::Debug("RequestLoginResult()");
  m_LoginPending = false;
  if (success && kind == LoginKind::Recovery && Data::m_Id != Config::m_UserId) {
    // The server knows the device by the account it made; taking another one would replace the
    // player's account behind his back.
    platform::log::Warning("WelcomeController: the device's recovery gives account " + std::to_string(Data::m_Id) +
                           ", not the stored " + std::to_string(Config::m_UserId) + "; the stored one is kept");
    Data::Clear();
    success = false;
    m_SessionLost = true;
  }
  if (success) {
    TakeLogin();
    if (kind != LoginKind::Panel) {
      SetVisibleLoading(true);
      SetVisibleLoginButton(false);
    }
    LoadingAssets();
    return;
  }
  if (kind == LoginKind::Panel) {
    // The refusal's message is already showing; the inputs kept what was typed.
    LoginPanel::Show();
    return;
  }
  if (kind == LoginKind::Automatic && Config::m_UserId != 0 && Server::m_ErrorMessage == kSessionRefused &&
      !m_RecoveryTried) {
    // A login whose answer was lost after the server renewed the session leaves the stored one
    // refused for good; the device's own recovery brings the account back.
    m_RecoveryTried = true;
    platform::log::Warning("WelcomeController: the stored session was refused, recovering the device's account");
    WatchLogin(RequestFactory::LoginRecovery(LoginResult(LoginKind::Recovery)), LoginKind::Recovery);
    return;
  }
  if (kind == LoginKind::Recovery && Server::m_ErrorMessage == kRecoveryRefused) m_SessionLost = true;
  // The account stays: a refusal may pass and an answer may be lost. Only a logout or a login at
  // the panel replaces it.
  SetVisibleLoading(false);
  SetVisibleLoginButton(true);
}

// Saved at once: a download that fails must not lose a new account or a new session.
void WelcomeController::TakeLogin() {
  Config::m_SessionId = Data::m_SessionId;
  Config::m_UserId = Data::m_Id;
  Config::m_LangId = Data::m_LangId;
  Config::Save();
}

void WelcomeController::ClickButtonLogin() {
  SetVisibleLoading(true);
  SetVisibleLoginButton(false);
  // The panel where a person must sign in: no account on the device, or its session is gone and
  // the device's recovery could not bring it back.
  if (Config::m_UserId != 0 && !m_SessionLost) {
    RequestLogin();
  } else {
    LoginPanel::Show();
  }
}

void WelcomeController::SetLang(int32_t id) {
  Config::m_LangId = id;
  Data::m_LangId = id;
  m_StartLangId = id;
  InitWelcomeLanguage();
  RequestLogin();
}

void WelcomeController::BeginPanelLogin() {
  Server::ForgetSessions();
  LoginPanel::Hide();
  Data::Clear();
  ChatServer::Logout();
}

void WelcomeController::RequestLoginNamePass(const std::string& name, const std::string& password) {
  BeginPanelLogin();
  // An account that exists already: a refused automatic login of a new device must not send it
  // to the craftsmen.
  m_IsNewUser = false;
  WatchLogin(RequestFactory::LoginNamePass(LoginResult(LoginKind::Panel), name, password), LoginKind::Panel);
}

void WelcomeController::SendRequestLoginNewAccount() {
  BeginPanelLogin();
  Config::SetDefaultValues();
  m_IsNewUser = true;
  // Clearing the state and the settings dropped the language this scene chose.
  WatchLogin(RequestFactory::LoginNewAccount(LoginResult(LoginKind::Panel), m_StartLangId), LoginKind::Panel);
}

void WelcomeController::RequestLoginRecovery() {
  BeginPanelLogin();
  m_IsNewUser = false;
  WatchLogin(RequestFactory::LoginRecovery(LoginResult(LoginKind::Panel)), LoginKind::Panel);
}

// ---- download ----

void WelcomeController::LoadingAssets() {
  int64_t total = 0;
  for (const ServerAsset& asset : Server::m_ServerAssets) total += std::max<int32_t>(asset.GetSize(), 0);
  if (total >= 1 && platform::device::NetworkReachability() == platform::device::Reachability::MobileData) {
    if (LoadingAssetsPanel* panel = LoadingAssetsPanel::Show()) {
      panel->Initialize(static_cast<float>(total / kBytesPerMiB));
      panel->OnContinue.AddListener(this, [this] { OnAssetsContinue(); });
      return;
    }
  }
  OnAssetsContinue();
}

void WelcomeController::OnAssetsContinue() {
  // A second login while the files are loading uses the same loop.
  if (m_DownloadStarted) return;
  m_DownloadStarted = true;
  StartTask(RequestServerAsset());
}

platform::Task WelcomeController::RequestServerAsset() {
  size_t failures = 0;
  // The digest of the bytes last refused for this file: the same bytes again are stored.
  std::string refusedName, refusedDigest;
  while (m_ServerAsset < static_cast<int32_t>(Server::m_ServerAssets.size())) {
    const ServerAsset asset = Server::m_ServerAssets[static_cast<size_t>(m_ServerAsset)];
    if (asset.GetName() != refusedName) {
      refusedName = asset.GetName();
      refusedDigest.clear();
    }
    // A bundle takes longer than a page; bytes over its listed size still come, for Save to judge.
    const std::shared_ptr<platform::HttpTransfer> transfer =
        asset.GetSize() > 0 ? platform::http::GetListed(asset.GetPath(), static_cast<size_t>(asset.GetSize()))
                            : platform::http::Get(asset.GetPath());
    m_IsDownloading = true;
    StartTask(UpdateDownloadProgress(transfer, m_ServerAsset));
    co_await platform::Await(transfer);
    m_IsDownloading = false;
    Server::Log(asset.GetPath());
    // Bytes that are not the listed file are fetched again once before they are taken.
    const ServerAsset::SaveResult saved =
        transfer ? asset.Save(*transfer, refusedDigest) : ServerAsset::SaveResult::Refused;
    if (saved == ServerAsset::SaveResult::Saved) {
      failures = 0;
      ++m_ServerAsset;
      continue;
    }
    if (saved == ServerAsset::SaveResult::CannotStore) {
      // Fetching again cannot help a data folder that is read-only or full; the login button
      // lets the player try again once it can take the files.
      platform::log::Error("WelcomeController: " + asset.GetName() + " cannot be stored, the download stops");
      MessagePanel::Show(Language::Get("Error.Headline"), StorageFailedText());
      SetVisibleLoading(false);
      SetVisibleLoginButton(true);
      // The next login lists again only what is still missing.
      m_ServerAsset = 0;
      m_DownloadStarted = false;
      co_return;
    }
    Server::Log(transfer ? transfer->Error() : std::string("no transfer"));
    if (failures < std::size(kDownloadRetryPause)) {
      co_await platform::Seconds(kDownloadRetryPause[failures]);
      ++failures;
      continue;
    }
    platform::log::Warning("WelcomeController: " + asset.GetName() + " could not be loaded, asking the player");
    MessagePanel::Show(Language::Get("Error.Headline"), DownloadFailedText());
    co_await platform::Until([] { return !MessagePanel::IsOpen(); });
    failures = 0;
  }

  UpdateProgress(80);
  co_await platform::Seconds(kClosingStepPause);
  Server::LoadResourceLang();
  RefreshUI();
  UpdateProgress(85);
  co_await platform::Seconds(kClosingStepPause);
  Server::LoadResourceBase();
  UpdateProgress(90);
  co_await platform::Seconds(kClosingStepPause);
  Config::Save();
  UpdateProgress(95);
  co_await platform::Seconds(kClosingStepPause);
  AssetLoader::Load([] {
    if (WelcomeController* self = Instance.Get()) self->m_AssetsLoaded = true;
  });
  UpdateProgress(98);
  ChatServer::SetActive(true);
  m_ResourcesLoaded = true;
}

platform::Task WelcomeController::UpdateDownloadProgress(std::shared_ptr<platform::HttpTransfer> transfer,
                                                         int32_t index) {
  const float sharePerFile = kSharesOfDownloads / static_cast<float>(Server::m_ServerAssets.size());
  float shareOfFile = 0;
  while (m_ServerAsset == index && m_IsDownloading && transfer && !transfer->IsDone()) {
    if (transfer->Progress() > 0) shareOfFile = static_cast<float>(transfer->Progress()) * sharePerFile;
    UpdateProgress(static_cast<int32_t>(std::floor(shareOfFile + sharePerFile * static_cast<float>(m_ServerAsset))));
    co_await platform::Seconds(kProgressInterval);
  }
}
