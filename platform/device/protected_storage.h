#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// One secret per name (the game server's session id), kept outside the data directory in a
// file only the user can read. Secrets never reach the log.
namespace platform::protected_storage {

// $XDG_CONFIG_HOME/varnhold/secrets, else ~/.config/varnhold/secrets.
std::filesystem::path DefaultDirectory();
void SetDirectory(std::filesystem::path dir);
const std::filesystem::path& Directory();

// Every secret is short (a session, an id); a longer entry is damaged and reads as none.
inline constexpr size_t kMaxSecretBytes = 4096;

// Names are letters, digits, "-", "_" and "." (not first), at most 64 characters.
std::string Read(std::string_view name);  // empty when none is kept, or when it cannot be read
// An empty secret removes the entry. False, with an error line, when it cannot be kept.
bool Write(std::string_view name, std::string_view secret);

}  // namespace platform::protected_storage
