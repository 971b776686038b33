#pragma once
#include <cstddef>
#include <bitset>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace platform {

// A fixed set of keys, found in a step or two: readers walk an object's members once and ask
// which of their keys each member is, in place of one scan over the members per key.
class JsonKeyIndex {
 public:
  JsonKeyIndex() = default;
  explicit JsonKeyIndex(std::vector<std::string_view> keys);

  // The position of `key` in the set (the first one when it is there twice), or -1.
  int Find(std::string_view key) const {
    if (slots_.empty()) return -1;
    for (uint32_t at = Hash(key) & mask_;; at = (at + 1) & mask_) {
      const int slot = slots_[at];
      if (slot < 0) return -1;
      if (keys_[static_cast<size_t>(slot)] == key) return slot;
    }
  }
  // The next position holding the same key as `position`, or -1.
  int Next(int position) const { return next_[static_cast<size_t>(position)]; }
  size_t Size() const { return keys_.size(); }
  std::string_view Key(size_t position) const { return keys_[position]; }

 private:
  static uint32_t Hash(std::string_view key) {
    uint32_t h = static_cast<uint32_t>(key.size()) * 0x9E3779B1u;
    for (char c : key) h = (h ^ static_cast<unsigned char>(c)) * 0x01000193u;
    return h ^ (h >> 15);
  }
  std::vector<std::string_view> keys_;
  std::vector<int> next_;
  std::vector<int16_t> slots_;
  uint32_t mask_ = 0;
};

// The index of a table of entries that each carry a `key`, built on first use and kept. A table
// is known by its place and its keys, so a table made anew at the same place with other keys gets
// an index of its own.
template <class Entry>
const JsonKeyIndex& KeyIndexOf(std::span<const Entry> table) {
  struct Cached {
    const Entry* data;
    std::unique_ptr<JsonKeyIndex> index;
  };
  static std::vector<Cached> cache;
  static size_t last = 0;
  auto matches = [&](const Cached& c) {
    if (c.data != table.data() || c.index->Size() != table.size()) return false;
    for (size_t i = 0; i < table.size(); ++i) {
      const std::string_view key = c.index->Key(i);
      if (key.data() != table[i].key.data() || key.size() != table[i].key.size()) return false;
    }
    return true;
  };
  if (last < cache.size() && matches(cache[last])) return *cache[last].index;
  for (size_t i = 0; i < cache.size(); ++i) {
    if (matches(cache[i])) {
      last = i;
      return *cache[i].index;
    }
  }
  std::vector<std::string_view> keys;
  keys.reserve(table.size());
  for (const Entry& entry : table) keys.push_back(entry.key);
  cache.push_back({table.data(), std::make_unique<JsonKeyIndex>(std::move(keys))});
  last = cache.size() - 1;
  return *cache.back().index;
}

// Calls `each(position, value)` for every key of `index` that `object` holds, in document
// order, with the first member of that name only (as a look-up by key would find it); a key
// placed twice in the index is called for each of its positions.
template <class Each>
void ForEachKnownMember(const JsonValue& object, const JsonKeyIndex& index, Each&& each) {
  constexpr size_t kSmall = 256;
  std::bitset<kSmall> seenSmall;
  std::vector<bool> seenLarge(index.Size() > kSmall ? index.Size() : 0);
  for (const JsonMember member : object.EachMember()) {
    const int found = index.Find(member.key);
    if (found < 0) continue;
    const size_t at = static_cast<size_t>(found);
    if (seenLarge.empty()) {
      if (seenSmall.test(at)) continue;
      seenSmall.set(at);
    } else {
      if (seenLarge[at]) continue;
      seenLarge[at] = true;
    }
    for (int position = found; position >= 0; position = index.Next(position))
      each(static_cast<size_t>(position), member.value);
  }
}

}  // namespace platform
