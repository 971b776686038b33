/*
 * Helpers that the record parsers share: key tables for item objects, shape checks that log a
 * warning when a value has the wrong form, and the step that hands timed objects to the
 * notifications. The item readers go through Read, which sets the fields whose keys are present
 * and leaves the rest alone. Elements rests on ForEachObject, which in turn uses IsList and
 * WarnNoObject, so a wrong shape is reported and passed over instead of ending the parse.
 */
#include "net/parse_fields.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "net/server.h"
#include "state/data_player.h"
#include "state/notification.h"

namespace parse {

// Writes no terminating zero, so the caller must use the returned length. Prefix "attr_id", number
// 3 and suffix "_x" give "attr_id3_x" and 10; with a capacity of 8 the result is "attr_id3" and 8.
size_t NumberedKey(char* out, size_t capacity, std::string_view prefix, size_t number, std::string_view suffix) {
  size_t size = 0;
  auto put = [&](std::string_view part) {
    // `size` never passes `capacity`, so the subtraction cannot wrap; once the buffer is full,
    // later parts add nothing.
    const size_t n = std::min(part.size(), capacity - size);
    std::memcpy(out + size, part.data(), n);
    size += n;
  };
  // A 64-bit number has at most 20 digits, so the conversion cannot run out of room and its error
  // code needs no check.
  char digits[24];
  const auto written = std::to_chars(digits, digits + sizeof digits, number);
  put(prefix);
  put(std::string_view(digits, static_cast<size_t>(written.ptr - digits)));
  put(suffix);
  return size;
}

void ReadAttributes(const platform::JsonValue& object, DataItem& item) {
  static constexpr Field<DataItem> kFields[] = {
    {"attr_id1", &DataItem::m_AttributeId, 0},       {"attr_id2", &DataItem::m_AttributeId, 1},
    {"attr_id3", &DataItem::m_AttributeId, 2},       {"attr_id4", &DataItem::m_AttributeId, 3},
    {"attr_value1", &DataItem::m_AttributeValue, 0}, {"attr_value2", &DataItem::m_AttributeValue, 1},
    {"attr_value3", &DataItem::m_AttributeValue, 2}, {"attr_value4", &DataItem::m_AttributeValue, 3},
  };
  Read(object, item, kFields);
}

// Repeats the keys of ReadAttributes so that one walk over the object fills everything; a changed
// attribute key has to be changed in both tables.
void ReadItem(const platform::JsonValue& object, DataItem& item) {
  static constexpr Field<DataItem> kFields[] = {{"base_id", &DataItem::m_BaseId},
                                                {"amount", &DataItem::m_Amount},
                                                {"quality", &DataItem::m_Quality},
                                                {"mp", &DataItem::m_Masterpiece},
    {"attr_id1", &DataItem::m_AttributeId, 0},       {"attr_id2", &DataItem::m_AttributeId, 1},
    {"attr_id3", &DataItem::m_AttributeId, 2},       {"attr_id4", &DataItem::m_AttributeId, 3},
    {"attr_value1", &DataItem::m_AttributeValue, 0}, {"attr_value2", &DataItem::m_AttributeValue, 1},
    {"attr_value3", &DataItem::m_AttributeValue, 2}, {"attr_value4", &DataItem::m_AttributeValue, 3},
  };
  Read(object, item, kFields);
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

// A `due` equal to the present moment counts as reached and sets the mark. The mark is never
// cleared here, so one call for many objects' shared mark cannot undo another's.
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
