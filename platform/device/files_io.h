#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// File access by real path, shared by the services that keep files (data directory, protected
// storage, bundles). Features go through platform/files.h instead.
namespace platform::files {

// None when the file cannot be read; a missing file is no error and logs nothing. A file longer
// than `maxBytes` counts as unreadable: none of it is kept, so a huge file costs no memory.
std::optional<std::string> ReadFile(const std::filesystem::path& file, size_t maxBytes = SIZE_MAX);

// Writes a temporary file in the same directory, syncs it and renames it over `file`, so a
// crash or a full disk leaves the old content whole. Creates missing parent directories. A
// failure is logged, or with `failure` given, told there instead.
bool WriteFileAtomic(const std::filesystem::path& file, std::string_view bytes, mode_t mode,
                     std::string* failure = nullptr);

}  // namespace platform::files
