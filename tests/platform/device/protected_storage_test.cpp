/*
 * Stores secrets as one file per name in a temporary directory and checks what is kept, who may
 * read it and what reaches the log. Write and Read share the directory set by the fixture, so a
 * test can also damage or block an entry directly on disk and then see how the two respond.
 * Failures come back as false or an empty string with an error in the log, and the tests look
 * there for the secret's text as well.
 */
#include "platform/device/protected_storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/device/device.h"
#include "platform/device/files.h"
#include "platform/engine/log.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;
namespace storage = platform::protected_storage;

namespace {
class ProtectedStorage : public ::testing::Test {
 protected:
  // The directory in use is saved before it is replaced. Neither "config" nor "secrets" is made
  // here, so the first Write has to create both.
  ProtectedStorage() : previous_(storage::Directory()) { storage::SetDirectory(root_.Path() / "config" / "secrets"); }
  // The destructor body runs before the members are destroyed, so storage stops pointing at root_
  // before that goes.
  ~ProtectedStorage() override { storage::SetDirectory(previous_); }
  test_support::TempDir root_;
  fs::path previous_;
};

// Gives 0 when the path cannot be read, so a missing file fails the comparison with 0700 or 0600.
mode_t Mode(const fs::path& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}
}  // namespace

TEST_F(ProtectedStorage, KeepsOneSecretPerNameReadableOnlyByTheUserAndNeverLogged) {
  platform::LogCapture log;
  EXPECT_EQ(storage::Read("sessionId"), "");
  ASSERT_TRUE(storage::Write("sessionId", "s3cr3t-session"));
  ASSERT_TRUE(storage::Write("other", "second"));
  EXPECT_EQ(storage::Read("sessionId"), "s3cr3t-session");
  ASSERT_TRUE(storage::Write("sessionId", "next"));
  EXPECT_EQ(storage::Read("sessionId"), "next");
  EXPECT_EQ(storage::Read("other"), "second");

  EXPECT_EQ(Mode(storage::Directory()), 0700u);
  EXPECT_EQ(Mode(storage::Directory() / "sessionId"), 0600u);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find("s3cr3t"), std::string::npos) << line.text;
}

TEST_F(ProtectedStorage, EmptySecretRemovesTheEntry) {
  ASSERT_TRUE(storage::Write("sessionId", "abc"));
  ASSERT_TRUE(storage::Write("sessionId", ""));
  EXPECT_FALSE(fs::exists(storage::Directory() / "sessionId"));
  EXPECT_EQ(storage::Read("sessionId"), "");
  EXPECT_TRUE(storage::Write("sessionId", ""));  // nothing to remove
}

TEST_F(ProtectedStorage, LivesOutsideTheDataDirectory) {
  test_support::DataDir data;
  ASSERT_TRUE(storage::Write("sessionId", "abc"));
  // The data directory starts empty; whatever the walk finds was put there by the write, and fails
  // the test.
  for (const auto& entry : fs::recursive_directory_iterator(data.Path())) ADD_FAILURE() << entry.path();
  EXPECT_EQ(storage::DefaultDirectory().filename(), "secrets");
  EXPECT_NE(storage::DefaultDirectory().parent_path(), platform::files::DefaultDataDir());
}

TEST_F(ProtectedStorage, NamesThatCouldLeaveTheDirectoryAreRefused) {
  for (const char* name : {"", "../sessionId", "a/b", ".hidden", "x\\y"}) {
    platform::LogCapture log;
    EXPECT_FALSE(storage::Write(name, "secret-value")) << name;
    EXPECT_EQ(storage::Read(name), "") << name;
    // One error from Write and one from Read: the capture is made anew for each name.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u) << name;
    EXPECT_FALSE(log.Contains("secret-value"));
  }
  // The refusal comes before the directory is created, so five refused writes leave no trace on
  // disk.
  EXPECT_FALSE(fs::exists(storage::Directory()));
}

TEST_F(ProtectedStorage, AWriteThatCannotBeDoneIsReportedWithoutTheSecret) {
  // A plain file at the directory's own path makes it impossible to create the directory or an
  // entry in it.
  test_support::WriteWholeFile(storage::Directory(), "a file where the directory belongs");
  platform::LogCapture log;
  EXPECT_FALSE(storage::Write("sessionId", "new-secret"));
  EXPECT_GE(log.Count(platform::LogLevel::Error), 1u);
  EXPECT_FALSE(log.Contains("new-secret"));
  EXPECT_EQ(storage::Read("sessionId"), "");
}

// Secrets are short: a huge entry is damaged and reads as none, unread, so it costs no memory;
// the device id then starts afresh, as after any damage.
TEST_F(ProtectedStorage, AnEntryOverItsBoundReadsAsNoneAndATooLongSecretIsNotKept) {
  ASSERT_TRUE(storage::Write("sessionId", "s"));
  ASSERT_TRUE(storage::Write("device-id", "d"));
  for (const char* name : {"sessionId", "device-id"}) {
    test_support::WriteWholeFile(storage::Directory() / name, "0123456789abcdef0123456789abcdef");
    // Extends the file to 200 MiB with zero bytes while its first 32 characters stay a plausible
    // device id.
    ASSERT_EQ(::truncate((storage::Directory() / name).c_str(), off_t{200} << 20), 0);
  }
  platform::LogCapture log;
  EXPECT_EQ(storage::Read("sessionId"), "");
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "longer than 4096 bytes"));

  platform::device::Reset();
  const std::string id = platform::device::DeviceId();
  EXPECT_EQ(id.size(), 32u);
  // Without this check, an id cut from the front of the damaged entry would also have the right
  // length.
  EXPECT_NE(id, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(storage::Read("device-id"), id);
  platform::device::Reset();

  log.Clear();
  const std::string exact(storage::kMaxSecretBytes, 's');
  EXPECT_TRUE(storage::Write("sessionId", exact));
  EXPECT_EQ(storage::Read("sessionId"), exact);
  // The bound is inclusive: 4096 bytes are kept, 4097 are refused, and the refusal must come
  // before the old entry is touched.
  EXPECT_FALSE(storage::Write("sessionId", exact + "s"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "sessionId is longer than 4096 bytes and is not kept"));
  EXPECT_EQ(storage::Read("sessionId"), exact) << "the kept one stays";
  EXPECT_FALSE(log.Contains(exact));
}
