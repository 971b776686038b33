/*
 * Hashes a fixed key list into slots_, chains repeated keys through next_, and uses both to match
 * an object's members to key positions.
 */
#include "platform/json/json_keys.h"


namespace platform {

JsonKeyIndex::JsonKeyIndex(std::vector<std::string_view> keys) : keys_(std::move(keys)), next_(keys_.size(), -1) {
  // At least half the slots stay empty, so a probe for an absent key ends; 5 keys give 16 slots,
  // mask 15.
  size_t size = 8;
  while (size < keys_.size() * 2) size *= 2;
  slots_.assign(size, -1);
  mask_ = static_cast<uint32_t>(size - 1);
  for (size_t i = 0; i < keys_.size(); ++i) {
    const int found = Find(keys_[i]);
    if (found >= 0) {  // a key named twice: chained behind its first place
      int last = found;
      while (next_[static_cast<size_t>(last)] >= 0) last = next_[static_cast<size_t>(last)];
      next_[static_cast<size_t>(last)] = static_cast<int>(i);
      continue;
    }
    uint32_t at = Hash(keys_[i]) & mask_;
    while (slots_[at] >= 0) at = (at + 1) & mask_;
    slots_[at] = static_cast<int16_t>(i);
  }
}

int JsonKeyIndex::FindAndGuess(size_t ordinal, std::string_view key) const {
  const int found = Find(key);
  // A miss stores -1, which FindAt skips; a stale guess is harmless because FindAt compares the
  // key before returning it.
  if (ordinal < kGuesses) guesses_[ordinal] = static_cast<int16_t>(found);
  return found;
}

void JsonKeyIndex::Walk(const JsonValue& object, MemberFn fn, void* context) const {
  std::vector<bool> seen(keys_.size());
  for (const JsonMember member : object.EachMember()) {
    const int found = Find(member.key);
    // Find gives a repeated key's first position, so one flag covers its whole chain.
    if (found < 0 || seen[static_cast<size_t>(found)]) continue;
    seen[static_cast<size_t>(found)] = true;
    for (int position = found; position >= 0; position = Next(position))
      fn(context, static_cast<size_t>(position), member.value);
  }
}

}  // namespace platform
