#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/types.h"

namespace platform {

// One property value of a template: a flag, a number, a text or a list of values.
struct PropertyValue {
  enum class Kind { Null, Bool, Number, String, List };
  Kind kind = Kind::Null;
  bool flag = false;
  double number = 0;
  std::string text;
  std::vector<PropertyValue> list;
};

// The properties of one component in a template, read by the component's Configure. A value
// of the wrong type is reported (naming the template and key) and the default is used.
class Properties {
 public:
  Properties() = default;
  Properties(std::string context, std::vector<std::pair<std::string, PropertyValue>> values)
      : context_(std::move(context)), values_(std::move(values)) {}

  bool Has(std::string_view key) const { return Get(key) != nullptr; }
  std::string String(std::string_view key, std::string fallback = {}) const;
  double Number(std::string_view key, double fallback = 0) const;
  bool Bool(std::string_view key, bool fallback = false) const;
  // "#RGB", "#RRGGBB", "#RRGGBBAA" or a list of 3 or 4 numbers from 0 to 1.
  Color ColorValue(std::string_view key, Color fallback = {}) const;
  std::vector<double> Numbers(std::string_view key) const;
  std::vector<std::string> Strings(std::string_view key) const;
  const std::string& Context() const { return context_; }
  const std::vector<std::pair<std::string, PropertyValue>>& Values() const { return values_; }

 private:
  const PropertyValue* Get(std::string_view key) const;
  void ReportType(std::string_view key, const char* expected) const;
  std::string context_;
  std::vector<std::pair<std::string, PropertyValue>> values_;
};

std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace platform
