/*
 * Maps game paths onto one data directory and reads, writes, moves, deletes and locks files there.
 * The functions that take a game path pass it through Resolve first and then work on the real path
 * it gives; ReadFile and WriteFileAtomic do the input and output and take real paths as they are.
 * The directory is shared state, so SetDataDir belongs before the first file access and before
 * LockDataDir.
 */
#include "platform/device/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/device/files_io.h"
#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace platform::files {
namespace {
// Set up on first use, so the environment is read only then and no order among static initialisers
// matters.
fs::path& CurrentDataDir() {
  static fs::path dir = DefaultDataDir();
  return dir;
}

std::string Reason(int error) { return std::strerror(error); }

// write() may take fewer bytes than asked, so the rest is offered again until none is left. On
// false, errno still tells why.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a failure here loses nothing that was there before.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}
}  // namespace

fs::path DefaultDataDir() {
  // Only an absolute XDG_DATA_HOME counts; a relative one would depend on the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "varnhold";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".local" / "share" / "varnhold";
}

void SetDataDir(fs::path dir) { CurrentDataDir() = std::move(dir); }

const fs::path& DataDir() { return CurrentDataDir(); }

// Builds the real path component by component. "/lang.asset" gives an empty part, which is
// skipped, then "lang.asset", which is appended. "/" or "./" names no component and is refused, so
// a result is never the data directory itself.
std::optional<fs::path> Resolve(std::string_view path) {
  fs::path result = DataDir();
  bool any = false;
  size_t start = 0;
  // After the last component `start` is size + 1, which ends the loop; a trailing "/" gives one
  // more empty part.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A NUL would cut the name short once it reaches the system as a C string, so the file opened
    // would differ from the one checked.
    if (part == ".." || part.find('\0') != std::string_view::npos) {
      log::Error("files: refusing a path outside the data directory: " + std::string(path.substr(0, path.find('\0'))));
      return std::nullopt;
    }
    // A part holds no "/", so this appends; an absolute operand would replace the whole path.
    result /= part;
    any = true;
  }
  if (!any) {
    log::Error("files: empty path \"" + std::string(path) + "\"");
    return std::nullopt;
  }
  return result;
}

bool Exists(std::string_view path) {
  auto file = Resolve(path);
  std::error_code ec;
  // The error_code overload keeps a failed lookup from throwing; it counts as not there.
  return file && fs::is_regular_file(*file, ec);
}

std::optional<std::string> Read(std::string_view path, size_t maxBytes) {
  auto file = Resolve(path);
  if (!file) return std::nullopt;
  return ReadFile(*file, maxBytes);
}

bool Write(std::string_view path, std::string_view bytes) {
  auto file = Resolve(path);
  return file && WriteFileAtomic(*file, bytes, 0644);
}

bool Write(std::string_view path, std::string_view bytes, std::string& failure) {
  auto file = Resolve(path);
  if (!file) {
    failure = "no path in the data directory";
    return false;
  }
  return WriteFileAtomic(*file, bytes, 0644, &failure);
}

DirLock LockDataDir(std::string& failure) {
  // Kept open for the rest of the process: closing it would let the lock go.
  static int held = -1;
  // Once held, later calls answer without looking at the directory again, so it must be final
  // before the first success.
  if (held >= 0) return DirLock::Held;
  // An error here is not looked at, because the open below then fails and gives the reason.
  std::error_code ec;
  fs::create_directories(DataDir(), ec);
  const fs::path file = DataDir() / ".lock";
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    failure = file.string() + ": " + Reason(errno);
    return DirLock::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Kept before close(), which may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return DirLock::InUse;
    failure = file.string() + ": " + Reason(error);
    return DirLock::Failed;
  }
  held = fd;
  return DirLock::Held;
}

bool Delete(std::string_view path) {
  auto file = Resolve(path);
  if (!file) return false;
  std::error_code ec;
  // For a missing file remove() returns false but sets no error, so that counts as success.
  fs::remove(*file, ec);
  if (ec) {
    log::Error("files: cannot delete " + file->string() + ": " + ec.message());
    return false;
  }
  return true;
}

// Both names are resolved before anything is touched. Unlike Write, this makes no missing parent
// directories.
bool Rename(std::string_view from, std::string_view to) {
  auto source = Resolve(from);
  auto target = Resolve(to);
  if (!source || !target) return false;
  if (::rename(source->c_str(), target->c_str()) != 0) {
    log::Error("files: cannot move " + source->string() + " to " + target->string() + ": " + Reason(errno));
    return false;
  }
  return true;
}

std::optional<std::string> ReadFile(const fs::path& file, size_t maxBytes) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) log::Error("files: cannot read " + file.string() + ": " + Reason(errno));
    return std::nullopt;
  }
  const auto fail = [&](const std::string& why) {
    log::Error("files: cannot read " + file.string() + ": " + why);
    ::close(fd);
    return std::nullopt;
  };
  const std::string tooLong = "longer than " + std::to_string(maxBytes) + " bytes";
  // The size first, so that a huge file is refused unread; the reads are bounded too, for a file
  // that grows meanwhile or tells no size (a pipe).
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uintmax_t>(st.st_size) > maxBytes) return fail(tooLong);
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    const size_t room = maxBytes - bytes.size();
    // Near the limit one byte more than allowed is asked for, to tell a full file from one too
    // long. With maxBytes 10 and 10 bytes read, room is 0 and one byte is requested: end of file
    // means it fits, a byte means it does not. Adding 1 cannot overflow, since room is then below
    // the buffer size.
    ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room + 1 : sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(Reason(errno));
    if (n == 0) break;
    if (static_cast<size_t>(n) > room) return fail(tooLong);
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool WriteFileAtomic(const fs::path& file, std::string_view bytes, mode_t mode, std::string* failure) {
  const auto report = [failure](const std::string& line) {
    if (failure) *failure = line;
    else log::Error("files: " + line);
  };
  const fs::path dir = file.parent_path();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    report("cannot create " + dir.string() + ": " + ec.message());
    return false;
  }
  // A hidden name beside the target, so the rename stays within one file system.
  std::string temp = dir.string();
  temp.append("/.").append(file.filename().string()).append(".XXXXXX");
  // mkostemp replaces the XXXXXX in place with a unique suffix, so writers of the same target
  // don't share a temporary file.
  int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    report("cannot write " + file.string() + ": " + Reason(errno));
    return false;
  }
  // The temporary file starts out private to its owner, hence fchmod. The data must be on disk
  // before the rename, or a crash could leave the new name on incomplete content. The chain stops
  // at the first failure, so errno belongs to that step.
  bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = errno;
  // close() can report a late write error too, but it must not replace an earlier one.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    report("cannot write " + file.string() + ": " + Reason(error));
    return false;
  }
  SyncDirectory(dir);
  return true;
}

}  // namespace platform::files
