#pragma once
#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/json/json.h"

namespace platform {

namespace detail {
// A key's bytes in two words, from a few loads: the first and the last eight (or four) bytes, or
// for a key under four bytes all of them. Two keys of one size up to 16 bytes are equal when
// their words are; longer ones differ only in the middle otherwise.
__attribute__((always_inline)) inline std::pair<uint64_t, uint64_t> KeyWords(const char* p, size_t n) {
  uint64_t a = 0, b = 0;
  if (n >= 8) {
    std::memcpy(&a, p, 8);
    std::memcpy(&b, p + n - 8, 8);
  } else if (n >= 4) {
    uint32_t x, y;
    std::memcpy(&x, p, 4);
    std::memcpy(&y, p + n - 4, 4);
    a = x;
    b = y;
  } else if (n > 0) {
    a = static_cast<unsigned char>(p[0]) | static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
        static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
  }
  return {a, b};
}
}  // namespace detail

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
      if (SameKey(keys_[static_cast<size_t>(slot)], key)) return slot;
    }
  }
  // The same for the member at place `ordinal` of its object. Objects of one list mostly carry
  // their keys in one order: the key found at that place last time is tried first, which needs
  // no hash and no load that waits for the key's bytes.
  int FindAt(size_t ordinal, std::string_view key) const {
    if (ordinal < kGuesses) {
      const int guess = guesses_[ordinal];
      if (guess >= 0 && SameKey(keys_[static_cast<size_t>(guess)], key)) return guess;
    }
    return FindAndGuess(ordinal, key);
  }
  // The next position holding the same key as `position`, or -1.
  int Next(int position) const { return next_[static_cast<size_t>(position)]; }
  size_t Size() const { return keys_.size(); }
  // The walk behind ForEachKnownMember.
  using MemberFn = void (*)(void* context, size_t position, const JsonValue& value);
  void Walk(const JsonValue& object, MemberFn fn, void* context) const;
  std::string_view Key(size_t position) const { return keys_[position]; }

 private:
  // Keys are short: compared with a few loads in place of a call.
  static bool SameKey(std::string_view a, std::string_view b) {
    const size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    if (n >= 8) {
      for (size_t i = 0; i + 8 < n; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, p + i, 8);
        std::memcpy(&y, q + i, 8);
        if (x != y) return false;
      }
      uint64_t x, y;
      std::memcpy(&x, p + n - 8, 8);
      std::memcpy(&y, q + n - 8, 8);
      return x == y;
    }
    if (n >= 4) {
      uint32_t x1, y1, x2, y2;
      std::memcpy(&x1, p, 4);
      std::memcpy(&y1, q, 4);
      std::memcpy(&x2, p + n - 4, 4);
      std::memcpy(&y2, q + n - 4, 4);
      return x1 == y1 && x2 == y2;
    }
    for (size_t i = 0; i < n; ++i)
      if (p[i] != q[i]) return false;
    return true;
  }

  // A few loads and one multiply: the first and the last bytes and the length tell the keys of
  // a table apart ("attr_id1" from "attr_id2", "life" from "life_max").
  static uint32_t Hash(std::string_view key) {
    const size_t n = key.size();
    const auto [a, b] = detail::KeyWords(key.data(), n);
    const uint64_t h = (a ^ (b * 0x9E3779B97F4A7C15ull) ^ n) * 0xC2B2AE3D27D4EB4Full;
    return static_cast<uint32_t>(h >> 40);
  }
  // Find, remembered as the guess for `ordinal`; apart from the inline guess so that it stays small.
  int FindAndGuess(size_t ordinal, std::string_view key) const;
  std::vector<std::string_view> keys_;
  std::vector<int> next_;
  std::vector<int16_t> slots_;
  uint32_t mask_ = 0;
  static constexpr size_t kGuesses = 32;
  // The position found at each place of the last object walked (-1: none); a guess only, so it
  // may change under a const index.
  mutable std::array<int16_t, kGuesses> guesses_ = MakeNoGuesses();
  static constexpr std::array<int16_t, kGuesses> MakeNoGuesses() {
    std::array<int16_t, kGuesses> none{};
    none.fill(-1);
    return none;
  }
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
  if (index.Size() > 64) {
    index.Walk(
        object,
        [](void* context, size_t position, const JsonValue& value) {
          (*static_cast<std::remove_reference_t<Each>*>(context))(position, value);
        },
        static_cast<void*>(&each));
    return;
  }
  uint64_t seen = 0;
  size_t ordinal = 0;
  for (const JsonMember member : object.EachMember()) {
    const int found = index.FindAt(ordinal++, member.key);
    if (found < 0) continue;
    const uint64_t bit = uint64_t{1} << found;
    if (seen & bit) continue;
    seen |= bit;
    each(static_cast<size_t>(found), member.value);
    for (int position = index.Next(found); position >= 0; position = index.Next(position))
      each(static_cast<size_t>(position), member.value);
  }
}

// The key order of the objects of one list, learned from each object read and checked byte for
// byte on the next: an object whose keys come in the same order as the last one's is read without
// a look-up per member; from its first other key on, an object takes the general walk (and
// teaches its order). It calls what ForEachKnownMember calls, for the objects of one document.
class JsonKeyOrder {
 public:
  explicit JsonKeyOrder(const JsonKeyIndex& index) : index_(index) {}

  // An `each` that also has `bool Integer(size_t position, int64_t value)` is offered each JSON
  // integer of a key in the learned order first, read at once from the tape; where it answers
  // false, the member goes to `each` as usual.
  template <class Each>
  static constexpr bool kTakesIntegers = requires(std::remove_reference_t<Each>& e) {
    { e.Integer(size_t{}, int64_t{}) } -> std::same_as<bool>;
  };

  template <class Each>
  void ForEach(const JsonValue& object, Each&& each);

 private:
  // A key as the tape holds it: its 32-bit length, then its bytes (and after them a NUL, with
  // room past the last text of the buffer, so eight bytes may be read from any key's start).
  struct Step {
    // The first and the last eight bytes of the length and the key together (for a key under
    // four bytes the first eight, `mask` keeping only theirs): one look covers keys up to 12
    // bytes, the length included.
    uint64_t head = 0, tail = 0, mask = ~uint64_t{0};
    uint32_t tailAt = 0;
    const char* key = nullptr;
    uint32_t size = 0;
    int16_t position = -1;  // -1: no key of the index, or one the object named before
    int16_t single = -1;    // the position when the index holds the key at no other, else -1
    static uint64_t Load(const uint8_t* at) {
      uint64_t word;
      std::memcpy(&word, at, sizeof word);
      return word;
    }
    void Learn(const uint8_t* text, uint32_t n) {
      size = n;
      mask = n >= 4 ? ~uint64_t{0} : ~uint64_t{0} >> (8 * (4 - n));
      tailAt = n >= 4 ? n - 4 : 0;
      head = Load(text) & mask;
      tail = Load(text + tailAt) & mask;
    }
    __attribute__((always_inline)) bool Matches(const uint8_t* text) const {
      return (Load(text) & mask) == head && (Load(text + tailAt) & mask) == tail &&
             (size <= 12 || std::memcmp(text + 8, key + 4, size - 12) == 0);
    }
  };
  static constexpr size_t kSteps = 32;
  // Apart from the walk of the learned steps, which alone is worth inlining `each` into.
  template <class Each>
  __attribute__((noinline)) void CallChained(int first, const JsonValue& value, Each& each) const;
  template <class Each>
  __attribute__((noinline)) void WalkAndLearn(const detail::JsonTape* doc, size_t at, size_t end, size_t k,
                                              Each& each);
  const JsonKeyIndex& index_;
  std::array<Step, kSteps> steps_{};
  std::array<uint64_t, kSteps + 1> seen_{};  // the positions called before each step
  size_t count_ = 0;                         // steps learned
  const uint64_t* words_ = nullptr;          // the tape they were learned on
};

template <class Each>
void JsonKeyOrder::ForEach(const JsonValue& object, Each&& each) {
  if (index_.Size() > 64) return ForEachKnownMember(object, index_, each);
  if (!object.present_) return;
  const detail::JsonTape* doc = object.at_.doc;
  const uint64_t* words = doc->words;
  const uint64_t open = words[object.at_.index];
  if (detail::TapeKind(open) != '{') return;
  if (words != words_) {
    words_ = words;
    count_ = 0;
  }
  size_t at = object.at_.index + 1;
  const size_t end = static_cast<uint32_t>(open) - size_t{1};
  // The place after each value is taken before `each` runs, so the tape is not read again after
  // the record was written.
  const uint8_t* strings = doc->strings;
  const Step* step = steps_.data();
  const Step* const learned = step + count_;
  for (; step != learned && at != end; ++step) {
    if (!step->Matches(strings + (words[at] & detail::kTapePayload))) break;
    const size_t value = at + 1;
    const uint64_t word = words[value];
    if constexpr (kTakesIntegers<Each>) {
      if (step->single >= 0 && detail::TapeKind(word) == 'l' &&
          each.Integer(static_cast<size_t>(step->single), static_cast<int64_t>(words[value + 1]))) {
        at = value + 2;
        continue;
      }
    }
    at = detail::TapeAfterWord(word, value);
    if (step->position >= 0) {
      const JsonValue member(detail::JsonRef{doc, value});
      each(static_cast<size_t>(step->position), member);
      if (step->single < 0) CallChained(step->position, member, each);
    }
  }
  const size_t k = static_cast<size_t>(step - steps_.data());
  if (at == end) {
    count_ = k;
    return;
  }
  WalkAndLearn(doc, at, end, k, each);
}

template <class Each>
void JsonKeyOrder::CallChained(int first, const JsonValue& value, Each& each) const {
  for (int position = index_.Next(first); position >= 0; position = index_.Next(position))
    each(static_cast<size_t>(position), value);
}

// The general walk from the first member the steps do not cover, learning its order.
template <class Each>
void JsonKeyOrder::WalkAndLearn(const detail::JsonTape* doc, size_t at, size_t end, size_t k, Each& each) {
  const uint64_t* words = doc->words;
  uint64_t seen = seen_[k];
  for (; at != end; ++k) {
    const std::string_view key = detail::TapeString(doc, words[at]);
    int found = index_.Find(key);
    if (found >= 0 && (seen >> found & 1) != 0) found = -1;
    if (k <= kSteps) seen_[k] = seen;
    if (k < kSteps) {
      Step& step = steps_[k];
      step.Learn(doc->strings + (words[at] & detail::kTapePayload), static_cast<uint32_t>(key.size()));
      step.key = found >= 0 ? index_.Key(static_cast<size_t>(found)).data() : key.data();
      step.position = static_cast<int16_t>(found);
      step.single = found >= 0 && index_.Next(found) < 0 ? step.position : int16_t{-1};
    }
    if (found >= 0) {
      seen |= uint64_t{1} << found;
      const JsonValue value(detail::JsonRef{doc, at + 1});
      for (int position = found; position >= 0; position = index_.Next(position))
        each(static_cast<size_t>(position), value);
    }
    at = detail::TapeAfter(words, at + 1);
  }
  if (k <= kSteps) seen_[k] = seen;
  count_ = std::min(k, kSteps);
}

}  // namespace platform
