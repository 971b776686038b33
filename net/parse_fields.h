#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/clock.h"
#include "platform/json.h"
#include "state/json_read.h"

class DataItem;

// Shared by the record parsers of Server: key tables that map the members of a JSON object onto
// the fields of a record, and the checks that keep a malformed record from touching the state.
namespace parse {

// One key of a record and the field it fills; each kind is read by JsonRead's rule for it (a
// bool is a flag, set only by 1; a time is seconds from now).
template <class R>
struct Field {
  std::string_view key;
  std::variant<int32_t R::*, int64_t R::*, bool R::*, std::string R::*, platform::WallTime R::*> member;
};

// Sets the fields whose keys are present; the others keep their values.
template <class R>
void Read(const platform::JsonValue& object, R& record, std::span<const Field<std::type_identity_t<R>>> fields) {
  for (const auto& field : fields)
    std::visit([&](auto member) { JsonRead::Get(object, field.key, record.*member); }, field.member);
}

// Numbered keys prefix1suffix … prefixNsuffix into elements 0 … N-1; a missing key keeps its
// element.
template <class T, size_t N>
void ReadNumbered(const platform::JsonValue& object, std::string_view prefix, std::string_view suffix,
                  std::array<T, N>& target) {
  for (size_t i = 0; i < N; ++i) {
    const std::string key = std::string(prefix) + std::to_string(i + 1) + std::string(suffix);
    JsonRead::Get(object, key, target[i]);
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

// The elements of the list of `key` that are objects, in order. A value that is no list gives
// none (and `ok` false) with a warning; elements that are no objects are skipped with one.
std::vector<platform::JsonValue> Elements(std::string_view key, const platform::JsonValue& list, bool* ok = nullptr);

// A timed object of an answer: while it runs, its event of `kind` is queued for `due` when that
// lies ahead, else its menu mark is set at once; once it has stopped, its queued event goes.
void Track(int32_t kind, int64_t id, bool running, platform::WallTime due, bool& mark);

}  // namespace parse
