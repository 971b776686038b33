#pragma once
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/clock.h"
#include "platform/json/json.h"

// The value rules shared by every reader of server JSON (answers, definitions, socket messages).
// A number may come as a JSON number or as a text holding one, read in the en-US form whatever the
// process locale: "." decimal point, "," optional thousands separator, surrounding blanks and a
// leading or trailing sign allowed. An integer must be whole ("1.00" is, "1.5" gives 0); a value
// holding no number (a JSON null, a boolean, "abc") gives 0; a JSON null reads as the text "null".
class JsonRead {
 public:
  __attribute__((always_inline)) static int32_t Int(const platform::JsonValue& v) {
    // Most values are JSON integers: read without the look at every kind.
    if (int64_t n; v.ReadInt64(n)) return IntOfInteger(n);
    // Then numbers sent as texts, mostly short digits.
    if (std::string_view text; v.ReadString(text)) return IntOfText(text);
    return IntOfOther(v);
  }
  // What Int makes of a JSON integer: 0 when it does not fit in 32 bits.
  __attribute__((always_inline)) static int32_t IntOfInteger(int64_t n) {
    const auto narrow = static_cast<int32_t>(n);
    return narrow == n ? narrow : 0;
  }
  // The same rule for a number written in a text of our own (an entry of a list in one value).
  static int32_t IntFromText(std::string_view text);
  // Also how 32-bit ids are widened to 64 bits: with their sign, so -1 stays -1.
  static int64_t Int64(const platform::JsonValue& v) {
    if (int64_t n; v.ReadInt64(n)) return n;
    if (std::string_view text; v.ReadString(text)) return Int64OfText(text);
    return Int64OfOther(v);
  }
  // What Int and Int64 make of a JSON text, for readers that take the socket's bytes themselves.
  static int32_t IntOfText(std::string_view text) {
    if (int32_t n; ShortDigits(text, n)) return n;
    return IntFromText(text);
  }
  static int64_t Int64OfText(std::string_view text) {
    if (int32_t n; ShortDigits(text, n)) return n;
    return Int64FromText(text);
  }
  static double Double(const platform::JsonValue& v) {
    const platform::JsonScalar s = v.Scalar();
    switch (s.type) {
      case platform::JsonType::Int64:
      case platform::JsonType::Uint64:
      case platform::JsonType::Double: return s.number;
      case platform::JsonType::String: return DoubleFromText(s.text);
      default: return 0;
    }
  }
  static float Float(const platform::JsonValue& v) { return static_cast<float>(Double(v)); }
  static std::string Text(const platform::JsonValue& v);
  // Set only by the value 1.
  static bool Flag(const platform::JsonValue& v) { return Int(v) == 1; }
  // Timer fields: whole seconds from now (negative for the past), as a local time.
  static platform::WallTime Time(const platform::JsonValue& v);

  // A value read into `target` by the rule of its kind (a bool is a flag, a time seconds from now).
  static void Assign(const platform::JsonValue& v, int32_t& target) { target = Int(v); }
  static void Assign(const platform::JsonValue& v, int64_t& target) { target = Int64(v); }
  static void Assign(const platform::JsonValue& v, double& target) { target = Double(v); }
  static void Assign(const platform::JsonValue& v, float& target) { target = Float(v); }
  static void Assign(const platform::JsonValue& v, std::string& target) {  // reuses the target's buffer
    if (std::string_view text; v.ReadString(text)) {
      target.assign(text);
    } else {
      target = Text(v);
    }
  }
  static void Assign(const platform::JsonValue& v, bool& target) { target = Flag(v); }
  static void Assign(const platform::JsonValue& v, platform::WallTime& target) { target = Time(v); }

  // Present-only reads of one member of `object`: an absent key leaves `target` as it was.
  // Each returns whether the key was present.
  static bool Get(const platform::JsonValue& object, std::string_view key, int32_t& target);
  static bool Get(const platform::JsonValue& object, std::string_view key, int64_t& target);
  static bool Get(const platform::JsonValue& object, std::string_view key, double& target);
  static bool Get(const platform::JsonValue& object, std::string_view key, float& target);
  static bool Get(const platform::JsonValue& object, std::string_view key, std::string& target);
  static bool Get(const platform::JsonValue& object, std::string_view key, bool& target);  // a flag
  static bool Get(const platform::JsonValue& object, std::string_view key, platform::WallTime& target);

 private:
  // Int of a value that is no JSON integer held in 64 bits with a sign.
  static int32_t IntOfOther(const platform::JsonValue& v);
  static int64_t Int64OfOther(const platform::JsonValue& v);
  // Up to nine digits, with a leading minus or none: most numbers sent as text.
  static bool ShortDigits(std::string_view text, int32_t& out) {
    const size_t size = text.size();
    if (size == 0 || size > 10) return false;
    const bool minus = text[0] == '-';
    const size_t first = minus ? 1 : 0;
    if (size == first || size - first > 9) return false;
    int32_t n = 0;
    for (size_t i = first; i < size; ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) return false;
      n = n * 10 + static_cast<int32_t>(digit);
    }
    out = minus ? -n : n;
    return true;
  }
  static int32_t IntOfDouble(double d);
  static int64_t Int64OfDouble(double d);
  static int64_t Int64FromText(std::string_view text);
  static double DoubleFromText(std::string_view text);
};
