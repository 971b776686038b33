#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/clock.h"
#include "platform/json/json.h"
#include "platform/json/json_keys.h"
#include "state/json_read.h"

class DataItem;

// Shared by the record parsers of Server: key tables that map the members of a JSON object onto
// the fields of a record, and the checks that keep a malformed record from touching the state.
namespace parse {

// One key of a record and the field it fills; each kind is read by JsonRead's rule for it (a
// bool is a flag, set only by 1; a time is seconds from now).
// prefix + number + suffix written into `out` (cut at `capacity`); the length written.
size_t NumberedKey(char* out, size_t capacity, std::string_view prefix, size_t number, std::string_view suffix);

template <class R>
struct Field {
  std::string_view key;
  std::variant<int32_t R::*, int64_t R::*, bool R::*, std::string R::*, platform::WallTime R::*,
               std::array<int32_t, 4> R::*>
      member;
  size_t element = 0;  // of an array member
};

// The value of one member read into its field.
template <class R>
__attribute__((always_inline)) inline void ReadField(const Field<R>& f, const platform::JsonValue& v, R& record) {
  const auto& member = f.member;
  static_assert(std::variant_size_v<std::remove_cvref_t<decltype(member)>> == 6, "a kind of field without a case");
  // Most fields are integers, alone or in a row: tested first, which beats a jump by kind.
  if (const auto* field = std::get_if<0>(&member)) {
    record.**field = JsonRead::Int(v);
    return;
  }
  if (const auto* row = std::get_if<5>(&member)) {
    (record.**row)[f.element] = JsonRead::Int(v);
    return;
  }
  switch (member.index()) {
    case 0: JsonRead::Assign(v, record.*(*std::get_if<0>(&member))); break;
    case 1: JsonRead::Assign(v, record.*(*std::get_if<1>(&member))); break;
    case 2: JsonRead::Assign(v, record.*(*std::get_if<2>(&member))); break;
    case 3: JsonRead::Assign(v, record.*(*std::get_if<3>(&member))); break;
    case 4: JsonRead::Assign(v, record.*(*std::get_if<4>(&member))); break;
    case 5: JsonRead::Assign(v, (record.*(*std::get_if<5>(&member)))[f.element]); break;
  }
}

// Sets the fields whose keys are present; the others keep their values. The object's members
// are walked once; `index` is the key index of `fields`, for callers that read many objects.
template <class R>
void Read(const platform::JsonValue& object, R& record, std::span<const Field<std::type_identity_t<R>>> fields,
          const platform::JsonKeyIndex& index) {
  platform::ForEachKnownMember(object, index, [&](size_t i, const platform::JsonValue& v)
                                                  __attribute__((always_inline)) { ReadField(fields[i], v, record); });
}
// The same for the objects of one list, with the key order of `fields`' index learned over them.
template <class R>
void Read(const platform::JsonValue& object, R& record, std::span<const Field<std::type_identity_t<R>>> fields,
          platform::JsonKeyOrder& order) {
  order.ForEach(object, [&](size_t i, const platform::JsonValue& v)
                            __attribute__((always_inline)) { ReadField(fields[i], v, record); });
}
template <class R>
void Read(const platform::JsonValue& object, R& record, std::span<const Field<std::type_identity_t<R>>> fields) {
  Read(object, record, fields, platform::KeyIndexOf(fields));
}

// Numbered keys prefix1suffix … prefixNsuffix into elements 0 … N-1; a missing key keeps its
// element.
template <class T, size_t N>
void ReadNumbered(const platform::JsonValue& object, std::string_view prefix, std::string_view suffix,
                  std::array<T, N>& target) {
  for (size_t i = 0; i < N; ++i) {
    char key[96];
    const size_t size = NumberedKey(key, sizeof key, prefix, i + 1, suffix);
    JsonRead::Get(object, std::string_view(key, size), target[i]);
  }
}

// The attribute keys of an item: "attr_id1" … "attr_id4", "attr_value1" … "attr_value4".
void ReadAttributes(const platform::JsonValue& object, DataItem& item);
// The item object of a mail or a crafting result: kind, amount, quality, masterpiece, attributes.
void ReadItem(const platform::JsonValue& object, DataItem& item);
// The items of reward boxes, which carry only their kind and amount.
void ReadBoxItem(const platform::JsonValue& object, DataItem& item);

// The record of `key` when it is an object; otherwise a warning, and the caller leaves the state
// as it is.
bool IsObject(std::string_view key, const platform::JsonValue& record);

// True when `list` is a list; otherwise a warning, and the caller keeps what it holds.
bool IsList(std::string_view key, const platform::JsonValue& list);
void WarnNoObject(std::string_view key);

// Calls `each` with every element of `list` that is an object and its position in the list
// (counted over all elements, so a skipped element keeps the numbering of the rest); the others
// are skipped with a warning. False when `list` is no list.
template <class Each>
bool ForEachObject(std::string_view key, const platform::JsonValue& list, Each each) {
  if (!IsList(key, list)) return false;
  size_t i = 0;
  for (const platform::JsonValue element : list.EachItem()) {
    if (element.IsObject()) {
      each(element, i);
    } else {
      WarnNoObject(key);
    }
    ++i;
  }
  return true;
}

// The elements of the list of `key` that are objects, in order. A value that is no list gives
// none (and `ok` false) with a warning; elements that are no objects are skipped with one.
std::vector<platform::JsonValue> Elements(std::string_view key, const platform::JsonValue& list, bool* ok = nullptr);

// A timed object of an answer: while it runs, its event of `kind` is queued for `due` when that
// lies ahead, else its menu mark is set at once; once it has stopped, its queued event goes.
void Track(int32_t kind, int64_t id, bool running, platform::WallTime due, bool& mark);

}  // namespace parse
