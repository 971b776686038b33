#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "net/parse_fields.h"
#include "net/server.h"
#include "state/data_record.h"

// Rows of the world records: lists of JSON objects turned into new records.
namespace parse {

template <class R>
using Finish = void (*)(const platform::JsonValue&, R&, size_t position);

// One new record per object of `list`: made by its constructor, its present keys read, then
// `finish` for what the table does not cover. None when `list` is no list.
template <class R>
RecordList<R> Rows(std::string_view key, const platform::JsonValue& list,
                   std::span<const Field<std::type_identity_t<R>>> fields,
                   Finish<std::type_identity_t<R>> finish = nullptr) {
  RecordList<R> rows;
  std::optional<ListReader<R>> reader;
  ForEachObject(key, list, [&](const platform::JsonValue& e, size_t position) {
    auto row = std::make_shared<R>();
    if (!reader) reader.emplace(fields, *row);
    reader->Read(e, *row);
    if (finish) finish(e, *row, position);
    rows.push_back(std::move(row));
  });
  return rows;
}

// The rows of a list nested in `object`; an absent list gives none, silently.
template <class R>
RecordList<R> NestedRows(const platform::JsonValue& object, std::string_view member,
                         std::span<const Field<std::type_identity_t<R>>> fields) {
  const platform::JsonValue list = object[member];
  if (list.IsMissing()) return {};
  return Rows<R>(member, list, fields);
}

// A list shown as a view, replaced whole; a value that is no list keeps what is held.
template <class R>
void Replace(std::string_view key, const platform::JsonValue& list, RecordList<R>& target,
             std::span<const Field<std::type_identity_t<R>>> fields, Finish<std::type_identity_t<R>> finish = nullptr) {
  if (IsList(key, list)) target = Rows<R>(key, list, fields, finish);
}

// The integer of `key`, or `fallback` when the key is absent.
inline int32_t IntOr(const platform::JsonValue& object, std::string_view key, int32_t fallback = 0) {
  JsonRead::Get(object, key, fallback);
  return fallback;
}

// Numbered keys prefix1 … prefixN, each one present appended in that order.
inline void AppendNumbered(const platform::JsonValue& object, std::string_view prefix, int count,
                           std::vector<int32_t>& target) {
  for (int i = 1; i <= count; ++i)
    if (int32_t value = 0; JsonRead::Get(object, std::string(prefix) + std::to_string(i), value))
      target.push_back(value);
}

}  // namespace parse
