/*
 * Reads typed values out of a set of named properties. The typed readers look their key up through
 * Get and check the stored kind without converting it, so the text "5" is no number. A missing or
 * null property gives the fallback, or an empty list, silently; one of the wrong kind gives the
 * same after a warning. Colours alone accept two forms, hex text or a list of numbers.
 */
#include "platform/engine/properties.h"

#include "platform/engine/log.h"
#include "platform/engine/quoted.h"

namespace platform {

// A null value counts as absent, so setting a property to null selects the default without a
// warning. The pointer leads into values_ and holds only while that entry does.
const PropertyValue* Properties::Get(std::string_view key) const {
  for (const auto& [k, v] : values_)
    if (k == key && v.kind != PropertyValue::Kind::Null) return &v;
  return nullptr;
}

void Properties::ReportType(std::string_view key, const char* expected) const {
  log::Warning(context_ + ": property " + Quoted(key) + " is not " + expected + "; default used");
}

std::string Properties::String(std::string_view key, std::string fallback) const {
  const PropertyValue* v = Get(key);
  if (!v) return fallback;
  if (v->kind != PropertyValue::Kind::String) {
    ReportType(key, "a text");
    return fallback;
  }
  return v->text;
}

double Properties::Number(std::string_view key, double fallback) const {
  const PropertyValue* v = Get(key);
  if (!v) return fallback;
  if (v->kind != PropertyValue::Kind::Number) {
    ReportType(key, "a number");
    return fallback;
  }
  return v->number;
}

bool Properties::Bool(std::string_view key, bool fallback) const {
  const PropertyValue* v = Get(key);
  if (!v) return fallback;
  if (v->kind != PropertyValue::Kind::Bool) {
    ReportType(key, "true or false");
    return fallback;
  }
  return v->flag;
}

// Takes 3, 4, 6 or 8 hex digits after the '#'; any other length or character gives none. Alpha
// stays 1 when its digits are left out.
std::optional<Color> ParseHexColor(std::string_view text) {
  if (text.empty() || text[0] != '#') return std::nullopt;
  text.remove_prefix(1);
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<int> d;
  for (char c : text) {
    int v = digit(c);
    if (v < 0) return std::nullopt;
    d.push_back(v);
  }
  float channels[4] = {1, 1, 1, 1};
  if (d.size() == 3 || d.size() == 4) {
    // One digit stands for itself doubled, as 17 = 16 + 1: "#f80" gives 255, 136, 0, the same as
    // "#ff8800".
    for (size_t i = 0; i < d.size(); ++i) channels[i] = static_cast<float>(d[i] * 17) / 255.0f;
  } else if (d.size() == 6 || d.size() == 8) {
    for (size_t i = 0; i < d.size() / 2; ++i) channels[i] = static_cast<float>(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
  } else {
    return std::nullopt;
  }
  return Color{channels[0], channels[1], channels[2], channels[3]};
}

Color Properties::ColorValue(std::string_view key, Color fallback) const {
  const PropertyValue* v = Get(key);
  if (!v) return fallback;
  if (v->kind == PropertyValue::Kind::String) {
    // Text that does not parse falls through to the warning below.
    if (auto c = ParseHexColor(v->text)) return *c;
  } else if (v->kind == PropertyValue::Kind::List && (v->list.size() == 3 || v->list.size() == 4)) {
    float ch[4] = {1, 1, 1, 1};
    bool ok = true;
    for (size_t i = 0; i < v->list.size(); ++i) {
      ok = ok && v->list[i].kind == PropertyValue::Kind::Number;
      // List channels are taken as they are, neither divided by 255 nor clamped: full red is [1,
      // 0, 0].
      ch[i] = static_cast<float>(v->list[i].number);
    }
    if (ok) return {ch[0], ch[1], ch[2], ch[3]};
  }
  ReportType(key, "a colour");
  return fallback;
}

std::vector<double> Properties::Numbers(std::string_view key) const {
  std::vector<double> out;
  const PropertyValue* v = Get(key);
  if (!v) return out;
  if (v->kind == PropertyValue::Kind::List) {
    for (const auto& item : v->list) {
      if (item.kind != PropertyValue::Kind::Number) {
        ReportType(key, "a list of numbers");
        // One wrong item drops the whole list, so callers never get a shortened one with shifted
        // positions. An empty list passes without a warning.
        return {};
      }
      out.push_back(item.number);
    }
    return out;
  }
  ReportType(key, "a list of numbers");
  return out;
}

std::vector<std::string> Properties::Strings(std::string_view key) const {
  std::vector<std::string> out;
  const PropertyValue* v = Get(key);
  if (!v) return out;
  if (v->kind == PropertyValue::Kind::List) {
    for (const auto& item : v->list) {
      if (item.kind != PropertyValue::Kind::String) {
        ReportType(key, "a list of texts");
        return {};
      }
      out.push_back(item.text);
    }
    return out;
  }
  ReportType(key, "a list of texts");
  return out;
}

}  // namespace platform
