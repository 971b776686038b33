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

std::vector<platform::JsonValue> Elements(std::string_view key, const platform::JsonValue& list, bool* ok) {
  if (ok) *ok = list.IsArray();
  if (!list.IsArray()) {
    Server::LogWarning("Server.Parse: \"" + std::string(key) + "\" is no list; ignored");
    return {};
  }
  std::vector<platform::JsonValue> elements = list.Items();
  std::erase_if(elements, [&](const platform::JsonValue& e) {
    if (e.IsObject()) return false;
    Server::LogWarning("Server.Parse: an element of \"" + std::string(key) + "\" is no object; skipped");
    return true;
  });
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
