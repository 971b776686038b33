#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What the game asks of the phone. Headless on the desktop: values come from settings (the
// setters, which the app and tests use) with desktop defaults, and actions are recorded.
namespace platform::device {

enum class Reachability { None, MobileData, LocalNetwork };
Reachability NetworkReachability();  // LocalNetwork unless set otherwise
void SetNetworkReachability(Reachability reachability);

enum class SystemLanguage {
  Unknown, English, German, French, Spanish, Portuguese, Russian, Chinese, ChineseSimplified,
  ChineseTraditional, Korean, Japanese, Indonesian, Vietnamese, Thai,
};
// From the environment's locale (LC_ALL, LC_MESSAGES, LANG) unless set.
SystemLanguage GetSystemLanguage();
void SetSystemLanguage(SystemLanguage language);
SystemLanguage LanguageOfLocale(std::string_view locale);  // "de_DE.UTF-8" → German

enum class PlatformId { Other, Android, IPhone };
PlatformId GetPlatformId();  // Other on the desktop
void SetPlatformId(PlatformId id);

std::string AppVersion();  // the build's version unless set
void SetAppVersion(std::string version);

std::string InstallerName();  // as the platform gives it; empty on the desktop
void SetInstallerName(std::string name);
enum class InstallMode { Unknown, Store, DeveloperBuild, Adhoc, Enterprise, Editor };
InstallMode GetInstallMode();
void SetInstallMode(InstallMode mode);
const char* InstallModeName(InstallMode mode);  // "Unknown", "Store", "DeveloperBuild", …

// 32 lower-case hex digits, made once and kept in the protected storage from then on.
std::string DeviceId();

// Asks the platform for the device's advertising identifier; the answer comes at the start of a
// later frame. Headless, the platform answers with the identifier set, by default the all-zero
// one that a phone gives when ad tracking is limited.
void RequestAdvertisingIdentifier(std::function<void(std::string identifier)> answer);
void SetAdvertisingIdentifier(std::string identifier);

struct ScreenSize {
  int width;
  int height;
};
ScreenSize GetScreenSize();
void SetScreenSize(ScreenSize size);
enum class Orientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };
Orientation GetOrientation();
void SetOrientation(Orientation orientation);

std::string Clipboard();
void SetClipboard(std::string text);

// Hands the link to the browser; headless, it is logged (without its query, which may carry
// the player's support code) and recorded.
void OpenLink(std::string url);
const std::vector<std::string>& OpenedLinks();

void Quit();  // the frame loop ends the app once it sees the request
bool QuitRequested();

void SetTargetFrameRate(int framesPerSecond);
int TargetFrameRate();  // -1: the platform's default
void SetVSyncCount(int refreshesPerFrame);
int VSyncCount();

void Reset();  // every value back to its default (tests)

}  // namespace platform::device
