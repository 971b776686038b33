/*
 * Keeps each secret as one small file, named after its entry, under a directory held in a
 * function-local static. Read and Write both turn the name into a path through EntryFile before
 * they touch the disk, and a refused name ends the call there. Write then takes one of two ways:
 * an empty secret removes the file, any other has the directory made if needed and the file
 * replaced.
 */
#include "platform/device/protected_storage.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/device/files_io.h"
#include "platform/engine/log.h"

namespace fs = std::filesystem;

namespace platform::protected_storage {
namespace {
fs::path& CurrentDirectory() {
  static fs::path dir = DefaultDirectory();
  return dir;
}

// The character set has no slash and the first character may not be a dot, so the result is a
// direct child of Directory(): "session-1" passes, ".." and "a/b" do not.
std::optional<fs::path> EntryFile(std::string_view name) {
  bool valid = !name.empty() && name.size() <= 64 && name[0] != '.';
  for (char c : name)
    valid = valid && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.');
  if (!valid) {
    log::Error("protected storage: invalid entry name");
    return std::nullopt;
  }
  return Directory() / name;
}

// Only the user may enter the directory; made so when it is first created.
bool MakeDirectory() {
  std::error_code ec;
  // A failure here is not examined, because without the parent the mkdir below fails too and
  // reports the reason.
  fs::create_directories(Directory().parent_path(), ec);
  if (::mkdir(Directory().c_str(), 0700) == 0 || errno == EEXIST) return true;
  log::Error("protected storage: cannot create " + Directory().string() + ": " + std::strerror(errno));
  return false;
}
}  // namespace

fs::path DefaultDirectory() {
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "varnhold" / "secrets";
  const char* home = std::getenv("HOME");
  return fs::path(home && *home ? home : ".") / ".config" / "varnhold" / "secrets";
}

void SetDirectory(fs::path dir) { CurrentDirectory() = std::move(dir); }
const fs::path& Directory() { return CurrentDirectory(); }

std::string Read(std::string_view name) {
  auto file = EntryFile(name);
  if (!file) return {};
  return files::ReadFile(*file, kMaxSecretBytes).value_or(std::string());
}

bool Write(std::string_view name, std::string_view secret) {
  auto file = EntryFile(name);
  if (!file) return false;
  if (secret.empty()) {
    std::error_code ec;
    // Removing a file that does not exist sets no error, so clearing an absent entry succeeds.
    fs::remove(*file, ec);
    if (ec) log::Error("protected storage: cannot remove " + file->string() + ": " + ec.message());
    return !ec;
  }
  if (secret.size() > kMaxSecretBytes) {
    // It could not be read back.
    log::Error("protected storage: " + std::string(name) + " is longer than " + std::to_string(kMaxSecretBytes) +
               " bytes and is not kept");
    return false;
  }
  return MakeDirectory() && files::WriteFileAtomic(*file, secret, 0600);
}

}  // namespace platform::protected_storage
