/*
 * Sets up temporary directories, a temporary data directory, unwritable directories and reserved
 * loopback ports for tests, and undoes each in a destructor. DataDir builds on TempDir,
 * RefusedPort on BindLoopback(), and both waiting functions share Wait(). TempDir and RefusedPort
 * throw when the system refuses them, whereas a ReadOnlyDir has to be asked through Holds().
 */
#include "tests/support/test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "platform/device/files.h"
#include "platform/engine/poll.h"

namespace fs = std::filesystem;

namespace test_support {

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "varnhold-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken the owner's permissions off the directory, and remove_all could then not
  // empty it. The error code keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

DataDir::DataDir() : previous_(platform::files::DataDir()) { platform::files::SetDataDir(dir_.Path()); }
DataDir::~DataDir() { platform::files::SetDataDir(previous_); }

int BindLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  // sin_port is still 0, so bind picks a free port and getsockname is needed to learn which.
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  port = ntohs(addr.sin_port);
  return fd;
}

RefusedPort::RefusedPort() {
  fd_ = BindLoopback(port_);
  if (fd_ < 0) throw std::runtime_error("cannot reserve a port");
}

RefusedPort::~RefusedPort() { ::close(fd_); }

namespace {
// Checks the condition before the time, so it is tested at least once even with a limit of zero.
// With `poll` set, the platform polls run on the calling thread before each check.
bool Wait(const std::function<bool()>& done, std::chrono::milliseconds limit, bool poll) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    if (poll) platform::RunPolls();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
}  // namespace

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) { return Wait(done, limit, true); }
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) { return Wait(done, limit, false); }

std::string ReadWholeFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

namespace {
bool SetImmutable(const fs::path& dir, bool on) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  // The other flags are kept, as FS_IOC_SETFLAGS replaces the whole set.
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

ReadOnlyDir::ReadOnlyDir(fs::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  fs::permissions(dir_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove, ec);
  // A write that still succeeds means the permission bits do not bind this user. immutable_
  // remembers that the flag was set here and has to come off again.
  if (!Holds()) immutable_ = SetImmutable(dir_, true);
}

ReadOnlyDir::~ReadOnlyDir() {
  // The flag goes first, because an immutable directory refuses a change of its permissions.
  if (immutable_) SetImmutable(dir_, false);
  std::error_code ec;
  fs::permissions(dir_, fs::perms::owner_write, fs::perm_options::add, ec);
}

// Tries to create a file, since the mode bits alone say nothing about root.
bool ReadOnlyDir::Holds() const {
  const fs::path probe = dir_ / ".write-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return true;
  ::close(fd);
  ::unlink(probe.c_str());
  return false;
}

}  // namespace test_support
