/*
 * Checks the device settings, the system language, the stored device id and the record of opened
 * links. The functions under test share process-wide state, so the fixture calls Reset before and
 * after each test to keep one test's settings out of the next. It also points protected storage at
 * a temporary directory, since the device id is kept there and outlives a Reset.
 */
#include "platform/device/device.h"

#include <gtest/gtest.h>

#include "build_config.h"
#include "platform/device/protected_storage.h"
#include "platform/engine/log.h"
#include "tests/support/test_support.h"

namespace device = platform::device;
using device::SystemLanguage;

namespace {
class Device : public ::testing::Test {
 protected:
  // The old directory has to be read in the initialiser, before the body replaces it, or the
  // destructor would have nothing to restore.
  Device() : previous_(platform::protected_storage::Directory()) {
    platform::protected_storage::SetDirectory(secrets_.Path() / "secrets");
    device::Reset();
  }
  ~Device() override {
    // This body runs before secrets_ is destroyed, so storage points back to its previous place
    // before the temporary directory goes away.
    device::Reset();
    platform::protected_storage::SetDirectory(previous_);
  }
  test_support::TempDir secrets_;
  std::filesystem::path previous_;
};
}  // namespace

TEST_F(Device, DesktopDefaults) {
  EXPECT_EQ(device::NetworkReachability(), device::Reachability::LocalNetwork);
  EXPECT_EQ(device::GetPlatformId(), device::PlatformId::Other);
  EXPECT_EQ(device::AppVersion(), build::kAppVersion);
  EXPECT_FALSE(device::AppVersion().empty());
  EXPECT_EQ(device::InstallerName(), "");
  // The name comes back as a C string, so EXPECT_STREQ compares the characters where EXPECT_EQ
  // would compare pointers.
  EXPECT_STREQ(device::InstallModeName(device::GetInstallMode()), "Unknown");
  EXPECT_EQ(device::TargetFrameRate(), -1);
  EXPECT_FALSE(device::QuitRequested());
}

TEST_F(Device, SettingsAreWhatTheGameThenReads) {
  // Each value differs from the default checked in DesktopDefaults where that test covers it, so a
  // setter that did nothing would show.
  device::SetNetworkReachability(device::Reachability::MobileData);
  device::SetPlatformId(device::PlatformId::Android);
  device::SetInstallerName("com.android.vending");
  device::SetInstallMode(device::InstallMode::Store);
  device::SetScreenSize({720, 1280});
  device::SetOrientation(device::Orientation::LandscapeLeft);
  device::SetClipboard("copied line");
  device::SetTargetFrameRate(30);
  device::SetVSyncCount(2);
  device::Quit();

  EXPECT_EQ(device::NetworkReachability(), device::Reachability::MobileData);
  EXPECT_EQ(device::GetPlatformId(), device::PlatformId::Android);
  EXPECT_EQ(device::InstallerName(), "com.android.vending");
  EXPECT_STREQ(device::InstallModeName(device::GetInstallMode()), "Store");
  EXPECT_EQ(device::GetScreenSize().width, 720);
  EXPECT_EQ(device::GetScreenSize().height, 1280);
  EXPECT_EQ(device::GetOrientation(), device::Orientation::LandscapeLeft);
  EXPECT_EQ(device::Clipboard(), "copied line");
  EXPECT_EQ(device::TargetFrameRate(), 30);
  EXPECT_EQ(device::VSyncCount(), 2);
  EXPECT_TRUE(device::QuitRequested());
}

TEST_F(Device, InstallModeNamesAreThePlatformsOwn) {
  const std::pair<device::InstallMode, const char*> names[] = {
      {device::InstallMode::Unknown, "Unknown"},   {device::InstallMode::Store, "Store"},
      {device::InstallMode::DeveloperBuild, "DeveloperBuild"}, {device::InstallMode::Adhoc, "Adhoc"},
      {device::InstallMode::Enterprise, "Enterprise"}, {device::InstallMode::Editor, "Editor"}};
  for (const auto& [mode, name] : names) EXPECT_STREQ(device::InstallModeName(mode), name);
}

TEST_F(Device, SystemLanguageComesFromTheLocaleUnlessSet) {
  // The region matters for Chinese: zh_CN is simplified, zh_TW traditional and a bare zh neither.
  // The language code must match as a whole, so "deu" is Unknown although it begins with "de".
  const std::pair<const char*, SystemLanguage> cases[] = {
      {"de_DE.UTF-8", SystemLanguage::German},      {"fr", SystemLanguage::French},
      {"pt_BR.UTF-8", SystemLanguage::Portuguese},  {"ru_RU", SystemLanguage::Russian},
      {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified}, {"zh_TW", SystemLanguage::ChineseTraditional},
      {"zh", SystemLanguage::Chinese},              {"ja_JP", SystemLanguage::Japanese},
      {"vi_VN", SystemLanguage::Vietnamese},        {"id_ID", SystemLanguage::Indonesian},
      {"en_US.UTF-8", SystemLanguage::English},     {"C.UTF-8", SystemLanguage::Unknown},
      {"deu", SystemLanguage::Unknown},             {"", SystemLanguage::Unknown}};
  for (const auto& [locale, language] : cases) EXPECT_EQ(device::LanguageOfLocale(locale), language) << locale;

  const char* saved = getenv("LC_ALL");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  const std::string savedValue = saved ? saved : "";
  // LC_ALL overrides the other locale variables, so the outcome does not depend on how the machine
  // is set up.
  setenv("LC_ALL", "ko_KR.UTF-8", 1);
  EXPECT_EQ(device::GetSystemLanguage(), SystemLanguage::Korean);
  device::SetSystemLanguage(SystemLanguage::Thai);
  EXPECT_EQ(device::GetSystemLanguage(), SystemLanguage::Thai);
  // A variable that was not set is removed again, since an empty LC_ALL is not the same as none.
  saved ? (void)setenv("LC_ALL", savedValue.c_str(), 1) : (void)unsetenv("LC_ALL");
}

TEST_F(Device, DeviceIdIsMadeOnceAndKeptAcrossRuns) {
  const std::string id = device::DeviceId();
  EXPECT_EQ(id.size(), 32u);
  // npos means that no character outside the lower-case hex digits was found.
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(device::DeviceId(), id);
  device::Reset();  // as a new run of the app
  EXPECT_EQ(device::DeviceId(), id);

  // A stored value that is not a well-formed id is replaced, not returned. The Reset after it
  // makes the next DeviceId call go back to storage, and the last check proves that the new id was
  // written there.
  platform::protected_storage::Write("device-id", "garbled");
  device::Reset();
  const std::string fresh = device::DeviceId();
  EXPECT_EQ(fresh.size(), 32u);
  EXPECT_NE(fresh, id);
  EXPECT_EQ(platform::protected_storage::Read("device-id"), fresh);
}

TEST_F(Device, OpenedLinksAreRecordedAndLoggedWithoutTheirQuery) {
  platform::LogCapture log;
  device::OpenLink("https://support.example/ticket?code=qv&auth=SUPPORT-CODE&lang=en");
  device::OpenLink("https://wiki.example/de");
  ASSERT_EQ(device::OpenedLinks().size(), 2u);
  // The record keeps the whole link, while the log line ends at the question mark and notes that a
  // query was left out. A link without a query is logged as it is.
  EXPECT_EQ(device::OpenedLinks()[0], "https://support.example/ticket?code=qv&auth=SUPPORT-CODE&lang=en");
  EXPECT_TRUE(log.Contains("https://support.example/ticket (query withheld)"));
  EXPECT_TRUE(log.Contains("https://wiki.example/de"));
  EXPECT_FALSE(log.Contains("SUPPORT-CODE"));
}
