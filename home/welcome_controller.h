#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/device.h"
#include "platform/device/http.h"
#include "platform/engine/callback.h"
#include "platform/engine/object.h"
#include "platform/engine/task.h"
#include "platform/ui/widgets.h"

class ServerRequest;

// The start scene ("Welcome"): language, texts, login, the asset download with its progress, the
// definitions, the icon bundles, the socket and the terms of use; then the first scene.
class WelcomeController : public platform::Component {
 public:
  static inline platform::Ref<WelcomeController> Instance;

  // Pauses before the next attempt at a failed file transfer; once they are spent the player is
  // told and the transfer starts again when the message is closed.
  static constexpr double kDownloadRetryPause[] = {1.0, 2.0, 5.0};
  static constexpr int32_t kBytesPerMiB = 1048576;

  platform::Ref<platform::Text> m_LoadingMessage;
  platform::Ref<platform::Text> m_Info;
  platform::Ref<platform::Text> m_LoginButtonText;
  platform::Ref<platform::CanvasGroup> m_Loading;
  platform::Ref<platform::CanvasGroup> m_LoginButton;
  int32_t m_ServerAsset = 0;
  bool m_IsNewUser = false;
  bool m_IsDownloading = false;
  platform::Ref<platform::Image> m_ProgressFiller;
  platform::Ref<platform::Text> m_ProgressText;
  bool m_ResourcesLoaded = false;
  bool m_AssetsLoaded = false;
  platform::ObjectRef m_LoadingCircle;

  void UpdateProgress(int32_t percent);
  void RefreshUI();
  void InitWelcomeLanguage();
  void SetVisibleLoading(bool visible);
  void SetVisibleLoginButton(bool visible);

  void RequestLogin();
  void ClickButtonLogin();
  void SetLang(int32_t id);
  void RequestLoginNamePass(const std::string& name, const std::string& password);
  void SendRequestLoginNewAccount();
  void RequestLoginRecovery();

  void LoadingAssets();
  void OnAssetsContinue();
  platform::Task RequestServerAsset();
  platform::Task UpdateDownloadProgress(std::shared_ptr<platform::HttpTransfer> transfer, int32_t index);
  void SetAssetsLoaded(bool loaded) { m_AssetsLoaded = loaded; }

  // The language id for the phone's system language; English (2) for any other.
  static int32_t LanguageOfSystem(platform::device::SystemLanguage language);

 protected:
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  // Recovery: the automatic login's fall-back when the stored session is refused.
  enum class LoginKind { Automatic, Recovery, Panel };
  // The result handler of a login about to be sent.
  platform::Callback<bool> LoginResult(LoginKind kind);
  // Watches a login's request: when the transport gives up without an answer, the player gets a
  // way back to a login.
  void WatchLogin(ServerRequest* request, LoginKind kind);
  void OnLoginResult(LoginKind kind, bool success);
  platform::Task WaitForLogin(platform::Ref<ServerRequest> request, LoginKind kind, uint32_t login);
  void BeginPanelLogin();
  void TakeLogin();
  static void SetGroupVisible(platform::CanvasGroup* group, bool visible);
  // The message once the pauses of a failing transfer are spent.
  static std::string DownloadFailedText();
  // The message when the data folder takes no file.
  static std::string StorageFailedText();

  int32_t m_StartLangId = 0;  // the language chosen when the scene started
  bool m_LoginPending = false;
  uint32_t m_Login = 0;  // counts the logins sent, so a watcher knows whether its own is the latest
  bool m_RecoveryTried = false;
  // The stored session was refused and the device's recovery did not bring the account back: the
  // login button leads to the login panel, though the account stays stored.
  bool m_SessionLost = false;
  bool m_DownloadStarted = false;
};
