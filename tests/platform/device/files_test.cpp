/*
 * Checks reading, writing, deleting and path resolution below the data directory, including the
 * cases where the file system refuses. Each path is resolved against the DataDir that the test
 * creates first, so that object must outlive the calls. Reads return an optional: an empty file
 * gives an empty string, and a missing or refused one gives nothing. Some tests change limits,
 * signals or environment variables of the whole process and must put them back before they end.
 */
#include "platform/device/files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/device/files_io.h"

#include "platform/engine/log.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using platform::LogCapture;
using platform::LogLevel;
namespace files = platform::files;

TEST(Files, TextAndBytesRoundTripUnderTheDataDirectory) {
  test_support::DataDir dir;
  // The length is passed because the data starts with a NUL, at which a plain literal would end.
  // The escapes and characters add up to 15 bytes.
  const std::string bytes("\0\x01\xff\xfe{\"a\":\"\xc3\xa4\"}\n", 15);
  EXPECT_FALSE(files::Exists("/config.json"));
  ASSERT_TRUE(files::Write("/config.json", bytes));
  EXPECT_TRUE(files::Exists("/config.json"));
  EXPECT_EQ(files::Read("/config.json"), bytes);
  EXPECT_EQ(test_support::ReadWholeFile(dir.Path() / "config.json"), bytes);

  ASSERT_TRUE(files::Write("/config.json", "short"));
  EXPECT_EQ(files::Read("/config.json"), "short");

  // Neither cache nor icons exists yet, so Write has to create the missing folders itself.
  ASSERT_TRUE(files::Write("/cache/icons/a.asset", ""));
  EXPECT_EQ(files::Read("/cache/icons/a.asset"), "");
  EXPECT_TRUE(files::Delete("/cache/icons/a.asset"));
  EXPECT_FALSE(files::Exists("/cache/icons/a.asset"));
  EXPECT_TRUE(files::Delete("/cache/icons/a.asset"));  // already gone
}

TEST(Files, LeadingAndDoubledSlashesNameTheSameFile) {
  test_support::DataDir dir;
  ASSERT_TRUE(files::Write("/lang.asset", "x"));
  // These spellings are reduced to one path: the leading slash is optional, a doubled one counts
  // once and a "." segment is dropped.
  for (const char* path : {"lang.asset", "//lang.asset", "/./lang.asset"}) {
    EXPECT_EQ(files::Resolve(path), dir.Path() / "lang.asset") << path;
    EXPECT_EQ(files::Read(path), "x") << path;
  }
}

TEST(Files, PathsLeavingTheDataDirectoryAreRefusedWithAnError) {
  test_support::DataDir dir;
  // Read as a C string this would be just "/a". The length of 11 keeps the part behind the NUL, so
  // the whole string is judged.
  const std::string withNul("/a\0/../../b", 11);
  for (const std::string& path : std::vector<std::string>{"/../outside.txt", "../outside.txt", "/sub/../../outside.txt", "/..", "", "/", withNul}) {
    LogCapture log;
    EXPECT_FALSE(files::Resolve(path)) << path;
    EXPECT_FALSE(files::Write(path, "secret")) << path;
    EXPECT_FALSE(files::Read(path)) << path;
    EXPECT_FALSE(files::Exists(path)) << path;
    // One error for each of the four calls above, so none of them refuses silently or reports
    // twice.
    EXPECT_EQ(log.Count(LogLevel::Error), 4u) << path;
  }
  EXPECT_FALSE(fs::exists(dir.Path().parent_path() / "outside.txt"));
  EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(Files, MissingFileReadsAsNoneQuietlyButADirectoryIsAnError) {
  test_support::DataDir dir;
  {
    LogCapture log;
    EXPECT_FALSE(files::Read("/none.json"));
    EXPECT_TRUE(log.Lines().empty());
  }
  fs::create_directory(dir.Path() / "folder");
  LogCapture log;
  // Exists answers for files, so a folder of that name does not count.
  EXPECT_FALSE(files::Exists("/folder"));
  EXPECT_FALSE(files::Read("/folder"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "folder"));
}

// A bounded read keeps no byte of a file over its bound: the size decides before anything is
// read, and where no size is told (a device, a pipe) the reads stop one byte past the bound.
TEST(Files, AReadOverItsBoundKeepsNothingAndSaysWhy) {
  test_support::DataDir dir;
  ASSERT_TRUE(files::Write("/four.json", "1234"));
  {
    // Sparse: 200 MB that take no disk and, unread, no memory.
    const fs::path huge = dir.Path() / "huge.json";
    test_support::WriteWholeFile(huge, "{");
    ASSERT_EQ(::truncate(huge.c_str(), off_t{200} << 20), 0);
  }
  const struct {
    std::string path;
    size_t bound;
    std::optional<std::string> read;
  } cases[] = {
      {"/four.json", 4, "1234"}, {"/four.json", 100000, "1234"}, {"/four.json", 3, std::nullopt},
      {"/four.json", 0, std::nullopt}, {"/huge.json", size_t{1} << 20, std::nullopt},
  };
  // The bound is inclusive: four bytes pass a bound of 4 and fail a bound of 3. A refused read
  // gives nothing at all, not the first bytes that would have fitted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + std::to_string(c.bound));
    LogCapture log;
    EXPECT_EQ(files::Read(c.path, c.bound), c.read);
    EXPECT_EQ(log.Count(LogLevel::Error), c.read ? 0u : 1u);
    if (!c.read) {
      EXPECT_TRUE(log.Contains(LogLevel::Error, "longer than " + std::to_string(c.bound) + " bytes"));
    }
  }
  LogCapture log;
  // ReadFile takes the path as it stands, not below the data directory. The device never ends and
  // tells no size, so the read itself has to stop, here at byte 4097.
  EXPECT_FALSE(files::ReadFile("/dev/zero", 4096));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/dev/zero: longer than 4096 bytes"));
}

TEST(Files, AWriteCanTellItsFailureInsteadOfLoggingIt) {
  test_support::DataDir dir;
  // A folder that already has the target's name makes the write fail, whatever rights the user
  // running the test has.
  fs::create_directory(dir.Path() / "config.json");
  LogCapture log;
  std::string failure;
  EXPECT_FALSE(files::Write("/config.json", "{}", failure));
  EXPECT_NE(failure.find("cannot write " + (dir.Path() / "config.json").string()), std::string::npos) << failure;
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(fs::is_directory(dir.Path() / "config.json"));
  failure.clear();
  EXPECT_TRUE(files::Write("/other.json", "{}", failure));
  EXPECT_EQ(failure, "");
}

// A write cut short (here by the file size limit, as by a full disk) never reaches the rename:
// the old content stays whole and no temporary file is left behind.
TEST(Files, InterruptedWriteLeavesTheOldFileIntact) {
  test_support::DataDir dir;
  ASSERT_TRUE(files::Write("/config.json", "{\"old\":\"1\"}"));

  struct sigaction ignore {}, previousAction{};
  ignore.sa_handler = SIG_IGN;
  // Writing past the size limit raises SIGXFSZ, which ends the process by default. Once ignored,
  // the write returns an error instead, so this must come before the limit is lowered.
  sigaction(SIGXFSZ, &ignore, &previousAction);
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  rlimit small = previous;
  // Only the soft limit is lowered, because a process may raise it again up to the unchanged hard
  // limit without special rights. The 100000 bytes written below go well past 4096.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);

  LogCapture log;
  bool written = files::Write("/config.json", std::string(100000, 'n'));

  // The limit goes back first, while the signal is still ignored, so no write in between can end
  // the process. Both come before the checks, which may write output themselves.
  setrlimit(RLIMIT_FSIZE, &previous);
  sigaction(SIGXFSZ, &previousAction, nullptr);

  EXPECT_FALSE(written);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "config.json"));
  EXPECT_EQ(files::Read("/config.json"), "{\"old\":\"1\"}");
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Files, WrittenFilesAreReadableByTheUserAndNotWorldWritable) {
  test_support::DataDir dir;
  ASSERT_TRUE(files::Write("/a.asset", "x"));
  struct stat st {};
  ASSERT_EQ(stat((dir.Path() / "a.asset").c_str(), &st), 0);
  // The mask drops the file type bits, leaving read and write for the owner and read for everyone
  // else.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(Files, DefaultDataDirectoryFollowsXdgDataHome) {
  const char* savedXdg = getenv("XDG_DATA_HOME");
  const std::string saved = savedXdg ? savedXdg : "";
  const std::string home = getenv("HOME") ? getenv("HOME") : ".";

  setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
  EXPECT_EQ(files::DefaultDataDir(), fs::path("/tmp/xdg-data/varnhold"));
  // A relative XDG_DATA_HOME counts as not set, so the path under the home directory is used, just
  // as with the variable removed.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(files::DefaultDataDir(), fs::path(home) / ".local/share/varnhold");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(files::DefaultDataDir(), fs::path(home) / ".local/share/varnhold");

  // If the variable was not set before, the unsetenv above has already restored that state.
  if (savedXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
