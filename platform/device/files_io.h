#pragma once
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File access by real path, shared by the services that keep files (data directory, protected
// storage, bundles). Features go through platform/files.h instead.
namespace platform::files {

// None when the file cannot be read; a missing file is no error and logs nothing.
std::optional<std::string> ReadFile(const std::filesystem::path& file);

// Writes a temporary file in the same directory, syncs it and renames it over `file`, so a
// crash or a full disk leaves the old content whole. Creates missing parent directories.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes, mode_t mode);

}  // namespace platform::files
