#include "net/parse_fields.h"

#include "net/server.h"
#include "shell/notification.h"
#include "state/data_player.h"

namespace parse {

void ReadAttributes(const platform::JsonValue& object, DataItem& item) {
  ReadNumbered(object, "attr_id", "", item.m_AttributeId);
  ReadNumbered(object, "attr_value", "", item.m_AttributeValue);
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
