#pragma once
#include <string>
#include <string_view>

namespace platform {
// `s` in double quotes, for log lines. Built by appending: GCC 12 at -O2 and above warns
// falsely (-Wrestrict) on "literal" + std::string.
inline std::string Quoted(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  out += s;
  out += '"';
  return out;
}
}  // namespace platform
