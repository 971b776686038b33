#pragma once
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
// Text and bytes alike: the string holds the file's bytes unchanged (texts are UTF-8).
std::optional<std::string> Read(std::string_view path);
// Replaces the whole file atomically: readers see the old content or the new, never a mix.
bool Write(std::string_view path, std::string_view bytes);
// True when the file is gone afterwards (also when there was none).
bool Delete(std::string_view path);
// Moves a file to another name in the data directory, replacing what was there; false, with an
// error line, when it cannot.
bool Rename(std::string_view from, std::string_view to);

}  // namespace platform::files
