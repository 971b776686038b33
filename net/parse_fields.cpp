#include "net/parse_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <tuple>

#include "net/server.h"
#include "shell/notification.h"
#include "state/data_player.h"

namespace parse {

size_t NumberedKey(char* out, size_t capacity, std::string_view prefix, size_t number, std::string_view suffix) {
  size_t size = 0;
  auto put = [&](std::string_view part) {
    const size_t n = std::min(part.size(), capacity - size);
    std::memcpy(out + size, part.data(), n);
    size += n;
  };
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  put(prefix);
  put(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
  put(suffix);
  return size;
}

void ReadAttributes(const platform::JsonValue& object, DataItem& item) {
  struct Key {
    std::string_view key;
    bool value;
    size_t slot;
  };
  static constexpr Key kKeys[] = {
      {"attr_id1", false, 0},   {"attr_id2", false, 1},   {"attr_id3", false, 2},   {"attr_id4", false, 3},
      {"attr_value1", true, 0}, {"attr_value2", true, 1}, {"attr_value3", true, 2}, {"attr_value4", true, 3},
  };
  static_assert(std::size(kKeys) == 2 * std::tuple_size_v<decltype(item.m_AttributeId)>);
  platform::ForEachKnownMember(object, platform::KeyIndexOf(std::span<const Key>(kKeys)),
                               [&](size_t i, const platform::JsonValue& v) {
                                 auto& target = kKeys[i].value ? item.m_AttributeValue : item.m_AttributeId;
                                 JsonRead::Assign(v, target[kKeys[i].slot]);
                               });
}

void ReadItem(const platform::JsonValue& object, DataItem& item) {
  static constexpr Field<DataItem> kFields[] = {{"base_id", &DataItem::m_BaseId},
                                                {"amount", &DataItem::m_Amount},
                                                {"quality", &DataItem::m_Quality},
                                                {"mp", &DataItem::m_Masterpiece}};
  Read(object, item, kFields);
  ReadAttributes(object, item);
}

void ReadBoxItem(const platform::JsonValue& object, DataItem& item) {
  static constexpr Field<DataItem> kFields[] = {{"base_id", &DataItem::m_BaseId}, {"amount", &DataItem::m_Amount}};
  Read(object, item, kFields);
}

bool IsObject(std::string_view key, const platform::JsonValue& record) {
  if (record.IsObject()) return true;
  Server::LogWarning("Server.Parse: \"" + std::string(key) + "\" is no object; ignored");
  return false;
}

bool IsList(std::string_view key, const platform::JsonValue& list) {
  if (list.IsArray()) return true;
  Server::LogWarning("Server.Parse: \"" + std::string(key) + "\" is no list; ignored");
  return false;
}

void WarnNoObject(std::string_view key) {
  Server::LogWarning("Server.Parse: an element of \"" + std::string(key) + "\" is no object; skipped");
}

std::vector<platform::JsonValue> Elements(std::string_view key, const platform::JsonValue& list, bool* ok) {
  std::vector<platform::JsonValue> elements;
  const bool isList = ForEachObject(key, list, [&](const platform::JsonValue& e, size_t) { elements.push_back(e); });
  if (ok) *ok = isList;
  return elements;
}

void Track(int32_t kind, int64_t id, bool running, platform::WallTime due, bool& mark) {
  if (!running) {
    Notification::Remove(kind, id);
  } else if (due > platform::clock::Now()) {
    Notification::Insert(kind, id, due);
  } else {
    mark = true;
  }
}

}  // namespace parse
