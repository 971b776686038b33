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
  // The last: a reader of its own, for a value that fills more than one field.
  std::variant<int32_t R::*, int64_t R::*, bool R::*, std::string R::*, platform::WallTime R::*,
               std::array<int32_t, 4> R::*, void (*)(const platform::JsonValue&, R&)>
      member;
  size_t element = 0;  // of an array member
};

// The value of one member read into its field.
template <class R>
__attribute__((always_inline)) inline void ReadField(const Field<R>& f, const platform::JsonValue& v, R& record) {
  const auto& member = f.member;
  static_assert(std::variant_size_v<std::remove_cvref_t<decltype(member)>> == 7, "a kind of field without a case");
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
    case 6: (*std::get_if<6>(&member))(v, record); break;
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
// The reader of the objects of one list: the key order of `fields`' index is learned over them,
// and a JSON integer for an integer field (alone or in a row) is stored at the field's place in
// the record, found once per list, without a look at the field's kind.
template <class R>
class ListReader {
 public:
  // `probe` is any record of the kind, to find the places of the fields in.
  ListReader(std::span<const Field<R>> fields, const R& probe)
      : fields_(fields), order_(platform::KeyIndexOf(fields)), places_(fields.size(), -1) {
    const auto* base = reinterpret_cast<const char*>(&probe);
    auto offset = [base](const void* target) { return static_cast<int32_t>(static_cast<const char*>(target) - base); };
    for (size_t i = 0; i < fields.size(); ++i) {
      const auto& member = fields[i].member;
      if (const auto* field = std::get_if<0>(&member)) places_[i] = 2 * offset(&(probe.**field));
      if (const auto* row = std::get_if<5>(&member)) places_[i] = 2 * offset(&(probe.**row)[fields[i].element]);
      if (const auto* wide = std::get_if<1>(&member)) places_[i] = 2 * offset(&(probe.**wide)) + 1;
    }
  }

  // Sets the fields whose keys are present; the others keep their values.
  void Read(const platform::JsonValue& object, R& record) {
    order_.ForEach(object, Sink{record, fields_, places_.data()});
  }

 private:
  struct Sink {
    R& record;
    std::span<const Field<R>> fields;
    const int32_t* places;
    __attribute__((always_inline)) void operator()(size_t i, const platform::JsonValue& v) const {
      ReadField(fields[i], v, record);
    }
    __attribute__((always_inline)) bool Integer(size_t i, int64_t n) const {
      const int32_t place = places[i];
      if (place < 0) return false;
      char* target = reinterpret_cast<char*>(&record) + (place >> 1);
      if (place & 1) {
        *reinterpret_cast<int64_t*>(target) = n;  // what JsonRead::Int64 makes of a JSON integer
      } else {
        *reinterpret_cast<int32_t*>(target) = JsonRead::IntOfInteger(n);
      }
      return true;
    }
  };
  std::span<const Field<R>> fields_;
  platform::JsonKeyOrder order_;
  // Twice the byte offset of each field's integer, plus 1 for a 64-bit one; -1 for other kinds.
  std::vector<int32_t> places_;
};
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
