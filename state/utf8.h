#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Writes a code unit of a "\u" escape (below 0x10000) as UTF-8 at `out`, which ends past it.
inline void WriteUtf8(char*& out, unsigned code) {
  if (code < 0x80) {
    *out++ = static_cast<char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<char>(0xC0 | (code >> 6));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<char>(0xE0 | (code >> 12));
    *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The same, appended.
inline void AppendUtf8(std::string& out, unsigned code) {
  char bytes[3];
  char* end = bytes;
  WriteUtf8(end, code);
  out.append(bytes, static_cast<size_t>(end - bytes));
}

// Characters, not bytes: text in another script counts as the player sees it.
inline size_t CountUtf8Characters(std::string_view text) {
  size_t n = 0;
  for (const unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}
