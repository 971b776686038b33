/*
 * Builds the probed key table and walks simdjson objects against it, calling back with the key
 * positions each first-named member fills.
 */
#include "platform/json_keys.h"

#include <simdjson.h>

#include <bit>

namespace platform {

JsonKeyIndex::JsonKeyIndex(std::vector<std::string_view> keys) : keys_(std::move(keys)), next_(keys_.size(), -1) {
  size_t size = 8;
  while (size < keys_.size() * 2) size *= 2;
  // Set before the loop, since Find reads slots_ and mask_ while the table is still filling.
  slots_.assign(size, -1);
  mask_ = static_cast<uint32_t>(size - 1);
  for (size_t i = 0; i < keys_.size(); ++i) {
    const int found = Find(keys_[i]);
    if (found >= 0) {  // a key named twice: chained behind its first place
      int last = found;
      while (next_[static_cast<size_t>(last)] >= 0) last = next_[static_cast<size_t>(last)];
      // For keys a, b, a, next_[0] becomes 2 and position 2 gets no slot.
      next_[static_cast<size_t>(last)] = static_cast<int>(i);
      continue;
    }
    uint32_t at = Hash(keys_[i]) & mask_;
    while (slots_[at] >= 0) at = (at + 1) & mask_;
    slots_[at] = static_cast<int16_t>(i);
  }
}

void JsonKeyIndex::Walk(const JsonValue& object, MemberFn fn, void* context) const {
  simdjson::dom::object members;
  // A value that is absent or no object ends the walk without a callback; bit_cast needs both
  // types to be trivially copyable and equal in size.
  if (!object.present_ || std::bit_cast<simdjson::dom::element>(object.at_).get_object().get(members)) return;
  uint64_t seenSmall = 0;
  // Up to 64 keys the vector stays empty, which selects the single-word mask below; position 63 is
  // the last that fits its shift.
  std::vector<bool> seenLarge(keys_.size() > 64 ? keys_.size() : 0);
  for (const simdjson::dom::key_value_pair member : members) {
    const int found = Find(member.key);
    if (found < 0) continue;
    const size_t at = static_cast<size_t>(found);
    if (seenLarge.empty()) {
      if (seenSmall & (uint64_t{1} << at)) continue;
      seenSmall |= uint64_t{1} << at;
    } else {
      if (seenLarge[at]) continue;
      seenLarge[at] = true;
    }
    for (int position = found; position >= 0; position = Next(position)) {
      const JsonValue value(std::bit_cast<detail::JsonRef>(member.value));
      fn(context, static_cast<size_t>(position), value);
    }
  }
}

}  // namespace platform
