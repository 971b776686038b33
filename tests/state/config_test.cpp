/*
 * Checks how Config loads config.json into static fields, saves them again, and uses the protected
 * storage for the user id and the session id. A typical test writes a file or sets fields and
 * saves, calls Restart to load as a new process would, and compares fields, file bytes and log
 * lines. The user id lives in both places, so it survives a damaged file; the session id is
 * written to the protected storage alone. Fields and storage directory are shared by the whole
 * process, so the fixture gives each test its own folders and resets Config around it.
 */
#include "state/config.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <functional>
#include <locale>
#include <string>

#include "platform/device/protected_storage.h"
#include "platform/engine/log.h"
#include "tests/support/test_support.h"

namespace {

using test_support::ReadWholeFile;
using test_support::WriteWholeFile;

// What a fresh device writes, in the file's key order.
constexpr const char* kDefaults =
    R"({"aHelp":[],"aBlocked":[],"eula":"00.00.0000","recipeArtisan1":"111111","recipeArtisan2":"111111",)"
    R"("recipeArtisan3":"111111","recipeArtisan4":"111111","recipeArtisan5":"111111",)"
    R"("guildExchangeSelection":"1111111","userId":"0","langId":"0","adsUserConsent":"0","chatLangId":"1",)"
    R"("chestRegion":"1","regionDefault":"1","tutorialStep":"1","tutorialDone":"0","adventureLevel":"1",)"
    R"("adventureScreenMode":"0","chatFontSize":"24","markerChest":"true","markerHelp":"true",)"
    R"("volumeSound":"1","volumeMusic":"1","adventureBrightness":"0.5","adventureVolume":"0.5"})";

// A data directory and a protected storage of its own; every test starts as a new process would.
class ConfigTest : public ::testing::Test {
 protected:
  // The former storage directory is remembered and put back in TearDown, so later tests in the
  // process do not work on this test's folder.
  void SetUp() override {
    previousStorage_ = platform::protected_storage::Directory();
    platform::protected_storage::SetDirectory(storage_.Path());
    Config::Reset();
  }
  void TearDown() override {
    Config::Reset();
    platform::protected_storage::SetDirectory(previousStorage_);
  }

  std::filesystem::path File() const { return data_.Path() / "config.json"; }
  void WriteFile(const std::string& text) const { WriteWholeFile(File(), text); }
  std::string ReadFile() const { return ReadWholeFile(File()); }
  // Starts a new process on the files as they are.
  static void Restart() {
    Config::Reset();
    Config::SetUp();
  }

  test_support::DataDir data_;
  test_support::TempDir storage_;
  std::filesystem::path previousStorage_;
};

TEST_F(ConfigTest, FreshDeviceSavesTheDefaultsAsTextsInKeyOrder) {
  Config::SetUp();
  EXPECT_EQ(Config::GetPath(), File().string());
  Config::Save();
  // The comparison is byte for byte, so a changed default, key order or number format shows up
  // here.
  EXPECT_EQ(ReadFile(), kDefaults);
}

TEST_F(ConfigTest, MixedValueKindsLoadByTheirText) {
  WriteFile(R"({"aHelp":["Help.Storage",5,"Help.Guild"],"aBlocked":"Troll","eula":12.5,"userId":" 1 ",)"
            R"("langId":3,"adsUserConsent":"+2","chatLangId":"-6","chestRegion":"2147483648","regionDefault":"1.5",)"
            R"("tutorialStep":"4x","tutorialDone":true,"chatFontSize":"big","markerChest":"False",)"
            R"("markerHelp":"no","volumeMusic":0.25,"volumeSound":" 0.75 ","adventureBrightness":"abc",)"
            R"("adventureVolume":"nan","recipeArtisan2":null,"unknownKey":"x"})");
  Config::SetUp();
  // The bare number 5 in the array becomes the text "5" instead of being dropped.
  EXPECT_EQ(Config::m_Help, (std::vector<std::string>{"Help.Storage", "5", "Help.Guild"}));
  EXPECT_TRUE(Config::m_Blocked.empty()) << "a value that is no array adds nothing";
  EXPECT_EQ(Config::m_Eula, "12.5");
  EXPECT_EQ(Config::m_RecipeArtisan1, "111111");
  // A null is taken by its text, whereas recipeArtisan1, which is absent from the file, keeps its
  // default.
  EXPECT_EQ(Config::m_RecipeArtisan2, "null");
  // Spaces around a number are ignored, and the next lines show that a bare number and a leading
  // plus are accepted too.
  EXPECT_EQ(Config::m_UserId, 1);
  EXPECT_EQ(Config::m_LangId, 3);
  EXPECT_EQ(Config::m_AdsUserConsent, 2);
  EXPECT_EQ(Config::m_ChatLangId, -6);
  // The value is one more than the largest int32_t. It reads as 0 and is neither wrapped nor cut
  // to the limit.
  EXPECT_EQ(Config::m_ChestRegion, 0) << "out of the 32-bit range";
  EXPECT_EQ(Config::m_RegionDefault, 0) << "no integer";
  // The default is 1, but a value that is present and unreadable gives 0. Only an absent key, like
  // adventureLevel below, keeps its default.
  EXPECT_EQ(Config::m_TutorialStep, 0);
  EXPECT_EQ(Config::m_TutorialDone, 0) << "the text true is no integer";
  EXPECT_EQ(Config::m_AdventureLevel, 1);
  EXPECT_EQ(Config::m_ChatFontSize, 24) << "no number reads as 0, which lies outside the font sizes";
  EXPECT_FALSE(Config::m_MarkerChest);
  EXPECT_TRUE(Config::m_MarkerHelp);
  EXPECT_FLOAT_EQ(Config::m_VolumeMusic, 0.25f);
  EXPECT_FLOAT_EQ(Config::m_VolumeSound, 0.75f);
  // The same holds for fractions: "abc" and "nan" both give 0, not the default 0.5.
  EXPECT_FLOAT_EQ(Config::m_AdventureBrightness, 0.0f);
  EXPECT_FLOAT_EQ(Config::m_AdventureVolume, 0.0f);
}

TEST_F(ConfigTest, AChatFontSizeOutsideItsRangeReadsAsTheNearerBoundWithAWarning) {
  const struct {
    const char* json;
    int32_t read;
  } cases[] = {{R"("0")", 24},  {R"("23")", 24}, {R"("24")", 24}, {R"("30")", 30},
               {R"("36")", 36}, {R"("37")", 36}, {R"("40")", 36}, {R"("-30")", 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    WriteFile(std::string(R"({"chatFontSize":)") + c.json + "}");
    platform::LogCapture log;
    Restart();
    EXPECT_EQ(Config::m_ChatFontSize, c.read);
    // A value is in range exactly when it is read back unchanged. For "37" the result is 36, the
    // texts differ and one warning is expected; for "36" they agree and none is.
    const bool inRange = std::string(c.json) == std::string("\"") + std::to_string(c.read) + "\"";
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), inRange ? 0u : 1u);
  }
  Config::m_ChatFontSize = 0;  // set in memory, past the loading
  // The accessor applies the bounds 24 and 36 itself, because a direct write to the field bypasses
  // the check made on loading.
  EXPECT_EQ(Config::ChatFontSize(), 24);
  Config::m_ChatFontSize = 99;
  EXPECT_EQ(Config::ChatFontSize(), 36);
}

TEST_F(ConfigTest, FlagsAreFalseOnlyForFalseAndEmptyText) {
  // Letter case does not matter, but spaces do: " false" counts as true, although numbers are read
  // with their spaces ignored. The text "0" and the number 0 are true as well.
  const std::pair<const char*, bool> cases[] = {
      {R"("False")", false}, {R"("FALSE")", false}, {"false", false}, {R"("")", false},
      {R"("no")", true},     {R"("0")", true},      {"0", true},       {R"("TRUE")", true},
      {R"(" false")", true},
  };
  for (const auto& [json, expected] : cases) {
    WriteFile(std::string(R"({"markerChest":)") + json + "}");
    Restart();
    EXPECT_EQ(Config::m_MarkerChest, expected) << json;
    // The file does not name this flag, so it must keep its default whatever the other one holds.
    EXPECT_TRUE(Config::m_MarkerHelp) << json;
  }
}

TEST_F(ConfigTest, FileWithOnlyTheLanguageKeepsEveryOtherDefault) {
  WriteFile(R"({"langId":"3"})");
  Config::SetUp();
  EXPECT_EQ(Config::m_LangId, 3);
  Config::Save();
  std::string expected = kDefaults;
  // The 12 is the length of the replaced text, counting its quotes and the colon. The opening
  // quote in the search keeps it from matching inside a longer key.
  expected.replace(expected.find(R"("langId":"0")"), 12, R"("langId":"3")");
  EXPECT_EQ(ReadFile(), expected);
}

TEST_F(ConfigTest, SavedValuesComeBackInTheNextProcess) {
  Config::SetUp();
  // Quotes, a backslash, a line break and a non-ASCII letter must all survive the JSON escaping.
  Config::m_Help = {"Help.Tavern", "Help.\"Quoted\"\\"};
  Config::m_Blocked = {"Zoë", "line\nbreak"};
  Config::m_Eula = "01.02.2024";
  Config::m_UserId = -123456;
  Config::m_ChatFontSize = 36;
  Config::m_MarkerHelp = false;
  Config::m_VolumeSound = 0.123456789f;
  // The default is 0.5, so a stored zero must not be mistaken for a missing value.
  Config::m_AdventureVolume = 0.0f;
  Config::Save();
  Restart();
  EXPECT_EQ(Config::m_Help, (std::vector<std::string>{"Help.Tavern", "Help.\"Quoted\"\\"}));
  EXPECT_EQ(Config::m_Blocked, (std::vector<std::string>{"Zoë", "line\nbreak"}));
  EXPECT_EQ(Config::m_Eula, "01.02.2024");
  EXPECT_EQ(Config::m_UserId, -123456);
  EXPECT_EQ(Config::m_ChatFontSize, 36);
  EXPECT_FALSE(Config::m_MarkerHelp);
  EXPECT_NEAR(Config::m_VolumeSound, 0.123456789f, 1e-7);
  EXPECT_EQ(Config::m_AdventureVolume, 0.0f);
}

TEST_F(ConfigTest, BrokenFileLoadsDefaultsWithOneErrorAndIsMovedAside) {
  const std::filesystem::path aside = data_.Path() / "config.json.broken";
  // The cases are a text cut inside a string, an empty file, bytes that are no JSON, and valid
  // JSON whose top level is an array instead of an object. The hex escape ends before the g, which
  // is no hex digit.
  for (const char* broken : {R"({"langId":"3","userId":"77)", "", "\x01garbage", R"(["langId"])"}) {
    WriteFile(broken);
    platform::LogCapture log;
    Restart();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u) << broken;
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "moved aside as config.json.broken")) << broken;
    EXPECT_EQ(Config::m_LangId, 0) << broken;
    EXPECT_EQ(Config::m_UserId, 0) << broken;
    EXPECT_FALSE(std::filesystem::exists(File())) << broken;
    // The aside file of the previous round still exists, so this also proves that a newer damaged
    // file replaces it.
    EXPECT_EQ(ReadWholeFile(aside), broken) << "the damaged file was not kept";
  }
  Config::Save();
  EXPECT_EQ(ReadFile(), kDefaults);
}

TEST_F(ConfigTest, TruncatedFileKeepsTheAccountFromTheProtectedStorage) {
  Config::SetUp();
  Config::m_UserId = 1001;
  Config::m_SessionId = "1001-sid";
  Config::m_LangId = 5;
  Config::Save();
  const std::string whole = ReadFile();
  EXPECT_EQ(platform::protected_storage::Read("userId"), "1001");

  // The language entry stands whole in the half that is kept, yet nothing is taken from a damaged
  // file, so it falls back to 0 below.
  WriteFile(whole.substr(0, whole.size() / 2));
  Restart();
  EXPECT_EQ(Config::m_UserId, 1001);
  EXPECT_EQ(Config::m_SessionId, "1001-sid");
  EXPECT_EQ(Config::m_LangId, 0) << "only the account is kept outside the file";
  EXPECT_EQ(ReadWholeFile(data_.Path() / "config.json.broken"), whole.substr(0, whole.size() / 2));

  // A readable file still decides; a forgotten account is forgotten in both places.
  Config::m_UserId = 0;
  // A user id of 0 means no account and empties the stored entry instead of writing "0". Otherwise
  // the broken file below would bring 1001 back.
  Config::Save();
  EXPECT_EQ(platform::protected_storage::Read("userId"), "");
  WriteFile("{");
  Restart();
  EXPECT_EQ(Config::m_UserId, 0);
}

// However the file is lost or damaged, the account comes from the protected storage: a login
// without it would make a new account and overwrite the stored one.
TEST_F(ConfigTest, AMissingOrUnusableFileKeepsTheStoredAccount) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&, const std::string&)> damage;
    const char* line;  // of the error, or of the warning for a missing file
    bool movedAside;
    size_t lines;  // the file layer tells why it read nothing
  } cases[] = {
      {"missing", [](const auto& file, const auto&) { std::filesystem::remove(file); }, "config.json is missing", false, 1},
      {"a folder",
       [](const auto& file, const auto&) {
         // The file has to go first, as create_directory cannot replace one.
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
       },
       "config.json is no file, left in place", false, 1},
      {"cut", [](const auto& file, const auto& whole) { WriteWholeFile(file, whole.substr(0, whole.size() / 3)); },
       "config.json is no valid JSON", true, 1},
      {"huge",
       [](const auto& file, const auto& whole) {
         // Sparse, and so never read: the size alone makes it damaged.
         WriteWholeFile(file, whole);
         // This makes the file 209715200 bytes long, far above the limit of 1048576. A failing
         // assertion here leaves only the lambda, and the test goes on.
         ASSERT_EQ(::truncate(file.c_str(), off_t{200} << 20), 0);
       },
       "config.json cannot be read", true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An earlier case may have left a folder at this path, and remove_all clears a folder as well
    // as a file. The restart may then warn about the missing file, which is not counted because
    // the log capture starts later.
    std::filesystem::remove_all(File());
    Restart();
    Config::m_UserId = 1001;
    Config::m_SessionId = "1001-sid";
    Config::m_LangId = 5;
    Config::Save();
    // The argument is read before the damage is done, so each case receives the whole saved text.
    c.damage(File(), ReadFile());
    platform::LogCapture log;
    Restart();
    EXPECT_EQ(Config::m_UserId, 1001);
    EXPECT_EQ(Config::m_SessionId, "1001-sid");
    EXPECT_EQ(Config::m_LangId, 0) << "only the account is kept outside the file";
    EXPECT_EQ(log.Lines().size(), c.lines);
    if (c.lines == 2) {
      EXPECT_TRUE(log.Contains("longer than 1048576 bytes"));
    }
    EXPECT_TRUE(log.Contains("Config.Load(): " + File().string() + " ")) << c.line;
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_TRUE(log.Contains("using the defaults and the stored account 1001"));
    EXPECT_EQ(std::filesystem::exists(data_.Path() / "config.json.broken"), c.movedAside);
    // A leftover would make the check above wrong for a later case that moves nothing aside.
    std::filesystem::remove(data_.Path() / "config.json.broken");
  }
  // A fresh device says nothing.
  std::filesystem::remove_all(File());
  Config::m_UserId = 0;
  // The storage still holds 1001, and a missing file next to a stored account is worth a warning.
  // Saving 0 first removes the account, so that deleting the file leaves the state of a fresh
  // device.
  Config::Save();
  std::filesystem::remove(File());
  platform::LogCapture log;
  Restart();
  EXPECT_EQ(Config::m_UserId, 0);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ConfigTest, ASettingsPathThatCannotBeWrittenIsReportedOnceAndTheAccountIsStillKept) {
  // A folder at the file's path makes the write fail without relying on permissions, which would
  // not stop a privileged user.
  std::filesystem::create_directory(File());
  platform::LogCapture log;
  Config::SetUp();
  // Loading already complains about the folder, and only the lines from Save are to be counted.
  log.Clear();
  Config::m_UserId = 1001;
  // Repeated failures give one error, so a setting saved often cannot flood the log.
  for (int i = 0; i < 5; ++i) Config::Save();
  ASSERT_EQ(log.Count(platform::LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "Config.Save(): cannot write " + File().string()));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "the account 1001 in the protected storage"));
  EXPECT_EQ(platform::protected_storage::Read("userId"), "1001");
  EXPECT_TRUE(std::filesystem::is_directory(File())) << "what is there is not ours to remove";

  // Once a save works again, a later failure is told again.
  std::filesystem::remove(File());
  Config::Save();
  EXPECT_EQ(ReadFile().find(R"("userId":"1001")") != std::string::npos, true);
  std::filesystem::remove(File());
  std::filesystem::create_directory(File());
  Config::Save();
  // The log was not cleared in between: one error from the five failed saves and one from the
  // failure after the successful save.
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
}

TEST_F(ConfigTest, SessionIdLivesInProtectedStorageOnly) {
  Config::SetUp();
  EXPECT_EQ(Config::m_SessionId, "");
  Config::m_SessionId = "sid-4711";
  Config::Save();
  // The file still equals the defaults although a session id is set, so the id was not written
  // there.
  EXPECT_EQ(ReadFile(), kDefaults);
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "sid-4711");
  Restart();
  EXPECT_EQ(Config::m_SessionId, "sid-4711");

  // Cleared before a login chosen on the login panel: the cleared id is what stays stored.
  Config::m_SessionId.clear();
  // An empty id must be stored like any other. If it were skipped, the old one would return after
  // the restart.
  Config::Save();
  Restart();
  EXPECT_EQ(Config::m_SessionId, "");
}

TEST_F(ConfigTest, EarlierBuildsSessionIdMovesIntoProtectedStorage) {
  WriteFile(R"({"aHelp":[],"aBlocked":[],"sessionId":"old-sid","eula":"00.00.0000","userId":"42"})");
  Config::SetUp();
  // A session id found in the file is still accepted. The next Save writes it to the protected
  // storage and leaves the key out of the file.
  EXPECT_EQ(Config::m_SessionId, "old-sid");
  EXPECT_EQ(Config::m_UserId, 42);
  Config::Save();
  EXPECT_EQ(ReadFile().find("sessionId"), std::string::npos);
  EXPECT_EQ(platform::protected_storage::Read("sessionId"), "old-sid");
  Restart();
  EXPECT_EQ(Config::m_SessionId, "old-sid");
  EXPECT_EQ(Config::m_UserId, 42);
}

TEST_F(ConfigTest, SaveBeforeSetUpKeepsTheStoredSettings) {
  WriteFile(R"({"userId":"42"})");
  // The fixture has only reset Config, so Save must load the file before writing. Otherwise the
  // defaults would replace user id 42.
  Config::Save();
  EXPECT_EQ(Config::m_UserId, 42);
  EXPECT_NE(ReadFile().find(R"("userId":"42")"), std::string::npos);
}

// Restores the process locale however the test ends.
class ScopedLocale {
 public:
  // The text returned by setlocale may be overwritten by a later call, so it is copied into a
  // string before the locale changes.
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)), global_(std::locale()) {
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
    // std::locale throws for an unknown name, so it is built only after setlocale has accepted the
    // name.
    if (ok_) std::locale::global(std::locale(name));
  }
  ~ScopedLocale() {
    // Setting a named global C++ locale also changes the C locale, so the C locale is restored
    // last to have the final say.
    std::locale::global(global_);
    std::setlocale(LC_ALL, previous_.c_str());
  }
  bool Ok() const { return ok_; }

 private:
  std::string previous_;
  std::locale global_;
  bool ok_ = false;
};

TEST_F(ConfigTest, DecimalCommaLocaleReadsAndWritesTheSameBytes) {
  // The 17 is the length of the replaced text. The value 0.25 has a fraction, so a decimal comma
  // would show in both reading and writing.
  const std::string file = std::string(kDefaults).replace(std::string(kDefaults).find(R"("volumeMusic":"1")"), 17,
                                                          R"("volumeMusic":"0.25")");
  WriteFile(file);
  // Systems spell the encoding differently, so both spellings are tried and names that are not
  // installed are passed over.
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
    ScopedLocale locale(name);
    if (!locale.Ok()) continue;
    ASSERT_EQ(std::localeconv()->decimal_point, std::string(","));
    Restart();
    EXPECT_FLOAT_EQ(Config::m_VolumeMusic, 0.25f);
    Config::Save();
    EXPECT_EQ(ReadFile(), file);
    // One locale with a decimal comma is enough, and returning here keeps the test from being
    // reported as skipped.
    return;
  }
  GTEST_SKIP() << "no locale with a decimal comma is installed (locale -a)";
}

}  // namespace
