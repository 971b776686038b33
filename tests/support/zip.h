#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace test_support {
// Writes a zip file holding the given entries (name, bytes), deflated.
void MakeZip(const std::filesystem::path& file, const std::vector<std::pair<std::string, std::string>>& entries);
}  // namespace test_support
