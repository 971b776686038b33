#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The app's persistent data directory. The game names its files like "/config.json" or
// "/lang.asset": a leading "/" means the data directory, and no path may leave it.
namespace platform::files {

// $XDG_DATA_HOME/varnhold, else ~/.local/share/varnhold.
std::filesystem::path DefaultDataDir();
void SetDataDir(std::filesystem::path dir);  // the app passes --data-dir; tests a temporary one
const std::filesystem::path& DataDir();

// The file behind a game path; none, with an error line, for an empty path or one with ".."
// components or NUL bytes.
std::optional<std::filesystem::path> Resolve(std::string_view path);

bool Exists(std::string_view path);  // a regular file
// Text and bytes alike: the string holds the file's bytes unchanged (texts are UTF-8). A file
// longer than `maxBytes` is not read: none, with an error line.
std::optional<std::string> Read(std::string_view path, size_t maxBytes = SIZE_MAX);
// Replaces the whole file atomically: readers see the old content or the new, never a mix.
bool Write(std::string_view path, std::string_view bytes);
// The same, but a failure is not logged: its reason goes to `failure`, for a caller that reports
// a write it repeats only once.
bool Write(std::string_view path, std::string_view bytes, std::string& failure);
// True when the file is gone afterwards (also when there was none).
bool Delete(std::string_view path);
// Moves a file to another name in the data directory, replacing what was there; false, with an
// error line, when it cannot.
bool Rename(std::string_view from, std::string_view to);

// A lock on the data directory for the rest of the process, so that a second client on the same
// folder can tell: an OS lock on a file in it, which goes with the process, also after a crash.
enum class DirLock { Held, InUse, Failed };
// Failed (the reason in `failure`) when the lock file cannot be made, a read-only folder say.
DirLock LockDataDir(std::string& failure);

}  // namespace platform::files
