#pragma once
#include <optional>
#include <string>
#include <string_view>

// MD5 digests as 32 lower-case hexadecimal digits, the form the asset list carries.
namespace platform::md5 {

std::string OfBytes(std::string_view bytes);
// The digest of a file of the data directory ("/lang.asset"); none when it cannot be read.
std::optional<std::string> OfFile(std::string_view path);

}  // namespace platform::md5
