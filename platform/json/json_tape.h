#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/json/json.h"

namespace platform {

// For a reader that walks a document's tape itself, word by word (the definitions tables): the
// place of a present value, and the value at a place of the same document.
struct JsonTapeAccess {
  static const detail::JsonRef& Ref(const JsonValue& value) { return value.at_; }
  static JsonValue At(const detail::JsonTape* doc, size_t index) { return JsonValue(detail::JsonRef{doc, index}); }

  // The parser keeps room past the last of its texts, so the first kStringLoad bytes from the
  // start of any text of the tape (its length and bytes) may be loaded at once; json.cpp checks
  // the room. Bytes past the text are the parser's and must be masked off.
  static constexpr size_t kStringLoad = 16;
  static void LoadString16(const uint8_t* text, uint64_t& first, uint64_t& second) {
    std::memcpy(&first, text, 8);
    std::memcpy(&second, text + 8, 8);
  }
};

}  // namespace platform
